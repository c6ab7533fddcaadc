/*
 * Checks the conversion between a binary preset image and the JSON document that a Preset holds.
 * parseLegacyPreset fills the document from an image, and JSON_Parser::dataFromJSON builds an
 * image back from the document together with the preset's own name and number. The parameter
 * tables decide which names belong to an engine and thus which bytes carry over. Other tests cover
 * reading, rounding and repairing the time value, refusing malformed input, and filtering a
 * parameter map by its current effect. The helpers supply a preset, a reproducible image and the
 * parsed document.
 */
#include "Json/Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Json/Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::shared_ptr<Preset> legacyPreset(DC::DeviceType type, const std::string& name = "Lead", int number = 5)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setName(name, false);
    preset->number = number;
    return preset;
}

// The fixed seed makes each run use the same bytes. Values are masked to seven bits, as MIDI
// system exclusive data requires; byte 3 then takes the engine and the last byte the end marker
// 0xF7.
std::vector<std::uint8_t> randomImage(unsigned seed, int engine)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(644);
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(random() & 0x7F);
    image[3] = static_cast<std::uint8_t>(engine);
    image[643] = 0xF7;
    return image;
}

// A parse error is recorded but does not stop the test, since ASSERT cannot leave a function that
// returns a value.
rapidjson::Document parsed(const std::shared_ptr<Preset>& preset)
{
    rapidjson::Document document;
    document.Parse(preset->getJsonParameters().c_str());
    EXPECT_FALSE(document.HasParseError());
    return document;
}

TEST(LegacyLayout, ParameterListsPerModelAndEngine)
{
    EXPECT_EQ(LegacyPresetStruct::getParamsStruct(DC::Tessaly, 3).size(), 16u);
    EXPECT_EQ(LegacyPresetStruct::getParamsStruct(DC::Parrow, 8).size(), 9u);
    // Engines run from 0 to 11, so 12 and -1 fall outside on either side and give an empty list
    // instead of an error.
    EXPECT_TRUE(LegacyPresetStruct::getParamsStruct(DC::Cendral, 12).empty());
    EXPECT_TRUE(LegacyPresetStruct::getParamsStruct(DC::Cendral, -1).empty());
    EXPECT_TRUE(_getParamsStruct(DC::CendralJQ, 0).empty());
    const auto rubrix = _getParamsStruct(DC::Cendral, 4);
    // The table's spelling is the JSON key, so both counts pin it exactly; tidying the name would
    // change which documents match.
    EXPECT_EQ(rubrix.count("Persistist"), 1u);
    EXPECT_EQ(rubrix.count("Persist"), 0u);
    std::size_t total = 0;
    for (DC::DeviceType type : {DC::Cendral, DC::Tessaly, DC::Parrow})
        for (int engine = 0; engine < 12; ++engine) {
            const auto list = LegacyPresetStruct::getParamsStruct(type, engine);
            const auto map = _getParamsStruct(type, engine);
            // A name that occurred twice in a list would collapse in a map built from it and show
            // up here as a difference in size.
            EXPECT_EQ(list.size(), map.size());
            for (const auto& entry : list)
                EXPECT_EQ(map.at(entry.name), entry.number);
            total += list.size();
        }
    // Sum over 36 lists, three models with twelve engines each. Adding or dropping a table entry
    // changes it.
    EXPECT_EQ(total, 388u);
    // Slots 3 and 7 of this row bear the same name, so data keyed by name can hold just one value
    // for both.
    EXPECT_EQ(LegacyPresetStruct::PotsLayout[1][3].name, "NULL_POT_0");
    EXPECT_EQ(LegacyPresetStruct::PotsLayout[1][7].name, "NULL_POT_0");
}

TEST(LegacyConversion, CendralIntegerTime)
{
    auto image = randomImage(1, 2);
    // Read as seven-bit groups, these bytes give 0 * 16384 + 7 * 128 + 104 = 1000, the time
    // expected below.
    image[69] = 0;
    image[70] = 7;
    image[71] = 104;
    auto preset = legacyPreset(DC::Cendral);
    JSON_Parser_Legacy::parseLegacyPreset(preset, image);
    auto document = parsed(preset);
    EXPECT_EQ(document["time"].GetInt(), 1000);
    EXPECT_EQ(document["time_int"].GetInt(), 70120);
    EXPECT_EQ(document["extra_time"].GetInt(), 0);
    EXPECT_EQ(preset->getTime(), 1000.0f);
    EXPECT_EQ(preset->engine, 2);
    EXPECT_EQ(std::string(document["info"]["product"].GetString()), "Cendral");
    EXPECT_EQ(document["param"].MemberCount(), 9u);
    EXPECT_EQ(document["knob"].MemberCount(), 9u);
    // The number is the preset's own default of 5, not something taken from the random image.
    EXPECT_EQ(document["preset_numer"].GetInt(), 5);
}

TEST(LegacyConversion, ParrowFloatTimeRoundsHalvesAway)
{
    auto image = randomImage(2, 1);
    // Five seven-bit groups, highest first, make up the 32 bits of a float: 4, 29, 61, 0, 0 is
    // 0x43AF4000, or 350.5. Rounding halves to even would give 350, so the expected 351 tells the
    // two rules apart.
    const std::uint8_t groups[] = {4, 29, 61, 0, 0};
    std::copy(std::begin(groups), std::end(groups), image.begin() + 65);
    auto preset = legacyPreset(DC::Parrow);
    JSON_Parser_Legacy::parseLegacyPreset(preset, image);
    EXPECT_EQ(parsed(preset)["time"].GetInt(), 351);
    EXPECT_EQ(preset->getTime(), 351.0f);
}

TEST(LegacyConversion, ImageRoundTripCarriesTheBytes)
{
    for (DC::DeviceType type : {DC::Cendral, DC::Parrow}) {
        for (int engine = 0; engine < 12; ++engine) {
            const auto image = randomImage(100 + static_cast<unsigned>(engine), engine);
            auto preset = legacyPreset(type, "Round Trip", 300);
            JSON_Parser_Legacy::parseLegacyPreset(preset, image);
            const auto back = JSON_Parser::dataFromJSON(preset, true);
            // The result is two bytes shorter than the 644-byte input: 626 bytes of data followed
            // by a 16-character name.
            ASSERT_EQ(back.size(), 642u);
            // The number is split into seven-bit halves: 300 = 2 * 128 + 44.
            EXPECT_EQ(back[1], 300 / 128);
            EXPECT_EQ(back[2], 300 % 128);
            const std::size_t params = LegacyPresetStruct::getParamsStruct(type, engine).size();
            for (std::size_t i = 3; i < 624 + 2; ++i) {
                // Leaves out the bytes that need not come back unchanged: 12 to 19, the parameter
                // slots past this engine's list, 37, 38, and 69 to 73. With nine parameters, for
                // example, bytes 20 to 28 are compared and 29 to 35 are not.
                const bool carried =
                    i <= 11 || (i >= 20 && i < 20 + params) || i == 36 || (i >= 39 && i <= 68) || i >= 74;
                if (carried) {
                    EXPECT_EQ(back[i], image[i]) << type << " engine " << engine << " byte " << i;
                }
            }
            // The name comes from the preset, not from the random bytes at the image's end, and is
            // padded with six spaces to 16 characters.
            EXPECT_EQ(std::string(back.begin() + 626, back.end()), "Round Trip      ");
        }
    }
}

TEST(LegacyConversion, TessalyKnobsAndNullPots)
{
    auto image = randomImage(3, 0);
    auto preset = legacyPreset(DC::Tessaly);
    JSON_Parser_Legacy::parseLegacyPreset(preset, image);
    auto document = parsed(preset);
    const auto& knob = document["knob"];
    EXPECT_EQ(knob.MemberCount(), 8u); // seven knobs and "Type encoder"
    // Members keep the order in which they were added, so this looks at the last but one.
    EXPECT_EQ(std::string((knob.MemberEnd() - 2)->name.GetString()), "Param2");
    const auto back = JSON_Parser::dataFromJSON(preset, true);
    EXPECT_EQ(back[7], image[7]);
    // Byte 11 comes back with what byte 7 held rather than its own value: the two null pots share
    // one name and so one entry in the document.
    EXPECT_EQ(back[11], image[7]);
}

TEST(LegacyConversion, DocumentToImageEdges)
{
    // The name has 19 characters and is cut to 16. The number -1 keeps its low 14 bits, which are
    // two groups of 127, and wins over the preset_numer of 0 in the document.
    auto preset = legacyPreset(DC::Cendral, "A name of twenty ch", -1);
    preset->setJsonParameters(
        R"({"info":{"name":"x"},"effect_type":12,"param":{"Boost":5},"preset_numer":0,"time":300,"parampot_assignment":200})");
    auto image = JSON_Parser::dataFromJSON(preset, true);
    EXPECT_EQ(image[1], 127);
    EXPECT_EQ(image[2], 127);
    // Effect 12 is copied although it has no parameter list. Boost therefore finds no slot, and
    // bytes 20 to 35 stay zero.
    EXPECT_EQ(image[3], 12);
    for (int i = 20; i < 36; ++i)
        EXPECT_EQ(image[i], 0);
    // Larger values are split into seven-bit groups: time 300 = 2 * 128 + 44, and
    // parampot_assignment 200 = 1 * 128 + 72.
    EXPECT_EQ(image[37], 2);
    EXPECT_EQ(image[38], 44);
    EXPECT_EQ(image[65], 1);
    EXPECT_EQ(image[66], 72);
    EXPECT_EQ(std::string(image.begin() + 626, image.end()), "A name of twenty");

    preset->setName("Abc", false);
    preset->number = 12;
    // This document has no effect_type, so Boost again has no slot. The name inside it is ignored
    // in favour of the preset's Abc.
    preset->setJsonParameters(R"({"12":{"name":"x"},"param":{"Boost":5}})");
    image = JSON_Parser::dataFromJSON(preset, true);
    EXPECT_EQ(std::string(image.begin() + 626, image.end()), "Abc             ");
    for (int i = 20; i < 36; ++i)
        EXPECT_EQ(image[i], 0);
    EXPECT_EQ(image[1], 0);
}

TEST(LegacyConversion, ImagesForTheWireAreSevenBit)
{
    auto preset = legacyPreset(DC::Cendral, std::string("Caf\xC3\xA9\x01"));
    // Several values here exceed 127. They are masked rather than refused: 200 becomes 72, and the
    // 128 of exp_pedal becomes 0.
    preset->setJsonParameters(
        R"({"info":{"name":"x"},"effect_type":0,"msbpm":200,"tap_count":255,"exp_pedal":[128,129],"preset_revision":130})");
    const auto image = JSON_Parser::dataFromJSON(preset, true);
    for (std::uint8_t byte : image)
        EXPECT_LT(byte, 0x80);
    EXPECT_EQ(image[36], 200 & 0x7F);
    EXPECT_EQ(image[39], 0);
    // The two UTF-8 bytes of the accented letter and the control character 0x01 leave no trace;
    // spaces stand after Caf.
    EXPECT_EQ(std::string(image.begin() + 626, image.begin() + 632), "Caf   ");
}

TEST(LegacyConversion, MalformedDocumentsRaise)
{
    auto preset = legacyPreset(DC::Parrow);
    // Covers valid JSON with unsuitable content, a root that is not an object, and text that is
    // not JSON. They raise the same exception type, so callers need a single handler.
    for (const char* text :
         {R"({"knob":{"Time":1}})", R"({"exp_pedal":["a"]})", R"({"preset_revision":"a"})", "[1]", "not json"}) {
        preset->setJsonParameters(text);
        EXPECT_THROW(JSON_Parser::dataFromJSON(preset, true), JSONException) << text;
    }
}

TEST(LegacyConversion, ShortImagesRaiseAndReadNothingBeyond)
{
    auto preset = legacyPreset(DC::Cendral);
    // 626 bytes are enough because the name after them is not read from the image. One byte less
    // raises, and the preset's document is left empty.
    EXPECT_THROW(JSON_Parser_Legacy::parseLegacyPreset(preset, std::vector<std::uint8_t>(625, 1)), JSONException);
    EXPECT_TRUE(preset->getJsonParameters().empty());
    EXPECT_NO_THROW(JSON_Parser_Legacy::parseLegacyPreset(preset, std::vector<std::uint8_t>(626, 1)));
    // For this model the call returns without a document and without raising, even though the
    // image is empty.
    auto other = legacyPreset(DC::Wexley);
    JSON_Parser_Legacy::parseLegacyPreset(other, {});
    EXPECT_TRUE(other->getJsonParameters().empty());
}

TEST(LegacyTime, UpdateReadAndRepair)
{
    auto preset = legacyPreset(DC::Cendral);
    preset->setJsonParameters(R"({"time":5,"time_int":0,"extra_time":0})");
    // A negative time leaves the document untouched, down to its text.
    preset->setTime(-1.0f);
    EXPECT_EQ(preset->getJsonParameters(), R"({"time":5,"time_int":0,"extra_time":0})");
    // 2.5 goes up to 3, where rounding halves to even would give 2.
    preset->setTime(2.5f);
    EXPECT_EQ(parsed(preset)["time"].GetInt(), 3);

    auto tessaly = legacyPreset(DC::Tessaly);
    tessaly->setJsonParameters(R"({"time":0,"time_int":0,"extra_time":0})");
    // Tessaly keeps the fraction that Cendral rounds off. 123.25 is exact in binary, so comparing
    // for equality works.
    tessaly->setTime(123.25f);
    EXPECT_EQ(tessaly->getTime(), 123.25f);

    auto empty = legacyPreset(DC::Cendral);
    EXPECT_EQ(JSON_Parser::getPresetTime(*empty), 0.0f);

    auto zero = legacyPreset(DC::Cendral);
    zero->setJsonParameters(R"({"time":0})");
    // The call returns the 0 it found but stores 1 in the document, so reading can change the
    // preset.
    EXPECT_EQ(JSON_Parser::parseTimeFromJSON(zero), 0);
    EXPECT_EQ(zero->getJsonParameters(), R"({"time":1})");
    // A real time whose low 16 bits are 0 stays as it is.
    zero->setJsonParameters(R"({"time":65536})");
    EXPECT_EQ(JSON_Parser::parseTimeFromJSON(zero), 0);
    EXPECT_EQ(zero->getJsonParameters(), R"({"time":65536})");
    zero->setJsonParameters(R"({"time":700})");
    EXPECT_EQ(JSON_Parser::parseTimeFromJSON(zero), 700);
}

} // namespace

TEST(LegacyLayout, FilterKeepsTheCurrentEffectAndTheKnobs)
{
    // Other models only gain the effect entry.
    std::map<std::string, std::int32_t> jq{{"FEEDBACK", 4}};
    // The map lacks the effect entry "19" and gains it with value 0; FEEDBACK stays although no
    // list was consulted for it here. An effect entry already present keeps its value, as the next
    // map shows.
    LegacyPresetStruct::filterParamsMap(0x1801, jq);
    EXPECT_EQ(jq, (std::map<std::string, std::int32_t>{{"19", 0}, {"FEEDBACK", 4}}));
    std::map<std::string, std::int32_t> withEffect{{"19", 3}, {"FEEDBACK", 4}};
    LegacyPresetStruct::filterParamsMap(0x1801, withEffect);
    EXPECT_EQ(withEffect.at("19"), 3);
    EXPECT_EQ(withEffect.size(), 2u);

    // A name that only another effect uses goes; the current effect's stay.
    const auto own = LegacyPresetStruct::getParamsStruct(DC::Cendral, 0);
    ASSERT_GE(own.size(), 2u);
    // The name is looked up instead of written out, so the test keeps working when the tables
    // change. The loop ends with the last name of effect 1 that effect 0 lacks.
    std::string foreign;
    for (const auto& entry : LegacyPresetStruct::getParamsStruct(DC::Cendral, 1))
        if (std::none_of(own.begin(), own.end(), [&](const ParamStruct& p) { return p.name == entry.name; }))
            foreign = entry.name;
    ASSERT_FALSE(foreign.empty());
    std::map<std::string, std::int32_t> cendral{
        {"19", 0}, {own[0].name, 1}, {own[1].name, 2}, {foreign, 9}, {LegacyPresetStruct::PotsLayout[0][0].name, 5}};
    LegacyPresetStruct::filterParamsMap(0x1203, cendral);
    EXPECT_EQ(cendral.count(foreign), 0u);
    // Of five entries only the foreign name goes: the effect, two of its parameters and a knob's
    // name remain.
    EXPECT_EQ(cendral.size(), 4u);
    EXPECT_EQ(cendral.at(own[1].name), 2);

    // Without an effect entry the map gets "19" = 0 and keeps effect 0's names.
    std::map<std::string, std::int32_t> parrow{{"unknown", 1}};
    for (const auto& entry : LegacyPresetStruct::getParamsStruct(DC::Parrow, 0))
        parrow[entry.name] = 1;
    // Counted before filtering and without "unknown". Afterwards "19" takes that entry's place,
    // which is why one is added back below.
    const std::size_t effectNames = parrow.size() - 1;
    LegacyPresetStruct::filterParamsMap(0x1201, parrow);
    EXPECT_EQ(parrow.at("19"), 0);
    EXPECT_EQ(parrow.count("unknown"), 0u);
    EXPECT_EQ(parrow.size(), effectNames + 1);
}
