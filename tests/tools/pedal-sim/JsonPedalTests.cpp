/*
 * Tests the pedal that keeps its state as JSON, first as a bare JsonPedalStore and then behind
 * simulated ports. The store tests write JSON to numbered targets and read back members, whole
 * texts and the changes told through onLiveWrite. The StatefulPedal tests go through start(),
 * which installs a responder and opens the ports, and ask(), which sends one request and takes the
 * first answer. Options and queued faults on the responder change the form of those answers. The
 * last tests feed the store with the engine's own command and read its texts with the engine's own
 * parser, so that both sides agree on names.
 */
#include "HubPedalTest.h"
#include "JsonSysex.h"

#include "DeviceManager/DCDevice/Commands.h"
#include "Parsers/JSON_Parser.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

using namespace PedalSim;
using namespace std::chrono_literals;
namespace J = PedalSim::JsonSysex;

namespace {

// These numbers serve as the target byte of a frame and as the key for set(), member() and text()
// of the store.
constexpr std::uint8_t kState = 1, kConfig = 2, kPreset = 6, kUser = 16;

// Builds the body of a write. With zeros set, four zero bytes go before the JSON; the store takes
// both forms, as the two writes to kConfig in the next test show.
Message data(const std::string& json, bool zeros = false)
{
    Message out;
    if (zeros)
        out.assign(4, 0);
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

TEST(JsonPedalStore, KeepsWhatTheHostSetsAndLoads)
{
    JsonPedalStore store(findModel("Ruvenna").value());
    // The starting preset depends on the model: 301 here, 300 for the Osmuth.
    EXPECT_EQ(store.currentIndex(), 301);
    EXPECT_EQ(JsonPedalStore(findModel("Osmuth").value()).currentIndex(), 300);

    EXPECT_TRUE(store.set(kState, data(R"({"state":{"Spring":77}})")));
    EXPECT_EQ(store.member(kState, "Spring"), "77");
    EXPECT_TRUE(store.set(kConfig, data(R"({"Bypass Mode":"Buffered Bypass"})", true)));
    // member() returns JSON text, so a string value comes with its quotes and a number without.
    EXPECT_EQ(store.member(kConfig, "Bypass Mode"), "\"Buffered Bypass\"");
    EXPECT_TRUE(store.set(kConfig, data(R"({"Max Payload":1024})")));
    EXPECT_EQ(store.maxPayload(), 1024);
    EXPECT_FALSE(store.set(kState, data(R"({"state":{"Spring":)"))) << "malformed JSON is refused";

    // The first two bytes are the preset index, 00 0C for 12, and the JSON repeats it as its outer
    // key. The store returns the JSON without these four bytes.
    Message preset{0x00, 0x0C, 0x00, 0x00};
    const std::string body = R"({"12":{"info":{"name":"Room"},"state":{"Spring":5}}})";
    preset.insert(preset.end(), body.begin(), body.end());
    ASSERT_TRUE(store.set(kPreset, preset));
    EXPECT_EQ(store.presetText(12), body);
    // Loading copies the slot into the live state, so Spring goes from 77 to 5, and records 12 as
    // the current preset.
    ASSERT_TRUE(store.load(12));
    EXPECT_EQ(store.member(kState, "Spring"), "5");
    EXPECT_EQ(store.member(kUser, "Current Preset"), "12");
    EXPECT_FALSE(store.load(900));
}

// The Halvorn's live state holds the knobs its own description names.
TEST(JsonPedalStore, TheHalvornStartsWithItsOwnKnobs)
{
    JsonPedalStore store(findModel("Halvorn").value());
    for (const char* knob : {"Speed", "Depth", "Length", "Size/Pitch", "Low Cut", "High Cut", "Pre Delay",
                             "Shimmer Level", "Dry", "Reverb"})
        EXPECT_TRUE(store.member(kState, knob)) << knob;
    EXPECT_FALSE(store.member(kState, "Gain"));
    EXPECT_TRUE(store.set(kState, data(R"({"state":{"Speed":200}})")));
    EXPECT_EQ(store.member(kState, "Speed"), "200");
}

TEST(JsonPedalStore, JQModelsKeepChannelsAndTheirChannelAsText)
{
    JsonPedalStore store(findModel("Parrow JQ").value());
    EXPECT_TRUE(store.isJQ());
    // The channel is a string in the config of this model, "1" with quotes, not a number.
    EXPECT_NE(store.text(kConfig).find(R"("MIDI CHANNEL":"1")"), std::string::npos);
    // The write names just Mix for each channel. It must be merged into the channels: replacing
    // them would lose TYPE.
    EXPECT_TRUE(store.set(kState, data(R"({"state":{"active channel":2,"channel":[{"Mix":1},{"Mix":2}]}})")));
    const std::string state = store.text(kState);
    EXPECT_NE(state.find(R"("active channel":2)"), std::string::npos);
    EXPECT_NE(state.find(R"("TYPE":"DIGITAL")"), std::string::npos) << "other channel members stay";
    EXPECT_NE(state.find(R"("Mix":2)"), std::string::npos);
}

// The engine's side of one stateful pedal's ports.
class StatefulPedal : public HubPedalTest {
protected:
    void start(JsonSysexOptions options)
    {
        const Model model = findModel("Quor").value();
        pedal = std::make_shared<SimPedal>(PedalConfig{model, 0, "0105", defaultSerial(model)});
        // Installed before the ports are opened, so that the pedal can answer from the first
        // message on.
        responder = JsonSysexResponder::installPedal(*pedal, options);
        plugAndOpen();
    }
    // Sends one request and returns the first message that arrives within three seconds, or
    // nothing. The inbox is emptied first, so an answer left from before is not taken for this
    // one. The frame carries 0x1704, the code of the model that start() sets up.
    std::optional<Message> ask(std::uint8_t cmd, std::uint8_t tgt, const Message& body = {})
    {
        clearInbox();
        const Message m = J::build(0x1704, 0, cmd, tgt, 1, body);
        out->sendMessage(MidiIO::Bytes(m.begin(), m.end()));
        const auto arrivedSoFar = waitForInbox(1, 3s);
        if (arrivedSoFar.empty())
            return std::nullopt;
        return arrivedSoFar.front();
    }
    // Returns the frame's data as text from the given offset, 4 for replies with a prefix and 0
    // otherwise. The offset must not exceed the length of the data. A message that does not parse
    // gives an empty text.
    std::string jsonOf(const Message& reply, std::size_t skip) const
    {
        const auto frame = J::parse(reply);
        return frame ? std::string(frame->data.begin() + static_cast<std::ptrdiff_t>(skip), frame->data.end()) : "";
    }

    std::shared_ptr<JsonSysexResponder> responder;
};

TEST_F(StatefulPedal, AnswersInTheFormsItIsToldTo)
{
    start({.prefixReplies = true, .presetPrefix = false, .gapRuns = true});
    const auto state = ask(J::Get, kState);
    ASSERT_TRUE(state);
    const std::string text = jsonOf(*state, 4);
    EXPECT_EQ(J::parse(*state)->data.front(), 0x00) << "four bytes before the JSON";
    // The runs of empty members make the text invalid as strict JSON, so it is searched and not
    // parsed.
    EXPECT_NE(text.find(", , , "), std::string::npos);
    const auto preset = ask(J::Get, kPreset, {0x00, 0x07});
    ASSERT_TRUE(preset);
    // The preset answer starts straight with its JSON although prefixReplies is on, because
    // presetPrefix is off. With position 0, rfind() tests for the beginning of the text.
    EXPECT_EQ(jsonOf(*preset, 0).rfind("{\"7\":", 0), 0u);
}

TEST_F(StatefulPedal, MisAnswersOnRequest)
{
    start({});
    // A fault is tied to a command and a target, and the last number is how many requests it
    // lasts. Two faults on the same pair are used up in the order they were added: the first
    // preset request gets the wrong index, the second the cut JSON.
    responder->addFault(J::Get, kPreset, {JsonPedalFault::Kind::OtherIndex, {}, 1});
    responder->addFault(J::Get, kPreset, {JsonPedalFault::Kind::Malformed, {}, 1});
    responder->addFault(J::Set, kState, {JsonPedalFault::Kind::Nack, {}, 1});
    responder->addFault(J::Get, kConfig, {JsonPedalFault::Kind::OtherFidpid, {}, 1});
    responder->addFault(J::Get, kUser, {JsonPedalFault::Kind::Late, 150ms, 1});

    const auto other = ask(J::Get, kPreset, {0x00, 0x07});
    ASSERT_TRUE(other);
    // Preset 7 was asked for and the answer says 8.
    EXPECT_EQ((J::parse(*other)->data[1]), 8);
    const auto cut = ask(J::Get, kPreset, {0x00, 0x07});
    ASSERT_TRUE(cut);
    // The inner ask() is the third preset request. Both faults are used up by then, so it returns
    // the whole text to measure the cut one against.
    EXPECT_LT(jsonOf(*cut, 4).size(), jsonOf(*ask(J::Get, kPreset, {0x00, 0x07}), 4).size());
    const auto refused = ask(J::Set, kState, data(R"({"state":{"Speed":1}})"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(J::parse(*refused)->cmd, J::Nack);
    const auto foreign = ask(J::Get, kConfig);
    ASSERT_TRUE(foreign);
    EXPECT_NE(J::parse(*foreign)->fidpid, 0x1704);
    // Taken before the request goes out, so the measured time includes the full delay of 150 ms.
    const auto asked = std::chrono::steady_clock::now();
    const auto late = ask(J::Get, kUser);
    ASSERT_TRUE(late);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 150ms);

    responder->addFault(J::Get, kState, {JsonPedalFault::Kind::Drop, {}, 1});
    clearInbox();
    // Sent directly, since ask() would wait its full three seconds for an answer that does not
    // come.
    const Message get = J::build(0x1704, 0, J::Get, kState, 1);
    out->sendMessage(MidiIO::Bytes(get.begin(), get.end()));
    // Dropped: the next request's answer is the first to arrive.
    const auto next = ask(J::Get, kUser);
    ASSERT_TRUE(next);
    EXPECT_EQ(J::parse(*next)->tgt, kUser);
}

} // namespace

TEST(JsonPedalStore, LiveMembersChangeOnThePedal)
{
    JsonPedalStore jq(findModel("Cendral JQ").value());
    // The number in brackets picks the channel, counted from 1, and the value is JSON text, hence
    // the quotes inside it. A name without brackets is a member of the state itself, and a value
    // that is not valid JSON is refused.
    EXPECT_TRUE(jq.setLive("[2]IMPULSE", R"("/ir/plate.flac")"));
    EXPECT_TRUE(jq.setLive("preset dirty", "1"));
    EXPECT_FALSE(jq.setLive("DUAL", "{"));
    const std::string state = jq.text(kState);
    EXPECT_NE(state.find(R"("IMPULSE":"/ir/plate.flac")"), std::string::npos);
    EXPECT_NE(state.find(R"("IMPULSE":"/ir/FACTORY/PLATE")"), std::string::npos) << "channel 1 keeps its path";
    EXPECT_EQ(jq.member(kState, "preset dirty"), "1");
    JsonPedalStore quor(findModel("Quor").value());
    // Without channels the brackets have no meaning and are kept as part of the member's name.
    EXPECT_TRUE(quor.setLive("[1]Speed", "3")) << "a compact model has no channels";
    EXPECT_EQ(quor.member(kState, "[1]Speed"), "3");
}

TEST_F(StatefulPedal, KeepsLettersBeyondAsciiAndAnswersThemEscaped)
{
    start({});
    // Received as escapes, the emoji as a surrogate pair.
    const std::string escaped = R"({"Device Name":"Caf\u00E9 \uD83C\uDFB8"})";
    const auto set = ask(J::Set, kConfig, data(escaped, true));
    ASSERT_TRUE(set);
    EXPECT_EQ(J::parse(*set)->cmd, J::Ack);
    std::optional<std::string> kept;
    responder->withStore([&](JsonPedalStore& store) { kept = store.member(kConfig, "Device Name"); });
    EXPECT_EQ(kept, "\"Caf\xC3\xA9 \xF0\x9F\x8E\xB8\"") << "the letters themselves";

    Message preset{0x00, 0x03, 0x00, 0x00};
    const std::string body = R"({"3":{"info":{"name":"\u65E5\u672C"},"state":{"Speed":5}}})";
    preset.insert(preset.end(), body.begin(), body.end());
    ASSERT_TRUE(ask(J::Set, kPreset, preset));
    responder->withStore([&](JsonPedalStore& store) { kept = store.slot(3); });
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->find("\"name\":\"\xE6\x97\xA5\xE6\x9C\xAC\""), std::string::npos) << *kept;

    // What goes back is 7-bit, as any frame must be.
    for (const auto& [tgt, body] : {std::pair{kConfig, Message{}}, std::pair{kPreset, Message{0x00, 0x03}}}) {
        const auto answer = ask(J::Get, tgt, body);
        ASSERT_TRUE(answer);
        // The first and last bytes, F0 and F7, are left out because they frame the message and
        // have the top bit set.
        EXPECT_TRUE(std::all_of(answer->begin() + 1, answer->end() - 1, [](unsigned char b) { return b < 0x80; }));
        const std::string text = jsonOf(*answer, 0);
        EXPECT_NE(text.find(tgt == kConfig ? R"("Device Name":"Caf\u00E9 \uD83C\uDFB8")" : R"("name":"\u65E5\u672C")"),
                  std::string::npos)
            << text;
    }
}

TEST_F(StatefulPedal, ReportsWhatIsChangedOnIt)
{
    start({.prefixReplies = true});
    // A knob turned on the pedal is sent without being asked for, as a Set frame for the state,
    // and is kept in the store as well. The value has to be JSON, so the bare word nine is refused
    // further down.
    ASSERT_TRUE(responder->turnKnob(*pedal, "Speed", "99"));
    auto arrived = waitForInbox(1, 3s);
    ASSERT_EQ(arrived.size(), 1u);
    const auto report = J::parse(arrived.front());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->cmd, J::Set);
    EXPECT_EQ(report->tgt, kState);
    EXPECT_NE(jsonOf(arrived.front(), 4).find(R"("Speed":99)"), std::string::npos);
    const auto asked = ask(J::Get, kState);
    ASSERT_TRUE(asked);
    EXPECT_NE(jsonOf(*asked, 4).find(R"("Speed":99)"), std::string::npos) << "the pedal keeps the value";
    EXPECT_FALSE(responder->turnKnob(*pedal, "Speed", "nine"));

    clearInbox();
    ASSERT_TRUE(pedal->send(bankSelect(1)));
    ASSERT_TRUE(pedal->send(programChange(5)));
    arrived = waitForInbox(2, 3s);
    // The order matters: a program change applies to the bank selected before it.
    EXPECT_EQ(arrived, (std::vector<Message>{{0xB0, 0x00, 0x01}, {0xC0, 0x05}}));
}

namespace {

TEST(JsonPedalStore, TellsTheLiveMembersAWriteChanges)
{
    for (const char* name : {"Ruvenna", "Parrow JQ"}) {
        SCOPED_TRACE(name);
        JsonPedalStore store(findModel(name).value());
        std::vector<std::string> told;
        // Called with the member's name and its new value as JSON. The lambda holds a reference to
        // the list, so the list must outlive the writes to the store.
        store.onLiveWrite = [&](const std::string& member, const std::string& json) {
            told.push_back(member + " " + json);
        };
        if (std::string(name) == "Ruvenna") {
            ASSERT_TRUE(store.set(kState, data(R"({"state":{"Spring":87}})")));
            ASSERT_TRUE(store.set(kState, data(R"({"state":{"Spring":87,"Reverb Decay":3}})")));
            // The second write repeats Spring 87 and adds Reverb Decay 3. A value that stays the
            // same is not told, so Spring appears once.
            EXPECT_EQ(told, (std::vector<std::string>{"Spring 87", "Reverb Decay 3"}));
        } else {
            ASSERT_TRUE(store.set(kState, data(R"({"state":{"channel":[{"Mix":1},{"Mix":2}]}})")));
            ASSERT_TRUE(store.set(kState, data(R"({"state":{"channel":[{"Mix":1},{"Mix":5}]}})")));
            // Members of a channel are told with its number in brackets. In the second write Mix
            // of channel 1 is still 1, so just the change from 2 to 5 in channel 2 follows.
            EXPECT_EQ(told, (std::vector<std::string>{"[1]Mix 1", "[2]Mix 2", "[2]Mix 5"}));
        }
    }
}

} // namespace

namespace {

// A stateful JQ pedal keeps a P1 or P2 assignment written as the engine
// writes it, in its channel, and tells it; the other channel's and the other
// knob's assignments stay.
TEST(JsonPedalStore, KeepsTheAssignmentsOfAJQModelsKnobs)
{
    JsonPedalStore store(findModel("Cendral JQ").value());
    std::vector<std::string> told;
    store.onLiveWrite = [&](const std::string& member, const std::string& json) {
        told.push_back(member + " " + json);
    };
    // Takes the payload from the engine's own command class, so the test follows the format that
    // the engine really writes. The prefix and the knob name decide where the assignment lands.
    const auto assign = [&](const char* prefix, const char* knob, const char* parameter) {
        SetParameterJQDeviceMidiCommand command("", "HALL", "ROOM");
        command.addEffectParam(prefix, knob, parameter);
        return store.set(kState, data(command.payloadText()));
    };
    ASSERT_TRUE(assign("[1]", "Param1", "Decay"));
    ASSERT_TRUE(assign("[2]", "Param2", "Decay"));
    // Nothing else in the payload is told, just the two assignments.
    EXPECT_EQ(told, (std::vector<std::string>{R"([1]Param1 "Decay")", R"([2]Param2 "Decay")"}));

    rapidjson::Document state;
    state.Parse(store.text(kState).c_str());
    ASSERT_TRUE(state.IsObject() && state.HasMember("state"));
    const auto& channels = state["state"]["channel"];
    ASSERT_TRUE(channels.IsArray() && channels.Size() == 2);
    // The array counts from 0, so channel 0 here is the one written as [1].
    const auto text = [&](int channel, const char* member) {
        return std::string(channels[channel][member].GetString());
    };
    EXPECT_EQ(text(0, "Param1"), "Decay");
    // Not written by this test, like Param1 of the other channel below: Decay and Mix are the
    // values the store starts with.
    EXPECT_EQ(text(0, "Param2"), "Decay");
    EXPECT_EQ(text(1, "Param1"), "Mix");
    EXPECT_EQ(text(1, "Param2"), "Decay");
    EXPECT_EQ(text(0, "TYPE"), "HALL");
}

} // namespace

namespace {

// The two-channel pedals' live state and their untouched slots name each
// channel's knobs as the model's own parameters are named, case and all: a
// member spelled otherwise never reaches the engine's live state, while the
// slots read from the pedal keep it.
TEST(JsonPedalStore, AJQModelsStateAndSlotsNameTheirChannelMembersAsTheModelDoes)
{
    for (const char* name : {"Parrow JQ", "Cendral JQ"}) {
        SCOPED_TRACE(name);
        const Model model = findModel(name).value();
        JsonPedalStore store(model);
        const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(model.fidpid);
        std::set<std::string> identifiers;
        // The names the engine knows for this model, against which the keys read from the pedal's
        // texts are checked.
        for (const auto& record : JSON_Parser::getMockParametersStructFor(type))
            identifiers.insert(record->identifier);
        const auto live = JSON_Parser::currentState(store.text(kState), model.fidpid);
        // Slot 5 has not been written, so this is the content the store supplies by itself.
        const auto slot = JSON_Parser::parsePresetStateV3(store.presetText(5), type);
        for (const auto* values : {&live, &slot}) {
            std::size_t members = 0;
            for (const auto& [key, value] : *values) {
                // Keys without brackets do not belong to a channel and are not checked here.
                if (key.rfind("[", 0) != 0)
                    continue;
                ++members;
                EXPECT_EQ(identifiers.count(key), 1u) << key << " is no parameter of the " << name;
            }
            // Without this the test would pass on an empty result, since the loop would have
            // nothing to check.
            EXPECT_GE(members, 6u) << "both channels' members are read";
        }
    }
}

} // namespace
