/*
 * Compares the pedal-object traits of the model profiles with answers written out by hand. One
 * test turns each question into the set of models that answer yes, so a model too many fails just
 * as a missing one does. Another asks for codes that name no model and expects a record without
 * quirks. The last checks that the fields of one record agree with each other and that port names
 * are distinct across models. The tests share nothing but the profiles, which they only read.
 */
#include "Profiles/ModelProfile.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns C strings into std::string so that vectors are compared by content; vectors of const char*
// would compare addresses.
std::vector<std::string> strings(const std::vector<const char*>& names) { return {names.begin(), names.end()}; }

// The models whose profile answers yes to a question of the pedal object's.
std::set<DC::DeviceType> modelsWhere(bool (*question)(const DC::DeviceTraits&))
{
    // A set makes the comparison independent of the order in which allProfiles() lists the models.
    std::set<DC::DeviceType> out;
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (question(profile->device))
            out.insert(profile->type);
    return out;
}

} // namespace

TEST(DeviceTraits, QuirksOfThePedalObjectBelongToTheirModelsAlone)
{
    struct Row {
        const char* question;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        bool (*answer)(const DC::DeviceTraits&);
        std::set<DC::DeviceType> models;
    };
    // Each row holds the complete set of models: giving a quirk to another model fails here until
    // its row names it.
    const Row rows[] = {
        {"no pedal object", [](const DC::DeviceTraits& d) { return d.noPedalObject; }, {DC::Nimbrel, DC::Quor}},
        {"keeps disabled expressions",
         [](const DC::DeviceTraits& d) { return d.keepsDisabledExpressions; },
         {DC::CendralJQ, DC::ParrowJQ}},
        {"reports impulse paths", [](const DC::DeviceTraits& d) { return d.reportsImpulsePaths; }, {DC::CendralJQ}},
        {"knobs follow assigned parameters",
         [](const DC::DeviceTraits& d) { return d.knobsFollowAssignedParameters; },
         {DC::Tessaly, DC::Cendral}},
        {"pedal keeps the history of every change",
         [](const DC::DeviceTraits& d) { return d.keepsHistoryOfEveryChange; },
         {DC::Tessaly, DC::Cendral}},
        {"pedal keeps the history of some changes",
         [](const DC::DeviceTraits& d) { return !d.keepsHistoryOfChangesTo.empty(); },
         {DC::Parrow}},
        {"LED states shown by trim", [](const DC::DeviceTraits& d) { return d.ledStatesShownByTrim; }, {DC::Osmuth}},
        {"no interface observer",
         [](const DC::DeviceTraits& d) { return !d.hasInterfaceObserver; },
         {DC::Fennix, DC::Hathervane, DC::Holm, DC::Essendra, DC::ZephylA, DC::ZephylB, DC::ZephylC, DC::ZephylD,
          DC::Tivik, DC::SuperWendlePlus, DC::Caspen}},
        {"a record of its own",
         [](const DC::DeviceTraits& d) { return d.describedAs != DC::Halvorn; },
         {DC::Ruvenna, DC::Tessaly, DC::Parrow, DC::Osmuth, DC::Cendral, DC::Nimbrel, DC::Wexley, DC::Quor,
          DC::Dunmarch, DC::Tobb, DC::Lirra, DC::Moorvale, DC::Hathervane, DC::CendralJQ, DC::ParrowJQ}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(modelsWhere(row.answer), row.models) << row.question;
    // The row above only shows that the Parrow's list isn't empty; this pins its content.
    EXPECT_EQ(strings(DC::profileOf(DC::Parrow).device.keepsHistoryOfChangesTo), std::vector<std::string>{"3"});
    // The field of the globals that holds the time format, where the pedal has one.
    std::map<DC::DeviceType, int> timeFormat;
    // Field 0 would count as a real field; only a negative number means that the globals hold no
    // time format.
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (profile->device.timeFormatField >= 0)
            timeFormat[profile->type] = profile->device.timeFormatField;
    EXPECT_EQ(timeFormat, (std::map<DC::DeviceType, int>{{DC::Tessaly, 12}, {DC::Parrow, 17}, {DC::Cendral, 17}}));
}

TEST(DeviceTraits, NoModelAnswersAsAPedalWithoutQuirks)
{
    // Three ways to miss: the named empty code, one far below zero, and the number of profiles
    // itself, which is the first code past the end when models count from 0.
    for (const DC::DeviceType type :
         {DC::None, static_cast<DC::DeviceType>(-7), static_cast<DC::DeviceType>(DC::allProfiles().size())}) {
        SCOPED_TRACE(type);
        const DC::DeviceTraits& d = DC::profileOf(type).device;
        EXPECT_EQ(d.describedAs, DC::Halvorn); // a code that names no model gets the DC::Halvorn record
        // The Halvorn itself has an observer, so this also shows that the answer for a bad code is
        // not simply the Halvorn's own profile.
        EXPECT_FALSE(d.hasInterfaceObserver);
        EXPECT_TRUE(d.blinkingLeds.empty());
        EXPECT_EQ(d.blinkPeriod, DC::BlinkPeriod::none);
        EXPECT_EQ(d.blinkPause, DC::BlinkPause::never);
        EXPECT_EQ(d.samplePreset, DC::SamplePreset::none);
        EXPECT_FALSE(d.noPedalObject || d.reportsImpulsePaths || d.keepsDisabledExpressions ||
                     d.knobsFollowAssignedParameters || d.keepsHistoryOfEveryChange || d.ledStatesShownByTrim);
        EXPECT_STREQ(d.usbPortName, "");
    }
}

TEST(DeviceTraits, DescriptionsAndLedsHoldTogether)
{
    std::set<std::string> portNames;
    for (const DC::ModelProfile* profile : DC::allProfiles()) {
        SCOPED_TRACE(profile->type);
        const DC::DeviceTraits& d = profile->device;
        // The record a model is given is a model's own, never another's borrowed one.
        EXPECT_EQ(DC::profileOf(d.describedAs).device.describedAs, d.describedAs);
        // Only the LED that is blinked has a period or a pause rule, and a
        // blinking LED never is a reported LED as well.
        if (d.blinkPeriod != DC::BlinkPeriod::none || d.blinkPause != DC::BlinkPause::never) {
            // Period and pause are stored once per record, not per LED.
            EXPECT_EQ(d.blinkingLeds.size(), 1u);
        }
        for (const DC::BlinkingLed& led : d.blinkingLeds) {
            EXPECT_GT(led.onValue, led.offValue) << led.name;
            // Either rule is enough. Without a fixed on time the duty cycle must lie strictly
            // inside the range: 0.5 passes, while 0 would never light the LED and 1 would never
            // turn it off.
            EXPECT_TRUE(led.fixedOnTime > 0 || (led.dutyCycle > 0.0f && led.dutyCycle < 1.0f)) << led.name;
            for (const char* reported : d.ledParameters)
                EXPECT_STRNE(reported, led.name);
        }
        EXPECT_TRUE(d.interfaceElements.empty() || d.hasInterfaceObserver);
        EXPECT_FALSE(d.pollingTargets.empty());
        // Slots count from 0, so a slot equal to slotCount is already outside.
        for (const std::uint16_t slot : d.reservedSlots)
            EXPECT_LT(slot, d.slotCount);
        // Several models may leave the name empty, so empty names stay out of the check for
        // duplicates.
        if (*d.usbPortName != '\0') {
            EXPECT_TRUE(portNames.insert(d.usbPortName).second) << d.usbPortName;
            for (const char* c = d.usbPortName; *c; ++c)
                EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << d.usbPortName; // matched against lower-cased port names
        }
    }
    EXPECT_EQ(portNames,
              (std::set<std::string>{"osmuth", "hathervane", "ruvenna", "halvorn", "nimbrel", "dunmarch", "tobb",
                                     "quor", "lirra", "moorvale", "wexley", "cendraljq", "parrowjq"}));
}
