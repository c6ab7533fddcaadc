/*
 * Turns a history record into row content and paints it. setupCell() decides, without any
 * painting, which texts, arrow and number a kind shows; paint() then lays them out from the right
 * edge leftwards, so the name takes whatever room is left. Marker row and opacity come from the
 * two functions given at construction and are asked for on every paint, so nothing about them is
 * stored here.
 */
#include "UI/Controllers/PedalHistory/TableViewFiles/Cells/HistoryTableRowView.h"

#include "Controllers/PedalHistory/HistoryTexts.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Style/ColorExtensions.h"

#include <QPainter>
#include <QPainterPath>

const QString HistoryTableRowView::cleanText = QStringLiteral("CLEAN STATE");

namespace {

// Keep equal to the view controller's heightOfCell, which sets the table's real row height. The
// fixed offsets in paint() centre on it: 8 + 16 + 8 for the kind icon, 10 + 12 + 10 for the arrow.
constexpr int kRowHeight = 32;

using ColorConversion::white;

} // namespace

// Either function may be empty: paint() then draws no marker, or uses full opacity.
HistoryTableRowView::HistoryTableRowView(std::function<int()> activeRow, std::function<double()> opacity,
                                         QObject* parent)
    : QStyledItemDelegate(parent), activeRow_(std::move(activeRow)), opacity_(std::move(opacity))
{
}

HistoryRowContent HistoryTableRowView::setupCell(const UIHistoryPedalModel& entry)
{
    HistoryRowContent row;
    // Leaves before the kind is looked at, so a clean entry has no number, value or arrow whatever
    // its type says.
    if (entry.isClean) {
        row.clean = true;
        row.title = cleanText;
        return row;
    }
    row.title = entry.name.toUpper();
    row.numberText = entry.presetNumberStr;
    row.showNumber = true;
    switch (entry.type) {
    case UIHistoryType::parameter:
    case UIHistoryType::config:
    case UIHistoryType::misc:
        if (entry.isStringParameter) {
            row.showString = true;
            row.stringText = StringExtensions::capitalizingFirstLetter(entry.stringValue);
        } else {
            row.showDelta = true;
            // An unchanged value counts as a rise: 5 to 5 is green, 7 to 3 is red.
            row.arrowName = entry.finalValue >= entry.startValue ? QStringLiteral("icon-arrow-green")
                                                                 : QStringLiteral("icon-arrow-red");
            // Tests the entry's own name, as the title is already in upper case. Level Trim texts
            // are made from the numbers; other parameters use the texts that came with the entry.
            // The added spaces keep the decibel texts off the arrow.
            if (entry.name == QStringLiteral("Level Trim")) {
                row.startText = QString::fromStdString(HistoryTexts::levelTrimText(entry.startValue)) + " ";
                row.finalText = " " + QString::fromStdString(HistoryTexts::levelTrimText(entry.finalValue));
            } else {
                row.startText = entry.stringStartValue;
                row.finalText = entry.stringFinalValue;
            }
        }
        break;
    case UIHistoryType::applyPreset:
        row.showString = true;
        row.stringText = StringExtensions::capitalizingFirstLetter(entry.stringValue);
        // Switches the number off again, even when the entry has one.
        row.showNumber = false;
        break;
    // The remaining kinds, none included, show just the title and the number.
    default:
        break;
    }
    return row;
}

QString HistoryTableRowView::stringFromTimeInterval(const QDateTime& date, const QDateTime& now)
{
    // Positive for a past date: an entry 90 seconds old gives 90.0, and one dated ahead of now
    // gives a negative age.
    const double seconds = static_cast<double>(date.msecsTo(now)) / 1000.0;
    // Day and month must be the user's: an entry from 23:30 UTC already belongs to the next day
    // one hour east.
    const QDate local = date.toLocalTime().date();
    return QString::fromStdString(HistoryTexts::ageText(seconds, local.day(), local.month()));
}

QPainterPath HistoryTableRowView::markerPath()
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, 34);
    path.lineTo(3, 34);
    path.lineTo(6, 17);
    path.lineTo(3, 0);
    path.closeSubpath();
    return path;
}

QString HistoryTableRowView::fittedText(const QFontMetrics& metrics, const QString& text, int room)
{
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    // A negative room counts as zero, so callers may pass what is left of a crowded row.
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, room));
}

QSize HistoryTableRowView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}

void HistoryTableRowView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto entry = index.data(Qt::UserRole).value<std::shared_ptr<UIHistoryPedalModel>>();
    // An index without a record paints nothing; the return comes before save(), so the painter's
    // state stays balanced.
    if (!entry)
        return;
    const HistoryRowContent row = setupCell(*entry);
    const QRect rect = option.rect;
    painter->save();
    // Holds until the final restore(), so fill, marker, icon and texts are dimmed together.
    painter->setOpacity(opacity_ ? opacity_() : 1.0);
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(rect, white(alphaSelectCoefficient));
    if (activeRow_ && activeRow_() == index.row()) {
        // Scaled into the row: the marker's 34 points over its 32.
        painter->save();
        painter->translate(rect.left(), rect.top());
        // In a row 32 high the factor is 32/34, which brings the marker's tip from 17 to 16, the
        // middle of the row. The inner save and restore keep this scale off the texts.
        painter->scale(1.0, static_cast<double>(rect.height()) / 34.0);
        painter->fillPath(markerPath(), white(0.6));
        painter->restore();
    }
    const QFont font = OrvelFont::getFont(OrvelFontType::regular, 14);
    painter->setFont(font);
    painter->setPen(Qt::white);
    if (row.clean) {
        painter->drawText(rect.adjusted(16, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, row.title);
        // This early exit needs its own restore() to match the save() above.
        painter->restore();
        return;
    }
    if (entry->image)
        entry->image->paint(painter, QRect(rect.left() + 12, rect.top() + 8, 16, 16));
    const QFontMetrics metrics(font);
    int x = rect.left() + 34;
    const int right = rect.right() - 8;

    // The value area, right-aligned.
    int valueLeft = right;
    if (row.showString) {
        // A text value gets at most half the room, so a long one cannot push the name out. In a
        // row 300 wide starting at 0, right is 291 and x is 34, so the limit is 128: a text of 200
        // is cut to 128, one of 50 keeps its width.
        const int width = std::min(metrics.horizontalAdvance(row.stringText), (right - x) / 2);
        valueLeft = right - width;
        painter->drawText(QRect(valueLeft, rect.top(), width, rect.height()), Qt::AlignVCenter | Qt::AlignRight,
                          fittedText(metrics, row.stringText, width));
    } else if (row.showDelta) {
        // Placed from right to left at full width; the name gives way instead. With right at 291,
        // a final text of 30 starts at 261, the arrow at 247 and a start text of 24 at 221.
        const int finalWidth = metrics.horizontalAdvance(row.finalText);
        const int startWidth = metrics.horizontalAdvance(row.startText);
        const int finalLeft = right - finalWidth;
        painter->drawText(QRect(finalLeft, rect.top(), finalWidth, rect.height()), Qt::AlignVCenter, row.finalText);
        const int arrowLeft = finalLeft - 14;
        imageNamed(row.arrowName).paint(painter, QRect(arrowLeft, rect.top() + 10, 12, 12));
        valueLeft = arrowLeft - 2 - startWidth;
        painter->drawText(QRect(valueLeft, rect.top(), startWidth, rect.height()), Qt::AlignVCenter, row.startText);
    }

    // With no value shown valueLeft is still right, so the name and number may use the whole
    // width.
    int nameRight = valueLeft - 8;
    if (row.showNumber && !row.numberText.isEmpty()) {
        const QFont small = OrvelFont::getFont(OrvelFontType::regular, 11);
        const int width = QFontMetrics(small).horizontalAdvance(row.numberText);
        painter->save();
        painter->setFont(small);
        painter->setPen(white(0.5));
        // Never starts left of the name. With nameRight at 213 and a number 20 wide, it starts at
        // 193 and the name must end by 187.
        const int left = std::max(x, nameRight - width);
        painter->drawText(QRect(left, rect.top(), nameRight - left, rect.height()), Qt::AlignVCenter | Qt::AlignRight,
                          row.numberText);
        painter->restore();
        nameRight = left - 6;
    }
    // Drawn last, when the room taken by value and number is known; that room can be negative in a
    // narrow row, hence the floor of zero.
    painter->drawText(QRect(x, rect.top(), std::max(0, nameRight - x), rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      fittedText(metrics, row.title, std::max(0, nameRight - x)));
    painter->restore();
}
