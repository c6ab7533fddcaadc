/*
 * Checks how an editor turns typed text into a control position and a device value, and the
 * current value back into text. A core is built from a pedal, a parameter record, a start value
 * and a mapping strategy, and settles on integer, mapped or time table mode. setValue reads the
 * text by the rules of that mode; getIntValue then gives the position and getFloatValue the value
 * for the device. Several tests send a series of texts to one core, so ignored text shows up as
 * the value of the step before.
 */
#include "Controllers/Common/ValueEditorViewModelCore.h"

#include "Registry/DeviceType.h"
#include "Registry/ValueFormat.h"
#include "Registry/ValueMapper.h"
#include "DeviceManager/Device/CurrentState.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "Editor/EditorFactoryCapabilities.h"
#include "Parsers/DCDeviceParameter.h"

#include "Core/5-Devices/DeviceManager/Legacy/LegacyRig.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

// Null entries in the parameter list are skipped. ADD_FAILURE marks the test as failed but does
// not stop it, so the caller goes on with a null record.
std::shared_ptr<DCDeviceParameter> recordNamed(const std::shared_ptr<DC::BaseDevice>& device, const std::string& name)
{
    for (const auto& record : device->getParameterStruct())
        if (record && record->name == name)
            return record;
    ADD_FAILURE() << "no record " << name;
    return nullptr;
}

// Searches by identifier rather than by name, for parameters whose identifier the pedal itself
// reports.
std::shared_ptr<DCDeviceParameter> recordWithId(const std::shared_ptr<DC::BaseDevice>& device, const std::string& id)
{
    for (const auto& record : device->getParameterStruct())
        if (record && record->identifier == id)
            return record;
    ADD_FAILURE() << "no record " << id;
    return nullptr;
}

// Goes from the device type to its name, from there to the capabilities, and asks these for the
// strategy of the named parameter. Both names must be spelled as the registry knows them.
std::shared_ptr<IValueMappingStrategy> strategyOf(DC::DeviceType type, const std::string& name)
{
    return PedalDeviceCapabilities::createForDevice(DC::DeviceTypes::getName(type, false))
        ->mappingStrategyFactory(name);
}

// A virtual JQ pedal with its channel's engine set.
std::shared_ptr<DC::DCDevice> jqPedal(DC::DeviceType type, const std::string& selector, int engine)
{
    auto pedal = DC::DCDevice::createVirtualPedal(type, 0);
    const auto state = pedal->getCurrentStatePtr();
    // The state is written by parameter id but read back by selector name, so the name is
    // translated first. The check below confirms that the engine is stored where a lookup by name
    // finds it.
    state->setParameterValue(state->presetParameterId(selector), engine, false);
    EXPECT_EQ(pedal->getCurrentState().at(selector), engine);
    return pedal;
}

// The same text gives different device values depending on the engine. Times are kept in
// microseconds, so "2.5" ms becomes 2500. For the first decay engine, "45.5" becomes 4550, and
// "45.57" gives the same value. Engine 1 also lands on steps, 12345 becoming 12300 and 5555
// becoming 5550, whereas engine 9 keeps 999 as typed.
TEST(ValueEditorCore, JQTimesAndDecaysFollowTheEngine)
{
    struct Case {
        DC::DeviceType model;
        const char* name;
        const char* selector;
        int engine;
        // The unit of the typed text: 0 for milliseconds, 1 for beats per minute. With 1, "120"
        // means 60,000,000 / 120 = 500000 microseconds.
        int msBpm;
        const char* typed;
        float device;
    };
    const Case cases[] = {
        // 150 ms is below the DRUM's 200000 µs: the strategy's value of the position.
        {DC::ParrowJQ, "[1]TIME", "[1]TYPE", 9, 0, "150", 200000},
        {DC::ParrowJQ, "[2]TIME", "[2]TYPE", 9, 1, "120", 500000},
        {DC::ParrowJQ, "[1]TIME", "[1]TYPE", 3, 0, "2.5", 2500},
        {DC::CendralJQ, "[1]Decay", "[1]TYPE", 0, 0, "45.5", 4550},
        {DC::CendralJQ, "[1]Decay", "[1]TYPE", 0, 0, "45.57", 4550},
        {DC::CendralJQ, "[1]Decay", "[1]TYPE", 1, 0, "12345", 12300},
        {DC::CendralJQ, "[1]Decay", "[1]TYPE", 1, 0, "5555", 5550},
        {DC::CendralJQ, "[1]Decay", "[1]TYPE", 1, 0, "999", 1000},
        {DC::CendralJQ, "[2]Decay", "[2]TYPE", 9, 0, "999", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " engine " + std::to_string(c.engine) + " typed " + c.typed);
        const auto pedal = jqPedal(c.model, c.selector, c.engine);
        const auto strategy = strategyOf(c.model, c.name);
        ValueEditorViewModelCore core(pedal, recordNamed(pedal, c.name), 0, strategy);
        // Has to be set before setValue, which depends on the unit. The lambda holds a reference
        // to the case, which outlives the core of the same pass.
        core.msBpmSource = [&c] { return c.msBpm; };
        ASSERT_EQ(core.mode(), ValueEditorViewModelCore::Mode::Mapped);
        EXPECT_EQ(core.getEffectType(), c.engine);
        core.setValue(c.typed);
        EXPECT_FLOAT_EQ(core.getFloatValue(), c.device);
    }
}

TEST(ValueEditorCore, JQPositionIsTheStrategys)
{
    const auto drum = jqPedal(DC::ParrowJQ, "[1]TYPE", 9);
    ValueEditorViewModelCore time(drum, recordNamed(drum, "[1]TIME"), 0, strategyOf(DC::ParrowJQ, "[1]TIME"));
    // 150 ms lies below the shortest time of this engine and lands on position 0; 2000 ms is the
    // top, position 255 and 2000000 microseconds.
    time.setValue("150");
    EXPECT_EQ(time.getIntValue(), 0);
    time.setValue("2000");
    EXPECT_EQ(time.getIntValue(), 255);
    EXPECT_FLOAT_EQ(time.getFloatValue(), 2000000);

    const auto pedal = jqPedal(DC::CendralJQ, "[1]TYPE", 1);
    const auto strategy = strategyOf(DC::CendralJQ, "[1]Decay");
    // The start value is a device value, not a position. The core has to turn 12300 into the
    // position the strategy gives for engine 1.
    ValueEditorViewModelCore core(pedal, recordNamed(pedal, "[1]Decay"), 12300, strategy);
    EXPECT_EQ(core.getIntValue(), strategy->mapToControlValue(1, 12300));
    EXPECT_FLOAT_EQ(core.getFloatValue(), 12300);
    EXPECT_EQ(core.getFidPid(), 0x1801u);
}

// The channel prefix in the record's name picks the selector. "[2]Decay" reads the 7 set on
// channel 2, while "[1]Decay" reads the 0 of the untouched channel 1. Without a prefix, or without
// a pedal, the type is -1.
TEST(ValueEditorCore, EffectTypeComesFromTheChannelsSelector)
{
    const auto pedal = jqPedal(DC::CendralJQ, "[2]TYPE", 7);
    const auto strategy = strategyOf(DC::CendralJQ, "[2]Decay");
    EXPECT_EQ(ValueEditorViewModelCore(pedal, recordNamed(pedal, "[2]Decay"), 0, strategy).getEffectType(), 7);
    EXPECT_EQ(ValueEditorViewModelCore(pedal, recordNamed(pedal, "[1]Decay"), 0, strategy).getEffectType(), 0);
    // Works on a copy, because the record is shared with the pedal and renaming it in place would
    // change the pedal's own parameter.
    auto unbracketed = std::make_shared<DCDeviceParameter>(*recordNamed(pedal, "[2]Decay"));
    unbracketed->name = "Decay";
    EXPECT_EQ(ValueEditorViewModelCore(pedal, unbracketed, 0, strategy).getEffectType(), -1);
    const ValueEditorViewModelCore alone(nullptr, recordNamed(pedal, "[2]Decay"), 0, strategy);
    EXPECT_EQ(alone.getEffectType(), -1);
    EXPECT_EQ(alone.getFidPid(), 0u);
}

// ---- a plain pedal with records of our own ----

std::shared_ptr<DCDeviceParameter> continuous(int start, int end, bool inverted = false)
{
    // A record without mappers, which gives integer mode. Start and end are the limits that typed
    // values are clamped to.
    auto kind = std::make_shared<ContinuousDCParameter>();
    kind->start = start;
    kind->end = end;
    kind->inverted = inverted;
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = "40";
    record->name = "Level";
    record->type = kind;
    return record;
}

// Positions 0 to 100 stand for 0.00 to 1.00; shown as a percentage.
std::shared_ptr<DCDeviceParameter> percentLevel()
{
    auto record = continuous(0, 100);
    // The shown text and the reverse value use different scales: position 60 is shown as "60 %"
    // but stands for 0.6. Typed numbers are matched against the reverse values, so typing "0.6"
    // reaches position 60.
    record->displayMapper = std::make_shared<ValueMapper>(
        [](std::int32_t value, std::int32_t) { return ValueFormat::decimal(value) + " %"; });
    record->reverseMapper = std::make_shared<ReverseValueMapper>([](std::int32_t value) { return value / 100.0f; });
    return record;
}

// The test library builds a new fixture for each test, so no test sees a pedal changed by another.
class PlainPedal : public ::testing::Test {
protected:
    std::shared_ptr<DC::DCDevice> pedal = DC::DCDevice::createVirtualPedal(DC::Nimbrel, 0);
    std::shared_ptr<IValueMappingStrategy> direct = std::make_shared<DirectMappingStrategy>();
};

TEST_F(PlainPedal, IntegerModeClampsToTheRange)
{
    struct Case {
        const char* typed;
        int value;
    };
    ValueEditorViewModelCore core(pedal, continuous(0, 127), 64, direct);
    ASSERT_EQ(core.mode(), ValueEditorViewModelCore::Mode::Integer);
    EXPECT_EQ(core.getText(), "64");
    // The order counts, because one core takes the texts in turn: "7.9" is cut to 7, and "abc" and
    // the empty text then leave that 7 in place. The fourteen-digit number is too large for a
    // 32-bit integer and must still clamp to 127 instead of wrapping round.
    for (const Case& c : {Case{"200", 127}, Case{"-5", 0}, Case{"64", 64}, Case{"7.9", 7}, Case{"abc", 7}, Case{"", 7},
                          Case{"99999999999999", 127}, Case{"+12", 12}}) {
        core.setValue(c.typed);
        EXPECT_EQ(core.getIntValue(), c.value) << c.typed;
        EXPECT_FLOAT_EQ(core.getFloatValue(), static_cast<float>(c.value)) << "the device value sent, " << c.typed;
    }
    EXPECT_EQ(core.getText(), "12");

    // An inverted range holds the value from its other end, and sends it back the other way.
    ValueEditorViewModelCore inverted(pedal, continuous(0, 127, true), 27, direct);
    // The position is counted from the other end, 127 - 27 = 100. Typing 100 goes back the same
    // way and sends 127 - 100 = 27.
    EXPECT_EQ(inverted.getIntValue(), 100);
    inverted.setValue("100");
    EXPECT_FLOAT_EQ(inverted.getFloatValue(), 27);
}

TEST_F(PlainPedal, MappedModeTakesTheNearestReverseValue)
{
    ValueEditorViewModelCore core(pedal, percentLevel(), 60, direct);
    ASSERT_EQ(core.mode(), ValueEditorViewModelCore::Mode::Mapped);
    EXPECT_EQ(core.getText(), "60 %");
    // 0.255 lies between position 25 (0.25) and position 26 (0.26), and the later one is taken.
    // The device value is then that of the position, 0.26, not the typed number. The 7 below
    // exceeds the largest value, 1.00, and goes to the top position.
    core.setValue("0.255");
    EXPECT_EQ(core.getIntValue(), 26);
    EXPECT_FLOAT_EQ(core.getFloatValue(), 0.26f);
    core.setValue("7");
    EXPECT_EQ(core.getIntValue(), 100);

    // An empty text takes the mapper's text of the current position again:
    // "100 %" reads as 100, which clamps to the top.
    core.setValue("0.9");
    ASSERT_EQ(core.getIntValue(), 90);
    core.setValue("");
    EXPECT_EQ(core.getIntValue(), 100);

    // In integer mode, by contrast, an empty text leaves the value alone.
    ValueEditorViewModelCore plain(pedal, continuous(0, 127), 5, direct);
    plain.setValue("");
    EXPECT_EQ(plain.getIntValue(), 5);
}

TEST_F(PlainPedal, MappedRecordWithoutAValueTableKeepsItsValue)
{
    auto record = percentLevel();
    // A choice record has no range of positions from which a table of reverse values could be
    // built. The mode is still mapped because the mappers are present, but the typed "2" finds
    // nothing to match and the start value 3 stays.
    record->type = std::make_shared<ChoiceDCParameter>();
    ValueEditorViewModelCore core(pedal, record, 3, direct);
    ASSERT_EQ(core.mode(), ValueEditorViewModelCore::Mode::Mapped);
    core.setValue("2");
    EXPECT_EQ(core.getIntValue(), 3);
}

// The whole text has to be a number: an optional single sign, then digits with at most one point,
// and a digit after that point. Hence ".5" passes and "3." does not. Blanks, exponents,
// hexadecimal and the words for infinity and not-a-number are refused, although common library
// parsers accept several of them.
TEST(ValueEditorCore, NumberTest)
{
    for (const char* yes : {"-3", "+3", ".5", "3", "3.25", "-0.5", "007"})
        EXPECT_TRUE(ValueEditorViewModelCore::isNumber(yes)) << yes;
    for (const char* no : {"1e3", "3.", " 3", "3 ", "1/2", "", "-", ".", "+-3", "3.2.1", "inf", "nan", "0x1F"})
        EXPECT_FALSE(ValueEditorViewModelCore::isNumber(no)) << no;
}

TEST(ValueEditorCore, ReverseMappingAndTempo)
{
    const std::vector<float> table = {10, 20, 30, 40};
    // The result is the value taken and its index. 99 is first limited to 40 and found at index 3;
    // 25 is equally far from 20 and 30 and takes the later one. An empty table still returns the
    // limited value, with index -1 for "no entry".
    EXPECT_EQ(reversMapping(table, 99, 10, 40), std::make_pair(40.0f, 3));
    EXPECT_EQ(reversMapping(table, 25, 10, 40), std::make_pair(30.0f, 2));
    EXPECT_EQ(reversMapping(table, 1, 10, 40), std::make_pair(10.0f, 0));
    EXPECT_EQ(reversMapping({}, 99, 10, 40), std::make_pair(40.0f, -1));

    // 60,000,000 divided by the tempo. Zero and negative tempos give 0 instead of a division by
    // zero or a negative time, and 0.001 would give 60,000,000,000, which is limited to the
    // largest 32-bit value.
    EXPECT_EQ(bpmToMicroseconds(120), 500000);
    EXPECT_EQ(bpmToMicroseconds(0), 0);
    EXPECT_EQ(bpmToMicroseconds(-60), 0);
    EXPECT_EQ(bpmToMicroseconds(0.001f), std::numeric_limits<std::int32_t>::max());

    EXPECT_TRUE(isCNJQTopLevelDecay("[2]Decay"));
    EXPECT_FALSE(isCNJQTopLevelDecay("[1]decay"));
    EXPECT_EQ(getCnjqDecayRangeForEffectType(9), std::make_pair(500, 5500));
    EXPECT_EQ(getCnjqDecayRangeForEffectType(42), std::make_pair(1000, 10000));
}

// ---- the Kavrinth-platform times ----

struct KavrinthTime : ::testing::Test {
    // A core on the time parameter of a connected pedal showing `format`, at `ms`.
    static std::unique_ptr<ValueEditorViewModelCore> timeCore(LegacyTest::LegacyRig& rig, DC::TimeFormat format,
                                                              float ms)
    {
        // Format and time have to reach the pedal before the core is built and read. The start
        // value 0 passed below does not appear in the texts, which come from the time set here.
        rig.pedal->getDisplayObserver()->pushTimeFormat(format);
        rig.pedal->setTime(ms, false);
        auto core =
            std::make_unique<ValueEditorViewModelCore>(rig.pedal, recordWithId(rig.pedal, rig.pedal->timeParameter()),
                                                       0, std::make_shared<DirectMappingStrategy>());
        EXPECT_EQ(core->mode(), ValueEditorViewModelCore::Mode::TimeTable);
        return core;
    }
};

TEST_F(KavrinthTime, TextsInEachFormat)
{
    LegacyTest::LegacyRig parrow("Parrow");
    struct Case {
        DC::TimeFormat format;
        float ms;
        const char* text;
    };
    // Hertz is 1000 / ms, so 250 gives 4.00, while 5 ms, which would be 200 Hz, gives an empty
    // text. Beats per minute is 60000 / ms: 500 gives 120, 1000 gives 60.0, and 0.5 gives 120000,
    // written as "120K". Milliseconds are cut, not rounded, so 250.7 shows 250. The seconds format
    // writes 1500 as 1.50 but keeps times below one second, such as 250, in milliseconds.
    for (const Case& c : {Case{DC::TimeFormat::MS, 250.7f, "250"}, Case{DC::TimeFormat::HZ, 250, "4.00"},
                          Case{DC::TimeFormat::HZ, 2000, "0.50"}, Case{DC::TimeFormat::HZ, 5, ""},
                          Case{DC::TimeFormat::BPM, 500, "120"}, Case{DC::TimeFormat::BPM, 1000, "60.0"},
                          Case{DC::TimeFormat::BPM, 0.5f, "120K"}, Case{DC::TimeFormat::SEC, 1500, "1.50"},
                          Case{DC::TimeFormat::SEC, 12000, "12.0"}, Case{DC::TimeFormat::SEC, 250, "250"}}) {
        const auto core = timeCore(parrow, c.format, c.ms);
        EXPECT_EQ(core->getText(), c.text) << static_cast<int>(c.format) << " " << c.ms;
        EXPECT_EQ(core->selectedTimeSwitch(), c.format == DC::TimeFormat::SEC ? 1 : 0);
    }
    const auto core = timeCore(parrow, DC::TimeFormat::MS, 100);
    EXPECT_TRUE(core->showTimeSwitcher());
    EXPECT_EQ(core->getTimeSwitchList(), (std::vector<std::string>{"BPM", "MS", "NAME"}));
    EXPECT_EQ(core->getUnits(), "ms");
    EXPECT_EQ(core->getFidPid(), 0x1201u);
}

TEST_F(KavrinthTime, TypedTimesPickATableEntry)
{
    LegacyTest::LegacyRig parrow("Parrow");
    const auto core = timeCore(parrow, DC::TimeFormat::MS, 100);
    const std::vector<float> table = parrow.pedal->getTimeMapper(true);
    ASSERT_EQ(table.size(), 128u);
    // The table may run upwards or downwards, so the longest time is the larger of its two ends,
    // and the expected position below depends on the direction.
    const float top = std::max(table.front(), table.back());

    // Four times the longest time is out of range and must give the last valid entry on that side,
    // not an error.
    core->setValue(ValueFormat::fixed(top * 4, 0));
    EXPECT_FLOAT_EQ(core->getFloatValue(), top);
    EXPECT_EQ(core->getIntValue(), table.front() > table.back() ? 0 : 127);

    // Exactly between two entries: the later one.
    core->setValue(ValueFormat::fixed((table[0] + table[1]) / 2, 1));
    EXPECT_EQ(core->getIntValue(), 1);
    EXPECT_FLOAT_EQ(core->getFloatValue(), table[1]);

    // Not a number by the rules of isNumber, so position 1 from the step before remains.
    core->setValue("1e3");
    EXPECT_EQ(core->getIntValue(), 1);
}

// All cores stay alive while further pedals are set up. At 250 ms one reads 1000 / 250 = 4.00 and
// the other 60000 / 250 = 240; if the format were shared, the later push would change the earlier
// text. The texts are read again at the end for that reason.
TEST_F(KavrinthTime, EachPedalKeepsItsOwnDisplayFormat)
{
    LegacyTest::LegacyRig first("Parrow");
    LegacyTest::LegacyRig second("Parrow");
    const auto hertz = timeCore(first, DC::TimeFormat::HZ, 250);
    const auto beats = timeCore(second, DC::TimeFormat::BPM, 250);
    EXPECT_EQ(hertz->getText(), "4.00");
    EXPECT_EQ(beats->getText(), "240");
    EXPECT_EQ(hertz->timeFormat(), static_cast<int>(DC::TimeFormat::HZ));

    // The Cendral always writes milliseconds, whatever its display shows.
    LegacyTest::LegacyRig cendral("Cendral");
    // The seconds format would shorten a time above one second to something like "1.50"; here the
    // text stays in whole milliseconds, with 1250.5 cut to 1250.
    const auto decay = timeCore(cendral, DC::TimeFormat::SEC, 1250.5f);
    EXPECT_EQ(decay->getText(), "1250");
    EXPECT_EQ(hertz->getText(), "4.00");
    EXPECT_EQ(beats->getText(), "240");
}

// On this model both rate formats, hertz and beats per minute, select the second switch, and
// milliseconds select the first. The model tested above selects the second switch for seconds
// instead, and its list has "MS" where this one has "Hz".
TEST_F(KavrinthTime, TessalyRateFormatsChooseTheSecondSwitch)
{
    LegacyTest::LegacyRig tessaly("Tessaly");
    EXPECT_EQ(timeCore(tessaly, DC::TimeFormat::HZ, 250)->selectedTimeSwitch(), 1);
    EXPECT_EQ(timeCore(tessaly, DC::TimeFormat::BPM, 250)->selectedTimeSwitch(), 1);
    EXPECT_EQ(timeCore(tessaly, DC::TimeFormat::MS, 250)->selectedTimeSwitch(), 0);
    EXPECT_EQ(timeCore(tessaly, DC::TimeFormat::MS, 250)->getTimeSwitchList(),
              (std::vector<std::string>{"BPM", "Hz", "NAME"}));
}

TEST_F(KavrinthTime, AnEngineWithoutATimeTableLeavesAnIntegerAndNoCrash)
{
    LegacyTest::LegacyRig parrow("Parrow");
    const auto direct = std::make_shared<DirectMappingStrategy>();
    const auto time = recordWithId(parrow.pedal, "3");

    // Built on a known engine, then the pedal reports a selector with no table.
    const auto edited = timeCore(parrow, DC::TimeFormat::MS, 100);
    parrow.pedal->getCurrentStatePtr()->setParameterValue("19", 30, false);
    // Confirms the precondition: with this selector value the pedal really throws when asked for
    // its table. Without that, the checks below would prove nothing.
    ASSERT_THROW(parrow.pedal->getTimeMapper(true), std::out_of_range);
    EXPECT_NO_THROW(edited->setValue("70"));
    // Position 2, not 70: the text is still looked up as a time in a table and not taken as a
    // position.
    EXPECT_EQ(edited->getIntValue(), 2);

    // A core built after the change finds no table and falls back to integer mode, where "50" is
    // itself the position.
    ValueEditorViewModelCore fresh(parrow.pedal, time, 40, direct);
    EXPECT_EQ(fresh.mode(), ValueEditorViewModelCore::Mode::Integer);
    fresh.setValue("50");
    EXPECT_EQ(fresh.getIntValue(), 50);
}

TEST(ValueEditorCore, VirtualKavrinthPedalWithoutATimeTableStaysAnInteger)
{
    const auto pedal = DeviceFactory::createVirtualPedal(DC::Parrow, 0);
    ValueEditorViewModelCore core(pedal, recordNamed(pedal, "Time"), 40, std::make_shared<DirectMappingStrategy>());
    // Only time table mode is ruled out here; which of the other modes is chosen stays open.
    // Typing a value must work without the table.
    EXPECT_NE(core.mode(), ValueEditorViewModelCore::Mode::TimeTable);
    EXPECT_NO_THROW(core.setValue("50"));
}

} // namespace
