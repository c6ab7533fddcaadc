/*
 * Keeps the slot list of the current pedal and turns event records into presenter calls. start()
 * subscribes the selectors; a change of pedal or of its list rebuilds the shared model through
 * updateModel(), while other events patch single slots or report selection, drag, paste and
 * connection. In the other direction activatePreset() has a row loaded and publishes a focus
 * event, which comes back here as a selection. Rows index the model's preset vector, so they are
 * checked with isRow() before use. The managers are fetched from the core object at each use and
 * may be null.
 */
#include "Controllers/PedalPresets/PedalPresetsInterractor.h"

#include "Controllers/Common/PedalPresetConverterHelper.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiProtocol.h"
#include "Models/PresetOperations.h"
#include "Profiles/ModelProfile.h"

#include <algorithm>

namespace {

// The three Kavrinth-platform models, whose lists leave their reserved slots out.
bool isKavrinthFamily(const DC::Pedal& device)
{
    return MidiProtocol::isFamily(device.fidpid(), MidiProtocol::Family::Kavrinth);
}

} // namespace

PedalPresetsInterractor::PedalPresetsInterractor() = default;

PedalPresetsInterractor::~PedalPresetsInterractor()
{
    // The subscribed handlers capture this object, so they are dropped before the queue is stopped
    // and the members go away.
    stop();
    // A running backup finishes first; one still queued is dropped.
    queue.stop();
}

void PedalPresetsInterractor::setPresenter(std::shared_ptr<PedalPresetsInterractorOutput> given)
{
    presenter = std::move(given);
}

std::shared_ptr<DeviceManager> PedalPresetsInterractor::deviceManager()
{
    const auto core = Core::Instance();
    return core ? core->deviceManager.load() : nullptr;
}

std::shared_ptr<DataManager> PedalPresetsInterractor::dataManager()
{
    const auto core = Core::Instance();
    return core ? core->dataManager.load() : nullptr;
}

PedalPresetsInterractor::DevicePtr PedalPresetsInterractor::currentDevice()
{
    const auto devices = deviceManager();
    return devices ? devices->currentPedal() : nullptr;
}

std::shared_ptr<DC::Events::EventBus> PedalPresetsInterractor::bus()
{
    // The returned pointer addresses the bus but shares ownership of the device manager, so the
    // bus stays valid for as long as a caller holds it.
    const auto devices = deviceManager();
    return devices ? std::shared_ptr<DC::Events::EventBus>(devices, &devices->eventBus) : nullptr;
}

// ---- subscriptions ----

void PedalPresetsInterractor::start()
{
    using DC::Events::Delivery;
    using DC::Events::EventName;
    const auto devices = deviceManager();
    if (!devices)
        return;
    auto& bus = devices->eventBus;
    // Calling start() again replaces the old subscriptions; without this each event would be
    // handled twice.
    subscriptions.clear();
// Ties an event to the selector that takes its record type and keeps the subscription in the list.
// Delivery on the main thread lets the selectors use the model and the presenter without a lock.
#define ORVEL_PRESETS_SUBSCRIBE(EVENT, SELECTOR)                                                                       \
    subscriptions.push_back(DC::Events::subscribe<EventName::EVENT>(                                                   \
        bus, [this](const DC::Events::RecordOf<EventName::EVENT>& record) { SELECTOR(record); },                       \
        Delivery::MainThread))
    ORVEL_PRESETS_SUBSCRIBE(CurrentDeviceChanges, deviceUpdatedSelector);
    ORVEL_PRESETS_SUBSCRIBE(CurrentStateUpdate, currentStateUpdateSelector);
    ORVEL_PRESETS_SUBSCRIBE(PresetListUpdate, presetListUpdateSelector);
    ORVEL_PRESETS_SUBSCRIBE(PresetStateUpdate, presetStateUpdateSelector);
    ORVEL_PRESETS_SUBSCRIBE(DragSessionStarted, dragSessionStartedSelector);
    ORVEL_PRESETS_SUBSCRIBE(DragSessionEnded, dragSessionEndedSelector);
    ORVEL_PRESETS_SUBSCRIBE(LRPanelGotFocus, LRPanelGotFocusSelector);
    ORVEL_PRESETS_SUBSCRIBE(PresetSelection, presetSelectionSelector);
    ORVEL_PRESETS_SUBSCRIBE(DeviceListUpdate, deviceListUpdateSelector);
    ORVEL_PRESETS_SUBSCRIBE(DropPresetOnPedal, dropPresetOnPedalSelector);
    ORVEL_PRESETS_SUBSCRIBE(PresetChangedBadgeUpdated, presetChangedBadgeUpdatedSelector);
    ORVEL_PRESETS_SUBSCRIBE(DeviceConnectionUpdated, deviceConnectionUpdatedSelector);
    ORVEL_PRESETS_SUBSCRIBE(CopyBufferUpdated, copyBufferUpdatedSelector);
    ORVEL_PRESETS_SUBSCRIBE(DevicePresetLoadedToVector, presetLoadedToVectorSelector);
    ORVEL_PRESETS_SUBSCRIBE(PresetsNotWritten, presetsNotWrittenSelector);
#undef ORVEL_PRESETS_SUBSCRIBE
}

void PedalPresetsInterractor::stop() { subscriptions.clear(); }

// ---- list model ----

void PedalPresetsInterractor::updateModel(const std::vector<std::shared_ptr<PedalPreset>>& presets, bool isLoading)
{
    const auto device = currentDevice();
    model.device = device;
    model.favoriteSlots = device ? device->getFavoritePresetSlots() : decltype(model.favoriteSlots){};
    model.presets = presets;
    model.isLoading = isLoading;
    const auto info = device ? device->DeviceInfo() : nullptr;
    if (presenter)
        presenter->modelUpdated(model, info ? info->slotCount : 0);
}

// Empties the list but keeps the current pedal in the model. With no pedal the model stays as it
// is; deviceUpdatedSelector resets it in that case.
void PedalPresetsInterractor::cleanModel()
{
    const auto device = currentDevice();
    if (!device)
        return;
    model.device = device;
    model.favoriteSlots.clear();
    model.presets.clear();
    model.isLoading = false;
    const auto info = device->DeviceInfo();
    if (presenter)
        presenter->modelUpdated(model, info ? info->slotCount : 0);
}

// The result is -1 without a pedal, without a state or while the current preset is empty.
int PedalPresetsInterractor::getIndexCurrentPreset() const
{
    const auto device = currentDevice();
    const auto state = device ? device->getCurrentStatePtr() : nullptr;
    if (!state || state->isCurrentPresetEmpty())
        return -1;
    return state->mCurrentPresetNumber.load();
}

std::shared_ptr<PedalPreset> PedalPresetsInterractor::getPreset(int index) const
{
    return isRow(index) ? model.presets[static_cast<std::size_t>(index)] : nullptr;
}

DC::DeviceType PedalPresetsInterractor::getDeviceType() const
{
    const auto device = currentDevice();
    return device ? device->deviceType() : DC::None;
}

// Empty entries are skipped, so a name's place in the result need not be its row: slots A, null, B
// give two names, with B at 1.
std::vector<std::string> PedalPresetsInterractor::slotNames() const
{
    std::vector<std::string> names;
    names.reserve(model.presets.size());
    for (const auto& slot : model.presets)
        if (slot)
            names.push_back(slot->getName());
    return names;
}

// Works on a copy of the live preset, and leaves the slot untouched when there is none. The slot
// must not be null; callers check that.
void PedalPresetsInterractor::fillFromLivePreset(const std::shared_ptr<PedalPreset>& slot, const DevicePtr& device)
{
    const auto state = device ? device->getCurrentStatePtr() : nullptr;
    const auto live = state ? state->currentPresetCopy() : nullptr;
    if (!live)
        return;
    slot->setJsonParameters(live->getJsonParameters());
    slot->setName(live->getName(), true);
}

// ---- activation ----

void PedalPresetsInterractor::activatePreset(int index)
{
    if (!isRow(index))
        return;
    const auto slot = model.presets[static_cast<std::size_t>(index)];
    if (!slot)
        return;
    const auto& device = model.device;
    std::shared_ptr<PedalPreset> record;
    if (device) {
        const auto number = PresetOps::number(*slot);
        const auto slots = device->getPresetList();
        // The range check comes before the cast to 16 bits, where 65536 would wrap to 0 and find
        // the wrong slot.
        if (number >= 0 && number <= 0xFFFF)
            if (const auto found = slots.find(static_cast<std::uint16_t>(number)); found != slots.end())
                record = found->second;
    }
    // A slot the device no longer holds loads nothing.
    if (device && record) {
        const auto state = device->getCurrentStatePtr();
        // The selectors take the row they update from this number, so it is set before loading
        // starts, and set again once the load calls have returned.
        state->mCurrentPresetNumber = index;
        const auto& screens = DC::profileOf(device->deviceType()).screens;
        // The pedal loads the slot from its own storage only if the model supports that and the
        // record is blank, reserved or unchanged. A changed record takes the other branch, which
        // hands over the record itself, edits included.
        const bool pedalLoads =
            screens.selectsSlotOnPedal &&
            (PresetOps::isBlank(*record) || PresetOps::isReserved(*record) || !record->getIsChanged());
        if (pedalLoads) {
            device->selectPresetOnDevice(static_cast<std::uint16_t>(index), slot);
        } else {
            // Lights the LED that belongs to the slot's place in its bank, after putting all three
            // out. With three LEDs, index 4 gives 4 % 3 = 1, so B_LED is set to 8.
            if (const int leds = screens.slotLeds; leds > 0) {
                static const char* const names[] = {"A_LED", "B_LED", "C_LED"};
                for (const char* name : names)
                    state->setParameterValue(name, 0, false);
                state->setParameterValue(names[index % leds], 8, false);
            }
            if (const auto devices = deviceManager())
                devices->setPresetToCurrentPedal(record, Source::DEVICE_STORAGE);
        }
        state->loadedPresetOrigin = 0;
        state->mCurrentPresetNumber = index;
        state->setSourcePresetId(PresetOps::uuid(*record));
    }
    DTO::LRGotFocusDTO focus;
    focus.panel = "right";
    focus.index = index;
    publish<DC::Events::EventName::LRPanelGotFocus>(std::move(focus));
    if (device)
        device->setActiveControl("none");
}

// ---- event selectors ----

void PedalPresetsInterractor::deviceUpdatedSelector(const DTO::CurrentDeviceChangedDTO& record)
{
    // A record about a pedal that is no longer current is dropped. When both are null the
    // comparison holds, and the branch below clears the list.
    const auto current = currentDevice();
    if (record.device != current)
        return;
    if (!current) {
        // No pedal is left: the list forgets the last one.
        model = PedalPresetsModel{};
        if (presenter)
            presenter->clearPresetsList();
        return;
    }
    const auto& device = record.device;
    const auto state = device->getCurrentStatePtr();
    const int index = state ? state->mCurrentPresetNumber.load() : -1;
    const auto info = device->DeviceInfo();
    // Only this family leaves its reserved slots out of the list; for other models the empty
    // vector keeps them all.
    const std::vector<std::uint16_t> reserved =
        isKavrinthFamily(*device) && info ? info->reservedSlots : std::vector<std::uint16_t>{};
    const auto slots = PedalPresetConverterHelper::convertVectorPresets(device->getPresetList(), reserved);
    // The criteria are cleared before the new list is shown, or the last pedal's engines and name
    // pattern would hide rows of this one.
    if (presenter) {
        const auto& filter = presenter->getFilter();
        filter->setEngines({});
        filter->setPedalTypes({});
        filter->setNamePattern("");
        presenter->filterUpdated(filter, false);
    }
    // Cleared before updateModel(), which passes the whole model on, so the new pedal does not
    // show the last one's failure text.
    model.loadingFailure.clear();
    updateModel(slots, device->storageState() == DC::DeviceStorageState::LOADING);
    if (presenter)
        presenter->selectionUpdated(index);
    if (isRow(index)) {
        const auto& slot = model.presets[static_cast<std::size_t>(index)];
        // A blank slot at the current row takes the name and parameters of the live preset. This
        // needs the model filled first, since the slot is taken from it.
        if (slot && PresetOps::isBlank(*slot))
            fillFromLivePreset(slot, device);
    }
    // The current pedal is read again here, so the connection is reported only if this pedal is
    // still the current one.
    if (device == currentDevice() && presenter)
        presenter->currentDeviceConnectionUpdated(device->isHardwareConnected());
    reportPasteFits();
}

void PedalPresetsInterractor::presetListUpdateSelector(const DTO::DevicePresetListUpdatedDTO& record)
{
    if (!record.device || record.device != currentDevice())
        return;
    // A list that has not been loaded yet counts as loading too, so its missing slots are not
    // taken for an empty pedal.
    const bool loading = record.storageState == DC::DeviceStorageState::LOADING ||
                         record.storageState == DC::DeviceStorageState::NOT_LOADED;
    const std::vector<std::uint16_t> reserved =
        isKavrinthFamily(*record.device) ? record.reservedSlots : std::vector<std::uint16_t>{};
    // A list the pedal sends again once back is read anew.
    if (record.device->isHardwareConnected() || record.device->isVirtual())
        model.loadingFailure.clear();
    // The slots as the pedal holds them now: the report may come after edits
    // made since it was sent (a paste, a rename), whose slots its copy of the
    // list does not hold yet.
    updateModel(PedalPresetConverterHelper::convertVectorPresets(record.device->getPresetList(), reserved), loading);
}

void PedalPresetsInterractor::currentStateUpdateSelector(const DTO::CurrentStateUpdatedDTO& record)
{
    const auto current = currentDevice();
    if (!current || current != record.device)
        return;
    const auto info = current->DeviceInfo();
    std::string name =
        DC::DeviceTypes::isKavrinthDevice(current->deviceType()) ? "19" : (info ? info->engineSelector : "");
    // Only the letters A to Z are changed, whatever the locale, so "Type" becomes "type" and
    // matches the identifier.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // The live values by identifier: "19" on the Kavrinth-platform models, the
    // lower-cased selector name ("type") on the others.
    const auto values = current->getCurrentStateIDs();
    const auto found = values.find(name);
    // An identifier that is not among the live values sets engine 0 on the slot.
    const std::int32_t engine = found != values.end() ? found->second : 0;
    const auto state = model.device ? model.device->getCurrentStatePtr() : nullptr;
    const int index = state ? state->mCurrentPresetNumber.load() : -1;
    if (isRow(index)) {
        const auto& slot = model.presets[static_cast<std::size_t>(index)];
        if (slot) {
            PresetOps::setEngine(*slot, engine);
            // A reserved slot at the current row has its changed mark taken off whenever the live
            // state is reported, so edits do not leave it marked.
            if (info)
                for (const auto reserved : info->reservedSlots)
                    if (reserved == index)
                        slot->setIsChanged(false, "PedalPresetsInterractor::currentStateUpdateSelector");
            if (presenter)
                presenter->presetUpdated(slot);
        }
    }
    updateCurrentPresetFromCurrentState();
}

// Busy states are kept per device, and an idle one is removed instead of stored. If slot 3 was
// busy and now comes as idle, its entry is erased, yet the presenter still gets 3 as idle this
// once. An idle state for a device without an entry has nothing to end and is ignored.
void PedalPresetsInterractor::presetStateUpdateSelector(const DTO::UpdatePresetStateDTO& record)
{
    // The rows take the states they are given and keep the rest: a slot this
    // record ends goes to them as idle, or it would show busy until the list
    // is rebuilt.
    std::map<std::int32_t, PresetState> ended;
    for (const auto& [index, state] : record.states) {
        if (state != PresetState::IDLE) {
            model.presetStates[record.device][index] = state;
        } else if (const auto entry = model.presetStates.find(record.device); entry != model.presetStates.end()) {
            entry->second.erase(index);
            ended[index] = PresetState::IDLE;
        }
    }
    if (const auto entry = model.presetStates.find(record.device); entry != model.presetStates.end() && presenter) {
        auto shown = entry->second;
        // insert() does not overwrite existing keys, so a slot that is still busy keeps its state.
        shown.insert(ended.begin(), ended.end());
        presenter->updatePresetState(shown);
    }
}

// The selection is reported before the row check, so the presenter also hears of an index that is
// no row. Only a blank slot is filled afterwards; one with content keeps its own name and
// parameters.
void PedalPresetsInterractor::presetSelectionSelector(const DTO::PresetSelectedDTO& record)
{
    const int index = record.index;
    if (record.device && record.device == currentDevice() && presenter)
        presenter->selectionUpdated(index);
    if (!isRow(index))
        return;
    const auto& slot = model.presets[static_cast<std::size_t>(index)];
    if (!slot || !PresetOps::isBlank(*slot))
        return;
    // Only the Kavrinth-platform models fill an empty slot from the pedal's selection.
    if (!record.device || !DC::DeviceTypes::isKavrinthDevice(record.device->deviceType()))
        return;
    fillFromLivePreset(slot, model.device);
}

void PedalPresetsInterractor::dragSessionStartedSelector(const DTO::DragSessionDTO& record)
{
    const auto current = currentDevice();
    bool accepts = current && current->isHardwareConnected() && !record.hasFolders && !record.hasBackup;
    if (accepts)
        if (const auto data = dataManager())
            for (const auto& preset : data->getDraggedPresets())
                if (!preset || PresetOps::deviceType(*preset) != static_cast<std::int32_t>(current->deviceType())) {
                    accepts = false;
                    break;
                }
    if (presenter)
        presenter->dragSessionUpdated(accepts);
    // A drag fills the copy buffer anew, and a drop empties it.
    reportPasteFits();
}

void PedalPresetsInterractor::dragSessionEndedSelector(const DTO::DragSessionDTO&)
{
    if (presenter)
        presenter->dragSessionUpdated(false);
    reportPasteFits();
}

void PedalPresetsInterractor::LRPanelGotFocusSelector(const DTO::LRGotFocusDTO& record)
{
    if (!presenter)
        return;
    if (record.panel == "left")
        presenter->selectionUpdated(false);
    else
        presenter->selectionUpdated(record.index);
}

void PedalPresetsInterractor::deviceListUpdateSelector(const DTO::DeviceListUpdatedDTO& record)
{
    // Only an empty device list matters here; changes among the remaining pedals arrive as a
    // change of the current device.
    if (record.deviceList.empty() && presenter)
        presenter->clearPresetsList();
}

void PedalPresetsInterractor::dropPresetOnPedalSelector(const DTO::CurrentPresetUpdatedDTO& record)
{
    // The dropped preset's number serves as the row to activate.
    if (record.preset)
        activatePreset(PresetOps::number(*record.preset));
}

void PedalPresetsInterractor::presetChangedBadgeUpdatedSelector(const DTO::PresetChangedBadgeDTO& record)
{
    if (!record.device || record.device != currentDevice())
        return;
    const auto state = model.device ? model.device->getCurrentStatePtr() : nullptr;
    const int index = state ? state->mCurrentPresetNumber.load() : -1;
    if (!isRow(index))
        return;
    const auto& slot = model.presets[static_cast<std::size_t>(index)];
    if (!slot)
        return;
    // A slot without a number gets its row as its number, because activatePreset() looks slots up
    // in the pedal's list by number and loads nothing for a negative one.
    if (PresetOps::number(*slot) < 0)
        PresetOps::setNumber(*slot, index);
    if (presenter)
        presenter->presetUpdated(slot);
}

void PedalPresetsInterractor::deviceConnectionUpdatedSelector(const DTO::DeviceConnectionUpdatedDTO& record)
{
    if (!record.device || record.device != currentDevice() || !presenter)
        return;
    const bool connected = record.device->isHardwareConnected();
    // A read of the list cut short by the pedal's leaving says so, as an
    // interrupted backup does; the slots read so far stay listed.
    if (!connected && !record.device->isVirtual() && model.isLoading && model.loadingFailure.empty()) {
        model.loadingFailure = kReadInterruptedText;
        // The argument is the model's own vector, so updateModel() must not empty that vector
        // before assigning it. The loading flag stays true because the read did not finish.
        updateModel(model.presets, true);
    }
    presenter->currentDeviceConnectionUpdated(connected);
}

void PedalPresetsInterractor::copyBufferUpdatedSelector(const DTO::CopyBufferUpdatedDTO& record)
{
    // An empty buffer can be reported at once; otherwise the presets in it have to be compared
    // with the current pedal.
    if (!record.notEmpty) {
        if (presenter)
            presenter->copyBufferNotEmptyUpdated(false);
        return;
    }
    reportPasteFits();
}

// The buffer of another pedal's or the library's copy may hold presets of
// another model only: a paste would drop them all, so Paste is not offered.
bool PedalPresetsInterractor::pasteFits()
{
    const auto device = currentDevice();
    const auto data = dataManager();
    if (!device || !data)
        return false;
    // This local hides the member of the same name and holds the device type of the current pedal,
    // which the lambda compares with each buffered preset.
    const auto model = static_cast<std::int32_t>(device->deviceType());
    const auto& buffered = data->getDraggedPresets();
    return std::any_of(buffered.begin(), buffered.end(),
                       [model](const auto& preset) { return preset && PresetOps::deviceType(*preset) == model; });
}

void PedalPresetsInterractor::reportPasteFits()
{
    if (presenter)
        presenter->copyBufferNotEmptyUpdated(pasteFits());
}

void PedalPresetsInterractor::presetLoadedToVectorSelector(const DTO::PatchOrBackupLoadedToVectorDTO& record)
{
    if (presenter)
        presenter->presetLoadedToVector(record.fileName);
}

// Said whichever pedal the list shows now: the pedal whose write it was may
// have gone meanwhile.
void PedalPresetsInterractor::presetsNotWrittenSelector(const DTO::PresetsNotWrittenDTO& record)
{
    if (!presenter || record.numbers.empty())
        return;
    std::vector<std::pair<std::int32_t, std::string>> slots;
    // The names may be fewer than the numbers: numbers 4 and 7 with the single name "Lead" give
    // (4, "Lead") and (7, ""). A record without a device is reported with type -1.
    for (std::size_t i = 0; i < record.numbers.size(); ++i)
        slots.emplace_back(record.numbers[i], i < record.names.size() ? record.names[i] : std::string());
    const auto type = record.device ? static_cast<std::int32_t>(record.device->deviceType()) : -1;
    presenter->presetsNotWritten(type, slots);
}
