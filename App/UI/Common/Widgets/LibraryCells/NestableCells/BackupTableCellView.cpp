/*
 * Fills and lays out a two-line backup row: name and date above the middle, description below it,
 * chevron at the left. The constructor makes the parts once, and setupCell() refills them for each
 * node and then calls layoutParts(), which measures the texts just set. Chevron clicks are passed
 * on through the base cell.
 */
#include "UI/Common/Widgets/LibraryCells/NestableCells/BackupTableCellView.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/CellParts.h"

#include <cmath>

BackupTableCellView::BackupTableCellView(QWidget* parent) : NodeTableCellView(parent)
{
    // The backup's name has a label of its own: the rename of the backups
    // tab goes through its sheet, not the row.
    titleNameLabel()->hide();
    shevronButton_ = CellParts::makeShevronButton(this);
    connect(shevronButton_, &QPushButton::clicked, this, [this] { shevronClicked(); });
    nameLabel_ = CellParts::makeLabel(this, "nameLabel");
    descriptionLabel_ = CellParts::makeLabel(this, "descriptionLabel");
    CellParts::setTextColor(descriptionLabel_, OrvelColors::disabledTextColor());
    dateLabel_ = CellParts::makeLabel(this, "dateLabel");
    dateLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void BackupTableCellView::setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout)
{
    NodeTableCellView::setupCell(data, isThreeTableLayout);
    // The cast yields null for a node of another kind, which then gets the base setup only.
    const auto backup = std::dynamic_pointer_cast<UIBackupModel>(data);
    if (!backup)
        return;
    nameLabel_->setStringValue(backup->name.value_or(QString()));
    descriptionLabel_->setStringValue(backup->descriptionBackup.value_or(QString()));
    dateLabel_->setStringValue(backup->date);
    for (OrvelTextField* label : {nameLabel_, descriptionLabel_, dateLabel_})
        label->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    setIbBackgroundColor(underlineView(), OrvelColors::underLineColor());
    setBackgroundColor(OrvelColors::folderCellColor());
    showShevron(shevronButton_, backup->isOpen, true, isShevronActive);
    // Must follow the texts and fonts, because the date's width and the line height are measured
    // from them.
    layoutParts();
}

void BackupTableCellView::shevronClicked() { reportChevronClick(); }

void BackupTableCellView::layoutParts()
{
    NodeTableCellView::layoutParts();
    // The part pointers start out null, so a layout that runs before the chevron exists ends with
    // the base's part.
    if (!shevronButton_)
        return;
    const int left = static_cast<int>(std::lround(leftConstraint()));
    const int middle = height() / 2;
    shevronButton_->setGeometry(left, middle - CellParts::shevronSize / 2, CellParts::shevronSize,
                                CellParts::shevronSize);
    // With left at 10 the chevron spans 10 to 26 and the text starts at 34.
    const int textLeft = left + CellParts::shevronSize + 8;
    const int dateWidth = dateLabel_->fontMetrics().horizontalAdvance(dateLabel_->text()) + 8;
    // Each line as tall as its text and the field's one-point margins above
    // and below it, so that descenders ("g", "q") are not cut off.
    const int line = std::max(20, nameLabel_->fontMetrics().height() + 2);
    // In a row 58 high with 20 px lines, the middle is 29: name and date cover 9 to 29, and the
    // description 30 to 50.
    dateLabel_->setGeometry(width() - 12 - dateWidth, middle - line, dateWidth, line);
    // Keeps the name 4 px clear of the date: at width 300, date width 80 and text left 34, the
    // name is 170 wide and ends at 204, and the date starts at 208. A row too narrow gives 0
    // rather than a negative width.
    const int textWidth = std::max(0, width() - 16 - dateWidth - textLeft);
    nameLabel_->setGeometry(textLeft, middle - line, textWidth, line);
    // The description runs beneath the date too, up to the same right margin of 12.
    descriptionLabel_->setGeometry(textLeft, middle + 1, std::max(0, width() - 12 - textLeft), line);
}
