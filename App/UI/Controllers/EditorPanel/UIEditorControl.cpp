/*
 * Turns the nodes of the editor model into the wrappers the views work with, and carries values
 * both ways between them. wrap picks a wrapper class from the node's viewType, make binds it to
 * the node through init, and the getters and setters then mostly go straight to that node. Changes
 * come back through hooks that the register functions put on the node's callbacks, each of which
 * calls the one observer kept in the wrapper. detachHooks takes those hooks off again, so every
 * hook added to a control needs its line there.
 */
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include "UI/Controllers/EditorPanel/EditorBridgeHooks.h"
#include "Utils/ThreadPool.h"

// ---- The kind table

namespace EditorBridge {

namespace {

// The wrapper is already owned by a shared_ptr when init runs, so shared_from_this works from then
// on. It enters the ledger only after init, and a null ledger just skips that step.
template <class Wrapper>
std::shared_ptr<UIEditorView> make(const std::shared_ptr<Editor::View>& node,
                                   const std::shared_ptr<WrapperLedger>& ledger)
{
    auto wrapper = std::make_shared<Wrapper>();
    wrapper->init(node, ledger);
    if (ledger)
        ledger->add(wrapper);
    return wrapper;
}

// The wrapper of a kind reads its node as the node class of that kind: a node
// of another class is wrapped by the nearest class that fits it.
template <class Wrapper, class Node>
std::shared_ptr<UIEditorView> makeOf(const std::shared_ptr<Editor::View>& node,
                                     const std::shared_ptr<WrapperLedger>& ledger)
{
    // The wrappers reach their node with unchecked static_casts, so the node's real class has to
    // be tested here, before the wrapper is chosen.
    if (dynamic_cast<Node*>(node.get()))
        return make<Wrapper>(node, ledger);
    // For example, a node marked Knob whose object is just an Editor::Control gets a
    // UIEditorControl: value and range work, but there are no knob calls. One that is no control
    // at all ends as a plain UIEditorView.
    if (dynamic_cast<Editor::Control*>(node.get()))
        return make<UIEditorControl>(node, ledger);
    return make<UIEditorView>(node, ledger);
}

} // namespace

std::shared_ptr<UIEditorView> wrap(const std::shared_ptr<Editor::View>& node,
                                   const std::shared_ptr<WrapperLedger>& ledger)
{
    if (!node)
        return nullptr;
    using Editor::ViewType;
    switch (node->viewType) {
    case ViewType::Container:
        return make<UIEditorView>(node, ledger);
    case ViewType::Image:
        return make<UIEditorImageView>(node, ledger);
    case ViewType::Group:
        return make<UIEditorGroup>(node, ledger);
    case ViewType::Button:
        return makeOf<UIEditorButton, Editor::Button>(node, ledger);
    case ViewType::List:
        return makeOf<UIEditorList, Editor::List>(node, ledger);
    case ViewType::Toggle:
        return makeOf<UIEditorToggleButton, Editor::ToggleButton>(node, ledger);
    case ViewType::Knob:
        return makeOf<UIEditorKnob, Editor::Knob>(node, ledger);
    case ViewType::StateKnob:
        // A state knob's node is an Editor::List, not an Editor::Knob, so that is the class tested
        // for.
        return makeOf<UIEditorStateKnob, Editor::List>(node, ledger);
    case ViewType::Switcher:
        return makeOf<UIEditorSwitcher, Editor::Switcher>(node, ledger);
    case ViewType::Label:
        return make<UIEditorLabel>(node, ledger);
    case ViewType::Slider:
        return makeOf<UISliderControl, Editor::Control>(node, ledger);
    case ViewType::IRButton:
        return make<UIEditorIRButton>(node, ledger);
    case ViewType::RadioButton:
        return makeOf<UIEditorRadioButton, Editor::RadioButton>(node, ledger);
    case ViewType::TabBar:
        return make<UIEditorTabBar>(node, ledger);
    case ViewType::ImpulseSelector:
        return makeOf<UIIRSelector, Editor::Control>(node, ledger);
    }
    // Reached when viewType matches none of the cases; the caller gets null, as it does for a null
    // node.
    return nullptr;
}

// Ignores viewType: even a knob's node comes out as a plain UIEditorView.
std::shared_ptr<UIEditorView> wrapPlain(const std::shared_ptr<Editor::View>& node,
                                        const std::shared_ptr<WrapperLedger>& ledger)
{
    return node ? make<UIEditorView>(node, ledger) : nullptr;
}

} // namespace EditorBridge

// ---- UIEditorControl

void UIEditorControl::init(const std::shared_ptr<Editor::View>& node,
                           const std::shared_ptr<EditorBridge::WrapperLedger>& ledger)
{
    // Has to come first, since control() reads node_, which is bound by the base init.
    UIEditorView::init(node, ledger);
    const auto& node_control = control();
    // The id and the range are copied once, here, whereas the name, value and expression are read
    // from the node at each call.
    controlId = QString::fromStdString(node_control.controlId);
    min = node_control.min.load();
    max = node_control.max.load();
}

// The cast is unchecked and relies on the node being an Editor::Control. A const wrapper still
// gives a mutable node, as constness stops at the pointer.
Editor::Control& UIEditorControl::control() const { return static_cast<Editor::Control&>(*node_); }

QString UIEditorControl::getName() const { return QString::fromStdString(control().name); }
std::int32_t UIEditorControl::getValue() const { return control().getValue(); }
QString UIEditorControl::getStringValue() const { return QString::fromStdString(control().getStringValue()); }

bool UIEditorControl::getExpEnabled() const
{
    // A control without a parameter reads as having its expression off, with heel and toe at 0.
    const auto& parameter = control().param;
    return parameter && parameter->expression.enabled;
}

std::int32_t UIEditorControl::getHeel() const
{
    const auto& parameter = control().param;
    // A 0 can therefore mean a real heel position or no parameter at all.
    return parameter ? parameter->expression.heel : 0;
}

std::int32_t UIEditorControl::getToe() const
{
    const auto& parameter = control().param;
    return parameter ? parameter->expression.toe : 0;
}

bool UIEditorControl::getIsAssignable() const { return control().isAssignable; }
bool UIEditorControl::getIsExpressionAssignable() const { return control().isExpressionAssignable(); }
bool UIEditorControl::getIsZeroValueTextReduced() const { return control().isZeroValueTextReduced; }
std::int32_t UIEditorControl::assignTag() const { return control().assignTag; }

void UIEditorControl::setValue(std::int32_t value) { control().setValueToDevice(value, true); }
void UIEditorControl::lock() { control().lock(); }
void UIEditorControl::unLock() { control().unlock(0); }
void UIEditorControl::setAssignement(std::int32_t code) { control().setAssignement(code); }

// Common path of the three expression setters. The change is made in place on the node's own
// expression, which is then sent whole: with heel 0, toe 100 and enabled, setHeel(20) sends heel
// 20, toe 100, enabled. The getters show the new value at once. Without a parameter the change is
// not run and nothing is sent.
void UIEditorControl::sendExpression(const std::function<void(ExpressionParam&)>& change)
{
    auto& node = control();
    if (!node.param)
        return;
    change(node.param->expression);
    node.setExpressionToDevice(node.param->expression);
}

void UIEditorControl::setHeel(std::int32_t heel)
{
    sendExpression([heel](ExpressionParam& expression) { expression.heel = heel; });
}

void UIEditorControl::setToe(std::int32_t toe)
{
    sendExpression([toe](ExpressionParam& expression) { expression.toe = toe; });
}

void UIEditorControl::setExpEnabled(bool enabled)
{
    sendExpression([enabled](ExpressionParam& expression) { expression.enabled = enabled; });
}

namespace {

// shared_from_this needs a shared_ptr that already owns the wrapper, so observers cannot be
// registered from a constructor.
std::shared_ptr<UIEditorControl> selfOf(UIEditorControl& wrapper)
{
    return std::static_pointer_cast<UIEditorControl>(wrapper.shared_from_this());
}

} // namespace

// There is room for one observer, and a second registration replaces the first. The observer is
// stored before the hook goes onto the node, so the first call through the hook finds it.
void UIEditorControl::registerValueObserver(ValueObserver observer)
{
    onValueChanged = std::move(observer);
    control().onValueChanged = EditorBridge::hook(selfOf(*this), &UIEditorControl::valueHook);
}

// Only the observer is dropped; the hook stays on the node and valueHook then does nothing.
void UIEditorControl::removeValueObserver() { onValueChanged = nullptr; }

void UIEditorControl::registerStringValueObserver(StringObserver observer)
{
    onStringValueChanged = std::move(observer);
    control().onStringValueChanged = EditorBridge::hook(selfOf(*this), &UIEditorControl::stringHook);
    // Unlike the other registrations, this one reports the current text straight away, on the
    // calling thread and before it returns, so the observer must be ready to run by then.
    if (onStringValueChanged)
        onStringValueChanged(getStringValue());
}

void UIEditorControl::registerSettingsObserver(std::function<void()> observer)
{
    onSettingsChanged = std::move(observer);
    control().onSettingsChanged = EditorBridge::hook(selfOf(*this), &UIEditorControl::settingsHook);
}

void UIEditorControl::removeSettingsObserver() { onSettingsChanged = nullptr; }

void UIEditorControl::registerStateObserver(StateObserver observer)
{
    onStateChanged = std::move(observer);
    control().onStateChanged = EditorBridge::hook(selfOf(*this), &UIEditorControl::stateHook);
}

void UIEditorControl::removeStateObserver() { onStateChanged = nullptr; }

void UIEditorControl::registerExpressionObserver(std::function<void()> observer)
{
    onExpressionChanged_ = std::move(observer);
    control().onExpressionChanged = EditorBridge::hook(selfOf(*this), &UIEditorControl::expressionHook);
}

// Also takes the hook off the node, which the other remove functions leave to detachHooks.
void UIEditorControl::removeExpressionbserver()
{
    onExpressionChanged_ = nullptr;
    EditorBridge::detach(control().onExpressionChanged, this);
}

// Calls the observer directly on the thread it runs on; only stringHook moves its call to the main
// thread.
void UIEditorControl::valueHook(std::int32_t value, std::int32_t low, std::int32_t high)
{
    if (onValueChanged)
        onValueChanged(value, low, high);
}

void UIEditorControl::stringHook(std::string text)
{
    if (!onStringValueChanged)
        return;
    // Converted before the thread is checked, so that the queued call carries its own copy of the
    // text.
    const QString converted = QString::fromStdString(text);
    // On the main thread the observer runs before this returns; from another thread it runs later,
    // from the queue.
    if (EditorBridge::onMainThread()) {
        onStringValueChanged(converted);
        return;
    }
    // The queued text holds the control only weakly: a control the screen
    // has let go of (and its node with the editor model) ends at once, not
    // when the main thread gets to the text, which after the quit is never.
    performOnMainThread([weak = std::weak_ptr<UIEditorControl>(selfOf(*this)), converted] {
        // Both tests are made when the text is delivered, not when it is queued. An observer
        // removed in between gets nothing, and one registered in between receives the queued text.
        const auto self = weak.lock();
        if (self && self->onStringValueChanged)
            self->onStringValueChanged(converted);
    });
}

void UIEditorControl::settingsHook()
{
    if (onSettingsChanged)
        onSettingsChanged();
}

void UIEditorControl::stateHook(Editor::State state)
{
    if (onStateChanged)
        onStateChanged(state);
}

void UIEditorControl::expressionHook()
{
    if (onExpressionChanged_)
        onExpressionChanged_();
}

// Covers the five callbacks that the register functions of this class hook. The observers stay
// stored in the wrapper, but these hooks no longer reach them.
void UIEditorControl::detachHooks()
{
    UIEditorView::detachHooks();
    auto& node = control();
    EditorBridge::detach(node.onValueChanged, this);
    EditorBridge::detach(node.onStringValueChanged, this);
    EditorBridge::detach(node.onSettingsChanged, this);
    EditorBridge::detach(node.onStateChanged, this);
    EditorBridge::detach(node.onExpressionChanged, this);
}

// ---- kinds

const Editor::Button& UIEditorButton::button() const { return static_cast<const Editor::Button&>(*node_); }
// Colours and texts are converted from the node at each call, so the button keeps no copy that
// could go stale.
QColor UIEditorButton::getOnColor() const { return colorConvert(button().onColor); }
QColor UIEditorButton::getOffColo() const { return colorConvert(button().offColor); }
QColor UIEditorButton::getTextOnColor() const { return colorConvert(button().textOnColor); }
QColor UIEditorButton::getTextOffColo() const { return colorConvert(button().textOffColor); }
QString UIEditorButton::getTextOn() const { return QString::fromStdString(button().textOn); }
QString UIEditorButton::getTextOff() const { return QString::fromStdString(button().textOff); }
bool UIEditorButton::getIsInverted() const { return button().isButtonInverted; }
std::int32_t UIEditorButton::getBottomOffset() const { return button().bottomOffset; }

const Editor::RadioButton& UIEditorRadioButton::radio() const
{
    return static_cast<const Editor::RadioButton&>(*node_);
}
QColor UIEditorRadioButton::getOnColor() const { return colorConvert(radio().onColor); }
QColor UIEditorRadioButton::getOffColor() const { return colorConvert(radio().offColor); }
QColor UIEditorRadioButton::getTextOnColor() const { return colorConvert(radio().textOnColor); }
QColor UIEditorRadioButton::getTextOffColor() const { return colorConvert(radio().textOffColor); }
QString UIEditorRadioButton::getTextOn() const { return QString::fromStdString(radio().textOn); }
QString UIEditorRadioButton::getTextOff() const { return QString::fromStdString(radio().textOff); }
QString UIEditorRadioButton::getTextValue() const { return QString::fromStdString(radio().textValue); }
std::int32_t UIEditorRadioButton::getWeight() const { return radio().weight; }

// The map sorts by value, so choices held as 2, 0, 1 come out as 0, 1, 2. Should two share a
// value, the later text replaces the earlier one.
QMap<int, QString> UIEditorList::getValueList() const
{
    QMap<int, QString> values;
    for (const auto& [value, text] : static_cast<const Editor::List&>(*node_).choices)
        values.insert(value, QString::fromStdString(text));
    return values;
}

Editor::ToggleButton& UIEditorToggleButton::toggle() const { return static_cast<Editor::ToggleButton&>(*node_); }
std::int32_t UIEditorToggleButton::getType() const { return toggle().type; }
QString UIEditorToggleButton::getParam1Label() const { return QString::fromStdString(toggle().param1Label); }
QString UIEditorToggleButton::getParam2Label() const { return QString::fromStdString(toggle().param2Label); }
void UIEditorToggleButton::setState(Editor::State state) { toggle().setState(state); }

// The observer goes straight onto the node, with no hook or stored copy in the wrapper.
// Registering an empty function clears it.
void UIEditorToggleButton::registerStateFromEditorObserver(std::function<void(Editor::State)> observer)
{
    toggle().stateFromEditor = std::move(observer);
}

Editor::Knob& UIEditorKnob::knob() const { return static_cast<Editor::Knob&>(*node_); }
bool UIEditorKnob::getIsInverted() const { return knob().isInverted; }
void UIEditorKnob::startEdit() { knob().startEdit(); }
QString UIEditorKnob::getText() const { return QString::fromStdString(knob().getText()); }
QString UIEditorKnob::getUnits() const { return QString::fromStdString(knob().getUnits()); }
// The text goes to the node as it is; no parsing or range check is done here.
void UIEditorKnob::setText(const QString& text) { knob().setText(text.toStdString()); }

void UIEditorSwitcher::init(const std::shared_ptr<Editor::View>& node,
                            const std::shared_ptr<EditorBridge::WrapperLedger>& ledger)
{
    UIEditorControl::init(node, ledger);
    // Items are appended without clearing the list, so init must run once per wrapper: a second
    // run would turn 3 items into 6. They are copies, and later changes to the node's items do not
    // show in them.
    for (const auto& item : static_cast<const Editor::Switcher&>(*node).items)
        items.push_back({QString::fromStdString(item.name), QString::fromStdString(item.icon)});
}
