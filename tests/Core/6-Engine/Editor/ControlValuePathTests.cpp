/*
 * Exercises single controls without an editor model around them, checking what the panel is told,
 * what is sent and in which order. A device value enters through setValue, is stored on the
 * calling thread and reaches the panel callbacks when the main queue is pumped; a panel value
 * enters through setValueToDevice, which converts the position, stores the result and calls back
 * before it returns. Between the two sit a lock that can refuse device values and a mapping
 * strategy that converts between positions and device values. The fixture drives a manual clock
 * and a test queue, so time and posted work advance when a test says so, while the thread tests at
 * the end use real threads.
 */
#include "Registry/ValueMapper.h"
#include "ParameterTables/CendralJQStates.h"
#include "ParameterTables/ValueObserverCore.h"
#include "Editor/EditorFactoryStrategies.h"
#include "Editor/EditorModelViews.h"
#include "Core/TestSupport/EditorClock.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Editor;
using namespace std::chrono_literals;

namespace {

// One knob bound to a 0..255 parameter whose texts end in " ms", with every
// panel callback recorded in the order it ran.
class ControlValuePath : public ::testing::Test {
protected:
    // Binds the parameter before attaching the callbacks, so that calls made directly by the
    // binding do not end up in a test's log.
    ControlValuePath()
    {
        auto range = std::make_shared<ContinuousDCParameter>();
        range->end = 255;
        parameter->name = "[1]Mix";
        parameter->type = range;
        // The text carries the effect type after the "@", so a log entry shows which one was used:
        // "64 ms@-1" is value 64 with no effect type set.
        parameter->displayMapper = std::make_shared<ValueMapper>(
            [](std::int32_t v, std::int32_t t) { return std::to_string(v) + " ms@" + std::to_string(t); });
        knob->controlId = parameter->name;
        knob->setParam(parameter);
        knob->onStringValueChanged = [this](std::string text) { log.push_back("text " + text); };
        knob->onValueChanged = [this](std::int32_t position, std::int32_t min, std::int32_t max) {
            log.push_back("value " + std::to_string(position) + " " + std::to_string(min) + ".." + std::to_string(max));
        };
        knob->onValueUpdated = [this](std::shared_ptr<Control> control) {
            log.push_back(control == knob ? "updated" : "updated by a stranger");
        };
        knob->onSendToDevice = [this](std::shared_ptr<Control>, std::int32_t value) {
            log.push_back("send " + std::to_string(value));
        };
        // Logs the value held at the moment of the call, which reveals that this callback runs
        // before the new value is stored.
        knob->onDeviceChange = [this] { log.push_back("device change with value " + std::to_string(knob->value)); };
    }

    // Hands over the log and starts a new one. The clear is needed because a moved-from vector is
    // left in an unspecified state.
    std::vector<std::string> take()
    {
        auto taken = std::move(log);
        log.clear();
        return taken;
    }

    // The queue and the clock are declared before the knob, so they are in place when it is built
    // and outlive it.
    TestMainQueue main;
    ManualEditorClock clock;
    std::shared_ptr<DCDeviceParameter> parameter = std::make_shared<DCDeviceParameter>();
    std::shared_ptr<Knob> knob = std::make_shared<Knob>(randomString(16));
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ControlValuePath, DeviceValueReachesThePanelOnTheMainThread)
{
    // The value is stored and the device change is signalled at once, with the old value -1 still
    // in place. Text, position and the update notice have to wait for the pump.
    knob->setValue(64, true);
    EXPECT_EQ(knob->value, 64);
    EXPECT_EQ(take(), Log{"device change with value -1"});
    main.pumpOnce();
    EXPECT_EQ(take(), (Log{"text 64 ms@-1", "value 64 0..255", "updated"}));
    EXPECT_EQ(knob->getStringValue(), "64 ms@-1");
    EXPECT_EQ(knob->getValue(), 64);

    // With the flag false the device change callback stays silent; the log, not emptied since the
    // call, holds just the three posted entries.
    knob->setValue(65, false);
    main.pumpOnce();
    EXPECT_EQ(take(), (Log{"text 65 ms@-1", "value 65 0..255", "updated"}));
}

// The steps share one knob and one clock, and each starts from the lock left by the one before it,
// so they cannot be reordered or run alone.
TEST_F(ControlValuePath, LockStates)
{
    struct Step {
        const char* what;
        std::function<void(Knob&)> act;
        // Time that passes after the action and before the device value arrives. The two steps
        // around unlock(500) add up: at 100 ms the knob refuses, and 500 ms later, at 600 ms, it
        // accepts.
        std::chrono::milliseconds wait;
        bool applied;
    };
    const std::vector<Step> steps = {
        {"a new control accepts", [](Knob&) {}, 0ms, true},
        {"held drops", [](Knob& k) { k.lock(); }, 0ms, false},
        {"held ignores the deadline", [](Knob&) {}, 10s, false},
        {"unlock(0) accepts at once", [](Knob& k) { k.unlock(0); }, 0ms, true},
        {"deaf 100 ms into unlock(500)", [](Knob& k) { k.unlock(500); }, 100ms, false},
        {"accepting 600 ms after unlock(500)", [](Knob&) {}, 500ms, true},
        {"sending leaves the lock alone", [](Knob& k) { k.setValueToDevice(3, true); }, 0ms, true},
    };
    // A different number for each step, so that a value left over from an earlier step cannot pass
    // for a new one.
    std::int32_t next = 10;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*knob);
        clock.advance(step.wait);
        // Discards what the action itself logged, as the last step's send does, leaving the log to
        // the device value alone.
        take();
        const std::int32_t before = knob->value;
        const std::string textBefore = knob->getStringValue();
        knob->setValue(next, true);
        knob->setStringValue("typed " + std::to_string(next));
        if (step.applied) {
            EXPECT_EQ(knob->value, next);
            EXPECT_EQ(knob->getStringValue(), "typed " + std::to_string(next));
            EXPECT_EQ(take().front(), "device change with value " + std::to_string(before));
            // Two tasks, one posted by setValue and one by setStringValue.
            EXPECT_EQ(main.pumpOnce(), 2);
        } else {
            EXPECT_EQ(knob->value, before);
            EXPECT_EQ(knob->getStringValue(), textBefore);
            // A refused value leaves no trace: no callback, no change and nothing posted that
            // could show it later.
            EXPECT_TRUE(take().empty());
            EXPECT_EQ(main.pending(), 0u);
        }
        ++next;
    }
}

TEST_F(ControlValuePath, SameTextPostsNothing)
{
    // A control starts with the text "0", so setting it again is no change and posts nothing.
    knob->setStringValue("0");
    EXPECT_EQ(main.pending(), 0u);
    knob->setStringValue("IR 3");
    main.pumpOnce();
    EXPECT_EQ(take(), Log{"text IR 3"});
}

TEST_F(ControlValuePath, RecentlySentToDevice)
{
    // Before the first send there is nothing recent, whatever the window. After a send the window
    // excludes its end: 999 ms is within 1000, and 1000 is not.
    EXPECT_FALSE(knob->hasRecentlySentToDevice(1000));
    knob->setValueToDevice(10, true);
    clock.advance(999ms);
    EXPECT_TRUE(knob->hasRecentlySentToDevice(1000));
    clock.advance(1ms);
    EXPECT_FALSE(knob->hasRecentlySentToDevice(1000));
}

TEST_F(ControlValuePath, UserValueGoesOutOnTheCallingThread)
{
    knob->setEffectType(1);
    knob->setMappingStrategy(std::make_shared<CNJQDecayMappingStrategy>());
    // Runs and discards the refreshes posted by the two set-up calls, which would otherwise mix
    // with the entries checked below.
    main.pumpOnce();
    take();

    // Position 255 is the last entry of the decay table, 50000. The value field holds the device
    // value, while getValue converts it back to the position.
    knob->setValueToDevice(255, true);
    EXPECT_EQ(knob->value, 50000);
    EXPECT_EQ(knob->getValue(), 255);
    // No "value" entry appears: the position came from the panel, so the panel is not told to
    // move. The three callbacks ran without a pump.
    EXPECT_EQ(take(), (Log{"text 50000 ms@1", "send 50000", "updated"}));

    // Without the update flag the value stays, and still goes out.
    knob->setValueToDevice(0, false);
    // The position 0 passed in is dropped altogether; what goes out is the stored 50000.
    EXPECT_EQ(knob->value, 50000);
    EXPECT_EQ(take(), (Log{"text 50000 ms@1", "send 50000", "updated"}));
    EXPECT_TRUE(knob->hasRecentlySentToDevice(1));
    EXPECT_EQ(main.pending(), 0u);
}

// What the pedal receives for a position the panel sends, and the position
// the panel shows when the pedal reports that value back, for each kind of
// mapping strategy a control is given.
TEST_F(ControlValuePath, EachStrategyMapsAPositionOnceEachWay)
{
    const auto direct = std::make_shared<DirectMappingStrategy>();
    const auto decay = std::make_shared<CNJQDecayMappingStrategy>();
    const auto time =
        std::make_shared<PRJQMappingStrategy>(&mapPrjqTimeValueToIndex, &mapPrjqControlValueToPrjqTimeValue, 0, 255);
    // With neither conversion given, a value passes through unchanged both ways.
    const auto bare = std::make_shared<PRJQMappingStrategy>(nullptr, nullptr, 0, 255);
    const auto lag = std::make_shared<LirraLagTimeMappingStrategy>();
    const auto speed = std::make_shared<WexleySpeedMappingStrategy>();
    const auto delay = std::make_shared<TobbTimeMappingStrategy>();
    // A row holds the position sent, the device value expected from it, and the position expected
    // when that device value comes back. The last need not equal the first, because rounding or
    // truncation can lose a step.
    struct Case {
        const char* what;
        std::shared_ptr<IValueMappingStrategy> strategy;
        std::int32_t effectType;
        std::int32_t position;
        std::int32_t sent;
        std::int32_t shown;
    };
    // Lag time runs over positions 1 to 49999 with table entries every twentieth of the travel.
    // Position 31250 lies about halfway between the entries 10.25 and 35.88, giving 23.067, which
    // is cut to 2306; going back, 23.06 lands on 31249. On the speed's second half, 396 positions
    // share about 123 values, so 200 sends 130 and 130 shows as 199. The time's last two stretches
    // do not meet: position 1389 sends 1030 and 1390 already sends 1048.
    const std::vector<Case> cases = {
        {"direct", direct, 7, 64, 64, 64},
        {"direct, no machine", direct, -1, 127, 127, 127},
        {"cloud decay, first entry", decay, 1, 0, CendralJQStates::cnjqCloudDecayTable[0], 0},
        {"cloud decay, last entry", decay, 1, 255, 50000, 255},
        {"bloom decay", decay, 4, 10, CendralJQStates::cnjqBloomDecayTable[10], 10},
        {"decay without a machine", decay, -1, 4321, 4321, 4321},
        {"bucket time, lowest", time, 7, 0, 80000, 0},
        {"bucket time, middle", time, 7, 128, 441412, 128},
        {"bucket time, highest", time, 7, 255, 800000, 255},
        {"no conversions", bare, 7, 200, 200, 200},
        {"lag time, lowest position: the first entry", lag, -1, 1, 107, 1},
        {"lag time, next position: still the first entry", lag, -1, 2, 107, 1},
        {"lag time, middle: the eleventh entry", lag, -1, 25000, 512, 25000},
        {"lag time, between entries: truncated to hundredths", lag, -1, 31250, 2306, 31249},
        {"lag time, highest", lag, -1, 49999, 49999, 49999},
        {"speed, slowest", speed, -1, 891, 891, 891},
        {"speed, the middle of the travel: the bend", speed, -1, 495, 222, 495},
        {"speed, on the slow stretch", speed, -1, 700, 568, 700},
        {"speed, on the fast stretch, where a value spans positions", speed, -1, 200, 130, 199},
        {"speed, fastest", speed, -1, 99, 99, 99},
        {"time, shortest", delay, -1, 20, 20, 20},
        {"time, between entries", delay, -1, 491, 200, 491},
        {"time, 1030 ms: the top of its stretch", delay, -1, 1389, 1030, 1389},
        {"time, one position on: the last stretch", delay, -1, 1390, 1048, 1390},
        {"time, the position before the last", delay, -1, 1599, 1596, 1599},
        {"time, the last position: the range's end", delay, -1, 1600, 1600, 1600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new knob for each case, so no value, range or lock carries over from the previous
        // strategy.
        auto control = std::make_shared<Knob>(randomString(16));
        control->setParam(parameter);
        control->setMappingStrategy(c.strategy);
        control->setEffectType(c.effectType);
        std::vector<std::int32_t> sent;
        std::vector<std::int32_t> shown;
        control->onSendToDevice = [&](std::shared_ptr<Control>, std::int32_t value) { sent.push_back(value); };
        control->onValueChanged = [&](std::int32_t position, std::int32_t, std::int32_t) { shown.push_back(position); };
        // Binding, strategy and effect type can each post a refresh. These are run and forgotten,
        // so that the list holds just the reported value's position.
        main.pumpOnce();
        shown.clear();

        control->setValueToDevice(c.position, true);
        EXPECT_EQ(sent, std::vector<std::int32_t>{c.sent});
        // The position is worked out again from the stored device value and is not the one passed
        // in, so it already shows the loss: 199 after sending 200.
        EXPECT_EQ(control->getValue(), c.shown);

        // The report follows the send with no time in between and is still accepted, because
        // sending does not lock the control against device values.
        control->setValue(c.sent, false);
        main.pumpOnce();
        // Exactly one entry, which also rules out a value being converted twice on its way to the
        // panel.
        EXPECT_EQ(shown, std::vector<std::int32_t>{c.shown});
    }
}

// A value the pedal reports on a curved knob shows where the knob's curve puts
// it, to the nearest position: within half a position of the fraction of the
// travel the curve gives.
TEST(CurvedKnobMapping, AReportedValueShowsWhereItsCurvePutsIt)
{
    // The strategies are plain locals and the cases refer to them by reference, so they have to be
    // declared before the table.
    const LirraLagTimeMappingStrategy lag;
    const WexleySpeedMappingStrategy speed;
    const TobbTimeMappingStrategy delay;
    struct Case {
        const char* what;
        const IValueMappingStrategy& strategy;
        std::int32_t reported;
        // The expected place as a fraction of the knob's travel, 0 at the range's start and 1 at
        // its end, even where the range runs downwards.
        double travel;
    };
    // The fractions are written out as the curve computes them. A lag of 2000 is 20.00, which lies
    // between the entries 10.25 and 35.88, so it sits 12.38 twentieths along, about 0.619. A time
    // of 1031 shows slightly below 1030, at 220 and not 221 parts of 255, because the last stretch
    // starts before the previous one ends.
    const std::vector<Case> cases = {
        {"lag time, the range's start, below the first entry", lag, 1, 0},
        {"lag time, the first entry", lag, 107, 0},
        {"lag time, between entries", lag, 2000, 0.05 * (12 + (20 - 10.25) / (35.88 - 10.25))},
        {"lag time, the thirteenth entry", lag, 1025, 0.6},
        {"lag time, past 499.9 ms", lag, 49990, 1},
        {"lag time, the range's end", lag, 49999, 1},
        {"speed, slowest", speed, 891, 0},
        {"speed, on the slow stretch", speed, 495, 0.5 * (396 / 792.0) / 0.8450000286102295},
        {"speed, on the fast stretch", speed, 130,
         0.5 + 0.5 * (761 / 792.0 - 0.8450000286102295) / (1 - 0.8450000286102295)},
        {"speed, fastest", speed, 99, 1},
        {"time, shortest", delay, 20, 0},
        {"time, the first bend", delay, 90, 33 / 255.0},
        {"time, between entries", delay, 200, 33 / 255.0 + 110 / 240.0 * 94 / 255.0},
        {"time, 1030 ms", delay, 1030, 221 / 255.0},
        {"time, 1031 ms: the last stretch starts lower", delay, 1031, 220 / 255.0 + 35 / 255.0 / 569},
        {"time, 1599 ms: the curve's end", delay, 1599, 1},
        // The curve puts 1600 a little past the end; the needle stops there.
        {"time, the range's end", delay, 1600, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [first, last] = c.strategy.getRange(-1);
        // Negative for a range that runs downwards: for the speed, 99 - 891 is -792. Dividing by
        // the signed span still gives a travel from 0 to 1, since (99 - 891) / -792 is 1.
        const double span = static_cast<double>(last) - first;
        const std::int32_t position = c.strategy.mapToControlValue(-1, c.reported);
        // Half a position is the most that rounding to the nearest one can be off; the tiny extra
        // absorbs floating-point error at exact halves.
        EXPECT_NEAR((position - first) / span, c.travel, 0.5 / std::abs(span) + 1e-9) << position;
    }
}

// Every position sends a value within the parameter's range, never moving
// back as the position runs from the range's start to its end.
TEST(CurvedKnobMapping, PositionsSendValuesInOrderOverTheRange)
{
    const std::vector<std::shared_ptr<IValueMappingStrategy>> strategies = {
        std::make_shared<LirraLagTimeMappingStrategy>(), std::make_shared<WexleySpeedMappingStrategy>(),
        std::make_shared<TobbTimeMappingStrategy>()};
    for (const auto& strategy : strategies) {
        const auto [first, last] = strategy->getRange(-1);
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        // The speed range runs from 891 down to 99, so the walk has to follow the direction of the
        // range and not count upwards.
        const std::int32_t step = first < last ? 1 : -1;
        std::int32_t previous = strategy->mapToDeviceValue(-1, first);
        // The bound is one step past the end, so that the last position is visited too, in either
        // direction.
        for (std::int32_t position = first + step; position != last + step; position += step) {
            const std::int32_t sent = strategy->mapToDeviceValue(-1, position);
            // Equal neighbours are allowed, because several positions may share one device value:
            // on the speed knob both 200 and 199 send 130.
            ASSERT_TRUE(step > 0 ? sent >= previous : sent <= previous) << "at " << position;
            previous = sent;
        }
        EXPECT_EQ(previous, strategy->mapToDeviceValue(-1, last));
        // One position past the end must give the same value as the end itself, rather than follow
        // the curve further.
        EXPECT_EQ(strategy->mapToDeviceValue(-1, last + step), previous) << "beyond the end: the end";
    }
}

// The name has to match letter for letter: "Globals" is pressed and "globals" is not. Other
// buttons still send and update, but get no press.
TEST_F(ControlValuePath, PageButtonsArePressedByExactName)
{
    struct Case {
        const char* controlId;
        bool pressed;
    };
    for (const auto& c : std::vector<Case>{{"Globals", true},
                                           {"globals", false},
                                           {"EFFECT 1", true},
                                           {"EFFECT 2", true},
                                           {"DUAL/MIXER", true},
                                           {"Effect 1", false},
                                           {"[1]Mix", false}}) {
        SCOPED_TRACE(c.controlId);
        auto button = std::make_shared<RadioButton>(randomString(16));
        button->controlId = c.controlId;
        Log seen;
        button->onSendToDevice = [&](std::shared_ptr<Control>, std::int32_t) { seen.push_back("send"); };
        button->onValueUpdated = [&](std::shared_ptr<Control>) { seen.push_back("updated"); };
        // The callbacks capture the button by reference. A captured shared pointer would make the
        // button own itself through its own callback and never be freed.
        button->onPressed = [&](std::shared_ptr<Control> control) {
            seen.push_back(control == button ? "pressed" : "pressed a stranger");
        };
        button->setValueToDevice(1, true);
        // The press comes last, after the value has gone out and the update has been told.
        EXPECT_EQ(seen, c.pressed ? (Log{"send", "updated", "pressed"}) : (Log{"send", "updated"}));
        // A button without a parameter computes no text.
        EXPECT_EQ(button->getStringValue(), "0");
    }
}

TEST_F(ControlValuePath, EffectTypeAndStrategySetTheRange)
{
    // The value is not held to the knob's range: 5000 is stored although the maximum is 255, and
    // without an effect type it is later shown as position 5000.
    knob->setValue(5000, false);
    main.pumpOnce();
    take();

    knob->setEffectType(-1);
    EXPECT_EQ(knob->min, 0);
    EXPECT_EQ(knob->max, 255);
    knob->setMappingStrategy(std::make_shared<CNJQDecayMappingStrategy>());
    EXPECT_EQ(knob->max, 255); // no machine yet: the range stays

    knob->setEffectType(2);
    EXPECT_EQ(knob->max, 255);
    // The range depends on the effect type as well as on the strategy: 0..255 for type 2 and
    // 0..245 for type 6.
    knob->setEffectType(6);
    EXPECT_EQ(knob->max, 245);
    main.pumpOnce();
    // The posted refreshes each use their own machine and the range at the time they run.
    const auto shimmer = std::to_string(knob->getMappingStrategy()->mapToControlValue(2, 5000));
    const auto nonlinear = std::to_string(knob->getMappingStrategy()->mapToControlValue(6, 5000));
    EXPECT_EQ(take(), (Log{"text 5000 ms@-1", "value 5000 0..245", "text 5000 ms@2", "value " + shimmer + " 0..245",
                           "text 5000 ms@6", "value " + nonlinear + " 0..245"}));

    // A layout's mapping holds the knob's positions: its range stays the
    // knob's when the parameter is bound, without a machine.
    auto curved = std::make_shared<Knob>("c");
    curved->setLayoutMappingStrategy(std::make_shared<WexleySpeedMappingStrategy>());
    // The minimum is above the maximum because this knob runs downwards; code that reads the range
    // must not assume the usual order.
    EXPECT_EQ(curved->min, 891);
    EXPECT_EQ(curved->max, 99);
    curved->setParam(parameter);
    EXPECT_EQ(curved->min, 891);
    EXPECT_EQ(curved->max, 99) << "not the parameter's 0..255";

    // A strategy set while a machine is known applies its range at once.
    auto other = std::make_shared<Knob>("k");
    // Without a strategy, a new knob keeps its default maximum of 127 even when it is given an
    // effect type.
    other->setEffectType(2);
    EXPECT_EQ(other->max, 127);
    other->setMappingStrategy(std::make_shared<CNJQDecayMappingStrategy>());
    EXPECT_EQ(other->max, 255);
}

TEST_F(ControlValuePath, TypedEntry)
{
    struct Case {
        const char* what;
        float deviceValue;
        // Empty when nothing may be sent at all.
        std::optional<std::int32_t> sent;
        // Typed while the control still refuses device values, as it does
        // for a while after an edit: the typed value goes out and is shown.
        bool echoLock = false;
    };
    const std::vector<Case> cases = {
        {"truncated toward zero", 512.7f, 512},
        {"negative truncated toward zero", -3.9f, -3},
        {"beyond an int: the largest int", 1e12f, std::numeric_limits<std::int32_t>::max()},
        {"not a number: nothing", std::nanf(""), std::nullopt},
        {"under an echo lock", 77.0f, 77, true},
    };

    // Text set before startEdit has no value editor to interpret it, so it is ignored and the
    // entry's text and units stay empty.
    knob->setText("40");
    EXPECT_EQ(main.pending(), 0u);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(knob->getText(), "");
    EXPECT_EQ(knob->getUnits(), "");

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        knob->valueEditorFactory = [&c] {
            auto editor = std::make_shared<ValueEditorTO>();
            editor->getText = [] { return "51.2"; };
            editor->getUnits = [] { return "ms"; };
            editor->setValue = [&c](const std::string& text) {
                EXPECT_EQ(text, "512.7");
                // Of this pair the knob uses the second number; the 40 turns up in none of the
                // expected sends.
                return std::pair<std::int32_t, float>(40, c.deviceValue);
            };
            return editor;
        };
        // Written straight into the field to give each case a known start without running
        // callbacks or meeting the lock.
        knob->value = -1;
        // Since the clock is not advanced, unlock(1000) leaves the knob refusing device values for
        // the rest of the case, whereas lock() holds it until it is released.
        if (c.echoLock)
            knob->unlock(1000);
        else
            knob->lock();
        knob->startEdit();
        EXPECT_EQ(knob->getText(), "51.2");
        EXPECT_EQ(knob->getUnits(), "ms");
        knob->setText("512.7");
        if (c.sent) {
            EXPECT_EQ(knob->value, *c.sent);
            // Committing the entry releases the lock, whichever of the two was in force.
            EXPECT_TRUE(knob->isUnlocked);
            EXPECT_EQ(take(), (Log{"text " + std::to_string(*c.sent) + " ms@-1", "send " + std::to_string(*c.sent),
                                   "updated"}));
            main.pumpOnce();
            // The position follows through the queue, after the posted text at index 0. It is not
            // held to the range either: 512 is shown as "value 512 0..255".
            EXPECT_EQ(take()[1], "value " + std::to_string(*c.sent) + " 0..255");
        } else {
            // The lock set above is not what stops this case, since the typed numbers before it
            // went out under the same lock.
            EXPECT_EQ(knob->value, -1);
            EXPECT_TRUE(take().empty());
            EXPECT_EQ(main.pending(), 0u);
        }
    }
}

TEST_F(ControlValuePath, ExpressionAssignmentAndCaption)
{
    std::vector<std::pair<std::string, ExpressionParam>> told;
    knob->onExpressionToDevice = [&](std::string name, ExpressionParam e) {
        told.emplace_back(std::move(name), e);
        return State::Normal;
    };
    knob->controlId = "[1]PAN";
    // The name in the argument is deliberately wrong. The control has to replace it with its own
    // id and keep the other fields.
    const ExpressionParam e{"something else", true, 12, 200};
    EXPECT_EQ(knob->setExpressionToDevice(e), State::Normal);
    const ExpressionParam stored{"[1]PAN", true, 12, 200};
    // The assignment is written into the parameter record itself, so whoever shares the record
    // sees it too.
    EXPECT_EQ(parameter->expression, stored);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "[1]PAN");
    EXPECT_EQ(told[0].second, stored);

    // Without a parameter nothing changes and nobody is told.
    ToggleButton toggle("t");
    toggle.onExpressionToDevice = knob->onExpressionToDevice;
    EXPECT_EQ(toggle.setExpressionToDevice(e), State::Normal);
    // The size is the real check here: State::Normal is also what the callback returns, so the
    // result alone would not show whether it had been called.
    EXPECT_EQ(told.size(), 1u);

    std::vector<std::pair<std::string, std::int32_t>> assigned;
    // Assigned before a callback is attached: the call must do no harm, and it is not replayed
    // when the callback arrives.
    knob->setAssignement(1);
    knob->onAssignement = [&](std::string name, std::int32_t slot) { assigned.emplace_back(std::move(name), slot); };
    knob->setAssignement(2);
    EXPECT_EQ(assigned, (std::vector<std::pair<std::string, std::int32_t>>{{"[1]PAN", 2}}));

    int settings = 0;
    knob->onSettingsChanged = [&] { ++settings; };
    knob->setName("PAN");
    knob->setName("PAN");
    knob->setName("BALANCE");
    // Two notices for three calls, because the repeated "PAN" is no change.
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(knob->name, "BALANCE");
}

// ---- Threads ------------------------------------------------------------------------

TEST(ControlThreads, ObserverTextsReachThePanelInOrderOnThePumpingThread)
{
    TestMainQueue main;
    ValueObserverCore observer;
    auto parameter = std::make_shared<DCDeviceParameter>();
    // The parameter holds a plain pointer and does not own the observer, so the observer is
    // declared first and outlives both the parameter and the knob.
    parameter->valueObserver = &observer;
    auto knob = std::make_shared<Knob>(randomString(16));
    knob->setParam(parameter);

    constexpr int count = 500;
    std::vector<std::string> seen;
    // A plain bool is enough as long as the callback runs on the pumping thread, which is exactly
    // what the final check demands.
    bool offThread = false;
    const auto pumping = std::this_thread::get_id();
    knob->onStringValueChanged = [&](std::string text) {
        offThread = offThread || std::this_thread::get_id() != pumping;
        seen.push_back(std::move(text));
    };
    std::thread pedal([&] {
        for (int i = 0; i < count; ++i)
            observer.push(std::to_string(i) + " ms");
    });
    // Pumps while the other thread is still pushing, so posting and running overlap. The 30 s is a
    // limit for a failure, not a wait.
    EXPECT_TRUE(main.pumpUntil([&] { return seen.size() == count; }, 30s));
    pedal.join();
    // A further pump after the join, so that a text delivered twice would push the count past 500
    // and fail the check below.
    main.pumpOnce();

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], std::to_string(i) + " ms");
    EXPECT_FALSE(offThread);
    EXPECT_EQ(knob->getStringValue(), std::to_string(count - 1) + " ms");
}

TEST(ControlThreads, ControlGoneBeforeItsTasksRunGetsNothing)
{
    TestMainQueue main;
    ValueObserverCore observer;
    auto parameter = std::make_shared<DCDeviceParameter>();
    parameter->valueObserver = &observer;
    int calls = 0;
    {
        // This block holds the one strong reference the test keeps. When it ends, the queued tasks
        // must not be keeping the knob alive, or its callbacks would still be counted.
        auto knob = std::make_shared<Knob>(randomString(16));
        knob->setParam(parameter);
        knob->onStringValueChanged = [&](std::string) { ++calls; };
        knob->onValueChanged = [&](std::int32_t, std::int32_t, std::int32_t) { ++calls; };
        knob->onValueUpdated = [&](std::shared_ptr<Control>) { ++calls; };
        knob->setValue(7, true);
        knob->setEffectType(3);
        knob->setVisibility(false);
        observer.push("7 ms");
    }
    // The observer outlives the knob; its function finds nothing to tell.
    observer.push("8 ms");
    // Three calls on the knob and two pushes make five tasks. They are still run after the knob
    // has gone, and each has to notice that by itself.
    EXPECT_EQ(main.pumpOnce(), 5);
    EXPECT_EQ(calls, 0);
}

TEST(ControlThreads, InputValuesAgainstPanelEdits)
{
    TestMainQueue main;
    auto parameter = std::make_shared<DCDeviceParameter>();
    parameter->displayMapper = std::make_shared<ValueMapper>();
    auto knob = std::make_shared<Knob>(randomString(16));
    knob->setParam(parameter);
    knob->setMappingStrategy(std::make_shared<CNJQDecayMappingStrategy>());
    // Atomic because this callback runs on the input thread. The text below needs no such care: it
    // is written by the edits and the pump, both on this thread.
    std::atomic<int> deviceChanges{0};
    knob->onDeviceChange = [&] { ++deviceChanges; };
    std::string lastText;
    knob->onStringValueChanged = [&](std::string text) { lastText = std::move(text); };

    constexpr int count = 2000;
    std::atomic<bool> inputDone{false};
    std::thread input([&] {
        for (int i = 0; i < count; ++i) {
            knob->setValue(1000 + i, true);
            // Cycles through the effect types 0 to 11, so the range and the conversion change
            // under the edits made on the other thread.
            knob->setEffectType(i % 12);
            (void)knob->hasRecentlySentToDevice(1000);
        }
        inputDone = true;
    });
    std::int64_t positions = 0;
    // Runs for at least 2000 passes and on until the input thread has finished, so neither side is
    // left working alone for long.
    for (int i = 0; !inputDone || i < count; ++i) {
        knob->setValueToDevice(i % 256, true);
        // The sum is there to make each read count; the reads themselves are what races with the
        // input thread.
        positions += knob->getValue();
        main.pumpOnce();
    }
    input.join();
    main.pumpOnce();
    // Each of the 2000 device values must be accepted: an edit made in between may not cause one
    // to be refused or its notice to be lost.
    EXPECT_EQ(deviceChanges, count);
    EXPECT_GE(positions, 0);
    EXPECT_FALSE(lastText.empty());
}

} // namespace
