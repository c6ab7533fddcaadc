/*
 * Checks how the built-in device documents become flat lists of parameter records, and how those
 * documents are adjusted and filtered. Most tests ask for a model's records by device type and
 * compare counts, order or single fields with fixed tables. The edge-case tests pass small
 * hand-written documents straight to the modern or legacy reader, or to the functions that rename
 * and extend a document in place. Expected values are tied to the document contents, so editing a
 * built-in document usually means editing several tables here together. The tests share no
 * changing state and can run in any order.
 */
#include "Parsers/JSON_Parser.h"
#include "Parsers/JsonParameter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using DC::DeviceType;

// Gives the first match in list order, which matters because identifiers can repeat: Halvorn has
// "Brightness" in two sections and this returns the state one. The result shares ownership, so it
// stays valid when the list passed in was a temporary.
std::shared_ptr<DCDeviceParameter> find(const DCDeviceParameters& list, const std::string& id)
{
    for (const auto& record : list)
        if (record->identifier == id)
            return record;
    // Null converts to false, so EXPECT_FALSE(find(...)) states that a document yields no such
    // record.
    return nullptr;
}

int countTarget(const DCDeviceParameters& list, DCParamTarget target)
{
    return static_cast<int>(std::count_if(list.begin(), list.end(), [&](auto& r) { return r->target == target; }));
}

// The models that have a built-in document. The five types in the second loop of the next test are
// the ones checked to have none, so a type that gains a document has to move from there to here.
const DeviceType kDocumentTypes[] = {DC::Ruvenna,  DC::Halvorn,    DC::Tessaly,   DC::Parrow,   DC::Osmuth, DC::Cendral,
                                     DC::Nimbrel,  DC::Wexley,     DC::Quor,      DC::Dunmarch, DC::Tobb,   DC::Lirra,
                                     DC::Moorvale, DC::Hathervane, DC::CendralJQ, DC::ParrowJQ};

TEST(ParameterStructureDocuments, EveryBuiltInDocumentParses)
{
    for (DeviceType type : kDocumentTypes) {
        const std::string text = JsonParameter::getMockJson(type);
        // ASSERT ends the whole test at the first empty document, while the EXPECT checks below
        // let the loop go on to the other models. The streamed type tells which model failed.
        ASSERT_FALSE(text.empty()) << type;
        rapidjson::Document document;
        document.Parse(text.c_str());
        EXPECT_FALSE(document.HasParseError()) << type;
        EXPECT_TRUE(document.IsObject()) << type;
        EXPECT_FALSE(JsonParameter::parseParametersStruct(type).empty()) << type;
    }
    // A type without a document gives empty results from all four readers and raises no error, so
    // callers can ask for any of these types without a check beforehand.
    for (DeviceType type : {DC::None, DC::Tindle, DC::Holm, DC::Tivik, DC::Caspen}) {
        EXPECT_TRUE(JsonParameter::getMockJson(type).empty());
        EXPECT_TRUE(JsonParameter::parseParametersStruct(type).empty());
        EXPECT_TRUE(JsonParameter::getEffectParamsModern(type, "").empty());
        EXPECT_TRUE(JsonParameter::parseHistoryFilter(type).empty());
    }
}

// The rows are filled by position, so the order of the fields must match the table. In each row
// the five section counts add up to the total, for example 16 + 35 + 0 + 11 + 0 = 62 for Ruvenna,
// so a record with some other target would show up as a wrong total.
struct Counts {
    DeviceType type;
    int total, user, state, performance, config, misc;
};

TEST(ParameterStructureDocuments, RecordCountsPerSection)
{
    // Where a total is written as a sum, the second number is the user count and the first is
    // everything else: Wexley has 17 + 4 + 7 = 28 records from the other sections plus 9 user
    // records.
    const Counts table[] = {
        {DC::Ruvenna, 62, 16, 35, 0, 11, 0},    {DC::Halvorn, 65, 0, 55, 3, 7, 0},
        {DC::Tessaly, 65, 0, 65, 0, 0, 0},      {DC::Parrow, 59, 0, 59, 0, 0, 0},
        {DC::Osmuth, 39, 16, 13, 0, 8, 2},      {DC::Cendral, 55, 0, 55, 0, 0, 0},
        {DC::Nimbrel, 36, 6, 19, 4, 7, 0},      {DC::Wexley, 28 + 9, 9, 17, 4, 7, 0},
        {DC::Quor, 27 + 7, 7, 17, 4, 6, 0},     {DC::Dunmarch, 29, 0, 18, 4, 7, 0},
        {DC::Tobb, 28 + 9, 9, 17, 4, 7, 0},     {DC::Lirra, 29 + 7, 7, 17, 5, 7, 0},
        {DC::Moorvale, 22 + 9, 9, 12, 2, 8, 0}, {DC::Hathervane, 22, 5, 9, 1, 7, 0},
        {DC::CendralJQ, 186, 0, 170, 0, 16, 0}, {DC::ParrowJQ, 462, 0, 438, 0, 24, 0},
    };
    for (const auto& row : table) {
        const auto list = JsonParameter::parseParametersStruct(row.type);
        // Adds the device type to each failure message of this pass, since the count checks below
        // don't print it themselves.
        SCOPED_TRACE(row.type);
        EXPECT_EQ(static_cast<int>(list.size()), row.total);
        EXPECT_EQ(countTarget(list, DCParamTarget::USER), row.user);
        EXPECT_EQ(countTarget(list, DCParamTarget::STATE), row.state);
        EXPECT_EQ(countTarget(list, DCParamTarget::PERFORMANCE), row.performance);
        EXPECT_EQ(countTarget(list, DCParamTarget::CONFIG), row.config);
        EXPECT_EQ(countTarget(list, DCParamTarget::MISC), row.misc);
    }
}

// One row per record checked: kind, range or choice count and the first and last choice.
struct Record {
    DeviceType type;
    const char* id;
    // Decides which of the remaining columns are compared. Columns that don't apply to a kind hold
    // 0 or "" and are not looked at.
    DCControlType kind;
    // The start may be greater than the end. Nimbrel's "Speed 6-Stage" runs from 10000 down to
    // 100, and the reader must keep that direction and not sort the two.
    int start, end;          // continuous
    int choices;             // choice count
    const char* firstChoice; // choice 0
    const char* lastChoice;
};

// Reads the document again for each row and compares the first record with the given identifier.
// PATH rows match neither branch in the loop, so for them the check stops at the control type.
TEST(ParameterStructureDocuments, RecordKindsRangesAndChoices)
{
    using K = DCControlType;
    const Record table[] = {
        {DC::Ruvenna, "Echo Level", K::CONTINUOUS, 0, 255, 0, "", ""},
        {DC::Ruvenna, "Global Time", K::CONTINUOUS, 0, 20000, 0, "", ""},
        {DC::Ruvenna, "Type", K::CHOICE, 0, 0, 3, "Drum", "Studio"},
        {DC::Ruvenna, "Spacing", K::CONTINUOUS, 0, 255, 0, "", ""},
        {DC::Ruvenna, "MIDI Channel", K::CHOICE, 0, 0, 16, "1", "16"},
        {DC::Ruvenna, "Expression Jack Options", K::CHOICE, 0, 0, 6, "Expression Pedal", "SOS Looper"},
        {DC::Ruvenna, "feedback 4 LED", K::CHOICE, 0, 0, 12, "off", "custom"},
        {DC::Halvorn, "Interval", K::CHOICE, 0, 0, 26, "-octave", "octave"},
        {DC::Halvorn, "Scale Select", K::CHOICE, 0, 0, 8, "minor pentatonic", "diminished"},
        {DC::Halvorn, "Length", K::CONTINUOUS, 0, 255, 0, "", ""},
        {DC::Osmuth, "Cab", K::CHOICE, 0, 0, 9, "1A", "3C"},
        {DC::Osmuth, "Max Payload", K::CONTINUOUS, 64, 1184, 0, "", ""},
        {DC::Osmuth, "Squelch Reporting", K::CHOICE, 0, 0, 3, "off", "temp"},
        {DC::Nimbrel, "Speed 6-Stage", K::CONTINUOUS, 10000, 100, 0, "", ""},
        {DC::Nimbrel, "TRS MIDI Output Mode", K::CHOICE, 0, 0, 6, "Off", "Send Other"},
        {DC::Wexley, "Speed", K::CONTINUOUS, 891, 99, 0, "", ""},
        {DC::Wexley, "Reverb", K::CHOICE, 0, 0, 4, "1/16", "1/4"},
        {DC::Quor, "Expression Jack Options", K::CHOICE, 0, 0, 5, "Expression", "MIDI"},
        {DC::Dunmarch, "Clock Division", K::CHOICE, 0, 0, 7, "1/4", "4/1"},
        {DC::Tobb, "Time", K::CONTINUOUS, 20, 1600, 0, "", ""},
        {DC::Tobb, "TAP LED", K::CHOICE, 0, 0, 7, "off", "pink"},
        {DC::Lirra, "Lag Time", K::CONTINUOUS, 1, 49999, 0, "", ""},
        {DC::Lirra, "Clock Division", K::CHOICE, 0, 0, 7, "2/3", "8"},
        {DC::Moorvale, "FAV LED", K::CHOICE, 0, 0, 8, "off", "yellow"},
        {DC::Hathervane, "Dry Signal Mode", K::CHOICE, 0, 0, 3, "Digital", "Kill Dry"},
        {DC::Hathervane, "LED", K::CHOICE, 0, 0, 6, "off", "orange"},
        {DC::Tessaly, "19", K::CHOICE, 0, 0, 12, "Filter", "Phaser"},
        {DC::Tessaly, "62", K::CHOICE, 0, 0, 9, "OFF", "apartment intercom"},
        {DC::Tessaly, "54", K::CONTINUOUS, 0, 29, 0, "", ""},
        {DC::Parrow, "19", K::CHOICE, 0, 0, 12, "Reverse", "Pattern"},
        {DC::Parrow, "28", K::CHOICE, 0, 0, 11, "+ TRIANGLE", "UP"},
        {DC::Cendral, "19", K::CHOICE, 0, 0, 12, "Bloom", "Swell"},
        {DC::Cendral, "63", K::CHOICE, 0, 0, 4, "Clean", "Over Drive"},
        {DC::CendralJQ, "[1]IMPULSE", K::PATH, 0, 0, 0, "", ""},
        {DC::CendralJQ, "[2]SHIFT 2", K::CHOICE, 0, 0, 29, "OFF", "+2 OCT"},
        {DC::CendralJQ, "ACTIVE BANKS", K::CHOICE, 0, 0, 150, "ALL", "149"},
        {DC::CendralJQ, "[1]Decay", K::CONTINUOUS, 0, 255, 0, "", ""},
        {DC::ParrowJQ, "[1]MULTI CONFIG[7].MIX", K::CONTINUOUS, 0, 255, 0, "", ""},
        {DC::ParrowJQ, "[2]DRUM HEAD EDIT.HEAD4.PAN", K::CONTINUOUS, 0, 12, 0, "", ""},
        {DC::ParrowJQ, "[1]SPECTR GRAIN SHAPE", K::CHOICE, 0, 0, 5, "SOFT", "BOUNCE"},
        {DC::ParrowJQ, "[1]FILTER FILT SPEED", K::CHOICE, 0, 0, 35, "1/32", "32/1"},
        {DC::ParrowJQ, "I/O CONFIG", K::CHOICE, 0, 0, 5, "NORMAL", "WET DRY WET"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.id));
        const auto record = find(JsonParameter::parseParametersStruct(row.type), row.id);
        // These three checks come before the casts because the code below dereferences the
        // results. A record can exist with a null type, as LegacyEntryForms shows, so finding the
        // record is not enough.
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->type);
        ASSERT_EQ(record->type->controlType, row.kind);
        if (row.kind == K::CONTINUOUS) {
            auto kind = std::dynamic_pointer_cast<ContinuousDCParameter>(record->type);
            EXPECT_EQ(kind->start, row.start);
            EXPECT_EQ(kind->end, row.end);
        } else if (row.kind == K::CHOICE) {
            auto kind = std::dynamic_pointer_cast<ChoiceDCParameter>(record->type);
            ASSERT_EQ(static_cast<int>(kind->choices.size()), row.choices);
            // The choices sit in a map ordered by number, so begin() is the lowest number and
            // rbegin() the highest, whatever order the document lists them in. Ruvenna's "Type"
            // must have three entries, with "Drum" lowest and "Studio" highest.
            EXPECT_EQ(kind->choices.begin()->second, row.firstChoice);
            EXPECT_EQ(kind->choices.rbegin()->second, row.lastChoice);
            // Numbering has to start at 0 for each choice record in the table. Other documents may
            // number differently: the hand-written one in LegacyEntryForms starts at 1.
            EXPECT_EQ(kind->choices.begin()->first, 0);
        }
    }
}

TEST(ParameterStructureDocuments, LegacyRecords)
{
    const auto tessaly = JsonParameter::parseParametersStruct(DC::Tessaly);
    // Guards the indexing below. The first three identifiers, 19, 20 and 17, also show that the
    // list isn't sorted by identifier.
    ASSERT_EQ(tessaly.size(), 65u);
    EXPECT_EQ(tessaly[0]->identifier, "19");
    EXPECT_EQ(tessaly[1]->identifier, "20");
    EXPECT_EQ(tessaly[2]->identifier, "17");
    EXPECT_EQ(tessaly[0]->description, "Type encoder");
    EXPECT_EQ(tessaly[0]->name, "Type encoder");
    for (const auto& record : tessaly) {
        // Two records carry a host number, "9" with 0 and "16" with 1. Each of the others must
        // have -1, so a number given to the wrong record fails as well.
        EXPECT_EQ(record->hostParameterId, record->identifier == "9" ? 0 : record->identifier == "16" ? 1 : -1);
        // Assignable records are recognised by their description, not by their identifier. The
        // comparison works both ways: a flag that is missing fails, and so does a flag on a record
        // outside these five descriptions.
        const bool assignable = record->description == "Speed" || record->description == "Depth" ||
                                record->description == "Level" || record->description == "Param1" ||
                                record->description == "Param2";
        EXPECT_EQ(record->expressionAssignable, assignable) << record->identifier;
    }
    // Its default sits under a misspelt key.
    EXPECT_EQ(find(tessaly, "30")->defaultValue, 0);

    for (const auto& record : JsonParameter::parseParametersStruct(DC::Parrow))
        EXPECT_EQ(record->hostParameterId, -1);
    const auto cendral = JsonParameter::parseParametersStruct(DC::Cendral);
    // Together with the Tessaly record above, whose default is 0, this shows that a default other
    // than 0 does reach the record.
    EXPECT_EQ(find(cendral, "23")->defaultValue, 30);
    EXPECT_EQ(find(cendral, "9")->hostParameterId, 0);
    // This switch uses 1 for on and 0 for off. Nimbrel's bypass switches in the next test use the
    // opposite, so neither direction can be hard-coded in a reader.
    auto persist = std::dynamic_pointer_cast<BooleanDCParameter>(find(cendral, "22")->type);
    ASSERT_TRUE(persist);
    EXPECT_EQ(persist->on, 1);
    EXPECT_EQ(persist->off, 0);
}

TEST(ParameterStructureDocuments, ModernRecordDetails)
{
    const auto nimbrel = JsonParameter::parseParametersStruct(DC::Nimbrel);
    // On is 0 and off is 1 here. A reader that assumed 1 means on would pass the Cendral check and
    // fail this one.
    for (const char* id : {"Bypass 4-Stage", "Bypass 6-Stage"}) {
        auto kind = std::dynamic_pointer_cast<BooleanDCParameter>(find(nimbrel, id)->type);
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->on, 0);
        EXPECT_EQ(kind->off, 1);
    }
    // A user member already named in the state section is not repeated.
    EXPECT_EQ(std::count_if(nimbrel.begin(), nimbrel.end(), [](auto& r) { return r->identifier == "Speed 4-Stage"; }),
              1);

    const auto wexley = JsonParameter::parseParametersStruct(DC::Wexley);
    EXPECT_EQ(find(wexley, "Tremolo On")->protocolId, 27);
    EXPECT_EQ(find(wexley, "Tap")->protocolId, 93);
    // The flag differs between records of the same document: two are assignable and "Reverb Type"
    // is not.
    EXPECT_TRUE(find(wexley, "Intensity")->expressionAssignable);
    EXPECT_TRUE(find(wexley, "Mix")->expressionAssignable);
    EXPECT_FALSE(find(wexley, "Reverb Type")->expressionAssignable);

    const auto dunmarch = JsonParameter::parseParametersStruct(DC::Dunmarch);
    // Within one document "Time" has -1 and "LED Brightness" has 200, so the protocol number has
    // to be settled for each record and not once for the model.
    EXPECT_EQ(find(dunmarch, "Time")->protocolId, -1);
    EXPECT_EQ(find(dunmarch, "LED Brightness")->protocolId, 200);

    const auto halvorn = JsonParameter::parseParametersStruct(DC::Halvorn);
    // Collects the targets in list order, so the comparison below covers the number of records and
    // their sequence. A name in both state and config gives two records, state first, unlike a
    // user member that repeats a state name and is dropped.
    std::vector<DCParamTarget> brightness;
    for (const auto& r : halvorn)
        if (r->identifier == "Brightness")
            brightness.push_back(r->target);
    EXPECT_EQ(brightness, (std::vector<DCParamTarget>{DCParamTarget::STATE, DCParamTarget::CONFIG}));

    const auto osmuth = JsonParameter::parseParametersStruct(DC::Osmuth);
    EXPECT_FALSE(find(osmuth, "Expression"));
    // One of the two MISC records counted for Osmuth in the section table, where the other models
    // have none.
    EXPECT_EQ(find(osmuth, "Input Mode")->target, DCParamTarget::MISC);

    const auto ruvenna = JsonParameter::parseParametersStruct(DC::Ruvenna);
    EXPECT_EQ(find(ruvenna, "Spacing")->target, DCParamTarget::STATE);
    EXPECT_EQ(find(ruvenna, "ON LED")->target, DCParamTarget::USER);
    // The expression curve's toe equals the upper end of this parameter's range, which the table
    // above gives as 0 to 255.
    EXPECT_EQ(find(ruvenna, "Echo Level")->expression.toe, 255);
}

// Identifiers in these documents start with "[1]" or "[2]" when the parameter belongs to a channel
// and have no prefix when both channels share it. The tests below look for the right form and, for
// one name, that the prefixed form is absent.
TEST(ParameterStructureDocuments, JQRecords)
{
    const auto cendral = JsonParameter::parseParametersStruct(DC::CendralJQ);
    for (const char* plain : {"preset number", "active channel", "preset dirty", "BYPASS", "INF LATCH"})
        EXPECT_TRUE(find(cendral, plain)) << plain;
    EXPECT_FALSE(find(cendral, "[1]preset number"));
    // Being assignable follows the parameter, so both channel copies of "Decay" have the flag,
    // while "LOW END" shows that it isn't set for the whole channel.
    EXPECT_TRUE(find(cendral, "[1]Decay")->expressionAssignable);
    EXPECT_TRUE(find(cendral, "[2]Decay")->expressionAssignable);
    EXPECT_FALSE(find(cendral, "[1]LOW END")->expressionAssignable);
    EXPECT_EQ(find(cendral, "BYPASS")->target, DCParamTarget::CONFIG);
    const auto type1 = find(cendral, "[1]TYPE");
    const auto type2 = find(cendral, "[2]TYPE");
    ASSERT_TRUE(type1 && type2);
    // Compares the two pointers, not the contents: both channels' records refer to one shared type
    // object. Code that changed the type through one record would change it for the other channel
    // too.
    EXPECT_EQ(type1->type, type2->type);
    auto choices = std::dynamic_pointer_cast<ChoiceDCParameter>(type1->type)->choices;
    // The whole map is compared, so an added, missing or renumbered engine fails. The engine
    // detection tests rely on the same numbers, such as 7 for "ROOM" and 8 for "HALL".
    const std::map<std::int32_t, std::string> engines = {
        {0, "IMPULSE"},   {1, "CLOUD"}, {2, "SHIMMER"}, {3, "BLOOM"},   {4, "CHORALE"}, {5, "RUBRIX"},
        {6, "NONLINEAR"}, {7, "ROOM"},  {8, "HALL"},    {9, "CHAMBER"}, {10, "PLATE"},  {11, "SPRING"}};
    EXPECT_EQ(choices, engines);

    const auto parrow = JsonParameter::parseParametersStruct(DC::ParrowJQ);
    ASSERT_EQ(parrow.size(), 462u);
    for (const char* plain : {"BOOST", "MIDI CLOCK", "TAP MODE", "DUAL"})
        EXPECT_TRUE(find(parrow, plain)) << plain;
    // Nested parameters are flattened into the identifier. "[2]MULTI CONFIG[7].MIX" is made of the
    // channel, the effect type "MULTI", its array "CONFIG", element 7 counted from 0, and the
    // member "MIX". Object parameters such as "HEAD EDIT" use a dot with the member name in place
    // of the index.
    EXPECT_TRUE(find(parrow, "[1]MULTI CONFIG[0].ON"));
    EXPECT_TRUE(find(parrow, "[2]MULTI CONFIG[7].MIX"));
    EXPECT_TRUE(find(parrow, "[1]DRUM HEAD EDIT.HEAD1.PLAYBACK"));
    EXPECT_TRUE(find(parrow, "[1]SPECTR Param1"));
    EXPECT_TRUE(find(parrow, "[1]Param1")->expressionAssignable);
    // Names may repeat inside a channel. "STATE" has no effect type in its identifier, so 12
    // records share "[1]STATE" and a lookup by name reaches just the first.
    EXPECT_EQ(std::count_if(parrow.begin(), parrow.end(), [](auto& r) { return r->identifier == "[1]STATE"; }), 12);
    // A channel-2 record follows its channel-1 record.
    for (std::size_t i = 0; i < parrow.size(); ++i) {
        // rfind with position 0 tests for a prefix. After "[1]Param1" the next record must be
        // "[2]Param1", where substr(3) has cut off the old prefix. "[1]TYPE" is left out of this
        // rule.
        if (parrow[i]->identifier.rfind("[1]", 0) == 0 && parrow[i]->identifier != "[1]TYPE") {
            // Reading i + 1 stays inside the list as long as the last record has no "[1]" prefix.
            // RecordOrderPerModel fixes that last record as "FS LED BRIGHT".
            EXPECT_EQ(parrow[i + 1]->identifier, "[2]" + parrow[i]->identifier.substr(3));
        }
    }
}

TEST(ParameterStructureDocuments, ModernReaderEdgeCases)
{
    // The document is destroyed when the lambda returns, yet the records are read afterwards, so
    // they must not point into the document.
    auto read = [](const char* text, DeviceType type) {
        rapidjson::Document document;
        document.Parse(text);
        return JsonParameter::parseParametersStructModern(document, type);
    };
    // Format 4 gives an empty list and no error, although "A" on its own is a readable parameter.
    EXPECT_TRUE(
        read(R"({"info":{"format":4,"cont range":[0,255]},"state":{"A":{"type":"cont"}}})", DC::Ruvenna).empty());
    // Format 3 without "dual param" fails inside the guarded block.
    EXPECT_TRUE(read(R"({"info":{"format":3,"cont range":[0,255]},"state":{"A":{"type":"cont"}},)"
                     R"("performance":{},"config":{},"exp assignable":[]})",
                     DC::CendralJQ)
                    .empty());
    // The range stays 10000 to 100 and "inverted" is carried over as a flag of its own, without
    // swapping the ends. "Z" has an unknown type and is left out, so one record remains.
    const auto list = read(R"({"info":{"format":2,"product":"X","cont range":[0,255]},)"
                           R"("state":{"R":{"type":"cont","range":[10000,100],"inverted":true},"Z":{"type":"zzz"}}})",
                           DC::Ruvenna);
    ASSERT_EQ(list.size(), 1u);
    auto kind = std::dynamic_pointer_cast<ContinuousDCParameter>(list[0]->type);
    EXPECT_EQ(kind->start, 10000);
    EXPECT_EQ(kind->end, 100);
    EXPECT_TRUE(kind->inverted);
    // Format 2 without "product" raises the library's error.
    EXPECT_THROW(read(R"({"info":{"format":2,"cont range":[0,255]},"state":{}})", DC::Ruvenna), std::runtime_error);
}

TEST(ParameterStructureDocuments, LegacyEntryForms)
{
    rapidjson::Document document;
    // Covers both entry forms, the "items" array and an object keyed by name. A choice pair may
    // have its number first or second, so ["x",3] becomes 3 = "x". For the repeated number 1 the
    // later "z" replaces "y", and [true,"q"] is dropped because it has no number.
    document.Parse(R"({"what":"state","items":[
        {"id":5,"description":"A","default":" -7","parameter":{"type":"choice","choices":[["x",3],[1,"y"],[1,"z"],[true,"q"]]}},
        {"id":6,"parameter":{"type":"weird"}}],
      "button":{"Btn":{"id":7,"param":{"t":"b","on":4,"off":2}},"Skip":{"param":{"t":"other"}},"NoParam":{"id":8}},
      "exp assignable":["A","Btn"]})");
    const auto list = JsonParameter::parseParametersStructLegacy(document);
    // The two items and "Btn" are kept. "Skip" has an unusable parameter type and no id, and
    // "NoParam" has an id but no parameter, so neither gives a record.
    ASSERT_EQ(list.size(), 3u);
    // The default was given as the text " -7", so text is converted to a number and a leading
    // space is accepted.
    EXPECT_EQ(list[0]->defaultValue, -7);
    auto choices = std::dynamic_pointer_cast<ChoiceDCParameter>(list[0]->type)->choices;
    EXPECT_EQ(choices, (std::map<std::int32_t, std::string>{{1, "z"}, {3, "x"}}));
    EXPECT_TRUE(list[0]->expressionAssignable);
    // An unknown parameter type in "items" keeps the record but leaves its type null. Code that
    // walks legacy lists has to test the type before using it.
    EXPECT_FALSE(list[1]->type);
    EXPECT_EQ(list[2]->identifier, "7");
    // In the keyed form the key serves as the description and the name stays empty. The assignable
    // list is matched against this description too, which is why "Btn" is flagged below.
    EXPECT_EQ(list[2]->description, "Btn");
    EXPECT_TRUE(list[2]->name.empty());
    EXPECT_TRUE(list[2]->expressionAssignable);
    auto button = std::dynamic_pointer_cast<BooleanDCParameter>(list[2]->type);
    EXPECT_EQ(button->on, 4);
    EXPECT_EQ(button->off, 2);
}

TEST(ParameterStructureDocuments, EffectParamsAndAbsoluteNames)
{
    // The second argument selects parameters by their document type, and an empty one selects them
    // all. Names come back without the effect type, so "CONFIG" and not "MULTI CONFIG".
    EXPECT_EQ(JsonParameter::getEffectParamsModern(DC::ParrowJQ, "array"), std::set<std::string>{"CONFIG"});
    EXPECT_EQ(JsonParameter::getEffectParamsModern(DC::ParrowJQ, "object"), std::set<std::string>{"HEAD EDIT"});
    const auto all = JsonParameter::getEffectParamsModern(DC::ParrowJQ, "");
    EXPECT_TRUE(all.count("GRAIN SHAPE") && all.count("Param1") && all.count("GRIT") && all.count("HEAD EDIT"));
    EXPECT_FALSE(all.count("TIME"));
    const auto cendral = JsonParameter::getEffectParamsModern(DC::CendralJQ, "");
    EXPECT_TRUE(cendral.count("STATE") && cendral.count("LOW END") && cendral.count("IMPULSE"));
    EXPECT_TRUE(JsonParameter::getEffectParamsModern(DC::Ruvenna, "").empty());
    // Documents whose state section is spelt "State" have no effect types either.
    for (DeviceType type : {DC::Osmuth, DC::Tobb, DC::Moorvale, DC::Hathervane, DC::Cendral})
        EXPECT_TRUE(JsonParameter::getEffectParamsModern(type, "object").empty()) << type;

    // The source differs by model: CendralJQ has two names, while ParrowJQ gives the same set as
    // its effect parameters. A new effect parameter in the ParrowJQ document therefore changes
    // this result as well.
    EXPECT_EQ(getAbsoluteParamNamesForDevice(DC::CendralJQ), (std::set<std::string>{"FEEDBACK", "SIZE"}));
    EXPECT_TRUE(getAbsoluteParamNamesForDevice(DC::Cendral).empty());
    EXPECT_TRUE(getAbsoluteParamNamesForDevice(DC::None).empty());
    EXPECT_EQ(getAbsoluteParamNamesForDevice(DC::ParrowJQ), all);
    EXPECT_EQ(defaultParams.size(), 14u);
}

TEST(EffectTypeRenaming, RenamesAddsStateAndDualList)
{
    rapidjson::Document document;
    // "a" occurs under both effect types while "b", "c" and "d" occur only under "T". "Param1"
    // sits outside "TYPE" and has to survive the renaming untouched.
    document.Parse(R"({"state":{"Param1":{"type":"cont"},"TYPE":{"T":{"a":{"type":"cont"},"b":{"type":"cont"},)"
                   R"("c":{"type":"cont"},"d":{"type":"integer","range":[1,5]}},"U":{"a":{"type":"cont"}}}}})");
    const auto map = collectParamsForRenaming(document["state"]);
    // The map holds one entry for each effect type that uses a name, so "a" has two, from "T" and
    // "U". For "d" the range [1,5] gives an end of 5.
    ASSERT_EQ(map.at("a").size(), 2u);
    EXPECT_EQ(map.at("d")[0].rangeEnd, 5);
    // All three calls change the document in place and build on each other. "STATE" is added after
    // the renaming and so appears without the "T " prefix.
    renameEffectTypeParams(document);
    addStateParameterToEffectTypes(document);
    addDualParamArray(document);
    std::vector<std::string> names;
    for (const auto& m : document["state"]["TYPE"]["T"].GetObject())
        names.push_back(m.name.GetString());
    // The order is part of the check: "STATE" comes first and the renamed members don't keep their
    // a, b, c, d sequence.
    EXPECT_EQ(names, (std::vector<std::string>{"STATE", "T c", "T a", "T b", "T d"}));
    EXPECT_TRUE(document["state"].HasMember("Param1"));
    EXPECT_EQ(document["dual param"].Size(), 9u);
    EXPECT_STREQ(document["dual param"][8].GetString(), "DUAL");

    rapidjson::Document own;
    // An existing "dual param" list is left alone, so its size stays 1 and doesn't become 9.
    own.Parse(R"({"dual param":["X"]})");
    addDualParamArray(own);
    EXPECT_EQ(own["dual param"].Size(), 1u);
    // With no "state" member this call returns quietly, whereas the renaming below raises an error
    // for the same document.
    addStateParameterToEffectTypes(own);
    EXPECT_THROW(renameEffectTypeParams(own), std::runtime_error);
}

// The filter holds names from the user section that the state section doesn't also have. For
// Nimbrel that makes 6 names, the same as its user count in the section table.
TEST(HistoryFilter, UserMembersThatAreNotState)
{
    const std::set<std::string> nimbrel = {"4-Stage Switch", "6-Stage Switch", "Expression Jack",
                                           "Current Preset", "4-Stage ON LED", "6-Stage ON LED"};
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Nimbrel), nimbrel);
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Ruvenna).size(), 16u);
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Osmuth).size(), 16u);
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Wexley).size(), 9u);
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Quor).size(), 7u);
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Tobb).size(), 9u);
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Lirra).size(), 7u);
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Moorvale).size(), 9u);
    // Six names are expected although the section table counts five user records for this model,
    // so the filter's size can't be taken from that count.
    EXPECT_EQ(JsonParameter::parseHistoryFilter(DC::Hathervane),
              (std::set<std::string>{"Footswitch", "Ensemble Switch", "Input Switch", "Expression Jack",
                                     "Current Preset", "LED"}));
    // Goes through JSON_Parser in place of JsonParameter. The seven models listed have no user
    // records in the section table, and Tindle has no document at all.
    for (DeviceType type :
         {DC::Halvorn, DC::Dunmarch, DC::CendralJQ, DC::ParrowJQ, DC::Tessaly, DC::Parrow, DC::Cendral, DC::Tindle})
        EXPECT_TRUE(JSON_Parser::getHistoryFilter(type).empty()) << type;
}

} // namespace

namespace {

TEST(ParameterStructureDocuments, RecordOrderPerModel)
{
    struct Row {
        DC::DeviceType type;
        // Must hold exactly three names, because it is compared as a whole with a vector of the
        // first three identifiers.
        std::vector<std::string> first;
        std::string last;
    };
    const Row rows[] = {
        {DC::Ruvenna, {"Echo Level", "Spring", "Mechanics"}, "feedback 4 LED"},
        {DC::Halvorn, {"Reverb", "Dry", "Speed"}, "Bypass Mode"},
        {DC::Osmuth, {"Drive", "Level", "Bass"}, "ON LED"},
        {DC::Nimbrel, {"MIDI Clock", "MIDI Expression", "Depth 6-Stage"}, "6-Stage ON LED"},
        {DC::Wexley, {"MIDI Clock", "MIDI Expression", "Intensity"}, "Reverb ON LED"},
        {DC::Quor, {"MIDI Clock", "MIDI Expression", "Dry"}, "ON LED"},
        {DC::Dunmarch, {"Tape Head", "Time", "Wow & Flutter"}, "Input Level"},
        {DC::Tobb, {"Mod", "Time", "Time 2"}, "ON LED"},
        {DC::Lirra, {"MIDI Clock", "MIDI Expression", "Wobble"}, "Doubletracker LED"},
        {DC::Moorvale, {"Verb", "Decay", "Low"}, "ON LED"},
        {DC::Hathervane, {"Ensemble", "Decay", "Pre-Delay"}, "LED"},
        {DC::Tessaly, {"19", "20", "17"}, "47"},
        {DC::Parrow, {"19", "20", "3"}, "47"},
        {DC::Cendral, {"19", "20", "17"}, "67"},
        {DC::CendralJQ, {"preset number", "active channel", "preset dirty"}, "FS LED BRIGHT"},
        {DC::ParrowJQ, {"preset number", "preset dirty", "active channel"}, "FS LED BRIGHT"},
    };
    for (const auto& row : rows) {
        const auto list = JsonParameter::parseParametersStruct(row.type);
        // Protects the three index reads and the back() call below from a list that is too short.
        ASSERT_GE(list.size(), 3u);
        std::vector<std::string> first = {list[0]->identifier, list[1]->identifier, list[2]->identifier};
        EXPECT_EQ(first, row.first) << row.type;
        EXPECT_EQ(list.back()->identifier, row.last) << row.type;
    }
}

} // namespace
