/*
 * Carries device events from the manager's event bus to the presenter, turning device pointers
 * into list indices and, for JQ devices, raw parameter names and values into those the panel
 * shows. subscribe ties each event to a handler; most handlers drop unwanted devices, look up the
 * index and pass the rest on. Lamp switches take a second path: hookUpLeds gives each blinker a
 * callback that either posts the switch to the main thread or stores it until setPedalsInSight
 * brings the pedal into view. activeChannel_, set from a full state, decides how later single
 * parameters and captions are read. The lamp store and the list of pedals in sight share
 * sightMutex_.
 */
#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"

#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Profiles/ModelProfile.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <string>

using DC::Events::Delivery;
using DC::Events::EventName;

namespace {

// The channel prefix "[1]" or "[2]" and nothing more.
std::string withoutChannel(const std::string& name) { return name.size() > 3 ? name.substr(3) : std::string(); }

} // namespace

// A second call does nothing while subscriptions_ holds entries; otherwise every event would be
// handled twice. After unsubscribe it can be called again. The handlers capture this as a bare
// pointer, so the subscriptions must not outlive the interactor.
void CentralPedalPanelInterractor::subscribe()
{
    const auto manager = deviceManager();
    if (!manager || !subscriptions_.empty())
        return;
    auto& bus = manager->eventBus;
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceListUpdate>(
        bus, [this](const auto& record) { deviceListUpdated(record.deviceList); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::CurrentDeviceChanges>(
        bus, [this](const auto& record) { currentDeviceUpdated(record.device); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::CurrentStateUpdate>(
        bus, [this](const auto& record) { currentStateUpdated(record.device, record.state); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DisplayUpdate>(
        bus, [this](const auto& record) { displayUpdated(record.device, record.text); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceConnectionUpdated>(
        bus, [this](const auto& record) { deviceConnectionUpdated(record.device); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::SingleParamaterUpdated>(
        bus, [this](const auto& record) { singleParameterUpdated(record.device, record.name, record.value); },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::InterfaceInformationUpdate>(
        bus, [this](const auto& record) { interfaceInformationUpdated(record.device, record.values); },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::ActiveControlUpdated>(
        bus,
        [this](const auto& record) {
            activeControlUpdated(record.controlName, record.value, record.deviceType, record.deviceSerial);
        },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::Param12Updated>(
        bus, [this](const auto& record) { param12Updated(record.device, record.names); }, Delivery::MainThread));
}

void CentralPedalPanelInterractor::unsubscribe() { subscriptions_.clear(); }

// True only when the panel follows the current device alone and this is another device. With the
// flag off, nothing is filtered.
bool CentralPedalPanelInterractor::filteredOut(const DevicePtr& device) const
{
    return followCurrentDeviceOnly.load() && device != currentDevice();
}

int CentralPedalPanelInterractor::indexOf(const DevicePtr& device) const
{
    return presenter_ ? presenter_->indexOf(device) : -1;
}

// The device must not be null, as it is used without a test. When getMappedValue returns false the
// raw value is returned, whatever the call left in mapped.
std::int32_t CentralPedalPanelInterractor::toControlValue(const DevicePtr& device, const std::string& name,
                                                          std::int32_t value) const
{
    std::int32_t mapped = value;
    return getMappedValue(device->getSerialNumber(), name, value, mapped, false) ? mapped : value;
}

void CentralPedalPanelInterractor::deviceListUpdated(const std::vector<DevicePtr>& devices)
{
    // The model keeps the list whole, while the presenter leaves some pedals out of its own.
    // Indices must therefore come from indexOf and not from a position in model.devices.
    model.devices = devices;
    if (presenter_)
        presenter_->deviceListUpdated(devices);
    hookUpLeds(devices);
}

void CentralPedalPanelInterractor::hookUpLeds(const std::vector<DevicePtr>& devices)
{
    for (const auto& device : devices) {
        if (!device)
            continue;
        const auto info = device->DeviceInfo();
        if (!info || (info->ledParameters.empty() && info->blinkingLeds.empty()))
            continue;
        // A blinker that already has a switcher is left alone, so a repeated device list neither
        // replaces the callback nor starts the thread again.
        const auto blinker = device->getLEDBlincker();
        if (!blinker || blinker->isStateSwitcherSet())
            continue;
        // Holds neither the pedal nor the panel: each switch of a pedal in
        // sight is posted to the main thread, where both are looked up again.
        // The panel outlives a call: its close clears the switcher first.
        blinker->setStateSwitcher(
            [panel = std::weak_ptr<CentralPedalPanelInterractor*>(self_),
             pedal = std::weak_ptr<DC::Pedal>(device)](const std::string& led, std::int32_t value) {
                // A switch for a pedal out of sight ends here as a stored value and costs no post
                // to the main thread. If the panel or pedal is gone, the code falls through to the
                // posted task, which then finds the same and returns.
                if (const auto holder = panel.lock(); holder && *holder)
                    if (const auto target = pedal.lock(); target && (*holder)->keepLampOutOfSight(target, led, value))
                        return;
                performOnMainThread([panel, pedal, led, value] {
                    const auto holder = panel.lock();
                    const auto target = pedal.lock();
                    if (!holder || !*holder || !target)
                        return;
                    CentralPedalPanelInterractor& interactor = **holder;
                    // The index is looked up when the task runs, not when the lamp switched,
                    // because the device list may have changed in between. A pedal no longer
                    // listed gives -1 and the switch is dropped.
                    const int index = interactor.indexOf(target);
                    if (index >= 0 && interactor.presenter_)
                        interactor.presenter_->receiveParameterUpdate(led, value, index, false);
                });
            });
        // Started only after the switcher is set, so the first switch already has a receiver.
        blinker->startBlinckerTread();
        hookedBlinkers_.push_back(blinker);
    }
}

// Returns true when the value was stored and the caller must not post it, false when the pedal is
// in sight. Only the latest value of each lamp is kept: switches 1, 0, 1 leave a single 1 to hand
// on later.
bool CentralPedalPanelInterractor::keepLampOutOfSight(const DevicePtr& device, const std::string& led,
                                                      std::int32_t value)
{
    std::lock_guard lock(sightMutex_);
    const bool seen =
        allInSight_ || std::any_of(inSight_.begin(), inSight_.end(), [&](const auto& p) { return p.lock() == device; });
    if (seen) {
        // A state kept from before is older than this one, shown now.
        if (const auto kept = lampsOutOfSight_.find(device); kept != lampsOutOfSight_.end())
            kept->second.erase(led);
        return false;
    }
    lampsOutOfSight_[device][led] = value;
    return true;
}

// Replaces the set of pedals in sight and hands on the lamp values stored for those that have come
// into view. Both are settled under one lock, so a concurrent switch is either stored before and
// collected here, or finds its pedal in sight and is posted; none falls between.
void CentralPedalPanelInterractor::setPedalsInSight(const std::vector<DevicePtr>& devices)
{
    std::vector<std::pair<DevicePtr, Values>> shown;
    {
        std::lock_guard lock(sightMutex_);
        allInSight_ = false;
        inSight_.assign(devices.begin(), devices.end());
        for (auto it = lampsOutOfSight_.begin(); it != lampsOutOfSight_.end();) {
            const auto device = it->first.lock();
            // The pedal no longer exists, so its stored lamps can never be shown and are removed.
            if (!device) {
                it = lampsOutOfSight_.erase(it);
                continue;
            }
            if (std::find(devices.begin(), devices.end(), device) == devices.end()) {
                ++it;
                continue;
            }
            // Only collected here: calling the presenter under sightMutex_ would make blinker
            // callbacks wait for the view.
            shown.emplace_back(device, std::move(it->second));
            it = lampsOutOfSight_.erase(it);
        }
    }
    // Handed on here, under no lock, before any switch the blinkers post from now.
    for (const auto& [device, lamps] : shown) {
        const int index = indexOf(device);
        if (index < 0 || !presenter_)
            continue;
        for (const auto& [led, value] : lamps)
            presenter_->receiveParameterUpdate(led, value, index, false);
    }
}

// A change that is no longer current when it is delivered is dropped, so the model does not step
// back to an older device.
void CentralPedalPanelInterractor::currentDeviceUpdated(const DevicePtr& device)
{
    if (!device || device != currentDevice())
        return;
    model.currentDevice = device;
    if (presenter_)
        presenter_->currentDeviceUpdatedByCore(model);
}

void CentralPedalPanelInterractor::currentStateUpdated(const DevicePtr& device, const Values& state)
{
    if (!device || filteredOut(device))
        return;
    // Done before the index test, so the blink timing follows the state even for a pedal the
    // presenter does not list.
    if (const auto blinker = device->getLEDBlincker(); blinker && blinker->isStateSwitcherSet())
        blinker->updateDelay(state);
    const int index = indexOf(device);
    if (index < 0 || !presenter_)
        return;
    const auto type = device->deviceType();
    // Other devices' states go on unchanged; the channel and effect handling below is for JQ
    // devices alone.
    if (!DC::DeviceTypes::isJQDevice(type)) {
        presenter_->receiveCurrentStateUpdated(state, index);
        return;
    }
    // A state without this entry leaves the earlier channel in force.
    if (const auto channel = state.find("active channel"); channel != state.end())
        activeChannel_ = channel->second;
    const int channel = activeChannel_.load();
    const std::string prefix = "[" + std::to_string(channel) + "]";
    const std::string effect = getCurrentEffectNameForChannel(channel, device);
    Values shown;
    for (const auto& [name, raw] : state) {
        const std::int32_t value = toControlValue(device, name, raw);
        // Names without a bracket keep their name. Of the others, those of the active channel pass
        // with the prefix and effect name removed: with channel 2, prefix is "[2]", so "[2]..."
        // entries pass and "[1]..." entries are left out, apart from the type handled below.
        const auto close = name.find(']');
        if (close == std::string::npos) {
            shown[name] = value;
            continue;
        }
        if (name.compare(0, close + 1, prefix) == 0)
            shown[removeEffectNameFromCentralPanelParamName(effect, name.substr(close + 1), type)] = value;
        // The other channel's type is shown as "_type", which cannot overwrite the active
        // channel's own entry. On channel 1 this happens only if "[2]state" is absent or 0; on
        // channel 2, "[1]type" is shown without such a test.
        if (channel == 1 && name == "[2]type") {
            const auto other = state.find("[2]state");
            if (other == state.end() || other->second == 0)
                shown["_type"] = value;
        } else if (channel == 2 && name == "[1]type") {
            shown["_type"] = value;
        }
    }
    presenter_->receiveCurrentStateUpdated(shown, index);
}

void CentralPedalPanelInterractor::displayUpdated(const DevicePtr& device, const std::string& text)
{
    if (!device || filteredOut(device))
        return;
    const int index = indexOf(device);
    if (index >= 0 && presenter_)
        presenter_->receiveDisplayUpdated(text, index);
}

void CentralPedalPanelInterractor::deviceConnectionUpdated(const DevicePtr& device)
{
    if (device && presenter_)
        presenter_->deviceConnectionChanged(device, device == currentDevice());
}

void CentralPedalPanelInterractor::singleParameterUpdated(const DevicePtr& device, const std::string& name,
                                                          std::int32_t value)
{
    if (!device)
        return;
    // Cab values are folded into 0 to 2 for non-negative input, so 7 becomes 1. This comes before
    // the mapping for JQ devices, which then sees the folded number.
    std::int32_t shown = name == "Cab" ? value % 3 : value;
    const int index = indexOf(device);
    if (index < 0 || !presenter_)
        return;
    std::string id = name;
    const auto type = device->deviceType();
    if (DC::DeviceTypes::isJQDevice(type)) {
        // The mapping needs the full name, so it runs before the channel prefix is cut off.
        shown = toControlValue(device, id, shown);
        const int channel = activeChannel_.load();
        if (id.size() > 1 && (id[1] == '1' || id[1] == '2')) {
            const int digit = id[1] - '0';
            id = withoutChannel(id);
            // Once the prefix is gone, the two channels' Param1 look the same, so the digit read
            // beforehand decides: with channel 1 active, "[2]Param1" stops here and "[1]Param1"
            // goes on as "Param1".
            if ((id == "Param1" || id == "Param2") && digit != channel)
                return;
        }
        id = removeEffectNameFromCentralPanelParamName(getCurrentEffectNameForChannel(channel, device), id, type);
    }
    presenter_->receiveParameterUpdate(id, shown, index, true);
}

// Accepts the current device only, whether or not followCurrentDeviceOnly is set.
void CentralPedalPanelInterractor::interfaceInformationUpdated(const DevicePtr& device, const Values& values)
{
    if (!device || device != currentDevice())
        return;
    const int index = indexOf(device);
    if (index >= 0 && presenter_)
        presenter_->recieveInterfaceInformationUpdated(values, index);
}

void CentralPedalPanelInterractor::activeControlUpdated(const std::string& name, std::int32_t value, int deviceType,
                                                        const std::string& serialNumber)
{
    const auto current = currentDevice();
    if (!current || !presenter_)
        return;
    const std::string currentSerial = current->getSerialNumber();
    // The serial number decides when the current pedal has one. If it is empty, an equal device
    // type is enough.
    const bool counts =
        currentSerial.empty() ? deviceType == static_cast<int>(current->deviceType()) : serialNumber == currentSerial;
    if (counts)
        presenter_->activeControlUpdated(name, value);
}

void CentralPedalPanelInterractor::param12Updated(const DevicePtr& device, const std::vector<std::string>& names)
{
    if (!device || filteredOut(device))
        return;
    const int index = indexOf(device);
    const int channel = activeChannel_.load();
    if (index < 0 || channel <= 0 || !presenter_)
        return;
    std::vector<std::string> captions;
    // Each channel owns two neighbouring places: channel 1 takes 0 and 1, channel 2 takes 2 and 3.
    // A place beyond the end of names gives an empty caption, so the presenter receives two
    // captions whatever the length of names.
    for (int place : {2 * channel - 2, 2 * channel - 1}) {
        std::string caption = place < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(place)] : "";
        if (!caption.empty()) {
            caption = withoutChannel(caption);
            if (DC::profileOf(device->deviceType()).screens.captionsLeadWithEffectWord) {
                // Cuts the leading word where the profile asks for it: "[1]Abc Def" has become
                // "Abc Def" and ends as "Def". A caption without a space stays whole.
                const auto space = caption.find(' ');
                if (space != std::string::npos)
                    caption = caption.substr(space + 1);
            }
        }
        captions.push_back(caption);
    }
    presenter_->receiveParam12Updated(captions, index);
}
