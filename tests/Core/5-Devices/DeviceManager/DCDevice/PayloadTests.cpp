/*
 * Pins down the exact bytes that the command classes produce for different pedal models, without a
 * device or a connection. A test builds a command, payloadOf gives it a model's fidpid and returns
 * the payload as text, and the text is compared whole, so key order, spacing and escaping count
 * too. The same command can take a different form per model: wrapped in an outer object, bare, or
 * behind four zero bytes. The last test looks at complete messages, header and end byte included.
 */
#include "DeviceManager/DCDevice/Commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Model numbers as the commands carry them in fidpid. In a complete message the two bytes follow
// one another in the header, 0x1305 as 0x13, 0x05.
constexpr unsigned kRuvenna = 0x1304, kHalvorn = 0x1305, kOsmuth = 0x1303, kNimbrel = 0x1701, kRubrix = 0x1501,
                   kCendralJQ = 0x1801;

// Writes the model into the command before asking for the payload, since the form depends on it.
// The command is changed by this, so it is taken by non-const reference, and one object can be
// rendered for several models in turn.
std::string payloadOf(MidiCommand& command, unsigned fidpid, int offset = -1, int length = -1)
{
    command.fidpid = static_cast<std::uint16_t>(fidpid);
    const Bytes bytes = command.getPayloadData(offset, length);
    return std::string(bytes.begin(), bytes.end());
}

// Built from a count, because a literal of zero characters would end at its first one and give an
// empty string. Some models expect these four bytes ahead of the JSON of configuration and
// miscellaneous writes.
const std::string zeros(4, '\0');

// The value is an integer number of hundredths: 123 is written 1.23 and 5 is written 0.05, with
// two decimals kept even for 0.00 and 10.00. The Rubrix gets the integer unchanged and without the
// outer state object.
TEST(DCPayload, LagTimeIsWrittenInHundredthsOnTheCompactFamilies)
{
    struct Case {
        std::int32_t value;
        const char* compact;
    };
    for (const Case c : {Case{0, "0.00"}, Case{5, "0.05"}, Case{99, "0.99"}, Case{100, "1.00"}, Case{123, "1.23"},
                         Case{1000, "10.00"}}) {
        SetParameterMidiCommand command("Lag Time", c.value, DCControlType::CONTINUOUS);
        EXPECT_EQ(payloadOf(command, kRuvenna), std::string(R"({"state":{"Lag Time":)") + c.compact + "}}");
        EXPECT_EQ(payloadOf(command, kRubrix), "{\"Lag Time\":" + std::to_string(c.value) + "}");
    }
}

TEST(DCPayload, ParameterValuesByKind)
{
    // Holds the command itself and not a const one, because payloadOf sets its fidpid; for the
    // same reason the array is not const and the loop takes references.
    struct Case {
        SetParameterMidiCommand command;
        unsigned fidpid;
        const char* payload;
    };
    // A boolean is true for any number but 0, so 2 and -3 both write true. A choice goes out as
    // the word or the number it was given, and a path given as a number is written as 0.
    Case cases[] = {
        {{"Bypass", 2, DCControlType::BOOLEAN}, kHalvorn, R"({"state":{"Bypass":true}})"},
        {{"Bypass", -3, DCControlType::BOOLEAN}, kHalvorn, R"({"state":{"Bypass":true}})"},
        {{"Bypass", 0, DCControlType::BOOLEAN}, kHalvorn, R"({"state":{"Bypass":false}})"},
        {{"Mode", std::string("sync"), DCControlType::CHOICE}, kRuvenna, R"({"state":{"Mode":"sync"}})"},
        {{"Mode", 3, DCControlType::CHOICE}, kRubrix, R"({"Mode":3})"},
        // A word given for a continuous parameter writes its number, 0.
        {{"Mix", std::string("full"), DCControlType::CONTINUOUS}, kHalvorn, R"({"state":{"Mix":0}})"},
        {{"Path", 9, DCControlType::PATH}, kHalvorn, R"({"state":{"Path":0}})"},
        // Names from users and pedals are escaped, never spliced in.
        {{"Say \"hi\"", 1, DCControlType::CONTINUOUS}, kHalvorn, R"({"state":{"Say \"hi\"":1}})"},
        {{"Mode", std::string("a\"}}"), DCControlType::CHOICE}, kRubrix, R"({"Mode":"a\"}}"})"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(payloadOf(c.command, c.fidpid), c.payload);
        // The whole payload for any slice.
        EXPECT_EQ(payloadOf(c.command, c.fidpid, 0, 10), c.payload);
    }
}

TEST(DCPayload, CurrentStateLeavesOutMistypedEntries)
{
    // Here an entry whose value does not fit its kind is dropped: Odd has a word for a continuous
    // parameter, Type a number for a choice. That differs from the single write, where such a word
    // becomes 0 and such a number is sent. Zap, a path holding a number, is kept and written as 0.
    SetCurrentStateCommand command({{"Bypass", {1, DCControlType::BOOLEAN}},
                                    {"Lag Time", {5, DCControlType::CONTINUOUS}},
                                    {"Mode", {std::string("sync"), DCControlType::CHOICE}},
                                    {"Odd", {std::string("x"), DCControlType::CONTINUOUS}},
                                    {"Type", {2, DCControlType::CHOICE}},
                                    {"Zap", {4, DCControlType::PATH}}});
    EXPECT_EQ(payloadOf(command, kRuvenna), R"({"state":{"Bypass":true,"Lag Time":0.05,"Mode":"sync","Zap":0}})");
    // An empty map still gives a complete state object, not an empty payload.
    SetCurrentStateCommand empty({});
    EXPECT_EQ(payloadOf(empty, kHalvorn), R"({"state":{}})");
    // The inner handler checks the text of the exception and throws it on, since EXPECT_THROW sees
    // only what leaves the block.
    EXPECT_THROW(
        {
            try {
                payloadOf(command, kRubrix);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Unsupported command format");
                throw;
            }
        },
        std::runtime_error);
}

TEST(DCPayload, ExpressionListsByModel)
{
    const SetExpressionsParametersCommand::Assignments single{
        {"Mix", {"Mix", true, -5, 200}}, {"Time", {"Time", false, 0, 255}}, {"Tone", {"Tone", true, 3, -1}}};
    SetExpressionsParametersCommand compact(single);
    // The Ruvenna gets the list inside a state object with negative ends raised to 0, so heel -5
    // and toe -1 both become 0. The Halvorn gets it bare with the numbers as they are. Time is
    // disabled and left out on both.
    EXPECT_EQ(payloadOf(compact, kRuvenna),
              R"({"state":{"expression":[{"knob":"Mix","heel":0,"toe":200},{"knob":"Tone","heel":3,"toe":0}]}})");
    EXPECT_EQ(payloadOf(compact, kHalvorn),
              R"({"expression":[{"knob":"Mix","heel":-5,"toe":200},{"knob":"Tone","heel":3,"toe":-1}]})");
    SetExpressionsParametersCommand none({});
    // With nothing to assign, the list is still written, empty.
    EXPECT_EQ(payloadOf(none, kRuvenna), R"({"state":{"expression":[]}})");
    EXPECT_EQ(payloadOf(none, kHalvorn), R"({"expression":[]})");

    // JQ: per channel, disabled entries kept, the prefix removed; a name without one goes nowhere.
    SetExpressionsParametersCommand jq({{"[1]Mix", {"[1]Mix", true, 10, 200}},
                                        {"[2]Decay", {"[2]Decay", false, -1, -1}},
                                        {"Mix", {"Mix", true, 1, 2}}},
                                       "HALL", "ROOM");
    // The bracketed prefix selects the channel, and the two words from the constructor become each
    // channel's TYPE. Negative ends stay -1 on this model.
    EXPECT_EQ(payloadOf(jq, kCendralJQ),
              R"({"state":{"channel":[{"TYPE":"HALL","expression":[{"knob":"Mix","heel":10,"toe":200}]},)"
              R"({"TYPE":"ROOM","expression":[{"knob":"Decay","heel":-1,"toe":-1}]}]}})");
    SetExpressionsParametersCommand jqNone({}, "HALL", "ROOM");
    EXPECT_EQ(payloadOf(jqNone, kCendralJQ),
              R"({"state":{"channel":[{"TYPE":"HALL","expression":[]},{"TYPE":"ROOM","expression":[]}]}})");
}

TEST(DCPayload, ConfigurationFormsByModel)
{
    const std::string raw = R"({"MIDI Channel":3})";
    SetConfigParamCommand restore(raw);
    // One raw text, three shapes: inside a config object for the Nimbrel, bare for the Osmuth,
    // behind the four zero bytes for the Rubrix.
    EXPECT_EQ(payloadOf(restore, kNimbrel), R"({"config":{"MIDI Channel":3}})");
    EXPECT_EQ(payloadOf(restore, kOsmuth), raw);
    EXPECT_EQ(payloadOf(restore, kRubrix), zeros + raw);
    // Raw JSON goes out as 7-bit text, whoever made it.
    SetConfigParamCommand named(R"({"Device Name":"Café 日本"})");
    const std::string escaped = R"({"Device Name":"Caf\u00E9 \u65E5\u672C"})";
    EXPECT_EQ(payloadOf(named, kNimbrel), R"({"config":)" + escaped + "}");
    EXPECT_EQ(payloadOf(named, kOsmuth), escaped);
    EXPECT_EQ(payloadOf(named, kRuvenna), zeros + escaped);

    struct Case {
        SetConfigParamCommand command;
        unsigned fidpid;
        std::string payload;
    };
    // A choice given as a number is turned into its word on the Halvorn and the Rubrix, 1 into
    // "Buffered Bypass", while the Osmuth gets the number, bare. The Nimbrel's config object
    // belongs to raw texts only: a named parameter goes there behind the zero bytes.
    Case cases[] = {
        {{"Bypass Mode", 1, DCControlType::CHOICE}, kHalvorn, zeros + R"({"Bypass Mode":"Buffered Bypass"})"},
        {{"Bypass Mode", 1, DCControlType::CHOICE}, kRubrix, zeros + R"({"Bypass Mode":"Buffered Bypass"})"},
        {{"Expression Jack Options", 4, DCControlType::CHOICE},
         kRubrix,
         zeros + R"({"Expression Jack Options":"MIDI"})"},
        {{"Bypass Mode", std::string("Buffered Bypass"), DCControlType::CHOICE},
         kRuvenna,
         zeros + R"({"Bypass Mode":"Buffered Bypass"})"},
        {{"Bypass Mode", 1, DCControlType::CHOICE}, kOsmuth, R"({"Bypass Mode":1})"},
        {{"MIDI Channel", 4, DCControlType::CONTINUOUS}, kNimbrel, zeros + R"({"MIDI Channel":4})"},
        {{"Tails", 2, DCControlType::BOOLEAN}, kHalvorn, zeros + R"({"Tails":true})"},
        // A number without a word is written as the number: the payload stays JSON.
        {{"Bypass Mode", 7, DCControlType::CHOICE}, kHalvorn, zeros + R"({"Bypass Mode":7})"},
        {{"Routing", 2, DCControlType::CHOICE}, kHalvorn, zeros + R"({"Routing":2})"},
    };
    for (auto& c : cases) {
        // Leaves the four zero bytes out of the trace. substr throws when asked to start past the
        // end, so a payload added to this table needs at least four characters.
        SCOPED_TRACE(c.payload.substr(4));
        EXPECT_EQ(payloadOf(c.command, c.fidpid), c.payload);
    }
}

TEST(DCPayload, MiscellaneousFormsByModel)
{
    SetMiscParamCommand number("Ensemble", 2, DCControlType::CHOICE);
    // The same value 2 stays a number on the Osmuth and becomes "forte" on the Halvorn. As with
    // configuration, a number that has no word, such as 3 for Voice, is sent as it is.
    EXPECT_EQ(payloadOf(number, kOsmuth), R"({"Ensemble":2})");
    EXPECT_EQ(payloadOf(number, kHalvorn), zeros + R"({"Ensemble":"forte"})");
    SetMiscParamCommand word("Voice", std::string("dark"), DCControlType::CHOICE);
    EXPECT_EQ(payloadOf(word, kHalvorn), zeros + R"({"Voice":"dark"})");
    SetMiscParamCommand unknown("Voice", 3, DCControlType::CHOICE);
    EXPECT_EQ(payloadOf(unknown, kRuvenna), zeros + R"({"Voice":3})");
}

TEST(DCPayload, JQChannelShapes)
{
    // The arguments are the DUAL value and the effect of each channel; an empty one is left out of
    // the payload. The effect's name is cut from the front of the parameter, so DIGITAL VOICE is
    // written as VOICE beside its TYPE.
    SetParameterJQDeviceMidiCommand channel("", "DIGITAL", "TAPE");
    channel.addEffectParam("[1]", "DIGITAL VOICE", "2");
    EXPECT_EQ(payloadOf(channel, kCendralJQ),
              R"({"state":{"active channel":1,"channel":[{"TYPE":"DIGITAL","VOICE":2},{"TYPE":"TAPE"}]}})");

    SetParameterJQDeviceMidiCommand dual("series", "", "");
    EXPECT_EQ(payloadOf(dual, kCendralJQ), R"({"state":{"active channel":1,"DUAL":"series"}})");

    // The active channel is written even when nobody sets it, as 1; addParam replaces that with 2
    // here. The Mix given the same way does not appear at all.
    SetParameterJQDeviceMidiCommand active("", "", "");
    active.addParam("active channel", "2");
    active.addParam("Mix", "9");
    EXPECT_EQ(payloadOf(active, kCendralJQ), R"({"state":{"active channel":2}})");

    // A parameter without a channel prefix lands beside the channel list, not in it. Channel 2 has
    // no effect named but keeps its place as an empty object, because the position in the list is
    // what tells the channels apart.
    SetParameterJQDeviceMidiCommand both("", "HALL", "");
    both.addEffectParam("", "Kill Dry", "on");
    both.addEffectParam("[1]", "Mix", "-3");
    EXPECT_EQ(payloadOf(both, kCendralJQ),
              R"({"state":{"active channel":1,"Kill Dry":"on","channel":[{"TYPE":"HALL","Mix":-3},{}]}})");

    struct Value {
        const char* type;
        const char* value;
        const char* written;
    };
    // Values arrive as text and go out unquoted only when they are JSON numbers, so +7 and 007 are
    // quoted. For the RUBRIX effect even a plain 5 is written as a string.
    for (const Value v : {Value{"HALL", "12", "12"}, Value{"HALL", "1.5", "1.5"}, Value{"HALL", "+7", R"("+7")"},
                          Value{"HALL", "007", R"("007")"}, Value{"RUBRIX", "5", R"("5")"}, Value{"HALL", "", R"("")"},
                          Value{"HALL", "a\"b", R"("a\"b")"}, Value{"HALL", "Café", R"("Caf\u00E9")"}}) {
        SCOPED_TRACE(v.value);
        SetParameterJQDeviceMidiCommand command("", v.type, "ROOM");
        command.addEffectParam("[1]", "Depth", v.value);
        EXPECT_EQ(payloadOf(command, kCendralJQ), std::string(R"({"state":{"active channel":1,"channel":[{"TYPE":")") +
                                                      v.type + R"(","Depth":)" + v.written + R"(},{"TYPE":"ROOM"}]}})");
    }
}

// The one test of whether a payload text is written as a number: RFC 8259's number.
TEST(DCPayload, OnlyAJsonNumberIsWrittenAsANumber)
{
    struct Case {
        const char* text;
        bool number;
    };
    const Case cases[] = {
        {"0", true},     {"7", true},         {"-7", true},   {"120", true},    {"-0", true},    {"1.5", true},
        {"-0.25", true}, {"1e5", true},       {"1E+5", true}, {"2.5e-3", true}, {"0.0", true},   {"+7", false},
        {"007", false},  {"-01", false},      {".5", false},  {"5.", false},    {"1.e3", false}, {"1e", false},
        {"1e+", false},  {"-", false},        {"", false},    {" 1", false},    {"1 ", false},   {"0x10", false},
        {"1,5", false},  {"Infinity", false}, {"NaN", false}, {"1.5.2", false}, {"--1", false},  {"12ms", false},
    };
    for (const Case c : cases) {
        // Quoted so that the empty text and the ones with a blank before or after can be told
        // apart in a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(DCPayload::isJsonNumber(c.text), c.number);
        // Each place that decides writes by this test: a channel value and the active channel.
        const std::string quoted = std::string("\"") + c.text + "\"";
        EXPECT_EQ(SetParameterJQDeviceMidiCommand::addQuotesIfNotNumber(c.text, false), c.number ? c.text : quoted);
        SetParameterJQDeviceMidiCommand active("", "", "");
        active.addParam("active channel", c.text);
        // An empty active channel is the one exception to the quoting rule: the default 1 is
        // written, where a channel value would become an empty string in quotes.
        const std::string written = c.text[0] == '\0' ? "1" : c.number ? c.text : quoted;
        EXPECT_EQ(payloadOf(active, kCendralJQ), R"({"state":{"active channel":)" + written + "}}");
    }
}

TEST(DCPayload, QuotingAndRelativeNames)
{
    using C = SetParameterJQDeviceMidiCommand;
    EXPECT_EQ(C::addQuotesIfNotNumber("12", false), "12");
    EXPECT_EQ(C::addQuotesIfNotNumber("-4", false), "-4");
    EXPECT_EQ(C::addQuotesIfNotNumber(" 12", false), R"(" 12")");
    EXPECT_EQ(C::addQuotesIfNotNumber("12ms", false), R"("12ms")");
    EXPECT_EQ(C::addQuotesIfNotNumber("", false), R"("")");
    // The second argument forces the quotes, even around a proper number.
    EXPECT_EQ(C::addQuotesIfNotNumber("7", true), R"("7")");
    // Only the effect's own name in front of a parameter is removed. A name equal to the effect's
    // stays, as nothing would be left of it, and one that starts with another effect is not
    // touched.
    EXPECT_EQ(C::getRelativeParamName("DIGITAL Time", "DIGITAL"), "Time");
    EXPECT_EQ(C::getRelativeParamName("DIGITAL", "DIGITAL"), "DIGITAL");
    EXPECT_EQ(C::getRelativeParamName("IMPULSE", "IMPULSE"), "IMPULSE");
    EXPECT_EQ(C::getRelativeParamName("TAPE Age", "DIGITAL"), "TAPE Age");
}

TEST(DCPayload, JQListAndGroupedParametersFromTheLiveValues)
{
    // Keys are channel prefix, effect, blank and path. MULTI has elements 0, 1 and 3 but no 2, and
    // LOOSE sits directly under HEADS without a group of its own; both gaps are there on purpose.
    const std::map<std::string, std::int32_t> values{
        {"[1]DIGITAL MULTI[0].TIME", 100}, {"[1]DIGITAL MULTI[0].LEVEL", 5}, {"[1]DIGITAL MULTI[1].TIME", 200},
        {"[1]DIGITAL MULTI[3].TIME", 1},   {"[2]TAPE HEADS.HEAD1.PAN", 3},   {"[2]TAPE HEADS.HEAD2.PAN", 4},
        {"[2]TAPE HEADS.LOOSE", 9}};
    SetParameterJQDeviceMidiCommand list("", "DIGITAL", "TAPE");
    // Naming one field of one element writes the list as a whole from the live values: TIME of
    // element 0 brings its LEVEL along and element 1 too. Element 3 lies beyond the missing 2 and
    // is not sent.
    list.addArrayParam(
        "[1]", "MULTI[0].TIME",
        [&](int i, const std::string& prefix, const std::string& type, const std::string& name,
            SetParameterJQDeviceMidiCommand::Fields& out) { collectArrayElement(values, i, prefix, type, name, out); });
    EXPECT_EQ(payloadOf(list, kCendralJQ), R"({"state":{"active channel":1,"channel":[{"TYPE":"DIGITAL","MULTI":)"
                                           R"([{"LEVEL":5,"TIME":100},{"TIME":200}]},{"TYPE":"TAPE"}]}})");

    SetParameterJQDeviceMidiCommand grouped("", "DIGITAL", "TAPE");
    // Likewise, PAN of HEAD1 brings HEAD2 with it, so the pedal gets the group complete. LOOSE has
    // no member level below it and is left out.
    grouped.addObjectParam("[2]", "HEADS.HEAD1.PAN",
                           [&](const std::string& prefix, const std::string& type, const std::string&,
                               const std::string& name,
                               std::map<std::string, SetParameterJQDeviceMidiCommand::Fields>& out) {
                               collectObjectMembers(values, prefix, type, name, out);
                           });
    EXPECT_EQ(payloadOf(grouped, kCendralJQ),
              R"({"state":{"active channel":1,"channel":[{"TYPE":"DIGITAL"},{"TYPE":"TAPE","HEADS":)"
              R"({"HEAD1": {"PAN":3},"HEAD2": {"PAN":4}}}]}})");

    SetParameterJQDeviceMidiCommand nothing("", "DIGITAL", "TAPE");
    // No live value matches NONE, and the list is written empty instead of being dropped.
    nothing.addArrayParam(
        "[1]", "NONE[0].TIME",
        [&](int i, const std::string& prefix, const std::string& type, const std::string& name,
            SetParameterJQDeviceMidiCommand::Fields& out) { collectArrayElement(values, i, prefix, type, name, out); });
    EXPECT_EQ(payloadOf(nothing, kCendralJQ),
              R"({"state":{"active channel":1,"channel":[{"TYPE":"DIGITAL","NONE":[]},{"TYPE":"TAPE"}]}})");
}

TEST(DCPayload, PresetInfoAndBufferCommands)
{
    // Message data bytes must stay below 0x80, so slot 200 is split into seven-bit halves: 200 >>
    // 7 is 1 and 200 & 0x7F is 72, the 0x01, 0x48 before the end byte.
    LoadPresetCommand load(200);
    load.fidpid = kHalvorn;
    EXPECT_EQ(load.getData(),
              (Bytes{0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x04, 0x06, 0x01, 0x01, 0x48, 0xF7}));
    SetBufferSizeCommand buffer(1024);
    EXPECT_EQ(payloadOf(buffer, kRuvenna), R"({"Max Payload":1024})");

    // The same preset text goes into the BEGIN and END messages below, and neither carries any of
    // it. BEGIN names slot 300 as 0x02, 0x2C, that is 2 * 128 + 44; END does not name the slot at
    // all.
    const std::string text(1025, 'x');
    EXPECT_EQ(StreamPresetCommand(CMD::BEGIN, 300, text, 0x1802).getData(),
              (Bytes{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x39, 0x7F, 0x4A, 0x06, 0x01, 0x02, 0x2C, 0xF7}));
    EXPECT_EQ(StreamPresetCommand(CMD::END, 300, text, 0x1802).getData(),
              (Bytes{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x39, 0x7F, 0x4C, 0x06, 0x02, 0xF7}));
    // The chunk is the message that carries the text, after the slot in the same two halves as in
    // BEGIN.
    const Bytes chunk = StreamPresetCommand(CMD::AUDITION, 300, "{}", 0x1801).getData();
    EXPECT_EQ(chunk, (Bytes{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x39, 0x7F, 0x06, 0x06, 0x02, 0x02, 0x2C, 0x00, 0x02,
                            '{', '}', 0xF7}));
}

} // namespace
