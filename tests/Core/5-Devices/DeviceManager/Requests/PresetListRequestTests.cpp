#include "Core/5-Devices/DeviceManager/Discovery/DiscoveryTestSupport.h"

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "DeviceManager/Requests/PresetListRequest.h"
#include "DispatchQueue/DispatchQueue.h"
#include "JsonSysex.h"
#include "Parsers/JSON_Parser.h"
#include "Models/PedalPreset.h"

#include <future>

using namespace DiscoveryTest;
using PedalSim::Message;
namespace Js = PedalSim::JsonSysex;

namespace {

std::string presetJson(int slot, const std::string& name, const std::string& state = "")
{
    return "{\"" + std::to_string(slot) + "\":{\"info\":{\"product\":\"Osmuth\",\"name\":\"" + name +
           "\",\"format\":1},\"state\":{" + state + "}}}";
}

// The pedal's preset slots as the test sets them up.
class PresetSlots {
public:
    // UnusableStream answers with a stream whose content is no preset.
    enum class Kind { Named, Empty, Unnamed, Silent, UnusableStream };
    enum class WriteAnswer { Ack, Nack, Silent };

    struct Slot {
        Kind kind = Kind::Named;
        std::string name;
        int staleAnswerFirst = -1; // an empty answer for that slot goes out before the real one
    };
    struct Write {
        int slot;
        std::string json;
    };

    void install(PedalSim::SimPedal& sim)
    {
        sim.addHandler([this](const Message& m, PedalSim::SimPedal&) { return handle(m); });
    }
    void set(int slot, Slot value)
    {
        std::lock_guard lock(mutex_);
        slots_[slot] = std::move(value);
    }
    void answerWrites(WriteAnswer answer)
    {
        std::lock_guard lock(mutex_);
        writeAnswer_ = answer;
    }
    std::map<int, int> gets() const
    {
        std::lock_guard lock(mutex_);
        return gets_;
    }
    std::vector<Write> writes() const
    {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    void forgetRequests()
    {
        std::lock_guard lock(mutex_);
        gets_.clear();
        writes_.clear();
    }

private:
    static Message answer(const Js::Frame& frame, int slot, const std::string& json)
    {
        Message data;
        Js::appendPair(data, static_cast<unsigned>(slot));
        Js::appendPair(data, static_cast<unsigned>(json.size()));
        data.insert(data.end(), json.begin(), json.end());
        return Js::build(frame.fidpid, frame.channel, Js::Set, 6, 1, data);
    }

    std::optional<std::vector<Message>> handle(const Message& m)
    {
        auto frame = Js::parse(m);
        if (!frame)
            return std::nullopt;
        // Settings are acknowledged, as the buffer size sent on connection,
        // and the live state and settings are answered when asked for, as the
        // device asks on connection and when it polls.
        if (frame->tgt != 6) {
            if (frame->cmd == Js::Set)
                return std::vector<Message>{Js::buildStatus(frame->fidpid, frame->channel, Js::Ack)};
            static const std::map<std::uint8_t, std::string> answers{{1, R"({"state":{"Drive":1}})"},
                                                                     {2, R"({"MIDI Channel":1})"},
                                                                     {16, R"({"Current Preset":0})"},
                                                                     {17, R"({"Ensemble":"off"})"}};
            if (const auto known = answers.find(frame->tgt); frame->cmd == Js::Get && known != answers.end()) {
                const std::string& json = known->second;
                return std::vector<Message>{Js::build(frame->fidpid, frame->channel, Js::Set, frame->tgt, frame->idx,
                                                      Message(json.begin(), json.end()))};
            }
            return std::nullopt;
        }
        std::lock_guard lock(mutex_);
        if (frame->cmd == Js::Get && frame->idx == Js::Pending) {
            // The host asks for the next piece of the stream under way.
            if (streamRest_.empty())
                return std::vector<Message>{};
            Message next = streamRest_.front();
            streamRest_.erase(streamRest_.begin());
            return std::vector<Message>{next};
        }
        if (frame->data.size() < 2)
            return std::nullopt;
        const int slot = (frame->data[0] << 7) | frame->data[1];
        if (frame->cmd == Js::Get) {
            ++gets_[slot];
            const Slot s = slots_.count(slot) ? slots_[slot] : Slot{Kind::Named, "Slot" + std::to_string(slot)};
            std::vector<Message> out;
            if (s.staleAnswerFirst >= 0)
                out.push_back(answer(*frame, s.staleAnswerFirst, "{\"" + std::to_string(s.staleAnswerFirst) + "\":0}"));
            switch (s.kind) {
            case Kind::Named:
                out.push_back(answer(*frame, slot, presetJson(slot, s.name)));
                break;
            case Kind::Unnamed:
                out.push_back(answer(*frame, slot, presetJson(slot, "")));
                break;
            case Kind::Empty:
                out.push_back(answer(*frame, slot, "{\"" + std::to_string(slot) + "\":0}"));
                break;
            case Kind::Silent:
                break;
            case Kind::UnusableStream: {
                out.push_back(Js::build(frame->fidpid, frame->channel, Js::Begin, 6, 1));
                const std::string cut = "{\"" + std::to_string(slot) + "\":{\"info\":";
                Message chunk;
                Js::appendPair(chunk, 0);
                Js::appendPair(chunk, static_cast<unsigned>(cut.size()));
                chunk.insert(chunk.end(), cut.begin(), cut.end());
                streamRest_ = {Js::build(frame->fidpid, frame->channel, Js::Set, 6, Js::Pending, chunk),
                               Js::buildStatus(frame->fidpid, frame->channel, Js::End)};
                break;
            }
            }
            return out;
        }
        if (frame->cmd == Js::Set) {
            std::string json(frame->data.begin() + std::min<std::size_t>(4, frame->data.size()), frame->data.end());
            writes_.push_back({slot, json});
            switch (writeAnswer_) {
            case WriteAnswer::Ack:
                return std::vector<Message>{Js::buildStatus(frame->fidpid, frame->channel, Js::Ack)};
            case WriteAnswer::Nack:
                return std::vector<Message>{Js::buildStatus(frame->fidpid, frame->channel, Js::Nack)};
            case WriteAnswer::Silent:
                return std::vector<Message>{};
            }
        }
        return std::nullopt;
    }

    mutable std::mutex mutex_;
    std::map<int, Slot> slots_;
    WriteAnswer writeAnswer_ = WriteAnswer::Ack;
    std::map<int, int> gets_;
    std::vector<Write> writes_;
    std::vector<Message> streamRest_;
};

class PresetListRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PresetListRequest::setFactoryPresetSource([](DC::DeviceType type) {
            std::vector<std::shared_ptr<Preset>> list;
            if (type == DC::Osmuth) {
                for (int i = 0; i < 3; ++i)
                    list.push_back(JSON_Parser::parsePreset(
                        presetJson(0, "Factory " + std::to_string(i), "\"Mark\":" + std::to_string(i)), DC::Osmuth));
            }
            return list;
        });
        sim = pedal("osmuth", {0x11, 0x11, 0x11, 0x11, 0x11, 0x11});
        slots.install(*sim);
        port = service.midi->plug(sim);
        manager = DeviceManager::create(fastSettings());
        ASSERT_TRUE(waitForDevice(*manager, "111111111111"));
        device = std::dynamic_pointer_cast<DC::DCDevice>(manager->getDevice("111111111111"));
        ASSERT_NE(device, nullptr);
        connection = manager->getMidiDevice("111111111111");
        PresetLoadingManager::shared().start();
        PresetLoadingManager::shared().setDeviceCurrent(connection);
        // The device reads the pedal's current state and every slot once it
        // is connected; the tests' own reads start after that read.
        ASSERT_TRUE(waitForConnectionRead());
        // Polling, started by that read, is held: only the tests' own reads reach the pedal.
        device->stopPolling();
        slots.forgetRequests();
    }
    void TearDown() override
    {
        manager.reset();
        PresetListRequest::setFactoryPresetSource(nullptr);
    }

    // Waits for the slot list the device's read on connection publishes last.
    bool waitForConnectionRead()
    {
        struct Seen {
            std::mutex mutex;
            std::condition_variable published;
        };
        auto seen = std::make_shared<Seen>();
        auto subscription = DC::Events::subscribeMessages(
            manager->eventBus, {DC::Events::EventName::PresetListUpdate},
            [seen](const DC::Events::Message&) {
                std::lock_guard lock(seen->mutex);
                seen->published.notify_all();
            },
            DC::Events::Delivery::BusQueue);
        auto over = [this] {
            return device->mStorageState.load() == DC::DeviceStorageState::LOADED && device->runningRequests().empty();
        };
        // Looked at on each list published, and every 50 ms for one published before the subscription.
        const auto end = std::chrono::steady_clock::now() + 30s;
        std::unique_lock lock(seen->mutex);
        while (!over()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            seen->published.wait_for(lock, 50ms);
        }
        return true;
    }

    // Runs a request with shortened waits and returns what it received; fails
    // the test when it does not report finished within `limit`.
    PresetListRequest::PresetMap read(std::vector<std::uint16_t> list, PresetListRequest::Timing timing,
                                      std::chrono::milliseconds limit = 5000ms)
    {
        auto request = std::make_shared<PresetListRequest>(std::move(list), device->mPresetLoadingHandler);
        std::promise<void> finished;
        request->onFinish([&finished](Request*) { finished.set_value(); });
        request->setQueue(queue);
        request->setTiming(timing);
        request->runOn(connection, nullptr);
        EXPECT_EQ(finished.get_future().wait_for(limit), std::future_status::ready) << "the request reports finished";
        return request->receivedPresetList();
    }

    // Returns once everything queued on the connection so far has gone out:
    // the output queue sends in order, so a marker queued now arrives last.
    bool sentSoFar()
    {
        const Message marker{static_cast<unsigned char>(0xB0 | (connection->channel() & 0x0F)), 0x77, 0x55};
        sim->clearReceived();
        connection->send(std::make_shared<MidiCC>(0x77, 0x55));
        return sim->waitForMessage(marker, 5000ms).has_value();
    }

    Service service;
    PresetSlots slots;
    std::shared_ptr<PedalSim::SimPedal> sim;
    PedalSim::VirtualMidi::PortId port{};
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DC::DCDevice> device;
    std::shared_ptr<MidiDevice> connection;
    std::shared_ptr<DispatchQueue> queue = std::make_shared<DispatchQueue>();
};

std::string keyOf(const std::string& json)
{
    const auto open = json.find('"');
    return open == std::string::npos ? "" : json.substr(open + 1, json.find('"', open + 1) - open - 1);
}

} // namespace

TEST_F(PresetListRequestTest, EmptySlotIsFilledWithTheFactoryPresetAtItsPosition)
{
    slots.set(3, {PresetSlots::Kind::Named, "Three"});
    slots.set(4, {PresetSlots::Kind::Empty, ""});
    slots.set(5, {PresetSlots::Kind::Named, "Five"});
    std::promise<std::shared_ptr<Request>> done;
    device->loadPresets(3, 6, [&done](std::shared_ptr<Request> r) { done.set_value(r); });
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    auto request = std::dynamic_pointer_cast<PresetListRequest>(future.get());
    ASSERT_NE(request, nullptr);
    const auto received = request->receivedPresetList();

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received.at(3)->getName(), "Three");
    EXPECT_EQ(received.at(5)->getName(), "Five");
    const auto filled = received.at(4);
    EXPECT_EQ(filled->getName(), "Preset 4");
    EXPECT_EQ(filled->number, 4);
    EXPECT_FALSE(filled->isBlank);
    EXPECT_NE(filled->getJsonParameters().find("\"Mark\":1"), std::string::npos)
        << "position 1 of the list: " << filled->getJsonParameters();

    const auto writes = slots.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].slot, 4);
    EXPECT_EQ(keyOf(writes[0].json), "4");
    EXPECT_TRUE(device->runningRequests().empty()) << "over before its caller hears of it";
}

TEST_F(PresetListRequestTest, UnnamedSlotIsWrittenBackWithItsName)
{
    slots.set(12, {PresetSlots::Kind::Unnamed, ""});
    const auto received = read({12}, {});
    ASSERT_EQ(received.count(12), 1u);
    EXPECT_EQ(received.at(12)->getName(), "Preset 12");
    EXPECT_EQ(received.at(12)->number, 12);
    const auto writes = slots.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].slot, 12);
    EXPECT_EQ(keyOf(writes[0].json), "12");
}

TEST_F(PresetListRequestTest, SilentSlotsUseTwoRetriesForTheWholeRequest)
{
    connection->setTiming(
        {.replyTimeoutMs = 40, .portLockMs = 2000, .retryPauseMs = 5, .batchLeadMs = 20, .batchTailMs = 10});
    for (int slot = 0; slot < 4; ++slot)
        slots.set(slot, {PresetSlots::Kind::Silent, ""});
    // The slot wait leaves the connection's two tries (about 100 ms) ample room
    // on a loaded machine: a slot wait that ran out first would count as a
    // third try and end the request before slots 2 and 3.
    const auto received = read({0, 1, 2, 3}, {.slotWait = 1000ms, .writeWait = 300ms}, 30000ms);
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(sentSoFar()); // the last queued tries
    auto gets = slots.gets();
    // The connection tries each send twice; the request sends the first two slots again.
    EXPECT_EQ(gets[0], 4);
    EXPECT_EQ(gets[1], 4);
    EXPECT_EQ(gets[2], 2);
    EXPECT_EQ(gets[3], 2);
}

TEST_F(PresetListRequestTest, LateAnswerForAnotherSlotIsNotTakenForTheSlotAwaited)
{
    // Slot 8's request is answered first with an empty slot 7: the late answer
    // of a retried request for 7.
    slots.set(7, {PresetSlots::Kind::Named, "Seven"});
    slots.set(8, {PresetSlots::Kind::Named, "Eight", 7});
    const auto received = read({7, 8}, {.slotWait = 300ms, .writeWait = 300ms});
    EXPECT_TRUE(slots.writes().empty()) << "no factory preset is written anywhere";
    ASSERT_EQ(received.count(7), 1u);
    EXPECT_EQ(received.at(7)->getName(), "Seven");
    if (received.count(8)) {
        EXPECT_EQ(received.at(8)->getName(), "Eight");
    }
}

TEST_F(PresetListRequestTest, RefusedOrUnansweredRepairCountsAsFailure)
{
    for (auto answer : {PresetSlots::WriteAnswer::Nack, PresetSlots::WriteAnswer::Silent}) {
        slots.set(4, {PresetSlots::Kind::Empty, ""});
        slots.answerWrites(answer);
        // An unbounded write wait would keep the request from finishing.
        const auto received = read({4}, {.slotWait = 1000ms, .writeWait = 300ms});
        ASSERT_EQ(received.count(4), 1u);
        EXPECT_TRUE(received.at(4)->isBlank) << "the factory preset is not taken as written";
        EXPECT_FALSE(slots.writes().empty());
    }
}

TEST_F(PresetListRequestTest, UnusableStreamedAnswerIsAskedForAgainAsARead)
{
    slots.set(5, {PresetSlots::Kind::UnusableStream, ""});
    const auto received = read({5}, {.slotWait = 300ms, .writeWait = 300ms});
    EXPECT_EQ(received.count(5), 0u) << "the slot could not be read";
    ASSERT_TRUE(sentSoFar());
    EXPECT_TRUE(slots.writes().empty()) << "no read ever left as a write";
    // The request's own resend after its wait ran out is the same read again.
    EXPECT_EQ(slots.gets(), (std::map<int, int>{{5, 2}}));
}

TEST_F(PresetListRequestTest, ModelWithoutFactoryPresetsLeavesAnEmptySlotAlone)
{
    PresetListRequest::setFactoryPresetSource(nullptr);
    slots.set(4, {PresetSlots::Kind::Empty, ""});
    slots.set(5, {PresetSlots::Kind::Named, "Five"});
    const auto received = read({4, 5}, {});
    EXPECT_TRUE(slots.writes().empty());
    ASSERT_EQ(received.count(4), 1u);
    EXPECT_TRUE(received.at(4)->isBlank);
    EXPECT_EQ(received.at(5)->getName(), "Five");
}

TEST_F(PresetListRequestTest, ClosedConnectionEndsTheRequestAndReportsFinished)
{
    // Unplugged first, so that no discovery pass finds the pedal on its port
    // again and reconnects the connection under the request.
    ASSERT_TRUE(service.midi->unplug(port));
    connection->disconnected();
    const auto received = read({0, 1, 2}, {});
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(slots.gets().empty());
}

// Another pedal holds the loading turn for long (its answers time out): a
// pedal let go meanwhile, as at the program's end, stops at once and reads nothing.
TEST_F(PresetListRequestTest, StoppingThePedalEndsAReadWaitingForAnotherPedalsTurn)
{
    auto& turns = PresetLoadingManager::shared();
    auto other = turns.registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
    turns.setDeviceCurrent(other->device());
    other->notifyStarted();
    std::promise<void> done;
    device->loadPresets(0, 3, [&done](std::shared_ptr<Request>) { done.set_value(); });
    auto finished = done.get_future();
    ASSERT_EQ(finished.wait_for(100ms), std::future_status::timeout) << "the read waits for its turn";

    // The other pedal's reading goes on until the stop has returned; the bound
    // only keeps a stop that waits for it from holding the test for good.
    auto stopped = std::async(std::launch::async, [this] { device->stopInteractions(); });
    const bool stoppedFirst = stopped.wait_for(30s) == std::future_status::ready;
    other->notifyFinished();
    stopped.wait();
    EXPECT_TRUE(stoppedFirst) << "stopInteractions waited for the other pedal's reading to end";
    EXPECT_EQ(finished.wait_for(5s), std::future_status::ready) << "the read reports finished";
    EXPECT_TRUE(slots.gets().empty());
}

TEST(SetPresetCommand, PayloadSlicesAndFrame)
{
    SetPresetCommand fromText(9, std::string("0123456789AB"));
    EXPECT_EQ(fromText.getPayloadData(10, 4), (Bytes{'A', 'B'}));
    EXPECT_EQ(fromText.getPayloadData(12, 4), Bytes{});
    EXPECT_EQ(fromText.getPayloadData(-1, 4).size(), 12u);
    EXPECT_EQ(fromText.getPayloadData(0, 0).size(), 12u);

    auto preset = JSON_Parser::parsePreset(presetJson(0, "Any"), DC::Osmuth);
    SetPresetCommand write(300, preset);
    write.fidpid = 0x1303;
    const Bytes frame = write.getData();
    // F0 00 01 55 13 03 39 ch CMD TGT IDX, slot pair, empty length pair, payload, F7
    ASSERT_GT(frame.size(), 16u);
    EXPECT_EQ(frame[8], 1);
    EXPECT_EQ(frame[9], 6);
    EXPECT_EQ(frame[10], 1);
    EXPECT_EQ((Bytes{frame[11], frame[12], frame[13], frame[14]}), (Bytes{0x02, 0x2C, 0x00, 0x00}));
    EXPECT_EQ(std::string(frame.begin() + 15, frame.begin() + 21), "{\"300\"");

    SetPresetCommand audition(2, preset, true);
    EXPECT_EQ(audition.cmd, CMD::AUDITION);
    EXPECT_EQ(withSlotKey("not json", 3), "not json");
}
