/*
 * Checks the traits that decide which messages a pedal is sent. The yes-or-no answers of a profile
 * are gathered into one comparable struct and held against the expected set for each model, with
 * the plain defaults for models that have no entry. Further tests cover the writes that turn into
 * control changes, the uniqueness of names in the lists, and the display modes, banks and knob
 * assignments of the Kavrinth pedals.
 */
#include "Profiles/ModelProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using DC::DeviceType;

// The answers whose mistakes would send a pedal the wrong messages, or
// none: how it selects, restores, refreshes and frames its settings.
struct Answers {
    // The defaults are the expected answers of a model without quirks, so changing one changes
    // what the test demands of each model not listed below.
    bool selectsWithLoad = false;
    bool reselectsAfterRestore = false;
    // The one flag that is true by default; kCompact and kTwoChannel both turn it off.
    bool takesStoreObject = true;
    bool refreshesSlotInPlace = false;
    bool readsPresetList = false;
    bool answersUserRead = false;
    bool expressionsInState = false;
    bool keepsSettingsWords = false;
    bool bareSettingsPayload = false;
    bool documentNamesSlot = false;
    DC::CurrentPresetWrite write = DC::CurrentPresetWrite::Other;
    // Compares all members, so a new one is included by itself. It must also be filled in
    // answersOf(), or both sides would keep its default and the check would prove nothing.
    friend bool operator==(const Answers&, const Answers&) = default;
};

Answers answersOf(const DC::ProtocolTraits& p)
{
    // Filled by position, so the order must follow the members of Answers. Two flags swapped here
    // would still compile.
    return {p.selectsWithLoad,     p.reselectsAfterRestore, p.takesStoreObject,   p.refreshesSlotInPlace,
            p.readsPresetList,     p.answersUserRead,       p.expressionsInState, p.keepsSettingsWords,
            p.bareSettingsPayload, p.documentNamesSlot,     p.currentPresetWrite};
}

std::string describe(const Answers& a)
{
    std::string text;
    auto add = [&](const char* name, bool on) { text += std::string(name) + (on ? "=1 " : "=0 "); };
    add("load", a.selectsWithLoad);
    add("reselect", a.reselectsAfterRestore);
    add("store", a.takesStoreObject);
    add("inPlace", a.refreshesSlotInPlace);
    add("list", a.readsPresetList);
    add("user", a.answersUserRead);
    add("exprInState", a.expressionsInState);
    add("words", a.keepsSettingsWords);
    add("bare", a.bareSettingsPayload);
    add("slotInDoc", a.documentNamesSlot);
    // The write mode is printed as its number in the enum.
    return text + "write=" + std::to_string(static_cast<int>(a.write));
}

// The seven of family 0x17 and the Hathervane.
constexpr Answers kCompact{true, true, false, true, true, true, true, true, false, false};
// Ten flags in the order of the members; the write mode is left out and stays Other.
constexpr Answers kTwoChannel{false, false, false, true, true, false, false, true, false, false};

TEST(ProtocolTraits, EachModelAnswersAsItsPedalIsSpokenTo)
{
    // Starts as a copy of the compact answers, so that only the differences are spelled out.
    Answers ruvenna = kCompact;
    ruvenna.takesStoreObject = true;
    ruvenna.documentNamesSlot = true;
    // Written out in full because it differs from the compact answers in several places, among
    // them the write mode.
    Answers osmuth{
        true, true, true, true, true, false, false, false, true, false, DC::CurrentPresetWrite::EachSettingWaited};
    Answers nimbrel = kCompact;
    nimbrel.documentNamesSlot = true;
    Answers hathervane = kCompact;
    hathervane.write = DC::CurrentPresetWrite::EachSettingQueued;
    // Starts from the defaults and not from kCompact: reading the preset list is its only
    // difference from a model without quirks.
    Answers halvorn;
    halvorn.readsPresetList = true;
    const std::map<DeviceType, Answers> quirks{
        {DC::Ruvenna, ruvenna},      {DC::Osmuth, osmuth},         {DC::Halvorn, halvorn},
        {DC::Nimbrel, nimbrel},      {DC::Wexley, kCompact},       {DC::Quor, kCompact},
        {DC::Dunmarch, kCompact},    {DC::Tobb, kCompact},         {DC::Lirra, kCompact},
        {DC::Moorvale, kCompact},    {DC::Hathervane, hathervane}, {DC::CendralJQ, kTwoChannel},
        {DC::ParrowJQ, kTwoChannel},
    };
    // Every other model, and no model at all, has none of these.
    for (int i = -1; i < static_cast<int>(DC::allProfiles().size()); ++i) {
        // The loop casts the size to int because -1 compared with an unsigned size would become a
        // huge number, and the loop would not run at all.
        const auto type = static_cast<DeviceType>(i);
        const auto it = quirks.find(type);
        // A model without an entry is compared with a default Answers, not skipped, so an
        // unexpected quirk is caught.
        const Answers expected = it == quirks.end() ? Answers{} : it->second;
        const Answers actual = answersOf(DC::profileOf(type).protocol);
        // describe() spells out the flags by name; gtest would print a struct it doesn't know as
        // raw bytes.
        EXPECT_EQ(actual, expected) << "model " << i << ": " << describe(actual) << "\n expected "
                                    << describe(expected);
    }
}

TEST(ProtocolTraits, WritesThatBecomeControlChanges)
{
    using Value = DC::ControlChangeWrite::Value;
    struct Row {
        DeviceType type;
        std::string_view parameter;
        int controller;
        Value value;
    };
    // The complete list: a write found in a profile but not here fails in the loop, and one listed
    // here but found nowhere leaves the count below three.
    const std::vector<Row> rows{{DC::Tobb, "Config", 22, Value::SevenBits},
                                {DC::Moorvale, "Verb", 11, Value::PlusOne},
                                {DC::Moorvale, "Mod", 15, Value::PlusOne}};
    std::size_t seen = 0;
    for (const auto* profile : DC::allProfiles())
        for (const auto& change : profile->protocol.controlChangeWrites) {
            ++seen;
            // Looks for model and parameter together, since one model can have several writes, as
            // the Moorvale does.
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                return r.type == profile->type && r.parameter == change.parameter;
            });
            // Must stop the test, as the lines after it read through the iterator.
            ASSERT_NE(row, rows.end()) << "model " << profile->type << " " << change.parameter;
            EXPECT_EQ(change.controller, row->controller);
            EXPECT_EQ(change.value, row->value);
        }
    EXPECT_EQ(seen, rows.size());
}

// A name listed twice would make a second assignment or button unreachable.
TEST(ProtocolTraits, ListsNameEachParameterOnce)
{
    for (const auto* profile : DC::allProfiles()) {
        const auto& p = profile->protocol;
        // Duplicates collapse in the set, so a size smaller than the list's reveals them. The
        // string_view compares text; pointers to equal names might differ.
        const std::set<std::string_view> expressions(p.expressionParameters.begin(), p.expressionParameters.end());
        EXPECT_EQ(expressions.size(), p.expressionParameters.size()) << "model " << profile->type;
        std::set<std::string_view> buttons;
        for (const auto& button : p.interfaceButtons)
            EXPECT_TRUE(buttons.insert(button.name).second) << "model " << profile->type << " " << button.name;
        // Each engine's list is checked on its own, so the same name may appear under two engines.
        for (const auto& [selector, list] : p.knobAssignments) {
            const std::set<std::string_view> names(list.begin(), list.end());
            EXPECT_EQ(names.size(), list.size()) << "model " << profile->type << " engine " << selector;
        }
    }
    // Each channel of a two-channel model has its own seven.
    for (const auto type : {DC::CendralJQ, DC::ParrowJQ}) {
        const auto& names = DC::profileOf(type).protocol.expressionParameters;
        // The split below relies on this size: indexes 0 to 6 belong to the first channel and 7 to
        // 13 to the second.
        ASSERT_EQ(names.size(), 14u);
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(names[i].starts_with(i < 7 ? "[1]" : "[2]")) << names[i];
    }
}

TEST(ProtocolTraits, KavrinthPedals)
{
    struct Row {
        DeviceType type;
        std::vector<std::string_view> modes;
        int slotsPerBank;
        int timeFormatOffset;
        DC::ImageTimeField imageTime;
        std::size_t engines; // with knob assignments
    };
    const std::vector<Row> rows{
        {DC::Parrow, {"BPM", "MS", "NAME"}, 2, 14, DC::ImageTimeField::EarlyPackedSingle, 0},
        {DC::Tessaly, {"BPM", "Hz", "NAME"}, 2, 9, DC::ImageTimeField::PackedSingle, 12},
        {DC::Cendral, {"TIME", "NAME"}, 3, 9, DC::ImageTimeField::Whole, 12},
    };
    for (const auto& row : rows) {
        const auto& p = DC::profileOf(row.type).protocol;
        std::vector<std::string_view> modes;
        // Starts empty for each model, so two models may use the same format number but two time
        // modes of one model may not.
        std::set<int> formats;
        for (const auto& mode : p.displayModes) {
            modes.push_back(mode.name);
            // The globals' time format picks one time mode; the name needs no writes.
            if (mode.shows == DC::DisplayShows::Name)
                EXPECT_TRUE(mode.writes.empty());
            else
                EXPECT_TRUE(formats.insert(mode.globalsFormat).second) << mode.name;
        }
        // The order counts as well as the names, because this compares two vectors.
        EXPECT_EQ(modes, row.modes) << row.type;
        EXPECT_EQ(p.slotsPerBank, row.slotsPerBank) << row.type;
        EXPECT_EQ(p.timeFormatOffset, row.timeFormatOffset) << row.type;
        EXPECT_EQ(p.imageTime, row.imageTime) << row.type;
        // Together with the loop below this proves that the keys are exactly 0 to 11, with no gap.
        // The Parrow expects 0 assignments, so its loop doesn't run.
        EXPECT_EQ(p.knobAssignments.size(), row.engines) << row.type;
        for (std::size_t engine = 0; engine < row.engines; ++engine)
            EXPECT_EQ(p.knobAssignments.count(static_cast<int>(engine)), 1u) << row.type << " engine " << engine;
    }
    // Switching the Parrow to BPM writes 1, 0, 1 and keeps 1 in its globals; the Tessaly keeps 0 for BPM.
    const auto& parrowBpm = DC::profileOf(DC::Parrow).protocol.displayModes.front();
    EXPECT_EQ(parrowBpm.writes, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(parrowBpm.globalsFormat, 1);
    EXPECT_TRUE(parrowBpm.echoes);
    // The same mode name has a different number here than on the Parrow, so a format value can't
    // be read without knowing the model.
    EXPECT_EQ(DC::profileOf(DC::Tessaly).protocol.displayModes.front().globalsFormat, 0);
    EXPECT_FALSE(DC::profileOf(DC::Cendral).protocol.displayModes.front().echoes);
}

} // namespace
