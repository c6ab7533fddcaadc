/*
 * Turns the program's arguments into an Options value, or into one error text when an argument
 * can't be used, and supplies the help text and the model list. parseCommandLine reads from left
 * to right and keeps running settings (behaviour, boot, dsp, bootcode, faults) that are copied
 * into a pedal when its argument is reached, so order matters for those flags. Settings written
 * straight into options hold for the whole run, wherever they stand. Pedal arguments go through
 * parsePedal, which splits them at colons and fills omitted fields from the model. Rules that join
 * several options are checked after the last argument.
 */
#include "CommandLine.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace PedalSim {

namespace {

// The help text spells this default out as well, so the two must change together.
constexpr const char* kDefaultInterface = "Interface";
// The "bad delay" messages in parseCommandLine carry this limit as literal text and must follow a
// change here.
constexpr long kMaxDelayMs = 60000;

// Reads one or two hex digits in either case, with an optional 0x prefix: "7" gives 7, "0x1F"
// gives 31. Anything else, empty text included, gives nullopt. The result can reach FF, so a
// caller that needs seven bits must check that itself.
std::optional<unsigned> parseHexByte(std::string text)
{
    // The size test leaves a bare "0x" unstripped; its 'x' then fails the digit test below, so it
    // is refused and not read as zero.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // For "1F" the value goes 1, then 1 * 16 + 15 = 31. The casts to unsigned char matter
        // because the ctype functions are undefined for negative values, which a plain char may
        // hold.
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return value;
}

// Spaces and dashes are dropped wherever they stand, so "01-02 7F" and "01027F" both give three
// bytes. Empty text and an odd number of digits are refused, since no digit may be left without
// its partner.
std::optional<Message> parseHexBytes(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '-')
            digits.push_back(c);
    if (digits.empty() || digits.size() % 2 != 0)
        return std::nullopt;
    Message out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // Always two characters, too short for the 0x prefix to be stripped, so a prefix inside a
        // longer run of bytes makes the whole text fail.
        auto byte = parseHexByte(digits.substr(i, 2));
        if (!byte)
            return std::nullopt;
        out.push_back(static_cast<unsigned char>(*byte));
    }
    return out;
}

// Empty fields are kept: "A::0133" gives "A", "" and "0133", which lets a caller tell an omitted
// field by its emptiness. The result has at least one field, even for empty text, so fields[0] may
// be read without a check.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ':')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

// Gives the finished configuration, or a string that says what is wrong with the argument. An
// empty field counts as omitted: "Osmuth::0133" sets the firmware and leaves the device id at its
// default. The position serves only to make the default serial number.
std::variant<PedalConfig, std::string> parsePedal(const std::string& text, unsigned position, bool boot,
                                                  const std::string& dsp)
{
    const auto fields = splitFields(text);
    if (fields.size() > 4)
        return "too many fields in \"" + text + "\"";
    PedalConfig config;
    config.boot = boot;
    config.dsp = dsp;
    // The model has to be settled first, because the default firmware and the default serial
    // number are both derived from it.
    auto model = findModel(fields[0]);
    if (!model)
        return "unknown model \"" + fields[0] + "\" (see --list-models)";
    config.model = *model;
    config.firmware = model->firmware;
    if (fields.size() > 1 && !fields[1].empty()) {
        auto id = parseHexByte(fields[1]);
        // parseHexByte accepts up to FF, but a device id travels as a MIDI data byte, whose top
        // bit must be clear.
        if (!id || *id > 0x7F)
            return "bad device id \"" + fields[1] + "\": hexadecimal 00 to 7F";
        config.deviceId = static_cast<std::uint8_t>(*id);
    }
    if (fields.size() > 2 && !fields[2].empty())
        config.firmware = fields[2];
    if (fields.size() > 3 && !fields[3].empty()) {
        auto serial = parseHexBytes(fields[3]);
        if (!serial)
            return "bad serial number \"" + fields[3] + "\": hexadecimal bytes";
        config.serial = *serial;
    } else {
        config.serial = defaultSerial(config.model, position);
    }
    // Runs once all the fields above are filled, defaults included, so that the check sees the
    // configuration as a whole.
    if (auto fault = validate(config))
        return "\"" + text + "\": " + *fault;
    return config;
}

// Takes plain digits only, with no sign or blank. The limit of six characters keeps the sum at
// 999999 or less, so it can't overflow a long before the range test; it also refuses padded forms
// such as "0000500".
std::optional<long> parseDelay(const std::string& text)
{
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxDelayMs)
        return std::nullopt;
    return value;
}

} // namespace

// Stops at the first argument it can't use and returns its message; a later --help doesn't rescue
// an earlier mistake. Repeating an option overrides its earlier value, except for --knob, whose
// entries add up.
std::variant<Options, std::string> parseCommandLine(const std::vector<std::string>& args)
{
    Options options;
    // With "Osmuth --silent CendralJQ" the first pedal answers and the second doesn't, as each
    // pedal takes a copy of the state at its place in the list.
    Behaviour behaviour; // applies to the pedals named after the flag
    bool boot = false;   // so do these
    std::string dsp;
    std::string bootcode;
    FirmwareFaults faults;
    // These two remember that some nonzero delay was asked for. The check for --stateful comes
    // after the loop, when behaviour may have been changed again.
    bool lateState = false;
    bool lateWrites = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Gives the text after "FLAG=", or nullopt when the argument is something else. "--dsp="
        // yields an engaged but empty string, so each branch has to deal with an empty value
        // itself.
        auto valueOf = [&](const std::string& flag) -> std::optional<std::string> {
            if (arg.rfind(flag + "=", 0) == 0)
                return arg.substr(flag.size() + 1);
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--stateful") {
            options.stateful = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--list-models") {
            options.listModels = true;
        } else if (arg == "--interface") {
            options.interfaceName = kDefaultInterface;
        } else if (auto name = valueOf("--interface")) {
            if (name->empty())
                return std::string("--interface= needs a name");
            options.interfaceName = *name;
        } else if (arg == "--silent") {
            behaviour.silent = true;
        } else if (arg == "--once") {
            behaviour.once = true;
        } else if (arg == "--wrong" || arg == "--wrong=maker") {
            behaviour.corruption = Corruption::Manufacturer;
        } else if (arg == "--wrong=length") {
            behaviour.corruption = Corruption::Length;
        } else if (arg.rfind("--wrong=", 0) == 0) {
            // Reached only for values the exact comparisons above didn't take, so those must stay
            // ahead of this prefix test.
            return "bad value in \"" + arg + "\": maker or length";
        } else if (arg == "--late" || arg.rfind("--late=", 0) == 0) {
            std::string value;
            if (arg == "--late") {
                if (i + 1 >= args.size())
                    return std::string("--late needs milliseconds");
                // Takes the next argument whatever it looks like: in "--late --once" the text
                // "--once" becomes the delay and is refused by parseDelay. The increment keeps the
                // loop from reading the value again as a pedal.
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            auto ms = parseDelay(value);
            if (!ms)
                return "bad delay \"" + value + "\": milliseconds, 0 to 60000";
            behaviour.delay = Milliseconds(*ms);
        } else if (auto value = valueOf("--late-state")) {
            auto ms = parseDelay(*value);
            if (!ms)
                return "bad delay \"" + *value + "\": milliseconds, 0 to 60000";
            behaviour.stateWriteDelay = Milliseconds(*ms);
            // Stays true once set, because a pedal named earlier may already hold the nonzero
            // delay even if a later --late-state=0 clears it for the next ones.
            lateState = lateState || *ms > 0;
        } else if (auto value = valueOf("--late-writes")) {
            auto ms = parseDelay(*value);
            if (!ms)
                return "bad delay \"" + *value + "\": milliseconds, 0 to 60000";
            behaviour.presetWriteDelay = Milliseconds(*ms);
            lateWrites = lateWrites || *ms > 0;
        } else if (auto late = valueOf("--late-edits")) {
            auto ms = parseDelay(*late);
            if (!ms)
                return "bad delay \"" + *late + "\": milliseconds, 0 to 60000";
            behaviour.editDelay = Milliseconds(*ms);
        } else if (auto first = valueOf("--hold-slots")) {
            unsigned value = 0;
            // from_chars stops at the first character it can't use, so the end is compared too:
            // "12x" would otherwise pass as 12. A minus sign doesn't parse into an unsigned, and a
            // number too large comes back as a fault.
            const auto [end, fault] = std::from_chars(first->data(), first->data() + first->size(), value);
            if (first->empty() || fault != std::errc() || end != first->data() + first->size() || value > 299)
                return "bad value in \"" + arg + "\": a slot number, 0 to 299";
            behaviour.holdSlotsFrom = static_cast<std::uint16_t>(value);
        } else if (auto knob = valueOf("--knob")) {
            // Splits at the first '=' after the option's own, so the value may contain more of
            // them: "mix=a=b" gives the name "mix" and the value "a=b". Neither half may be empty;
            // the value isn't parsed here.
            const auto split = knob->find('=');
            if (split == std::string::npos || split == 0 || split + 1 == knob->size())
                return "bad value in \"" + arg + "\": NAME=JSON";
            options.knobs.emplace_back(knob->substr(0, split), knob->substr(split + 1));
        } else if (auto dir = valueOf("--ir-dir")) {
            if (dir->empty())
                return std::string("--ir-dir= needs a folder");
            options.irDir = *dir;
        } else if (auto bytes = valueOf("--ir-capacity")) {
            // Signed, so "-5" parses and is then turned down by the range test; zero is accepted.
            long long value = 0;
            const auto [end, fault] = std::from_chars(bytes->data(), bytes->data() + bytes->size(), value);
            if (bytes->empty() || fault != std::errc() || end != bytes->data() + bytes->size() || value < 0)
                return "bad value in \"" + arg + "\": a number of bytes";
            options.irCapacity = value;
        } else if (arg == "--boot") {
            boot = true;
        } else if (auto digits = valueOf("--dsp")) {
            // Kept as text and not converted, so leading zeros survive.
            if (digits->size() != 4 || digits->find_first_not_of("0123456789") != std::string::npos)
                return "bad value in \"" + arg + "\": four digits";
            dsp = *digits;
        } else if (auto digits = valueOf("--bootcode")) {
            if (digits->size() != 4 || digits->find_first_not_of("0123456789") != std::string::npos)
                return "bad value in \"" + arg + "\": four digits";
            bootcode = *digits;
        } else if (arg == "--kav-refuse") {
            faults.refuseBoot = true;
        } else if (arg.rfind("--fw-", 0) == 0 && arg.find('=') != std::string::npos) {
            const std::string flag = arg.substr(0, arg.find('='));
            const std::string value = arg.substr(arg.find('=') + 1);
            // Picks the field the flag sets, so that one number check serves all five flags;
            // nullptr marks an unknown name. "--fw-nack=2" writes 2 to faults.nack. Without an '='
            // the argument never gets here and ends as an unknown option further down.
            int* target = flag == "--fw-silent-after" ? &faults.silentAfter
                          : flag == "--fw-nack"       ? &faults.nack
                          : flag == "--fw-fail"       ? &faults.fail
                          : flag == "--fw-wrong"      ? &faults.wrong
                          : flag == "--fw-vanish"     ? &faults.vanish
                                                      : nullptr;
            if (!target)
                return "unknown option \"" + arg + "\"";
            int number = 0;
            const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (value.empty() || fault != std::errc() || end != value.data() + value.size() || number < 1)
                return "bad value in \"" + arg + "\": a message number from 1";
            *target = number;
        } else if (auto dir = valueOf("--record")) {
            if (dir->empty())
                return std::string("--record= needs a folder");
            options.recordDir = *dir;
        } else if (arg == "--normal") {
            // Pedals already in the list hold their own copies and keep their faults. The dsp and
            // bootcode values carry on to later pedals.
            behaviour = {};
            boot = false;
            faults = {};
        } else if (arg.rfind("-", 0) == 0) {
            // Must stay below the branches for known options, as it takes whatever else begins
            // with a dash. A pedal argument therefore can't begin with one.
            return "unknown option \"" + arg + "\"";
        } else {
            // The position counts from 1 and is taken before the pedal is added, so the first
            // pedal gets 1 and the second 2.
            auto pedal = parsePedal(arg, static_cast<unsigned>(options.pedals.size() + 1), boot, dsp);
            if (auto* fault = std::get_if<std::string>(&pedal))
                return *fault;
            std::get<PedalConfig>(pedal).bootcode = bootcode;
            options.pedals.push_back(PedalSpec{std::get<PedalConfig>(pedal), behaviour, faults});
        }
    }
    // Checked after the loop because --stateful may follow the option that needs it. Asking for
    // help lifts this and the checks below, so the text can be shown alongside an incomplete
    // command.
    if (!options.knobs.empty() && !options.stateful && !options.help)
        return std::string("--knob needs --stateful");
    if (lateState && !options.stateful && !options.help)
        return std::string("--late-state needs --stateful");
    if (lateWrites && !options.stateful && !options.help)
        return std::string("--late-writes needs --stateful");
    if (options.irDir && !options.stateful && !options.help)
        return std::string("--ir-dir needs --stateful");
    if (options.irCapacity && !options.stateful && !options.help)
        return std::string("--ir-capacity needs --stateful");
    if (!options.help && !options.listModels && options.pedals.empty())
        return std::string("no pedal to simulate (see --help)");
    return options;
}

std::string usageText()
{
    return "usage: pedal-sim [options] PEDAL...\n"
           "Presents simulated pedals on JACK MIDI ports until interrupted.\n"
           "\n"
           "PEDAL is MODEL[:DEVICE_ID[:FIRMWARE[:SERIAL]]]\n"
           "  MODEL      a model name (\"Cendral JQ\" or CendralJQ) or model code (0x1303)\n"
           "  DEVICE_ID  the device id it answers with, hexadecimal 00 to 7F (default 00)\n"
           "  FIRMWARE   four digits r1..r4 (default: a version Orvel supports for the model,\n"
           "             0133 (1.33) for the Osmuth, 0105 for a model with no minimum;\n"
           "             a leading 9 marks a beta)\n"
           "  SERIAL     serial number, hexadecimal bytes 00 to 7F (8 bytes for the family-12\n"
           "             models, at least 6 for the others; default made from the model)\n"
           "\n"
           "Options:\n"
           "  --interface[=NAME]  all pedals share one pair of ports, \"NAME MIDI 1\" (default Interface)\n"
           "  --silent            the pedals named after it answer nothing\n"
           "  --late MS           ... answer MS milliseconds late\n"
           "  --late-state=MS     ... (JSON-protocol models) answer each write to their live\n"
           "                      state MS milliseconds late, the rest on time (needs --stateful)\n"
           "  --late-writes=MS    ... (JSON-protocol models) answer each preset written into a\n"
           "                      slot MS milliseconds late, as a pedal that goes meanwhile\n"
           "                      never does (needs --stateful)\n"
           "  --late-edits=MS     ... (Parrow, Tessaly, Cendral) answer a parameter frame (its\n"
           "                      control change) and a read of the working copy MS late\n"
           "  --hold-slots=N      ... (Parrow, Tessaly, Cendral) answer the reads of slot N and\n"
           "                      every later one only once \"release\" comes on standard input\n"
           "  --once              ... answer the first identity and serial-number requests only\n"
           "  --wrong[=maker|length]  ... answer with a wrong manufacturer id or one byte short\n"
           "  --boot              ... start in their bootloader: the product byte plus 40 in the\n"
           "                      identity reply, ports named \"Ruvenna Update MIDI 1\" (Tindle and\n"
           "                      Gallowby as 0x1341, Rubrix as 0x1541 on \"Velmora_Recover MIDI 1\";\n"
           "                      Parrow, Tessaly and Cendral keep their ports and code)\n"
           "  --dsp=DDDD          ... report DSP version DDDD (default: their firmware digits)\n"
           "  --bootcode=DDDD     ... answer the boot-version query with DDDD (a leading 9: beta);\n"
           "                      a Ruvenna family pedal told \"loader.set.dfu\" and \"reset\" leaves\n"
           "                      the bus until \"dfu-done DDDD\" on standard input brings it back\n"
           "                      with that boot version\n"
           "  --fw-silent-after=N ... answer no firmware message after the Nth they receive\n"
           "  --fw-nack=N         ... refuse the Nth firmware message once (status 01)\n"
           "  --fw-fail=N         ... fail the Nth firmware message and every later one (status 02)\n"
           "  --fw-wrong=N        ... answer the Nth firmware message naming another family\n"
           "  --fw-vanish=N       ... vanish from their ports at the Nth firmware message\n"
           "                      (each SIGUSR2 clears every pedal's firmware faults and\n"
           "                      prints \"firmware faults cleared\")\n"
           "  --kav-refuse        ... (Kavrinth models) refuse to enter their bootloader (status 01)\n"
           "  --record=DIR        every firmware image a pedal takes whole is written to\n"
           "                      DIR/MODEL-SERIAL.syx\n"
           "  --normal            the pedals named after it behave normally again (not in their\n"
           "                      bootloader, no firmware faults either)\n"
           "  --stateful          the JSON-protocol pedals keep 300 slots, a working copy,\n"
           "                      live state and settings, and take presets as streams\n"
           "  --trace             print every message a pedal receives (\"in:\" and its bytes);\n"
           "                      with --stateful a JSON-protocol pedal also prints \"set NAME VALUE\"\n"
           "                      for each live member a write changes, and a byte-opcode pedal\n"
           "                      prints \"param N V\" for each parameter frame it takes\n"
           "  --knob=NAME=JSON    on each SIGUSR1 the live member NAME of every JSON-protocol\n"
           "                      pedal takes the value and the pedal reports its live state;\n"
           "                      on a byte-opcode pedal NAME is a parameter number and JSON a\n"
           "                      value, both 0-127, sent as that control change on the pedal's\n"
           "                      channel and kept in its edit state\n"
           "                      (needs --stateful; prints \"knob NAME\" once sent)\n"
           "  --ir-dir=DIR        a Cendral JQ's IR files live in DIR/ir, read at start (the\n"
           "                      factory content when empty); uploads land only when whole,\n"
           "                      their metadata in DIR/meta (needs --stateful)\n"
           "  --ir-capacity=BYTES a Cendral JQ refuses the upload block that would store more\n"
           "                      than BYTES of IR files (needs --stateful)\n"
           "  --list-models       list the known models\n"
           "  --help              this text\n"
           "\n"
           "Each pedal gets its own ports, named as a USB pedal's are (\"Osmuth MIDI 1\").\n"
           "\"ready\" is printed once the ports are up; SIGINT or SIGTERM ends the program.\n"
           "A pedal that restarts into another mode prints \"unplugged MODEL\" and, once back on\n"
           "its new ports, \"plugged PORT\".\n";
}

// Gives one line per model: code, name, port name. Names are padded to 14 columns, so "Cendral JQ"
// gets 4 spaces; a name of 14 or more gets one. The size comparison also keeps the unsigned
// subtraction from wrapping round.
std::string modelListText()
{
    std::string out;
    for (const auto& model : models()) {
        // Room for "0x", four hex digits and the terminating null.
        char code[8];
        std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(model.fidpid));
        out += std::string(code) + "  " + model.name +
               std::string(model.name.size() < 14 ? 14 - model.name.size() : 1, ' ') + usbPortName(model) + "\n";
    }
    return out;
}

} // namespace PedalSim
