/*
 * Shows one chosen value as text with a chevron, and lets a delegate open the list of choices.
 * setupChoiceControl supplies the keyed texts and the value; a click hands them to the delegate,
 * and newValueSelected takes a picked position, turns it into a key and reports it. Keys and
 * positions are linked by the map's ascending key order. updateControlValue refreshes the label
 * and the accessible names together, so they agree.
 */
#include "UI/Common/Widgets/ChoiceField.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Widgets/Popups/MenuRowContent.h"

#include <QMouseEvent>

namespace {
constexpr int kChevronSide = 20;
constexpr int kTextInset = 8;
} // namespace

ChoiceField::ChoiceField(QWidget* parent) : QWidget(parent) { commonInit(); }

void ChoiceField::commonInit()
{
    setObjectName(QStringLiteral("ChoiceField"));
    auto* box = new MenuRowContent;
    content = box;
    content->setObjectName(QStringLiteral("contentView"));
    label = new OrvelTextField(content);
    label->setObjectName(QStringLiteral("valueLabel"));
    label->setupAsStaticField();
    label->removeCloseOnOutsideClick();
    chevron = OrvelButton::createDefaultButton(content);
    chevron->setObjectName(QStringLiteral("imageShevron"));
    chevron->setIcon(imageNamed(QStringLiteral("icon-shevron-down-light")));
    chevron->setIconSize(QSize(kChevronSide, kChevronSide));
    chevron->setFocusPolicy(Qt::NoFocus);
    // A click on the chevron is a click on the box.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Worked for an area of 200 by 30: the chevron stands at x 174, y 5, and the label at x 8 is
    // 164 wide, ending 2 short of the chevron. In a very narrow box the label's width stops at 0.
    box->layoutParts = [this](QWidget& area) {
        const int chevronX = area.width() - kChevronSide - 6;
        chevron->setGeometry(chevronX, (area.height() - kChevronSide) / 2, kChevronSide, kChevronSide);
        label->setGeometry(kTextInset, 0, std::max(0, chevronX - kTextInset - 2), area.height());
    };
    createDefaultConstraints(content, this);
    // The click gesture of the box.
    content->installEventFilter(this);
    content->setCursor(Qt::PointingHandCursor);
    configUI();
    updateControlValue(currentValue);
}

void ChoiceField::configUI()
{
    setIbBackgroundColor(content, OrvelColors::accent2());
    setIbBorderColor(content, activeColor());
    setIbBorderWidth(content, 1);
    setIbCornerRadius(content, 2);
    label->addCharacterSpacing(0.6f);
    label->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette colours = label->palette();
    colours.setColor(QPalette::Text, QColor::fromRgbF(1, 1, 1, 0.8f));
    label->setPalette(colours);
}

QColor ChoiceField::activeColor() const { return OrvelColors::clrHalvorn(); }

QString ChoiceField::choiceText(int key) const
{
    const auto found = choices.find(key);
    return found == choices.end() ? unknownChoiceText() : found->second;
}

void ChoiceField::setupChoiceControl(std::map<int, QString> newChoices, int value)
{
    choices = std::move(newChoices);
    currentValue = value;
    // The delegate is not called here: only a pick through newValueSelected is reported to it.
    updateControlValue(value);
}

void ChoiceField::updateControlValue(int value)
{
    currentValue = value;
    label->setStringValue(choiceText(value));
    setAccessibleName(label->text());
    // The chevron is part of the box (a click on it is a click on the box),
    // and reads as the box does.
    chevron->setAccessibleName(label->text());
}

// With keys 10, 20 and 40 and the value 20 this gives {1}. A value without a choice gives an empty
// set.
std::set<int> ChoiceField::selectedPositions() const
{
    const auto found = choices.find(currentValue);
    if (found == choices.end())
        return {};
    return {static_cast<int>(std::distance(choices.begin(), found))};
}

ChoiceListExpandMenu::Choices ChoiceField::menuChoices() const
{
    ChoiceListExpandMenu::Choices made;
    for (const auto& [key, text] : choices)
        made.emplace(key, ChoiceListExpandMenu::Choice{text, true, nullptr});
    return made;
}

void ChoiceField::setIsEnabled(bool isEnabled)
{
    // Only the label and the chevron are disabled; content is left as it is, so its clicks still
    // reach eventFilter.
    enabled = isEnabled;
    QPalette colours = label->palette();
    colours.setColor(QPalette::Text, QColor::fromRgbF(1, 1, 1, isEnabled ? 0.8f : 0.5f));
    colours.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgbF(1, 1, 1, isEnabled ? 0.8f : 0.5f));
    label->setPalette(colours);
    label->setEnabled(isEnabled);
    chevron->setEnabled(isEnabled);
}

void ChoiceField::containerValueClicked()
{
    // Also when disabled: the delegate decides whether a list opens.
    if (auto* receiver = delegate())
        receiver->choceFieldClicked(content, choices, currentValue, this);
}

void ChoiceField::newValueSelected(int position, PopupWindowView*)
{
    // A position outside the choices is dropped, which keeps std::next below inside the map. With
    // keys 10, 20 and 40, position 2 gives key 40.
    if (position < 0 || position >= static_cast<int>(choices.size()))
        return;
    const int key = std::next(choices.begin(), position)->first;
    if (key == currentValue)
        return;
    // The field is updated first, so a delegate that reads it back during the callback sees the
    // new value.
    updateControlValue(key);
    if (auto* receiver = delegate())
        receiver->choiceFieldSelectValue(key);
}

bool ChoiceField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content && event->type() == QEvent::MouseButtonRelease) {
        auto* release = static_cast<QMouseEvent*>(event);
        // A press dragged off the box before the release does not count as a click.
        if (release->button() == Qt::LeftButton && content->rect().contains(release->position().toPoint()))
            containerValueClicked();
    }
    // The press is consumed here; content would otherwise ignore it and Qt would pass it on to the
    // parent widgets.
    if (watched == content && event->type() == QEvent::MouseButtonPress)
        return true;
    return QWidget::eventFilter(watched, event);
}
