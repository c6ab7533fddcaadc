#pragma once

// The platform-neutral description of a pedal editor: a tree of view nodes that
// a per-model layout builds, the editor model binds to the device's parameters
// by exact name, and the editor panel turns into platform views.
//
// Nodes are always made as shared objects of their concrete kind. A node never
// keeps itself alive: work it posts to the main thread, and the function a knob
// or slider registers with its parameter's value observer, hold it weakly, so a
// node that is gone by then gets nothing.
//
// Threads: the panel works on the main thread; the model's input loop delivers
// device values and texts (setValue, setStringValue, setEffectType). The fields
// both sides touch are atomics, and the value text sits under the control's own
// lock. Every notice for the panel that starts off the main thread is posted to
// it; callbacks installed by layouts and by the model run on the calling thread.

#include "Registry/DeviceType.h"
#include "Editor/EditorFactoryStrategies.h"
#include "Editor/EditorModelClock.h"
#include "Parsers/DCDeviceParameter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ValueObserverCore;

namespace Editor {

enum class ViewType : std::int32_t {
    Container = 0,
    Image = 1,
    Group = 2,
    Button = 3,
    List = 4,
    Toggle = 5,
    Knob = 6,
    StateKnob = 7,
    Switcher = 8,
    Label = 9,
    Slider = 10,
    IRButton = 11,
    RadioButton = 12,
    TabBar = 13,
    ImpulseSelector = 14,
};

// The kinds that are controls: bound to a parameter by the model's binding walk.
bool isControlKind(ViewType type);

// The edge of a view pinned to the same edge of its parent. The panel negates
// the constants of right and bottom, so a positive constant insets the view.
enum class ConstraintSource : std::int32_t {
    Left = 0,
    Right = 1,
    Top = 2,
    Bottom = 3,
    CenterY = 4,
    CenterX = 5,
};

// The editor's mode. The nodes never interpret it; they hand it on.
enum class State : std::int32_t {
    Normal = 0,
    AssignP1 = 1,
    AssignP2 = 2,
    HeelSetup = 3,
    ToeSetup = 4,
};

// Width and height in points; -1 leaves that dimension free.
struct Size {
    Size(float width = -1, float height = -1) : width(width), height(height) {}
    float width;
    float height;
};

struct Position {
    float x = -1;
    float y = -1;
};

struct Constraint {
    Constraint(ConstraintSource source, float constant) : source(source), constant(constant) {}

    // The panel applies only constraints whose target is "parent".
    std::string viewId = "parent";
    ConstraintSource source;
    float constant;
};

// What the panel's value editor gives a knob for typed entry.
struct ValueEditorTO {
    // The value text shown in the entry field.
    std::function<std::string()> getText;
    // The typed text to (control position, device value).
    std::function<std::pair<std::int32_t, float>(const std::string&)> setValue;
    std::function<std::string()> getUnits;
    std::function<std::int32_t()> getEffectType;
};

class Control;

class View : public std::enable_shared_from_this<View> {
public:
    View(std::string viewId, ViewType viewType);
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Store the flag at once and tell the panel on the main thread; every call
    // notifies, changed or not.
    void setVisibility(bool visible);
    void setEnabled(bool enabled);

    std::string viewId;
    ViewType viewType;
    std::vector<std::shared_ptr<View>> childs;
    Size size;
    // Handed to the panel unchanged.
    Position position;
    std::vector<Constraint> constraints;
    std::int32_t positioning = 0;
    std::atomic<bool> isVisible{true};
    VLColor background{};
    // While enabled; the panel draws a disabled plain view at 0.4.
    float opacity = 1.0f;
    float cornerRadius = 0;
    float borderWidth = 0;
    VLColor borderColor{};
    std::atomic<bool> isEnabled{true};
    // What enables the view, which it tells while disabled (its tooltip); set
    // as the view is built.
    std::string disabledHint;
    // Installed by the panel; called on the main thread.
    std::function<void(bool)> onEnabledChanged;
    std::function<void(bool)> onVisibilityChanged;
};

// A view bound to one device parameter by its exact name (controlId).
class Control : public View {
public:
    using ControlCallback = std::function<void(std::shared_ptr<Control>)>;

    Control(std::string viewId, ViewType viewType);

    // Binds the control to a parameter record; the base kind keeps nothing.
    virtual void setParam(std::shared_ptr<DCDeviceParameter> parameter);

    // The control itself, null when it is not held by a shared pointer.
    std::shared_ptr<Control> sharedControl();

    // ---- Value path ----
    // A device value, dropped while the control is held or deaf. With notify,
    // onDeviceChange runs first on the calling thread; the panel hears of the
    // value on the main thread.
    void setValue(std::int32_t value, bool notify);
    // A value text from the device side, under the same lock rules.
    void setStringValue(const std::string& text);
    // The channel's machine: sets the strategy's range for it (a negative type
    // keeps the range) and refreshes text and position on the main thread.
    void setEffectType(std::int32_t effectType);
    void setMinMax(std::int32_t min, std::int32_t max);
    void setMappingStrategy(std::shared_ptr<IValueMappingStrategy> strategy);
    // A layout's own mapping of this control's value, which the model's
    // binding keeps in place of the one the pedal's capabilities choose; its
    // range is the control's, the parameter's bound or not.
    void setLayoutMappingStrategy(std::shared_ptr<IValueMappingStrategy> strategy);
    bool hasLayoutMappingStrategy() const { return layoutMapping_; }
    std::shared_ptr<IValueMappingStrategy> getMappingStrategy() const;
    // The control position of the current value.
    std::int32_t getValue() const;
    // A position the user set; all of it runs on the calling thread, locked or not.
    void setValueToDevice(std::int32_t position, bool updateValue);

    // ---- Edit lock ----
    void lock();
    // Accepts device values again `milliseconds` from now.
    void unlock(std::int32_t milliseconds);
    // Whether a value went out less than `milliseconds` ago.
    bool hasRecentlySentToDevice(std::int32_t milliseconds) const;

    // ---- Assignment, expression and caption ----
    void setAssignement(std::int32_t slot);
    // Writes e into the bound parameter's expression data under this control's
    // name and tells the model; State::Normal without a parameter or a listener.
    State setExpressionToDevice(ExpressionParam e);
    bool isExpressionAssignable() const;
    // Tells the panel only when the caption changes.
    void setName(const std::string& caption);

    // The value text shown with the control.
    std::string getStringValue() const;

    // Set during binding, before values flow; read-only afterwards.
    std::shared_ptr<IValueMappingStrategy> mappingStrategy;
    // The bound parameter's value-text source, kept only as a mark that the
    // device side supplies the text: after binding the control never calls
    // through it, since the pedal that owns it may be gone.
    ValueObserverCore* valueObserver = nullptr;
    std::string controlId;
    std::shared_ptr<DCDeviceParameter> param;
    std::atomic<bool> isUnlocked{true};
    std::atomic<TimePoint> lockedUntil;
    std::atomic<TimePoint> lastSentToDevice{TimePoint::min()};
    std::atomic<std::int32_t> min{0};
    std::atomic<std::int32_t> max{127};
    // Read by the panel's knob view.
    bool isInverted = false;
    // P1/P2 badge: 1 for P1, 2 for P2, 3 for both.
    std::int32_t assignTag = 0;
    bool isAssignable = false;
    bool isZeroValueTextReduced = false;
    // The caption.
    std::string name;
    // The device value, -1 before the first one.
    std::atomic<std::int32_t> value{-1};
    std::atomic<std::int32_t> effectType{-1};

    std::function<void()> onSettingsChanged;
    std::function<void(std::int32_t position, std::int32_t min, std::int32_t max)> onValueChanged;
    std::function<void(std::string)> onStringValueChanged;
    std::function<void(State)> onStateChanged;
    std::function<void()> onExpressionChanged;
    // The value being sent travels with it: a pedal's report may replace
    // `value` before the queue takes it.
    std::function<void(std::shared_ptr<Control>, std::int32_t value)> onSendToDevice;
    ControlCallback onPressed;
    std::function<void()> onDeviceChange;
    std::function<State(std::string parameterName, ExpressionParam expression)> onExpressionToDevice;
    std::function<void(std::string parameterName, std::int32_t slot)> onAssignement;
    std::function<std::shared_ptr<ValueEditorTO>()> valueEditorFactory;
    ControlCallback onValueUpdated;

protected:
    // The steps knobs and sliders share: the continuous range, heel and toe
    // lowered to it, and the parameter's value observer followed.
    void bindContinuous(const std::shared_ptr<DCDeviceParameter>& parameter);
    // Stores v and has the panel show it on the main thread.
    void storeAndShow(std::int32_t v);
    // Shows the sent value's text and hands it to the model's queue.
    void send(std::int32_t sent, std::int32_t effectType);

private:
    // The value text, shared with the function registered with a value
    // observer so that the device side never needs the control itself.
    struct TextCell {
        mutable std::mutex mutex;
        std::string text = "0";
    };

    bool acceptsDeviceValues() const;
    std::string valueText(std::int32_t value, std::int32_t effectType) const;
    std::int32_t positionOf(std::int32_t value, std::int32_t effectType) const;
    // The value text of v under machine t, computed and told to the panel
    // unless the control has no parameter or the device side supplies texts.
    void showValueText(std::int32_t v, std::int32_t t);
    // On the main thread: the text and the position of a device value under
    // machine t, as the panel shows them.
    void showDeviceValue(std::int32_t v, std::int32_t t);
    // Stores the text; false when it was already shown.
    bool storeText(const std::string& text);
    // The control a posted task or an observer function holds weakly.
    static std::shared_ptr<Control> lockControl(const std::weak_ptr<View>& weak);

    std::shared_ptr<TextCell> stringValue_ = std::make_shared<TextCell>();
    bool layoutMapping_ = false;
};

class Button : public Control {
public:
    explicit Button(std::string viewId);
    // Range 0..1 whatever the parameter's kind.
    void setParam(std::shared_ptr<DCDeviceParameter> parameter) override;

    VLColor onColor{};
    VLColor offColor{};
    VLColor textOnColor{};
    VLColor textOffColor{};
    std::string textOn;
    std::string textOff;
    bool isButtonInverted = false;
    std::int32_t bottomOffset = 24;
};

class RadioButton : public Control {
public:
    explicit RadioButton(std::string viewId);

    VLColor onColor{};
    VLColor offColor{};
    VLColor textOnColor{};
    VLColor textOffColor{};
    std::string textOn;
    std::string textOff;
    std::string textValue;
    std::int32_t weight = 1;
};

class List : public Control {
public:
    explicit List(std::string viewId);
    // A choice parameter gives its choices and the range 0..number of choices.
    void setParam(std::shared_ptr<DCDeviceParameter> parameter) override;

    std::map<std::int32_t, std::string> choices;
};

// A list the panel draws as a stepped knob.
class StateKnob : public List {
public:
    explicit StateKnob(std::string viewId);
};

class Knob : public Control {
public:
    explicit Knob(std::string viewId);
    void setParam(std::shared_ptr<DCDeviceParameter> parameter) override;

    // Typed entry: startEdit asks the model's factory for a new value editor;
    // setText applies a typed text through it and sends the result.
    void startEdit();
    void setText(const std::string& text);
    std::string getText() const;
    std::string getUnits() const;

    std::shared_ptr<ValueEditorTO> valueEditor;
};

class Slider : public Control {
public:
    explicit Slider(std::string viewId);
    void setParam(std::shared_ptr<DCDeviceParameter> parameter) override;
};

class ImpulseSelector : public Control {
public:
    explicit ImpulseSelector(std::string viewId);
    void setParam(std::shared_ptr<DCDeviceParameter> parameter) override;
};

class ToggleButton : public Control {
public:
    explicit ToggleButton(std::string viewId);

    // The user chose a state on the toggle.
    void setState(State state);
    // The editor's state changed.
    void updateAccordingState(State state);

    // 0 the heel/toe pair, 1 the P1/P2 pair.
    std::int32_t type = 0;
    std::function<void(State)> stateFunction;
    std::function<void(State)> stateFromEditor;
    std::string param1Label = "Param1";
    std::string param2Label = "Param2";
};

struct SwitcherItem {
    std::string name;
    std::string icon;
};

class Switcher : public Control {
public:
    explicit Switcher(std::string viewId);

    std::vector<SwitcherItem> items;
};

class Label : public View {
public:
    Label(std::string viewId, std::string text);

    std::string text;
    std::int32_t fontSize = 12;
    std::int32_t weight = 1;
    VLColor textColor{255, 255, 255, 38};
    std::function<void(std::string)> onNameChanged;
};

class ImageView : public View {
public:
    ImageView(std::string viewId, std::string name);

    // The image resource name.
    std::string name;
};

class IRButton : public View {
public:
    IRButton(std::string viewId, std::string text);

    std::string text;
};

// Shows the child stored under its active state.
class Group : public View {
public:
    explicit Group(std::string viewId);

    // Any state is taken, with a child under it or not.
    void setState(std::int32_t state);

    std::string activeState = "0";
    std::map<std::string, std::shared_ptr<View>> states;
    std::function<void(std::string)> onStateChanged;
};

struct Tab {
    std::string name;
    std::string icon;
    bool isSelected = false;
    std::vector<std::shared_ptr<View>> views;
};

class TabBar : public View {
public:
    explicit TabBar(std::string viewId);
    TabBar(std::string viewId, std::vector<std::shared_ptr<Tab>> tabList);

    void setFunctionToTabs(std::function<void(std::int32_t)> function);
    // The user pressed tab `index`: with a tab-pressed function, calls it and
    // selects exactly that tab (none for an index outside the bar).
    void tabPressed(std::int32_t index);
    // A layout changes the tab: tells the panel and nothing else.
    void pressTab(std::int32_t index);

    std::vector<std::shared_ptr<Tab>> tabList;
    std::function<void(std::int32_t)> onTabPressed;
    std::function<void(std::int32_t)> onTabUpdated;
};

// A named action the model runs when a device value of that name arrives.
struct Trigger {
    using Function = std::function<void(std::int32_t value, std::shared_ptr<Control> control)>;

    Trigger(std::string name, std::shared_ptr<Control> control, Function function)
        : name(std::move(name)), control(std::move(control)), function(std::move(function))
    {
    }

    void push(std::int32_t value);

    std::string name;
    std::shared_ptr<Control> control;
    Function function;
};

// Captions of a shared control by effect type.
struct NameMap {
    NameMap(std::string defaultName, std::map<std::int32_t, std::string> names)
        : defaultName(std::move(defaultName)), names(std::move(names))
    {
    }

    std::string defaultName;
    std::map<std::int32_t, std::string> names;
};

} // namespace Editor

// A new view id: n characters drawn uniformly from the 62 letters and digits;
// empty for n of 0 or less.
std::string randomString(std::int32_t n);
