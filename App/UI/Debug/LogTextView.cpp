/*
 * Keeps a log as a list of lines, paints the visible ones and offers selection, copying and screen
 * reader access. appendText continues the last line, drops the oldest lines past the limits and
 * keeps a view that was at the bottom there. Beside each line, starts_ holds its offset in a count
 * that runs on when lines are dropped, so offsets given out are taken relative to its first entry.
 * Clicks, movement keys and screen reader requests become a line and column, which moveCursor
 * clamps, stores, scrolls to and announces. The code relies on both lists having at least one
 * entry.
 */
#include "UI/Debug/LogTextView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

// What a screen reader reads of a log view: a read-only text of many lines.
// Offsets count characters from the text's start, a line end as one.
class LogTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogTextAccessible(LogTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Qt asks for the text part by type, and the base class does not know of it. The cast is
    // needed because the second base lies at another address in the object, which a void pointer
    // can't correct later.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State states = QAccessibleWidget::state();
        states.readOnly = true;
        states.multiLine = true;
        states.selectableText = true;
        states.editable = false;
        return states;
    }

    // The text is the view's whole content: the viewport and the scroll
    // bars are no elements of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // There is at most one selection, index 0; another index, or nothing selected, gives 0 and 0.
    // The anchor lies after the cursor when the selection was made backwards, so the two are put
    // in order first.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !view()->hasSelection())
            return;
        *start = int(view()->offsetOf(std::min(view()->anchor_, view()->cursor_)));
        *end = int(view()->offsetOf(std::max(view()->anchor_, view()->cursor_)));
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        // Bringing the anchor to the cursor empties the selection while the cursor stays put.
        view()->anchor_ = view()->cursor_;
        view()->viewport()->update();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        // The anchor is set first because moveCursor already announces the new selection. The view
        // scrolls to the end of the range, where the cursor goes.
        view()->anchor_ = view()->placeOf(start);
        view()->moveCursor(view()->placeOf(end), true);
    }

    int cursorPosition() const override { return int(view()->cursorOffset()); }
    void setCursorPosition(int position) override { view()->moveCursor(view()->placeOf(position), false); }

    QString text(int start, int end) const override
    {
        return view()->textBetween(view()->placeOf(start), view()->placeOf(end));
    }
    int characterCount() const override { return int(view()->characterCount()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return pieceAt(offset, boundary, 0, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return pieceAt(offset, boundary, -1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return pieceAt(offset, boundary, 1, start, end);
    }

    QRect characterRect(int offset) const override
    {
        const LogTextView* log = view();
        const LogTextView::Place place = log->placeOf(offset);
        const QFontMetrics metrics(log->font());
        const QString& line = log->lines_[std::size_t(place.line)];
        const int x = LogTextView::textMargin - log->horizontalScrollBar()->value() +
                      metrics.horizontalAdvance(QStringView(line).left(place.column).toString());
        const int y = LogTextView::textMargin + int(place.line - log->verticalScrollBar()->value()) * log->lineHeight();
        // At a line's end there is no character to measure, so an average width stands in.
        const int width =
            place.column < line.size() ? metrics.horizontalAdvance(line.at(place.column)) : metrics.averageCharWidth();
        const QRect local(x, y, width, log->lineHeight());
        return QRect(log->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        // Without this test placeAt would answer with the nearest text for a point outside the
        // view.
        if (!view()->viewport()->rect().contains(local))
            return -1;
        return int(view()->offsetOf(view()->placeAt(local)));
    }
    void scrollToSubstring(int start, int) override { view()->scrollToLine(view()->placeOf(start).line); }
    // The text has no formatting, so one run without attributes covers all of it.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    LogTextView* view() const { return static_cast<LogTextView*>(widget()); }

    // The character, word, sentence or line at `offset`, or the one before
    // (`step` -1) or after (+1) it; a line is a sentence and a paragraph too.
    QString pieceAt(int offset, QAccessible::TextBoundaryType boundary, int step, int* start, int* end) const
    {
        // Both ends stay -1 until a piece is found; with the empty text they tell the caller that
        // there is none.
        const LogTextView* log = view();
        *start = *end = -1;
        const qsizetype count = log->characterCount();
        if (boundary == QAccessible::NoBoundary) {
            if (step != 0)
                return {};
            *start = 0;
            *end = int(count);
            return text(0, int(count));
        }
        // An offset equal to the count is accepted: it is the place after the last character,
        // where the cursor may stand.
        if (offset < 0 || offset > count)
            return {};
        LogTextView::Place place = log->placeOf(offset);
        const bool wholeLine = boundary == QAccessible::LineBoundary || boundary == QAccessible::SentenceBoundary ||
                               boundary == QAccessible::ParagraphBoundary;
        if (wholeLine) {
            const qsizetype line = place.line + step;
            if (line < 0 || line >= qsizetype(log->lines_.size()))
                return {};
            // In "ab cd\nef" the first line gives 0 to 6, with its line end at 5, and the last
            // line gives 6 to 8.
            const qsizetype from = log->offsetOf({line, 0});
            // A line's end belongs to it.
            const bool last = line + 1 == qsizetype(log->lines_.size());
            const qsizetype to = from + log->lines_[std::size_t(line)].size() + (last ? 0 : 1);
            *start = int(from);
            *end = int(to);
            return text(int(from), int(to));
        }
        // Characters and words, within the line (a line end is a character
        // of its own).
        const QString& line = log->lines_[std::size_t(place.line)];
        const qsizetype lineStart = log->offsetOf({place.line, 0});
        if (boundary == QAccessible::CharBoundary) {
            // Characters are counted over the whole text, so a step may cross into another line.
            // In "ab cd\nef" offset 5 gives the line end itself.
            const qsizetype at = offset + step;
            if (at < 0 || at >= count)
                return {};
            *start = int(at);
            *end = int(at + 1);
            return text(int(at), int(at + 1));
        }
        // Gaps between words are pieces too: in "ab cd" offset 1 gives "ab" from 0 to 2, and the
        // piece after it is the space from 2 to 3.
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
        words.setPosition(place.column);
        // On a boundary the piece begins right there; elsewhere the finder steps back to the
        // beginning. It returns -1 when it finds no further boundary, hence the fallbacks to the
        // line's ends.
        qsizetype from = words.isAtBoundary() ? place.column : words.toPreviousBoundary();
        if (from < 0)
            from = 0;
        words.setPosition(from);
        qsizetype to = words.toNextBoundary();
        if (to < 0)
            to = line.size();
        if (step < 0) {
            // Words are sought within this line alone, so its first piece has none before it and
            // its last none after it.
            if (from == 0)
                return {};
            words.setPosition(from);
            to = from;
            from = std::max<qsizetype>(0, words.toPreviousBoundary());
        } else if (step > 0) {
            if (to >= line.size())
                return {};
            from = to;
            words.setPosition(from);
            to = words.toNextBoundary();
            if (to < 0)
                to = line.size();
        }
        *start = int(lineStart + from);
        *end = int(lineStart + to);
        return line.mid(from, to - from);
    }
};

namespace {

// A null answer leaves the object to the other factories. Qt keeps the interface returned here and
// deletes it.
QAccessibleInterface* logTextInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("LogTextView"))
        return nullptr;
    auto* view = qobject_cast<LogTextView*>(object);
    return view ? new LogTextAccessible(view) : nullptr;
}

} // namespace

// Both limits are raised to at least 1, so that trimming can leave the last line in place.
LogTextView::LogTextView(int maximumBlockCount, qsizetype maximumCharacterCount, QWidget* parent)
    : QAbstractScrollArea(parent), maximumBlockCount_(std::max(1, maximumBlockCount)),
      maximumCharacterCount_(std::max<qsizetype>(1, maximumCharacterCount))
{
    // A static local is initialised once, so the factory is installed with the first view and not
    // again for later ones.
    static const bool readable = [] {
        QAccessible::installFactory(&logTextInterface);
        return true;
    }();
    (void)readable;
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // The viewport fills itself with the base colour, so paintEvent draws just text and selection.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollBars();
}

// At least 1, because painting, hit testing and the page size divide by it.
int LogTextView::lineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

void LogTextView::setPlainText(const QString& text)
{
    // Announced while the old text is still here, since the event carries it.
    if (QAccessible::isActive() && characterCount() > 0) {
        QAccessibleTextRemoveEvent removed(this, 0, toPlainText());
        QAccessible::updateAccessibility(&removed);
    }
    lines_.assign(1, QString());
    // The running offset count begins again at 0 with the single empty line; appendText then fills
    // that line and applies the limits.
    starts_.assign(1, 0);
    widest_ = 0;
    anchor_ = cursor_ = Place{};
    verticalScrollBar()->setValue(0);
    appendText(text);
}

// The text continues the last line, so a caller who wants a new line has to send the line end:
// "ab" followed by "c\nd" gives the lines "abc" and "d".
void LogTextView::appendText(const QString& text)
{
    if (text.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    // Read before any line is added, because the new range moves the maximum. A view with nothing
    // to scroll counts as being at the bottom.
    const bool following = bar->value() == bar->maximum();
    const bool told = QAccessible::isActive();
    const qsizetype insertedAt = told ? characterCount() : 0;

    const QFontMetrics metrics(font());
    qsizetype longest = 0;
    const QString* longestLine = nullptr;
    qsizetype start = 0;
    // Each line end closes a piece, and what follows the last one is a piece too. A text ending in
    // a line end thus leaves an empty last line for the next append to fill.
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        const QStringView piece = QStringView(text).mid(start, end < 0 ? -1 : end - start);
        // Just the first piece starts at 0; later ones start after a line end, at 1 or more.
        if (start == 0) {
            lines_.back().append(piece);
        } else {
            // Must come before the new line is added, as it needs the length of the line before.
            // After "abc" starting at 0, "d" starts at 4, the line end taking one place.
            starts_.push_back(starts_.back() + lines_.back().size() + 1);
            lines_.emplace_back(piece.toString());
        }
        if (lines_.back().size() > longest) {
            longest = lines_.back().size();
            longestLine = &lines_.back();
        }
        if (end < 0)
            break;
        start = end + 1;
    }
    // Only the longest new line is measured: one font for every line keeps
    // the others no wider, bar a few glyphs wider than the rest.
    if (longestLine)
        widest_ = std::max(widest_, metrics.horizontalAdvance(*longestLine));

    // The insertion is announced before old lines go, so that its offset fits the text as it was;
    // the trimming below follows as a removal of its own.
    if (told) {
        QAccessibleTextInsertEvent inserted(this, int(insertedAt), text);
        QAccessible::updateAccessibility(&inserted);
    }
    // Counts the lines to drop from the front, first by the line limit and then by characters.
    // With a limit of 12 characters and room for the lines, four lines of 4 make 19 with their
    // line ends, 7 too many; each dropped line takes off 5, so two go and 9 characters stay.
    qsizetype excess = std::max<qsizetype>(0, qsizetype(lines_.size()) - maximumBlockCount_);
    // And as many more of the oldest lines as the character limit asks, the
    // last line staying whatever its length.
    for (qsizetype over = characterCount() - maximumCharacterCount_ -
                          (excess > 0 ? starts_[std::size_t(excess)] - starts_.front() : 0);
         over > 0 && excess + 1 < qsizetype(lines_.size()); ++excess)
        over -= lines_[std::size_t(excess)].size() + 1;
    // The blank lines that end a dropped entry go with it.
    if (excess > 0)
        while (excess + 1 < qsizetype(lines_.size()) && lines_[std::size_t(excess)].isEmpty())
            ++excess;
    if (excess > 0) {
        droppedLines_ += excess;
        if (told) {
            // The text is taken before the lines are erased. It runs to the start of the first
            // line kept and so includes the last dropped line's end.
            QAccessibleTextRemoveEvent removed(this, 0, textBetween(Place{}, Place{excess, 0}));
            QAccessible::updateAccessibility(&removed);
        }
        // Both lists lose the same entries and the remaining starts are not renumbered: 0, 5, 10,
        // 15 become 10, 15, which count as offsets 0 and 5 because the first entry is subtracted.
        lines_.erase(lines_.begin(), lines_.begin() + excess);
        starts_.erase(starts_.begin(), starts_.begin() + excess);
        const auto shift = [excess](Place& place) {
            if (place.line < excess)
                place = Place{};
            else
                place.line -= excess;
        };
        shift(anchor_);
        shift(cursor_);
        if (!following)
            bar->setValue(std::max(0, bar->value() - int(excess)));
        Q_EMIT linesDropped();
    }
    // The new range must be set before going to the bottom, or the bar would stop at the old
    // maximum.
    updateScrollBars();
    if (following)
        bar->setValue(bar->maximum());
    viewport()->update();
}

QString LogTextView::toPlainText() const
{
    // One line end between neighbouring lines and none after the last, which makes the length
    // equal to characterCount.
    qsizetype size = qsizetype(lines_.size()) - 1;
    for (const QString& line : lines_)
        size += line.size();
    QString text;
    text.reserve(size);
    bool first = true;
    for (const QString& line : lines_) {
        if (!first)
            text.append(u'\n');
        text.append(line);
        first = false;
    }
    return text;
}

// Needs no walk over the lines: the last line's start, relative to the first, plus its length. "ab
// cd\nef" gives 6 - 0 + 2 = 8.
qsizetype LogTextView::characterCount() const { return starts_.back() - starts_.front() + lines_.back().size(); }

qsizetype LogTextView::offsetOf(Place place) const
{
    const Place at = clamped(place);
    return starts_[std::size_t(at.line)] - starts_.front() + at.column;
}

LogTextView::Place LogTextView::placeOf(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, characterCount());
    const qsizetype global = offset + starts_.front();
    // The last line starting at or before the offset.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), global);
    const qsizetype line = std::max<qsizetype>(0, (after - starts_.begin()) - 1);
    return clamped(Place{line, global - starts_[std::size_t(line)]});
}

QString LogTextView::textBetween(Place from, Place to) const
{
    from = clamped(from);
    to = clamped(to);
    if (to < from)
        std::swap(from, to);
    if (from.line == to.line)
        return lines_[std::size_t(from.line)].mid(from.column, to.column - from.column);
    QString text = lines_[std::size_t(from.line)].mid(from.column);
    for (qsizetype line = from.line + 1; line < to.line; ++line) {
        text.append(u'\n');
        text.append(lines_[std::size_t(line)]);
    }
    text.append(u'\n');
    text.append(QStringView(lines_[std::size_t(to.line)]).left(to.column));
    return text;
}

void LogTextView::notifyCursor() const
{
    if (!QAccessible::isActive())
        return;
    // The events want a non-const object; the view itself is not changed here.
    auto* self = const_cast<LogTextView*>(this);
    QAccessibleTextCursorEvent moved(self, int(cursorOffset()));
    QAccessible::updateAccessibility(&moved);
    // Sent for an empty selection too, with equal ends, so that a reader learns when a selection
    // has gone.
    const qsizetype anchor = offsetOf(anchor_);
    QAccessibleTextSelectionEvent selected(self, int(std::min(anchor, cursorOffset())),
                                           int(std::max(anchor, cursorOffset())));
    QAccessible::updateAccessibility(&selected);
}

QString LogTextView::selectedText() const
{
    if (!hasSelection())
        return {};
    return textBetween(std::min(anchor_, cursor_), std::max(anchor_, cursor_));
}

// Sets the places directly instead of through moveCursor, which would scroll the view to the end.
void LogTextView::selectAll()
{
    anchor_ = Place{};
    cursor_ = Place{qsizetype(lines_.size()) - 1, lines_.back().size()};
    viewport()->update();
    notifyCursor();
}

void LogTextView::copySelection() const
{
    // With nothing selected the clipboard keeps what it had.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LogTextView::updateScrollBars()
{
    const int height = lineHeight();
    // Counts whole lines only. This becomes the page step, which scrollToLine and the page keys
    // use as the number of lines in view.
    const int shown = std::max(1, (viewport()->height() - 2 * textMargin) / height);
    const int count = static_cast<int>(std::min<std::size_t>(lines_.size(), std::size_t(INT_MAX)));
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(shown);
    vertical->setSingleStep(1);
    vertical->setRange(0, std::max(0, count - shown));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth()));
    // Horizontal scrolling is in pixels, with the margin counted on both sides of the widest line.
    horizontal->setRange(0, std::max(0, widest_ + 2 * textMargin - viewport()->width()));
}

void LogTextView::resizeEvent(QResizeEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    // Read before the resize, since a lower view raises the maximum and would no longer seem to be
    // at the bottom.
    const bool following = bar->value() == bar->maximum();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (following)
        bar->setValue(bar->maximum());
}

void LogTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The old widths belong to the old font, so every line is measured anew; starting from 0
        // lets a smaller font narrow the scroll range.
        widest_ = 0;
        const QFontMetrics metrics(font());
        for (const QString& line : lines_)
            widest_ = std::max(widest_, metrics.horizontalAdvance(line));
        updateScrollBars();
        viewport()->update();
    }
}

void LogTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QFontMetrics metrics(font());
    const int height = lineHeight();
    const int left = textMargin - horizontalScrollBar()->value();
    const qsizetype first = verticalScrollBar()->value();
    const QRect area = event->rect();
    // Limits the work to lines that touch the area to repaint, however long the log is. An area
    // starting in the top margin gives 0 or less and begins with the top line.
    const qsizetype firstPainted = first + std::max(0, (area.top() - textMargin) / height);
    const qsizetype lastPainted =
        std::min<qsizetype>(qsizetype(lines_.size()) - 1, first + (area.bottom() - textMargin) / height);
    const Place from = std::min(anchor_, cursor_);
    const Place to = std::max(anchor_, cursor_);
    const QPalette& colours = palette();
    painter.setFont(font());
    for (qsizetype line = firstPainted; line <= lastPainted; ++line) {
        const QString& text = lines_[std::size_t(line)];
        const int top = textMargin + int(line - first) * height;
        painter.setPen(colours.color(QPalette::Text));
        // drawText takes the baseline, so the font's ascent is added to the line's top.
        painter.drawText(QPoint(left, top + metrics.ascent()), text);
        if (!hasSelection() || line < from.line || line > to.line)
            continue;
        const qsizetype startColumn = line == from.line ? from.column : 0;
        const qsizetype endColumn = line == to.line ? to.column : text.size();
        const int startX = left + metrics.horizontalAdvance(QStringView(text).left(startColumn).toString());
        // A line end taken in the selection shows as a little space after the text.
        const int endX = left + metrics.horizontalAdvance(QStringView(text).left(endColumn).toString()) +
                         (line < to.line ? metrics.averageCharWidth() / 2 : 0);
        // Happens on the last line when the selection ends at its column 0.
        if (endX <= startX)
            continue;
        const QRect selected(startX, top, endX - startX, height);
        painter.save();
        // The whole line is drawn again in the highlight colour and cut to the selected part, so
        // its characters land exactly on those drawn before.
        painter.setClipRect(selected);
        painter.fillRect(selected, colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::HighlightedText));
        painter.drawText(QPoint(left, top + metrics.ascent()), text);
        painter.restore();
    }
}

// The line is limited first because the column's limit depends on it. A column equal to the line's
// length is valid and means after its last character.
LogTextView::Place LogTextView::clamped(Place place) const
{
    place.line = std::clamp<qsizetype>(place.line, 0, qsizetype(lines_.size()) - 1);
    place.column = std::clamp<qsizetype>(place.column, 0, lines_[std::size_t(place.line)].size());
    return place;
}

LogTextView::Place LogTextView::placeAt(QPoint point) const
{
    const int height = lineHeight();
    const int y = point.y() - textMargin;
    Place place;
    // Any point above the text counts as one line above the top one, so dragging there scrolls up
    // line by line. Division alone would round a small negative y to 0 and stay on the top line.
    place.line = verticalScrollBar()->value() + (y < 0 ? -1 : y / height);
    if (place.line < 0)
        return Place{};
    if (place.line >= qsizetype(lines_.size()))
        return Place{qsizetype(lines_.size()) - 1, lines_.back().size()};
    const QString& text = lines_[std::size_t(place.line)];
    const QFontMetrics metrics(font());
    const int x = point.x() - textMargin + horizontalScrollBar()->value();
    // The column whose left edge is nearest to the point.
    qsizetype column = 0;
    // Compares the point with the middle of each character. With characters 8 pixels wide, x = 11
    // lies before the second one's middle at 12 and gives column 1, while 12 gives column 2.
    // Measuring the text up to each column matches how paintEvent places the selection.
    int previous = 0;
    while (column < text.size()) {
        const int next = metrics.horizontalAdvance(QStringView(text).left(column + 1).toString());
        if (x < (previous + next) / 2)
            break;
        previous = next;
        ++column;
    }
    place.column = column;
    return place;
}

// Callers may pass a place outside the text. Without keepAnchor the selection collapses to the
// cursor; with it, the selection stretches from the anchor, which stays put.
void LogTextView::moveCursor(Place to, bool keepAnchor)
{
    cursor_ = clamped(to);
    if (!keepAnchor)
        anchor_ = cursor_;
    scrollToLine(cursor_.line);
    viewport()->update();
    notifyCursor();
}

void LogTextView::scrollToLine(qsizetype line)
{
    QScrollBar* bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(int(line));
    else if (line >= bar->value() + bar->pageStep())
        bar->setValue(int(line - bar->pageStep() + 1));
}

void LogTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    selectingWithMouse_ = true;
    // With Shift held the anchor stays, so the click extends the selection from there.
    moveCursor(placeAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LogTextView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves select only after a left press that began a selection here, and while that button is
    // still down.
    if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    moveCursor(placeAt(event->position().toPoint()), true);
}

void LogTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectingWithMouse_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LogTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // Widens from the clicked column both ways over letters, digits and underscores. In "x =
    // note_on1;" column 6 gives 4 to 12, "note_on1". With no such character on either side the
    // selection is empty.
    const Place at = placeAt(event->position().toPoint());
    const QString& text = lines_[std::size_t(at.line)];
    const auto isWordCharacter = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype start = at.column;
    qsizetype end = at.column;
    while (start > 0 && isWordCharacter(text[start - 1]))
        --start;
    while (end < text.size() && isWordCharacter(text[end]))
        ++end;
    anchor_ = Place{at.line, start};
    cursor_ = Place{at.line, end};
    // Moving the mouse before the button is released then leaves the chosen word as it is.
    selectingWithMouse_ = false;
    viewport()->update();
    notifyCursor();
}

void LogTextView::keyPressEvent(QKeyEvent* event)
{
    // Tested before the switch, since these shortcuts are the platform's own key combinations and
    // not single keys.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool whole = event->modifiers() & Qt::ControlModifier;
    Place to = cursor_;
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    // At a line's start the cursor goes to the end of the line above, so the line end counts as
    // one step; Right does the reverse.
    case Qt::Key_Left:
        if (to.column > 0)
            --to.column;
        else if (to.line > 0)
            to = Place{to.line - 1, lines_[std::size_t(to.line - 1)].size()};
        break;
    case Qt::Key_Right:
        if (to.column < lines_[std::size_t(to.line)].size())
            ++to.column;
        else if (to.line + 1 < qsizetype(lines_.size()))
            to = Place{to.line + 1, 0};
        break;
    // Up, Down and the page keys may leave the text or pass the end of a shorter line; moveCursor
    // brings the place back in. The shortened column is then stored, so a later move does not
    // return to the wider one.
    case Qt::Key_Up:
        --to.line;
        break;
    case Qt::Key_Down:
        ++to.line;
        break;
    case Qt::Key_PageUp:
        to.line -= bar->pageStep();
        break;
    case Qt::Key_PageDown:
        to.line += bar->pageStep();
        break;
    // With Control, Home and End go to the ends of the whole text, otherwise to those of the line.
    case Qt::Key_Home:
        to = whole ? Place{} : Place{to.line, 0};
        break;
    case Qt::Key_End:
        to = whole ? Place{qsizetype(lines_.size()) - 1, lines_.back().size()}
                   : Place{to.line, lines_[std::size_t(to.line)].size()};
        break;
    // Ignoring the event lets it go on to the parent widget.
    default:
        // Nothing is typed into a log.
        event->ignore();
        return;
    }
    moveCursor(to, extend);
}

void LogTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy"), this, [this] { copySelection(); });
    copy->setEnabled(hasSelection());
    menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    // Waits until the menu closes, so the menu can live on the stack while its actions run.
    menu.exec(event->globalPos());
}
