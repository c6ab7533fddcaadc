/*
 * Exercises the preset record as one JSON text with fields beside it (identifier, name, number,
 * engine, source), and the slot type made from it. Edits go through methods that rewrite the text;
 * values read from it are kept until the text or the model changes. Copies share the text until
 * one is edited, and a name may wait outside it until something reads or changes the text. Text
 * that cannot be parsed stays as it is when an edit fails. The last test runs writers and readers
 * on one record to check these rules across threads.
 */
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The text is taken as given, valid or not: tests pass "not json" to get a record whose edits
// fail. A shared pointer is returned because fill and the slot constructor are given one.
std::shared_ptr<Preset> numbered(const std::string& document, DC::DeviceType type)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setJsonParameters(document);
    return preset;
}

// The outer key is the preset number, which setNumber rewrites, and Speed is 10, the value the
// tests look for to tell an untouched document from an edited one.
const char* const kWexley =
    R"({"3":{"info":{"product":"Wexley","name":"Old","format":17},"state":{"Speed":10,"Bypass":false,"expression":[]}}})";

TEST(PresetRecord, NewRecordsStartEmpty)
{
    Preset preset;
    EXPECT_EQ(preset.uuid.getString().size(), 36u);
    EXPECT_EQ(preset.deviceType, -1);
    EXPECT_EQ(preset.number, -1);
    EXPECT_EQ(preset.engine, 0);
    EXPECT_EQ(preset.source, PresetSource::UNDEFINED);
    EXPECT_FALSE(preset.isBlank || preset.isReserved || preset.hasName);
    EXPECT_TRUE(PedalPreset().isBlank);
    EXPECT_FALSE(PedalPreset().getIsChanged());
    EXPECT_EQ(ExpressionParam().toe, 255);
}

TEST(PresetRecord, CopiesKeepOrRenewTheIdentifier)
{
    auto source = numbered(kWexley, DC::Wexley);
    // The blank flag tells the two ways of copying apart: copy keeps it under a new identifier,
    // copyWithUUID keeps the identifier and drops the flag.
    source->isBlank = true;
    source->setName("A", false);
    auto copy = source->copy();
    EXPECT_NE(copy->uuid, source->uuid);
    EXPECT_EQ(copy->getJsonParameters(), source->getJsonParameters());
    EXPECT_TRUE(copy->isBlank);
    auto same = source->copyWithUUID();
    EXPECT_EQ(same->uuid, source->uuid);
    EXPECT_FALSE(same->isBlank);
    EXPECT_EQ(same->getName(), "A");
    EXPECT_TRUE(copy->hasName && same->hasName); // the flag follows the copied name

    auto target = std::make_shared<Preset>();
    // LIBRARY differs from the UNDEFINED a new record starts with, so finding it after fill shows
    // that fill takes the identifier and text but leaves the target's own source.
    target->source = PresetSource::LIBRARY;
    target->fill(source);
    EXPECT_EQ(target->uuid, source->uuid);
    EXPECT_EQ(target->source, PresetSource::LIBRARY);
    EXPECT_EQ(target->getJsonParameters(), source->getJsonParameters());
}

// A slot is held as read, as listed and as the engine's preset: the copies
// hold one text until one of them changes it, and a change of one never
// reaches the others.
TEST(PresetRecord, CopiesShareOneDocumentUntilOneOfThemChangesIt)
{
    using Copy = std::function<std::shared_ptr<Preset>(const std::shared_ptr<Preset>&)>;
    // Each entry must give a second record holding the very text of the first. The slot's copy
    // passes through a temporary PedalPreset, so the text has to stay shared after the middle
    // record is gone.
    const std::vector<std::pair<const char*, Copy>> copies = {
        {"copy", [](const auto& p) { return p->copy(); }},
        {"copy with identifier", [](const auto& p) { return p->copyWithUUID(); }},
        {"slot of a preset", [](const auto& p) { return std::make_shared<PedalPreset>(p); }},
        {"slot's copy", [](const auto& p) { return PedalPreset(p).copyWithUUID(); }},
        {"slot made by the operations", [](const auto& p) { return PresetOps::makeSlot(*p); }},
        {"filled",
         [](const auto& p) {
             auto out = std::make_shared<Preset>();
             out->fill(p->copyWithUUID());
             return out;
         }},
    };
    using Edit = std::function<void(Preset&)>;
    // Each edit has to change the text, or the copy would rightly go on sharing it: Speed goes
    // from 10 to 77 and the number from 3 to 9.
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"parameter", [](Preset& p) { p.updateParameter("Speed", 77); }},
        {"name", [](Preset& p) { p.setName("New", true); }},
        {"name left for later",
         [](Preset& p) {
             // The name waits until the document is next used, so the read that follows brings it
             // into the copy's text before sharing is checked.
             p.setName("Later", false);
             p.writeNameToDocumentLater();
             (void)p.getParameters();
         }},
        {"number", [](Preset& p) { p.setNumber(9, true); }},
        {"numbers to words",
         [](Preset& p) {
             p.setJsonParameter("Speed", {{10, "ten"}});
         }},
        {"whole text", [](Preset& p) { p.setJsonParameters(R"({"3":{"info":{"name":"Other"},"state":{}}})"); }},
    };
    for (const auto& [copyName, makeCopy] : copies)
        for (const auto& [editName, edit] : edits) {
            // Six ways of copying times six edits make 36 pairs, so a failure has to name its
            // pair.
            SCOPED_TRACE(std::string(copyName) + ", " + editName);
            auto source = numbered(kWexley, DC::Wexley);
            auto copy = makeCopy(source);
            ASSERT_TRUE(copy);
            EXPECT_TRUE(copy->sharesDocumentWith(*source));
            edit(*copy);
            EXPECT_FALSE(copy->sharesDocumentWith(*source));
            EXPECT_NE(copy->getJsonParameters(), kWexley);
            EXPECT_EQ(source->getJsonParameters(), kWexley);
            // Values are kept apart from the text, so the source is checked through both: a leaked
            // value would not show in the text alone.
            EXPECT_EQ(source->getParameters().at("Speed"), 10);
        }

    // An edit that leaves the text as it was keeps it shared; a failed one
    // leaves both as they were.
    auto source = numbered(kWexley, DC::Wexley);
    auto copy = source->copyWithUUID();
    copy->updateParameter("Speed", 10);
    EXPECT_TRUE(copy->sharesDocumentWith(*source));
    auto broken = numbered("not json", DC::Wexley);
    auto brokenCopy = broken->copy();
    brokenCopy->updateParameter("Speed", 3);
    EXPECT_TRUE(brokenCopy->sharesDocumentWith(*broken));
    EXPECT_EQ(broken->getJsonParameters(), "not json");
    EXPECT_FALSE(Preset().sharesDocumentWith(Preset())); // no text is not one text
}

TEST(PresetRecord, NameAndNumberAreWrittenIntoTheDocument)
{
    auto preset = numbered(kWexley, DC::Wexley);
    // An empty name clears hasName, yet it is still written, as an empty string, in place of Old.
    preset->setName("", true);
    EXPECT_FALSE(preset->hasName);
    EXPECT_NE(preset->getJsonParameters().find(R"("name":"")"), std::string::npos);
    preset->setName("Quote \" here", true);
    EXPECT_TRUE(preset->hasName);
    EXPECT_NE(preset->getJsonParameters().find(R"("name":"Quote \" here")"), std::string::npos);
    preset->setNumber(7, false);
    EXPECT_EQ(preset->number, 7);
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // text begins with the new number as its outer key, although setNumber was given false.
    EXPECT_EQ(preset->getJsonParameters().rfind(R"({"7":)", 0), 0u);
}

// A name left for the document reaches it as setName(name, true) would have
// written it then, whatever reads or changes the document or the name first.
TEST(PresetRecord, ANameLeftForTheDocumentIsInItWhereverTheDocumentGoes)
{
    const std::string other = R"({"3":{"info":{"product":"Wexley","name":"Other","format":17},"state":{}}})";
    struct Case {
        const char* what;
        // The step runs on two records, one with the name written at once and one with it still
        // waiting, and both must answer with the same text.
        std::function<std::string(Preset&)> then;
    };
    const std::vector<Case> cases = {
        {"read", [](Preset& p) { return p.getJsonParameters(); }},
        {"read as the caller holding the lock reads it", [](Preset& p) { return p.getJsonParametersUnsafe(); }},
        {"copied", [](Preset& p) { return p.copy()->getJsonParameters(); }},
        {"copied with its identifier", [](Preset& p) { return p.copyWithUUID()->getJsonParameters(); }},
        {"filled into another",
         [](Preset& p) {
             auto target = std::make_shared<Preset>();
             // The record belongs to the caller, so the pointer gets a deleter that does nothing;
             // it must not outlive the record.
             std::shared_ptr<Preset> source(&p, [](Preset*) {});
             target->fill(source);
             return target->getJsonParameters();
         }},
        {"of another model later",
         [](Preset& p) {
             // A plain assignment to a field tells the record nothing, so the waiting name must
             // still be written as it would have been under the Wexley model.
             p.deviceType = DC::CendralJQ;
             return p.getJsonParameters();
         }},
        {"renamed without the document",
         [](Preset& p) {
             p.setName("Later", false);
             return p.getJsonParameters();
         }},
        {"renamed with the document",
         [](Preset& p) {
             p.setName("Later", true);
             return p.getJsonParameters();
         }},
        {"edited",
         [](Preset& p) {
             p.updateParameter("Speed", 3);
             return p.getJsonParameters();
         }},
        {"given a new document",
         [other](Preset& p) {
             // In the eager record the name went into the text now replaced, so the waiting one
             // must not end up as a difference in the new text.
             p.setJsonParameters(other);
             return p.getJsonParameters();
         }},
        {"numbered",
         [](Preset& p) {
             p.setNumber(5, false);
             return p.getJsonParameters();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto eager = numbered(kWexley, DC::Wexley);
        eager->setName("Lead", false);
        eager->setName(eager->getName(), true);
        auto later = numbered(kWexley, DC::Wexley);
        later->setName("Lead", false);
        later->writeNameToDocumentLater();
        const std::string shown = c.then(*later);
        EXPECT_EQ(shown, c.then(*eager));
        EXPECT_EQ(later->getJsonParameters(), eager->getJsonParameters());
        EXPECT_EQ(later->getName(), eager->getName());
    }
    auto later = numbered(kWexley, DC::Wexley);
    later->setName("Lead", false);
    later->writeNameToDocumentLater();
    // Comparing two records would also succeed if neither held the name, so one direct look at the
    // text settles it.
    EXPECT_NE(later->getJsonParameters().find(R"("name":"Lead")"), std::string::npos);
}

TEST(PresetRecord, FailedEditsLeaveTheDocument)
{
    auto preset = numbered("not json", DC::Wexley);
    preset->updateParameter("Speed", 3);
    preset->setName("X", true);
    EXPECT_EQ(preset->getJsonParameters(), "not json");
    EXPECT_EQ(preset->getName(), "X");
    EXPECT_TRUE(preset->getParameters().empty());
    EXPECT_EQ(preset->getTime(), 0.0f);
}

TEST(PresetRecord, ParametersByModelGroup)
{
    auto other = numbered(R"({"1":{"info":{"name":"n"},"state":{"Gain":4,"On":true}}})", DC::Tindle);
    other->updateParameters({{"Gain", 9}, {"On", 0}});
    auto values = other->getParameters();
    EXPECT_EQ(values["Gain"], 9);
    EXPECT_EQ(values["On"], 0);
    // An empty map selects nothing, unlike the call without arguments. A filled map picks the
    // listed values and renames them, so Gain comes back as Level and On is left out.
    EXPECT_TRUE(other->getParameters({}).empty());
    auto renamed = other->getParameters({{"Gain", "Level"}});
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed["Level"], 9);
}

// The values are kept between reads: every change of the document, of the
// same size or not, and of the model is read anew.
TEST(PresetRecord, ParametersFollowEveryChangeOfTheDocumentAndTheModel)
{
    auto preset = numbered(R"({"1":{"info":{"name":"n"},"state":{"Gain":4,"On":true}}})", DC::Tindle);
    EXPECT_EQ(preset->getParameters()["Gain"], 4);
    preset->updateParameter("Gain", 5); // the document keeps its size
    EXPECT_EQ(preset->getParameters()["Gain"], 5);
    EXPECT_EQ(preset->getParameters()["Gain"], 5);
    preset->setJsonParameters(R"({"1":{"info":{"name":"n"},"state":{"Gain":12}}})");
    const auto values = preset->getParameters();
    EXPECT_EQ(values.at("Gain"), 12);
    // On was in the replaced text, so finding it here would mean old values had been merged with
    // the new ones.
    EXPECT_EQ(values.count("On"), 0u);
    const auto tindle = preset->getParameters();
    // The field is assigned directly, with no method called, so the next read has to notice by
    // itself that the model differs from the one the kept values were read for.
    preset->deviceType = DC::ParrowJQ;
    const auto parrow = preset->getParameters();
    preset->deviceType = DC::Tindle;
    EXPECT_EQ(preset->getParameters(), tindle);
    EXPECT_NE(parrow, tindle);
}

// A byte-opcode preset's engine follows the effect type written into its
// document, as an image read from the pedal gives it: the badge and the
// library show what the preset now plays.
TEST(PresetRecord, AnEffectTypeWrittenIntoAByteOpcodePresetIsItsEngine)
{
    const char* const parrow = R"({"info":{"product":"Parrow","name":"A","format":1},"knob":{"Time":5,)"
                               R"("Type encoder":0},"effect_type":0,"param":{}})";
    auto preset = numbered(parrow, DC::Parrow);
    ASSERT_EQ(preset->getPresetEngine().letter, "R");
    // The live state's map names the effect type by its preset key.
    preset->updateParameters({{"effect_type", 9}, {"Time", 6}});
    EXPECT_EQ(preset->engine, 9);
    EXPECT_EQ(preset->getPresetEngine().name, "Digital");
    EXPECT_EQ(preset->getParameters()["Time"], 6);
    // Where both are given the knob's value is the document's, and the engine's.
    preset->updateParameters({{"effect_type", 9}, {"Type encoder", 5}});
    EXPECT_EQ(preset->engine, 5);
    // Other values leave the engine.
    preset->updateParameter("Time", 7);
    EXPECT_EQ(preset->engine, 5);
    // A document without an effect type, or one that cannot be edited, keeps the engine.
    auto bare = numbered(R"({"info":{"product":"Parrow","name":"B"},"knob":{"Time":5}})", DC::Parrow);
    bare->engine = 2;
    bare->updateParameters({{"effect_type", 9}});
    EXPECT_EQ(bare->engine, 2);
    auto broken = numbered("not json", DC::Tessaly);
    broken->engine = 4;
    broken->updateParameters({{"effect_type", 9}});
    EXPECT_EQ(broken->engine, 4);
}

TEST(PresetRecord, EngineOfTwoChannelsPacksBothIds)
{
    Preset preset;
    // The first id goes into the high byte and the linked one into the low: 3 * 256 + 5 = 773.
    // Without a linked engine the id is stored unshifted, as the 3 below.
    PresetEngine engine{3, "x", "x", {}, std::make_shared<PresetEngine>(PresetEngine{5, "y", "y", {}, nullptr})};
    preset.setPresetEngine(engine);
    EXPECT_EQ(preset.engine, 773);
    engine.linked.reset();
    preset.setPresetEngine(engine);
    EXPECT_EQ(preset.engine, 3);
    preset.deviceType = DC::Cendral;
    preset.engine = 4;
    EXPECT_EQ(preset.getPresetEngine().name, "Rubrix");
}

TEST(PresetRecord, SetJsonParameterTurnsNumbersIntoWords)
{
    // Two values match, one at the top and one nested, and the spaces around a colon survive.
    // Three near misses stay: 2 has no word in the map, NOSTATE merely ends with the key, and -1
    // must not be read as 1.
    auto preset =
        numbered(R"({"0":{"state":{"STATE":1,"x":{"STATE" : 1},"y":[{"STATE":2}],"NOSTATE":1,"z":{"STATE":-1}}}})",
                 DC::CendralJQ);
    preset->setJsonParameter("STATE", {{1, "ON"}});
    EXPECT_EQ(preset->getJsonParameters(),
              R"({"0":{"state":{"STATE":"ON","x":{"STATE" : "ON"},"y":[{"STATE":2}],"NOSTATE":1,"z":{"STATE":-1}}}})");
    // The number does not fit 32 bits, and the call throws instead of leaving it.
    auto huge = numbered(R"({"STATE":99999999999})", DC::CendralJQ);
    EXPECT_ANY_THROW(huge->setJsonParameter("STATE", {{1, "ON"}}));
}

TEST(PresetRecord, ImpulsesOnlyOnTheImpulseModel)
{
    auto preset = numbered(R"({"0":{"state":{"channel":[{"IMPULSE":"a"},{"IMPULSE":"b"}]}}})", DC::ParrowJQ);
    EXPECT_TRUE(preset->getImpulses().empty());
    const std::string before = preset->getJsonParameters();
    preset->updateImpulses("c", "d");
    EXPECT_EQ(preset->getJsonParameters(), before);
}

TEST(PresetRecord, CompactModelExpressionNamesAreLowerCase)
{
    auto preset = numbered(R"({"0":{"info":{"name":"n"},"state":{"expression":[{"knob":"Speed","heel":1,"toe":2}]}}})",
                           DC::Wexley);
    auto expressions = preset->getExpressionParameters();
    ASSERT_EQ(expressions.count("Speed"), 1u);
    EXPECT_EQ(expressions["Speed"].name, "speed");
}

TEST(PresetRecord, LogSectionNamesThePreset)
{
    Preset preset;
    preset.setName("Lead", false);
    preset.number = 4;
    preset.source = PresetSource::BACKUP;
    MidiLog::MidiLogEntry entry;
    preset.collectLogData(entry);
    ASSERT_TRUE(entry.preset.has_value());
    EXPECT_EQ(entry.preset->name, "Lead");
    EXPECT_EQ(entry.preset->number, 4);
    EXPECT_EQ(static_cast<int>(entry.preset->source), 1);
    EXPECT_FALSE(entry.preset->dirty);
    EXPECT_EQ(preset.getContext(), MidiLog::Context::Preset);
}

TEST(PedalPresetRecord, MadeFromAPresetAndChangedFlag)
{
    auto source = numbered(kWexley, DC::Wexley);
    // Making a slot carries the blank flag over, which copyWithUUID on a plain preset does not.
    // Marking the slot changed clears it, while setting the changed flag to false leaves it.
    source->isBlank = true;
    source->number = 3;
    PedalPreset slot(source);
    EXPECT_EQ(slot.uuid, source->uuid);
    EXPECT_TRUE(slot.isBlank);
    EXPECT_EQ(slot.number, 3);
    slot.setIsChanged(false, "test");
    EXPECT_TRUE(slot.isBlank);
    slot.setIsChanged(true, "test");
    EXPECT_FALSE(slot.isBlank);
    auto copy = slot.copyWithUUID();
    EXPECT_EQ(copy->uuid, slot.uuid);
    EXPECT_TRUE(copy->getIsChanged());
    EXPECT_EQ(copy->getParameters().at("Speed"), 10);
}

TEST(DefaultPresets, OsmuthHasSixFactoryPresets)
{
    const auto presets = DC::DeviceTypes::getDefaultPresetList(DC::Osmuth);
    const char* names[] = {"Clean Jangle", "Classic Clean", "Crown Jewel", "Punchy '59", "Clean '59", "American Push"};
    ASSERT_EQ(presets.size(), 6u);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        ASSERT_TRUE(presets[i]);
        EXPECT_EQ(presets[i]->getName(), names[i]);
        EXPECT_EQ(presets[i]->deviceType, DC::Osmuth);
    }
    EXPECT_EQ(
        OsmuthDefaultPresets()[0],
        R"({"0":{"info":{"product":"Osmuth","name":"Clean Jangle","format":17},"state":{"Drive":117,"Level":92,"Bass":127,"Middle":127,"Treble":127,"Room":67,"Amp":"chime","Cab":"2A","Reverb":"small","Bypass":false}}})");
    // Two calls must build separate records, since the list hands out pointers and an edit through
    // one would otherwise reach the other.
    EXPECT_NE(DC::DeviceTypes::getDefaultPresetList(DC::Osmuth)[0], presets[0]);
    EXPECT_TRUE(DC::DeviceTypes::getDefaultPresetList(DC::Wexley).empty());
}

// Readers on some threads while others write: every read sees a whole document.
TEST(PresetRecord, ConcurrentReadsAndWritesOfOnePreset)
{
    auto preset = numbered(kWexley, DC::Wexley);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    // The writers go in first, at 0 and 1. Names such as "Name 0" and "Name 1199" differ in
    // length, so the text grows and shrinks while it is read.
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                preset->updateParameter("Speed", i);
                preset->setName("Name " + std::to_string(t * 1000 + i), true);
                preset->setNumber(i % 5, false);
            }
        });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                // A text caught halfway through a change would fail to parse, so parsing each read
                // is the test for tearing.
                rapidjson::Document document;
                document.Parse(preset->getJsonParameters().c_str());
                if (document.HasParseError())
                    ++torn;
                (void)preset->getParameters();
                (void)preset->getName();
                // A copy edited while the record changes: the two never
                // share a change.
                auto copy = preset->copy();
                copy->updateParameter("Speed", -1);
                (void)copy->getJsonParameters();
            }
        });
    // Writers are joined first; the readers loop until stop is set, so joining one earlier would
    // wait forever.
    threads[0].join();
    threads[1].join();
    stop = true;
    threads[2].join();
    threads[3].join();
    EXPECT_EQ(torn, 0);
    // Both writers end on Speed 199, so whichever writes last leaves that value, and the -1 given
    // to the copies must not show up.
    EXPECT_EQ(preset->getParameters().at("Speed"), 199);
}

} // namespace
