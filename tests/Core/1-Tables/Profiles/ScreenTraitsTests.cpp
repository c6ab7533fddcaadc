#include "Profiles/ModelProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using DC::DeviceType;
using DC::profileOf;

std::string tapOf(DeviceType type)
{
    const auto& tap = profileOf(type).screens.tapControl;
    return tap ? std::string(tap->control) + "->" + std::string(tap->sendsAs) : std::string();
}

} // namespace

// The central panel's tap buttons and the cab control: a wrong answer sends a
// tempo into another parameter, or a cab the pedal does not have.
TEST(ScreenTraits, CentralPanelTapAndFoldedControls)
{
    const std::vector<std::pair<DeviceType, std::string>> taps{
        {DC::Parrow, "TAP->3"},     {DC::Tessaly, "TAP->17"}, {DC::Dunmarch, "Tap->Time"},
        {DC::Ruvenna, "Tap->Time"}, {DC::Cendral, ""},        {DC::CendralJQ, ""},
        {DC::Osmuth, ""},           {DC::None, ""},
    };
    for (const auto& [type, expected] : taps)
        EXPECT_EQ(tapOf(type), expected) << "model " << type;

    for (const auto* profile : DC::allProfiles()) {
        const auto& folded = profile->screens.foldedControl;
        EXPECT_EQ(folded.has_value(), profile->type == DC::Osmuth) << "model " << profile->type;
    }
    const auto& cab = *profileOf(DC::Osmuth).screens.foldedControl;
    EXPECT_EQ(cab.control, "Cab");
    EXPECT_EQ(cab.with, "amp");
    EXPECT_EQ(cab.factor, 3);
}

// Which models the slot list has choose a slot themselves, and which LEDs it
// lights for the others.
TEST(ScreenTraits, SlotListChoosesOnPedalOrLightsLeds)
{
    const std::set<DeviceType> onPedal{DC::Ruvenna,  DC::Osmuth,     DC::Nimbrel,   DC::Wexley,
                                       DC::Quor,     DC::Dunmarch,   DC::Tobb,      DC::Lirra,
                                       DC::Moorvale, DC::Hathervane, DC::CendralJQ, DC::ParrowJQ};
    for (const auto* profile : DC::allProfiles()) {
        const auto& screens = profile->screens;
        EXPECT_EQ(screens.selectsSlotOnPedal, onPedal.count(profile->type) == 1) << "model " << profile->type;
        // The list has three LED names to light: a count beyond them would read past them.
        EXPECT_GE(screens.slotLeds, 0);
        EXPECT_LE(screens.slotLeds, 3);
        // A model that chooses on the pedal never has its LEDs lit by the list.
        if (screens.selectsSlotOnPedal) {
            EXPECT_EQ(screens.slotLeds, 0) << "model " << profile->type;
        }
    }
    EXPECT_EQ(profileOf(DC::Tessaly).screens.slotLeds, 2);
    EXPECT_EQ(profileOf(DC::Parrow).screens.slotLeds, 2);
    EXPECT_EQ(profileOf(DC::Cendral).screens.slotLeds, 3);
}

// The picker's round of virtual pedals: every place once, none skipped, in
// the order the picker has always offered them.
TEST(ScreenTraits, PickerRoundHasEachPlaceOnce)
{
    std::vector<std::pair<int, DeviceType>> offered;
    for (const auto* profile : DC::allProfiles())
        if (const auto place = profile->screens.pickerPlace)
            offered.emplace_back(*place, profile->type);
    std::sort(offered.begin(), offered.end());
    for (std::size_t i = 0; i < offered.size(); ++i)
        EXPECT_EQ(offered[i].first, static_cast<int>(i)) << "model " << offered[i].second;
    std::vector<std::uint32_t> codes;
    for (const auto& [place, type] : offered)
        codes.push_back(DC::DeviceTypes::FidPidFromType(type));
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{0x1801, 0x1201, 0x1202, 0x1203, 0x1303, 0x1304, 0x1305, 0x1701, 0x1702,
                                                 0x1703, 0x1704, 0x1705, 0x1706, 0x1707, 0x1901}));
}

// A model with a time parameter shows it by its read-out; the others have none.
TEST(ScreenTraits, TimeReadoutGoesWithTheTimeParameter)
{
    for (const auto* profile : DC::allProfiles()) {
        const bool timed = !DC::DeviceTypes::timeParameterOf(profile->type).empty();
        EXPECT_EQ(profile->screens.timeReadout != DC::TimeReadout::None, timed) << "model " << profile->type;
    }
    EXPECT_EQ(profileOf(DC::Parrow).screens.timeReadout, DC::TimeReadout::MillisecondsOrSeconds);
    EXPECT_EQ(profileOf(DC::Tessaly).screens.timeReadout, DC::TimeReadout::MillisecondsHertzOrBeats);
    EXPECT_EQ(profileOf(DC::Cendral).screens.timeReadout, DC::TimeReadout::Milliseconds);
    EXPECT_EQ(profileOf(DC::Cendral).screens.timeTablePrecision, 1);
}

// The questions one model answers apart from the rest, and the pedal of no
// model (or of a type the app does not know), which answers none.
TEST(ScreenTraits, SingleModelQuirksAndNoModel)
{
    const auto only = [](auto question) {
        std::vector<DeviceType> models;
        for (const auto* profile : DC::allProfiles())
            if (question(profile->screens))
                models.push_back(profile->type);
        return models;
    };
    using Models = std::vector<DeviceType>;
    EXPECT_EQ(only([](const auto& s) { return s.managesImpulses; }), Models{DC::CendralJQ});
    EXPECT_EQ(only([](const auto& s) { return s.topPanelShowsPedalSlots; }), Models{DC::CendralJQ});
    EXPECT_EQ(only([](const auto& s) { return s.newerFirmwareByBeta; }), Models{DC::CendralJQ});
    EXPECT_EQ(only([](const auto& s) { return s.keepsPastedNames; }), Models{DC::ParrowJQ});
    EXPECT_EQ(only([](const auto& s) { return s.captionsLeadWithEffectWord; }), Models{DC::ParrowJQ});
    EXPECT_EQ(only([](const auto& s) { return s.editorSnapsSecondTime; }), Models{DC::Tobb});
    const Models kavrinth{DC::Tessaly, DC::Parrow, DC::Cendral};
    EXPECT_EQ(only([](const auto& s) { return s.showsPedalDisplay; }), kavrinth);
    EXPECT_EQ(only([](const auto& s) { return s.virtualPedalSharesEmptyKey; }), kavrinth);
    EXPECT_EQ(only([](const auto& s) { return s.rereadsAfterEngineChange; }), (Models{DC::Tessaly, DC::Cendral}));

    for (const auto type : {DC::None, static_cast<DeviceType>(99)}) {
        const auto& screens = profileOf(type).screens;
        EXPECT_FALSE(screens.tapControl || screens.foldedControl || screens.pickerPlace || screens.timeTablePrecision);
        EXPECT_FALSE(screens.selectsSlotOnPedal || screens.managesImpulses || screens.topPanelShowsPedalSlots ||
                     screens.showsPedalDisplay || screens.keepsPastedNames);
        EXPECT_EQ(screens.slotLeds, 0);
        EXPECT_EQ(screens.timeReadout, DC::TimeReadout::None);
    }
}
