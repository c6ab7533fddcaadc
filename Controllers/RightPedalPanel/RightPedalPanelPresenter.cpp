/*
 * Turns the interactor's reports into what the right panel shows, and passes the panel's requests
 * back to the interactor or to the preset list's filter delegate. Pedal changes become numbered
 * models built from one reading of the pedal; most other reports go on as plain values, to the
 * output or to a registered callback. The output pointer is guarded by its own mutex, while the
 * numbering and its mutex are shared by all presenters in the process.
 */
#include "Controllers/RightPedalPanel/RightPedalPanelPresenter.h"

#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/MidiProtocol.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Updater/Version.h"

#include <cctype>

namespace {

constexpr const char* kUnknown = "-";
constexpr const char* kLookingUp = ". . .";

// The Kavrinth platform's family byte: Parrow, Tessaly, Cendral.
bool isKavrinthFamily(std::uint32_t fidpid) { return MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Kavrinth); }

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values other than EOF, which a plain char can hold for bytes above 127.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Guards the models' numbering: a model is read and numbered under it.
std::mutex& numberingMutex()
{
    // Allocated once and never deleted, so a thread that still builds a model while the process
    // exits does not meet a destroyed mutex.
    static std::mutex& numbering = *new std::mutex;
    return numbering;
}

// Read and raised only under numberingMutex(). The first model gets 1, so a default-built model
// with its 0 ranks below each numbered one.
std::uint64_t lastSequence = 0;

} // namespace

RightPedalPanelPresenter::RightPedalPanelPresenter(RightPedalPanelInterractor* interactor) : interactor_(interactor) {}

void RightPedalPanelPresenter::setOutput(std::shared_ptr<RightPedalPanelPresenterOutput> output)
{
    std::lock_guard lock(outputMutex_);
    output_ = std::move(output);
}

std::shared_ptr<RightPedalPanelPresenterOutput> RightPedalPanelPresenter::output() const
{
    // The caller gets its own shared pointer and the lock ends here. The output therefore stays
    // alive through the call made on it, and may call setOutput() from inside that call without a
    // deadlock.
    std::lock_guard lock(outputMutex_);
    return output_;
}

void RightPedalPanelPresenter::registerTimePresentationUpdatedCallback(std::function<void(int)> callback)
{
    timePresentationCallback_ = std::move(callback);
}

void RightPedalPanelPresenter::registerPresetListUpdatedCallback(std::function<void(bool)> callback)
{
    presetListCallback_ = std::move(callback);
}

void RightPedalPanelPresenter::registerAutocompleteCallback(AutocompleteCallback callback)
{
    autocompleteCallback_ = std::move(callback);
}

void RightPedalPanelPresenter::registerDeviceChannelCallback(std::function<void(int)> callback)
{
    deviceChannelCallback_ = std::move(callback);
}

std::shared_ptr<RightPedalPanelModel> RightPedalPanelPresenter::createModel(DC::Pedal& device)
{
    // The pedal is read and the model numbered in one step, so that the model
    // with the higher number holds the later reading.
    std::lock_guard lock(numberingMutex());
    auto model = std::make_shared<RightPedalPanelModel>();
    model->sequence = ++lastSequence;
    model->deviceName = device.getName();
    model->isHardwareConnected = device.isHardwareConnected();
    if (isKavrinthFamily(device.fidpid())) {
        if (const auto* display = device.display()) {
            model->displayModes = display->getDisplayModes();
            model->displayModeSelected = display->getDisplayModeIndex();
        }
    }
    const auto info = device.getConnectionInfo();
    // Without connection info the name, connection state and display modes still go out. The
    // remaining texts stay "-", the latest firmware too, since the lookup text is set only further
    // down.
    if (!info)
        return model;
    // A pedal that is not connected keeps "-" for channel and ports, but its serial number and
    // firmware version are still filled in below.
    if (model->isHardwareConnected) {
        model->channel = info->channel;
        model->inputPort = info->inputPort;
        model->outputPort = info->outputPort;
    }
    model->serialNumber = info->serialNumber;
    model->firmwareVersion = info->version.text;
    model->latestFirmwareVersion = kLookingUp;
    return model;
}

std::shared_ptr<RightPedalPanelModel> RightPedalPanelPresenter::createNoPedalModel()
{
    // Takes the same lock and counter as createModel(), so the two kinds of model can be ordered
    // against each other: if a pedal's model got 7 and this one 8, a late arrival of 7 is
    // recognisable as the older state.
    std::lock_guard lock(numberingMutex());
    auto model = std::make_shared<RightPedalPanelModel>();
    model->sequence = ++lastSequence;
    model->hasPedal = false;
    return model;
}

void RightPedalPanelPresenter::noDeviceUpdated()
{
    std::shared_ptr<const RightPedalPanelModel> model = createNoPedalModel();
    if (auto out = output())
        out->deviceUpdated(std::move(model));
}

void RightPedalPanelPresenter::deviceUpdated(const std::shared_ptr<DC::Pedal>& device)
{
    if (!device) {
        noDeviceUpdated();
        return;
    }
    // The model is built before the output is looked up, so a number is used up even when no one
    // receives it: numbers rise but may have gaps.
    std::shared_ptr<const RightPedalPanelModel> model = createModel(*device);
    if (auto out = output())
        out->deviceUpdated(std::move(model));
}

void RightPedalPanelPresenter::awailableVersionUpdated(const Updater::Version& version, bool isNewer)
{
    if (auto out = output())
        out->awailableVersionUpdated(version.toString(), isNewer);
}

void RightPedalPanelPresenter::updaterReadyToShow()
{
    if (auto out = output())
        out->presentUpdater();
}

void RightPedalPanelPresenter::displayModeUpdatedFromDevice(int index)
{
    if (auto out = output())
        out->displayModeUpdatedFromDevice(index);
}

void RightPedalPanelPresenter::writeButtonUpdated(bool enabled)
{
    if (auto out = output())
        out->writeButtonUpdated(enabled);
}

void RightPedalPanelPresenter::presetListUpdated(bool loading)
{
    // Calling an empty std::function throws std::bad_function_call, so a report that comes before
    // registration is dropped here.
    if (presetListCallback_)
        presetListCallback_(loading);
}

void RightPedalPanelPresenter::deviceChannelUpdated(int channel)
{
    if (deviceChannelCallback_)
        deviceChannelCallback_(channel);
}

void RightPedalPanelPresenter::searchTextChanged(const std::string& text)
{
    if (filterDelegate_)
        filterDelegate_->searchTextChanged(text);
}

void RightPedalPanelPresenter::autocompleteUpdated(const std::string& text)
{
    // The vector is refilled in place, not replaced: whoever kept the pointer from an earlier
    // callback or from suggestions() sees its contents change.
    suggestions_->clear();
    // An empty text must be stopped here, because find() with an empty pattern matches at position
    // 0 and would suggest the pedal's whole engine list.
    if (!text.empty()) {
        if (const auto device = RightPedalPanelInterractor::currentDevice()) {
            const std::string pattern = upper(text);
            // Kept in a local because found, and the loop over its engines, point into it.
            const auto catalogue = Engine::getEngineList();
            const auto found = catalogue.find(device->deviceType());
            if (found != catalogue.end()) {
                for (const auto& [id, engine] : found->second) {
                    // Both sides are put in upper case first: "ver" becomes "VER" and is found at
                    // position 2 of "REVERB", so a name such as "Reverb" is suggested.
                    if (upper(engine.name).find(pattern) == std::string::npos)
                        continue;
                    PresetEngine copy;
                    copy.id = engine.id;
                    copy.name = engine.name;
                    copy.letter = engine.letter;
                    copy.color = engine.color;
                    suggestions_->push_back(std::move(copy));
                }
            }
        }
    }
    // Reported even when nothing matched, with false as the second argument, so that the receiver
    // learns that the earlier suggestions are gone.
    if (autocompleteCallback_)
        autocompleteCallback_(suggestions_, !suggestions_->empty());
}

void RightPedalPanelPresenter::updateFilterPresets(const std::vector<DC::DeviceType>& pedalTypes,
                                                   const Engines& engines)
{
    if (filterDelegate_)
        filterDelegate_->filterUpdated(pedalTypes, engines);
}

void RightPedalPanelPresenter::updateFilterNode(const Engines& engines, const std::vector<std::string>& tags)
{
    if (filterDelegate_)
        filterDelegate_->updateFilterNode(engines, tags);
}

// Shows nothing itself: the output is told to present the updater when the interactor reports
// updaterReadyToShow().
void RightPedalPanelPresenter::showUpdater()
{
    if (interactor_)
        interactor_->prepareUpdater();
}

void RightPedalPanelPresenter::closeUpdater()
{
    if (interactor_)
        interactor_->resetUpdaterState();
}

void RightPedalPanelPresenter::requestCurrentDeviceFirmwareVersion()
{
    if (!interactor_)
        return;
    // Without a current pedal no lookup starts. Otherwise the result comes back later through
    // awailableVersionUpdated().
    if (const auto device = RightPedalPanelInterractor::currentDevice())
        interactor_->requestFirmwareVersion(static_cast<int>(device->fidpid()));
}

// The user's choice on its way to the interactor; displayModeUpdatedFromDevice() carries a mode
// the other way, to the output.
void RightPedalPanelPresenter::displayModeUpdated(int index)
{
    if (interactor_)
        interactor_->displayModeUpdated(index);
}

bool RightPedalPanelPresenter::isWriteButtonEnabled() { return interactor_ && interactor_->isWriteButtonEnabled(); }

std::shared_ptr<const Updater::UpdaterSetup> RightPedalPanelPresenter::updaterSetup() const
{
    return interactor_ ? interactor_->getUpdaterSetup() : nullptr;
}
