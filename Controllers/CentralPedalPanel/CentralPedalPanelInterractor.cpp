/*
 * Carries control changes from the panel to the pedals, and handles the user's selections and
 * drops. sendParameterChange translates a name and value by the model's rules and the editor's
 * mapping, then leaves them in pendingParameters. The output thread swaps that map out in
 * outputPass and writes each value to its pedal, with parameter "19" taking a detour through
 * debounceQueue. pendingMutex guards the map and debounceMutex the newest debounced values;
 * neither is held while a pedal is written to.
 */
#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"

#include "Controllers/Common/EditorModels.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetList/PresetList.h"
#include "BackupRecord/Backup.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "ParameterTables/StatesTables.h"
#include "Profiles/ModelProfile.h"
#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"
#include "Editor/EditorFactoryStrategies.h"
#include "EventCenter/Events.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/StringFormatter.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <cctype>

namespace {

using DC::Events::EventName;

std::string channelPrefix(int channel) { return "[" + std::to_string(channel) + "]"; }

// A pause uses the sleeper's own mutex and flag, while waitFor and rest use the caller's. So wake
// ends only a pause; the other two need the caller to change its state and notify its own
// condition.
class StandardSleeper : public CentralPanelSleeper {
public:
    void pause(std::chrono::milliseconds period) override
    {
        std::unique_lock lock(mutex);
        condition.wait_for(lock, period, [this] { return woken; });
    }
    void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& waitCondition,
                 std::chrono::milliseconds period, const std::function<bool()>& done) override
    {
        waitCondition.wait_for(lock, period, done);
    }
    void rest(std::unique_lock<std::mutex>& lock, std::condition_variable& waitCondition,
              const std::function<bool()>& ready) override
    {
        waitCondition.wait(lock, ready);
    }
    void wake() override
    {
        {
            std::lock_guard lock(mutex);
            // The flag is never cleared: a wake just before a pause is not lost, and later pauses
            // return at once.
            woken = true;
        }
        condition.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool woken = false;
};

} // namespace

std::shared_ptr<CentralPanelSleeper> CentralPanelSleeper::standard() { return std::make_shared<StandardSleeper>(); }

CentralPedalPanelInterractor::CentralPedalPanelInterractor(std::shared_ptr<CentralPanelSleeper> sleeper)
    : sleeper_(sleeper ? std::move(sleeper) : CentralPanelSleeper::standard())
{
    // Started in the body, when all the members the thread reaches already exist.
    startOutputTimer();
}

CentralPedalPanelInterractor::~CentralPedalPanelInterractor() { close(); }

std::shared_ptr<DeviceManager> CentralPedalPanelInterractor::deviceManager()
{
    return Core::Instance()->deviceManager.load();
}

CentralPedalPanelInterractor::DevicePtr CentralPedalPanelInterractor::currentDevice()
{
    const auto manager = deviceManager();
    return manager ? manager->currentPedal() : nullptr;
}

void CentralPedalPanelInterractor::start() { subscribe(); }

// A second call, such as the destructor's after an explicit close, returns at once. The output
// thread is joined before debounceQueue stops, because outputPass adds work to that queue.
void CentralPedalPanelInterractor::close()
{
    if (closed_)
        return;
    closed_ = true;
    unsubscribe();
    outputRunning = false;
    sleeper_->wake();
    {
        // The empty lock closes a gap: the output thread tests outputRunning under this mutex
        // before it waits. After this it is either waiting, and gets the notification, or will
        // read false. Without it the notification could fall between test and wait, and join would
        // block.
        std::lock_guard lock(pendingMutex);
    }
    pendingChanged.notify_all();
    if (outputThread.joinable())
        outputThread.join();
    {
        std::lock_guard lock(debounceMutex);
        // A debounce still waiting then finds itself superseded and drops its value instead of
        // writing it.
        debounceClosed = true;
    }
    debounceCondition.notify_all();
    debounceQueue.stop();
    // After this no blinker calls a switcher of this panel.
    for (const auto& weak : hookedBlinkers_)
        if (const auto blinker = weak.lock())
            blinker->setStateSwitcher(nullptr);
    hookedBlinkers_.clear();
    self_.reset();
}

// ---- the user's actions ------------------------------------------------------

void CentralPedalPanelInterractor::pedalSelectedByUser(const DevicePtr& device)
{
    model.currentDevice = device;
    if (const auto manager = deviceManager())
        manager->setCurrentPedal(device);
}

void CentralPedalPanelInterractor::setPresentationStyle(CentralPanelPresentationStyle style)
{
    followCurrentDeviceOnly = style == CentralPanelPresentationStyle::single;
}

void CentralPedalPanelInterractor::pauseLiistener()
{
    if (const auto device = currentDevice())
        device->stopListenCurrentState();
}

void CentralPedalPanelInterractor::resumeListener()
{
    if (const auto device = currentDevice())
        device->startListenCurrentState();
}

// Takes the first dragged preset only. One with a number of 0 or above and a source other than 0
// and 1 is passed on as an event; any other goes directly to the pedal that pedalForPreset finds,
// if there is one.
void CentralPedalPanelInterractor::drop()
{
    const auto manager = deviceManager();
    auto data = Core::Instance()->dataManager.load();
    if (!data && manager)
        data = manager->getDataManager();
    if (!data)
        return;
    // A reference to the data manager's own list: the clear at the end empties the store, and no
    // path below returns before it.
    auto& presets = data->getDraggedPresets();
    if (!presets.empty() && presets.front() && manager) {
        auto preset = presets.front();
        const int logTag = static_cast<int>(preset->source);
        if (PresetOps::number(*preset) >= 0 && logTag != 0 && logTag != 1) {
            auto record = std::make_shared<DTO::CurrentPresetUpdatedDTO>();
            record->preset = preset;
            DC::Events::publish<EventName::DropPresetOnPedal>(manager->eventBus, record);
        } else if (const auto device = manager->pedalForPreset(preset, Source::UNKNOWN)) {
            const auto current = device->getCurrentPreset();
            const int currentNumber = current ? PresetOps::number(*current) : -1;
            // A DC pedal whose current preset is number 127 or 255 ignores the drop; other pedals,
            // or one without a current preset, take it.
            const bool reservedSlot = currentNumber == 127 || currentNumber == 255;
            if (!DC::DeviceTypes::isDCDevice(device->deviceType()) || !current || !reservedSlot) {
                if (current && currentNumber >= 0) {
                    // The copy gets the current preset's number, so the dragged original keeps its
                    // own: with 5 current, a dropped 12 becomes 5 only in the copy.
                    preset = preset->copy();
                    preset->setNumber(currentNumber, true);
                    device->updatePresetInList(currentNumber, preset, false);
                }
                manager->setPresetToCurrentPedal(preset, Source::APP);
                device->markChanged(true);
                DC::Events::publish<EventName::LRPanelGotFocus>(
                    manager->eventBus, DTO::LRGotFocusDTO{"left", -1, PresetOps::uuid(*preset)});
            }
        }
    }
    if (const auto backup = data->getDraggedBackup(); backup && manager) {
        if (const auto record = backup->getBackup()) {
            const auto device = manager->pedalOfType(record->deviceType);
            if (device && device->isHardwareConnected())
                manager->eventBus.pushEvent(EventName::DropBackupOnPedalEvent, nullptr);
        }
    }
    presets.clear();
    data->getDraggedFolders().clear();
}

// ---- the control-change path --------------------------------------------------

void CentralPedalPanelInterractor::sendParameterChange(const std::string& name, std::int32_t value,
                                                       const std::string& serialNumber)
{
    const auto manager = deviceManager();
    if (!manager)
        return;
    const DevicePtr device = serialNumber.empty() ? manager->currentPedal() : manager->pedal(serialNumber);
    if (!device)
        return;
    std::string id = name;
    std::int32_t v = value;
    bool matched = false;
    // A tap rule: the tap's value replaces the control's; none yet stops.
    const auto tap = [&](std::string renamed) {
        matched = true;
        const int tapped = tapTempo.tap(device);
        if (tapped == -1)
            return false;
        v = tapped;
        id = std::move(renamed);
        return true;
    };
    const auto fidpid = device->fidpid();
    const auto& screens = DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid)).screens;
    if (const auto& folded = screens.foldedControl; folded && id == folded->control) {
        matched = true;
        // The live values by id: the keys the pedal reports its state with.
        const auto state = device->getCurrentStateIDs();
        const auto other = state.find(std::string(folded->with));
        // A control missing from the live state counts as 0. With a factor of 10, a value of 3 and
        // a live 2 for the other control, v becomes 3 + 10 * 2 = 23.
        v += folded->factor * (other == state.end() ? 0 : other->second);
    } else if (const auto& taps = screens.tapControl; taps && id == taps->control) {
        if (!tap(std::string(taps->sendsAs)))
            return;
    }
    // Names taken by a folded or tap rule skip this step. On channel 2, "Type" becomes "[2]TYPE"
    // and "MIX" becomes "[2]MIX", while "INFINITE" stays bare.
    if (!matched && DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid))) {
        const int channel = activeChannel_.load();
        // No live state has named the channel yet: "[0]" names no parameter.
        if (channel <= 0)
            return;
        if (id == "Type")
            id = channelPrefix(channel) + "TYPE";
        else if (id != "INFINITE")
            id = channelPrefix(channel) + id;
        v = getMappedValueWithRetry(id, v, true, device);
    }
    {
        // Keyed by the pedal's own serial number even when the caller gave none, so the change
        // stays with this pedal if another becomes current. A newer value of the same name
        // overwrites the older: 40 then 45 between two passes writes only 45.
        std::lock_guard lock(pendingMutex);
        if (!pendingParameters)
            pendingParameters.emplace();
        (*pendingParameters)[device->getSerialNumber()][id] = v;
    }
    pendingChanged.notify_all();
}

void CentralPedalPanelInterractor::setEditorModelSource(EditorModelSource source)
{
    std::lock_guard lock(editorSourceMutex);
    editorModelSource = std::move(source);
}

std::map<std::string, CentralPedalPanelInterractor::Values> CentralPedalPanelInterractor::pendingChanges() const
{
    std::lock_guard lock(pendingMutex);
    return pendingParameters.value_or(std::map<std::string, Values>{});
}

bool CentralPedalPanelInterractor::getMappedValue(const std::string& serialNumber, const std::string& name,
                                                  std::int32_t value, std::int32_t& result, bool toDevice) const
{
    std::shared_ptr<Editor::EditorModel> editor;
    {
        // The source runs with this mutex held, so it must not call setEditorModelSource or
        // getMappedValue, which would lock it again.
        std::lock_guard lock(editorSourceMutex);
        if (editorModelSource)
            editor = editorModelSource(serialNumber);
    }
    if (!editor) {
        if (const auto* models = EditorModels::installed())
            editor = models->getEditorModel(serialNumber);
    }
    if (!editor)
        return false;
    const Editor::ControlList controls = editor->getControlList();
    const std::string key = lowered(name);
    for (const auto& [controlName, list] : controls) {
        if (lowered(controlName) != key || list.empty() || !list.front())
            continue;
        // Only the first entry of a control's list decides the mapping. Without a strategy the
        // search ends with false, and result is left untouched, as on the other failures.
        const auto& control = list.front();
        const auto strategy = control->getMappingStrategy();
        if (!strategy)
            return false;
        const std::int32_t effect = control->effectType.load();
        result = toDevice ? strategy->mapToDeviceValue(effect, value) : strategy->mapToControlValue(effect, value);
        return true;
    }
    return false;
}

std::int32_t CentralPedalPanelInterractor::getMappedValueWithRetry(std::string& name, std::int32_t value, bool toDevice,
                                                                   const DevicePtr& device) const
{
    if (!device)
        return value;
    std::int32_t result = value;
    if (getMappedValue(device->getSerialNumber(), name, value, result, toDevice))
        return result;
    const int channel = activeChannel_.load();
    const std::string effect = getCurrentEffectNameForChannel(channel, device);
    if (effect.empty())
        return value;
    // The second try puts the effect word into the name: "[2]MIX" is cut to "MIX", joined with the
    // word and prefixed with the active channel again. A name without a bracket is used whole.
    const auto close = name.find(']');
    const std::string base = close == std::string::npos ? name : name.substr(close + 1);
    std::string joined;
    createAbsoluteParamName(effect, base, joined);
    const std::string candidate = channelPrefix(channel) + joined;
    if (!getMappedValue(device->getSerialNumber(), candidate, value, result, toDevice))
        return value;
    // The caller's name changes only after this second lookup succeeds, so sendParameterChange
    // then stores the change under the name the editor knows.
    name = candidate;
    return result;
}

std::string CentralPedalPanelInterractor::getCurrentEffectNameForChannel(int channel, const DevicePtr& device)
{
    if (!device)
        return {};
    // The state holds the effect as a number under a key such as "[2]type", and the model's
    // reverse table turns it into a word. A missing key, table or number gives an empty string,
    // which ends the retry.
    const std::string key = channelPrefix(channel) + "type";
    const auto state = device->getCurrentStateIDs();
    const auto found = state.find(key);
    if (found == state.end())
        return {};
    StatesReverseMap words;
    getReverseMapperForPedal(DC::DeviceTypes::DeviceTypeFromFidpid(device->fidpid()), words);
    const auto types = words.find("TYPE");
    if (types == words.end())
        return {};
    const auto word = types->second.find(found->second);
    return word == types->second.end() ? std::string() : word->second;
}

std::string CentralPedalPanelInterractor::removeEffectNameFromCentralPanelParamName(const std::string& effectName,
                                                                                    const std::string& parameterName,
                                                                                    DC::DeviceType type)
{
    // Without an effect word there is nothing to take away.
    if (!DC::profileOf(type).screens.captionsLeadWithEffectWord || effectName.empty())
        return parameterName;
    // The name must hold the effect word, one separator and at least one more character, so the
    // substr below is never empty. With effect "Tape", "Tape Filter" gives "Filter", but "Tape
    // Mix" stays whole.
    if (lowered(parameterName).rfind(lowered(effectName), 0) != 0 || parameterName.size() <= effectName.size() + 1)
        return parameterName;
    const std::string rest = parameterName.substr(effectName.size() + 1);
    const std::string key = lowered(rest);
    return key == "filter" || key == "grit" ? rest : parameterName;
}

void CentralPedalPanelInterractor::startOutputTimer()
{
    outputThread = DC::ThreadFactory::start("central-output", [this] {
        // The pause follows the pass, so changes made during it merge into one batch. rest then
        // blocks until something is pending or the panel closes.
        while (outputRunning.load()) {
            outputPass();
            if (!outputRunning.load())
                break;
            sleeper_->pause(outputPeriod);
            std::unique_lock lock(pendingMutex);
            sleeper_->rest(lock, pendingChanged,
                           [this] { return pendingParameters.has_value() || !outputRunning.load(); });
        }
    });
}

void CentralPedalPanelInterractor::outputPass()
{
    std::optional<std::map<std::string, Values>> taken;
    {
        std::lock_guard lock(pendingMutex);
        // The swap leaves nothing pending and frees the lock early, so new changes can gather
        // while this batch is written. The batch is not put back: without a device manager it is
        // lost.
        taken.swap(pendingParameters);
    }
    if (!taken)
        return;
    const auto manager = deviceManager();
    if (!manager)
        return;
    for (const auto& [serial, values] : *taken) {
        // A pedal gone from the device list drops its changes.
        const DevicePtr device = serial.empty() ? manager->currentPedal() : manager->pedal(serial);
        if (!device)
            continue;
        for (const auto& [name, value] : values) {
            if (name == debouncedParameter) {
                const std::string key = device->getSerialNumber();
                std::uint64_t generation = 0;
                {
                    std::lock_guard lock(debounceMutex);
                    auto& entry = debounced[key];
                    entry.value = value;
                    // A higher generation marks this pedal's older jobs as superseded, and the
                    // notification lets them leave before their wait is over.
                    generation = ++entry.generation;
                }
                debounceCondition.notify_all();
                // The weak pointer keeps a waiting job from holding a removed pedal alive.
                debounceQueue.async([this, weak = std::weak_ptr<DC::Pedal>(device), key, generation] {
                    debounce(weak, key, generation);
                });
            } else {
                device->setCurrentStateParameter(name, value, Source::APP);
            }
            if (device->getCurrentPresetSource() == Source::DEVICE)
                device->saveCurrentStateToCurrentPreset();
            device->setActiveControl(name);
        }
    }
}

void CentralPedalPanelInterractor::debounce(const std::weak_ptr<DC::Pedal>& device, const std::string& serial,
                                            std::uint64_t generation)
{
    // Values 10, 20 and 30 sent 100 ms apart get generations 1, 2 and 3; the first two jobs give
    // up and only 30 is written.
    std::unique_lock lock(debounceMutex);
    // Superseded by a newer value of this pedal, or the panel closes.
    const auto superseded = [&] {
        const auto entry = debounced.find(serial);
        return debounceClosed || entry == debounced.end() || entry->second.generation != generation;
    };
    if (superseded())
        return;
    sleeper_->waitFor(lock, debounceCondition, debounceWait, superseded);
    if (superseded())
        return;
    const std::int32_t value = debounced[serial].value;
    // Released before the write, so outputPass can record a newer value while the pedal takes this
    // one.
    lock.unlock();
    if (const auto target = device.lock())
        target->setCurrentStateParameter(debouncedParameter, value, Source::APP);
}
