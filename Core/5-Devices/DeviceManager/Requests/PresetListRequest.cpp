/*
 * Reads a pedal's preset slots in turn on a dispatch queue. runOn queues read, which runs
 * readSlots and then reports the end. readSlots sends one request per slot and sleeps on a
 * semaphore that handleAnswer releases when the reply comes in through the command's callback.
 * Blank and unnamed presets are written back through writeSlot. The request's mutex guards the
 * received map, each slot's answer and the semaphore that a stop has to release.
 */
#include "DeviceManager/Requests/PresetListRequest.h"

#include "Registry/UUID.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/Discovery/LoadingController.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "DispatchQueue/DispatchQueue.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "Timer/Timer.h"

#include <atomic>

namespace {

std::mutex factoryMutex;

// The registry's factory presets unless a caller installs another source.
PresetListRequest::FactoryPresets& factorySource()
{
    // Allocated once and never deleted, so it stays usable during static destruction. Callers hold
    // factoryMutex while they use the reference.
    static auto* const source = new PresetListRequest::FactoryPresets(&DC::DeviceTypes::getDefaultPresetList);
    return *source;
}

std::vector<std::shared_ptr<Preset>> factoryPresets(DC::DeviceType type)
{
    PresetListRequest::FactoryPresets source;
    {
        // Only the copy is made under the lock. The source itself runs outside it, so one that is
        // slow or installs another source does not block on factoryMutex.
        std::lock_guard lock(factoryMutex);
        source = factorySource();
    }
    return source ? source(type) : std::vector<std::shared_ptr<Preset>>();
}

std::string slotName(int slot) { return "Preset " + std::to_string(slot); }

} // namespace

// What the answer handler of one slot's request hands to the reading loop.
struct PresetListRequest::SlotWait {
    explicit SlotWait(int slot) : slot(slot) {}
    const int slot;
    // Starts at zero, so the reading loop sleeps until handleAnswer or a stop releases it.
    const std::shared_ptr<Semaphore> answered = std::make_shared<Semaphore>(0);
    std::atomic<bool> active{true};
    std::shared_ptr<Preset> answer; // guarded by the request's mutex
};

PresetListRequest::PresetListRequest(std::vector<std::uint16_t> slots, std::shared_ptr<PresetLoadingHandler> handler)
    : slots_(std::move(slots)), handler_(std::move(handler))
{
}

void PresetListRequest::setFactoryPresetSource(FactoryPresets source)
{
    std::lock_guard lock(factoryMutex);
    factorySource() = std::move(source);
}

// Has to come before runOn, which reports an error and finishes at once when it finds no queue.
void PresetListRequest::setQueue(std::shared_ptr<DispatchQueue> queue) { queue_ = std::move(queue); }

PresetListRequest::PresetMap PresetListRequest::receivedPresetList() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void PresetListRequest::runOn(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process)
{
    // The task holds a strong reference, so the request lives until read returns even if its owner
    // drops it. shared_from_this needs the object to be owned by a shared_ptr already.
    auto self = std::static_pointer_cast<PresetListRequest>(shared_from_this());
    auto task = [self, connection, process] { self->read(connection, process); };
    auto queue = queue_.lock();
    if (!queue || !queue->async(task)) {
        log.opError_PedalLoadManyPresets("No queue to read presets on");
        if (handler_)
            handler_->notifyFinished();
        if (finishCallback)
            finishCallback(this);
    }
}

void PresetListRequest::read(const std::shared_ptr<MidiDevice>& connection, const std::shared_ptr<Process>& process)
{
    try {
        readSlots(connection, process);
    } catch (const std::exception& error) {
        log.opError_PedalLoadManyPresets() << "Exception: " << error.what();
    } catch (...) {
        log.opError_PedalLoadManyPresets() << "Exception: unknown";
    }
    // Reported in every case, so that the pedal never keeps the loading turn.
    log.opPedalLoadManyPresets() << "Finished loading many presets";
    if (handler_)
        handler_->notifyFinished();
    if (finishCallback)
        finishCallback(this);
}

void PresetListRequest::readSlots(const std::shared_ptr<MidiDevice>& connection,
                                  const std::shared_ptr<Process>& process)
{
    if (!connection)
        return;
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(connection->fidpid()));
    const auto factory = factoryPresets(type);
    if (handler_)
        handler_->notifyStarted();
    // Shared by the whole list, not per slot: with a budget of 2, the third slot that times out is
    // given up without a second send.
    int retries = retryBudget;
    std::size_t position = 0;
    // Marked as read while it asks its slots: not while it waits for its turn.
    struct Reading {
        const std::shared_ptr<MidiDevice>& connection;
        // Runs on each way out, by return or by exception, so the connection does not stay marked.
        ~Reading() { connection->setListBeingRead(false); }
    } reading{connection};
    // Weak, so that a command still held elsewhere does not keep the request alive; a reply that
    // comes after its end is dropped.
    std::weak_ptr<PresetListRequest> weakSelf = std::static_pointer_cast<PresetListRequest>(shared_from_this());

    for (const std::uint16_t slot : slots_) {
        const int n = slot;
        if (!isRunning()) {
            log.opPedalLoadManyPresets() << "Stopped before preset " << n;
            return;
        }
        if (connection->getState() != 0) {
            log.opError_PedalLoadManyPresets() << "Connection closed while requesting preset " << n;
            return;
        }
        log.opPedalLoadManyPresets() << "Requesting preset " << n;
        auto wait = std::make_shared<SlotWait>(n);
        auto command = std::make_shared<GetPresetCommand>(n);
        // The callback carries this slot's own wait, so a late reply cannot wake the wait of a
        // later slot.
        command->callback = [weakSelf, wait, process, type](std::shared_ptr<MidiCommand> reply) {
            if (auto self = weakSelf.lock())
                self->handleAnswer(wait, reply, process, type);
        };
        connection->setListBeingRead(false);
        // A failed tryLock alone does not end the reading; the loop leaves only if the handler is
        // also withdrawn.
        if (handler_ && !handler_->tryLock() && handler_->isWithdrawn()) {
            log.opPedalLoadManyPresets() << "Pedal let go before preset " << n;
            return;
        }
        connection->setListBeingRead(true);
        connection->send(command);

        // A stop also makes waitFor return true; with no answer stored, the write-back steps are
        // skipped and a further round ends at isRunning.
        if (!waitFor(wait->answered, timing_.slotWait)) {
            if (retries > 0) {
                log.opError_PedalLoadManyPresets() << "timeout! requesting preset " << n << ". Queuing retry";
                --retries;
                // Sent again without a second wait: the loop goes on to the next slot, and
                // handleAnswer can still store the reply under this one.
                connection->send(command);
            } else {
                log.opError_PedalLoadManyPresets() << "timeout! requesting preset " << n << ". WILL NOT RETRY";
                command->abandoned = true;
                wait->active = false;
            }
        }

        std::shared_ptr<Preset> answer;
        {
            std::lock_guard lock(mutex_);
            answer = wait->answer;
        }
        if (answer && answer->isBlank) {
            if (factory.empty()) {
                log.opPedalLoadManyPresets() << "No default for empty preset " << n;
            } else {
                // Picks by place in the list, not by slot number, and wraps around: with 3 factory
                // presets, a blank slot at position 4 gets entry 4 % 3 = 1.
                auto preset = factory[position % factory.size()]->copyWithUUID();
                preset->setName(slotName(n), true);
                preset->setNumber(n, true);
                preset->uuid = CoreTypes::generateUUID();
                log.opPedalLoadManyPresets() << "Sending default for empty preset " << n;
                // False means refused, timed out or stopped. The blank preset stored by
                // handleAnswer then stays in the map, and a stop is not logged as a failure.
                if (writeSlot(connection, n, preset)) {
                    {
                        std::lock_guard lock(mutex_);
                        received_[n] = std::make_shared<PedalPreset>(preset);
                    }
                    log.opPedalLoadManyPresets() << "Sent default for empty preset " << n;
                } else if (isRunning()) {
                    log.opError_PedalLoadManyPresets() << "Failed to send default for empty preset " << n;
                }
            }
        } else if (answer && !answer->hasName) {
            answer->setName(slotName(n), true);
            answer->setNumber(n, true);
            answer->uuid = CoreTypes::generateUUID();
            log.opPedalLoadManyPresets() << "Sending name for unnamed preset " << n;
            if (writeSlot(connection, n, answer)) {
                {
                    std::lock_guard lock(mutex_);
                    received_[n] = std::make_shared<PedalPreset>(answer);
                }
                log.opPedalLoadManyPresets() << "Sent name for unnamed preset " << n;
            } else if (isRunning()) {
                log.opError_PedalLoadManyPresets() << "Failed to send name for unnamed preset " << n;
            }
        }
        ++position;
    }
}

bool PresetListRequest::writeSlot(const std::shared_ptr<MidiDevice>& connection, int slot,
                                  const std::shared_ptr<Preset>& preset)
{
    struct Outcome {
        // Shared with the callback, so a reply that comes after the time ran out still has valid
        // memory to write to.
        const std::shared_ptr<Semaphore> done = std::make_shared<Semaphore>(0);
        std::atomic<bool> acknowledged{false};
    };
    auto outcome = std::make_shared<Outcome>();
    auto command = std::make_shared<SetPresetCommand>(slot, preset);
    // A refusal or a connection that gives up arrives as an empty reply.
    command->callback = [outcome](std::shared_ptr<MidiCommand> reply) {
        if (reply && reply->cmd == CMD::ACK)
            outcome->acknowledged = true;
        // Released after the flag is set, so the waiter sees the result. A refusal releases too
        // and ends the wait early.
        outcome->done->release();
    };
    connection->send(command);
    if (!waitFor(outcome->done, timing_.writeWait)) {
        command->abandoned = true;
        log.opError_PedalLoadManyPresets() << "timeout! writing preset " << slot;
        return false;
    }
    return outcome->acknowledged.load();
}

void PresetListRequest::handleAnswer(const std::shared_ptr<SlotWait>& wait, const std::shared_ptr<MidiCommand>& reply,
                                     const std::shared_ptr<Process>& process, DC::DeviceType type)
{
    auto answer = std::dynamic_pointer_cast<GetPresetCommand>(reply);
    // These replies are dropped without a release, so the reading loop keeps waiting until its
    // limit.
    if (!reply || reply->tgt != TGT::PRESET || !answer || !wait->active)
        return;
    if (answer->presetIndex != wait->slot) {
        // A late answer to an earlier slot's request: the slot awaited now is not it.
        log.opError_PedalLoadManyPresets()
            << "Ignored answer for preset " << answer->presetIndex << " while requesting preset " << wait->slot;
        return;
    }
    const int n = wait->slot;
    // A missing preset gets a placeholder in the map, but wait->answer stays unset, so readSlots
    // writes nothing to the slot.
    if (!answer->preset) {
        auto missing = std::make_shared<PedalPreset>();
        missing->number = n;
        missing->uuid = CoreTypes::generateUUID();
        missing->deviceType = type;
        {
            std::lock_guard lock(mutex_);
            received_[n] = missing;
        }
        log.opError_PedalLoadManyPresets() << "Missing preset for " << n;
    } else {
        auto slotPreset = std::make_shared<PedalPreset>(answer->preset);
        {
            std::lock_guard lock(mutex_);
            received_[n] = slotPreset;
            wait->answer = answer->preset;
        }
        log.opPresetRead() << "Received preset for " << n;
    }
    if (process) {
        // Passes through the process and holds nothing afterwards: as long as acquire blocks, the
        // reading loop is not woken by this answer.
        process->acquire();
        process->release();
    }
    wait->answered->release();
}

void PresetListRequest::stop()
{
    // The flag is cleared before the semaphore is looked up. waitFor does the reverse, setting the
    // semaphore and then testing the flag, so whatever the timing one side notices the other.
    Request::stop();
    std::lock_guard lock(mutex_);
    if (awaited_)
        awaited_->release();
}

bool PresetListRequest::waitFor(const std::shared_ptr<Semaphore>& done, std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(mutex_);
        awaited_ = done;
    }
    // A stop that came before the wait began is not missed.
    if (!isRunning())
        done->release();
    const bool released = done->acquireFor(limit);
    std::lock_guard lock(mutex_);
    awaited_.reset();
    return released;
}
