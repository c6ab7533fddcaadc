/*
 * Formats the console's log lines, keeps the list of recent commands and decides what a keystroke
 * does to the hexadecimal entry field. A device's flat log is put together from its lines, each
 * made of type text, local time and message. RecentCommandModel reports its whole list through one
 * callback after each accepted change. CommandKeyFilter keeps no state: filter gives a verdict on
 * a proposed edit, and apply carries that verdict out on a copy of the text.
 */
#include "Controllers/DebugMidiController/DebugMidiControllerModels.h"

#include <cctype>
#include <ctime>

std::string hexEncodedUpper(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first, and leading zeros stay: the bytes 0x0A 0xF0 give "0AF0".
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

namespace DebugConsole {

MidiCommand::MidiCommand(std::vector<std::uint8_t> bytes) : data(std::move(bytes)), date(Clock::now()) {}

std::string MidiCommand::getName() const { return name_ ? *name_ : hexEncodedUpper(data); }

} // namespace DebugConsole

std::string getLogTypeValue(MidiLogType type)
{
    switch (type) {
    case MidiLogType::send:
        return "->SEND:";
    case MidiLogType::receive:
        return "->RECEIVE:";
    case MidiLogType::notSent:
        return "->NOT SENT:";
    case MidiLogType::none:
        break;
    }
    return "";
}

void UIMidiDeviceLog::setType(int type)
{
    // The range is tested before the cast, so type_ holds a named enumerator: 7 becomes none.
    type_ = (type >= 0 && type <= 2) ? static_cast<MidiLogType>(type) : MidiLogType::none;
}

std::string UIMidiDeviceLog::getTimeCreationFormatted() const
{
    const std::time_t seconds = Clock::to_time_t(date_);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would use a shared static one.
    localtime_r(&seconds, &local);
    // Numbers are not padded: five minutes and seven seconds read "[5m:7s]".
    return "[" + std::to_string(local.tm_min) + "m:" + std::to_string(local.tm_sec) + "s]";
}

std::string UIMidiDeviceLog::getFlatLog() const
{
    return getLogTypeValue(type_) + getTimeCreationFormatted() + " " + log_;
}

std::string UIDebugMidiDevice::getFlatLog() const
{
    std::string text;
    for (std::size_t i = 0; i < midiLog_.size(); ++i) {
        // The feed goes in front of each line but the first, so the text has no trailing one.
        if (i > 0)
            text += '\n';
        text += midiLog_[i].getFlatLog();
    }
    return text;
}

bool RecentCommandModel::insert(const MidiCommand& command)
{
    // Equality looks at the bytes alone: the same bytes under a new name are refused, and the
    // listed command keeps its old name.
    for (const auto& listed : commands_)
        if (listed == command)
            return false;
    commands_.push_back(command);
    changed();
    return true;
}

void RecentCommandModel::remove(std::size_t at)
{
    if (at >= commands_.size())
        return;
    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(at));
    changed();
}

void RecentCommandModel::renameCommand(std::size_t at, const std::string& name)
{
    if (at >= commands_.size())
        return;
    commands_[at].setName(name);
    changed();
}

void RecentCommandModel::changed()
{
    if (commandsUpdated)
        commandsUpdated(commands_);
}

CommandKeyFilter::Result CommandKeyFilter::filter(const std::string& text, std::size_t start, std::size_t,
                                                  const std::optional<std::string>& replacement)
{
    // An empty replacement is a deletion. An absent one leaves upper empty instead and is refused
    // further down.
    if (replacement && replacement->empty())
        return {Verdict::allow, {}};
    std::string upper = replacement.value_or("");
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // More than one character: a paste goes in unaltered.
    if (upper.size() > 1)
        return {Verdict::allow, {}};
    const bool allowed = upper.size() == 1 && std::isxdigit(static_cast<unsigned char>(upper[0])) &&
                         !std::islower(static_cast<unsigned char>(upper[0]));
    if (!allowed)
        return {Verdict::refuse, {}};
    // A blank is put in once two digits stand before the caret: typing "3" at the end of "90"
    // gives "90 3", and "c" after that gives "90 3C", as a blank is then among the two characters
    // before it. The size test keeps the indexing inside the text.
    const bool spaced = start >= 2 && start <= text.size() && text[start - 1] != ' ' && text[start - 2] != ' ';
    return {Verdict::replace, spaced ? " " + upper : upper};
}

std::string CommandKeyFilter::apply(const std::string& text, std::size_t start, std::size_t length,
                                    const std::optional<std::string>& replacement, std::size_t* caret)
{
    const Result result = filter(text, start, length, replacement);
    // A start past the end is treated as a refusal, because std::string::replace would throw for
    // it.
    if (result.verdict == Verdict::refuse || start > text.size()) {
        if (caret)
            *caret = start;
        return text;
    }
    const std::string inserted = result.verdict == Verdict::replace ? result.insert : replacement.value_or("");
    std::string changed = text;
    changed.replace(start, length, inserted);
    if (caret)
        *caret = start + inserted.size();
    return changed;
}
