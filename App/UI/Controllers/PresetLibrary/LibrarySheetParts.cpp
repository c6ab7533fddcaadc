/*
 * Draws and measures the library sheets' check box, and shortens texts to a given width. The check
 * box replaces only QCheckBox's size, hit area and painting, leaving the toggling and signals to
 * Qt. truncateString takes its measure as a function, which widthIn builds from a font.
 */
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Sheets/SheetWidgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

SheetCheckBox::SheetCheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent)
{
    setFont(SheetParts::spaced(OrvelFontType::regular, 14));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
}

QSize SheetCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Box, gap and title side by side, with 2 spare pixels: a title 100 wide asks for 16 + 8 + 100
    // + 2 = 126.
    return {boxSize + gap + metrics.horizontalAdvance(text()) + 2, std::max(boxSize, metrics.height()) + 4};
}

// The whole widget is the target, so a click on the title or the gap toggles the box too.
bool SheetCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void SheetCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so box, tick and title all fade together.
    if (!isEnabled())
        painter.setOpacity(0.4);
    // The half-pixel offset centres the 1-pixel outline on whole pixels and keeps it sharp. The
    // rectangle is 15 wide, and its outline fills the full 16 of boxSize.
    const QRectF box(0.5, (height() - boxSize) / 2.0 + 0.5, boxSize - 1, boxSize - 1);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OrvelColors::yellowAccent1());
        painter.drawRoundedRect(box, 3, 3);
        QPainterPath tick;
        tick.moveTo(box.left() + 3.5, box.center().y());
        tick.lineTo(box.left() + 6.5, box.bottom() - 4);
        tick.lineTo(box.right() - 3.5, box.top() + 4);
        painter.setPen(QPen(OrvelColors::accent2(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(OrvelColors::defaultTextColor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 3, 3);
    }
    if (hasFocus()) {
        painter.setPen(QPen(OrvelColors::yellowAccent1(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 4, 4);
    }
    painter.setPen(OrvelColors::defaultTextColor());
    painter.setFont(font());
    painter.drawText(QRectF(boxSize + gap, 0, width() - boxSize - gap, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

namespace LibrarySheets {

TextWidth widthIn(const QFont& font)
{
    // The metrics are held by value, so the returned function stays usable after `font` has gone.
    return [metrics = QFontMetricsF(font)](const QString& text) { return metrics.horizontalAdvance(text); };
}

// The dots count twice, in `room` and in the width measured in the loop. With 10 per character and
// a limit of 100, room is 70, so a text of 12 characters is cut to 4 plus "...", 70 wide. When
// nothing fits, the result is "..." alone, even if that is wider than the limit.
QString truncateString(const QString& text, const TextWidth& width, double limit)
{
    const QString ellipsis = QStringLiteral("...");
    QString cut = text;
    double w = width(cut);
    if (w <= limit)
        return cut;
    const double room = limit - width(ellipsis);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, cut);
    while (w > room && !cut.isEmpty()) {
        // Drops the last whole character the user sees.
        graphemes.toEnd();
        // The start of the last grapheme, so a letter and its combining accent, or both halves of
        // a surrogate pair, go together.
        const qsizetype last = graphemes.toPreviousBoundary();
        cut.truncate(last < 0 ? 0 : last);
        // The finder works on the text it was built with, so it is rebuilt after each cut.
        graphemes = QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, cut);
        w = width(cut + ellipsis);
    }
    return cut + ellipsis;
}

} // namespace LibrarySheets
