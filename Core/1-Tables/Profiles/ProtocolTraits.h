#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace DC {

// A parameter whose write goes out as a control change rather than a state message.
struct ControlChangeWrite {
    std::string_view parameter{};
    std::uint8_t controller = 0;
    // The value sent: the parameter's own value in seven bits, or one above it.
    enum class Value { SevenBits, PlusOne } value = Value::SevenBits;
};

// A button of the pedal's interface a screen can press, by its control change.
struct InterfaceButton {
    std::string_view name{};
    std::uint8_t controller = 0;
    // A button of its own, or a channel button of the two-channel models.
    enum class Kind { Button, ChannelButton } kind = Kind::Button;
};

// A setting a LOAD leaves as it was, sent after it as the slot holds it.
struct SettingAfterLoad {
    std::string_view name{};
    // Sent as the pedal's word, or as on/off.
    enum class Kind { Word, Switch } kind = Kind::Word;
};

// A release of the pedal's firmware.
struct FirmwareRelease {
    int major = 0;
    int minor = 0;
    bool beta = false;
};

// How the current preset reaches the pedal: a LOAD and its state as one list (or, on the models without a LOAD, the
// whole preset), a LOAD and then each setting queued, or a LOAD and then each state setting waited for, one at a
// time, on the pedal's own queue.
enum class CurrentPresetWrite { Other, EachSettingQueued, EachSettingWaited };

// Where a Kavrinth preset image keeps its time: a packed single at the time field, a packed single four bytes
// earlier, or a 21-bit whole number at the time field.
enum class ImageTimeField { PackedSingle, EarlyPackedSingle, Whole };

// What a Kavrinth pedal's display shows in one of its display modes.
enum class DisplayShows { Name, Seconds, Milliseconds, Hertz, Tempo };

// A display mode of a Kavrinth pedal, in the order the pedal counts them.
struct DisplayMode {
    std::string_view name{};
    DisplayShows shows = DisplayShows::Name;
    // The time format the pedal's globals keep for it (a time mode only).
    int globalsFormat = 0;
    // The time-mode writes that switch the pedal to it; none for the name.
    std::vector<int> writes{};
    // The pedal reports the mode back three times after the writes.
    bool echoes = false;
};

// Another time table a Kavrinth engine takes while one of its parameters is above zero (on the Parrow, another tape
// speed or range): the engine is counted as `engineAs` then.
struct AlternateTimeTable {
    int engine = 0;
    std::string_view parameter{};
    int engineAs = 0;
};

// How it is spoken to: what a write becomes, which reads it answers, how it is polled.
struct ProtocolTraits {
    // ---- the JSON-over-SysEx pedals

    // Parameters whose writes go out as control changes.
    std::vector<ControlChangeWrite> controlChangeWrites{};
    // Its configuration and miscellaneous payloads carry their text alone, without the four zero bytes before it,
    // and their values as given.
    bool bareSettingsPayload = false;
    // It keeps a table of words for its settings: a configuration value goes as given, not looked up in the
    // application's tables.
    bool keepsSettingsWords = false;
    // A configuration given as raw JSON goes inside a "config" object.
    bool wrapsRawConfig = false;
    // Its expression list sits inside the state object (each end at zero or above).
    bool expressionsInState = false;
    // The parameters it lets an expression pedal take, in its order.
    std::vector<std::string_view> expressionParameters{};
    // Its interface buttons.
    std::vector<InterfaceButton> interfaceButtons{};
    // It answers a GET of its user settings with its settings.
    bool answersUserRead = false;
    // Units its parameters read in, ahead of the value tables (parameter, unit).
    std::vector<std::pair<std::string_view, std::string_view>> parameterUnits{};
    // It switches to a slot with LOAD.
    bool selectsWithLoad = false;
    // The settings its LOAD leaves as they were, sent after it one at a time.
    std::vector<SettingAfterLoad> settingsAfterLoad{};
    CurrentPresetWrite currentPresetWrite = CurrentPresetWrite::Other;
    // It keeps a list of preset slots the application reads.
    bool readsPresetList = false;
    // A selection of a slot that is not changed (or blank, or the manual-mode slot) refreshes that slot in place.
    bool refreshesSlotInPlace = false;
    // Its presets' documents name their slot in their top member.
    bool documentNamesSlot = false;
    // A preset stored under a name another slot holds keeps that name.
    bool keepsDuplicateNames = false;
    // The preset document taken when a slot's reply cannot be read; empty when there is none.
    std::string_view fallbackPresetBody{};
    // The oldest release of a two-channel model that takes writes; none: no release does.
    std::optional<FirmwareRelease> writableFrom{};
    // The release from which it takes presets streamed; before it, in one frame (a two-channel model only).
    std::optional<FirmwareRelease> streamsPresetsFrom{};
    // A restore writes a store object of the application's on it.
    bool takesStoreObject = true;
    // After a restore it is told again which slot is active.
    bool reselectsAfterRestore = false;
    // After a restore it is sent a program change for the current slot.
    bool programChangeAfterRestore = false;
    // It has a file system (its impulse files).
    bool hasFileSystem = false;
    // Polling counts a change of its channels' impulse paths as a change.
    bool pollsImpulsePaths = false;
    // Parameters polling neither compares nor takes.
    std::vector<std::string_view> pollingIgnores{};
    // Parameters, by the start of their name, that polling takes as unchanged within one step.
    std::vector<std::string_view> pollingWithinOne{};
    // Polling compares its time parameters as the pedal rounds them.
    bool roundsPolledTime = false;

    // ---- the Kavrinth pedals

    // The P1 and P2 assignable parameters of each engine (by selector), in the order the pedal counts them.
    std::map<int, std::vector<std::string_view>> knobAssignments{};
    // It reports no knob assignment of its own.
    bool ignoresKnobReports = false;
    // Slots a bank holds.
    int slotsPerBank = 2;
    // It reports its current state as the slot after its last.
    bool readsCurrentStateAsSlot = false;
    // The engines that take another time table.
    std::vector<AlternateTimeTable> alternateTimeTables{};
    // The offset of the time format in its globals' display.
    int timeFormatOffset = 9;
    ImageTimeField imageTime = ImageTimeField::PackedSingle;
    // Its display modes; none on a pedal without a display.
    std::vector<DisplayMode> displayModes{};
};

} // namespace DC
