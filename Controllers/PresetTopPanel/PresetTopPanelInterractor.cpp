/*
 * Turns messages from the device manager's event bus into calls on the presenter, and passes undo
 * and redo clicks the other way, to the current pedal. start() stores the manager and subscribes;
 * the handler there sorts messages by name and drops reports about a pedal that is not the current
 * one. Live state and preset reports take the two longer paths, which pick the preset to show,
 * adjust its name, number or engine, and hand it over with the slot count and the changed mark.
 * The current pedal is looked up anew on every use, so a late message is judged against the pedal
 * selected now.
 */
#include "Controllers/PresetTopPanel/PresetTopPanelInterractor.h"

#include "Core.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Profiles/ModelProfile.h"
#include "Utils/StringFormatter.h"

namespace {

using DC::DeviceTypes::isKavrinthDevice;
using DC::Events::EventName;

// The panel shows the pedal's own slots (ScreenTraits::topPanelShowsPedalSlots).
bool showsPedalSlots(const DC::Pedal& device)
{
    return DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(device.fidpid())).screens.topPanelShowsPedalSlots;
}

// The stand-in for a slot without a preset, of a model whose panel shows the
// pedal's own slots.
std::shared_ptr<Preset> emptySlotPreset(DC::DeviceType type)
{
    auto preset = std::make_shared<PedalPreset>();
    preset->number = -1;
    preset->deviceType = type;
    return preset;
}

// A preset read from the pedal's manual mode is shown as such.
void nameManualMode(Preset& preset)
{
    // This renames the object it is given, not a copy, so other holders of the same pointer see
    // the new name too.
    if (preset.isManualMode)
        preset.setName("(manual mode)", true);
}

std::uint16_t slotCountOf(const DC::Pedal& device)
{
    // Without device info the count is 0, which reaches the display as its presetStorageSize.
    const auto info = device.DeviceInfo();
    return info ? info->slotCount : 0;
}

} // namespace

// The bus handler captures this, so the subscription has to end before the presenter and model it
// uses are destroyed.
PresetTopPanelInterractor::~PresetTopPanelInterractor() { subscription_.reset(); }

std::shared_ptr<DC::Pedal> PresetTopPanelInterractor::current() const
{
    // The weak pointer keeps the panel from prolonging the manager's life. The result is null
    // before start(), once the manager is gone, and while no pedal is current.
    auto devices = manager_.lock();
    return devices ? devices->currentPedal() : nullptr;
}

bool PresetTopPanelInterractor::isCurrent(const std::shared_ptr<DC::Pedal>& device) const
{
    // The null test matters: with no current pedal, a null device would otherwise compare equal to
    // current(), and the handlers would go on to dereference it.
    return device && device == current();
}

void PresetTopPanelInterractor::start()
{
    auto devices = Core::Instance()->deviceManager.load();
    // Set before subscribing, because the handler's isCurrent checks go through this pointer.
    // Without a manager there is no subscription, and a later start() is needed to get one.
    manager_ = devices;
    if (!devices)
        return;
    subscription_ = DC::Events::subscribeMessages(
        devices->eventBus,
        {EventName::CurrentStateUpdate, EventName::CurrentPresetUpdate, EventName::PedalHistoryUpdate,
         EventName::SingleHistoryAdded, EventName::DeviceListUpdate, EventName::PresetChangedBadgeUpdated,
         EventName::PresetSelection, EventName::DeviceConnectionUpdated, EventName::CurrentDeviceChanges},
        [this](const DC::Events::Message& message) {
            // Messages handled while no presenter is set are dropped, not kept for later, so the
            // presenter belongs in place before start().
            if (!presenter_)
                return;
            switch (message.name()) {
            case EventName::CurrentStateUpdate:
                currentStateUpdated(message.record<EventName::CurrentStateUpdate>().device);
                break;
            case EventName::CurrentPresetUpdate: {
                const auto& record = message.record<EventName::CurrentPresetUpdate>();
                currentPresetUpdated(record.device, record.preset, record.isChanged);
                break;
            }
            case EventName::PedalHistoryUpdate: {
                const auto& record = message.record<EventName::PedalHistoryUpdate>();
                // The entry count comes from the message, but the selected index is read from the
                // pedal at the time of handling.
                if (isCurrent(record.device))
                    presenter_->updateHistoryButtons(
                        historyMask(record.history.size(), record.device->getSelectedHistoryIndex()));
                break;
            }
            case EventName::SingleHistoryAdded:
                // A newly added entry is taken as the newest one, with nothing to redo, so neither
                // count nor selection is consulted.
                if (isCurrent(message.record<EventName::SingleHistoryAdded>().device))
                    presenter_->updateHistoryButtons(HistoryIndexMask::previousOnly);
                break;
            case EventName::DeviceListUpdate:
                if (message.record<EventName::DeviceListUpdate>().deviceList.empty())
                    presenter_->clearTopPreset();
                break;
            case EventName::PresetChangedBadgeUpdated: {
                const auto& record = message.record<EventName::PresetChangedBadgeUpdated>();
                // For these models the changed mark reaches the strip only along with a preset,
                // through the two currentPresetUpdated calls.
                if (record.device && showsPedalSlots(*record.device))
                    break;
                if (isCurrent(record.device))
                    presenter_->currentPresetChanged(record.isChanged);
                break;
            }
            case EventName::PresetSelection: {
                const auto& record = message.record<EventName::PresetSelection>();
                if (isCurrent(record.device))
                    presenter_->indexUpdated(record.index, record.device->deviceType());
                break;
            }
            case EventName::DeviceConnectionUpdated: {
                const auto& device = message.record<EventName::DeviceConnectionUpdated>().device;
                if (isCurrent(device))
                    presenter_->setSaveButtonEnable(device->isHardwareConnected());
                break;
            }
            case EventName::CurrentDeviceChanges: {
                const auto& device = message.record<EventName::CurrentDeviceChanges>().device;
                // No current pedal any more: nothing of the closed one stays,
                // and there is nothing to save.
                if (!device) {
                    // A message without a device that is handled after another pedal became
                    // current must not wipe that pedal's display.
                    if (!current()) {
                        model_.currentPreset.reset();
                        presenter_->clearTopPreset();
                        presenter_->setSaveButtonEnable(false);
                    }
                    break;
                }
                if (isCurrent(device))
                    presenter_->setSaveButtonEnable(device->isHardwareConnected());
                break;
            }
            default:
                break;
            }
        },
        DC::Events::Delivery::MainThread);
}

// Reports the engine first and the preset second; the engine goes out even when no preset is
// found. model_.currentPreset is left as it was, since only currentPresetUpdated fills it.
void PresetTopPanelInterractor::currentStateUpdated(const std::shared_ptr<DC::Pedal>& device)
{
    if (!isCurrent(device))
        return;
    const auto info = device->DeviceInfo();
    const DC::DeviceType type = info ? info->deviceType : device->deviceType();
    // The byte-opcode pedals' engine is parameter 19, known by that number;
    // the others' by the name of their engine parameter.
    const bool byNumber = isKavrinthDevice(type);
    std::string selector = byNumber ? std::string("19") : (info ? info->engineSelector : std::string());
    lowercase(&selector);
    const auto values = byNumber ? device->getCurrentStateIDs() : device->getCurrentState();
    const auto found = values.find(selector);
    // A missing engine value falls back to 0 for the display. The later test of found keeps this
    // fallback from being written into a preset as if the pedal had reported it.
    const std::int32_t engineId = found == values.end() ? 0 : found->second;
    PresetEngine engine = Engine::getEngine(engineId, type);
    const auto slots = device->getPresetList();
    // With no slots in the list, the engine's name and letter are blanked, but the engine is still
    // sent.
    if (showsPedalSlots(*device) && slots.empty()) {
        engine.name.clear();
        engine.letter.clear();
    }
    presenter_->engineUpdated(engine);

    std::shared_ptr<Preset> preset;
    bool changed = false;
    const std::int32_t index =
        device->getCurrentStatePtr() ? device->getCurrentStatePtr()->mCurrentPresetNumber.load() : -1;
    // The lower bound has to be checked before the cast to the map's key type: -1, used when there
    // is no state, would become 65535.
    if (index >= 0 && static_cast<std::size_t>(index) < slots.size()) {
        const auto entry = slots.find(static_cast<std::uint16_t>(index));
        if (entry != slots.end() && entry->second) {
            preset = entry->second;
            changed = entry->second->getIsChanged();
        }
    }
    if (!preset && DC::profileOf(device->deviceType()).screens.topPanelShowsPedalSlots)
        preset = emptySlotPreset(device->deviceType());
    // For the other models nothing is sent when no slot matches, so the strip keeps the preset it
    // already shows.
    if (!preset)
        return;
    if (!isKavrinthDevice(type))
        nameManualMode(*preset);
    // The slot's record keeps the engine it was given last (the preset list
    // gives it the live one from this same report, perhaps after the strip
    // has it): the strip shows the engine the pedal plays now, as an undo or
    // a redo has left it.
    if (found != values.end() && !DC::DeviceTypes::isJQDevice(type) && PresetOps::engine(*preset) != engineId) {
        // The slot's record is shared with the pedal's list, so the engine is changed on a copy.
        // With 3 in the record and 5 reported live, the strip gets a copy with 5 and the record
        // keeps 3.
        preset = PresetOps::copyWithUUID(*preset);
        PresetOps::setEngine(*preset, engineId);
    }
    presenter_->currentPresetUpdated(preset, Source(1), slotCountOf(*device), changed,
                                     static_cast<std::int32_t>(device->deviceType()));
}

void PresetTopPanelInterractor::currentPresetUpdated(const std::shared_ptr<DC::Pedal>& device,
                                                     std::shared_ptr<Preset> preset, bool isChanged)
{
    if (!isCurrent(device))
        return;
    const Source source = device->getCurrentPresetSource();
    // For this source the preset takes the number of the pedal's current slot, because the
    // presenter reads the number from the preset itself. The caller's object is changed, not a
    // copy.
    if (source == Source(0) && preset && device->getCurrentStatePtr())
        preset->setNumber(device->getCurrentStatePtr()->mCurrentPresetNumber.load(), false);
    if (preset)
        nameManualMode(*preset);
    if (!preset && DC::profileOf(device->deviceType()).screens.topPanelShowsPedalSlots)
        preset = emptySlotPreset(device->deviceType());
    // May be null, in which case the presenter shows its text for no preset. Stored first, so
    // model() already agrees with what the presenter is being told.
    model_.currentPreset = preset;
    presenter_->currentPresetUpdated(preset, source, slotCountOf(*device), isChanged,
                                     static_cast<std::int32_t>(device->deviceType()));
    presenter_->setSaveButtonEnable(device->isHardwareConnected());
}

void PresetTopPanelInterractor::historyPreviousClicked()
{
    if (auto device = current())
        device->selectPreviousHistory();
}

void PresetTopPanelInterractor::historyNextClicked()
{
    if (auto device = current())
        device->selectNextHistory();
}

bool PresetTopPanelInterractor::isSaveSupported() const
{
    const auto device = current();
    return device && !showsPedalSlots(*device);
}

// Entry 0 is the oldest. With 3 entries, selected 2 or -1 gives previousOnly, 0 gives nextOnly and
// 1 gives both.
HistoryIndexMask PresetTopPanelInterractor::historyMask(std::size_t count, std::int32_t selected)
{
    // This test must come first: an empty history with -1 selected, or a single entry at 0, would
    // otherwise match the next test and offer an undo.
    if (count <= 1)
        return HistoryIndexMask::none;
    if (selected == -1 || selected == static_cast<std::int32_t>(count) - 1)
        return HistoryIndexMask::previousOnly;
    if (selected == 0)
        return HistoryIndexMask::nextOnly;
    return HistoryIndexMask::both;
}
