#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"

#include "Core.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiProtocol.h"
#include "Profiles/ModelProfile.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Version.h"
#include "Utils/ThreadPool.h"

#include <chrono>

namespace RightPanel {

bool isNewerFirmware(DC::DeviceType type, const DC::Version& installed, const Updater::Version& latest)
{
    const auto& revision = latest.appRevision;
    if (DC::profileOf(type).screens.newerFirmwareByBeta)
        return installed < DC::Version(revision.major, revision.minor, revision.beta);
    return installed.major < revision.major || (installed.major == revision.major && installed.minor < revision.minor);
}

} // namespace RightPanel

RightPedalPanelInterractor::~RightPedalPanelInterractor() { close(); }

std::shared_ptr<DeviceManager> RightPedalPanelInterractor::deviceManager()
{
    return Core::Instance()->deviceManager.load();
}

RightPedalPanelInterractor::DevicePtr RightPedalPanelInterractor::currentDevice()
{
    const auto manager = deviceManager();
    return manager ? manager->currentPedal() : nullptr;
}

bool RightPedalPanelInterractor::isCurrent(const DevicePtr& device) { return device && device == currentDevice(); }

void RightPedalPanelInterractor::start() { subscribe(); }

void RightPedalPanelInterractor::close()
{
    unsubscribe();
    // A worker still waiting on the gate (the updater is open) is let go with
    // the stop flag and ends without resuming discovery: the engine is ending
    // or this screen is gone.
    stopping_ = true;
    if (updaterWorker_.joinable()) {
        updaterGate_.release();
        updaterWorker_.join();
    }
}

void RightPedalPanelInterractor::requestFirmwareVersion(int fidpid)
{
    auto repository = Updater::FirmwareRepository::Instance();
    if (!repository)
        return;
    repository->getVersion(fidpid, [presenter = presenter_, fidpid](std::shared_ptr<Updater::Version> latest) {
        if (!latest || !presenter)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto manager = deviceManager();
        if (!manager)
            return;
        const auto device = manager->currentPedal();
        if (!device || device->isVirtual())
            return;
        // An answer for the model of a pedal that is no longer current would
        // offer that model's release to another pedal.
        if (static_cast<int>(device->fidpid()) != fidpid)
            return;
        const bool newer = RightPanel::isNewerFirmware(device->deviceType(), device->version(), *latest);
        const Updater::Version copy = *latest;
        presenter->awailableVersionUpdated(copy, newer);
    });
}

void RightPedalPanelInterractor::prepareUpdater() { prepareUpdater(currentDevice()); }

void RightPedalPanelInterractor::prepareUpdater(const DevicePtr& device)
{
    if (!device || stopping_.load())
        return;
    if (updaterPresented_.exchange(true))
        return;
    if (const auto manager = deviceManager())
        DC::Events::publish<DC::Events::EventName::EditorPanelClearCache>(manager->eventBus);
    updaterGate_.acquire();
    gateTaken_ = true;
    // The worker before this one has ended: it cleared the flag last.
    if (updaterWorker_.joinable())
        updaterWorker_.join();
    updaterWorker_ = DC::ThreadFactory::start("RPanelUpdater", [this, device] { runUpdaterWorker(device); });
}

void RightPedalPanelInterractor::runUpdaterWorker(DevicePtr device)
{
    {
        std::shared_ptr<const Updater::UpdaterSetup> setup(device->getUpdaterSetup());
        std::lock_guard lock(setupMutex_);
        updaterSetup_ = std::move(setup);
    }
    auto manager = deviceManager();
    if (manager)
        manager->pauseScaner();
    if (presenter_)
        presenter_->updaterReadyToShow();

    updaterGate_.acquire();
    updaterGate_.release();
    if (stopping_.load())
        return;

    if (manager) {
        // The pedal the updater was opened for is selected once it is found again.
        {
            std::lock_guard lock(setupMutex_);
            if (updaterSetup_ && !updaterSetup_->serialNumber.empty())
                manager->preferAsCurrent(
                    std::string(updaterSetup_->serialNumber.begin(), updaterSetup_->serialNumber.end()));
        }
        manager->resumeScaner();
    }
    manager.reset();
    {
        std::lock_guard lock(setupMutex_);
        updaterSetup_.reset();
    }
    updaterPresented_ = false;
}

void RightPedalPanelInterractor::resetUpdaterState()
{
    // Only the permit the preparation took goes back: a close without an
    // open updater must not leave the next one's gate open.
    if (gateTaken_.exchange(false))
        updaterGate_.release();
}

void RightPedalPanelInterractor::joinUpdaterWorker()
{
    if (updaterWorker_.joinable())
        updaterWorker_.join();
}

std::shared_ptr<const Updater::UpdaterSetup> RightPedalPanelInterractor::getUpdaterSetup() const
{
    std::lock_guard lock(setupMutex_);
    return updaterSetup_;
}

void RightPedalPanelInterractor::displayModeUpdated(int index)
{
    const auto device = currentDevice();
    if (!device || !MidiProtocol::isFamily(device->fidpid(), MidiProtocol::Family::Kavrinth))
        return;
    if (auto* display = device->display())
        display->setDisplayMode(index, false);
}

bool RightPedalPanelInterractor::isWriteButtonEnabled() const
{
    const auto device = currentDevice();
    return device && device->isWriteButtonEnabled();
}

// ---- handlers

void RightPedalPanelInterractor::deviceUpdatedSelector(const DevicePtr& device)
{
    if (!presenter_)
        return;
    // No current pedal: the last one was closed, or discovery paused for the
    // updater let go of every pedal. A report that came late, once another
    // pedal was made current, leaves that one shown.
    if (!device) {
        if (!currentDevice())
            presenter_->noDeviceUpdated();
        return;
    }
    if (!isCurrent(device))
        return;
    presenter_->deviceUpdated(device);
    if (!device->isVirtual() && device->getState() == DeviceConnectionState::Connected)
        requestFirmwareVersion(static_cast<int>(device->fidpid()));
}

void RightPedalPanelInterractor::deviceConnectionUpdatedSelector(const DevicePtr& device)
{
    if (!isCurrent(device) || !presenter_)
        return;
    presenter_->deviceUpdated(device);
    // The new record shows the latest version as being looked up: a replugged
    // pedal is asked again, as a new current one is.
    if (!device->isVirtual() && device->getState() == DeviceConnectionState::Connected)
        requestFirmwareVersion(static_cast<int>(device->fidpid()));
}

void RightPedalPanelInterractor::updatePrompted(const DevicePtr& device) { prepareUpdater(device); }

void RightPedalPanelInterractor::presetListUpdateSelector(const DevicePtr& device)
{
    // The list's record carries no loading state; the report has no listener.
    if (isCurrent(device) && presenter_)
        presenter_->presetListUpdated(false);
}

void RightPedalPanelInterractor::displayModeUpdatedSelector(const DevicePtr& device, int index)
{
    if (isCurrent(device) && presenter_)
        presenter_->displayModeUpdatedFromDevice(index);
}

void RightPedalPanelInterractor::writeButtonStateSelector(const DevicePtr& device, bool enabled)
{
    if (isCurrent(device) && presenter_)
        presenter_->writeButtonUpdated(enabled);
}

void RightPedalPanelInterractor::deviceChannelUpdated(const DevicePtr& device, int channel)
{
    if (isCurrent(device) && presenter_)
        presenter_->deviceChannelUpdated(channel);
}
