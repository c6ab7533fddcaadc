/*
 * Checks the callbacks that turn raw parameter values into display texts or plain numbers, and the
 * mapper objects that wrap them. Most builders are covered by two tables, one for texts and one
 * for numbers, each run by a single loop. The later tests cover what a table cannot show: copied
 * arguments, empty callbacks, and mappers that ask a getter or a pedal for live state. The fixture
 * puts a comma locale in force for each test, so a dot in an expected text also shows that
 * formatting ignores the locale.
 */
#include "Registry/ValueMapper.h"
#include "Registry/ValueTextTables.h"
#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

namespace {

using F = ValueMapperFactory;
using namespace ValueTables;

// One row of the text table. The mapper member is just a label for the failure message.
struct TextCase {
    const char* mapper;
    ValueDisplayCallback callback;
    std::int32_t value;
    // Passed as the callback's second argument. The rows use -1 except for the cnjq decay, whose
    // unit depends on it.
    std::int32_t effectType;
    std::string expected;
};

struct NumberCase {
    const char* mapper;
    ValueReverseCallback callback;
    std::int32_t value;
    float expected;
    // Zero asks for an exact match, used where the result is a whole number.
    float tolerance;
};

class ValueMapperKinds : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it, so the previous locale is back before
    // the next test starts.
    ScopedCommaLocale locale;
};

// Guards the other tests: if the comma were not in force, their dots would prove nothing. The
// stream takes the global locale when it is constructed, after the fixture has set it.
TEST_F(ValueMapperKinds, CommaLocaleIsActive)
{
    std::ostringstream out;
    out << 1.5;
    EXPECT_EQ(out.str(), "1,5");
}

TEST_F(ValueMapperKinds, DisplayTexts)
{
    // Spreads -3 to 3 over 60 steps of 0.1, so 45 gives -3 + 4.5 = 1.5. The range is not enforced:
    // 61 gives 3.1.
    const auto db = F::createDBMapper(-3, 3, 60, " dB");
    // Raw 1 to 20 run from 0.05 to 1 in steps of 0.05, and raw 0 shows the separate zero text.
    // With an empty zero text the mapper shows the raw number for other values too, such as 7.
    const auto release = F::createReleaseMapper(0.05f, 1, 20, "0.01", "s");
    // An index outside the list, negative ones included, shows the last entry.
    const auto vector3 = F::createVectorMapper({"A", "B", "C"});
    // The centre is half the range: raw 0 is three steps to the front, 3 is the middle and 6 is
    // three steps to the back. The middle has no word but keeps the space before the 0.
    const auto balanced = F::createBalancedMapper(6, "FRONT", "BACK");
    const auto levelTrim = F::createLevelTrim("dB");
    // The raw value is a beat length in milliseconds, so the tempo is 60000 / raw: 500 gives 120,
    // and 333 gives 180.18, shown as 180. Zero has its own text, as there is nothing to divide by.
    const auto speed = F::createSpeed("BPM");
    const auto lag = F::createLagTime("ms");
    // The table holds seconds. Entries below one second are shown in milliseconds with one
    // decimal, the others in seconds with two: raw 100 gives 56.1 ms and raw 238 gives 1.00 sec.
    // An index outside the table takes the last entry, so -1 shows 1.50 sec, not the smallest
    // value.
    const auto predelay = F::linearTabledMapper(255, numbers(hathervanePredelayTable), "ms", "sec", 1, 2);
    const auto decay = F::linearTabledMapper(255, numbers(hathervaneTimeTable), "sec", 2);
    // From 1000 up, a k takes the place of the decimal point, as in 1k5; the values from 11k up
    // drop the decimal.
    const auto cutoff = F::createPRJQMultiTapCutoff("");
    // The effect type picks the unit: type 0 reads hundredths of a percent, so 5555 gives 55.6 %,
    // type 3 reads milliseconds, and -1 gives an empty text.
    const auto cnjqDecay = F::createCNJQDecay("ms");

    // Several rows sit on an edge. Vinyl has nine DYNAMIC and nine STATIC steps, and 19 starts
    // again at STATIC 1. The linear mapper adds 1, and INT_MAX must give 2147483648, which does
    // not fit in 32 signed bits. The beat mapper shows FULL one step before its last value and
    // ZERO on it. The density text changes at raw 16. Out-of-range input is treated differently
    // per mapper: an empty text for filter and playback, the last entry for the vector.
    const std::vector<TextCase> cases{
        {"db", db, 0, -1, "-3.0 dB"},
        {"db", db, 30, -1, "0.0 dB"},
        {"db", db, 45, -1, "1.5 dB"},
        {"db", db, 60, -1, "3.0 dB"},
        {"db", db, 61, -1, "3.1 dB"},
        {"db no unit", F::createDBMapper(-3, 3, 60, ""), 45, -1, "1.5"},
        {"release", release, 0, -1, "0.01s"},
        {"release", release, 1, -1, "0.05s"},
        {"release", release, 20, -1, "1.00s"},
        {"release no unit", F::createReleaseMapper(0.05f, 1, 20, "0.01", ""), 0, -1, "0.01"},
        {"release no zero text", F::createReleaseMapper(0.05f, 1, 20, "", "s"), 7, -1, "7"},
        {"release no zero text", F::createReleaseMapper(0.05f, 1, 20, "", "s"), 0, -1, "0"},
        {"vector", vector3, 0, -1, "A"},
        {"vector", vector3, 2, -1, "C"},
        {"vector", vector3, 3, -1, "C"},
        {"vector", vector3, -1, -1, "C"},
        {"vector", vector3, INT_MIN, -1, "C"},
        {"continuous", F::createContinousMapper("OFF"), 0, -1, "OFF"},
        {"continuous", F::createContinousMapper("OFF"), 5, -1, "5"},
        {"continuous", F::createContinousMapper("OFF"), -5, -1, "-5"},
        {"continuous empty", F::createContinousMapper(""), 0, -1, "0"},
        {"vinyl", F::createVinylMapper(), 0, -1, "OFF"},
        {"vinyl", F::createVinylMapper(), 1, -1, "DYNAMIC 1"},
        {"vinyl", F::createVinylMapper(), 9, -1, "DYNAMIC 9"},
        {"vinyl", F::createVinylMapper(), 10, -1, "STATIC 1"},
        {"vinyl", F::createVinylMapper(), 18, -1, "STATIC 9"},
        {"vinyl", F::createVinylMapper(), 19, -1, "STATIC 1"},
        {"linear", F::createLinearlMapper(), 0, -1, "1"},
        {"linear", F::createLinearlMapper(), INT_MAX, -1, "2147483648"},
        {"beat 1/17", F::createBeatMapper(1, 17), 0, -1, "1"},
        {"beat 1/17", F::createBeatMapper(1, 17), 15, -1, "16"},
        {"beat 1/17", F::createBeatMapper(1, 17), 16, -1, "FULL"},
        {"beat 1/17", F::createBeatMapper(1, 17), 17, -1, "ZERO"},
        {"beat 0/18", F::createBeatMapper(0, 18), 0, -1, "0"},
        {"beat 0/18", F::createBeatMapper(0, 18), 17, -1, "FULL"},
        {"beat 0/18", F::createBeatMapper(0, 18), 18, -1, "ZERO"},
        {"balanced", balanced, 0, -1, "FRONT 3"},
        {"balanced", balanced, 2, -1, "FRONT 1"},
        {"balanced", balanced, 3, -1, " 0"},
        {"balanced", balanced, 6, -1, "BACK 3"},
        {"balanced empty", F::createBalancedMapper(6, "", ""), 0, -1, " 3"},
        {"plus minus", F::plusMinusMapper(6), 0, -1, "-3"},
        {"plus minus", F::plusMinusMapper(6), 5, -1, "2"},
        {"level trim", levelTrim, 0, -1, "-20 dB"},
        {"level trim", levelTrim, 1, -1, "-17 dB"},
        {"level trim", levelTrim, 2, -1, "-16 dB"},
        {"level trim", levelTrim, 10, -1, "-11 dB"},
        {"level trim", levelTrim, 64, -1, "-3 dB"},
        {"level trim", levelTrim, 127, -1, "0 dB"},
        {"level trim", levelTrim, 128, -1, "0 dB"},
        {"level trim", levelTrim, 200, -1, "2 dB"},
        {"level trim", levelTrim, 254, -1, "3 dB"},
        {"level trim", levelTrim, 255, -1, "3 dB"},
        {"level trim unit unused", F::createLevelTrim(""), 255, -1, "3 dB"},
        {"speed", speed, 500, -1, "120 BPM"},
        {"speed", speed, 1000, -1, "60 BPM"},
        {"speed", speed, 333, -1, "180 BPM"},
        {"speed", speed, 0, -1, F::noTempoText},
        {"lag time", lag, 0, -1, "-0.30 ms"},
        {"lag time", lag, 512, -1, "3.76 ms"},
        {"lag time", lag, 726, -1, "6 ms"},
        {"lag time", lag, 3588, -1, "35 ms"},
        {"lag time", lag, 60000, -1, "500 ms"},
        {"predelay", predelay, 0, -1, "0.2 ms"},
        {"predelay", predelay, 17, -1, "3.0 ms"},
        {"predelay", predelay, 100, -1, "56.1 ms"},
        {"predelay", predelay, 238, -1, "1.00 sec"},
        {"predelay", predelay, 255, -1, "1.50 sec"},
        {"predelay", predelay, 300, -1, "1.50 sec"},
        {"predelay", predelay, -1, -1, "1.50 sec"},
        {"predelay", predelay, -100, -1, "1.50 sec"},
        {"decay", decay, 0, -1, "1.00 sec"},
        {"decay", decay, 128, -1, "4.30 sec"},
        {"decay", decay, 255, -1, "50.00 sec"},
        {"decay no unit", F::linearTabledMapper(255, numbers(hathervaneTimeTable), "", 2), 0, -1, "1.00 "},
        {"uniform", F::linearTabledMapperUniform(4, {0.001f, 0.002f, 0.003f, 0.004f}, "ms", 1), 1, -1, "2.0 ms"},
        {"uniform", F::linearTabledMapperUniform(4, {0.001f, 0.002f, 0.003f, 0.004f}, "ms", 1), 3, -1, "4.0 ms"},
        {"prjq time", F::createPRJQTime("ms"), 1499, -1, "1 ms"},
        {"prjq time", F::createPRJQTime(""), 1500, -1, "2 ms"},
        {"prjq time", F::createPRJQTime("ms"), 500000, -1, "500 ms"},
        {"prjq pan", F::createPRJQPan(""), 0, -1, "L+8"},
        {"prjq pan", F::createPRJQPan(""), 7, -1, "L+1"},
        {"prjq pan", F::createPRJQPan(""), 8, -1, "CTR"},
        {"prjq pan", F::createPRJQPan(""), 9, -1, "R+1"},
        {"prjq pan", F::createPRJQPan(""), 16, -1, "R+8"},
        {"prjq generic pan", F::createPRJQGenericPan(""), 0, -1, "L+6"},
        {"prjq generic pan", F::createPRJQGenericPan(""), 6, -1, "CTR"},
        {"prjq generic pan", F::createPRJQGenericPan(""), 12, -1, "R+6"},
        {"prjq drum pan", F::createPRJQDrumHeadEditPan(""), 12, -1, "R+6"},
        {"prjq multi pan", F::createPRJQMultiConfigPan(""), 5, -1, "L+1"},
        {"prjq playback", F::createPRJQDrumHeadEditPlayback(""), 0, -1, "0"},
        {"prjq playback", F::createPRJQDrumHeadEditPlayback(""), 1, -1, "50"},
        {"prjq playback", F::createPRJQDrumHeadEditPlayback(""), 2, -1, "100"},
        {"prjq playback", F::createPRJQDrumHeadEditPlayback(""), 3, -1, ""},
        {"prjq multi time", F::createPRJQMultiConfigTime(""), -7, -1, "-7"},
        {"prjq filter", F::createPRJQMultiConfigFilter(""), 0, -1, "OFF"},
        {"prjq filter", F::createPRJQMultiConfigFilter(""), 8, -1, "HSH"},
        {"prjq filter", F::createPRJQMultiConfigFilter(""), 9, -1, ""},
        {"prjq filter", F::createPRJQMultiConfigFilter(""), -1, -1, ""},
        {"prjq density", F::createPRJQSpectralDensity(""), 0, -1, "1/1"},
        {"prjq density", F::createPRJQSpectralDensity(""), 15, -1, "1/1"},
        {"prjq density", F::createPRJQSpectralDensity(""), 16, -1, "3/4"},
        {"prjq density", F::createPRJQSpectralDensity(""), 255, -1, "1/32"},
        {"prjq density", F::createPRJQSpectralDensity(""), INT_MAX, -1, "1/32"},
        {"prjq density", F::createPRJQSpectralDensity(""), -1, -1, ""},
        {"prjq cutoff", cutoff, 0, -1, "120"},
        {"prjq cutoff", cutoff, 64, -1, "428"},
        {"prjq cutoff", cutoff, 128, -1, "1k5"},
        {"prjq cutoff", cutoff, 200, -1, "6k4"},
        {"prjq cutoff", cutoff, 228, -1, "11k"},
        {"prjq cutoff", cutoff, 255, -1, "19k"},
        {"cnjq decay", cnjqDecay, 1000, 0, "10.0 %"},
        {"cnjq decay", cnjqDecay, 5555, 0, "55.6 %"},
        {"cnjq decay", cnjqDecay, 10000, 0, "100.0 %"},
        {"cnjq decay", cnjqDecay, 55, 0, "6 %"},
        {"cnjq decay", cnjqDecay, 2500, 3, "2500 ms"},
        {"cnjq decay", cnjqDecay, 2500, -1, ""},
        {"cnjq decay", cnjqDecay, 0, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.callback(c.value, c.effectType), c.expected) << c.mapper << " of " << c.value;

    // The three builders share one expectation: the unit argument does not change the text, which
    // ends in dB even for an empty unit. Each raw step is 0.1 dB around 30, so 25 gives -0.5, and
    // zero carries a plus sign.
    for (const auto& boost : {F::createCNJQBoost("dB"), F::createPRJQBoost(""), F::createCNJQBoost("")}) {
        const std::vector<std::pair<std::int32_t, std::string>> boostCases{
            {0, "-3.0 dB"}, {25, "-0.5 dB"}, {30, "+0.0 dB"}, {35, "+0.5 dB"}, {60, "+3.0 dB"}};
        for (const auto& [value, expected] : boostCases)
            EXPECT_EQ(boost(value, -1), expected) << "boost of " << value;
    }
}

TEST_F(ValueMapperKinds, ReverseNumbers)
{
    // These callbacks give the number without a unit, and it need not be the number in the display
    // text. Release gives 0 for raw 0 where the text says 0.01, and the prjq time keeps 1500 where
    // the text says 2 ms. Speed gives 0 for raw 0 instead of dividing by it. The predelay uses the
    // millisecond table here, while the text is made from the table in seconds.
    const std::vector<NumberCase> cases{
        {"db", F::createReversDBMapper(-3, 3, 60), 45, 1.5f, 1e-6f},
        {"db", F::createReversDBMapper(-3, 3, 60), 61, 3.1f, 1e-5f},
        {"vector", F::createVectorMapperReversed({1, 2, 3}), 1, 2, 0},
        {"vector", F::createVectorMapperReversed({1, 2, 3}), 3, 3, 0},
        {"vector", F::createVectorMapperReversed({1, 2, 3}), -1, 3, 0},
        {"continuous", F::createContinousMapperReversed(), -4, -4, 0},
        {"generic", F::createReversedGeneric(), 77, 77, 0},
        {"release", F::createReleaseMapperReversed(0.05f, 1, 20), 1, 0.05f, 1e-6f},
        {"release", F::createReleaseMapperReversed(0.05f, 1, 20), 20, 1.0f, 1e-6f},
        {"release", F::createReleaseMapperReversed(0.05f, 1, 20), 0, 0.0f, 1e-6f},
        {"linear", F::createLinearlMapperReversed(), 0, 1, 0},
        {"balanced", F::createBalancedMapperReversed(6), 0, -3, 0},
        {"level trim", F::createLevelTrimReversed(), 64, -2.9285f, 1e-3f},
        {"level trim", F::createLevelTrimReversed(), 255, 3.0f, 1e-5f},
        {"lag time", F::createLagTimeReversed(), 512, 3.76f, 1e-5f},
        {"lag time", F::createLagTimeReversed(), 0, -0.30f, 1e-6f},
        {"speed", F::createSpeedReversed(), 500, 120, 1e-4f},
        {"speed", F::createSpeedReversed(), 0, 0, 0},
        {"table", F::linearTabledMapperReversed(255, numbers(hathervaneTimeTable)), 255, 50, 0},
        {"table", F::linearTabledMapperReversed(255, numbers(hathervanePredelayTableMS)), 0, 0.2f, 1e-6f},
        {"prjq time", F::createPRJQTimeReversed(), 1500, 1500, 0},
        {"prjq boost", F::createPRJQBoostReversed(), 25, -0.5f, 1e-6f},
        {"cnjq boost", F::createCNJQBoostReversed(), 60, 3.0f, 1e-6f},
        {"cnjq decay", F::createCNJQDecayReversed(), 5555, 5555, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.callback(c.value), c.expected, c.tolerance) << c.mapper << " of " << c.value;
}

// A callback outlives the call that built it, so it must hold its own copy of the texts and the
// unit. Changing the originals afterwards may not show.
TEST_F(ValueMapperKinds, BuildersKeepCopiesOfTheirArguments)
{
    std::vector<std::string> texts{"A", "B"};
    std::string unit = " dB";
    const auto vector = F::createVectorMapper(texts);
    const auto db = F::createDBMapper(-3, 3, 60, unit);
    texts[0] = "changed";
    unit = "changed";
    EXPECT_EQ(vector(0, -1), "A");
    EXPECT_EQ(db(30, -1), "0.0 dB");
}

TEST_F(ValueMapperKinds, EmptyCallbacksFallBackToTheRawValue)
{
    // A mapper without a callback shows the raw number, so a caller need not check for one first.
    EXPECT_EQ(ValueMapper().map(-42, 0), "-42");
    EXPECT_EQ(ValueMapper(ValueDisplayCallback{}).map(7, -1), "7");
    EXPECT_EQ(ReverseValueMapper().map(-42), -42.0f);
    EXPECT_EQ(ValueMapper(F::createVinylMapper()).map(10, -1), "STATIC 1");

    // The middle argument is left empty and must stay empty in the result; baseMapper does not
    // fill it from the other two.
    const auto pair = F::baseMapper(F::createLinearlMapper(), {}, F::createLinearlMapperReversed());
    EXPECT_EQ(pair.withUnit(1, -1), "2");
    EXPECT_FALSE(pair.withoutUnit);
    EXPECT_EQ(pair.reverse(1), 2.0f);
}

// The mapper holds a getter, not a value, so a pattern changed after it was built takes effect at
// the next call.
TEST_F(ValueMapperKinds, MultiConfigTimeFollowsThePattern)
{
    int pattern = 0;
    const auto mapper = F::createPRJQMultiConfigTimeMapper([&pattern] { return pattern; });
    // Values below 0 and above 255 are held at the ends. Sixteen raw steps move the text by one
    // place, so 0 gives 1.2 and 16 gives 1.3.
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {0, "1.2"}, {16, "1.3"}, {255, "5.1"}, {-5, "1.2"}, {INT_MAX, "5.1"}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(mapper->map(value, 99), expected) << value;
    // For patterns 8 and 15 the text is the raw number instead of a position.
    for (int p : {8, 15}) {
        pattern = p;
        EXPECT_EQ(mapper->map(77, -1), "77");
    }
    // Without a getter the mapper behaves as it does for pattern 0.
    EXPECT_EQ(F::createPRJQMultiConfigTimeMapper({})->map(16, -1), "1.3");
}

TEST_F(ValueMapperKinds, TopLevelTimeFollowsTheMode)
{
    // Mode 1 shows a tempo and mode 0 a time, from the same raw value.
    int mode = 1;
    const auto mapper = F::createPRJQTopLevelTimeMapper([&mode] { return mode; });
    // The raw value is in microseconds here, so the tempo is 60000000 / raw: 500000 gives 120.0.
    // At 1200 the decimal is dropped, and zero again has its own text.
    EXPECT_EQ(mapper->map(500000, -1), "120.0 BPM");
    EXPECT_EQ(mapper->map(333333, -1), "180.0 BPM");
    EXPECT_EQ(mapper->map(50000, -1), "1200 BPM");
    EXPECT_EQ(mapper->map(0, -1), F::noTempoText);
    mode = 0;
    EXPECT_EQ(mapper->map(1499, -1), "1 ms");
    EXPECT_EQ(mapper->map(500000, -1), "500 ms");
    EXPECT_EQ(mapper->map(0, -1), "0 ms");
    // Without a getter the mapper shows the time.
    EXPECT_EQ(F::createPRJQTopLevelTimeMapper({})->map(500000, -1), "500 ms");
}

// Has just the two methods createTimeMapper needs from a pedal. mapTime ignores its argument, so
// "250 ms" shows that the pedal answered and "12" that the mapper fell back to the raw number.
struct FakeLegacyPedal {
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::shared_ptr<int> getDisplayObserver() const { return observer; }
    std::string mapTime(std::int32_t) const { return "250 ms"; }
};

TEST_F(ValueMapperKinds, TimeMapperAsksThePedalWhileItLives)
{
    EXPECT_EQ(F::createTimeMapper(0x1201, "3", nullptr)->map(12, -1), "12");
    EXPECT_EQ(F::createTimeMapper(0x1201, "3", std::shared_ptr<FakeLegacyPedal>())->map(12, -1), "12");

    auto withoutObserver = std::make_shared<FakeLegacyPedal>();
    // A pedal that is alive but hands out no observer is treated like no pedal.
    withoutObserver->observer.reset();
    EXPECT_EQ(F::createTimeMapper(0x1201, "3", withoutObserver)->map(12, -1), "12");

    auto pedal = std::make_shared<FakeLegacyPedal>();
    const auto mapper = F::createTimeMapper(0x1202, "17", pedal);
    EXPECT_EQ(mapper->map(12, -1), "250 ms");
    // The count stays at 1 while the mapper exists. An owning mapper would keep the pedal alive,
    // and the reset below would not end its life.
    EXPECT_EQ(pedal.use_count(), 1) << "the mapper must not own the pedal";
    pedal.reset();
    // The mapper outlives the pedal and must notice this by itself, going back to the raw number.
    EXPECT_EQ(mapper->map(12, -1), "12");
}

} // namespace
