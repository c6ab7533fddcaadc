#pragma once

#include <QWidget>

class QPlainTextEdit;

// The log window: the tagged text log of the running application, read-only.
// Each request opens a window of its own; it goes away when closed.
class LoggerWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoggerWindow(QWidget* parent = nullptr);

    // Shows the window and brings it forward.
    void showWindow();
    QPlainTextEdit* textView() const { return text_; }

private:
    QPlainTextEdit* text_ = nullptr;
};
