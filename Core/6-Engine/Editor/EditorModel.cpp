// The editor model's construction, binding of the tree to the device's
// parameters, the input queues and the small lookups the layouts use.

#include "Editor/EditorModel.h"

#include "Registry/ValueMapper.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "Editor/EditorModelLoopState.h"
#include "Utils/StringFormatter.h"

#include <string_view>

namespace Editor {

// Decides what fillControlList binds and files by name. A view of another kind is only walked
// through for its children, so a control kind left out here cannot be found by name.
bool isControlKind(ViewType type)
{
    switch (type) {
    case ViewType::Button:
    case ViewType::List:
    case ViewType::Toggle:
    case ViewType::Knob:
    case ViewType::StateKnob:
    case ViewType::Switcher:
    case ViewType::Slider:
    case ViewType::RadioButton:
    case ViewType::ImpulseSelector:
        return true;
    default:
        return false;
    }
}

// The first bound is exclusive, the later ones inclusive: 50 gives choice 0, 51 and 101 give 1,
// 102 gives 2. Negative values read as choice 0.
std::int32_t time2ToSnapChoice(std::int32_t deviceValue)
{
    if (deviceValue < 51)
        return 0;
    if (deviceValue <= 101)
        return 1;
    if (deviceValue <= 152)
        return 2;
    if (deviceValue <= 203)
        return 3;
    // The out-map's largest value is 255; anything above still reads as the last choice.
    return 4;
}

// Each value lies inside the band time2ToSnapChoice reads as the same choice, so a choice survives
// the round trip: 3 gives 195, which reads back as 3. A device value need not: 100 reads as 1,
// which gives 60.
std::int32_t snapChoiceToTime2(std::int32_t choice)
{
    static constexpr std::int32_t values[] = {0, 60, 128, 195, 255};
    return choice >= 0 && choice < 5 ? values[choice] : 0;
}

EditorModel::EditorModel(const std::shared_ptr<DC::BaseDevice>& device) : loops_(std::make_shared<Loops>())
{
    virtualParameterMapIn["Time 2"] = VirtualParameter{"Time 2 snap", &time2ToSnapChoice};
    virtualParameterMapOut["Time 2 snap"] = VirtualParameter{"Time 2", &snapChoiceToTime2};
    capabilities = PedalDeviceCapabilities::createForDevice(device ? device->getName() : std::string());
    // The loops start last, so their threads find the maps and the capabilities already set.
    startOutputTimer();
    startInputTimer();
}

// ---- Binding ---------------------------------------------------------------------------

void EditorModel::fillControlList(const ParameterMap& parameters)
{
    // The order of the walk matters: firstControlOf returns the control filed first, so one on a
    // tab comes before one of the same name in the control panel or central view.
    for (const auto& [tag, tab] : tabs) {
        if (!tab)
            continue;
        for (const auto& view : tab->views)
            fillControlList(view, parameters);
    }
    if (controlPanel)
        fillControlList(controlPanel, parameters);
    if (centralView)
        fillControlList(centralView, parameters);
    // Runs after all roots are filed, because it visits only controls already in the list and sets
    // display mappers only on those with a bound parameter.
    assignMappingStrategies();
}

void EditorModel::fillControlList(const std::shared_ptr<View>& view, const ParameterMap& parameters)
{
    if (!view)
        return;
    if (isControlKind(view->viewType)) {
        if (auto control = std::dynamic_pointer_cast<Control>(view)) {
            // A control without a matching parameter is still filed, so lookups by name find it;
            // its param is just not set here.
            if (const auto found = parameters.find(control->controlId); found != parameters.end())
                control->setParam(found->second);
            controlList_[control->controlId].push_back(control);
        }
    }
    for (const auto& child : view->childs)
        fillControlList(child, parameters);
    if (view->viewType == ViewType::Group) {
        if (const auto group = std::dynamic_pointer_cast<Group>(view)) {
            // Keys in text order: "10" before "2".
            for (const auto& [key, state] : group->states)
                fillControlList(state, parameters);
        }
    }
}

void EditorModel::assignMappingStrategies()
{
    // Empty unless a shared pointer already owns the model; the mappers made below would then read
    // 0.
    const std::weak_ptr<EditorModel> weak = weak_from_this();
    for (auto& [name, controls] : controlList_) {
        // The first three characters are the channel prefix: a name beginning with "[2]" looks up
        // "[2]MULTI PTRN".
        if (isPRJQMultiConfigTime(name)) {
            // The multi-tap time reads as the pattern of its own channel shows it.
            const std::string pattern = name.substr(0, 3) + "MULTI PTRN";
            for (const auto& control : controls) {
                if (!control || control->hasLayoutMappingStrategy())
                    continue;
                control->setMappingStrategy(std::make_shared<DirectMappingStrategy>());
                if (control->param)
                    control->param->displayMapper =
                        ValueMapperFactory::createPRJQMultiConfigTimeMapper([weak, pattern] {
                            // Looked up at each call rather than captured, so the text follows the
                            // pattern's current value; without the model or the control it reads
                            // as pattern 0.
                            const auto model = weak.lock();
                            const auto first = model ? model->firstControlOf(pattern) : nullptr;
                            return first ? static_cast<int>(first->value) : 0;
                        });
            }
            continue;
        }
        if (!capabilities || !capabilities->mappingStrategyFactory)
            continue;
        // One strategy object serves all controls of the name, which works because strategies hold
        // no mutable state.
        const auto strategy = capabilities->mappingStrategyFactory(name);
        const bool topLevelTime = isPRJQTopLevelTime(name);
        for (const auto& control : controls) {
            if (!control || control->hasLayoutMappingStrategy())
                continue;
            control->setMappingStrategy(strategy);
            if (!topLevelTime || !control->param)
                continue;
            // These mappers stay in the pedal's records after the model is gone,
            // and then read milliseconds.
            const auto mapper = ValueMapperFactory::createPRJQTopLevelTimeMapper([weak] {
                const auto model = weak.lock();
                return model ? model->getMsBpmValuePRJQ() : 0;
            });
            control->param->displayMapper = mapper;
            control->param->secondDisplayMapper = mapper;
        }
    }
}

ParameterMap paramsToMap(std::vector<std::shared_ptr<DCDeviceParameter>> parameters)
{
    ParameterMap map;
    // std::move is only a cast here: the pointer is emptied inside the assignment, after
    // parameter->name has been read for the key.
    for (auto& parameter : parameters)
        if (parameter)
            map[parameter->name] = std::move(parameter);
    return map;
}

// The size test is strict, so the bare suffix does not match and the offset below cannot wrap
// around. "[1]TIME" does not match either, as it has no dot.
bool isPRJQMultiConfigTime(const std::string& name)
{
    constexpr std::string_view suffix = "].TIME";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// ---- Input queues ------------------------------------------------------------------------

void EditorModel::fillWithValues(const std::map<std::string, std::int32_t>& values, bool presetLoad,
                                 std::optional<std::uint64_t> copiedAt)
{
    auto copy = values;
    {
        std::lock_guard lock(inputMutex_);
        // Must come before the virtual mapping: a stale "Time 2" is then already gone and cannot
        // produce a stale "Time 2 snap".
        dropAwaitingHandover(copy, copiedAt);
        // The mapped value is added beside the original: "Time 2" at 100 stays and "Time 2 snap"
        // becomes 1.
        for (const auto& [key, parameter] : virtualParameterMapIn) {
            if (const auto found = copy.find(key); found != copy.end()) {
                const std::int32_t mapped = parameter.mapping(found->second);
                copy[parameter.name] = mapped;
            }
        }
        // Once set, the flag holds for the whole waiting batch, so a live report merged into a
        // preset load is applied as part of it.
        pending_.presetLoad = pending_.presetLoad || presetLoad;
        if (!pending_.values) {
            pending_.values = std::move(copy);
        } else {
            auto& queued = *pending_.values;
            for (const auto& [name, value] : copy) {
                // The pass looks a control's lower-case name up first: a report queued
                // under it would hide this later one of the control's own name.
                std::string lowered = name;
                lowercase(&lowered);
                // A queued "time" gives way to a new "Time", unless this same report also carries
                // "time"; then both are kept.
                if (lowered != name && copy.count(lowered) == 0)
                    queued.erase(lowered);
                queued[name] = value;
            }
        }
    }
    loops_->want(Loops::Input);
}

// The caller holds inputMutex_. With a hold stamped 7, a report copied at 6 loses the value, while
// one copied at 7 keeps it and ends the hold. Before the hand-over the value is dropped whatever
// the report's stamp. A report without a stamp passes a stamped hold but leaves it in place.
void EditorModel::dropAwaitingHandover(std::map<std::string, std::int32_t>& values,
                                       std::optional<std::uint64_t> copiedAt)
{
    if (awaitingHandover_.empty())
        return;
    for (auto it = values.begin(); it != values.end();) {
        std::string lowered = it->first;
        lowercase(&lowered);
        const auto held = awaitingHandover_.find(lowered);
        if (held == awaitingHandover_.end() || (held->second != notHandedOver && !copiedAt)) {
            // A report that does not say when it was copied is taken as newer.
            ++it;
        } else if (held->second != notHandedOver && *copiedAt >= held->second) {
            // Reading *copiedAt above is valid because the first branch has already taken every
            // stamped hold met by a report without a stamp.
            awaitingHandover_.erase(held);
            ++it;
        } else {
            it = values.erase(it);
        }
    }
}

void EditorModel::fillWithExpression(const std::map<std::string, ExpressionParam>& expressions)
{
    {
        std::lock_guard lock(inputMutex_);
        // Replaces the waiting map whole, without merging: a name found only in the older map goes
        // with it.
        pending_.expressions = expressions;
    }
    loops_->want(Loops::Input);
}

void EditorModel::fillWithAssignements(const std::vector<std::string>& names)
{
    {
        std::lock_guard lock(inputMutex_);
        pending_.assignements = names;
    }
    loops_->want(Loops::Input);
}

void EditorModel::fillImpulseValues(const std::string& first, const std::string& second)
{
    {
        // Both names are set under one lock, so a pass cannot pair the first of one call with the
        // second of another.
        std::lock_guard lock(inputMutex_);
        pending_.impulse1 = first;
        pending_.impulse2 = second;
    }
    loops_->want(Loops::Input);
}

// ---- Lookups -------------------------------------------------------------------------------

const std::vector<std::shared_ptr<Control>>* EditorModel::controlsOf(const std::string& name) const
{
    const auto found = controlList_.find(name);
    return found == controlList_.end() ? nullptr : &found->second;
}

std::shared_ptr<Control> EditorModel::firstControlOf(const std::string& name) const
{
    const auto* controls = controlsOf(name);
    return controls && !controls->empty() ? controls->front() : nullptr;
}

// The action must not file or remove controls, since that could invalidate the iterators of this
// walk.
void EditorModel::forEachControl(const std::function<void(const std::string&, const std::shared_ptr<Control>&)>& action)
{
    for (const auto& [name, controls] : controlList_)
        for (const auto& control : controls)
            if (control)
                action(name, control);
}

std::int32_t EditorModel::getMsBpmValuePRJQ() const
{
    const auto first = firstControlOf("MS/BPM");
    return first ? static_cast<std::int32_t>(first->value) : 0;
}

// Names are matched with their case. "[1]type" at 5 gives effect type 5 to the first "[1]Decay"
// and the first "[1]TIME" control, whose mapping strategies may choose their tables by it.
void EditorModel::handleSpecialParameter(const std::string& name, std::int32_t value)
{
    std::string channel;
    if (name == "[1]type")
        channel = "[1]";
    else if (name == "[2]type")
        channel = "[2]";
    else
        return;
    if (const auto decay = firstControlOf(channel + "Decay"))
        decay->setEffectType(value);
    if (const auto time = firstControlOf(channel + "TIME"))
        time->setEffectType(value);
}

void EditorModel::selectTab(std::int32_t tag, bool silent)
{
    if (tag == selectedTab)
        return;
    // Called before the new tag is stored, so a callback that reads selectedTab still sees the
    // previous one. A silent change skips the call but stores the tag.
    if (tabSelectedCallback && !silent)
        tabSelectedCallback(tag);
    selectedTab = tag;
}

std::map<std::string, std::shared_ptr<Trigger>>& EditorModel::getTriggers() { return triggers_; }

void EditorModel::setTrigger(const std::string& name, std::shared_ptr<Trigger> trigger)
{
    triggers_[name] = std::move(trigger);
}

void EditorModel::setValueEditorFactory(ValueEditorFactory factory)
{
    // The outer lambda may borrow the factory because the walk ends before this method returns;
    // the inner one outlives it and so copies both factory and name. Controls filed later are not
    // reached.
    forEachControl([&factory](const std::string& name, const std::shared_ptr<Control>& control) {
        if (factory)
            control->valueEditorFactory = [factory, name] { return factory(name); };
        else
            control->valueEditorFactory = nullptr;
    });
}

ControlList& EditorModel::getControlList() { return controlList_; }

std::map<std::string, ExpressionParam> EditorModel::getExpressions() const
{
    // The copy is made under the lock, so the caller can read it while the loops change the
    // original.
    std::lock_guard lock(expressionsMutex_);
    return expressions_;
}

} // namespace Editor
