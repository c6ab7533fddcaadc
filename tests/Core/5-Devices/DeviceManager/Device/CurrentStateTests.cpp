/*
 * Exercises CurrentState on its own, with no device behind it. Each test builds a state over the
 * three parameters of list() and a null second argument, feeds it values or presets made by
 * preset(), and reads the result back through the state's maps, flags and copies. Several checks
 * depend on call order: the first preset a state receives is handled differently from later ones,
 * and one of the copy calls alters the held preset. The change flag, the source and the slot
 * number are therefore tested in sequences rather than one call at a time.
 */
#include "DeviceManager/Device/CurrentState.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <gtest/gtest.h>

namespace {

// Identifier and name are the same text here, so a value can be looked up under one key in both
// the identifier maps and the name map.
std::shared_ptr<DCDeviceParameter> record(const std::string& id, DCParamTarget target, int defaultValue = 0)
{
    auto r = std::make_shared<DCDeviceParameter>();
    r->identifier = id;
    r->name = id;
    r->target = target;
    r->defaultValue = defaultValue;
    r->type = std::make_shared<ContinuousDCParameter>();
    return r;
}

// Every call makes new records, so states built in different tests share no parameters. Two
// records are STATE and one is CONFIG; Tone is the one with a non-zero default, 3.
ParameterList list()
{
    return ParameterList({record("Mix", DCParamTarget::STATE), record("Tone", DCParamTarget::STATE, 3),
                          record("MIDI Channel", DCParamTarget::CONFIG)});
}

// A preset of a model read by the plain reader: {"1":{"state":{...}}}.
std::shared_ptr<Preset> preset(int mix, int tone, int number = 1)
{
    auto p = std::make_shared<Preset>();
    p->deviceType = 13;
    p->number = number;
    p->setName("P" + std::to_string(number), false);
    // The numbers are spliced into the JSON text: preset(10, 20) gives
    // "state":{"Mix":10,"Tone":20}. "MIDI Channel" is absent, so a preset from here carries values
    // for the two STATE parameters alone.
    p->setJsonParameters(R"({"1":{"info":{"product":"x","name":"P","format":1},"state":{"Mix":)" + std::to_string(mix) +
                         R"(,"Tone":)" + std::to_string(tone) + "}}}");
    return p;
}

} // namespace

TEST(CurrentState, ValuesChangeFlagAndUnknownIds)
{
    CurrentState state(list(), nullptr);
    // The return value tells whether the stored value changed, while the third argument sets the
    // change flag. The two are independent: the later call with an unknown id returns false and
    // still clears the flag.
    EXPECT_TRUE(state.setParameterValue("Mix", 5, true));
    EXPECT_TRUE(state.isChanged());
    EXPECT_FALSE(state.setParameterValue("Mix", 5, true)); // same value
    EXPECT_FALSE(state.setParameterValue("x", 5, false));  // unknown id still applies the flag
    EXPECT_FALSE(state.isChanged());
    // A global value reports its own change but leaves the preset's change flag as it was.
    EXPECT_TRUE(state.setGlobalValue("MIDI Channel", 2));
    EXPECT_FALSE(state.isChanged());

    const auto cell = state.getParameterValue("Tone");
    ASSERT_TRUE(cell);
    state.setParameterValue("Tone", 9, false);
    EXPECT_EQ(cell->load(), 9); // the cell is shared with the list
    // Lookup by identifier is case-sensitive, although the map checked next has its keys in lower
    // case. A key taken from that map cannot be passed back as an identifier.
    EXPECT_FALSE(state.getParameterValue("tone"));
    EXPECT_EQ(state.getCurrentStateIDMap(), (CurrentState::Values{{"midi channel", 2}, {"mix", 5}, {"tone", 9}}));
    EXPECT_EQ(state.parameterTarget("MIDI Channel"), DCParamTarget::CONFIG);
    EXPECT_FALSE(state.parameterTarget("x"));
}

// The polling comparison keeps one map from pass to pass: whatever it held
// before, a refresh leaves exactly the map a fresh read gives.
TEST(CurrentState, ARefreshedPresetIdMapEqualsAFreshOne)
{
    CurrentState state(list(), nullptr);
    state.setParameterValue("Mix", 5, false);
    const auto fresh = [&] { return state.getCurrentStatePresetIDMap(); };
    struct Case {
        const char* what;
        CurrentState::Values held;
    };
    // Each row is a different leftover that the refresh has to replace. The last one has three
    // keys, as many as the real map, so comparing sizes alone would keep A, B and C.
    const Case cases[] = {
        {"empty", {}},
        {"the same identifiers, old values", {{"MIDI Channel", 7}, {"Mix", 0}, {"Tone", 0}}},
        {"one identifier fewer", {{"Mix", 1}, {"Tone", 1}}},
        {"one identifier more", {{"MIDI Channel", 7}, {"Mix", 0}, {"Spread", 4}, {"Tone", 0}}},
        {"other identifiers of the same count", {{"A", 1}, {"B", 2}, {"C", 3}}},
    };
    // All rows share one state, which is why Tone goes back to its default 3 at the end of each
    // pass. Without that, the next row's first refresh would start from 11.
    for (const auto& c : cases) {
        auto held = c.held;
        state.refreshCurrentStatePresetIDMap(held);
        EXPECT_EQ(held, fresh()) << c.what;
        // Refreshed again after a change, in place.
        state.setParameterValue("Tone", 11, false);
        state.refreshCurrentStatePresetIDMap(held);
        EXPECT_EQ(held, fresh()) << c.what << ", after a change";
        state.setParameterValue("Tone", 3, false);
    }
}

// DEVICE_STORAGE is the one source of the four that is converted: it is stored as DEVICE. A new
// state per row keeps an earlier row's source from satisfying the check.
TEST(CurrentState, SourceIsStoredAsTheTableSays)
{
    struct Case {
        Source given;
        Source stored;
    };
    for (const auto& c : {Case{Source::DEVICE_STORAGE, Source::DEVICE}, Case{Source::UNKNOWN, Source::UNKNOWN},
                          Case{Source::APP, Source::APP}, Case{Source::DEVICE, Source::DEVICE}}) {
        CurrentState state(list(), nullptr);
        state.setCurrentPreset(preset(1, 2), c.given);
        EXPECT_EQ(state.getPresetSource(), c.stored);
    }
}

TEST(CurrentState, FirstPresetIsCopiedLaterOnesFillTheHeldObject)
{
    CurrentState state(list(), nullptr);
    const auto first = preset(10, 20);
    state.setCurrentPreset(first, Source::APP);
    const auto held = state.currentPresetCopyWithUUID();
    // The first preset is held as a copy with a uuid of its own. The second preset below fills
    // that held object and brings its uuid along, so the uuids match from then on.
    EXPECT_NE(held->uuid.getString(), first->uuid.getString());
    EXPECT_EQ(state.getCurrentStateNameMap().at("Mix"), 10);

    const auto second = preset(30, 40, 2);
    state.setCurrentPreset(second, Source::APP);
    EXPECT_EQ(state.currentPresetCopyWithUUID()->uuid.getString(), second->uuid.getString());
    EXPECT_EQ(state.getCurrentStateNameMap().at("Tone"), 40);
    EXPECT_TRUE(state.getDiffFromCurrentState(second).empty());
    // The difference lists the identifiers whose values differ, with the value from the preset
    // passed in: Mix is 30 on both sides and drops out, Tone is 40 in the state and 41 in the
    // argument, so 41 is reported.
    EXPECT_EQ(state.getDiffFromCurrentState(preset(30, 41)), (CurrentState::Values{{"Tone", 41}}));
}

TEST(CurrentState, CopiesTakeTheCurrentSlotNumber)
{
    CurrentState state(list(), nullptr);
    state.setCurrentPreset(preset(1, 2, 3), Source::APP);
    // The state's slot number and the number inside the held preset can disagree, here 5 against
    // 3. The copy that keeps the uuid leaves the 3 alone; currentPresetCopy() writes the 5 into
    // the held preset and gives its copy a new uuid. The order of the two calls matters for the
    // checks below.
    state.mCurrentPresetNumber = 5;
    const auto withUuid = state.currentPresetCopyWithUUID();
    EXPECT_EQ(PresetOps::number(*withUuid), 3);
    const auto copy = state.currentPresetCopy();
    EXPECT_EQ(PresetOps::number(*copy), 5);
    EXPECT_NE(copy->uuid.getString(), withUuid->uuid.getString());
    EXPECT_EQ(PresetOps::number(*state.currentPresetCopyWithUUID()), 5); // the held preset was renumbered
}

// For the flag to reach the slot, the state must hold the slot object itself, and a first
// setCurrentPreset would hold a copy. updateCurrentPresetAsBlank therefore comes first in both
// halves, which then differ in the source alone.
TEST(CurrentState, ChangeFlagReachesOnlyASlotFromThePedal)
{
    auto slot = std::make_shared<PedalPreset>(preset(1, 2));
    PresetOps::setBlank(*slot, false);
    CurrentState fromPedal(list(), nullptr);
    fromPedal.updateCurrentPresetAsBlank(slot, "ignored", 1); // holds the slot object itself
    EXPECT_TRUE(fromPedal.isCurrentPresetBlank());
    // This call sets the source to DEVICE, which lets hasUnsavedChanges pass the flag on to the
    // slot. With APP, as below, the state reports a change and the slot stays unmarked.
    fromPedal.setCurrentPreset(slot, Source::DEVICE);
    fromPedal.hasUnsavedChanges(true, "test");
    EXPECT_TRUE(slot->getIsChanged());

    auto other = std::make_shared<PedalPreset>(preset(1, 2));
    CurrentState fromApp(list(), nullptr);
    fromApp.updateCurrentPresetAsBlank(other, "ignored", 1);
    fromApp.setCurrentPreset(other, Source::APP);
    fromApp.hasUnsavedChanges(true, "test");
    EXPECT_TRUE(fromApp.isChanged());
    EXPECT_FALSE(other->getIsChanged());
}

TEST(CurrentState, ExpressionsAndImpulsePaths)
{
    CurrentState state(list(), nullptr);
    state.setDefaultExpression({{"Mix", {"Mix", true, 0, 255}}});
    // An empty list falls back to the default assignment, hence one entry. A list with entries
    // replaces the default, so the heel of Mix becomes 10 instead of 0.
    state.setExpressionParameterList({});
    EXPECT_EQ(state.getExpressionParameters().size(), 1u);
    state.setExpressionParameterList({{"Mix", {"Mix", true, 10, 20}}, {"Tone", {"Tone", true, 1, 2}}});
    EXPECT_EQ(state.getExpressionParameters().at("Mix").heel, 10);
    // Removal goes by name: the other fields passed here differ from the stored Tone assignment
    // and it is still taken out.
    state.removeExpressionParameter({"Tone", false, 0, 0});
    EXPECT_EQ(state.getExpressionParameters().count("Tone"), 0u);

    // The path is kept separately for each value of the flag, so storing it under true leaves the
    // path read with false empty.
    state.setCh2ImpulsePath("/ir/a.flac", true);
    EXPECT_EQ(state.getImpulsePath(true).channel2, "/ir/a.flac");
    EXPECT_EQ(state.getImpulsePath(false).channel2, "");
}
