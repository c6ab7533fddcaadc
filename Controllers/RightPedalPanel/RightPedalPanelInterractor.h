#pragma once

#include "Controllers/RightPedalPanel/RightPedalPanelInterractorOutput.h"
#include "Registry/DeviceType.h"
#include "DeviceManager/MidiDevice/Version.h"
#include "EventCenter/EventBus.h"
#include "Timer/Timer.h"
#include "UpdaterSetup/UpdaterSetup.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace DC {
class Pedal;
}
namespace Updater {
class Version;
}
class DeviceManager;

namespace RightPanel {

// Whether the latest firmware is newer than the pedal's. The Cendral JQ
// orders versions as the engine does (a beta below every release); every
// other model compares major and minor and leaves the beta mark out.
bool isNewerFirmware(DC::DeviceType type, const DC::Version& installed, const Updater::Version& latest);

} // namespace RightPanel

// The right panel's event subscriptions and device actions. Its handlers run
// on the main thread. It owns the updater worker: a thread that pauses
// discovery while the updater is open and resumes it once the view reports
// the updater closed.
class RightPedalPanelInterractor {
public:
    using DevicePtr = std::shared_ptr<DC::Pedal>;

    RightPedalPanelInterractor() = default;
    // Closes, if close was not called.
    ~RightPedalPanelInterractor();
    RightPedalPanelInterractor(const RightPedalPanelInterractor&) = delete;
    RightPedalPanelInterractor& operator=(const RightPedalPanelInterractor&) = delete;

    void setPresenter(std::shared_ptr<RightPedalPanelInterractorOutput> presenter)
    {
        presenter_ = std::move(presenter);
    }
    // Subscribes to the seven events on the engine's device manager's bus.
    void start();
    // Ends the subscriptions (no handler runs once it returns), then ends an
    // updater worker that still waits: it ends without resuming discovery.
    void close();

    // Asks the firmware repository for the newest firmware of the model.
    void requestFirmwareVersion(int fidpid);
    // Opens the updater's gate for the device; nothing for no device or while
    // an updater this panel prepared is open.
    void prepareUpdater(const DevicePtr& device);
    void prepareUpdater();
    // The view closed the updater: the worker resumes discovery and ends.
    void resetUpdaterState();
    // The setup the device gave the open updater; none before it was made
    // and after the worker resumed discovery.
    std::shared_ptr<const Updater::UpdaterSetup> getUpdaterSetup() const;
    bool isUpdaterPresented() const { return updaterPresented_.load(); }
    // Waits for an updater worker that was told to end (resetUpdaterState).
    void joinUpdaterWorker();

    void displayModeUpdated(int index);
    bool isWriteButtonEnabled() const;

    // ---- the event handlers, on the main thread
    void deviceUpdatedSelector(const DevicePtr& device);
    void deviceConnectionUpdatedSelector(const DevicePtr& device);
    void updatePrompted(const DevicePtr& device);
    void presetListUpdateSelector(const DevicePtr& device);
    void displayModeUpdatedSelector(const DevicePtr& device, int index);
    void writeButtonStateSelector(const DevicePtr& device, bool enabled);
    void deviceChannelUpdated(const DevicePtr& device, int channel);

    static std::shared_ptr<DeviceManager> deviceManager();
    static DevicePtr currentDevice();
    // True when the device is not empty and is the device manager's current one.
    static bool isCurrent(const DevicePtr& device);

private:
    void subscribe();
    void unsubscribe();
    void runUpdaterWorker(DevicePtr device);

    std::shared_ptr<RightPedalPanelInterractorOutput> presenter_;
    std::vector<DC::Events::Subscription> subscriptions_;

    // One permit: taken by a preparation, given back when the view closes the updater.
    Semaphore updaterGate_{1};
    // The preparation holds the gate's permit (cleared by whoever gives it back).
    std::atomic<bool> gateTaken_{false};
    std::atomic<bool> updaterPresented_{false};
    std::atomic<bool> stopping_{false};
    std::thread updaterWorker_;
    mutable std::mutex setupMutex_;
    std::shared_ptr<const Updater::UpdaterSetup> updaterSetup_;
};
