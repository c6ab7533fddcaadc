#pragma once

#include <QWidget>

// A developer window around one screen (the MIDI profiler). It goes away when
// closed and says so first.
class DebugWindow : public QWidget {
    Q_OBJECT
public:
    // `content` becomes the window's only view; none leaves it empty.
    DebugWindow(QWidget* parent, QWidget* content);

    QWidget* content() const { return content_; }

Q_SIGNALS:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content_ = nullptr;
};
