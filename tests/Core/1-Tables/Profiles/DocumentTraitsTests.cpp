/*
 * Checks what each profile says about its model's document: the name, the lookup maps, how a
 * stored state names its engine and which rule picks the time table. A hand-written table gives
 * the expected answers, and a model without a row must answer nothing. Other tests hold the same
 * traits against the groups of the registry and then call the code that uses them, such as
 * parseEngine and the TimeRange functions, with small states whose results are known. No state
 * passes from one test to the next.
 */
#include "Profiles/ModelProfile.h"

#include "ParameterTables/StatesLookup.h"
#include "ParameterTables/TimeMappings.h"
#include "ParameterTables/TimeRange.h"
#include "Parsers/EmbeddedDocuments.h"
#include "Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Parsers/JSON_Parser.h"
#include "Parsers/JsonParameter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DC::ChannelEffects;
using DC::LegacyKnobRow;
using DC::TimeRangeRule;

// What each model with a document answers; every other model answers nothing.
struct DocumentAnswers {
    // The key of the row; documentAnswersOf() finds rows by it, so their order doesn't matter.
    DC::DeviceType type;
    const char* document;
    ChannelEffects channels;
    LegacyKnobRow knobs;
    // Expected value of legacyHostParameters, true for the Tessaly and the Cendral but not for the
    // Parrow, although all three have a row of legacy knobs.
    bool hostParameters;
    TimeRangeRule time;
};

const DocumentAnswers kDocumentAnswers[] = {
    {DC::Ruvenna, "ruvenna.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::SettingTable},
    {DC::Halvorn, "halvorn.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Tessaly, "tessaly.json", ChannelEffects::None, LegacyKnobRow::Modulation, true, TimeRangeRule::EngineTable},
    {DC::Parrow, "parrow.json", ChannelEffects::None, LegacyKnobRow::Delay, false, TimeRangeRule::EngineTable},
    {DC::Osmuth, "osmuth.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Cendral, "cendral.json", ChannelEffects::None, LegacyKnobRow::Reverb, true, TimeRangeRule::None},
    {DC::Nimbrel, "nimbrel.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Wexley, "wexley.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Quor, "quor.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Dunmarch, "dunmarch.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::TapeHeadAndMode},
    {DC::Tobb, "tobb.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Lirra, "lirra.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Moorvale, "moorvale.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::Hathervane, "hathervane.json", ChannelEffects::None, LegacyKnobRow::None, false, TimeRangeRule::None},
    {DC::CendralJQ, "cendral_jq.json", ChannelEffects::SharedParameters, LegacyKnobRow::None, false,
     TimeRangeRule::None},
    {DC::ParrowJQ, "parrow_jq.json", ChannelEffects::ParametersPerEffect, LegacyKnobRow::None, false,
     TimeRangeRule::None},
};

// Returns the first row for the type, or null for a model that has no document. A second row for
// the same type would never be reached.
const DocumentAnswers* documentAnswersOf(DC::DeviceType type)
{
    for (const DocumentAnswers& answers : kDocumentAnswers)
        if (answers.type == type)
            return &answers;
    return nullptr;
}

TEST(DocumentTraits, EachModelAnswersItsTableAndEveryOtherNothing)
{
    // Walks the profiles rather than the table, so that a model without a row is tested too.
    for (const DC::ModelProfile* profile : DC::allProfiles()) {
        const DC::DocumentTraits& document = profile->document;
        const DocumentAnswers* answers = documentAnswersOf(profile->type);
        SCOPED_TRACE(DC::DeviceTypes::getName(profile->type, false));
        if (!answers) {
            EXPECT_EQ(document.documentName, nullptr);
            EXPECT_EQ(document.statesMaps, nullptr);
            EXPECT_EQ(document.engine.read, DC::EngineRead::None);
            EXPECT_EQ(document.timeRange, TimeRangeRule::None);
            EXPECT_EQ(document.legacyKnobs, LegacyKnobRow::None);
            // The checks below need both a row and a document name, and here there is neither.
            continue;
        }
        // Has to stop the test: the next line builds a std::string from this pointer, which is
        // undefined for null.
        ASSERT_NE(document.documentName, nullptr);
        EXPECT_EQ(std::string(document.documentName), answers->document);
        EXPECT_FALSE(EmbeddedDocuments::find(document.documentName).empty()) << "no such document";
        EXPECT_EQ(document.channelEffects, answers->channels);
        EXPECT_EQ(document.legacyKnobs, answers->knobs);
        EXPECT_EQ(document.legacyHostParameters, answers->hostParameters);
        EXPECT_EQ(document.timeRange, answers->time);
    }
    // The code for no model is asked through profileOf(), whose answer must be as empty as that of
    // a model without a document.
    const DC::DocumentTraits& none = DC::profileOf(DC::None).document;
    EXPECT_EQ(none.documentName, nullptr);
    EXPECT_EQ(JsonParameter::getMockJson(DC::None), "");
}

// The questions that must agree with the registry's groups: settings maps for
// the compact and the two-channel models, image layouts for the one-byte-opcode
// models, channels for the two-channel models only.
TEST(DocumentTraits, AgreeWithTheRegistrysGroups)
{
    for (const DC::ModelProfile* profile : DC::allProfiles()) {
        const DC::DocumentTraits& document = profile->document;
        const DC::DeviceType type = profile->type;
        SCOPED_TRACE(DC::DeviceTypes::getName(type, false));
        const bool maps = DC::DeviceTypes::hasSettingsMap(type);
        // statesMaps and statesReverseMaps are called like functions further down, so null here
        // means that there is nothing to call.
        EXPECT_EQ(document.statesMaps != nullptr, maps);
        EXPECT_EQ(document.statesReverseMaps != nullptr, maps);
        // A code of 0 is left out of the negative check in this loop and asked once after it.
        const std::uint32_t fidpid = DC::DeviceTypes::FidPidFromType(type);
        if (maps) {
            // Compares addresses, not contents: the lookup by code must return the very map the
            // profile gives, and an equal copy would fail.
            EXPECT_EQ(DC::States::statesMapsFor(fidpid), &document.statesMaps());
            EXPECT_EQ(DC::States::statesReverseMapsFor(fidpid), &document.statesReverseMaps());
            EXPECT_FALSE(document.statesMaps().empty());
        } else if (fidpid != 0) {
            EXPECT_EQ(DC::States::statesMapsFor(fidpid), nullptr);
        }

        const bool legacy = DC::DeviceTypes::isKavrinthDevice(type);
        EXPECT_EQ(document.legacyKnobs != LegacyKnobRow::None, legacy);
        // A legacy model has exactly twelve engines, numbered 0 to 11, and any other model has an
        // empty list.
        EXPECT_EQ(document.legacyEngines.size(), legacy ? 12u : 0u);
        // Models outside the group answer with an empty string, not null, since the pointer goes
        // straight into std::string.
        EXPECT_EQ(std::string(document.legacyProduct), legacy ? DC::DeviceTypes::getName(type, false) : "");

        const bool channels = DC::DeviceTypes::isJQDevice(type);
        EXPECT_EQ(document.channelEffects != ChannelEffects::None, channels);
        EXPECT_EQ(document.channelEffectTypes.size(), channels ? 12u : 0u);
        // A stored preset names its engine somehow, unless its engine is its channels'.
        if (document.stateReaderName) {
            // Holds in one direction only: a model with a reader name must say how its engine is
            // read, but a model that reads an engine needs no reader name.
            EXPECT_NE(document.engine.read, DC::EngineRead::None);
        }
    }
    EXPECT_EQ(DC::States::statesMapsFor(0), nullptr);
}

TEST(DocumentTraits, OneEngineOfTheImageWritesItsTailOtherwise)
{
    // Gives the name of the first entry numbered 22 for this model and engine, or an empty string
    // if there is none. Both returns must have the same type for the lambda to compile, hence the
    // explicit std::string().
    const auto persist = [](DC::DeviceType type, int engine) {
        for (const ParamStruct& entry : LegacyPresetStruct::paramsStructOf(type, engine))
            if (entry.number == 22)
                return entry.name;
        return std::string();
    };
    // The exception belongs to one engine of one model: engines 3 and 5 of the Cendral and engine
    // 4 of the Parrow keep the plain name. The odd spelling is the expected value.
    EXPECT_EQ(persist(DC::Cendral, 4), "Persistist");
    EXPECT_EQ(persist(DC::Cendral, 3), "Persist");
    EXPECT_EQ(persist(DC::Cendral, 5), "Persist");
    EXPECT_EQ(persist(DC::Parrow, 4), "Persist");
    // The same number names a different parameter on the Tessaly, so a number means nothing
    // without its model.
    EXPECT_EQ(persist(DC::Tessaly, 4), "Pre/Post");
    // Engines count from 0, so 12 is the first one past the end. Bad engines and models without
    // such a layout give an empty list.
    EXPECT_TRUE(LegacyPresetStruct::paramsStructOf(DC::Cendral, 12).empty());
    EXPECT_TRUE(LegacyPresetStruct::paramsStructOf(DC::Osmuth, 0).empty());
    EXPECT_TRUE(LegacyPresetStruct::paramsStructOf(DC::None, 0).empty());
}

// The engine of a stored state, as each model's document names it.
TEST(DocumentTraits, EngineReadsAsEachModelNamesIt)
{
    struct Case {
        DC::DeviceType type;
        const char* state;
        std::int32_t engine;
    };
    // A two-channel model packs both engines into one number, the first channel in the high byte:
    // HALL is 8 and PLATE is 10, so 8 * 256 + 10 = 2058. A channel may also give its type as a
    // number, as 11 does in 2 * 256 + 11 = 523. The other models yield a single index, and a key
    // that belongs to another model gives 0: the Lirra reads "Voice" and ignores "Amp".
    const Case cases[] = {
        {DC::Osmuth, R"({"Amp":"punch"})", 2},
        {DC::Osmuth, R"({"Amp":"loud"})", 0},
        {DC::Wexley, R"({"Tremolo Type":"63 tube"})", 1},
        {DC::Tobb, R"({"Type":"12 bit"})", 2},
        {DC::Halvorn, R"({"shape":5})", 5},
        {DC::Nimbrel, R"({"Sweep":3})", 3},
        {DC::Nimbrel, R"({"Sweep":"fast"})", 0},
        {DC::Lirra, R"({"Amp":"cassette"})", 0},
        {DC::Lirra, R"({"Voice":"cassette"})", 1},
        {DC::CendralJQ, R"({"channel":[{"TYPE":"HALL"},{"TYPE":"PLATE"}]})", (8 << 8) + 10},
        {DC::ParrowJQ, R"({"channel":[{"TYPE":"ICE"},{"TYPE":11}]})", (2 << 8) + 11},
        {DC::ParrowJQ, R"({"channel":[{"TYPE":"HALL"},{"TYPE":12}]})", 0},
        {DC::Cendral, R"({"Amp":"punch"})", 0},
    };
    for (const Case& c : cases) {
        rapidjson::Document state;
        state.Parse(c.state);
        EXPECT_EQ(parseEngine(state, c.type), c.engine) << c.state;
    }
    // Text where the Halvorn expects a number throws, whereas the Nimbrel's "fast" above quietly
    // gives 0. Callers can't count on one behaviour for all models.
    rapidjson::Document notANumber;
    notANumber.Parse(R"({"shape":"wide"})");
    EXPECT_ANY_THROW(parseEngine(notANumber, DC::Halvorn));
}

TEST(DocumentTraits, TimeTableFollowsTheRuleAndItsAlternates)
{
    using TimeRange::DeviceSnapshot;
    // The registry returns the code in 32 bits, and the snapshot and the table lookup take 16.
    const auto fidpid = [](DC::DeviceType type) {
        return static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(type));
    };
    const auto table = [](std::uint16_t code, int id) {
        return DC::Mappings::timeTable(code, static_cast<std::uint8_t>(id));
    };
    // The settings of a snapshot are keyed by parameter number written as text; "19" carries the
    // engine.
    const std::uint16_t parrow = fidpid(DC::Parrow);
    // Engine 2 reads time id 7; engine 7 id 0, which a tape speed above 0 turns into 20.
    EXPECT_EQ(TimeRange::getTimeMapper(DeviceSnapshot{parrow, {{"19", 2}}}), table(parrow, 7));
    // With no tape speed in the snapshot, engine 7 stays with its plain table, so a missing key
    // doesn't trigger the alternate.
    EXPECT_EQ(TimeRange::getTimeMapper(DeviceSnapshot{parrow, {{"19", 7}}}), table(parrow, 0));
    EXPECT_EQ(TimeRange::getTimeMapper(DeviceSnapshot{parrow, {{"19", 7}, {"58", 1}}}), table(parrow, 20));
    // Engine 8 has an alternate of its own, switched by "45" and not by "58": with "58" set it
    // still gets table 1.
    EXPECT_EQ(TimeRange::getTimeMapper(DeviceSnapshot{parrow, {{"19", 8}, {"45", 1}}}), table(parrow, 21));
    EXPECT_EQ(TimeRange::getTimeMapper(DeviceSnapshot{parrow, {{"19", 8}, {"58", 1}}}), table(parrow, 1));
    // The alternates are the one model's own.
    const std::uint16_t tessaly = fidpid(DC::Tessaly);
    // The same settings gave table 20 on the Parrow.
    EXPECT_EQ(TimeRange::getTimeMapper(DeviceSnapshot{tessaly, {{"19", 7}, {"58", 1}}}), table(tessaly, 0));
    const std::uint16_t ruvenna = fidpid(DC::Ruvenna);
    // Here the setting itself is the time id: speed 2 gives table 2, and the engine number beside
    // it plays no part.
    EXPECT_EQ(TimeRange::getTimeMapper(DeviceSnapshot{ruvenna, {{"speed", 2}, {"19", 0}}}), table(ruvenna, 2));
    // A model whose rule is None gets an empty table even when an engine is given.
    EXPECT_TRUE(TimeRange::getTimeMapper(DeviceSnapshot{fidpid(DC::Cendral), {{"19", 2}}}).empty());

    std::uint32_t low = 0, high = 0;
    // getTimeRange() hands the limits to this callback, which writes them into the two locals it
    // captures by reference.
    const auto report = [&](std::uint32_t a, std::uint32_t b) { low = a, high = b; };
    // For this rule the returned table is empty and the result arrives through the callback alone:
    // tape head 0 in mode 1 spans 150 to 750.
    EXPECT_TRUE(
        TimeRange::getTimeRange(DeviceSnapshot{fidpid(DC::Dunmarch), {{"tape head", 0}, {"mode", 1}}}, report).empty());
    EXPECT_EQ(low, 150u);
    EXPECT_EQ(high, 750u);
    // Without this reset the 750 of the call before would still be there and the last check would
    // fail.
    low = high = 0;
    // The Osmuth has no time rule, so a tape head in its settings must not produce a range.
    EXPECT_TRUE(TimeRange::getTimeRange(DeviceSnapshot{fidpid(DC::Osmuth), {{"tape head", 0}}}, report).empty());
    EXPECT_EQ(high, 0u);
}

} // namespace
