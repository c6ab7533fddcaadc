/*
 * Feeds the pedal picker with the device list, the current pedal and connection changes, and turns
 * the user's choices into device manager calls. A pedal that needs an update leads to a prompt
 * instead, whose action starts a worker thread that opens the updater. That worker pauses the
 * scanner and then waits at a gate until resetUpdaterState() or stop() releases it. The presented
 * flag is shared by the whole process, so one updater is open at a time.
 */
#include "Controllers/PedalPicker/PedalPickerInterractor.h"

#include "Core.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Utils/ThreadPool.h"

namespace {

// Set by prepareUpdater() and cleared by the worker when it ends; it is shared by all instances.
std::atomic<bool> updaterPresented{false};

} // namespace

using DC::Events::Delivery;
using DC::Events::EventName;

PedalPickerInterractor::PedalPickerInterractor() = default;

PedalPickerInterractor::~PedalPickerInterractor()
{
    // Events end first, so that no handler starts while stop() waits for the worker, which still
    // uses this object.
    subscription_.reset();
    stop();
}

void PedalPickerInterractor::setPresenter(std::shared_ptr<PedalPickerInterractorOutput> presenter)
{
    presenter_ = std::move(presenter);
}

std::shared_ptr<DeviceManager> PedalPickerInterractor::manager() const { return manager_.lock(); }

bool PedalPickerInterractor::isUpdaterPresented() { return updaterPresented.load(); }

void PedalPickerInterractor::start()
{
    auto devices = Core::Instance()->deviceManager.load();
    // Held weakly: once the manager is gone, the later commands do nothing.
    manager_ = devices;
    if (!devices)
        return;
    subscription_ = DC::Events::subscribeMessages(
        devices->eventBus,
        {EventName::DeviceListUpdate, EventName::CurrentDeviceChanges, EventName::DeviceConnectionUpdated},
        [this](const DC::Events::Message& message) {
            if (message.is<EventName::DeviceListUpdate>())
                deviceListUpdated(message.record<EventName::DeviceListUpdate>().deviceList);
            else if (message.is<EventName::CurrentDeviceChanges>())
                currentDeviceUpdated(message.record<EventName::CurrentDeviceChanges>().device);
            else if (message.is<EventName::DeviceConnectionUpdated>())
                connectionUpdated(message.record<EventName::DeviceConnectionUpdated>().device);
        },
        Delivery::MainThread);

    // The first state.
    const auto list = devices->pedals();
    // Read after subscribing, so a change made in between still arrives as an event instead of
    // being lost.
    model_.currentDevice = devices->currentPedal();
    model_.deviceList = list;
    if (presenter_) {
        presenter_->modelUpdated(list);
        if (model_.currentDevice)
            presenter_->currentDeviceUpdated(model_.currentDevice);
    }
}

void PedalPickerInterractor::deviceListUpdated(const std::vector<std::shared_ptr<DC::Pedal>>& list)
{
    model_.deviceList = list;
    if (presenter_)
        presenter_->modelUpdated(list);
}

void PedalPickerInterractor::currentDeviceUpdated(const std::shared_ptr<DC::Pedal>& device)
{
    // Delivered late: only the device that is still current counts.
    auto devices = manager();
    // If the user goes from A to B before A's event is delivered, A no longer matches and only B's
    // event is reported.
    if (!devices || devices->currentPedal() != device)
        return;
    model_.currentDevice = device;
    if (presenter_)
        presenter_->currentDeviceUpdated(device);
}

void PedalPickerInterractor::connectionUpdated(const std::shared_ptr<DC::Pedal>& device)
{
    if (presenter_ && device)
        presenter_->connectionUpdate(device);
}

void PedalPickerInterractor::pedalSelectedByUser(const std::shared_ptr<DC::Pedal>& device)
{
    if (!device)
        return;
    if (device->isUpdateRequired()) {
        // Such a pedal is not made current here; the user is asked about the update first.
        requestUpdate(device);
        return;
    }
    if (auto devices = manager())
        devices->setCurrentPedal(device);
}

void PedalPickerInterractor::pedalClosedByUser(const std::shared_ptr<DC::Pedal>& device,
                                               const std::shared_ptr<DC::Pedal>& next)
{
    // A closed current pedal without a next one is cleared by the device
    // manager, which announces that there is no current pedal.
    if (auto devices = manager())
        devices->removePedalFromList(device, next);
}

void PedalPickerInterractor::addPedalRequest(const std::shared_ptr<DC::Pedal>& device)
{
    if (auto devices = manager(); devices && device)
        devices->addPedalToList(device->getKey(), device);
}

void PedalPickerInterractor::requestUpdate(const std::shared_ptr<DC::Pedal>& device)
{
    auto devices = manager();
    if (!devices || !device)
        return;
    DTO::EventPromptDTO prompt;
    prompt.device = device;
    // The action keeps the pedal alive until the prompt is answered, but refers to this object by
    // plain pointer only.
    prompt.action = [this, device] { prepareUpdater(device); };
    DC::Events::publish<EventName::EventPrompt>(devices->eventBus, std::move(prompt));
}

void PedalPickerInterractor::prepareUpdater(const std::shared_ptr<DC::Pedal>& device)
{
    if (!device || stopping_ || updaterPresented.load())
        return;
    // Set before the thread exists, so a second request is refused from here until the worker has
    // finished.
    updaterPresented = true;
    // The previous worker clears the presented flag before its last steps. Without this join, its
    // late write could reset workerRunning_ after it was set for the new worker.
    joinFinishedWorker();
    // Takes the permit the worker will wait for; closing the updater or stopping gives it back.
    gate_.acquire();
    closeRequested_ = false;
    {
        std::lock_guard lock(workerMutex_);
        // Set before the thread starts, so stop() cannot mistake a worker that has yet to run for
        // one that has ended.
        workerRunning_ = true;
    }
    worker_ = DC::ThreadFactory::start("picker-updater", [this, device] { runUpdater(device); });
}

void PedalPickerInterractor::runUpdater(std::shared_ptr<DC::Pedal> device)
{
    // Both ways out of the worker go through this, otherwise the presented flag would block later
    // updaters. The running flag changes under the mutex that stop() waits with, so the wake-up is
    // not missed.
    const auto finish = [this] {
        updaterPresented = false;
        {
            std::lock_guard lock(workerMutex_);
            workerRunning_ = false;
        }
        workerEnded_.notify_all();
    };
    // The presenter is called on the worker thread here and for updaterReadyToShow().
    if (presenter_)
        presenter_->prepareUpdaterWindow();
    if (stopping_) {
        finish();
        return;
    }
    {
        // Built before taking the lock, so getUpdaterSetup() is not held up while the pedal
        // prepares it; ownership moves to the shared pointer.
        std::shared_ptr<Updater::UpdaterSetup> setup(device->getUpdaterSetup().release());
        std::lock_guard lock(setupMutex_);
        updaterSetup_ = std::move(setup);
    }
    device.reset();
    auto devices = manager();
    if (devices)
        devices->pauseScaner();
    if (presenter_ && !stopping_)
        presenter_->updaterReadyToShow();
    // Until the updater is closed, or the application quits.
    gate_.acquire();
    // Puts the permit back at once, so that the next prepareUpdater() can take it.
    gate_.release();
    if (devices && !stopping_) {
        // The pedal the updater was opened for is selected once it is found again.
        if (const auto setup = getUpdaterSetup(); setup && !setup->serialNumber.empty())
            devices->preferAsCurrent(std::string(setup->serialNumber.begin(), setup->serialNumber.end()));
        // Scanning resumes only after the preference is set, so the pedal is already preferred
        // when it turns up again.
        devices->resumeScaner();
    }
    finish();
}

void PedalPickerInterractor::resetUpdaterState()
{
    // The exchange lets only the first close request release the gate; a second permit would let
    // the next updater's worker run through without waiting.
    if (!updaterPresented.load() || closeRequested_.exchange(true))
        return;
    gate_.release();
}

std::shared_ptr<Updater::UpdaterSetup> PedalPickerInterractor::getUpdaterSetup() const
{
    std::lock_guard lock(setupMutex_);
    // The returned copy keeps the setup alive even if a later updater replaces the stored one.
    return updaterSetup_;
}

void PedalPickerInterractor::joinFinishedWorker()
{
    if (worker_.joinable())
        worker_.join();
}

void PedalPickerInterractor::stop(const std::function<void()>& whileWaiting)
{
    // From here on prepareUpdater() refuses new workers. A repeated call just joins whatever is
    // still joinable.
    if (stopping_.exchange(true)) {
        joinFinishedWorker();
        return;
    }
    if (!worker_.joinable())
        return;
    // The worker passes the gate whether or not the updater was closed.
    if (!closeRequested_.exchange(true))
        gate_.release();
    if (whileWaiting) {
        std::unique_lock lock(workerMutex_);
        while (workerRunning_) {
            // The callback runs without the mutex, as the worker needs it to report its end;
            // holding it would keep the worker from finishing.
            lock.unlock();
            whileWaiting();
            lock.lock();
            // Returns as soon as the worker ends, or after 10 ms to give the callback another
            // turn.
            workerEnded_.wait_for(lock, std::chrono::milliseconds(10), [this] { return !workerRunning_; });
        }
    }
    // Still needed once workerRunning_ is false: that flag is cleared on the worker thread itself,
    // which may not have returned yet.
    worker_.join();
}
