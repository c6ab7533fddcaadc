#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The MIDI command console's records: typed commands, the per-device traffic
// log as the window shows it, the recent commands and the entry field's key
// filter. Plain values, used on the main thread.

// Each byte as two upper-case hexadecimal digits, no separator.
std::string hexEncodedUpper(const std::vector<std::uint8_t>& bytes);

// The console's own command record lives in a namespace of its own: the MIDI
// transport's queued command has the same name.
namespace DebugConsole {

enum class CommandType { unknown };

// A command typed in the console (not the transport's queued command).
class MidiCommand {
public:
    using Clock = std::chrono::system_clock;

    explicit MidiCommand(std::vector<std::uint8_t> data);

    // The name given, or the bytes as upper-case hexadecimal pairs.
    std::string getName() const;
    void setName(const std::string& name) { name_ = name; }

    // Equal bytes make equal commands; names and dates play no part.
    bool operator==(const MidiCommand& other) const { return data == other.data; }

    std::optional<CommandType> commandType;
    std::vector<std::uint8_t> data;
    std::optional<std::uint8_t> code;
    Clock::time_point date;
    std::function<void(bool, const std::string* error)> completion;

private:
    std::optional<std::string> name_;
};

} // namespace DebugConsole

// A command the console logs without sending it is `notSent`.
enum class MidiLogType : int { none = -1, send = 0, receive = 1, notSent = 2 };
// "", "->SEND:", "->RECEIVE:" or "->NOT SENT:".
std::string getLogTypeValue(MidiLogType type);

// One line of a device's traffic log.
class UIMidiDeviceLog {
public:
    using Clock = std::chrono::system_clock;

    // -1, 0, 1 or 2; any other value is -1.
    void setType(int type);
    MidiLogType type() const { return type_; }
    void setLog(const std::string& log) { log_ = log; }
    void setDate(Clock::time_point date) { date_ = date; }

    // The type's text, "[<minute>m:<second>s]" of the date in local time, a blank, the text.
    std::string getFlatLog() const;

private:
    std::string getTimeCreationFormatted() const;

    MidiLogType type_ = MidiLogType::none;
    std::string log_;
    Clock::time_point date_ = Clock::now();
};

// One device of the console's list, with its traffic log.
class UIDebugMidiDevice {
public:
    std::string name = "unknown";
    void setName(const std::string& value) { name = value; }
    // Replaces the whole log.
    void setLog(std::vector<UIMidiDeviceLog> log) { midiLog_ = std::move(log); }
    const std::vector<UIMidiDeviceLog>& log() const { return midiLog_; }
    // Every line's flat text, joined by line feeds.
    std::string getFlatLog() const;

private:
    std::vector<UIMidiDeviceLog> midiLog_;
};

// The commands handed over on one console screen, oldest first, never two
// with the same bytes. Not kept beyond the screen.
class RecentCommandModel {
public:
    using MidiCommand = DebugConsole::MidiCommand;
    const std::vector<MidiCommand>& get() const { return commands_; }
    // Appends a command not yet listed; true when it did.
    bool insert(const MidiCommand& command);
    void remove(std::size_t at);
    void renameCommand(std::size_t at, const std::string& name);

    // After every accepted change, with the whole list.
    std::function<void(const std::vector<MidiCommand>&)> commandsUpdated;

private:
    void changed();
    std::vector<MidiCommand> commands_;
};

// The command entry field's rule for one proposed change: the range
// [start, start + length) of `text` to be replaced with `replacement`
// (none when absent). Typed hexadecimal digits go in upper case, pairs kept
// apart by a blank; other single characters are refused; deletions and
// pastes of more than one character go in as they are.
struct CommandKeyFilter {
    enum class Verdict { allow, refuse, replace };
    struct Result {
        Verdict verdict = Verdict::allow;
        // For `replace`: what goes in place of the range instead.
        std::string insert;
    };
    static Result filter(const std::string& text, std::size_t start, std::size_t length,
                         const std::optional<std::string>& replacement);
    // Applies the result to the text; the caret after what went in.
    static std::string apply(const std::string& text, std::size_t start, std::size_t length,
                             const std::optional<std::string>& replacement, std::size_t* caret = nullptr);
};
