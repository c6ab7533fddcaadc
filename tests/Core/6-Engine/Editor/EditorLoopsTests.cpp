#include "Registry/ValueMapper.h"
#include "Editor/EditorModel.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorClock.h"
#include "Core/TestSupport/MainQueue.h"
#include "Core/TestSupport/ProcessCounts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Editor;
using namespace EditorTest;
using namespace std::chrono_literals;

namespace {

using Log = std::vector<std::string>;

// Holds a loop inside its first call until released, so that what the test
// queues meanwhile waits for one and the same next pass.
struct Gate {
    void holdOnce()
    {
        if (used.exchange(true))
            return;
        entered.count_down();
        released.wait();
    }

    std::latch entered{1};
    std::latch released{1};
    std::atomic<bool> used{false};
};

// What the loops' threads report, read by the test thread.
class SharedLog {
public:
    void add(std::string entry)
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    Log take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(entries_, {});
    }

private:
    std::mutex mutex_;
    Log entries_;
};

// A Tobb-like editor: knobs "Mix", "Tone", "Level", "MIX 2" and "MiXed", the
// snap pair "Time 2" / "Time 2 snap", a page selector, an impulse slot, all
// bound; the panel's three subscriptions log to `out`.
class EditorLoops : public ::testing::Test {
public:
    EditorLoops()
    {
        for (const auto& c : {mix, tone, level, upper, mixed}) {
            c->onDeviceChange = [this, c = c.get()] {
                in.add("device change " + c->controlId + " " + std::to_string(c->value));
            };
            c->onExpressionChanged = [this, c = c.get()] { in.add("expression changed " + c->controlId); };
            c->onSettingsChanged = [this, c = c.get()] {
                in.add("badge " + c->controlId + " " + std::to_string(c->assignTag));
            };
        }
        model =
            modelWith("Tobb", {mix, tone, level, upper, mixed, time2, snap, page, impulse1, impulse2},
                      {"Mix", "Tone", "Level", "MIX 2", "MiXed", "Time 2", "Time 2 snap", "EFFECT 1", "[1]IMPULSE"});
        model->subscribeToUpdates(
            [this](std::string name, std::int32_t v) { out.add("value " + name + " " + std::to_string(v)); });
        model->subscribeToExpressionUpdates([this](std::string name, ExpressionParam e) {
            out.add("expression " + name + " " + std::to_string(e.heel) + ".." + std::to_string(e.toe));
        });
        model->subscribeToAssignementUpdates(
            [this](std::string name, std::int32_t slot) { out.add("assign " + name + " " + std::to_string(slot)); });
    }

    // Queues device values and lets one input pass apply them.
    void report(const std::map<std::string, std::int32_t>& values)
    {
        model->fillWithValues(values);
        ASSERT_TRUE(model->waitForInputPass(generous));
        main.pumpOnce();
    }

    Log sent()
    {
        EXPECT_TRUE(model->waitForOutputPass(generous));
        return out.take();
    }

    TestMainQueue main;
    ManualEditorClock clock;
    std::shared_ptr<Knob> mix = control("Mix"), tone = control("Tone"), level = control("Level"),
                          upper = control("MIX 2"), mixed = control("MiXed"), time2 = control("Time 2");
    std::shared_ptr<List> snap = control<List>("Time 2 snap");
    std::shared_ptr<Button> page = control<Button>("EFFECT 1");
    std::shared_ptr<ImpulseSelector> impulse1 = control<ImpulseSelector>("[1]IMPULSE"),
                                     impulse2 = control<ImpulseSelector>("[2]IMPULSE");
    std::shared_ptr<EditorModel> model;
    SharedLog in;
    SharedLog out;
};

TEST_F(EditorLoops, DeviceChangeCallbacksFollowTheAnnounceRule)
{
    struct Case {
        const char* what;
        std::function<void(EditorLoops&)> before;
        std::map<std::string, std::int32_t> values;
        Log announced;
    };
    const std::vector<Case> cases = {
        {"one changed name runs its callback once", nullptr, {{"Mix", 5}}, {"device change Mix 5"}},
        {"two changed names run both",
         nullptr,
         {{"Mix", 6}, {"Tone", 7}},
         {"device change Mix 6", "device change Tone 7"}},
        {"three changed names run none", nullptr, {{"Mix", 1}, {"Tone", 2}, {"Level", 3}}, {}},
        {"an equal value is no change", nullptr, {{"Mix", 1}}, {}},
        {"500 ms after an own send is an echo",
         [](EditorLoops& t) {
             t.mix->setValueToDevice(9, true);
             t.clock.advance(500ms);
         },
         {{"Mix", 10}},
         {}},
        {"a second after the send is the pedal's own change",
         [](EditorLoops& t) { t.clock.advance(500ms); },
         {{"Mix", 11}},
         {"device change Mix 11"}},
        {"a lower-case key reaches the upper-case name", nullptr, {{"mix 2", 12}}, {"device change MIX 2 12"}},
        {"an exact mixed-case key is found too", nullptr, {{"MiXed", 13}}, {"device change MiXed 13"}},
        {"another letter case is not", nullptr, {{"MIXED", 14}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before(*this);
        in.take();
        report(c.values);
        EXPECT_EQ(in.take(), c.announced);
    }
    EXPECT_EQ(mix->value, 11);
    EXPECT_EQ(level->value, 3);
    EXPECT_EQ(mixed->value, 13);
}

TEST_F(EditorLoops, TriggersAndActiveChannel)
{
    std::vector<std::int32_t> mixPushes, channelPushes;
    model->setTrigger("Mix",
                      std::make_shared<Trigger>("Mix", mix, [&mixPushes](std::int32_t v, std::shared_ptr<Control>) {
                          mixPushes.push_back(v);
                      }));
    model->setTrigger("active channel",
                      std::make_shared<Trigger>(
                          "active channel", nullptr,
                          [&channelPushes](std::int32_t v, std::shared_ptr<Control>) { channelPushes.push_back(v); }));
    for (const std::int32_t channel : {0, 1, 1, 2})
        report({{"Mix", 4}, {"active channel", channel}});
    // The trigger fires with every report, changed or not; the channel only on a change.
    EXPECT_EQ(mixPushes, (std::vector<std::int32_t>{4, 4, 4, 4}));
    EXPECT_EQ(channelPushes, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(EditorLoops, TimeTwoMirrorsIntoItsSnapChoice)
{
    report({{"Time 2", 130}, {"Time 2 snap", 4}});
    EXPECT_EQ(time2->value, 130);
    EXPECT_EQ(snap->value, 2);
    report({{"Time 2", 300}});
    EXPECT_EQ(snap->value, 4);
}

TEST_F(EditorLoops, ImpulseNames)
{
    model->fillImpulseValues("Hall A", "Room");
    ASSERT_TRUE(model->waitForInputPass(generous));
    EXPECT_EQ(impulse1->getStringValue(), "Hall A");
    model->fillImpulseValues("", "");
    ASSERT_TRUE(model->waitForInputPass(generous));
    EXPECT_EQ(impulse1->getStringValue(), "0");
    // Unbound, yet filed: it takes the names of its slot too.
    EXPECT_EQ(impulse2->getStringValue(), "0");
}

TEST_F(EditorLoops, DeviceExpressionsReachUnlockedBoundControls)
{
    tone->lock();
    const ExpressionParam e{"", true, 10, 200};
    model->fillWithExpression({{"Mix", e}, {"Tone", e}, {"Nowhere", e}});
    ASSERT_TRUE(model->waitForInputPass(generous));
    main.pumpOnce();
    EXPECT_EQ(mix->param->expression, e);
    EXPECT_FALSE(tone->param->expression.enabled);
    EXPECT_EQ(in.take(), Log{"expression changed Mix"});
    EXPECT_EQ(model->getExpressions().size(), 3u);

    // The same assignment again changes nothing.
    model->fillWithExpression({{"Mix", e}});
    ASSERT_TRUE(model->waitForInputPass(generous));
    main.pumpOnce();
    EXPECT_TRUE(in.take().empty());
}

TEST_F(EditorLoops, ReportedAssignmentListsApplyTheNamesTheyHold)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<int> tags; // Mix, Tone, Level, MIX 2
    };
    const std::vector<Case> cases = {
        {{"Mix", "Tone", "Level", "MIX 2"}, {1, 2, 1, 2}},
        {{"Tone"}, {0, 3, 1, 2}},
        {{"Mix", "Tone", "Tone"}, {1, 3, 0, 2}},
        {{}, {1, 3, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        model->fillWithAssignements(c.names);
        ASSERT_TRUE(model->waitForInputPass(generous));
        main.pumpOnce();
        EXPECT_EQ((std::vector<int>{mix->assignTag, tone->assignTag, level->assignTag, upper->assignTag}), c.tags);
    }
    // Nothing goes back to the pedal, and the state stays.
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(model->currentState, State::Normal);
}

TEST_F(EditorLoops, UserChangesLeaveThroughTheOutputLoop)
{
    snap->setValueToDevice(2, true);
    page->setValueToDevice(1, true);
    EXPECT_EQ(sent(), Log{"value Time 2 128"});

    model->setState(State::HeelSetup);
    EXPECT_EQ(mix->setExpressionToDevice(ExpressionParam{"", true, 3, 90}), State::HeelSetup);
    EXPECT_EQ(sent(), Log{"expression Mix 3..90"});
    model->setState(State::Normal);
    EXPECT_EQ(mix->setExpressionToDevice(ExpressionParam{"", true, 4, 91}), State::Normal);
    EXPECT_EQ(sent(), Log{"expression Mix 4..91"});
    EXPECT_EQ(model->getExpressions().at("Mix").heel, 4);

    model->setState(State::AssignP1);
    in.take();
    tone->setAssignement(1);
    EXPECT_EQ(model->currentState, State::Normal);
    EXPECT_EQ(model->assignedP1Name(), "Tone");
    EXPECT_EQ(tone->assignTag, 1);
    EXPECT_EQ(sent(), Log{"assign Tone 1"});
}

// A pedal's report applied while the user's value is on its way to the
// queue (here from the value text shown on the way) leaves the user's value
// to be sent, not the report's.
TEST_F(EditorLoops, AReportLandingDuringASendLeavesTheSentValue)
{
    bool reported = false;
    mix->onStringValueChanged = [&](std::string) {
        if (!std::exchange(reported, true))
            mix->setValue(3, false);
    };
    mix->setValueToDevice(9, true);
    ASSERT_TRUE(reported) << "the report did not land during the send";
    EXPECT_EQ(sent(), Log{"value Mix 9"});
}

// What the pedal reports of a value changed here before the change is handed
// to it is the value it had before: neither a report queued when the change
// is made nor one coming while the output loop hands it over is shown, in
// whatever letter case it names the parameter. Once handed over, its reports
// show again; the other names of a report show throughout.
TEST_F(EditorLoops, AReportOlderThanTheHandoverOfAChangeLeavesTheChange)
{
    Gate input;
    level->onDeviceChange = [&input] { input.holdOnce(); };
    model->fillWithValues({{"Level", 1}});
    input.entered.wait();
    model->fillWithValues({{"mix", 4}, {"Tone", 4}});
    Gate output;
    model->subscribeToUpdates([&](std::string name, std::int32_t v) {
        output.holdOnce();
        out.add("value " + name + " " + std::to_string(v));
    });
    mix->setValueToDevice(9, true);
    input.released.count_down();
    output.entered.wait();
    report({{"Mix", 5}, {"Tone", 6}});
    EXPECT_EQ(mix->value, 9);
    EXPECT_EQ(tone->value, 6);

    output.released.count_down();
    EXPECT_EQ(sent(), Log{"value Mix 9"});
    report({{"mix", 7}});
    EXPECT_EQ(mix->value, 7);
}

// A report copied before a change reached the pedal may come after the
// hand-over: it tells the old value and is not shown, however late. The first
// report copied after the hand-over is shown (a hand on the pedal since), and
// so is every one after it, in whatever order the names come.
TEST_F(EditorLoops, AReportCopiedBeforeTheHandoverLeavesTheChangeWhenItComesAfter)
{
    std::atomic<std::uint64_t> taken{0};
    model->setHandoverStamp([&taken] { return taken.load(); });
    model->subscribeToUpdates([&](std::string name, std::int32_t v) {
        ++taken;
        out.add("value " + name + " " + std::to_string(v));
    });
    const auto reportCopiedAt = [&](std::uint64_t copiedAt, const std::map<std::string, std::int32_t>& values) {
        model->fillWithValues(values, false, copiedAt);
        ASSERT_TRUE(model->waitForInputPass(generous));
        main.pumpOnce();
    };
    mix->setValueToDevice(9, true);
    EXPECT_EQ(sent(), Log{"value Mix 9"});

    reportCopiedAt(0, {{"Mix", 5}, {"Tone", 6}});
    EXPECT_EQ(mix->value, 9);
    EXPECT_EQ(tone->value, 6);
    reportCopiedAt(0, {{"mix", 4}});
    EXPECT_EQ(mix->value, 9);

    reportCopiedAt(1, {{"Mix", 7}});
    EXPECT_EQ(mix->value, 7);
    reportCopiedAt(0, {{"Mix", 3}});
    EXPECT_EQ(mix->value, 3);
}

TEST_F(EditorLoops, ValuesOfOnePeriodLeaveOnceAndNothingAfterUnsubscribe)
{
    Gate valueGate;
    model->subscribeToUpdates([&](std::string name, std::int32_t v) {
        out.add("value " + name + " " + std::to_string(v));
        valueGate.holdOnce();
    });
    level->setValueToDevice(1, true);
    valueGate.entered.wait();
    mix->setValueToDevice(20, true);
    mix->setValueToDevice(21, true);
    tone->setValueToDevice(30, true);
    valueGate.released.count_down();
    EXPECT_TRUE(model->waitForOutputPass(generous));
    EXPECT_EQ(sent(), (Log{"value Level 1", "value Mix 21", "value Tone 30"}));

    Gate expressionGate;
    model->subscribeToExpressionUpdates([&](std::string, ExpressionParam) { expressionGate.holdOnce(); });
    mix->setExpressionToDevice(ExpressionParam{"", true, 1, 2});
    expressionGate.entered.wait();
    mix->setValueToDevice(40, true); // taken by the next pass, and dropped
    model->unsubscribe();
    mix->setValueToDevice(41, true); // queues nothing
    expressionGate.released.count_down();
    EXPECT_TRUE(sent().empty());
}

TEST_F(EditorLoops, ReportsOfOnePeriodCoalesce)
{
    Gate gate;
    level->onDeviceChange = [&gate] { gate.holdOnce(); };
    model->fillWithValues({{"Level", 1}});
    gate.entered.wait();
    // The later report holds, whatever letter case each names the parameter in.
    model->fillWithValues({{"Mix", 1}, {"tone", 2}});
    model->fillWithValues({{"Tone", 3}});
    model->fillWithExpression({{"Mix", ExpressionParam{"", true, 5, 6}}});
    model->fillWithExpression({{"Tone", ExpressionParam{"", true, 7, 8}}});
    in.take();
    gate.released.count_down();
    ASSERT_TRUE(model->waitForInputPass(generous));
    main.pumpOnce();
    EXPECT_EQ(mix->value, 1);
    EXPECT_EQ(tone->value, 3);
    EXPECT_FALSE(mix->param->expression.enabled);
    EXPECT_EQ(tone->param->expression.heel, 7);
    EXPECT_EQ(in.take(), (Log{"device change Mix 1", "device change Tone 3", "expression changed Tone"}));
}

TEST(EditorSpecialParameters, MachineTypeOfAnyLetterCaseSetsTheChannelTime)
{
    TestMainQueue main;
    const auto type = control<List>("[1]Type");
    const auto time = control("[1]TIME");
    auto model = modelWith("Parrow JQ", {type, time});
    model->fillWithValues({{"[1]type", 7}});
    ASSERT_TRUE(model->waitForInputPass(generous));
    EXPECT_EQ(time->effectType, 7);
}

// ---- Life and threads ------------------------------------------------------------------------

TEST(EditorModelLife, DroppingTheLastReferenceEndsBothLoops)
{
    TestMainQueue main;
    const int before = TestSupport::editorLoopThreads();
    auto model = modelWith("Tobb", {control("Mix")});
    ASSERT_TRUE(model->waitForInputPass(generous));
    ASSERT_TRUE(model->waitForOutputPass(generous));
    EXPECT_EQ(TestSupport::editorLoopThreads(), before + 2);
    std::weak_ptr<EditorModel> weak = model;
    model.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(TestSupport::editorLoopThreadsComeDownTo(before))
        << TestSupport::editorLoopThreads() << " loop threads, " << before << " before";
}

TEST(EditorModelLife, ReleasedInsideAnInputCallbackItIsJoinedOnTheMainThread)
{
    TestMainQueue main;
    const auto mix = control("Mix");
    auto model = modelWith("Tobb", {mix});
    std::weak_ptr<EditorModel> weak = model;
    std::latch entered(1), release(1);
    // A layout's callback holds the model weakly and locks it per call.
    mix->onDeviceChange = [weak, &entered, &release] {
        const auto locked = weak.lock();
        entered.count_down();
        release.wait();
    };
    model->fillWithValues({{"Mix", 1}});
    entered.wait();
    model.reset();
    release.count_down();
    ASSERT_TRUE(main.pumpUntil([&] { return weak.expired() && TestSupport::editorLoopThreads() == 0; }, generous));
}

TEST(EditorModelLife, NothingRunsAgainstAReleasedModel)
{
    TestMainQueue main;
    const auto mix = control("Mix");
    const auto msBpm = control<List>("MS/BPM");
    const auto time = control("[1]TIME");
    int pushes = 0, notices = 0;
    mix->onExpressionChanged = [&notices] { ++notices; };
    mix->onSettingsChanged = [&notices] { ++notices; };
    auto model = modelWith("Parrow JQ", {mix, msBpm, time}, {"Mix", "[1]TIME"});
    model->setTrigger(
        "Mix", std::make_shared<Trigger>("Mix", mix, [&pushes](std::int32_t, std::shared_ptr<Control>) { ++pushes; }));
    msBpm->value = 1;
    const auto mapper = time->param->displayMapper;
    EXPECT_EQ(mapper->map(500000, 0), "120.0 BPM");

    model->fillWithValues({{"Mix", 3}});
    model->fillWithExpression({{"Mix", ExpressionParam{"", true, 1, 2}}});
    model->fillWithAssignements({"Mix", "Tone"});
    ASSERT_TRUE(model->waitForInputPass(generous));
    ASSERT_GT(main.pending(), 0u);
    model.reset();
    main.pumpOnce();
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(notices, 0);
    // The mapper stays in the pedal's record and reads milliseconds now.
    EXPECT_EQ(mapper->map(500000, 0), "500 ms");
}

// Run under ThreadSanitizer in CI: a pedal thread fills, the main thread edits,
// pumps and unsubscribes, both loops run, and the model ends wherever its last
// reference goes.
TEST(EditorModelLife, FillsEditsLoopsAndTheEndTogether)
{
    TestMainQueue main;
    const auto mix = control("Mix");
    const auto tone = control("Tone");
    auto model = modelWith("Cendral JQ", {mix, tone, control("[1]Decay")}, {"Mix", "Tone"});
    std::atomic<int> delivered{0};
    model->subscribeToUpdates([&delivered](std::string, std::int32_t) { ++delivered; });
    model->subscribeToExpressionUpdates([](std::string, ExpressionParam) {});
    model->setTrigger("Tone", std::make_shared<Trigger>("Tone", tone, [](std::int32_t, std::shared_ptr<Control>) {}));
    mix->onDeviceChange = [] {};

    std::weak_ptr<EditorModel> weak = model;
    std::latch started(1);
    std::thread pedal([weak, &started] {
        for (int i = 0; i < 400; ++i) {
            const auto held = weak.lock();
            if (!held)
                break;
            held->fillWithValues({{"Mix", i % 100}, {"Tone", i % 7}, {"[1]type", i % 12}});
            held->fillWithExpression({{"Tone", ExpressionParam{"", i % 2 == 0, i % 50, 200}}});
            held->fillWithAssignements({"Mix", "Tone"});
            if (i == 0)
                started.count_down();
        }
    });
    started.wait();
    for (int i = 0; i < 200; ++i) {
        mix->setValueToDevice(i % 128, true);
        tone->setExpressionToDevice(ExpressionParam{"", i % 3 == 0, i % 40, 100});
        main.pumpOnce();
    }
    ASSERT_TRUE(model->waitForOutputPass(generous));
    model->unsubscribe();
    model.reset();
    pedal.join();
    ASSERT_TRUE(main.pumpUntil([&] { return weak.expired() && TestSupport::editorLoopThreads() == 0; }, generous));
    EXPECT_GT(delivered.load(), 0);
}

} // namespace
