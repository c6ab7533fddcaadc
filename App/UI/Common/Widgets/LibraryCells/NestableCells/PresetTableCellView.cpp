/*
 * Shows one preset row as up to three columns: slot number, engine badge and name. setupCell
 * decides which columns exist and stores the badge's constant, then layoutParts derives the
 * positions from that constant, the left margin and the hidden state of the parts. Visibility
 * therefore has to be settled before the last layout.
 */
#include "UI/Common/Widgets/LibraryCells/NestableCells/PresetTableCellView.h"

#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/CellParts.h"

#include <cmath>

namespace {
constexpr int kNumberLeft = 8;
constexpr int kGap = 6;
} // namespace

PresetTableCellView::PresetTableCellView(QWidget* parent) : NodeTableCellView(parent)
{
    engineView_ = new EngineView(this);
    engineView_->setObjectName(QStringLiteral("engineView"));
    engineView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    presetNumberLabel_ = CellParts::makeLabel(this, "presetNumberLabel");
    presetNumberLabel_->hide();
}

// Banks count from 0 and letters from A: with 3 slots per bank, number 7 gives 7 / 3 = 2 and 7 % 3
// = 1, so "2B". The number must not be negative, which setupCell checks before calling.
QString PresetTableCellView::slotText(int number, UIPedalType pedalType)
{
    if (UIPedalTypeHelper::isDCDevice(pedalType))
        return DCFormatter::getFormattedPresetSlotNumber(number);
    const int bank = UIPedalTypeHelper::slotsPerBank(pedalType);
    return QString::number(number / bank) + QChar(QLatin1Char('A').unicode() + number % bank);
}

void PresetTableCellView::setupCell(const std::shared_ptr<UINode>& data, bool isThreeTableLayout)
{
    NodeTableCellView::setupCell(data, isThreeTableLayout);
    const auto preset = std::dynamic_pointer_cast<UIPresetModel>(data);
    if (!preset)
        return;
    titleNameLabel()->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    const bool jq = UIPedalTypeHelper::isJQDevice(preset->pedalType);
    engineView_->updateEngine(jq ? QString() : preset->engine, preset->color);
    engineView_->setVisible(!jq);
    setIbBackgroundColor(underlineView(), OrvelColors::underLineColor());
    presetNumberLabel_->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    // Cleared first because cells are reused; a negative number leaves the column hidden.
    presetNumberLabel_->setStringValue(QString());
    presetNumberLabel_->hide();
    leftConstraintEngine_ = defaultEngineConstraint;
    if (preset->number >= 0) {
        leftConstraintEngine_ = numberedEngineConstraint;
        presetNumberLabel_->setStringValue(slotText(static_cast<int>(preset->number), preset->pedalType));
        presetNumberLabel_->show();
        // The number's column replaces the indentation.
        setLeftConstraint(numberedLeftConstraint);
    }
    layoutParts();
}

void PresetTableCellView::layoutParts()
{
    NodeTableCellView::layoutParts();
    // The label is the last part the constructor creates, so once it is set the badge exists too.
    if (!presetNumberLabel_)
        return;
    const int middle = height() / 2;
    // isHidden tells the label's own state; isVisible would also be false while a parent is
    // hidden.
    const bool numbered = !presetNumberLabel_->isHidden();
    const int content = static_cast<int>(std::lround(leftConstraint()));
    // Numbered, the badge stands after the number's column; otherwise at its
    // constant inside the content's indentation.
    const int engineLeft =
        numbered ? static_cast<int>(leftConstraintEngine_) : content + static_cast<int>(leftConstraintEngine_) - kGap;
    presetNumberLabel_->setGeometry(kNumberLeft, middle - 10, engineLeft - kNumberLeft - 2, 20);
    const QSize badge = engineView_->containerSize().toSize();
    engineView_->setGeometry(engineLeft, middle - badge.height() / 2, badge.width(), badge.height());
    const int nameLeft = engineView_->isHidden() ? engineLeft : engineLeft + badge.width() + kGap;
    // A numbered name starts at 60 or later: a hidden badge gives 40, raised to 60, while a badge
    // wider than 14 pushes the name further right.
    placeName(std::max(nameLeft, numbered ? content : 0), width() - 8);
}
