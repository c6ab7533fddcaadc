/*
 * Feeds hand-built reply frames to the command constructors and checks what each object then
 * offers: values, names, strings, expressions, configuration or a preset. One helper turns JSON
 * text into payload bytes, with or without a four-byte prefix, and another wraps them in a frame
 * carrying a model's id; the constructors parse at once, so no connection or pedal takes part.
 * Most damaged payloads must give empty or partial results, whereas asking for a value that was
 * not read, or building a setting reply from an empty refusal, throws.
 */
#include "DeviceManager/DCDevice/Commands.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A frame as the pedal sends it: CMD, TGT, IDX, then the payload.
MidiCommand received(unsigned fidpid, CMD cmd, TGT tgt, const Bytes& payload)
{
    // The id is split into two bytes, high one first: 0x1305 becomes 0x13, 0x05. The payload
    // starts at offset 11, so an empty one puts the closing 0xF7 right after the index.
    Bytes frame{0xF0,
                0x00,
                0x01,
                0x55,
                static_cast<unsigned char>(fidpid >> 8),
                static_cast<unsigned char>(fidpid & 0xFF),
                0x39,
                0x00,
                static_cast<unsigned char>(cmd),
                static_cast<unsigned char>(tgt),
                0x01};
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(0xF7);
    return MidiCommand(frame);
}

Bytes text(const std::string& json, bool prefixed = false)
{
    Bytes out;
    // These four bytes stand in front of the JSON and are not part of it; a reader has to skip
    // them when they are there and lose nothing when they are not.
    if (prefixed)
        out = {0x00, 0x05, 0x00, 0x00};
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

constexpr unsigned kHalvorn = 0x1305, kQuor = 0x1704, kTobb = 0x1703, kNimbrel = 0x1701, kCendralJQ = 0x1801;

TEST(DCReply, StateReadsTheSameWithOrWithoutPrefixAndGaps)
{
    const std::string plain = R"({"state":{"Bypass":false,"Speed":40,"Volume":90,"expression":[]}})";
    const std::string gaps = R"({"state":{"Bypass":false, , , "Speed":40, , "Volume":90,"expression":[]}})";
    const GetStateCommand reference(received(kQuor, CMD::SET, TGT::STATE, text(plain)), kQuor);
    // Checked before the comparisons, because two replies that both read as empty would also be
    // equal.
    ASSERT_EQ(reference.getState().at("Speed"), 40);
    for (const auto& variant : {text(plain, true), text(gaps), text(gaps, true)}) {
        const GetStateCommand reply(received(kQuor, CMD::SET, TGT::STATE, variant), kQuor);
        EXPECT_EQ(reply.getState(), reference.getState());
        // The stored text is the repaired one, with the empty places between commas taken out, not
        // the bytes as received.
        EXPECT_EQ(reply.text.find(", , "), std::string::npos);
    }
    // A compact pedal's reply carries expressions, but no name and no strings.
    EXPECT_TRUE(reference.hasExpressions());
    EXPECT_FALSE(reference.hasPresetName());
    EXPECT_FALSE(reference.hasStringsState());
    // The message is checked as well as the type, which EXPECT_THROW alone would not do.
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
        (void)reference.getPresetName();
        ADD_FAILURE() << "a missing preset name must be refused";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Preset name not available for this device");
    }
    EXPECT_THROW((void)reference.getStringsState(), std::runtime_error);

    // Built without a reply, the same class is the request: it asks for the whole state and
    // carries no payload.
    const GetStateCommand request;
    EXPECT_EQ(request.cmd, CMD::GET);
    EXPECT_EQ(request.tgt, TGT::STATE);
    EXPECT_EQ(request.idx, IDX::ALL);
    EXPECT_TRUE(GetStateCommand(request).getPayloadData(-1, -1).empty());
}

TEST(DCReply, JQStateKeepsWhatReads)
{
    // Two channels with different contents, so that a value filed under the wrong one is noticed:
    // only the first has an IMPULSE, and only the second has an entry in its expression list.
    const std::string full = R"({"state":{"preset number":4,"preset name":"Cave","active channel":1,"channel":[)"
                             R"({"TYPE":"HALL","Mix":64,"IMPULSE":"/ir/a.flac","Param1":"Mix","expression":[]},)"
                             R"({"TYPE":"ROOM","Mix":32,"expression":[{"knob":"Mix","heel":10,"toe":200}]}]}})";
    const GetStateCommand reply(received(kCendralJQ, CMD::SET, TGT::STATE, text(full)), kCendralJQ);
    EXPECT_EQ(reply.getState().at("preset number"), 4);
    ASSERT_TRUE(reply.hasPresetName());
    EXPECT_EQ(reply.getPresetName(), "Cave");
    EXPECT_EQ(reply.presetNumber, 4);
    ASSERT_TRUE(reply.hasStringsState());
    // Keys carry the channel's number counted from 1, so the first element of the array gives
    // "[1]IMPULSE" and the second "[2]Mix".
    EXPECT_EQ(reply.getStringsState().at("[1]IMPULSE"), "/ir/a.flac");
    ASSERT_TRUE(reply.hasExpressions());
    EXPECT_TRUE(reply.getExpressions().count("[2]Mix"));

    // Without "channel" the strings do not read: the values and the name still count.
    const std::string partial = R"({"state":{"preset number":7,"active channel":2}})";
    const GetStateCommand kept(received(kCendralJQ, CMD::SET, TGT::STATE, text(partial)), kCendralJQ);
    EXPECT_EQ(kept.getState().at("preset number"), 7);
    EXPECT_EQ(kept.getState().at("active channel"), 2);
    EXPECT_FALSE(kept.hasPresetName());

    // Malformed JSON gives empty values, never an exception.
    const GetStateCommand broken(received(kCendralJQ, CMD::SET, TGT::STATE, text(R"({"state":{"Mix":)")), kCendralJQ);
    EXPECT_TRUE(broken.getState().empty());
}

// A pedal sends 7-bit text, letters beyond ASCII as escapes; raw UTF-8 (as a
// peer on the in-process back end may send) reads the same.
TEST(DCReply, NamesBeyondAsciiReadTheSameEscapedOrRaw)
{
    struct Case {
        const char* name;
        const char* escaped;
    };
    // The raw literals keep the backslashes, so the parser receives plain ASCII escapes. The last
    // name needs two of them for one character: U+1F3B8 less 0x10000 is 0xF3B8, whose upper ten
    // bits give D83C and lower ten DFB8. Decoding each half by itself would not yield valid UTF-8.
    for (const Case c : {Case{"Café", R"(Caf\u00E9)"}, Case{"日本", R"(\u65E5\u672C)"},
                         Case{"Solo \xF0\x9F\x8E\xB8", R"(Solo \uD83C\uDFB8)"}}) {
        SCOPED_TRACE(c.name);
        // Both spellings pass through the same two documents, a stored preset with the prefix and
        // a live state without it, and must end as the same UTF-8 name.
        for (const std::string written : {c.escaped, c.name}) {
            const std::string preset =
                R"({"5":{"info":{"product":"HALVORN","name":")" + written + R"(","format":1},"state":{"Gain":3}}})";
            const GetPresetCommand slot(received(kHalvorn, CMD::SET, TGT::PRESET, text(preset, true)));
            ASSERT_TRUE(slot.preset);
            EXPECT_EQ(slot.preset->getName(), c.name);
            const std::string state = R"({"state":{"preset number":5,"preset name":")" + written + R"("}})";
            const GetStateCommand live(received(kCendralJQ, CMD::SET, TGT::STATE, text(state)), kCendralJQ);
            ASSERT_TRUE(live.hasPresetName());
            EXPECT_EQ(live.getPresetName(), c.name);
        }
    }
}

TEST(DCReply, ConfigurationOfTheJQModelsCarriesItsChannelAsText)
{
    const GetConfigCommand five(
        received(kCendralJQ, CMD::SET, TGT::CONFIG, text(R"({"config":[{"MIDI CHANNEL":"5"}]})", true)), kCendralJQ);
    // The reply spells the key in capitals and holds text; the configuration offers it as the
    // number 5 under "MIDI Channel".
    EXPECT_EQ(five.getConfig().at("MIDI Channel"), 5);
    EXPECT_EQ(five.getJson(), R"({"config":[{"MIDI CHANNEL":"5"}]})");
    const GetConfigCommand absent(
        received(kCendralJQ, CMD::SET, TGT::CONFIG, text(R"({"config":[{"MIDI Channel":9}]})")), kCendralJQ);
    // On this model a numeric "MIDI Channel" is not taken: the 9 is ignored and the entry is
    // present with 0.
    EXPECT_EQ(absent.getConfig().at("MIDI Channel"), 0);
    // Without the closing quote the number may be cut short, so the result is empty rather than
    // "12".
    EXPECT_EQ(GetConfigCommand::extractMidiChannel(R"({"MIDI CHANNEL":"12)"), "");

    const GetConfigCommand halvorn(received(kHalvorn, CMD::SET, TGT::CONFIG, text(R"({"MIDI Channel":3})", true)),
                                   kHalvorn);
    EXPECT_EQ(halvorn.getConfig().count("MIDI Channel"), 1u);
    // An empty payload and text that is not JSON both leave the values empty instead of throwing.
    const GetUserCommand empty(received(kHalvorn, CMD::SET, TGT::USER, {}), kHalvorn);
    EXPECT_TRUE(empty.values.empty());
    const GetMiscCommand junk(received(kHalvorn, CMD::SET, TGT::MISC, text("{nope")), kHalvorn);
    EXPECT_TRUE(junk.getConfig().empty());
}

TEST(DCReply, AcknowledgementsOfSettings)
{
    // An ACK needs no payload, but a NACK without one is thrown out while the object is being
    // built, so the caller never holds a refused command.
    EXPECT_NO_THROW(SetConfigParamCommand(received(kHalvorn, CMD::ACK, TGT::CONFIG, {})));
    try {
        SetMiscParamCommand refused(received(kHalvorn, CMD::NACK, TGT::MISC, {}));
        ADD_FAILURE() << "an empty refusal is no acknowledgement";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Command payload empty");
    }
    EXPECT_TRUE(isAcknowledged(std::make_shared<MidiCommand>(CMD::ACK, TGT::STATE, IDX::CURRENT)));
    EXPECT_FALSE(isAcknowledged(std::make_shared<MidiCommand>(CMD::NACK, TGT::STATE, IDX::CURRENT)));
    // Anything but an ACK counts as not acknowledged, including an invalid command and a null
    // pointer.
    EXPECT_FALSE(isAcknowledged(std::make_shared<MidiCommand>(CMD::INVALID, TGT::STATE, IDX::CURRENT)));
    EXPECT_FALSE(isAcknowledged(nullptr));
}

// An Osmuth preset without "Amp Disable" is written with "normal"; read from
// the pedal, it reads with the words it will be written with. A word of
// another model keeps that model.
TEST(DCReply, APresetOfTheOsmuthReadsWithTheWordsItIsWrittenWith)
{
    constexpr unsigned kOsmuth = 0x1303;
    // Either spelling of the product must lead to the same model.
    for (const char* product : {"Osmuth", "osmuth"}) {
        SCOPED_TRACE(product);
        const GetPresetCommand reply(
            received(kOsmuth, CMD::SET, TGT::PRESET,
                     text(std::string(R"({"3":{"info":{"product":")") + product +
                          R"(","name":"A","format":1},"state":{"Bypass":false,"Drive":10,"expression":[]}}})")));
        ASSERT_TRUE(reply.preset);
        EXPECT_EQ(reply.preset->deviceType, DC::Osmuth);
        EXPECT_NE(reply.preset->getJsonParameters().find(R"("Amp Disable":"normal")"), std::string::npos);
        const auto values = reply.preset->getParameters();
        // Neither "Amp Disable" nor "MIDI Vol Pedal Posn" is in the reply. Both are filled in, the
        // word "normal" reading as 1 and the pedal position as 0, while "Drive" keeps the 10 that
        // was sent.
        ASSERT_EQ(values.count("Amp Disable"), 1u);
        EXPECT_EQ(values.at("Amp Disable"), 1);
        EXPECT_EQ(values.at("MIDI Vol Pedal Posn"), 0);
        EXPECT_EQ(values.at("Drive"), 10);
    }
    // The frame comes with the Osmuth's id, but the product named in the document decides the
    // type.
    const GetPresetCommand other(received(
        kOsmuth, CMD::SET, TGT::PRESET,
        text(R"({"3":{"info":{"product":"Wexley","name":"A","format":1},"state":{"Speed":10,"expression":[]}}})")));
    ASSERT_TRUE(other.preset);
    EXPECT_EQ(other.preset->deviceType, DC::Wexley);
}

TEST(DCReply, DamagedPresetsFallBackOnlyWhereTheModelHasAFactoryBody)
{
    // The JSON breaks off after the slot number. The number is still recovered from the text, and
    // the preset gets that number with an empty name; replyText keeps what was received.
    const GetPresetCommand tobb(received(kTobb, CMD::SET, TGT::PRESET, text(R"({"12":)")));
    ASSERT_TRUE(tobb.preset);
    EXPECT_EQ(tobb.preset->number, 12);
    EXPECT_EQ(tobb.preset->getName(), "");
    EXPECT_EQ(tobb.presetIndex, 12);
    EXPECT_EQ(tobb.replyText, R"({"12":)");

    // Each of these lacks one condition for the fallback: the model has no factory body, the text
    // has no number, or there is no text at all. The preset is then null, so callers must test it.
    EXPECT_FALSE(GetPresetCommand(received(kNimbrel, CMD::SET, TGT::PRESET, text(R"({"12":)"))).preset);
    EXPECT_FALSE(GetPresetCommand(received(kTobb, CMD::SET, TGT::PRESET, text(R"({"x":)"))).preset);
    EXPECT_FALSE(GetPresetCommand(received(kTobb, CMD::SET, TGT::PRESET, {})).preset);

    // Digits are collected across everything between them: 1, 2 and 7 give 127. No digits, or a
    // number too large for an int, gives -1.
    EXPECT_EQ(GetPresetCommand::extractNumberFromBrokenPreset(R"(a1{"2":x7)"), 127);
    EXPECT_EQ(GetPresetCommand::extractNumberFromBrokenPreset("none"), -1);
    EXPECT_EQ(GetPresetCommand::extractNumberFromBrokenPreset("99999999999"), -1);
}

} // namespace
