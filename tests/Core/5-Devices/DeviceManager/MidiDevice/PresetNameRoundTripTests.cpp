/*
 * Sends presets whose names go beyond ASCII to a simulated pedal and reads them back, checking
 * both the name that returns and the bytes that were sent. keepSets is switched on before
 * connect(), so the later read is answered from what the write stored. The two connection tests go
 * through writeAndReadBack; the last test calls the escaping functions directly, with no device.
 */
#include "ConnectionRig.h"

#include "Registry/DeviceType.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "Models/DCPreset.h"

using namespace WireTest;

namespace {

// The name goes in as raw bytes with no escaping, so it must hold no quote or backslash.
std::string presetJson(int slot, const std::string& name)
{
    return "{\"" + std::to_string(slot) + "\":{\"info\":{\"product\":\"Osmuth\",\"name\":\"" + name +
           "\",\"format\":1},\"state\":{\"Drive\":5}}}";
}

// F0 and F7 pass because they frame the message. F0 also leads the UTF-8 of the guitar emoji, but
// the 9F after it still fails the check.
bool sevenBit(const Bytes& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b < 0x80 || b == 0xF0 || b == 0xF7; });
}

// Writes `command` to the simulated pedal, which keeps what it is sent, then
// reads the slot back: the name the engine makes of the pedal's answer.
std::string writeAndReadBack(ConnectionRig& rig, const std::shared_ptr<MidiCommand>& write, int slot)
{
    Completion written;
    write->callback = written.callback();
    rig.device->send(write);
    EXPECT_TRUE(written.wait());
    EXPECT_TRUE(written.all().front()) << "the write was not acknowledged";

    Completion read;
    auto get = std::make_shared<GetPresetCommand>(slot);
    get->fidpid = write->fidpid;
    get->callback = read.callback();
    rig.device->send(get);
    EXPECT_TRUE(read.wait());
    auto response = get->getResponse();
    // Marker strings stand in for a missing reply or preset, so the caller's comparison fails with
    // readable text instead of a null dereference.
    if (!response)
        return "<no answer>";
    GetPresetCommand answer(*response);
    return answer.preset ? answer.preset->getName() : "<no preset>";
}

} // namespace

TEST(PresetNameRoundTrip, NamesBeyondAsciiAreWrittenAsEscapesAndReadBackUnchanged)
{
    const std::string names[] = {"Café", "日本", "Solo \xF0\x9F\x8E\xB8", "plain"};
    int slot = 3;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // A new rig for each name keeps earlier writes out of the count of Set frames below.
        ConnectionRig rig("Osmuth");
        auto options = rig.responder->options();
        options.keepSets = true;
        rig.responder->setOptions(options);
        rig.connect();

        auto preset = std::make_shared<Preset>();
        preset->deviceType = DC::Osmuth;
        // The document is keyed 0 while the write targets slots 3 to 6.
        preset->setJsonParameters(presetJson(0, name));
        auto write = std::make_shared<SetPresetCommand>(slot, preset);
        write->fidpid = 0x1303;
        EXPECT_EQ(writeAndReadBack(rig, write, slot), name);

        const auto sent = rig.receivedWithCmd(PedalSim::JsonSysex::Set);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sevenBit(sent[0].bytes));
        ++slot;
    }
}

TEST(PresetNameRoundTrip, ADocumentGivenAsTextIsEscapedToo)
{
    ConnectionRig rig("Osmuth");
    auto options = rig.responder->options();
    options.keepSets = true;
    rig.responder->setOptions(options);
    rig.connect();
    auto write = std::make_shared<SetPresetCommand>(7, presetJson(7, "Café"));
    write->fidpid = 0x1303;
    EXPECT_EQ(writeAndReadBack(rig, write, 7), "Café");
    const auto sent = rig.receivedWithCmd(PedalSim::JsonSysex::Set);
    ASSERT_EQ(sent.size(), 1u);
    const std::string frame(sent[0].bytes.begin(), sent[0].bytes.end());
    EXPECT_NE(frame.find("Caf\\u00E9"), std::string::npos) << frame;
}

TEST(SevenBitJson, EscapesOnlyWhatIsBeyondAscii)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"{\"n\":\"Café\"}", "{\"n\":\"Caf\\u00E9\"}"},
        {"{\"n\":\"日本\"}", "{\"n\":\"\\u65E5\\u672C\"}"},
        {"{\"n\":\"\xF0\x9F\x8E\xB8\"}", "{\"n\":\"\\uD83C\\uDFB8\"}"},
        // 7-bit text and text that is not JSON stay exactly as they are.
        {"{ \"n\" : \"plain\" }", "{ \"n\" : \"plain\" }"},
        {"not json é", "not json é"},
        // Nor does JSON whose text is not UTF-8: it cannot be written in 7 bits.
        {"{\"n\":\"a\xFF\"}", "{\"n\":\"a\xFF\"}"},
    };
    // The emoji is U+1F3B8, which needs a surrogate pair: less 0x10000 it is 0xF3B8, whose upper
    // bits 0x3C give D83C and lower ten bits 0x3B8 give DFB8.
    for (const auto& c : cases)
        EXPECT_EQ(sevenBitJson(c.in), c.out) << c.in;
    // withSlotKey replaces the key and escapes the text in one call.
    EXPECT_EQ(withSlotKey("{\"0\":{\"n\":\"Café\"}}", 12), "{\"12\":{\"n\":\"Caf\\u00E9\"}}");
}
