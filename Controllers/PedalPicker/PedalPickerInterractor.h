#pragma once

#include "Controllers/PedalPicker/PedalPickerInterractorOutput.h"
#include "Controllers/PedalPicker/PedalPickerModel.h"
#include "EventCenter/EventBus.h"
#include "Timer/Timer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class DeviceManager;

// The pedal picker's core half: follows the device manager's list and current
// device, makes a clicked pedal current, closes pedals, lists virtual ones,
// and opens the firmware updater for a pedal whose firmware is too old,
// keeping at most one updater open.
//
// Everything runs on the main thread except the updater worker, one thread
// per opening of the updater, which this interactor owns: it creates the
// updater window through the presenter, pauses the device scanner, shows the
// updater and waits at the gate until the updater is closed, then resumes the
// scanner. stop() (at quit, and on destruction) releases the gate with the
// stop flag set: the worker ends without resuming the scanner and is joined.
class PedalPickerInterractor {
public:
    // The device manager of the engine object at start().
    PedalPickerInterractor();
    ~PedalPickerInterractor();
    PedalPickerInterractor(const PedalPickerInterractor&) = delete;
    PedalPickerInterractor& operator=(const PedalPickerInterractor&) = delete;

    void setPresenter(std::shared_ptr<PedalPickerInterractorOutput> presenter);
    // Subscribes to events 0, 8 and 1 and loads the first state.
    void start();

    void pedalSelectedByUser(const std::shared_ptr<DC::Pedal>& device);
    void pedalClosedByUser(const std::shared_ptr<DC::Pedal>& device, const std::shared_ptr<DC::Pedal>& next);
    void addPedalRequest(const std::shared_ptr<DC::Pedal>& device);
    // Pushes the update prompt (event 200) whose action prepares the updater.
    void requestUpdate(const std::shared_ptr<DC::Pedal>& device);
    // Opens the updater for the device unless one is being prepared or open.
    void prepareUpdater(const std::shared_ptr<DC::Pedal>& device);
    // The updater was closed: the worker goes on (once per opening).
    void resetUpdaterState();
    // The setup of the last preparation; none before the first.
    std::shared_ptr<Updater::UpdaterSetup> getUpdaterSetup() const;
    // The device manager the picker lists its pedals on (taken at start()).
    std::shared_ptr<DeviceManager> manager() const;

    // Ends the updater worker for good: it passes the gate, leaves the
    // scanner paused and is joined. `whileWaiting`, when given, is called
    // repeatedly while the worker has not ended (the main thread serves the
    // worker's calls through it).
    void stop(const std::function<void()>& whileWaiting = {});

    // True from a preparation until its worker has resumed the scanner.
    static bool isUpdaterPresented();

    const PedalPickerModel& model() const { return model_; }

private:
    void deviceListUpdated(const std::vector<std::shared_ptr<DC::Pedal>>& list);
    void currentDeviceUpdated(const std::shared_ptr<DC::Pedal>& device);
    void connectionUpdated(const std::shared_ptr<DC::Pedal>& device);
    void runUpdater(std::shared_ptr<DC::Pedal> device);
    void joinFinishedWorker();

    std::shared_ptr<PedalPickerInterractorOutput> presenter_;
    PedalPickerModel model_;
    std::weak_ptr<DeviceManager> manager_;
    DC::Events::Subscription subscription_;

    mutable std::mutex setupMutex_;
    std::shared_ptr<Updater::UpdaterSetup> updaterSetup_;
    Semaphore gate_{1};
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> closeRequested_{false};
    std::mutex workerMutex_;
    std::condition_variable workerEnded_;
    bool workerRunning_ = false;
};
