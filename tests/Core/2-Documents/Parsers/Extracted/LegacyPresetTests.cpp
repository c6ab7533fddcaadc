/*
 * Checks the conversion between the byte image of a legacy preset and its JSON document, in both
 * directions. parseLegacyPreset turns an image into the document held by a Preset, and
 * dataFromJSON builds an image from that document together with the preset's name and number. The
 * layout tables of LegacyPresetStruct tie the two together, because they say which parameter each
 * byte holds. The tests therefore pin the tables first, then the conversions, the time fields, the
 * parameter filter, and last the agreement between the two ways of reading a document.
 */
#include "Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <random>

namespace {

// The model must be set before an image is converted, since it decides which layout is used. The
// default number 5 later shows up as preset_numer.
std::shared_ptr<Preset> legacyPreset(DC::DeviceType type, const std::string& name = "Lead", int number = 5)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setName(name, false);
    preset->number = number;
    return preset;
}

// Builds a repeatable image: mt19937 gives the same sequence for a seed on all platforms, and the
// mask keeps the bytes below 128. Byte 3 selects the engine and so the parameter list, which is
// why it is set after the random fill.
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

rapidjson::Document parsed(const std::shared_ptr<Preset>& preset)
{
    rapidjson::Document document;
    document.Parse(preset->getJsonParameters().c_str());
    EXPECT_FALSE(document.HasParseError());
    return document;
}

using Entries = std::vector<std::pair<std::string, int>>;

// Each engine's list: its leading entries in byte order from byte 20, then the model's tail.
struct EngineList {
    DC::DeviceType type;
    int engine;
    // The order matters as well as the content: entry i of the full list, leading entries and then
    // tail, belongs to image byte 20 + i.
    Entries leading;
};

const Entries cendralTail{{"Boost", 23}, {"Persist", 22}, {"Hold", 70},      {"NAME", 255},
                          {"EP", 60},    {"EP SET", 126}, {"MIDI Clock", 71}};
const Entries tessalyTail{{"Tap Division", 21}, {"Pre/Post", 22}, {"NAME", 255},
                          {"EP", 60},           {"EP SET", 126},  {"MIDI Clock", 70}};
const Entries parrowTail{{"Tap Division", 21}, {"Boost", 23},   {"Persist", 22},  {"NAME", 255},
                         {"EP", 60},           {"EP SET", 126}, {"Tap mode", 62}, {"MIDI Clock", 63}};

// A number may return under several engines, as Smear and High pass do for Parrow, because the
// lists are alternatives and one engine is active at a time.
const std::vector<EngineList> engineLists{
    {DC::Cendral, 0, {{"Bloom: Low end", 31}, {"Length", 32}, {"Feedback", 30}}},
    {DC::Cendral, 1, {{"Cloud: Low end", 38}, {"Cloud: Diffusion", 37}}},
    {DC::Cendral, 2, {{"Vowel", 33}, {"Resonance", 34}}},
    {DC::Cendral,
     3,
     {{"Shift 1", 25}, {"Shift 2", 26}, {"Amount", 27}, {"Shimmer: Mode", 28}, {"Shimmer: Low end", 24}}},
    {DC::Cendral, 4, {{"Rubrix: Low end", 55}, {"Rubrix: Diffusion", 56}, {"#Of heads", 57}, {"Spacing", 54}}},
    {DC::Cendral,
     5,
     {{"Nonlinear: Low end", 44},
      {"Nonlinear: Shape", 46},
      {"Nonlinear: Diffusion", 45},
      {"Late decay", 47},
      {"Late level", 48},
      {"Mod speed", 43}}},
    {DC::Cendral,
     6,
     {{"Reflections: Low end", 52}, {"Location Y", 50}, {"Location X", 49}, {"Reflections: Shape", 51}}},
    {DC::Cendral, 7, {{"Room: Low end", 61}, {"Room: Size", 59}, {"Room: Diffusion", 58}}},
    {DC::Cendral, 8, {{"Hall: Low end", 39}, {"Mid", 42}, {"Hall: Size", 40}}},
    {DC::Cendral, 9, {{"Plate: Low end", 69}, {"Plate: Size", 68}}},
    {DC::Cendral, 10, {{"Spring: Low end", 64}, {"Dwell", 63}, {"#Of Springs", 62}}},
    {DC::Cendral, 11, {{"Swell: Low end", 65}, {"Swell: Rise time", 66}, {"Swell: Mode", 67}}},
    {DC::Tessaly,
     0,
     {{"Filter: Mode", 48},
      {"Filter: Waveshape", 49},
      {"Frequency mid", 52},
      {"Resonance", 50},
      {"Dry level", 51},
      {"Filter: Spread", 69}}},
    {DC::Tessaly, 1, {{"Vowel 1", 65}, {"Vowel 2", 66}, {"Formant: Waveshape", 67}, {"Formant: Spread", 115}}},
    {DC::Tessaly, 2, {{"Vintage trem: Mode", 31}, {"Vintage trem: Pan", 32}}},
    {DC::Tessaly,
     3,
     {{"Pattern trem: Waveshape", 113},
      {"Beat 1", 105},
      {"Beat 2", 106},
      {"Beat 3", 107},
      {"Beat 4", 108},
      {"Beat 5", 109},
      {"Beat 6", 110},
      {"Beat 7", 111},
      {"Beat 8", 112},
      {"Pattern trem: Pan", 114}}},
    {DC::Tessaly, 4, {{"Rise time", 57}, {"Shape", 58}}},
    {DC::Tessaly,
     5,
     {{"Bit depth", 59}, {"Sample rate", 61}, {"Filter shape", 62}, {"Vinyl", 63}, {"Destroyer: Mix", 64}}},
    {DC::Tessaly, 6, {{"Quadrature: Mode", 53}, {"Shift", 54}, {"Quadrature: Waveshape", 56}, {"Quadrature: Mix", 55}}},
    {DC::Tessaly, 7, {{"Chorus: Mode", 28}, {"Chorus: Mix", 29}, {"Chorus: Tone", 30}}},
    {DC::Tessaly, 8, {{"Flanger: Mode", 24}, {"Flanger: Regeneration", 25}, {"Manual", 26}}},
    {DC::Tessaly,
     9,
     {{"Horn level", 34}, {"Preamp drive", 35}, {"Slow speed", 36}, {"Acceleration", 37}, {"Tap switch", 39}}},
    {DC::Tessaly, 10, {{"Vibe: Waveshape", 40}, {"Low End Contour", 41}, {"Vibe: Headroom", 42}, {"Vibe: Mode", 43}}},
    {DC::Tessaly,
     11,
     {{"Phaser: Mode", 44},
      {"Phaser: Regeneration", 45},
      {"Phaser: Waveshape", 46},
      {"Phaser: Headroom", 23},
      {"Phaser: Spread", 47}}},
    {DC::Parrow, 0, {{"Smear", 38}, {"High pass", 47}}},
    {DC::Parrow, 1, {{"Interval", 30}, {"Slice", 46}, {"Blend", 25}, {"Smear", 38}, {"High pass", 47}}},
    {DC::Parrow, 2, {{"Sensitivity", 37}, {"Release", 55}, {"Feedback", 54}, {"High pass", 47}}},
    {DC::Parrow, 3, {{"Rise time", 44}, {"Smear", 38}, {"High pass", 47}}},
    {DC::Parrow, 4, {{"Trem: LFO", 29}, {"Trem: Speed", 61}, {"Trem: Depth", 57}, {"High pass", 47}}},
    {DC::Parrow,
     5,
     {{"Filter: LFO", 28},
      {"Filter: Speed", 42},
      {"Filter: Depth", 41},
      {"Filter Q", 40},
      {"Location", 43},
      {"High pass", 47}}},
    {DC::Parrow, 6, {{"Sample rate", 49}, {"Bit Depth", 50}, {"LoFi: Mix", 51}, {"Vinyl", 52}, {"Filter shape", 53}}},
    {DC::Parrow, 7, {{"Tape speed", 58}, {"Low end control", 59}}},
    {DC::Parrow, 8, {{"Range", 45}}},
    {DC::Parrow, 9, {{"Smear", 38}, {"High pass", 47}, {"Repeat Dynamics", 56}}},
    {DC::Parrow, 10, {{"Time 2", 32}, {"Repeats 2", 34}, {"Mix 2", 33}, {"High pass", 47}, {"Configuration", 36}}},
    {DC::Parrow, 11, {{"Pattern", 39}, {"Smear", 38}, {"High pass", 47}}},
};

Entries expectedList(const EngineList& row)
{
    Entries entries = row.leading;
    Entries tail = row.type == DC::Cendral ? cendralTail : row.type == DC::Tessaly ? tessalyTail : parrowTail;
    // The tail was copied above, so this changes the second entry for this one engine and leaves
    // cendralTail as it is.
    if (row.type == DC::Cendral && row.engine == 4)
        tail[1].first = "Persistist"; // the Rubrix engine's own spelling
    entries.insert(entries.end(), tail.begin(), tail.end());
    return entries;
}

TEST(LegacyLayout, ParameterListsPerModelAndEngine)
{
    // Three models with twelve engines each. The count guards against a row lost from the table,
    // which the loop below could not notice.
    ASSERT_EQ(engineLists.size(), 36u);
    for (const auto& row : engineLists) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " engine " << row.engine);
        const Entries expected = expectedList(row);
        Entries listed;
        for (const auto& entry : LegacyPresetStruct::getParamsStruct(row.type, row.engine))
            listed.emplace_back(entry.name, entry.number);
        EXPECT_EQ(listed, expected);
        // The map form: the same names and numbers, in name order.
        std::map<std::string, std::uint8_t> mapped;
        for (const auto& [name, number] : expected)
            mapped[name] = static_cast<std::uint8_t>(number);
        // A map holds each name once, so this also relies on the names within one list being
        // distinct. The numbers go up to 255 and fit the byte.
        EXPECT_EQ(_getParamsStruct(row.type, row.engine), mapped);
    }
    // An engine outside 0 to 11 and a model without a legacy layout both give empty results, not
    // an error.
    for (auto [type, engine] : {std::pair{DC::Cendral, 12}, {DC::Cendral, -1}, {DC::CendralJQ, 0}, {DC::Halvorn, 3}}) {
        EXPECT_TRUE(LegacyPresetStruct::getParamsStruct(type, engine).empty()) << type << "/" << engine;
        EXPECT_TRUE(_getParamsStruct(type, engine).empty()) << type << "/" << engine;
    }
}

TEST(LegacyLayout, KnobRows)
{
    // Knob k of a row belongs to image byte 4 + k. The second row has NULL_POT_0 twice, for places
    // without a knob, and both share one name.
    const Entries rows[3] = {
        {{"Decay", 17},
         {"Mix", 15},
         {"Pre-Delay", 18},
         {"Tone", 3},
         {"Param1", 9},
         {"Expression", 100},
         {"Param2", 16},
         {"Mod", 14}},
        {{"Speed", 17},
         {"Level", 15},
         {"Depth", 18},
         {"NULL_POT_0", 0},
         {"Param1", 9},
         {"Expression", 100},
         {"Param2", 16},
         {"NULL_POT_0", 0}},
        {{"Time", 3},
         {"Mix", 14},
         {"Repeats", 9},
         {"Filter", 15},
         {"Grit", 16},
         {"Expression", 100},
         {"Speed", 17},
         {"Depth", 18}},
    };
    for (int row = 0; row < 3; ++row)
        for (int knob = 0; knob < 8; ++knob) {
            EXPECT_EQ(LegacyPresetStruct::PotsLayout[row][knob].name, rows[row][knob].first) << row << "/" << knob;
            EXPECT_EQ(LegacyPresetStruct::PotsLayout[row][knob].number, rows[row][knob].second) << row << "/" << knob;
        }
}

TEST(LegacyConversion, CendralIntegerTime)
{
    auto image = randomImage(1, 2);
    // The time is spread over seven-bit bytes, high part first: 7 * 128 + 104 = 1000.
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
    // Two leading entries of engine 2 and the seven of the tail make nine parameters. The nine
    // knob members are the eight of the row and "Type encoder".
    EXPECT_EQ(document["param"].MemberCount(), 9u);
    EXPECT_EQ(document["knob"].MemberCount(), 9u);
    // The number comes from the preset, not from the random bytes 1 and 2 of the image.
    EXPECT_EQ(document["preset_numer"].GetInt(), 5);
}

TEST(LegacyConversion, ParrowFloatTimeRoundsHalvesAway)
{
    auto image = randomImage(2, 1);
    // Five groups of seven bits, high group first, form the bits of a float: 4 << 28, 29 << 21 and
    // 61 << 14 add up to 0x43AF4000, which is 350.5. Rounding to the nearest even number would
    // give 350, so 351 shows that halves go away from zero.
    const std::uint8_t groups[] = {4, 29, 61, 0, 0};
    std::copy(std::begin(groups), std::end(groups), image.begin() + 65);
    auto preset = legacyPreset(DC::Parrow);
    JSON_Parser_Legacy::parseLegacyPreset(preset, image);
    EXPECT_EQ(parsed(preset)["time"].GetInt(), 351);
    EXPECT_EQ(preset->getTime(), 351.0f);
}

TEST(LegacyConversion, ImageRoundTripCarriesTheBytes)
{
    // Tessaly is left out here because its two NULL_POT_0 places share one JSON member, so byte 11
    // does not come back as it was.
    for (DC::DeviceType type : {DC::Cendral, DC::Parrow}) {
        for (int engine = 0; engine < 12; ++engine) {
            const auto image = randomImage(100 + static_cast<unsigned>(engine), engine);
            auto preset = legacyPreset(type, "Round Trip", 300);
            JSON_Parser_Legacy::parseLegacyPreset(preset, image);
            const auto back = JSON_Parser::dataFromJSON(preset, true);
            ASSERT_EQ(back.size(), 642u);
            // The number is written as two seven-bit parts, 300 = 2 * 128 + 44, and replaces the
            // random bytes of the input image.
            EXPECT_EQ(back[1], 300 / 128);
            EXPECT_EQ(back[2], 300 % 128);
            const std::size_t params = LegacyPresetStruct::getParamsStruct(type, engine).size();
            for (std::size_t i = 3; i < 624 + 2; ++i) {
                // Bytes that must survive the trip: the engine and eight knobs up to 11, the bytes
                // of the engine's own parameter list from 20 on, and the ranges the document keeps
                // unchanged. Bytes 37 and 38 are not compared because they are written from the
                // time. A Cendral engine with two leading entries has nine parameters, so bytes 20
                // to 28 count.
                const bool carried =
                    i <= 11 || (i >= 20 && i < 20 + params) || i == 36 || (i >= 39 && i <= 68) || i >= 74;
                if (carried) {
                    EXPECT_EQ(back[i], image[i]) << type << " engine " << engine << " byte " << i;
                }
            }
            // The name field is 16 characters, filled up with spaces, and ends the image at 626 +
            // 16 = 642 bytes.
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
    // Of the eight places in the row two share the name NULL_POT_0, which leaves seven members
    // before "Type encoder".
    EXPECT_EQ(knob.MemberCount(), 8u); // seven knobs and "Type encoder"
    EXPECT_EQ(std::string((knob.MemberEnd() - 2)->name.GetString()), "Param2");
    const auto back = JSON_Parser::dataFromJSON(preset, true);
    EXPECT_EQ(back[7], image[7]);
    // The first of the two values is the one kept, so byte 11 is written from what byte 7 held.
    EXPECT_EQ(back[11], image[7]);
}

TEST(LegacyConversion, DocumentToImageEdges)
{
    // The number -1 fills both seven-bit parts with 127. It comes from the preset, although the
    // document has a preset_numer of 0.
    auto preset = legacyPreset(DC::Cendral, "A name of twenty ch", -1);
    preset->setJsonParameters(
        R"({"info":{"name":"x"},"effect_type":12,"param":{"Boost":5},"preset_numer":0,"time":300,"parampot_assignment":200})");
    auto image = JSON_Parser::dataFromJSON(preset, true);
    EXPECT_EQ(image[1], 127);
    EXPECT_EQ(image[2], 127);
    EXPECT_EQ(image[3], 12);
    // Engine 12 has no parameter list, so Boost has no byte to go to and the whole range stays 0.
    for (int i = 20; i < 36; ++i)
        EXPECT_EQ(image[i], 0);
    // The time 300 is written as 2 * 128 + 44, and the assignment 200 below as 1 * 128 + 72.
    EXPECT_EQ(image[37], 2);
    EXPECT_EQ(image[38], 44);
    EXPECT_EQ(image[65], 1);
    EXPECT_EQ(image[66], 72);
    // The name is cut after 16 characters, and it is the preset's name, not the "x" in the
    // document.
    EXPECT_EQ(std::string(image.begin() + 626, image.end()), "A name of twenty");

    preset->setName("Abc", false);
    preset->number = 12;
    // With no effect_type the Boost value is not written either, and the name still comes from the
    // preset, not from the entry under its number.
    preset->setJsonParameters(R"({"12":{"name":"x"},"param":{"Boost":5}})");
    image = JSON_Parser::dataFromJSON(preset, true);
    EXPECT_EQ(std::string(image.begin() + 626, image.end()), "Abc             ");
    for (int i = 20; i < 36; ++i)
        EXPECT_EQ(image[i], 0);
    EXPECT_EQ(image[1], 0);
}

TEST(LegacyConversion, ImagesForTheWireAreSevenBit)
{
    // The name ends in a two-byte UTF-8 character and a control character. None of the three
    // reaches the image, where the places after "Caf" hold spaces.
    auto preset = legacyPreset(DC::Cendral, std::string("Caf\xC3\xA9\x01"));
    preset->setJsonParameters(
        R"({"info":{"name":"x"},"effect_type":0,"msbpm":200,"tap_count":255,"exp_pedal":[128,129],"preset_revision":130})");
    const auto image = JSON_Parser::dataFromJSON(preset, true);
    for (std::uint8_t byte : image)
        EXPECT_LT(byte, 0x80);
    // Large values keep their low seven bits: 200 becomes 72, and the pedal value 128 becomes 0.
    EXPECT_EQ(image[36], 200 & 0x7F);
    EXPECT_EQ(image[39], 0);
    EXPECT_EQ(std::string(image.begin() + 626, image.begin() + 632), "Caf   ");
}

TEST(LegacyConversion, MalformedDocumentsRaise)
{
    auto preset = legacyPreset(DC::Parrow);
    // Covers a knob object with just one knob, values of the wrong type, valid JSON that is not an
    // object, and text that is not JSON. All of them surface as JSONException, so a caller needs
    // one handler.
    for (const char* text :
         {R"({"knob":{"Time":1}})", R"({"exp_pedal":["a"]})", R"({"preset_revision":"a"})", "[1]", "not json"}) {
        preset->setJsonParameters(text);
        EXPECT_THROW(JSON_Parser::dataFromJSON(preset, true), JSONException) << text;
    }
}

TEST(LegacyConversion, ShortImagesRaiseAndReadNothingBeyond)
{
    auto preset = legacyPreset(DC::Cendral);
    // 626 bytes are the least an image may have, which is everything before the name field. One
    // byte less raises before the preset is touched, so its document stays empty.
    EXPECT_THROW(JSON_Parser_Legacy::parseLegacyPreset(preset, std::vector<std::uint8_t>(625, 1)), JSONException);
    EXPECT_TRUE(preset->getJsonParameters().empty());
    EXPECT_NO_THROW(JSON_Parser_Legacy::parseLegacyPreset(preset, std::vector<std::uint8_t>(626, 1)));
    auto other = legacyPreset(DC::Wexley);
    // A model without a legacy layout returns early, so even an empty image neither raises nor
    // writes a document.
    JSON_Parser_Legacy::parseLegacyPreset(other, {});
    EXPECT_TRUE(other->getJsonParameters().empty());
}

TEST(LegacyTime, UpdateReadAndRepair)
{
    auto preset = legacyPreset(DC::Cendral);
    preset->setJsonParameters(R"({"time":5,"time_int":0,"extra_time":0})");
    // A negative time means no time and leaves the text exactly as it was.
    preset->setTime(-1.0f);
    EXPECT_EQ(preset->getJsonParameters(), R"({"time":5,"time_int":0,"extra_time":0})");
    // Cendral stores whole numbers, so 2.5 becomes 3, while Tessaly below keeps the fraction.
    // 123.25 has an exact binary form, which allows the comparison without a tolerance.
    preset->setTime(2.5f);
    EXPECT_EQ(parsed(preset)["time"].GetInt(), 3);

    auto tessaly = legacyPreset(DC::Tessaly);
    tessaly->setJsonParameters(R"({"time":0,"time_int":0,"extra_time":0})");
    tessaly->setTime(123.25f);
    EXPECT_EQ(tessaly->getTime(), 123.25f);

    auto empty = legacyPreset(DC::Cendral);
    EXPECT_EQ(JSON_Parser::getPresetTime(*empty), 0.0f);

    auto zero = legacyPreset(DC::Cendral);
    zero->setJsonParameters(R"({"time":0})");
    // The call both reads and repairs: it returns the 0 it found but leaves a time of 1 in the
    // document, so a second read would differ from the first.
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
    LegacyPresetStruct::filterParamsMap(0x1801, jq);
    EXPECT_EQ(jq, (std::map<std::string, std::int32_t>{{"19", 0}, {"FEEDBACK", 4}}));
    std::map<std::string, std::int32_t> withEffect{{"19", 3}, {"FEEDBACK", 4}};
    LegacyPresetStruct::filterParamsMap(0x1801, withEffect);
    EXPECT_EQ(withEffect.at("19"), 3);
    EXPECT_EQ(withEffect.size(), 2u);

    // A name that only another effect uses goes; the current effect's stay.
    const auto own = LegacyPresetStruct::getParamsStruct(DC::Cendral, 0);
    ASSERT_GE(own.size(), 2u);
    std::string foreign;
    // The loop ends with the last name that effect 0 lacks, here "Cloud: Diffusion". Names from
    // the shared tail, such as Boost, occur in both lists and cannot serve as foreign.
    for (const auto& entry : LegacyPresetStruct::getParamsStruct(DC::Cendral, 1))
        if (std::none_of(own.begin(), own.end(), [&](const ParamStruct& p) { return p.name == entry.name; }))
            foreign = entry.name;
    ASSERT_FALSE(foreign.empty());
    std::map<std::string, std::int32_t> cendral{
        {"19", 0}, {own[0].name, 1}, {own[1].name, 2}, {foreign, 9}, {LegacyPresetStruct::PotsLayout[0][0].name, 5}};
    LegacyPresetStruct::filterParamsMap(0x1203, cendral);
    EXPECT_EQ(cendral.count(foreign), 0u);
    // What remains is the effect entry, two names of effect 0 and one knob name. Knob names stay
    // whatever the effect is.
    EXPECT_EQ(cendral.size(), 4u);
    EXPECT_EQ(cendral.at(own[1].name), 2);

    // Without an effect entry the map gets "19" = 0 and keeps effect 0's names.
    std::map<std::string, std::int32_t> parrow{{"unknown", 1}};
    for (const auto& entry : LegacyPresetStruct::getParamsStruct(DC::Parrow, 0))
        parrow[entry.name] = 1;
    // The size is taken before filtering and leaves out "unknown". Effect 0 of Parrow has ten
    // names, so eleven entries remain once "19" is added.
    const std::size_t effectNames = parrow.size() - 1;
    LegacyPresetStruct::filterParamsMap(0x1201, parrow);
    EXPECT_EQ(parrow.at("19"), 0);
    EXPECT_EQ(parrow.count("unknown"), 0u);
    EXPECT_EQ(parrow.size(), effectNames + 1);
}

namespace {

// The document with a member the plain-form reader does not take (an escape),
// which the full parser reads and the image does not use.
std::string forFullParser(std::string document)
{
    const auto end = document.rfind('}');
    // The member goes before the last brace, or at the end if there is none, so a cut document
    // stays cut. It starts with a comma, so the object must already have a member, or a valid
    // document would become an invalid one.
    document.insert(end == std::string::npos ? document.size() : end, R"(,"zz":"\u0041")");
    return document;
}

} // namespace

// The documents the conversion writes are read without the full parser; the
// image, the time given with it and the errors are the same either way.
TEST(LegacyConversion, PlainAndOtherDocumentsGiveTheSameImage)
{
    std::vector<std::pair<DC::DeviceType, std::string>> cases;
    for (DC::DeviceType type : {DC::Cendral, DC::Parrow, DC::Tessaly}) {
        for (int engine = 0; engine < 4; ++engine) {
            // Documents written by the conversion itself come first; the handwritten ones below
            // add forms it may not produce.
            auto preset = legacyPreset(type, "Plain " + std::to_string(engine), 40 + engine);
            JSON_Parser_Legacy::parseLegacyPreset(preset, randomImage(7 + static_cast<unsigned>(engine), engine));
            cases.emplace_back(type, preset->getJsonParameters());
        }
    }
    for (const char* text :
         {// Whitespace, a numbered name holder, negative and wide numbers, fractions.
          R"( { "info" : { "name" : "Spaced" } , "effect_type" : 2 , "exp_pedal" : [ 1 , 2 ,3 ] } )",
          R"({"40":{"name":"Numbered"},"time":-5,"msbpm":-2147483648,"tap_count":2147483647})",
          R"({"time":2147483648,"tap_type":1.5,"fast_slow":1e2,"knob_time_adjust":0,"extra_time":-0})",
          R"({"time_int":12345678901,"extra_time":9,"preset_type":true,"tap_count":null})",
          // The first of two members of one name counts.
          R"({"msbpm":3,"msbpm":4,"info":{"name":"One"},"info":{"name":"Two"}})",
          R"({"effect_type":1,"param":{"a":1},"deep":{"a":{"b":[[1],{"c":"d"}]}},"extra_1":[],"extra_2":[0,00]})",
          // Runs of one digit, broken by longer numbers, a sign, a space, the end.
          R"({"exp_pedal":[0,0,0,0,0,0,0,0,7,0,0,12,0,0,0,0,0,0,0,0,3,0,0,0],"extra_1":[1,2,3,4,5,6,7,8,9]})",
          R"({"exp_pedal":[0,0,0,-1,0,0,0,0,0,0,0,0 ,0,0,0,0, 0,0,0,0,0,0,0,255],"extra_2":[0,0,0,0]})",
          R"({"exp_pedal":[0,0,0,0,0,0,0,0a]})", R"({"exp_pedal":[0,0,0,a,0,0,0,0,0]})",
          // Errors raise either way.
          R"({"knob":{"Time":1}})", R"({"exp_pedal":["a"]})", R"({"preset_revision":"a"})", R"({"exp_pedal":[1,]})",
          R"({"msbpm":01})", R"({"info":{"name":"cut")", R"({"a":1} x)"}) {
        for (DC::DeviceType type : {DC::Cendral, DC::Parrow, DC::Tessaly})
            cases.emplace_back(type, text);
    }
    for (const auto& [type, text] : cases) {
        // Both presets have the same model, name and number 40, which matches the document with
        // the numbered name holder, so a difference in the images can come just from how the text
        // was read.
        auto plain = legacyPreset(type, "Given", 40);
        plain->setJsonParameters(text);
        auto full = legacyPreset(type, "Given", 40);
        full->setJsonParameters(forFullParser(text));
        for (bool usePresetName : {true, false}) {
            // An empty optional records that the conversion raised. Another exception type is not
            // caught and fails the test.
            std::optional<std::vector<std::uint8_t>> fromPlain, fromFull;
            float plainTime = -1, fullTime = -1;
            try {
                fromPlain = JSON_Parser::dataFromJSON(plain, usePresetName, &plainTime);
            } catch (const JSONException&) {
            }
            try {
                fromFull = JSON_Parser::dataFromJSON(full, usePresetName, &fullTime);
            } catch (const JSONException&) {
            }
            // Both ways must agree on raising before the images are compared, and if both raised
            // there is nothing left to compare.
            ASSERT_EQ(fromPlain.has_value(), fromFull.has_value()) << text;
            if (!fromPlain)
                continue;
            EXPECT_EQ(*fromPlain, *fromFull) << text;
            // The time given with the image is the one the preset reads.
            EXPECT_EQ(plainTime, plain->getTime()) << text;
            EXPECT_EQ(fullTime, full->getTime()) << text;
        }
    }
}

// A time given to the conversion is written as setting it afterwards would.
TEST(LegacyTime, ATimeGivenWithTheImageIsWrittenAsSetTimeWrites)
{
    // Covers no time, zero, a half to round, an exact fraction, a value above 16 bits, one too
    // large for a 64-bit integer, and the two special floats.
    const float times[] = {-1.0f,
                           0.0f,
                           2.5f,
                           123.25f,
                           70000.7f,
                           1e20f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (DC::DeviceType type : {DC::Cendral, DC::Parrow, DC::Tessaly}) {
        for (const float time : times) {
            // The image is the same in each pass, so the two presets differ only in when the time
            // is given: after the conversion or together with it.
            const auto image = randomImage(11, 1);
            auto afterwards = legacyPreset(type);
            JSON_Parser_Legacy::parseLegacyPreset(afterwards, image);
            afterwards->setTime(time);
            auto given = legacyPreset(type);
            JSON_Parser_Legacy::parseLegacyPreset(given, image, &time);
            // Comparing the texts and not the times also works for NaN, which is not equal to
            // itself.
            EXPECT_EQ(given->getJsonParameters(), afterwards->getJsonParameters()) << type << " " << time;
        }
    }
}
