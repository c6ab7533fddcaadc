// Exporting slots of a JSON-protocol pedal as system-exclusive messages, one
// per slot, in the form the pedal takes as a preset write.

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/DCDevice/PresetExport.h"

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/Device/DeviceHost.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <cctype>
#include <thread>

namespace PresetExport {

// One pass with two flags tells text inside quotes from text between tokens. Blanks in a string
// are part of a name or value and survive: {"a b" : 1} becomes {"a b":1}.
std::string withoutWhiteSpace(const std::string& json)
{
    std::string out;
    out.reserve(json.size());
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            out.push_back(c);
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        // The cast is needed because std::isspace is undefined for negative values, which bytes
        // above 0x7F have where char is signed.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (c == '"')
            inString = true;
        out.push_back(c);
    }
    return out;
}

// Path separators, colons and control characters each become one underscore: "12 A/B: Lead" gives
// "12 A_B_ Lead". The result is empty when only dots and blanks are left, and exportSlots then
// uses the model name.
std::string fileBaseName(const std::string& text)
{
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F)
            name.push_back('_');
        else
            name.push_back(c);
    }
    // No hidden file and no "." or "..": leading dots and blanks go, and so do trailing ones.
    const auto first = name.find_first_not_of(". ");
    if (first == std::string::npos)
        return {};
    const auto last = name.find_last_not_of(". ");
    name = name.substr(first, last - first + 1);
    constexpr std::size_t longest = 200;
    if (name.size() > longest)
        name.resize(longest);
    return name;
}

std::vector<std::uint8_t> slotMessage(std::uint16_t fidpid, int slot, const std::string& json)
{
    std::vector<std::uint8_t> message;
    appendSlotMessage(message, fidpid, slot, json);
    return message;
}

// Appends one complete message, F0 to F7, and leaves what out already holds, so messages can be
// chained in one buffer.
void appendSlotMessage(std::vector<std::uint8_t>& out, std::uint16_t fidpid, int slot, std::string_view json)
{
    // Data bytes of a system-exclusive message stay below 0x80, so the slot is split into two
    // 7-bit halves, high one first: slot 200 goes out as 0x01, 0x48. Bits above the fourteenth are
    // dropped.
    out.insert(out.end(),
               {0xF0, 0x00, 0x01, 0x55, static_cast<std::uint8_t>(fidpid >> 8),
                static_cast<std::uint8_t>(fidpid & 0xFF), 0x39, 0x7F, 0x01, 0x06, 0x01,
                static_cast<std::uint8_t>((slot >> 7) & 0x7F), static_cast<std::uint8_t>(slot & 0x7F), 0x00, 0x00});
    out.insert(out.end(), json.begin(), json.end());
    out.push_back(0xF7);
}

} // namespace PresetExport

namespace DC {

namespace {
constexpr auto kExportWait = std::chrono::milliseconds(5000);
constexpr auto kBeforeRead = std::chrono::milliseconds(500);

// The display name of the model of the current device of the pedal's manager.
std::string currentModelName(const std::shared_ptr<DeviceHost>& manager, DeviceType fallback)
{
    // The fallback stands when there is no manager or it has no current device.
    DeviceType type = fallback;
    if (manager)
        if (const auto current = manager->currentDevice())
            type = current->deviceType();
    return DeviceTypes::getName(type, false);
}
} // namespace

// A successful beginUserRead is paired with one endUserRead: in the task once it runs, even if the
// device or its connection is gone by then, or here when the queue refuses the task. The weak
// pointer keeps a waiting task from prolonging the device's life.
void DCDevice::readPresetsToVector(const std::vector<int>& numbers)
{
    if (!beginUserRead())
        return;
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    const bool queued = mWorkQueue.async([weakSelf, numbers] {
        auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
        const auto midi = self ? self->connection() : nullptr;
        if (midi)
            self->exportSlots(midi, numbers);
        endUserRead();
    });
    if (!queued)
        endUserRead();
}

void DCDevice::exportSlots(const std::shared_ptr<MidiDevice>& midi, const std::vector<int>& numbers)
{
    const auto model = static_cast<std::uint16_t>(mFidpid.load());
    std::vector<std::uint8_t> bytes;
    std::string label;
    int appended = 0;
    for (const int slot : numbers) {
        // Manual-mode slots hold no preset, and a negative index names no slot.
        if (slot < 0 || isReservedSlot(slot))
            continue;
        // Taken before the read, so that READING and IDLE name the same preset. Without a held
        // preset, READING carries an empty list and no IDLE follows.
        std::optional<std::int32_t> number;
        if (mInfo && slot < mInfo->slotCount)
            if (const auto held = mPresetList.find(static_cast<std::uint16_t>(slot)); held && *held)
                number = PresetOps::number(**held);
        mStorageState = DeviceStorageState::NOT_LOADED;
        notifyState(PresetState::READING, number ? std::vector<std::int32_t>{*number} : std::vector<std::int32_t>{});
        // This blocks the work queue's task for half a second per slot; ten slots take at least
        // five seconds.
        std::this_thread::sleep_for(kBeforeRead);
        const auto reply = readSlot(midi, slot, "operator()", kExportWait);
        // The text as the pedal sent it, also when it does not read as a preset.
        if (reply && !reply->replyText.empty()) {
            const auto message =
                PresetExport::slotMessage(model, slot, PresetExport::withoutWhiteSpace(reply->replyText));
            bytes.insert(bytes.end(), message.begin(), message.end());
            ++appended;
            // Each parsed preset overwrites the label, which is used only when a single slot was
            // appended.
            if (reply->preset)
                label = std::to_string(PresetOps::number(*reply->preset)) + " " + reply->preset->getName();
        }
        if (number)
            notifyState(PresetState::IDLE, {*number});
        // Set whether or not the slot answered, so a failed read does not leave the storage at
        // NOT_LOADED.
        mStorageState = DeviceStorageState::LOADED;
        notifyPresets();
    }
    if (appended == 0)
        return;
    // One slot is named after its preset, such as "12 Clean"; several, or one whose text did not
    // parse, take the model name.
    std::string name = appended == 1 ? PresetExport::fileBaseName(label) : std::string();
    if (name.empty())
        name = currentModelName(host(), mDeviceType.load());
    notifyPatchOrBackupLoadedToVector(name, std::move(bytes));
}

} // namespace DC
