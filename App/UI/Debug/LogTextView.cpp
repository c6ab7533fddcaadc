#include "UI/Debug/LogTextView.h"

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

#include <algorithm>

LogTextView::LogTextView(int maximumBlockCount, QWidget* parent)
    : QAbstractScrollArea(parent), maximumBlockCount_(std::max(1, maximumBlockCount))
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollBars();
}

int LogTextView::lineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

void LogTextView::setPlainText(const QString& text)
{
    lines_.assign(1, QString());
    widest_ = 0;
    anchor_ = cursor_ = Place{};
    verticalScrollBar()->setValue(0);
    appendText(text);
}

void LogTextView::appendText(const QString& text)
{
    if (text.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool following = bar->value() == bar->maximum();

    const QFontMetrics metrics(font());
    qsizetype longest = 0;
    const QString* longestLine = nullptr;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        const QStringView piece = QStringView(text).mid(start, end < 0 ? -1 : end - start);
        if (start == 0)
            lines_.back().append(piece);
        else
            lines_.emplace_back(piece.toString());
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

    const qsizetype excess = qsizetype(lines_.size()) - maximumBlockCount_;
    if (excess > 0) {
        lines_.erase(lines_.begin(), lines_.begin() + excess);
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
    }
    updateScrollBars();
    if (following)
        bar->setValue(bar->maximum());
    viewport()->update();
}

QString LogTextView::toPlainText() const
{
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

QString LogTextView::selectedText() const
{
    if (!hasSelection())
        return {};
    const Place from = std::min(anchor_, cursor_);
    const Place to = std::max(anchor_, cursor_);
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

void LogTextView::selectAll()
{
    anchor_ = Place{};
    cursor_ = Place{qsizetype(lines_.size()) - 1, lines_.back().size()};
    viewport()->update();
}

void LogTextView::copySelection() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LogTextView::updateScrollBars()
{
    const int height = lineHeight();
    const int shown = std::max(1, (viewport()->height() - 2 * textMargin) / height);
    const int count = static_cast<int>(std::min<std::size_t>(lines_.size(), std::size_t(INT_MAX)));
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(shown);
    vertical->setSingleStep(1);
    vertical->setRange(0, std::max(0, count - shown));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth()));
    horizontal->setRange(0, std::max(0, widest_ + 2 * textMargin - viewport()->width()));
}

void LogTextView::resizeEvent(QResizeEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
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
        painter.drawText(QPoint(left, top + metrics.ascent()), text);
        if (!hasSelection() || line < from.line || line > to.line)
            continue;
        const qsizetype startColumn = line == from.line ? from.column : 0;
        const qsizetype endColumn = line == to.line ? to.column : text.size();
        const int startX = left + metrics.horizontalAdvance(QStringView(text).left(startColumn).toString());
        // A line end taken in the selection shows as a little space after the text.
        const int endX = left + metrics.horizontalAdvance(QStringView(text).left(endColumn).toString()) +
                         (line < to.line ? metrics.averageCharWidth() / 2 : 0);
        if (endX <= startX)
            continue;
        const QRect selected(startX, top, endX - startX, height);
        painter.save();
        painter.setClipRect(selected);
        painter.fillRect(selected, colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::HighlightedText));
        painter.drawText(QPoint(left, top + metrics.ascent()), text);
        painter.restore();
    }
}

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

void LogTextView::moveCursor(Place to, bool keepAnchor)
{
    cursor_ = clamped(to);
    if (!keepAnchor)
        anchor_ = cursor_;
    scrollToLine(cursor_.line);
    viewport()->update();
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
    moveCursor(placeAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LogTextView::mouseMoveEvent(QMouseEvent* event)
{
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
    selectingWithMouse_ = false;
    viewport()->update();
}

void LogTextView::keyPressEvent(QKeyEvent* event)
{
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
    case Qt::Key_Home:
        to = whole ? Place{} : Place{to.line, 0};
        break;
    case Qt::Key_End:
        to = whole ? Place{qsizetype(lines_.size()) - 1, lines_.back().size()}
                   : Place{to.line, lines_[std::size_t(to.line)].size()};
        break;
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
    menu.exec(event->globalPos());
}
