// The working copy of a Kavrinth-platform pedal read as its current state,
// single slots read back and exported as system-exclusive frames, and what
// the pedal hands to the firmware updater.

#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Device/DeviceHost.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/Legacy/LegacyProtocol.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <chrono>
#include <future>
#include <thread>

namespace DC {

namespace {

using namespace std::chrono_literals;

// One slot costs up to 5.5 seconds on the preset queue when the pedal stays silent: a 500 ms
// pause, then this limit. Ten silent slots hold the queue for 55 seconds.
constexpr auto SlotReadLimit = 5000ms;
constexpr auto TimeFormatDelay = 400ms;

// A reply of one slot read, shared with its completion function.
struct SlotAnswer {
    // Shared ownership keeps this object alive in the completion function, so a reply that arrives
    // after the wait has timed out still writes to valid memory.
    std::mutex mutex;
    std::condition_variable arrived;
    // Tells "answered with nothing" from "not answered yet", since reply is null in both cases.
    bool done = false;
    std::shared_ptr<LegacyGetPresetCommand> reply;

    // The first answer wins. A null value also counts as an answer and ends the wait at once.
    void set(std::shared_ptr<LegacyGetPresetCommand> value)
    {
        {
            std::lock_guard lock(mutex);
            if (done)
                return;
            reply = std::move(value);
            done = true;
        }
        arrived.notify_all();
    }
    // Returns null both on timeout and on a failed read. Because the predicate tests done, an
    // answer set before the wait begins is not lost and a spurious wakeup does not end the wait.
    std::shared_ptr<LegacyGetPresetCommand> wait(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, limit, [this] { return done; });
        return reply;
    }
};

// A request for one slot whose answer counts only when it is that slot's.
std::shared_ptr<LegacyGetPresetCommand> slotRequest(std::uint16_t index, std::uint16_t slotCount,
                                                    const std::shared_ptr<SlotAnswer>& answer)
{
    auto request = std::make_shared<LegacyGetPresetCommand>(index);
    request->callback = [answer, index, slotCount](std::shared_ptr<MidiCommand> result) {
        auto image = std::dynamic_pointer_cast<LegacyGetPresetCommand>(result);
        // A null result or a command of another type ends the wait immediately instead of running
        // out the full limit.
        if (!image) {
            answer->set(nullptr);
            return;
        }
        // The index equal to slotCount addresses the current state, not a stored slot, so a match
        // with the request is not enough. With 128 slots, a reply for index 128 is ignored even if
        // 128 was asked for.
        if (image->presetIndex != index || image->presetIndex >= slotCount)
            return; // a late or foreign reply: the wait goes on
        answer->set(image->preset ? image : nullptr);
    };
    return request;
}

// A suggested file name of a preset: no folder parts, no characters a file
// name cannot hold.
std::string fileBaseName(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed. Without the cast, bytes from 0x80 up, as in UTF-8 text, could
        // compare below 0x20 and turn into underscores.
        const auto u = static_cast<unsigned char>(c);
        const bool bad = u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                         c == '"' || c == '<' || c == '>' || c == '|';
        out.push_back(bad ? '_' : c);
    }
    // Only leading spaces and dots are trimmed, so " .A/B" becomes "A_B". Text that is empty or
    // made of nothing else, such as "...", gives "Preset".
    const auto first = out.find_first_not_of(" .");
    if (first == std::string::npos)
        return "Preset";
    out.erase(0, first);
    return out;
}

} // namespace

// ---- the current state ----

void LegacyPedal::loadCurrentState()
{
    mWorkQueue.async([this] {
        const auto device = connection();
        if (!device || !mInfo || !mCurrentState)
            return;
        enablePCNotifications();
        // Stored slots run from 0 to slotCount - 1; the index one past them asks for the current
        // state.
        auto request = std::make_shared<LegacyGetPresetCommand>(mInfo->slotCount);
        auto globalsRequest = std::make_shared<LegacyGetGlobals>();
        globalsRequest->callback = [](std::shared_ptr<MidiCommand>) {};

        // The block spans both sends and the 200 ms sleep. No return lies between retain and
        // release, which keeps them paired; an early exit added here must release too.
        device->retainScanerBlock();
        auto offset = std::make_shared<LegacySetPresetOffsetIndex>(0);
        auto index = std::make_shared<LegacySetPresetIndex>(0);
        offset->replyExpected = false;
        index->replyExpected = false;
        // Requested slots are zero or above, so while this is -1 the comparison in readPreset
        // matches none of them.
        mCurrentState->mCurrentPresetNumber = -1;
        device->send(offset);
        device->send(index);
        device->setCCTimeout(500);
        std::this_thread::sleep_for(200ms);
        device->releaseScanerBlock();

        // The buttons go out from the work queue, never from the input thread
        // that completes the request.
        request->callback = [this, weak = weak_from_this()](std::shared_ptr<MidiCommand>) {
            // The result is not inspected, so currentStateReceived is queued whatever the request
            // completed with.
            if (!weak.lock())
                return;
            mWorkQueue.async([this] { currentStateReceived(); });
        };
        engagePedal();
        device->send(globalsRequest);
        // Noted before the send, so the note is in place by the time a reply can arrive.
        noteWorkingCopyAsked(*request);
        device->send(request);
    });
}

void LegacyPedal::currentStateReceived()
{
    // The exchange lets only the first call through. Later reloads of the current state leave the
    // history's zero point as it was.
    if (!mHistoryZeroPointSet.exchange(true)) {
        mHistory.updateZeroPoint(mCurrentState ? mCurrentState->mCurrentPresetNumber.load() : 0);
        mHistory.updateZeroPoint(timeValue.load());
    }
    const auto device = connection();
    if (device) {
        // The four presses carry 0, 127, 0, 127, and their order matters: the completion function
        // hangs on the last one.
        auto a = std::make_shared<LegacyButtonCommand>(NameButton, 0);
        auto b = std::make_shared<LegacyButtonCommand>(NameButton, 127);
        auto again = std::make_shared<LegacyButtonCommand>(NameButton, 0);
        auto c = std::make_shared<LegacyButtonCommand>(NameButton, 127);
        for (const auto& press : {a, b, again, c})
            press->replyExpected = false;
        a->sendPause = 1;
        b->sendPause = 1;
        again->sendPause = 1;
        // Once the last press has gone and its pause has passed, the display
        // has settled: the time format is applied a little later.
        c->callback = [this, weak = weak_from_this()](std::shared_ptr<MidiCommand>) {
            if (!weak.lock())
                return;
            mWorkQueue.async([this] {
                std::this_thread::sleep_for(TimeFormatDelay);
                // Set before the time format is updated, and only after the delay, so it turns
                // true later than the arrival of the current state itself.
                currentStateLoaded = true;
                updateTimeFormatFromGlobals();
            });
        };
        device->retainScanerBlock();
        device->send(a);
        device->send(b);
        std::this_thread::sleep_for(5ms);
        device->send(again);
        device->send(c);
        device->releaseScanerBlock();
    }
    // The test order matters: when all presets are already loaded, mInitialLoadStarted is left
    // untouched. Otherwise the exchange makes sure that repeated calls start one load.
    if (!mAllPresetsLoaded.load() && !mInitialLoadStarted.exchange(true))
        mWorkQueue.async([this] { loadAllPresets(); });
}

// Does nothing for device types whose protocol does not read the current state as a slot.
void LegacyPedal::receiveCurrentState()
{
    const auto type = mDeviceType.load();
    if (!profileOf(type).protocol.readsCurrentStateAsSlot || !mInfo)
        return;
    // The reply is applied as the current state by the input handling.
    loadPreset(mInfo->slotCount);
}

void LegacyPedal::rereadCurrentStateAfter(int delayMs)
{
    // Each call replaces the one before. With a delay of 300 ms, calls at 0 and 100 ms lead to one
    // read at about 400 ms. The generation covers a timer that had already fired when it was
    // cancelled: its number is stale, so it does nothing.
    const auto generation = ++engineRereadGeneration;
    ccTimer.cancel();
    ccTimer.start(delayMs, [this, generation] {
        if (generation == engineRereadGeneration.load())
            receiveCurrentState();
    });
}

// ---- single slots ----

void LegacyPedal::readPreset(int slot)
{
    // A negative slot must stop here, because the cast below would turn -1 into 65535.
    if (slot < 0)
        return;
    presetQueue.async([this, slot] {
        const auto device = connection();
        if (!device || !mInfo)
            return;
        const auto index = static_cast<std::uint16_t>(slot);
        // Stays empty when the slot lies outside the list or holds no preset. READING is then
        // announced without numbers, and the matching IDLE is skipped.
        std::vector<std::int32_t> numbers;
        if (static_cast<std::size_t>(slot) < mPresetList.size())
            if (const auto held = mPresetList.find(index); held && *held)
                numbers.push_back(PresetOps::number(**held));
        notifyState(PresetState::READING, numbers);
        std::this_thread::sleep_for(500ms);

        auto answer = std::make_shared<SlotAnswer>();
        device->send(slotRequest(index, mInfo->slotCount, answer));
        const auto reply = answer->wait(SlotReadLimit);
        // Sent before the reply is examined, so a timeout also takes the preset out of READING.
        if (!numbers.empty())
            notifyState(PresetState::IDLE, numbers);
        // On failure both lists keep what they held.
        if (reply && reply->preset) {
            auto preset = std::make_shared<PedalPreset>(reply->preset);
            preset->setIsChanged(false, "DC::LegacyPedal::readPreset");
            mPresetList.set(index, preset);
            // The stored list is given a separate copy rather than the pointer handed to
            // mPresetList.
            mStoredPresetList.set(index, preset->copyWithUUID());
            // Rereading the slot in use also replaces the current preset, marked as coming from
            // device storage.
            if (mCurrentState && slot == mCurrentState->mCurrentPresetNumber.load())
                setCurrentPreset(preset, false, Source::DEVICE_STORAGE, false);
        }
        notifyPresets();
        checkReadWriteAwailability();
    });
}

std::vector<unsigned char> LegacyPedal::exportFrame(std::uint16_t fidpid, std::uint16_t number,
                                                    const std::vector<unsigned char>& image)
{
    std::vector<unsigned char> out;
    appendExportFrame(out, fidpid, number, image);
    return out;
}

// Appends one frame and leaves earlier bytes alone, so frames can be chained in one buffer. A
// frame is nine header bytes, the image data, one checksum byte and the end byte.
void LegacyPedal::appendExportFrame(std::vector<unsigned char>& out, std::uint16_t fidpid, std::uint16_t number,
                                    const std::vector<unsigned char>& image)
{
    using namespace Legacy;
    const std::size_t start = out.size();
    // The number is split into two 7-bit halves because SysEx data bytes must stay below 0x80: 300
    // becomes 2 and 44, as 2 * 128 + 44 = 300. Bits above the fourteenth are dropped.
    out.insert(out.end(),
               {MidiProtocol::SysExStart, MidiProtocol::MakerId0, MidiProtocol::MakerId1, MidiProtocol::MakerId2,
                static_cast<unsigned char>(fidpid >> 8), static_cast<unsigned char>(fidpid & 0xFF),
                MidiProtocol::Opcode::SetPreset, static_cast<unsigned char>((number >> 7) & 0x7F),
                static_cast<unsigned char>(number & 0x7F)});
    // The image's own checksum is left out, since a new one is computed below. An image too short
    // to reach it contributes no data.
    if (image.size() >= ImageChecksum)
        out.insert(out.end(), image.begin() + ImageDataStart, image.begin() + ImageChecksum);
    // Covers only this frame's data: with 20 bytes already in the buffer, it starts at offset 29.
    // The pointers are taken after the inserts, which may have moved the storage.
    out.push_back(Commands::presetCRC(out.data() + start + 9, out.data() + out.size()));
    out.push_back(MidiProtocol::SysExEnd);
}

// Reads the slots one after another and hands over a single buffer at the end. A slot that fails
// is left out, and the rest are still exported.
void LegacyPedal::readPresetsToVector(const std::vector<int>& slots)
{
    presetQueue.async([this, slots] {
        const auto device = connection();
        if (!device || !mInfo)
            return;
        std::vector<unsigned char> buffer;
        std::string name;
        const auto code = static_cast<std::uint16_t>(mFidpid.load());
        for (const int slot : slots) {
            if (slot < 0)
                continue;
            const auto index = static_cast<std::uint16_t>(slot);
            std::optional<std::int32_t> number;
            if (static_cast<std::size_t>(slot) < mPresetList.size())
                if (const auto held = mPresetList.find(index); held && *held)
                    number = PresetOps::number(**held);
            const std::vector<std::int32_t> numbers =
                number ? std::vector<std::int32_t>{*number} : std::vector<std::int32_t>{};
            notifyState(PresetState::READING, numbers);
            std::this_thread::sleep_for(500ms);
            auto answer = std::make_shared<SlotAnswer>();
            device->send(slotRequest(index, mInfo->slotCount, answer));
            if (const auto reply = answer->wait(SlotReadLimit); reply && reply->preset) {
                // A slot outside the map carries the index it was asked for.
                const auto frameNumber = static_cast<std::uint16_t>(number ? *number : slot);
                // Built from the payload of the reply, not from the parsed preset or the copy in
                // the list.
                const auto frame = exportFrame(code, frameNumber, reply->payload);
                buffer.insert(buffer.end(), frame.begin(), frame.end());
                // Overwritten by each slot, but used only for a single-slot export, for example
                // "12 Lead". If that one read fails, the name stays empty and fileBaseName
                // supplies "Preset".
                name = std::to_string(PresetOps::number(*reply->preset)) + " " + reply->preset->getName();
            }
            if (number)
                notifyState(PresetState::IDLE, numbers);
            notifyPresets();
        }
        // The choice depends on how many slots were asked for, not how many were read. An empty
        // request sends no result.
        if (slots.size() == 1) {
            notifyPatchOrBackupLoadedToVector(fileBaseName(name), std::move(buffer));
        } else if (slots.size() > 1) {
            // The host's current device, when there is one, takes precedence over this pedal's own
            // type in naming the file.
            DeviceType model = mDeviceType.load();
            if (const auto manager = host())
                if (const auto current = manager->currentDevice())
                    model = current->deviceType();
            notifyPatchOrBackupLoadedToVector(fileBaseName(DeviceTypes::getName(model, false)), std::move(buffer));
        }
    });
}

// ---- the updater ----

std::unique_ptr<Updater::UpdaterSetup> LegacyPedal::getUpdaterSetup()
{
    auto setup = std::make_unique<Updater::UpdaterSetup>();
    setup->fidpid = static_cast<std::uint16_t>(mFidpid.load());
    setup->deviceName = getName();
    // Held in a local so that begin and end refer to the same string.
    const std::string serial = getSerialNumber();
    setup->serialNumber.assign(serial.begin(), serial.end());
    // Without a connection the setup is still returned, with only the three fields above filled
    // in.
    if (const auto device = connection())
        device->fill(*setup);
    return setup;
}

} // namespace DC
