/*
 * Drives the pedal history interactor and presenter through published events and compares what
 * reaches the view as plain strings. A test makes a pedal current, publishes on the recorder's
 * bus, and the interactor's reactions pass through the presenter into one list of recorded lines.
 * Handlers run only while the main queue is pumped, so expectations on those lines come after a
 * flush. The final test needs none of this and checks the text helpers directly.
 */
#include "Controllers/PedalHistory/HistoryTexts.h"
#include "Controllers/PedalHistory/PedalHistoryInterractor.h"
#include "Controllers/PedalHistory/PedalHistoryPresenter.h"

#include "Controllers/RightPedalPanel/RightPedalPanelRig.h"

#include <gtest/gtest.h>

using namespace RightPanelTest;
using DC::Events::EventName;

namespace {

// Flattens each call into one string. HistoryRig's two callbacks append to the same list, so a
// single comparison covers the order across different kinds of calls.
class RecordingHistory : public PedalHistoryPresenterOutput {
public:
    void historyUpdated(const std::vector<PedalHistoryModel>& entries, std::int32_t selectedIndex) override
    {
        std::string names;
        // Each name gets a trailing comma, so A and B with index 1 give "updated:A,B,1", and an
        // empty list gives "updated:" followed directly by the index.
        for (const auto& entry : entries)
            names += entry.name + ",";
        lines.push_back("updated:" + names + std::to_string(selectedIndex));
    }
    void historyAdded(const PedalHistoryModel& entry) override { lines.push_back("added:" + entry.name); }
    void historyRewrited(const PedalHistoryModel& entry, std::int32_t index) override
    {
        lines.push_back("rewrited:" + entry.name + "@" + std::to_string(index));
    }
    std::vector<std::string> lines;
};

PedalHistoryModel entry(const std::string& name)
{
    PedalHistoryModel model;
    model.name = name;
    return model;
}

struct HistoryRig {
    // Pass false to prepare a device before the interactor starts listening. The output and
    // callbacks are attached first either way, so whatever start() reports is recorded.
    explicit HistoryRig(bool started = true)
    {
        presenter->setOutput(output);
        presenter->registerClearHistoryListCallback([this] { output->lines.push_back("clear"); });
        presenter->registerCurrentDeviceConnectionUpdatedCallback(
            [this](bool connected) { output->lines.push_back(std::string("connected:") + (connected ? "1" : "0")); });
        interactor.setPresenter(presenter);
        if (started)
            interactor.start();
    }
    // Closes the interactor while the bus and the devices still exist. A test may have closed it
    // already, so close() has to tolerate a second call.
    ~HistoryRig()
    {
        interactor.close();
        for (const auto& device : devices)
            device->stopInteractions();
    }
    DC::Events::EventBus& bus() { return recorder.manager->eventBus; }
    // Pushed after the others: when it is seen, they have been handled.
    bool flush()
    {
        // Declared before the probe that captures it by reference, so it outlives the subscription
        // object.
        std::atomic<bool> seen{false};
        auto probe = DC::Events::subscribe<EventName::BackupListUpdate>(
            bus(), [&] { seen = true; }, DC::Events::Delivery::MainThread);
        DC::Events::publish<EventName::BackupListUpdate>(bus());
        return main.pumpUntil([&] { return seen.load(); }, generous);
    }
    // Keeps the pedal in devices so the destructor can stop it. Flush afterwards if the lines
    // caused by the change of device must not mix with later ones.
    std::shared_ptr<PanelPedal> current(bool connected)
    {
        auto pedal = makePedal(DC::Osmuth, "Osmuth", connected);
        devices.push_back(pedal);
        recorder.manager->setCurrentDevice(pedal);
        return pedal;
    }

    // Declared first and so destroyed last: it owns the access to the bus that the interactor
    // uses.
    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<RecordingHistory> output = std::make_shared<RecordingHistory>();
    PedalHistoryInterractor interactor;
    // Receives the interactor's raw address, hence its place after that member.
    std::shared_ptr<PedalHistoryPresenter> presenter = std::make_shared<PedalHistoryPresenter>(&interactor);
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;
};

} // namespace

TEST(PedalHistoryCore, FollowsTheCurrentPedalsHistory)
{
    HistoryRig rig;
    auto pedal = rig.current(true);
    ASSERT_TRUE(rig.flush());
    rig.output->lines.clear();

    bool completed = false;
    std::vector<std::string> atCompletion;
    DTO::HistoryUpdatedDTO record;
    record.device = pedal;
    record.history = {entry("A"), entry("B"), entry("C")};
    // Copies the lines at the moment of completion, which proves that both the list and the
    // connection state were shown before it ran, not merely by the end of the flush.
    record.completion = [&] {
        completed = true;
        atCompletion = rig.output->lines;
    };
    DC::Events::publish<EventName::PedalHistoryUpdate>(rig.bus(), record);
    ASSERT_TRUE(rig.flush());
    ASSERT_TRUE(completed);
    const int selected = pedal->getSelectedHistoryIndex();
    EXPECT_EQ(atCompletion, (std::vector<std::string>{"updated:A,B,C," + std::to_string(selected), "connected:1"}));

    // Rewrites outside the entries, and entries of a disconnected pedal, are dropped.
    DC::Events::publish<EventName::SingleHistoryRewrited>(rig.bus(),
                                                          DTO::SingleHistoryRewritedDTO{pedal, -1, entry("X")});
    // With three entries, index 3 is the first one past the end, while 2 below is the last valid
    // one.
    DC::Events::publish<EventName::SingleHistoryRewrited>(rig.bus(),
                                                          DTO::SingleHistoryRewritedDTO{pedal, 3, entry("Y")});
    DC::Events::publish<EventName::SingleHistoryRewrited>(rig.bus(),
                                                          DTO::SingleHistoryRewritedDTO{pedal, 2, entry("Z")});
    DC::Events::publish<EventName::SingleHistoryAdded>(rig.bus(), DTO::SingleHistoryAddedDTO{pedal, entry("D")});
    // D has to be handled while the pedal is still connected; without this flush it could be
    // dropped like E.
    ASSERT_TRUE(rig.flush());
    pedal->connected = false;
    DC::Events::publish<EventName::SingleHistoryAdded>(rig.bus(), DTO::SingleHistoryAddedDTO{pedal, entry("E")});
    DC::Events::publish<EventName::DeviceConnectionUpdated>(rig.bus(), DTO::DeviceConnectionUpdatedDTO{pedal});
    ASSERT_TRUE(rig.flush());
    // Skips the two lines already checked at completion.
    EXPECT_EQ(std::vector<std::string>(rig.output->lines.begin() + 2, rig.output->lines.end()),
              (std::vector<std::string>{"rewrited:Z@2", "added:D", "connected:0"}));
    // A, B, the rewritten Z and the added D; X, Y and E left no trace.
    EXPECT_EQ(rig.interactor.model().entries.size(), 4u);

    // A device list with one pedal left changes nothing; an empty one clears the view only.
    DC::Events::publish<EventName::DeviceListUpdate>(rig.bus(), DTO::DeviceListUpdatedDTO{{}, {pedal}});
    DC::Events::publish<EventName::DeviceListUpdate>(rig.bus(), DTO::DeviceListUpdatedDTO{});
    ASSERT_TRUE(rig.flush());
    EXPECT_EQ(rig.output->lines.back(), "clear");
    // A count of one shows that the list still holding the pedal did not clear the view.
    EXPECT_EQ(std::count(rig.output->lines.begin(), rig.output->lines.end(), "clear"), 1);
    EXPECT_EQ(rig.interactor.model().entries.size(), 4u);
}

// A history screen made once the current pedal's history was reported (its
// state read before the window was built) shows that history at once.
TEST(PedalHistoryCore, AScreenMadeAfterTheHistoryWasReportedShowsIt)
{
    // Not started, so the interactor misses the change of device and must fetch the state itself
    // in start().
    HistoryRig rig(false);
    auto pedal = rig.current(true);
    ASSERT_TRUE(rig.flush());
    pedal->history().addEvent(PedalHistoryType::PRESETS_COPIED, 3, {});
    const auto held = pedal->history().entries();
    ASSERT_EQ(held.size(), 1u);
    rig.interactor.start();
    ASSERT_TRUE(rig.flush());
    // Searches by prefix because other lines may precede the update.
    const auto updated = std::find_if(rig.output->lines.begin(), rig.output->lines.end(),
                                      [](const std::string& line) { return line.rfind("updated:", 0) == 0; });
    ASSERT_NE(updated, rig.output->lines.end()) << ::testing::PrintToString(rig.output->lines);
    EXPECT_EQ(*updated, "updated:" + held.front().name + "," + std::to_string(pedal->getSelectedHistoryIndex()));
    EXPECT_EQ(rig.interactor.model().entries.size(), 1u);
    // The search begins at the update, so the connection line must follow it.
    EXPECT_NE(std::find(updated, rig.output->lines.end(), "connected:1"), rig.output->lines.end());
}

TEST(PedalHistoryCore, ActivateRestoresAnEntryOfTheCurrentPedal)
{
    HistoryRig rig;
    // No pedal is current yet, so this call must simply return.
    rig.interactor.historyActivate(0);
    auto pedal = rig.current(true);
    DTO::HistoryUpdatedDTO record;
    record.device = pedal;
    record.history = {entry("clean"), entry("A")};
    DC::Events::publish<EventName::PedalHistoryUpdate>(rig.bus(), record);
    ASSERT_TRUE(rig.flush());
    // Starts from 1 so that a wrongly accepted index would show. With two entries, 2 is just past
    // the end.
    pedal->mSelectedHistoryIndex = 1;
    rig.interactor.historyActivate(2);
    rig.interactor.historyActivate(-1);
    EXPECT_EQ(pedal->mSelectedHistoryIndex.load(), 1);
    // Goes through the presenter to cover its forwarding as well; the index changes before the
    // call returns, without a flush.
    rig.presenter->historyActivate(0);
    EXPECT_EQ(pedal->mSelectedHistoryIndex.load(), 0);
}

TEST(PedalHistoryCore, CloseRemovesTheFiveSubscriptions)
{
    HistoryRig rig;
    auto pedal = rig.current(true);
    ASSERT_TRUE(rig.flush());
    rig.interactor.close();
    rig.output->lines.clear();
    DTO::HistoryUpdatedDTO record;
    record.device = pedal;
    record.history = {entry("A")};
    DC::Events::publish<EventName::PedalHistoryUpdate>(rig.bus(), record);
    DC::Events::publish<EventName::SingleHistoryAdded>(rig.bus(), DTO::SingleHistoryAddedDTO{pedal, entry("B")});
    DC::Events::publish<EventName::SingleHistoryRewrited>(rig.bus(),
                                                          DTO::SingleHistoryRewritedDTO{pedal, 0, entry("C")});
    DC::Events::publish<EventName::DeviceListUpdate>(rig.bus(), DTO::DeviceListUpdatedDTO{});
    DC::Events::publish<EventName::DeviceConnectionUpdated>(rig.bus(), DTO::DeviceConnectionUpdatedDTO{pedal});
    // The probe has its own subscription and still arrives after close(), so the empty list means
    // the events were ignored, not still waiting.
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output->lines.empty());
}

TEST(HistoryTexts, LevelTrimDecibelsAndAges)
{
    // The steps are uneven, 127 and 128 both read 0dB, and values outside 0 to 255 take the
    // nearest end: -5 reads as 0, 300 as 255.
    const std::pair<int, const char*> levels[] = {
        {0, "-20dB"}, {1, "-17dB"}, {2, "-15dB"}, {10, "-10dB"}, {64, "-2dB"},  {100, "-1dB"}, {127, "0dB"},
        {128, "0dB"}, {200, "1dB"}, {254, "2dB"}, {255, "3dB"},  {-5, "-20dB"}, {300, "3dB"}};
    for (const auto& [value, text] : levels)
        EXPECT_EQ(HistoryTexts::levelTrimText(value), text) << value;

    // Units round down, so 61 minutes is 1h. From 48 hours on, the day and month arguments are
    // shown instead. A negative age loses its sign: -90 seconds becomes 1m.
    const std::pair<double, const char*> ages[] = {
        {59, "0m ago"},
        {61 * 60, "1h ago"},
        {23 * 3600 + 59 * 60, "23h ago"},
        {24 * 3600, "yesterday"},
        {47 * 3600 + 59 * 60, "yesterday"},
        {48 * 3600, "12 Jan"},
        {-90, "1m ago"},
    };
    for (const auto& [seconds, text] : ages)
        EXPECT_EQ(HistoryTexts::ageText(seconds, 12, 1), text) << seconds;
    // Three days is past the 48-hour limit, so the month is needed, and 13 has no name: the text
    // is empty.
    EXPECT_EQ(HistoryTexts::ageText(3 * 86400, 5, 13), "");
}
