/*
 * Binds view nodes to parameter records and relays notices between the panel, the layouts and the
 * model. Visibility and enablement are stored at once on the calling thread, while the panel's
 * callback runs later on the main thread through a weak pointer. The kinds differ in setParam:
 * knobs and sliders go through bindContinuous, which also subscribes to the parameter's value
 * text, whereas the other overrides set a range at most. Toggles, groups, tab bars and triggers
 * call an installed function directly on the caller's thread.
 */
#include "Editor/EditorModelViews.h"

#include "ParameterTables/ValueObserverCore.h"
#include "Utils/ThreadPool.h"
#include "Utils/ThreadRandom.h"

#include <algorithm>

namespace Editor {

// ---- View -------------------------------------------------------------------------

View::View(std::string viewId, ViewType viewType) : viewId(std::move(viewId)), viewType(viewType) {}

void View::setVisibility(bool visible)
{
    isVisible = visible;
    // The notice carries the value of this call, not whatever the flag holds when the task runs. A
    // node not yet owned by a shared_ptr, as during its constructor, has an empty weak pointer and
    // sends nothing.
    performOnMainThread([weak = weak_from_this(), visible] {
        if (const auto view = weak.lock(); view && view->onVisibilityChanged)
            view->onVisibilityChanged(visible);
    });
}

void View::setEnabled(bool enabled)
{
    isEnabled = enabled;
    performOnMainThread([weak = weak_from_this(), enabled] {
        if (const auto view = weak.lock(); view && view->onEnabledChanged)
            view->onEnabledChanged(enabled);
    });
}

// ---- Binding by kind ----------------------------------------------------------------

void Control::setParam(std::shared_ptr<DCDeviceParameter>) {}

void Control::bindContinuous(const std::shared_ptr<DCDeviceParameter>& parameter)
{
    // A null record clears param and leaves the range as it was.
    param = parameter;
    if (!parameter)
        return;
    if (parameter->type && parameter->type->controlType == DCControlType::CONTINUOUS) {
        // The cast relies on controlType alone, so a record marked CONTINUOUS must really be a
        // ContinuousDCParameter.
        const auto& range = static_cast<const ContinuousDCParameter&>(*parameter->type);
        min = range.start;
        max = range.end;
        // A layout's mapping holds the positions: its range is the knob's.
        if (layoutMapping_ && mappingStrategy) {
            // effectType can still be -1 here, before any machine is known, so a layout's strategy
            // has to answer for that too.
            const auto [low, high] = mappingStrategy->getRange(effectType);
            setMinMax(low, high);
        }
        // Only the upper end is enforced: with a range ending at 100, a heel of 127 becomes 100
        // and one of 40 stays. This writes into the shared record, and uses the parameter's own
        // end even when a layout mapping set the control's range.
        parameter->expression.heel = std::min(parameter->expression.heel, range.end);
        parameter->expression.toe = std::min(parameter->expression.toe, range.end);
    }
    if (!parameter->valueObserver)
        return;
    valueObserver = parameter->valueObserver;
    // Runs on the pushing (pedal) thread under the observers' process-wide
    // lock: it stores the text and hands the notice to the main thread, and
    // never keeps the control alive there.
    valueObserver->registerOberver([cell = stringValue_, weak = weak_from_this()](std::string text) {
        {
            // Copied, not moved, because the same string is moved into the task below; the scope
            // releases the lock before posting.
            std::lock_guard lock(cell->mutex);
            cell->text = text;
        }
        performOnMainThread([weak, text = std::move(text)] {
            if (const auto control = lockControl(weak); control && control->onStringValueChanged)
                control->onStringValueChanged(text);
        });
    });
}

Button::Button(std::string viewId) : Control(std::move(viewId), ViewType::Button) {}

void Button::setParam(std::shared_ptr<DCDeviceParameter> parameter)
{
    param = std::move(parameter);
    min = 0;
    max = 1;
}

// Has no setParam override, so the base version applies and the record is not kept.
RadioButton::RadioButton(std::string viewId) : Control(std::move(viewId), ViewType::RadioButton) {}

List::List(std::string viewId) : Control(std::move(viewId), ViewType::List) {}

void List::setParam(std::shared_ptr<DCDeviceParameter> parameter)
{
    param = std::move(parameter);
    // Any other record stays in param, but the choices and the range are left untouched.
    if (!param || !param->type || param->type->controlType != DCControlType::CHOICE)
        return;
    choices = static_cast<const ChoiceDCParameter&>(*param->type).choices;
    min = 0;
    // The count, not the last index: three choices give 0..3.
    max = static_cast<std::int32_t>(choices.size());
}

StateKnob::StateKnob(std::string viewId) : List(std::move(viewId)) { viewType = ViewType::StateKnob; }

Knob::Knob(std::string viewId) : Control(std::move(viewId), ViewType::Knob) {}

void Knob::setParam(std::shared_ptr<DCDeviceParameter> parameter) { bindContinuous(parameter); }

Slider::Slider(std::string viewId) : Control(std::move(viewId), ViewType::Slider) {}

void Slider::setParam(std::shared_ptr<DCDeviceParameter> parameter) { bindContinuous(parameter); }

ImpulseSelector::ImpulseSelector(std::string viewId) : Control(std::move(viewId), ViewType::ImpulseSelector) {}

// Keeps the record only; the range stays at the control's 0..127 unless something else sets it.
void ImpulseSelector::setParam(std::shared_ptr<DCDeviceParameter> parameter) { param = std::move(parameter); }

// ---- Toggle, switcher and plain views --------------------------------------------------

ToggleButton::ToggleButton(std::string viewId) : Control(std::move(viewId), ViewType::Toggle) {}

// Stores nothing itself. In the Kavrinth editors the function leads to EditorModel::setState,
// whose listeners come back through updateAccordingState.
void ToggleButton::setState(State state)
{
    if (stateFunction)
        stateFunction(state);
}

void ToggleButton::updateAccordingState(State state)
{
    if (stateFromEditor)
        stateFromEditor(state);
}

Switcher::Switcher(std::string viewId) : Control(std::move(viewId), ViewType::Switcher) {}

Label::Label(std::string viewId, std::string text) : View(std::move(viewId), ViewType::Label), text(std::move(text)) {}

ImageView::ImageView(std::string viewId, std::string name)
    : View(std::move(viewId), ViewType::Image), name(std::move(name))
{
}

IRButton::IRButton(std::string viewId, std::string text)
    : View(std::move(viewId), ViewType::IRButton), text(std::move(text))
{
}

Group::Group(std::string viewId) : View(std::move(viewId), ViewType::Group) {}

void Group::setState(std::int32_t state)
{
    // The decimal text is the key into states: 3 selects the child under "3". It is stored even
    // when no callback is installed.
    activeState = std::to_string(state);
    if (onStateChanged)
        onStateChanged(activeState);
}

TabBar::TabBar(std::string viewId) : View(std::move(viewId), ViewType::TabBar) {}

TabBar::TabBar(std::string viewId, std::vector<std::shared_ptr<Tab>> tabList)
    : View(std::move(viewId), ViewType::TabBar), tabList(std::move(tabList))
{
}

void TabBar::setFunctionToTabs(std::function<void(std::int32_t)> function) { onTabPressed = std::move(function); }

void TabBar::tabPressed(std::int32_t index)
{
    if (!onTabPressed)
        return;
    // The function runs before the flags move, so it still sees the previous selection.
    onTabPressed(index);
    for (std::size_t i = 0; i < tabList.size(); ++i)
        if (tabList[i])
            tabList[i]->isSelected = index >= 0 && static_cast<std::size_t>(index) == i;
}

void TabBar::pressTab(std::int32_t index)
{
    if (onTabUpdated)
        onTabUpdated(index);
}

// control may be null, so the function must cope with that.
void Trigger::push(std::int32_t value)
{
    if (function)
        function(value, control);
}

} // namespace Editor

std::string randomString(std::int32_t n)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (n <= 0)
        return {};
    auto& generator = Util::threadRandomGenerator();
    // sizeof counts the terminating zero, giving 63 for 62 characters; subtracting 2 makes 61, the
    // index of '9', the highest draw.
    std::uniform_int_distribution<int> index(0, static_cast<int>(sizeof(alphabet)) - 2);
    std::string text(static_cast<std::size_t>(n), ' ');
    for (auto& c : text)
        c = alphabet[index(generator)];
    return text;
}
