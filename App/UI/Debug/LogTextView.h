#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <deque>
#include <limits>

// A read-only view of a plain text that only grows at its end, as a log does.
// It keeps the text as its lines, the newest `maximumBlockCount` of them and
// no more than `maximumCharacterCount` characters (the newest line whatever
// its length), and paints only the lines in sight, one font for all: appending costs the
// new lines only, whatever the length of what is already shown. Text can be
// selected with the mouse (a double click takes a word) and the keyboard
// (Shift with the arrows, Home, End, Ctrl+A); the context menu copies the
// selection or selects everything. A screen reader reads it as a read-only
// text, as Qt's text views give theirs: the lines in sight, the caret's line,
// the selection, and what is added or dropped. Main thread.
class LogTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogTextView(int maximumBlockCount, qsizetype maximumCharacterCount = std::numeric_limits<qsizetype>::max(),
                         QWidget* parent = nullptr);

    // Replaces the whole text.
    void setPlainText(const QString& text);
    // Adds `text` at the end; the oldest lines go as far as the limit asks.
    // A view scrolled to its end stays at the end.
    void appendText(const QString& text);

    QString toPlainText() const;
    // The number of lines, as a text document counts its blocks: one more
    // than there are line ends.
    int blockCount() const { return static_cast<int>(lines_.size()); }
    int maximumBlockCount() const { return maximumBlockCount_; }
    qsizetype maximumCharacterCount() const { return maximumCharacterCount_; }
    // The oldest lines that went to keep within the limits, since the view was made.
    qsizetype droppedLines() const { return droppedLines_; }

    // The space around the text, in points.
    static constexpr int textMargin = 4;

    // The text's length in characters, line ends included, and the offset
    // of the caret in it.
    qsizetype characterCount() const;
    qsizetype cursorOffset() const { return offsetOf(cursor_); }

    bool hasSelection() const { return anchor_ != cursor_; }
    QString selectedText() const;
    void selectAll();
    void copySelection() const;

Q_SIGNALS:
    // Oldest lines went to keep the text within its limits.
    void linesDropped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class LogTextAccessible;

    // A place in the text: a line and a column in it.
    struct Place {
        qsizetype line = 0;
        qsizetype column = 0;
        friend bool operator==(const Place&, const Place&) = default;
        friend auto operator<=>(const Place&, const Place&) = default;
    };

    Place placeAt(QPoint viewportPoint) const;
    qsizetype offsetOf(Place place) const;
    Place placeOf(qsizetype offset) const;
    QString textBetween(Place from, Place to) const;
    // The caret and the selection, told to a screen reader.
    void notifyCursor() const;
    Place clamped(Place place) const;
    void moveCursor(Place to, bool keepAnchor);
    void scrollToLine(qsizetype line);
    void updateScrollBars();
    int lineHeight() const;

    std::deque<QString> lines_{QString()};
    // Where each line starts, counted from the start of the text as it
    // stood before its oldest lines went: a line's offset is its start less
    // the first line's.
    std::deque<qsizetype> starts_{0};
    int maximumBlockCount_;
    qsizetype maximumCharacterCount_;
    qsizetype droppedLines_ = 0;
    // The widest line's width, in points.
    int widest_ = 0;
    Place anchor_;
    Place cursor_;
    bool selectingWithMouse_ = false;
};
