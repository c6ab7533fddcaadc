// Backup and restore of a Kavrinth-platform pedal: every preset image and the
// globals block, read one frame at a time, and written back byte by byte and
// image by image.

#include "BackupRecord/Backup.h"
#include "DataBaseInterface.h"
#include "DeviceManager/Device/BackupProgress.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Models/PedalPreset.h"
#include "Utils/StringFormatter.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace DC {

namespace {

using namespace std::chrono_literals;

// The tries one frame gets in a restore; reading slots for a backup uses
// BackupProgress::SlotAttempts instead.
constexpr int Attempts = 5;
// The limits hold for one try, not for a whole frame. A preset image that is never answered takes
// 5 x (10000 + 40) ms, about 50 s, before the restore moves on.
constexpr auto PresetReadLimit = 5000ms;
constexpr auto GlobalsReadLimit = 5000ms;
constexpr auto GlobalsWriteLimit = 2000ms;
constexpr auto PresetWriteLimit = 10000ms;
constexpr auto RetryPause = 40ms;

// The wait of one frame, shared with its reply handler: a reply that comes
// after the wait has ended, or after the flow has returned, finds it alive.
struct FrameWait {
    // Guards replied, ok and reply, which the reply handler writes and the waiting flow reads.
    std::mutex mutex;
    std::condition_variable woken;
    bool replied = false;
    // Separate from replied, because an answer can also be a refusal: that ends the wait early but
    // still counts as a failed try.
    bool ok = false;
    std::shared_ptr<MidiCommand> reply;

    void answer(bool good, std::shared_ptr<MidiCommand> value)
    {
        {
            std::lock_guard lock(mutex);
            // The first answer stands; a second one cannot replace a reply the flow may already be
            // reading.
            if (replied)
                return;
            replied = true;
            ok = good;
            reply = std::move(value);
        }
        woken.notify_all();
    }
    // Sets no flag, so the waiter goes on only if the handle already reads as cancelled. Taking
    // the mutex first keeps the notification from falling between the waiter's check and its
    // sleep, where it would be lost.
    void wake()
    {
        std::lock_guard lock(mutex);
        woken.notify_all();
    }
    // True when answered in time.
    bool wait(std::chrono::milliseconds limit, const std::shared_ptr<CancelHandle>& cancel)
    {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping and after each wake, so a cancel made before the
        // wait began ends it at once, and a spurious wake does not.
        woken.wait_for(lock, limit, [&] { return replied || cancel->isCanceled(); });
        return replied;
    }
};

using BackupProgress::fraction;
using BackupProgress::percentText;

// MIDI keeps bytes from 0x80 up for status, so such a byte cannot travel as data. An empty vector
// passes; the caller's size check has to catch that.
bool sevenBit(const std::vector<std::uint8_t>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

std::string trimmedRight(std::string text)
{
    // The cast matters: isspace is undefined for a negative char, which a name with bytes above
    // 0x7F can contain.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

} // namespace

// The scanner block and listening of one flow, given back on every exit.
class LegacyPedal::FlowHold {
public:
    // Listening stops before the scanner block is taken, and release() undoes the two in reverse
    // order. The object keeps a plain reference to the pedal and must not outlive it.
    FlowHold(LegacyPedal& pedal, std::shared_ptr<MidiDevice> device, bool stopListening)
        : pedal_(pedal), device_(std::move(device)), listening_(stopListening)
    {
        if (listening_)
            pedal_.stopListenCurrentState();
        if (device_)
            device_->retainScanerBlock();
    }
    ~FlowHold() { release(); }
    // Can be called repeatedly: the device pointer and the flag are cleared as they are given
    // back, so a later call or the destructor does nothing more and each retain is matched by one
    // release.
    void release()
    {
        if (device_)
            device_->releaseScanerBlock();
        device_.reset();
        if (listening_)
            pedal_.startListenCurrentState();
        listening_ = false;
    }

private:
    LegacyPedal& pedal_;
    std::shared_ptr<MidiDevice> device_;
    bool listening_;
};

// Blocks the calling thread until the backup ends. `cancel` refers to the caller's own pointer and
// is filled before the first frame goes out, so another thread can cancel through it meanwhile;
// without a connection it is left untouched.
std::shared_ptr<Backup> LegacyPedal::createBackup(std::function<void(const std::string&, float)> progress,
                                                  std::shared_ptr<CancelHandle>& cancel)
{
    const int slots = mInfo ? mInfo->slotCount : 0;
    // The globals block counts as two units beside the slots. With 200 slots the total is 202, and
    // the globals take the count from 200 to 202. Reserved slots are in the total but are never
    // counted as read.
    const int total = slots + 2;
    int count = 0;
    auto backup = std::make_shared<Backup>("", "");
    backup->deviceType = mDeviceType.load();
    backup->esn = getSerialNumber();
    backup->data = std::make_shared<BackupData>();
    backup->data->format = 1;
    const auto device = connection();
    if (!device)
        return nullptr;
    const auto report = [&](const std::string& text, float fraction) {
        if (progress)
            progress(text, fraction);
    };

    FlowHold hold(*this, device, false);
    auto handle = std::make_shared<CancelHandle>();
    cancel = handle;
    // The scanner block needs no mention here, since the FlowHold gives it back as the method
    // returns.
    const auto cancelExit = [&]() -> std::shared_ptr<Backup> {
        handle->markAsFinished();
        return nullptr;
    };

    report("Backup presets: " + std::to_string(fraction(count, total)) + "\n", 0.0f);
    int missing = 0;
    for (int slot = 0; slot < slots; ++slot) {
        if (mInfo->isReservedSlot(slot))
            continue;
        const auto index = static_cast<std::uint16_t>(slot);
        bool read = false;
        for (int attempt = 0; attempt < BackupProgress::SlotAttempts && !read; ++attempt) {
            // Each try has its own wait and request, so a late reply to an earlier try's request
            // ends that old wait and not the current one.
            auto wait = std::make_shared<FrameWait>();
            auto request = std::make_shared<LegacyGetPresetCommand>(index);
            // Captures shared pointers and the index by value, and no local by reference, since it
            // may run after this method has returned.
            request->callback = [wait, handle, index](std::shared_ptr<MidiCommand> result) {
                if (handle->isCanceled())
                    return;
                const auto image = std::dynamic_pointer_cast<LegacyGetPresetCommand>(result);
                // A missing reply or one of another type fails the try at once instead of letting
                // it run to the 5 s limit.
                if (!image) {
                    wait->answer(false, nullptr);
                    return;
                }
                // The slot asked for, and no other, is taken.
                if (image->presetIndex != index)
                    return;
                wait->answer(image->preset != nullptr, image);
            };
            if (handle->isCanceled())
                return cancelExit();
            // Registered anew for each try, so that a cancel wakes the wait now in use. One that
            // lands between the check above and this line is not lost, because wait() tests the
            // handle before it sleeps.
            handle->setUnlock([wait] { wait->wake(); });
            device->send(request);
            const bool replied = wait->wait(PresetReadLimit, handle);
            // Cancellation is tested ahead of the reply, so an image that arrived together with a
            // cancel is dropped.
            if (handle->isCanceled())
                return cancelExit();
            if (!replied)
                continue;
            std::shared_ptr<LegacyGetPresetCommand> image;
            {
                std::lock_guard lock(wait->mutex);
                // The static cast holds because the handler passes true only along with a
                // LegacyGetPresetCommand.
                if (wait->ok)
                    image = std::static_pointer_cast<LegacyGetPresetCommand>(wait->reply);
            }
            if (!image || !image->preset)
                continue;
            ++count;
            // The image is kept as hex text exactly as the command supplies it, and applyBackup
            // decodes this same text. The trimmed name beside it goes into the list and is not
            // used in the restore.
            backup->data->presets[slot] = image->hexString;
            backup->presetsList[slot] = trimmedRight(image->preset->getName());
            backup->presetKeys[slot] = std::to_string(slot);
            report(percentText("Backup presets: ", count, total), fraction(count, total));
            read = true;
        }
        if (!read) {
            ++missing;
            log.opError_Info("Backup: slot " + std::to_string(slot) + " not read");
        }
    }

    // A backup without every slot is no backup: restored onto a reset pedal
    // it would lose the slots it missed. Nothing is returned, as for the
    // JSON-protocol pedals.
    if (missing > 0) {
        report(BackupProgress::failed(missing), fraction(count, total));
        return nullptr;
    }

    report(percentText("Backup globals: ", count, total), fraction(count, total));
    auto wait = std::make_shared<FrameWait>();
    auto request = std::make_shared<LegacyGetGlobals>();
    // An empty result is not taken as an answer, so the flow then waits for the limit or a cancel.
    // Unlike the slots, the globals are asked for once.
    request->callback = [wait, handle](std::shared_ptr<MidiCommand> result) {
        if (handle->isCanceled() || !result)
            return;
        wait->answer(true, result);
    };
    if (handle->isCanceled())
        return cancelExit();
    handle->setUnlock([wait] { wait->wake(); });
    device->send(request);
    wait->wait(GlobalsReadLimit, handle);
    if (handle->isCanceled())
        return cancelExit();
    std::shared_ptr<LegacyGetGlobals> globals;
    {
        std::lock_guard lock(wait->mutex);
        // Gives null both when no reply came and when it has another type; in either case the two
        // units stay uncounted.
        globals = std::dynamic_pointer_cast<LegacyGetGlobals>(wait->reply);
    }
    if (globals) {
        backup->data->globals = globals->hexString;
        count += 2;
        report(percentText("Backup globals: ", count, total), fraction(count, total));
    }
    report(BackupProgress::Done, 1.0f);
    std::this_thread::sleep_for(500ms);
    // The block is held through the pause above and ends here, ahead of the return; the destructor
    // then finds nothing left to do.
    hold.release();
    return backup;
}

// The outcome reaches the caller through `progress` alone, in a last call with finished set to
// true. A cancelled restore makes no such call, and what the pedal had acknowledged by then stays
// written.
void LegacyPedal::applyBackup(std::shared_ptr<Backup> backup, const RestoreOptions& options,
                              std::function<void(const std::string&, float, bool)> progress,
                              std::shared_ptr<CancelHandle>& cancel)
{
    const auto report = [&](const std::string& text, float fraction, bool finished) {
        if (progress)
            progress(text, fraction, finished);
    };
    const auto device = connection();
    if (!device) {
        report("Backup uploading failed: the pedal is not connected", 0.0f, true);
        return;
    }
    // Listening to the current state is stopped for the whole restore, unlike in a backup, where
    // only the scanner is blocked.
    FlowHold hold(*this, device, true);
    auto handle = std::make_shared<CancelHandle>();
    cancel = handle;

    std::shared_ptr<BackupData> data;
    try {
        if (!backup)
            throw std::invalid_argument("No backup");
        // The result only chooses the error text; whether the restore goes on depends on data
        // being present.
        const bool read = Backup::fillBackupData(backup);
        data = backup->data;
        if (!data)
            throw std::invalid_argument(read ? "Wrong backup data format" : "The backup data cannot be read");
    } catch (const std::exception& error) {
        // Released before the final report, so a caller that acts on "finished" finds the pedal
        // listening again.
        hold.release();
        report(std::string("Backup uploading failed: ") + error.what(), 1.0f, true);
        return;
    }

    // What cannot reach the pedal whole is left out, counted and reported.
    int skipped = 0;
    int total = 0;
    int done = 0;
    std::vector<std::uint8_t> globalsBytes;
    if (options.loadGlobals)
        globalsBytes = HexString::hex_string_to_vector(data->globals);
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> images;
    if (options.loadPresets) {
        for (const auto& [number, text] : data->presets) {
            auto bytes = HexString::hex_string_to_vector(text);
            // All images are checked before the first frame is sent. The number must lie in 0 to
            // 16383, the size must match exactly, and each byte must fit in seven bits.
            if (number < 0 || number > 0x3FFF || bytes.size() != Legacy::PresetImageSize || !sevenBit(bytes)) {
                log.opError_PedalApplyBackup("A stored preset image is damaged and is left out: " +
                                             std::to_string(number));
                ++skipped;
                continue;
            }
            images.emplace_back(number, std::move(bytes));
        }
        // Images left out above are not in the total, so they do not hold the progress below 1.
        total = static_cast<int>(images.size());
    }
    const auto cancelExit = [&] { handle->markAsFinished(); };
    // Sends one frame until the pedal acknowledges it or the tries run out. False means either a
    // cancel or giving up, so the callers look at the handle to tell which.
    const auto exchange = [&](const std::shared_ptr<MidiCommand>& frame, std::chrono::milliseconds limit,
                              bool quietControls) {
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            auto wait = std::make_shared<FrameWait>();
            frame->callback = [wait](std::shared_ptr<MidiCommand> reply) {
                // A reply other than ACK ends the wait at once, and the next try follows after the
                // short pause rather than the full limit.
                wait->answer(reply && reply->cmd == CMD::ACK, reply);
            };
            if (handle->isCanceled())
                return false;
            handle->setUnlock([wait] { wait->wake(); });
            if (device) {
                // Renewed before every try, and asked for with preset images only, not with
                // globals bytes.
                if (quietControls)
                    device->setCCTimeout(1000);
                device->send(frame);
            }
            wait->wait(limit, handle);
            // What the pedal acknowledged is written, even when a cancel came
            // meanwhile: it stops only what is still to be written.
            {
                std::lock_guard lock(wait->mutex);
                if (wait->ok)
                    return true;
            }
            if (handle->isCanceled())
                return false;
            std::this_thread::sleep_for(RetryPause);
        }
        return false;
    };

    if (options.loadGlobals) {
        report("Uploading globals:", 0.0f, false);
        // The opening unit counts in the total, so the fractions end at 1.
        total += 1 + static_cast<int>(globalsBytes.size());
        // With 10 images and 50 globals bytes the total is 10 + 1 + 50 = 61: done starts at 1,
        // reaches 51 after the globals and 61 after the last image, provided nothing is skipped.
        done = 1;
        for (std::size_t n = 0; n < globalsBytes.size(); ++n) {
            // The position goes out with the value and both must fit in seven bits, so a byte at
            // position 128 or later is skipped whatever its value.
            if (n > 0x7F || globalsBytes[n] > 0x7F) {
                ++skipped;
                continue;
            }
            auto frame = std::make_shared<LegacySetGlobals>(static_cast<std::uint8_t>(n), globalsBytes[n]);
            if (exchange(frame, GlobalsWriteLimit, false)) {
                ++done;
                report("Uploading globals:", fraction(done, total), false);
            } else if (handle->isCanceled()) {
                cancelExit();
                return;
            } else {
                ++skipped;
                log.opError_PedalApplyBackup("A globals byte was not acknowledged: " + std::to_string(n));
            }
        }
    }

    if (options.loadPresets) {
        for (auto& [number, bytes] : images) {
            auto frame = std::make_shared<LegacySetPresetCommand>(static_cast<std::uint16_t>(number), bytes);
            if (exchange(frame, PresetWriteLimit, true)) {
                ++done;
                report("Uploading presets:", fraction(done, total), false);
            } else if (handle->isCanceled()) {
                // The images already acknowledged stay on the pedal, and the lists and cache below
                // are left as they were, with no new read queued.
                cancelExit();
                return;
            } else {
                ++skipped;
                log.opError_PedalApplyBackup("A preset was not acknowledged: " + std::to_string(number));
            }
        }
        // The pedal is read again from the start.
        hold.release();
        // Both lists and the cached blocks describe the slots as they were before the restore, so
        // they are emptied before observers are notified and the new read starts.
        mPresetList.clear();
        mStoredPresetList.clear();
        {
            // Only the blocks are emptied; the cache object stays in place, and the mutex keeps
            // other users of it from seeing the change halfway.
            std::lock_guard lock(cacheMutex);
            if (presetCache)
                presetCache->blocks.clear();
        }
        notifyPresets();
        mStorageState = DeviceStorageState::NOT_LOADED;
        if (mCurrentState) {
            // A negative current number is raised to 0, as the cast would otherwise turn -1 into
            // slot 65535.
            selectPresetOnDevice(static_cast<std::uint16_t>(std::max(mCurrentState->mCurrentPresetNumber.load(), 0)),
                                 nullptr);
            // The old entries lead back to values from before the restore. They are cleared first,
            // and then the current values become the point that undoing starts from.
            mHistory.clearHistory();
            mHistory.setZeroPoint(mCurrentState->getCurrentStateIDMap());
        }
        notifyPedalHistoryUpdated(nullptr);
        // Only queued here: the restore does not wait for the read, so its final report may come
        // before the new list is complete.
        mWorkQueue.async([this] { loadAllPresets(); });
    }
    // Needed for a restore of globals alone; after presets the hold has already been released and
    // this does nothing.
    hold.release();
    // Counts damaged images, globals bytes that do not fit, and frames that stayed unacknowledged.
    // A single one makes the result a failure, although all the other parts were written.
    if (skipped > 0)
        report("Backup uploading failed: " + std::to_string(skipped) + " part(s) could not be written", 1.0f, true);
    else
        report("Done:", 1.0f, true);
}

} // namespace DC
