/*
 * Builds, caches and feeds one editor model per pedal, keyed by serial number. Bus events come in
 * through the subscriptions made by start(): editor info creates or reuses a model, and state,
 * parameter and expression events fill the cached one. Edits travel back through callbacks that
 * makeEditor installs on the model, which write to the pedal. Events arrive on the bus queue as
 * well as on the main thread, so cacheMutex_ guards the cache and callbacksMutex_ the panel's
 * callbacks. The object has to be owned by a shared_ptr before start(), since its handlers reach
 * it through weak_from_this.
 */
#include "Controllers/EditorPanel/EditorPanelViewModel.h"

#include "Core.h"
#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "Registry/ValueMapper.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/Device/CurrentState.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiProtocol.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"
#include "EventCenter/Events.h"
#include "Utils/StringFormatter.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <cctype>
#include <utility>

using DC::Events::Delivery;
using DC::Events::EventName;

namespace {

constexpr const char* EffectTypeParameter = "19";

// A parameter added by the application, with the five choices 0 to 4. The mapper turns a choice
// into number text: 3, "dotted eighth", gives "180", and a value outside the choices gives "0",
// the same as choice 0. Each call makes a new record, so editors don't share one.
std::shared_ptr<DCDeviceParameter> time2SnapParameter()
{
    auto choices = std::make_shared<ChoiceDCParameter>();
    choices->choices = {
        {0, "triplet"}, {1, "eighth"}, {2, "golden ratio"}, {3, "dotted eighth"}, {4, "dotted quarter"}};
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = "Time 2 snap";
    record->name = "Time 2 snap";
    record->description = "Time 2";
    record->defaultValue = 0;
    record->type = choices;
    record->target = DCParamTarget::USER;
    record->displayMapper = std::make_shared<ValueMapper>([](std::int32_t value, std::int32_t) -> std::string {
        switch (value) {
        case 1:
            return "76";
        case 2:
            return "128";
        case 3:
            return "180";
        case 4:
            return "255";
        default:
            return "0";
        }
    });
    return record;
}

bool isKavrinth(const DC::Pedal& device)
{
    return MidiProtocol::isFamily(device.fidpid(), MidiProtocol::Family::Kavrinth);
}

bool isJQ(const DC::Pedal& device)
{
    return DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(device.fidpid()));
}

// The flag has two uses: singleParameterUpdated rereads the state after an engine change, and
// currentStateUpdated then takes the knob assignments from the preset.
bool rereadsAfterEngineChange(const DC::Pedal& device)
{
    return DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(device.fidpid())).screens.rereadsAfterEngineChange;
}

} // namespace

// ---- the accessor

EditorPanelViewModelAccessor& EditorPanelViewModelAccessor::getInstance()
{
    // Made on first use, which the language keeps to one construction even with several threads.
    // It holds no pointer itself; the installed view model is kept by EditorModels.
    static EditorPanelViewModelAccessor instance;
    return instance;
}

void EditorPanelViewModelAccessor::setViewModel(EditorPanelViewModel* viewModel) { EditorModels::install(viewModel); }

EditorPanelViewModel* EditorPanelViewModelAccessor::getViewModel() const
{
    // Null when nothing is installed, and also when the installed object is of another kind.
    return dynamic_cast<EditorPanelViewModel*>(EditorModels::installed());
}

void EditorPanelViewModelAccessor::release(EditorPanelViewModel* viewModel) { EditorModels::release(viewModel); }

// ---- life

EditorPanelViewModel::EditorPanelViewModel() { EditorPanelViewModelAccessor::getInstance().setViewModel(this); }

EditorPanelViewModel::~EditorPanelViewModel()
{
    // Handlers are dropped before the view model is withdrawn, so no new event starts work on it
    // meanwhile.
    subscriptions_.clear();
    EditorPanelViewModelAccessor::getInstance().release(this);
}

std::shared_ptr<DeviceManager> EditorPanelViewModel::manager() const
{
    // The manager bound by start() comes first; the engine's serves until then or once the bound
    // one is gone. Null means there is no engine to ask yet.
    if (auto held = manager_.lock())
        return held;
    if (Core* core = Core::Instance())
        return core->deviceManager.load();
    return nullptr;
}

std::shared_ptr<DC::Pedal> EditorPanelViewModel::currentDevice() const
{
    const auto devices = manager();
    return devices ? devices->currentPedal() : nullptr;
}

void EditorPanelViewModel::start()
{
    const auto devices = manager();
    // Without a manager nothing is set up, so start() can be called again later. Once subscribed,
    // further calls do nothing.
    if (!devices || !subscriptions_.empty())
        return;
    // Kept before the first event can arrive, since the handlers find the current pedal through
    // manager().
    manager_ = devices;
    auto& bus = devices->eventBus;
    const std::weak_ptr<EditorPanelViewModel> weak = weak_from_this();
    // The application keeps its view model to the end: the engine's shutdown
    // lets the cached models, and with them their loop threads, go.
    DC::ProcessWideThreads::addStop([weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        // Declared ahead of the lock on purpose: locals are destroyed in reverse order, so the
        // mutex is released first and the models are destroyed outside it.
        std::map<std::string, CachedEditor> dropped;
        std::lock_guard lock(self->cacheMutex_);
        dropped.swap(self->editorModels_);
    });
    // Wraps a member function for the bus. The locked pointer keeps the view model alive for the
    // whole call, and an event that comes after its end is ignored.
    auto forward = [weak](auto handler) {
        return [weak, handler](const auto& record) {
            if (const auto self = weak.lock())
                (self.get()->*handler)(record);
        };
    };
    // Editor info and whole states are handled on the bus queue, the other events on the main
    // thread; two handlers can therefore run at the same time.
    subscriptions_.push_back(DC::Events::subscribe<EventName::EditorInfoUpdated>(
        bus, forward(&EditorPanelViewModel::editorInfoUpdated), Delivery::BusQueue));
    subscriptions_.push_back(DC::Events::subscribe<EventName::SingleParamaterUpdated>(
        bus, forward(&EditorPanelViewModel::singleParameterUpdated), Delivery::MainThread));
    // A preset starting to load changes nothing here.
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceStartLoadPreset>(
        bus, [] {}, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::CurrentStateUpdate>(
        bus, forward(&EditorPanelViewModel::currentStateUpdated), Delivery::BusQueue));
    subscriptions_.push_back(DC::Events::subscribe<EventName::SingleExpressionParamaterUpdated>(
        bus, forward(&EditorPanelViewModel::expressionUpdated), Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceListUpdate>(
        bus, forward(&EditorPanelViewModel::deviceListUpdated), Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceConnectionUpdated>(
        bus, forward(&EditorPanelViewModel::deviceConnectionUpdated), Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::EditorPanelClearCache>(
        bus,
        [weak] {
            if (const auto self = weak.lock())
                self->clearCache();
        },
        Delivery::MainThread));

    // The first screen to ask may have started the engine before this panel
    // existed: a pedal that became current then gets its editor now.
    if (const auto device = devices->currentPedal()) {
        // A pedal without a state yet still gets its editor, with empty values and expressions.
        const auto state = device->getCurrentStatePtr();
        DTO::EditorInfoDTO record;
        record.device = device;
        record.parameters = device->getParameterStruct();
        if (state) {
            record.state = state->getCurrentStateIDMap();
            record.expressions = state->getExpressionParameters();
        }
        // Called directly, not published, so it runs on the thread of start() and other listeners
        // don't hear of it.
        editorInfoUpdated(record);
    }
}

void EditorPanelViewModel::setOnShowEditor(DeviceCallback callback)
{
    std::lock_guard lock(callbacksMutex_);
    onShowEditor_ = std::move(callback);
}

void EditorPanelViewModel::setOnRemoveEditor(DeviceCallback callback)
{
    std::lock_guard lock(callbacksMutex_);
    onRemoveEditor_ = std::move(callback);
}

void EditorPanelViewModel::setOnClearCache(std::function<void()> callback)
{
    std::lock_guard lock(callbacksMutex_);
    onClearCache_ = std::move(callback);
}

void EditorPanelViewModel::setOnConnectionChanged(std::function<void(const std::string&, bool)> callback)
{
    std::lock_guard lock(callbacksMutex_);
    onConnectionChanged_ = std::move(callback);
}

void EditorPanelViewModel::postConnection(const std::shared_ptr<DC::Pedal>& device)
{
    if (!device)
        return;
    // Both objects are captured weakly, so a waiting task keeps neither alive. The connection is
    // read when the task runs, which reports the state of that moment and not that of the request.
    performOnMainThread([weak = weak_from_this(), pedal = std::weak_ptr<DC::Pedal>(device)] {
        const auto self = weak.lock();
        const auto device = pedal.lock();
        if (!self || !device)
            return;
        std::function<void(const std::string&, bool)> callback;
        {
            // The callback is copied under the lock and called outside it, so it may itself
            // install callbacks without blocking on this mutex.
            std::lock_guard lock(self->callbacksMutex_);
            callback = self->onConnectionChanged_;
        }
        if (callback)
            callback(device->getSerialNumber(), device->isVirtual() || device->isHardwareConnected());
    });
}

void EditorPanelViewModel::postToPanel(bool show, const std::string& deviceId)
{
    // The callback is looked up on arrival: start() may show the current
    // device's editor before the presenter has installed its callbacks, which
    // it does on the main thread right after.
    performOnMainThread([weak = weak_from_this(), show, deviceId] {
        const auto self = weak.lock();
        if (!self)
            return;
        DeviceCallback callback;
        {
            std::lock_guard lock(self->callbacksMutex_);
            callback = show ? self->onShowEditor_ : self->onRemoveEditor_;
        }
        if (callback)
            callback(deviceId);
    });
}

// ---- the cache

std::shared_ptr<Editor::EditorModel> EditorPanelViewModel::getEditorModel(const std::string& deviceId) const
{
    // The caller gets shared ownership: a model dropped from the cache meanwhile stays valid until
    // the caller lets go of it.
    std::lock_guard lock(cacheMutex_);
    const auto found = editorModels_.find(deviceId);
    return found == editorModels_.end() ? nullptr : found->second.model;
}

std::vector<std::string> EditorPanelViewModel::cachedDeviceIds() const
{
    std::lock_guard lock(cacheMutex_);
    std::vector<std::string> ids;
    // The ids come out in ascending order, as the cache is a std::map.
    for (const auto& entry : editorModels_)
        ids.push_back(entry.first);
    return ids;
}

// For a pedal object already cached the model is reused, and the parameters, values and
// expressions given here are ignored. They count only when a new model is built, for a new id or
// for a new object under a known id.
void EditorPanelViewModel::showEditor(const std::shared_ptr<DC::Pedal>& device, const Parameters& parameters,
                                      const Values& values, const Expressions& expressions)
{
    if (!device)
        return;
    const std::string id = device->getSerialNumber();
    // Takes the old model out of the locked block, so that its destruction doesn't run while
    // cacheMutex_ is held.
    std::shared_ptr<Editor::EditorModel> replaced;
    {
        std::lock_guard lock(cacheMutex_);
        const auto found = editorModels_.find(id);
        if (found != editorModels_.end()) {
            // owner_before compares ownership, not addresses, and works on expired pointers too: a
            // cached pedal that is already gone still differs from its successor.
            const std::weak_ptr<DC::Pedal> asked = device;
            const bool sameObject =
                !found->second.device.owner_before(asked) && !asked.owner_before(found->second.device);
            if (!sameObject) {
                // Made for an earlier object under this id (the pedal was
                // plugged in again): every edit would go to that object.
                replaced = std::move(found->second.model);
                editorModels_.erase(found);
                // Posted ahead of the show below, as both carry the same id and the panel has to
                // let the old editor go first.
                postToPanel(false, id);
            }
        }
        // Covers an id never seen as well as one just erased. The model is built under the lock,
        // so two threads showing the same pedal can't both build one.
        if (editorModels_.find(id) == editorModels_.end())
            editorModels_[id] = CachedEditor{makeEditor(device, parameters, values, expressions), device};
    }
    replaced.reset();
    postToPanel(true, id);
    // A pedal lost before its editor was shown gets it disabled.
    postConnection(device);
}

// The callbacks installed here hold the pedal and the manager weakly: a cached model doesn't keep
// an unplugged pedal alive, and edits made after its end do nothing. Parameters come by value
// because virtual ones are appended to them.
std::shared_ptr<Editor::EditorModel> EditorPanelViewModel::makeEditor(const std::shared_ptr<DC::Pedal>& device,
                                                                      Parameters parameters, const Values& values,
                                                                      const Expressions& expressions)
{
    // Has to precede getEditor, which receives the finished parameter list.
    if (const auto info = device->DeviceInfo())
        addVirtualParameters(static_cast<std::int32_t>(info->deviceType), parameters);
    auto model = Editor::Factory::getEditor(device, std::move(parameters), values, expressions);
    const std::weak_ptr<DC::Pedal> weakDevice = device;
    const std::weak_ptr<DeviceManager> weakManager = manager();

    model->subscribeToUpdates([weakDevice](std::string name, std::int32_t value) {
        const auto pedal = weakDevice.lock();
        if (!pedal)
            return;
        // Source::APP marks the change as made in the application. The state is written back into
        // the preset only when that preset came from the device; otherwise it changes the current
        // state alone.
        pedal->setCurrentStateParameter(name, value, Source::APP);
        if (pedal->getCurrentPresetSource() == Source::DEVICE)
            pedal->saveCurrentStateToCurrentPreset();
    });
    model->setHandoverStamp([weakDevice] {
        const auto pedal = weakDevice.lock();
        // Once the pedal is gone the stamp reads 0.
        return pedal ? pedal->changesTaken() : 0;
    });
    model->subscribeToExpressionUpdates([weakDevice](std::string name, ExpressionParam expression) {
        if (const auto pedal = weakDevice.lock())
            pedal->updateExpressionParameter(name, expression, Source::APP);
    });
    model->subscribeToAssignementUpdates([weakDevice, weakManager](std::string name, std::int32_t code) {
        const auto pedal = weakDevice.lock();
        if (!pedal)
            return;
        // Used after an assignment is sent: the current preset is set again. It does nothing once
        // the manager is gone.
        const auto reapplyPreset = [&] {
            if (const auto devices = weakManager.lock())
                devices->setPresetToCurrentPedal(pedal->getCurrentPreset(), Source::APP);
        };
        // The byte-opcode pedals of the Kavrinth family and the JSON ones take knob assignments.
        if ((isKavrinth(*pedal) && pedal->display()) || (isJQ(*pedal) && pedal->files())) {
            pedal->sendParameterAssignment(name, code);
            reapplyPreset();
        }
    });
    // Holds its model weakly: the model keeps the factory in its controls.
    model->setValueEditorFactory([weakModel = std::weak_ptr<Editor::EditorModel>(model)](
                                     std::string name) -> std::shared_ptr<Editor::ValueEditorTO> {
        const auto held = weakModel.lock();
        if (!held)
            return nullptr;
        std::shared_ptr<IValueMappingStrategy> strategy;
        const auto& controls = held->getControlList();
        // This lookup needs the exact name, while getValueEditor ignores case. A miss is no
        // failure: the editor is then made with a null strategy.
        if (const auto found = controls.find(name);
            found != controls.end() && !found->second.empty() && found->second.front())
            strategy = found->second.front()->getMappingStrategy();
        return makeValueEditorTO(getValueEditor(name, std::move(strategy), held));
    });
    return model;
}

void EditorPanelViewModel::addVirtualParameters(std::int32_t deviceType, Parameters& parameters)
{
    // Runs before the model is built and appends to the caller's copy, so the pedal's own
    // parameter list isn't changed.
    if (DC::profileOf(static_cast<DC::DeviceType>(deviceType)).screens.editorSnapsSecondTime)
        parameters.push_back(time2SnapParameter());
}

// ---- value editors

std::unique_ptr<ValueEditorViewModelCore>
EditorPanelViewModel::getValueEditor(const std::string& controlName, std::shared_ptr<IValueMappingStrategy> strategy,
                                     const std::shared_ptr<Editor::EditorModel>& model)
{
    // This overload takes the pedal that is current at the time of the call, straight from the
    // engine. Without an engine or a current pedal the overload below returns null.
    std::shared_ptr<DC::Pedal> device;
    if (Core* core = Core::Instance())
        if (const auto devices = core->deviceManager.load())
            device = devices->currentPedal();
    return getValueEditor(controlName, std::move(strategy), model, device);
}

std::unique_ptr<ValueEditorViewModelCore>
EditorPanelViewModel::getValueEditor(const std::string& controlName, std::shared_ptr<IValueMappingStrategy> strategy,
                                     const std::shared_ptr<Editor::EditorModel>& model,
                                     const std::shared_ptr<DC::Pedal>& device)
{
    if (!model || !device)
        return nullptr;
    // Names are matched without regard to case, and filedName keeps the spelling of the match for
    // the state lookup below. Entries without controls are passed over, and the first match
    // decides.
    const std::string key = lowered(controlName);
    std::string filedName;
    std::shared_ptr<DCDeviceParameter> parameter;
    for (const auto& [name, controls] : model->getControlList()) {
        if (controls.empty() || lowered(name) != key)
            continue;
        filedName = name;
        if (controls.front())
            parameter = controls.front()->param;
        break;
    }
    // Reached with null when no name matched, or when the matching entry's first control is null
    // or has no parameter.
    if (!parameter)
        return nullptr;
    // The JSON-protocol pedals keep their names as filed ("Spring"), the
    // others by lower-case names.
    const auto state = device->getCurrentState();
    // The filed spelling is tried first, then the lower-case one: for a control filed as "Spring",
    // "Spring" and then "spring". With neither in the state there is no value to edit, hence no
    // editor.
    auto value = state.find(filedName);
    if (value == state.end())
        value = state.find(key);
    if (value == state.end())
        return nullptr;
    auto editor = std::make_unique<ValueEditorViewModelCore>(device, parameter, value->second, std::move(strategy));
    const std::weak_ptr<Editor::EditorModel> weak = model;
    // The model is held weakly, because it can own the editor through its controls. Once it is
    // gone the answer is 0, which the editor takes as milliseconds.
    editor->msBpmSource = [weak] {
        const auto owner = weak.lock();
        return owner ? owner->getMsBpmValuePRJQ() : 0;
    };
    return editor;
}

// The closures share ownership of the core, so it lives as long as the last copy of one of them.
std::shared_ptr<Editor::ValueEditorTO>
EditorPanelViewModel::makeValueEditorTO(std::shared_ptr<ValueEditorViewModelCore> core)
{
    if (!core)
        return nullptr;
    auto record = std::make_shared<Editor::ValueEditorTO>();
    record->getText = [core] { return validateParamValueString(core->getText()); };
    record->getUnits = [core] { return core->getUnits(); };
    record->getEffectType = [core] { return core->getEffectType(); };
    // Typed text goes through the same validation as the text shown. Text the core doesn't take as
    // a number changes nothing there, so the pair returned is the one from before.
    record->setValue = [core](const std::string& text) {
        core->setValue(validateParamValueString(text));
        return std::make_pair(core->getIntValue(), core->getFloatValue());
    };
    return record;
}

// ---- events

void EditorPanelViewModel::editorInfoUpdated(const DTO::EditorInfoDTO& record)
{
    // Pedals other than the current one get no editor from this event; theirs is made when they
    // become current and are announced.
    if (!record.device || record.device != currentDevice())
        return;
    if (record.device->getSerialNumber() == shownDeviceName_)
        return;
    showEditor(record.device, record.parameters, record.state, record.expressions);
}

void EditorPanelViewModel::singleParameterUpdated(const DTO::DeviceSingleParameterUpdatedDTO& record)
{
    if (!record.device || record.device != currentDevice())
        return;
    // The name is lowered for the model, and false marks this as a single change and not a preset
    // reload. Without a cached model the value is left for the next full state.
    if (const auto model = getEditorModel(record.device->getSerialNumber()))
        model->fillWithValues({{lowered(record.name), record.value}}, false, record.copiedAt);
    // This compares the name as received. The reread is put off by engineRereadDelayMs, and a
    // pedal without a display interface is passed over.
    if (rereadsAfterEngineChange(*record.device) && record.name == EffectTypeParameter)
        if (auto* display = record.device->display())
            display->rereadCurrentStateAfter(engineRereadDelayMs);
}

void EditorPanelViewModel::currentStateUpdated(const DTO::CurrentStateUpdatedDTO& record)
{
    if (record.ignoreEditor)
        return;
    const auto& device = record.device;
    if (!device || device != currentDevice())
        return;
    const auto model = getEditorModel(device->getSerialNumber());
    if (model) {
        // A state announced for a reload came with a preset taking its place
        // (a selection, a read of the slots), not from a hand on the pedal.
        model->fillWithValues(record.state, record.needReload, record.copiedAt);
        model->fillWithExpression(record.expressions);
        model->fillImpulseValues(record.impulseName1, record.impulseName2);
    }
    if (rereadsAfterEngineChange(*device) && device->getCurrentPreset()) {
        // No names leaves the model's assignments as they are; the JQ branch below differs and
        // fills in blanks.
        const auto names = device->initialAssignedFromPreset();
        if (model && !names.empty())
            model->fillWithAssignements(names);
    }
    if (isJQ(*device) && model && device->getCurrentPreset()) {
        // Starts as four empty names, so a pedal without an assignment clears what the model
        // showed. The order is fixed: both knobs of channel 1, then both of channel 2.
        std::vector<std::string> names(4);
        if (const auto assigned = device->jqKnobAssignment())
            names = {assigned->p1Channel1, assigned->p2Channel1, assigned->p1Channel2, assigned->p2Channel2};
        model->fillWithAssignements(names);
        // Other listeners get the same four names, after the model has them.
        if (const auto devices = manager()) {
            DTO::Param12UpdatedDTO update;
            update.device = device;
            update.names = names;
            DC::Events::publish<EventName::Param12Updated>(devices->eventBus, std::move(update));
        }
    }
}

// Unlike the state events this isn't limited to the current pedal: a cached editor in the
// background is kept up to date too.
void EditorPanelViewModel::expressionUpdated(const DTO::ExpresstionParameterUpdatedDTO& record)
{
    if (!record.device)
        return;
    const auto model = getEditorModel(record.device->getSerialNumber());
    if (!model)
        return;
    // A filled parameters map stands for the whole update, and the record's single name and
    // parameter are then not read.
    if (record.parameters.empty())
        model->fillWithExpression({{record.name, record.parameter}});
    else
        model->fillWithExpression(record.parameters);
}

void EditorPanelViewModel::deviceConnectionUpdated(const DTO::DeviceConnectionUpdatedDTO& record)
{
    // A pedal without a cached editor has nothing to enable or disable; showEditor posts its
    // connection when one is made.
    if (record.device && getEditorModel(record.device->getSerialNumber()))
        postConnection(record.device);
}

void EditorPanelViewModel::deviceListUpdated(const DTO::DeviceListUpdatedDTO& record)
{
    // Only an empty list matters here. While one pedal remains, the editors of those that left
    // stay cached, and showEditor replaces a model if its pedal returns as a new object.
    if (!record.deviceList.empty())
        return;
    dropEditors();
    DeviceCallback show;
    {
        std::lock_guard lock(callbacksMutex_);
        show = onShowEditor_;
    }
    // Called after dropEditors, so the panel has heard of the removals by then. Both run directly,
    // as this event is delivered on the main thread.
    if (show)
        show("");
}

void EditorPanelViewModel::dropEditors()
{
    // Swapping empties the cache in one step under the lock. The models themselves live until this
    // function returns, so they still exist while the panel is told to remove their editors, and
    // they are destroyed without the mutex held.
    std::map<std::string, CachedEditor> dropped;
    {
        std::lock_guard lock(cacheMutex_);
        dropped.swap(editorModels_);
    }
    DeviceCallback remove;
    {
        std::lock_guard lock(callbacksMutex_);
        remove = onRemoveEditor_;
    }
    if (remove)
        for (const auto& entry : dropped)
            remove(entry.first);
}

// Only passes the request on to the panel; the cached models are not touched here.
void EditorPanelViewModel::clearCache()
{
    std::function<void()> callback;
    {
        std::lock_guard lock(callbacksMutex_);
        callback = onClearCache_;
    }
    if (callback)
        callback();
}
