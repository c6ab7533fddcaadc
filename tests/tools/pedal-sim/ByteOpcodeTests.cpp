#include "ByteOpcode.h"
#include "HubPedalTest.h"

#include <gtest/gtest.h>

#include <bit>
#include <condition_variable>
#include <mutex>

using namespace PedalSim;
using namespace std::chrono_literals;

namespace {

class ByteOpcodePedal : public HubPedalTest {
protected:
    void start(const char* name)
    {
        const Model model = findModel(name).value();
        fidpid = model.fidpid;
        pedal = std::make_shared<SimPedal>(PedalConfig{model, 2, "0105", defaultSerial(model)});
        responder = ByteOpcodeResponder::install(*pedal);
        // The display's menu stays open unless a test closes it.
        responder->setMenuHold(std::chrono::hours(1));
        plugAndOpen();
    }
    std::vector<Message> exchange(const Message& payload, std::size_t expected)
    {
        clearInbox();
        out->sendMessage(ByteOpcode::frame(fidpid, payload));
        return waitForInbox(expected, 2000ms);
    }

    std::uint16_t fidpid = 0;
    std::shared_ptr<ByteOpcodeResponder> responder;
};

TEST_F(ByteOpcodePedal, PresetImagesCarryNameTimeAndChecksum)
{
    start("Parrow");
    responder->setSlot(130, {"LEAD", 412.5f, 4});
    const auto answers = exchange({'c', 0x01, 0x02}, 1);
    ASSERT_EQ(answers.size(), 1u);
    const Message& frame = answers[0];
    ASSERT_EQ(frame.size(), 650u);
    EXPECT_EQ(Message(frame.begin(), frame.begin() + 9),
              (Message{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 'b', 0x01, 0x02}));
    const Message image(frame.begin() + 6, frame.end() - 1);
    EXPECT_EQ(image[3], 4);
    EXPECT_EQ(std::string(image.begin() + 626, image.begin() + 642), "LEAD            ");
    EXPECT_EQ(image[642], ByteOpcode::checksum(image, 3, 642));
    EXPECT_EQ(Message(image.begin() + 65, image.begin() + 70), ByteOpcode::packFloat(412.5f));
    EXPECT_EQ((image[37] << 7) | image[38], 412);

    // The short form: index, effect type and name at their own places.
    const auto shortAnswer = exchange({'g', 0x01, 0x02}, 1);
    ASSERT_EQ(shortAnswer.size(), 1u);
    const Message shortForm(shortAnswer[0].begin() + 6, shortAnswer[0].end() - 1);
    EXPECT_EQ(shortForm[0], 'g');
    EXPECT_EQ(shortForm[9], 4);
    EXPECT_EQ(std::string(shortForm.begin() + 94, shortForm.begin() + 98), "LEAD");
}

TEST_F(ByteOpcodePedal, CendralKeepsItsTimeAsAnInteger)
{
    start("Cendral");
    responder->setSlot(300, {"ROOM", 2500.0f, 0});
    const auto answers = exchange({'c', 0x02, 0x2C}, 1);
    ASSERT_EQ(answers.size(), 1u);
    const Message image(answers[0].begin() + 6, answers[0].end() - 1);
    EXPECT_EQ((image[69] << 14) | (image[70] << 7) | image[71], 2500);
    EXPECT_EQ(responder->workingCopyIndex(), 300);
}

// The working copy starts as the preset at slot 0 (shown as 0A), not as a
// slot of its own, until it is written.
TEST_F(ByteOpcodePedal, TheWorkingCopyStartsAsSlotZero)
{
    start("Parrow");
    EXPECT_EQ(responder->slot(responder->workingCopyIndex()).name, "SLOT 0");
    responder->setSlot(0, {"GIG", 400.0f, 3});
    EXPECT_EQ(responder->slot(responder->workingCopyIndex()).name, "GIG");
    EXPECT_EQ(responder->slot(responder->workingCopyIndex()).effectType, 3);
    responder->setSlot(responder->workingCopyIndex(), {"EDITED", 400.0f, 1});
    EXPECT_EQ(responder->slot(responder->workingCopyIndex()).name, "EDITED");
    EXPECT_EQ(responder->slot(0).name, "GIG");
    EXPECT_EQ(responder->slot(7).name, "SLOT 7");
}

TEST_F(ByteOpcodePedal, SettingsGlobalsButtonsAndEditorMode)
{
    start("Tessaly");
    responder->setGlobal(12, 1);
    const auto globals = exchange({'k', 0x7F, 0x00}, 1);
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0][6], 'k');
    EXPECT_EQ(globals[0][6 + 12], 1);

    EXPECT_EQ(exchange({'j', 0x01, 0x02, 0x01, 0x01}, 1),
              (std::vector<Message>{{0xF0, 0x00, 0x01, 0x55, 0x12, 0x02, 'j', 0x01, 'E', 0xF7}}));
    EXPECT_EQ(responder->programChangeEnables(), 1);

    // A '0' frame comes back as a control change on the pedal's channel,
    // the display turned to its menu's parameter page first.
    EXPECT_EQ(exchange({'0', 0x0C, 0x22}, 2),
              (std::vector<Message>{{0xF0, 0x00, 0x01, 0x55, 0x12, 0x02, '|', 0x03, 0xF7}, {0xB2, 0x0C, 0x22}}));
    // The name button's release toggles the display and reports the mode.
    EXPECT_EQ(exchange({'0', 0x53, 0x7F}, 2),
              (std::vector<Message>{{0xB2, 0x53, 0x7F}, {0xF0, 0x00, 0x01, 0x55, 0x12, 0x02, '|', 0x01, 0xF7}}));
    EXPECT_EQ(responder->displayMode(), 1);

    exchange({','}, 0);
    EXPECT_TRUE(pedal->waitForMessage(ByteOpcode::frame(fidpid, {','}), 2000ms));
    // A frame it does not speak gets no answer: only the globals after it do.
    out->sendMessage(ByteOpcode::frame(fidpid, {0x39, 0x00}));
    const auto after = exchange({'k', 0x7F, 0x00}, 1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0][6], 'k');
    // The pedal handles its frames in order, so the globals' answer comes after
    // the editor-mode request was handled (it is recorded before that).
    EXPECT_EQ(responder->editorModeRequests(), 1);
}

TEST_F(ByteOpcodePedal, CuesSendTheReportsOfThePedal)
{
    start("Parrow");
    const auto collect = [&](std::size_t count) { return waitForInbox(count, 2000ms); };
    ASSERT_TRUE(responder->sendTime(250.0f));
    ASSERT_TRUE(responder->sendBypass(true));
    ASSERT_TRUE(responder->sendProgramChange(4, 1));
    const auto got = collect(4);
    ASSERT_EQ(got.size(), 4u);
    Message time{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 'i'};
    const Message packed = ByteOpcode::packFloat(250.0f);
    time.insert(time.end(), packed.begin(), packed.end());
    time.push_back(0xF7);
    EXPECT_EQ(got[0], time);
    EXPECT_EQ(got[1], (Message{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 'a', 0x01, 0xF7}));
    EXPECT_EQ(got[2], (Message{0xB2, 0x00, 0x01}));
    EXPECT_EQ(got[3], (Message{0xC2, 0x04}));
}

} // namespace

TEST_F(ByteOpcodePedal, ParameterFramesAndKnobTurnsStayInTheEditState)
{
    start("Parrow");
    std::vector<std::pair<int, int>> told;
    std::mutex toldMutex;
    // A hand turns the knob as soon as the frame is told of: the frame's
    // answer still comes first.
    responder->setParameterObserver([&](std::uint8_t parameter, std::uint8_t value) {
        {
            std::lock_guard lock(toldMutex);
            told.emplace_back(parameter, value);
        }
        if (parameter == 14 && value == 90)
            responder->turnKnob(14, 100);
    });
    EXPECT_EQ(exchange({'0', 14, 90}, 2), (std::vector<Message>{{0xB2, 14, 90}, {0xB2, 14, 100}}));
    {
        std::lock_guard lock(toldMutex);
        EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{14, 90}}));
    }
    EXPECT_EQ(responder->editValue(14), std::optional<std::uint8_t>(100));
    EXPECT_FALSE(responder->editValue(15));

    // A read of the working copy reports them on its knob row (14 is the
    // Parrow's second knob, byte 5); the slots keep theirs.
    ASSERT_EQ(exchange({'0', 3, 7}, 1).size(), 1u);
    const Message edited = responder->presetImage(responder->workingCopyIndex());
    EXPECT_EQ(edited[4], 7);
    EXPECT_EQ(edited[5], 100);
    EXPECT_EQ(edited[6], 0);
    EXPECT_EQ(edited[642], ByteOpcode::checksum(edited, 3, 642));
    EXPECT_EQ(responder->presetImage(0)[5], 0);

    // The engine selector goes by the pedal's engine number, the image by
    // the selector's position: 2 is the image's 9, 4 its 11, 6 its 1.
    const std::pair<int, int> engines[] = {{2, 9}, {4, 11}, {6, 1}, {11, 6}};
    for (const auto& [wire, image] : engines) {
        ASSERT_EQ(exchange({'0', 19, static_cast<unsigned char>(wire)}, 1).size(), 1u);
        const Message chosen = responder->presetImage(responder->workingCopyIndex());
        EXPECT_EQ(chosen[3], image) << wire;
        EXPECT_EQ(chosen[642], ByteOpcode::checksum(chosen, 3, 642));
    }
    EXPECT_EQ(responder->presetImage(0)[3], 0);

    // A working copy written whole (an undo) replaces what the edits left.
    Message written = responder->presetImage(responder->workingCopyIndex());
    written[3] = 5;
    written[642] = ByteOpcode::checksum(written, 3, 642);
    ASSERT_EQ(exchange(written, 1).size(), 1u);
    const Message restored = responder->presetImage(responder->workingCopyIndex());
    EXPECT_EQ(restored[3], 5);
    EXPECT_FALSE(responder->editValue(19));
}

// The Parrow's working copy has the time its time knob (3) stands for in
// the table of the engine (19, the pedal's own number), tape speed (58) and
// range (45) its edits left; the slots keep their own time.
TEST_F(ByteOpcodePedal, AParrowsWorkingCopyTimeFollowsItsKnobThroughTheEnginesTable)
{
    start("Parrow");
    struct Case {
        std::vector<std::pair<unsigned char, unsigned char>> edits;
        float ms;
    };
    const Case cases[] = {
        {{{3, 36}}, 240.0f},                   // slot 0's engine, 5: 60 to 2500 ms
        {{{19, 0}}, 120.0f},                   // the tape engine, 30 to 1250 ms
        {{{58, 1}}, 240.0f},                   // ... at its slow tape speed
        {{{19, 1}, {45, 1}, {3, 39}}, 158.0f}, // the bucket engine at its double range
        {{{45, 0}}, 79.0f},                    // ... and its single range, 40 to 400 ms
        {{{19, 11}, {3, 127}}, 2500.0f},       // 2 to 2500 ms
        {{{3, 0}}, 2.0f},
        {{{19, 2}, {3, 91}}, 60 + 180 + 340 + 420.0f}, // 60 to 2500 ms, three runs in
    };
    for (const Case& c : cases) {
        // Tape speed and range are menu parameters: the display turns to its
        // menu's next page first, unless it shows the value page already.
        for (const auto& [parameter, value] : c.edits) {
            const bool menu = parameter == 58 || parameter == 45;
            const std::size_t answers = menu && responder->menuPage() != 4 ? 2 : 1;
            ASSERT_EQ(exchange({'0', parameter, value}, answers).size(), answers);
        }
        const Message copy = responder->presetImage(responder->workingCopyIndex());
        EXPECT_EQ(Message(copy.begin() + 65, copy.begin() + 70), ByteOpcode::packFloat(c.ms)) << c.ms;
    }
    const Message slot = responder->presetImage(0);
    EXPECT_EQ(Message(slot.begin() + 65, slot.begin() + 70), ByteOpcode::packFloat(500.0f));
}

// An edit of a menu parameter turns the display to the parameter's page, the
// next to its value's, where it stays while the edits go on; a while after
// the last one it shows the time or name again. The knob row, the engine
// selector and the name button open no menu.
TEST_F(ByteOpcodePedal, EditsOpenTheDisplaysMenuUntilTheyStop)
{
    start("Parrow");
    const auto mode = [&](std::uint8_t page) { return ByteOpcode::frame(fidpid, {'|', page}); };
    for (const std::uint8_t parameter : {3, 14, 100, 18, 19})
        EXPECT_EQ(exchange({'0', parameter, 40}, 1), (std::vector<Message>{{0xB2, parameter, 40}})) << int(parameter);
    EXPECT_EQ(responder->menuPage(), 0);

    EXPECT_EQ(exchange({'0', 38, 3}, 2), (std::vector<Message>{mode(3), {0xB2, 38, 3}}));
    EXPECT_EQ(exchange({'0', 38, 4}, 2), (std::vector<Message>{mode(4), {0xB2, 38, 4}}));
    EXPECT_EQ(exchange({'0', 47, 5}, 1), (std::vector<Message>{{0xB2, 47, 5}}));
    EXPECT_EQ(responder->menuPage(), 4);

    // The name button leaves the menu for the name.
    EXPECT_EQ(exchange({'0', 0x53, 0x7F}, 2), (std::vector<Message>{{0xB2, 0x53, 0x7F}, mode(1)}));
    EXPECT_EQ(responder->menuPage(), 0);

    // A knob turned on the pedal opens it too; once the edits stop the name is back.
    responder->setMenuHold(50ms);
    clearInbox();
    ASSERT_TRUE(responder->turnKnob(38, 9));
    EXPECT_EQ(waitForInbox(3, 10000ms), (std::vector<Message>{mode(3), {0xB2, 38, 9}, mode(1)}));
    EXPECT_EQ(responder->menuPage(), 0);
    EXPECT_EQ(responder->displayMode(), 1);
}
