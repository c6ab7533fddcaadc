#pragma once

#include "Logger.h"

#include <QObject>
#include <QWidget>

class LogTextView;
class QLabel;
class QPushButton;
class QTimer;

// What makes the log window look for new entries: its own 100 ms timer, or a
// source a test steps.
class LogTickSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void tick();
};

// The log window: the tagged text log of the running application, read-only.
// It shows what the log holds when it opens and appends what is added later,
// looking ten times a second; it keeps the newest 200,000 lines, and no more
// characters than the log keeps bytes. Once the log or the window has let its
// oldest lines go, a line beside "COPY" says so. "COPY" and Ctrl+C copy the
// whole text. Each request opens a window of its own; it goes away when
// closed, and its timer with it.
class LoggerWindow : public QWidget {
    Q_OBJECT
public:
    // `ticks` (made a child of the window): none is a 100 ms timer of its own.
    explicit LoggerWindow(QWidget* parent = nullptr, LogTickSource* ticks = nullptr);

    static constexpr int maximumLines = 200000;
    static constexpr qsizetype maximumCharacters = Util::Logger::byteCapacity;
    static constexpr int tickInterval = 100; // milliseconds

    // Shows the window and brings it forward.
    void showWindow();
    // Appends what the log gained since it was last read.
    void tick();
    // Puts the whole text on the clipboard.
    void copy();

    LogTextView* textView() const { return text_; }
    QPushButton* copyButton() const { return copyButton_; }
    // Shown once earlier lines were dropped.
    QLabel* droppedNote() const { return droppedNote_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The note shows from the first drop on.
    void updateDroppedNote();

    LogTextView* text_ = nullptr;
    QLabel* droppedNote_ = nullptr;
    bool droppedBeforeOpening_ = false;
    QPushButton* copyButton_ = nullptr;
    QPushButton* processButton_ = nullptr;
    QPushButton* midiButton_ = nullptr;
    QTimer* timer_ = nullptr;
};
