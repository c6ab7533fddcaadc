/*
 * Draws a tab in one of two looks and lets a collection select its tabs by id. The setters for
 * colour, selection and id store their value and then call updateUI, which rewrites the layer's
 * background and the title tint from the selected flag. The collection keeps raw pointers, which
 * it drops when a button is destroyed, and it compares ids, so buttons that share an id are
 * selected together.
 */
#include "UI/Common/Widgets/TabButton.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"

namespace {
constexpr double kTabCornerRadius = 4;
constexpr float kTabKern = 0.7f;
} // namespace

TabButton::TabButton(QWidget* parent)
    : OrvelButton(parent), selectionColor_(ColorConversion::nsColor(OrvelColors::yellowAccent1()))
{
    commonInit();
}

void TabButton::commonInit()
{
    setFlat(true);
    setAutoDefault(false);
    // Tab reaches the button but a click does not, so clicking a tab leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    LayerStyle& style = LayerStyle::ensure(this);
    style.borderColor = std::nullopt;
    style.cornerRadius = kTabCornerRadius;
    setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    setKernValue(kTabKern);
    updateUI();
}

void TabButton::setSelectColor(const QColor& color)
{
    selectionColor_ = color;
    updateUI();
}

void TabButton::setSelected(bool selected)
{
    const bool changed = selected != isSelected_;
    isSelected_ = selected;
    updateUI();
    if (changed) {
        // The bit is set on deselecting too: it names the state that changed, not its new value.
        // The flag is stored before this, so addAccessibleStates already answers with the new one.
        QAccessible::State selection;
        selection.selected = true;
        notifyStateChanged(this, selection);
    }
}

void TabButton::addAccessibleStates(QAccessible::State& state) const
{
    state.selectable = true;
    state.selected = isSelected_;
}

void TabButton::doAccessibleAction(const QString& action)
{
    // click() runs the same handlers as a mouse click and does nothing while the button is
    // disabled.
    if (action == QAccessibleActionInterface::pressAction())
        click();
}

void TabButton::setId(int id)
{
    index_ = id;
    updateUI();
}

void TabButton::setContainer(TabButtonOutletCollection* collection)
{
    container_ = collection;
    if (collection)
        collection->insert(this);
}

void TabButton::updateUI()
{
    if (isSelected_)
        setupSelectedButton();
    else
        setupNotSelectedButton();
    update();
}

void TabButton::setupNotSelectedButton()
{
    LayerStyle::ensure(this).backgroundColor = std::nullopt;
    setContentTintColor(OrvelColors::disabledTextColor());
}

void TabButton::setupSelectedButton()
{
    LayerStyle::ensure(this).backgroundColor = selectionColor_;
    setContentTintColor(OrvelColors::accent2());
}

void TabButtonOutletCollection::insert(TabButton* button)
{
    // Turning a duplicate away also keeps a second destroyed connection from being made.
    if (!button || tabButtons_.contains(button))
        return;
    tabButtons_.insert(button);
    // By the time destroyed is emitted the TabButton part is gone, so the pointer serves only as a
    // key here.
    connect(button, &QObject::destroyed, this, [this, button] { tabButtons_.remove(button); });
}

void TabButtonOutletCollection::selectButton(int id)
{
    // With ids 1, 2 and 3, selectButton(2) leaves only the second selected; an id that no button
    // has deselects them all.
    for (TabButton* button : std::as_const(tabButtons_))
        button->setSelected(button->id() == id);
}

void TabButtonOutletCollection::setEnable(int id, bool enabled)
{
    for (TabButton* button : std::as_const(tabButtons_)) {
        if (button->id() == id) {
            button->setEnabled(enabled);
            return;
        }
    }
}

std::optional<int> TabButtonOutletCollection::getSelectedId() const
{
    // A QSet has no fixed order, so with several selected ids any one of them may be returned.
    for (TabButton* button : tabButtons_)
        if (button->selected())
            return button->id();
    return std::nullopt;
}
