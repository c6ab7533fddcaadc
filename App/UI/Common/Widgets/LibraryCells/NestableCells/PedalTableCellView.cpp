/*
 * Shows one pedal folder row. The parts are created once in the constructor, filled from the pedal
 * node in setupCell and placed by hand in layoutParts, which runs again after each setup, margin
 * change or resize. A click on the chevron only travels to the delegate through
 * reportChevronClick; the row does not change its own open state.
 */
#include "UI/Common/Widgets/LibraryCells/NestableCells/PedalTableCellView.h"

#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/CellParts.h"

#include <cmath>

namespace {
constexpr int kLogoWidth = 72;
constexpr int kLogoHeight = 20;
} // namespace

PedalTableCellView::PedalTableCellView(QWidget* parent) : NodeTableCellView(parent)
{
    shevronButton_ = CellParts::makeShevronButton(this);
    connect(shevronButton_, &QPushButton::clicked, this, [this] { shevronClicked(); });
    imagePedalLogo_ = CellParts::makeIcon(this, "imagePedalLogo", QSize(kLogoWidth, kLogoHeight));
    labelCount_ = CellParts::makeLabel(this, "labelCount");
    labelCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void PedalTableCellView::setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout)
{
    // Must come first: it sets isShevronActive, which showShevron reads below, and resets the
    // name's colour and visibility-independent state such as the indentation.
    NodeTableCellView::setupCell(data, isThreeTableLayout);
    shevronButton_->setEnabled(!isThreeTableLayout);
    const auto pedal = std::dynamic_pointer_cast<UIPedalModel>(data);
    if (!pedal)
        return;
    labelCount_->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    labelCount_->setStringValue(QString::number(pedal->count));
    // A pedal without a logo gets an empty icon, so a reused cell does not keep the logo of its
    // previous row.
    imagePedalLogo_->setImage(pedal->logo.value_or(QIcon()));
    showShevron(shevronButton_, pedal->isOpen, pedal->lightContent, isShevronActive);
    setBackgroundColor(pedal->color);
    CellParts::setTextColor(labelCount_,
                            pedal->lightContent ? OrvelColors::defaultTextColor() : OrvelColors::accent2());
    titleNameLabel()->setColor(pedal->lightContent ? OrvelColors::defaultTextColor() : OrvelColors::accent2());
    // The logo names the pedal: a pedal folder without a name of its own
    // shows no "EMPTY" beside it.
    titleNameLabel()->setVisible(pedal->name.has_value());
    // The base setup laid the row out with the old count; the new text and font may need another
    // width.
    layoutParts();
}

void PedalTableCellView::shevronClicked() { reportChevronClick(); }

void PedalTableCellView::layoutParts()
{
    NodeTableCellView::layoutParts();
    const int left = static_cast<int>(std::lround(leftConstraint()));
    const int middle = height() / 2;
    shevronButton_->setGeometry(left, middle - CellParts::shevronSize / 2, CellParts::shevronSize,
                                CellParts::shevronSize);
    const int logoLeft = left + CellParts::shevronSize + 4;
    imagePedalLogo_->setGeometry(logoLeft, middle - kLogoHeight / 2, kLogoWidth, kLogoHeight);
    const int countWidth = labelCount_->fontMetrics().horizontalAdvance(labelCount_->text()) + 8;
    labelCount_->setGeometry(width() - 12 - countWidth, middle - 10, countWidth, 20);
    // Replaces the name frame set by the base layout: it starts 8 after the logo and ends 4 before
    // the count.
    placeName(logoLeft + kLogoWidth + 8, width() - 16 - countWidth);
}
