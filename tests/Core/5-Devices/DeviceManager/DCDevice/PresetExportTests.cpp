/*
 * Checks the two text helpers of the preset export, then whole exports against a simulated pedal.
 * An export test fills the pedal's store, reads slots with readPresetsToVector and takes the file
 * name from event 602. Where the message bytes are checked too, they are saved to a file after
 * that event, so exported() has to come before bytes().
 */
#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"
#include "DeviceManager/DCDevice/PresetExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

using namespace PresetFlow;
using Bytes = std::vector<std::uint8_t>;

namespace {

TEST(PresetExportText, WhiteSpaceGoesOnlyOutsideStrings)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // An escaped quote does not end a string, so the blank after q\" stays; after "y \\" the
    // backslash is itself escaped, the string is closed and the blanks that follow go. A string
    // left open keeps its tail, trailing blank included.
    for (const Case c : {
             Case{R"({ "a" : "b c" ,	"d" : [ 1 , 2 ] })", R"({"a":"b c","d":[1,2]})"},
             Case{R"({"q\" x" : "y \\" , "z" : 1})", R"({"q\" x":"y \\","z":1})"},
             Case{"{\n  \"name\": \"Two  words\"\n}", R"({"name":"Two  words"})"},
             Case{R"({"open": "no end )", R"({"open":"no end )"},
         }) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PresetExport::withoutWhiteSpace(c.in), c.out);
    }
}

TEST(PresetExportText, AFileNameIsOneBaseName)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Separators, colons and line breaks each become an underscore, and leading dots and blanks
    // go: "../../etc/passwd" gives "_.._etc_passwd". A name of dots alone leaves nothing.
    for (const Case c : {Case{"12 Room", "12 Room"}, Case{"../../etc/passwd", "_.._etc_passwd"}, Case{"..", ""},
                         Case{" .hidden ", "hidden"}, Case{"a\nb\\c:d", "a_b_c_d"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PresetExport::fileBaseName(c.in), c.out);
    }
}

struct ExportRig : PresetFlowRig {
    ExportRig() : PresetFlowRig("Nimbrel") {}

    // The name of the one export published, once it is.
    std::optional<std::string> exported()
    {
        // A timeout gives nullopt, which fails the caller's comparison instead of calling front()
        // on an empty list.
        if (!waitForEvent(602))
            return std::nullopt;
        return DeviceTest::EventRecorder::as<DC::Events::EventName::DevicePresetLoadedToVector>(events.of(602).front())
            .fileName;
    }
    Bytes bytes()
    {
        const auto path = std::filesystem::path(testing::TempDir()) / "dc3-export.syx";
        EXPECT_TRUE(device->savePatchOrBackupVectorToFile(path.string()));
        std::ifstream file(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        Bytes out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return out;
    }
    // Returns once the work queued on the device's queue so far has run.
    void settle()
    {
        std::promise<void> reached;
        // The task captures a local by reference, so the wait below must not be given a time limit
        // that could end first.
        device->mWorkQueue.async([&reached] { reached.set_value(); });
        reached.get_future().wait();
    }
};

Bytes messageHead(std::uint8_t slot)
{
    // The slot is the byte at index 12 and must stay below 128, as SysEx data bytes have seven
    // bits. The head is 15 bytes long, so the JSON text starts at index 15.
    return {0xF0, 0x00, 0x01, 0x55, 0x17, 0x01, 0x39, 0x7F, 0x01, 0x06, 0x01, 0x00, slot, 0x00, 0x00};
}

TEST(DCDevicePresetExport, EachSlotBecomesAWriteMessageOfItsText)
{
    ExportRig pedal;
    pedal.rig.responder->withStore([](PedalSim::JsonPedalStore& store) {
        store.setSlot(3, R"({"info":{"name":"Three"},"state":{"Mix":3}})");
        store.setSlot(5, "{ \"info\" : { \"name\" : \"Two  words\" } ,\n \"state\" : { \"Mix\" : 5 } }");
    });
    pedal.putSlot(3, "Three");
    // The device's list says "Five" while the pedal holds "Two  words": the export must carry the
    // pedal's text.
    pedal.putSlot(5, "Five");
    pedal.device->readPresetsToVector({3, 5});
    EXPECT_EQ(pedal.exported(), DC::DeviceTypes::getName(DC::Nimbrel, false));
    Bytes expected = messageHead(3);
    const std::string three = R"({"3":{"info":{"name":"Three"},"state":{"Mix":3}}})";
    expected.insert(expected.end(), three.begin(), three.end());
    expected.push_back(0xF7);
    const Bytes head5 = messageHead(5);
    expected.insert(expected.end(), head5.begin(), head5.end());
    const std::string five = R"({"5":{"info":{"name":"Two  words"},"state":{"Mix":5}}})";
    expected.insert(expected.end(), five.begin(), five.end());
    expected.push_back(0xF7);
    EXPECT_EQ(pedal.bytes(), expected);
    // Slot 3 is idle again before slot 5 starts reading.
    EXPECT_EQ(presetStates(pedal.events), (std::vector<std::map<std::int32_t, PresetState>>{{{3, PresetState::READING}},
                                                                                            {{3, PresetState::IDLE}},
                                                                                            {{5, PresetState::READING}},
                                                                                            {{5, PresetState::IDLE}}}));
}

TEST(DCDevicePresetExport, TheNameFollowsTheSlotsActuallyRead)
{
    {
        // A manual-mode slot is passed over: one slot read, named by its preset.
        ExportRig pedal;
        pedal.rig.responder->withStore(
            [&](PedalSim::JsonPedalStore& store) { store.setSlot(4, pedal.body("Four / Five", R"({"Mix":4})")); });
        pedal.device->readPresetsToVector({127, 4});
        // One slot read gives its number, a blank and the cleaned preset name, here with the slash
        // replaced.
        EXPECT_EQ(pedal.exported(), "4 Four _ Five");
        EXPECT_TRUE(pedal.frames([](const Frame& f) { return PresetFlowRig::slotOf(f) == 127; }).empty());
    }
    {
        // Only a negative index: nothing is read and nothing published.
        ExportRig pedal;
        pedal.device->readPresetsToVector({-1});
        // Without this wait the missing event would prove nothing, as the read could still be
        // queued.
        pedal.settle();
        EXPECT_TRUE(pedal.events.of(602).empty());
        EXPECT_TRUE(pedal.frames(PresetFlowRig::is(J::Get, kPreset)).empty());
    }
    // A reply that does not read as a preset is exported as the pedal sent it.
    ExportRig pedal;
    pedal.rig.responder->addFault(J::Get, kPreset,
                                  PedalSim::JsonPedalFault{PedalSim::JsonPedalFault::Kind::Malformed, {}, 1});
    pedal.device->readPresetsToVector({6});
    // With no preset name to be had, even a single slot falls back to the model's name, as two
    // slots do.
    EXPECT_EQ(pedal.exported(), DC::DeviceTypes::getName(DC::Nimbrel, false));
    const Bytes bytes = pedal.bytes();
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 15), messageHead(6));
    EXPECT_EQ(std::string(bytes.begin() + 15, bytes.begin() + 20), R"({"6":)");
}

} // namespace
