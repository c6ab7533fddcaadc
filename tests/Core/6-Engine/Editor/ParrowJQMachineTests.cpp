/*
 * Checks the machine views of both channels: which controls they hold, how their keys bind to the
 * pedal's parameters, and how reported values and clicks change what is shown. Parts of a view are
 * found by child position through the helpers of the test class, so the order of children in the
 * layout is part of what these tests rely on. Reports go in through the fixture, the triggers act
 * on the pages of the channel named in the key, and most tests look at the other channel too, to
 * see that it stayed as it was. The MULTI tests also cover the rule that ties the feedback routing
 * to the REPEATS control of the tap pages.
 */
#include "Core/6-Engine/Editor/ParrowJQEditorFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

using namespace Editor;
using namespace ParrowJQTest;

namespace {

using Pages = ParrowJQEditorFactory::Pages;

// The fixed indices below describe the layout of the MULTI and dTAPE views. When a child is added
// or moved there, these helpers have to follow, or they return a neighbour or throw from at().
class ParrowJQMachines : public ParrowJQEditor {
public:
    // The machine view of a channel, by the machine's type number.
    std::shared_ptr<View> machine(int n, int type) const { return machines(n)->states.at(std::to_string(type)); }

    std::shared_ptr<View> multi(int n) const { return machine(n, 11); }
    // Position 0 the MAIN page, t + 1 the page of tap index t.
    std::shared_ptr<View> multiPage(int n, int position) const { return multi(n)->childs.at(position); }
    // Children 0 to 8 in order, so the index in the result is the page position: 0 for MAIN, 8 for
    // the tap with index 7. The vector shares ownership and keeps the pages alive as long as it
    // exists.
    Pages multiPages(int n) const
    {
        Pages pages;
        for (int i = 0; i < 9; ++i)
            pages.push_back(multiPage(n, i));
        return pages;
    }
    std::shared_ptr<Button> back(int n) const { return as<Button>(multi(n)->childs.at(10)); }
    std::shared_ptr<Button> tapNavigation(int n, int tap) const
    {
        // The buttons take every second place from 13 on. Tap 0 is at 13 and tap 7 at 27, the last
        // of the 28 children.
        return as<Button>(multi(n)->childs.at(13 + 2 * tap));
    }
    // Meant for tap pages, where the overlay follows directly after REPEATS, which is child 5.
    std::shared_ptr<View> overlayOf(const std::shared_ptr<View>& page) const { return page->childs.at(6); }
    std::shared_ptr<Control> childOf(const std::shared_ptr<View>& page, std::size_t i) const
    {
        return as<Control>(page->childs.at(i));
    }
    // One digit per page, MAIN first: "000100000" means that only the page of tap index 2 is
    // shown.
    std::string shownMultiPages(int n) const
    {
        std::string shown;
        for (const auto& page : multiPages(n))
            shown += page->isVisible ? '1' : '0';
        return shown;
    }

    // i is 0 or 1, for children 4 and 5. Both overlays carry a knob for the same GRIT key.
    std::shared_ptr<View> dtapeOverlay(int n, int i) const { return machine(n, 6)->childs.at(4 + i); }
};

// Every control under a view, state views of groups included.
void collect(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Control>>& out)
{
    if (!view)
        return;
    // The static cast relies on viewIsControlType() being true only for views derived from
    // Control, so a new kind accepted there must derive from it too.
    if (ParrowJQEditorFactory::viewIsControlType(view))
        out.push_back(std::static_pointer_cast<Control>(view));
    for (const auto& child : view->childs)
        collect(child, out);
    // The machine views hang in the group's states and not among its children. Without this second
    // walk none of the machines' controls would be collected.
    if (const auto group = std::dynamic_pointer_cast<Group>(view))
        for (const auto& [key, state] : group->states)
            collect(state, out);
}

// ---- The control sets ---------------------------------------------------------------------------

TEST_F(ParrowJQMachines, EveryMachineViewHoldsItsRows)
{
    build();
    struct Case {
        int type;
        std::size_t children;
    };
    // SPECTR, REVERS, ICE, LO-FI, FILTER, REVERB, dTAPE, dBUCK, DIGITAL, DRUM, OILCAN, MULTI.
    const Case cases[] = {{0, 12}, {1, 8}, {2, 11}, {3, 11}, {4, 14}, {5, 6},
                          {6, 9},  {7, 7}, {8, 10}, {9, 5},  {10, 7}, {11, 28}};
    for (const int n : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(c.type));
            const auto view = machine(n, c.type);
            // The exact count catches a row that was dropped or added twice. MULTI has 28: nine
            // pages, three parts in front of the tap strip, and two for each of the eight taps.
            EXPECT_EQ(view->childs.size(), c.children);
            // DRUM has no headings; MULTI's stand on each of its pages.
            const bool headed = c.type != 9 && c.type != 11;
            const auto heading = std::dynamic_pointer_cast<Label>(view->childs.at(0));
            EXPECT_EQ(heading != nullptr, headed);
            if (headed) {
                EXPECT_EQ(heading->text, n == 1 ? "DELAY 1:" : "DELAY 2:");
            }
        }
    }
    // DRUM: five panels and nothing else.
    for (const auto& panel : machine(1, 9)->childs)
        EXPECT_EQ(panel->viewType, ViewType::Container);
    // The title on screen differs from the word in the keys, which is dBUCK, as in "[1]dBUCK
    // GRIT". Neither can be derived from the other.
    EXPECT_EQ(as<Label>(machine(2, 7)->childs.at(1))->text, "dBUCKET");
}

TEST_F(ParrowJQMachines, KeysJoinChannelMachineAndKeyWord)
{
    build();
    struct Case {
        const char* key;
        const char* caption;
    };
    // The caption often is not the last part of the key: dBUCK GRIT reads BUCKET LOSS, and
    // CONFIG[0].ON reads TAP. The index in CONFIG counts from 0 while the page titles count from
    // 1, so CONFIG[7] belongs to TAP 8.
    const Case cases[] = {
        {"[2]SPECTR FILTER", "FILTER"},          {"[1]REVERS FILTER", "FILTER"},
        {"[1]LO-FI LOFI MIX", "LOFI MIX"},       {"[2]FILTER FILTER", "FILTER"},
        {"[2]DIGITAL REPEAT DYN", "REPEAT DYN"}, {"[1]DRUM SPACING", "SPACING"},
        {"[2]DRUM HEAD EDIT.HEAD3.PAN", "PAN"},  {"[1]dBUCK GRIT", "BUCKET LOSS"},
        {"[1]MULTI CONFIG[0].ON", "TAP"},        {"[2]MULTI CONFIG[7].MIX", "LEVEL"},
        {"[1]MULTI CONFIG[4].TIME", "STEP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto control = first(c.key);
        // An ASSERT, because the next lines dereference the control.
        ASSERT_TRUE(control);
        EXPECT_EQ(control->name, c.caption);
        EXPECT_TRUE(control->param) << "not bound";
    }
    // Each channel's machine binds to its own channel.
    EXPECT_NE(first("[1]SPECTR FILTER")->param, first("[2]SPECTR FILTER")->param);
    // The tap page's labels: the channel heading and its own title.
    EXPECT_EQ(as<Label>(multiPage(2, 8)->childs.at(1))->text, "MULTI CONFIG TAP 8");
    EXPECT_EQ(as<Label>(multiPage(1, 0)->childs.at(1))->text, "MULTI - MAIN");
}

TEST_F(ParrowJQMachines, AKeyThePedalLacksLeavesItsControlUnbound)
{
    // The parameter list without the SPECTR highpass of channel 1.
    Editor::ParameterList parameters;
    // The records are matched by their full key with the channel in front, so the same setting of
    // channel 2 stays in the list and can serve as the counterpart at the end.
    for (const auto& record : pedal->getParameterStruct())
        if (record->name != "[1]SPECTR HIGHPASS")
            parameters.push_back(record);
    build(parameters, {});
    const auto list = as<List>(first("[1]SPECTR HIGHPASS"));
    // Without a record the list still exists but keeps its unbound defaults: value -1, range 0 to
    // 127, no choices. Code that reads such a control has to cope with -1 and with an empty list.
    EXPECT_FALSE(list->param);
    EXPECT_EQ(list->value, -1);
    EXPECT_EQ(list->min, 0);
    EXPECT_EQ(list->max, 127);
    EXPECT_TRUE(list->choices.empty());
    EXPECT_FALSE(as<List>(first("[2]SPECTR HIGHPASS"))->choices.empty());
}

TEST_F(ParrowJQMachines, UnboundKeysAreTheCheckedInList)
{
    build();
    std::ostringstream unbound;
    // The text follows the iteration order of the control list, and the stored file has to match
    // it line by line. A key that becomes bound or unbound therefore shows up as a difference.
    for (const auto& [key, controls] : model->getControlList())
        for (const auto& control : controls)
            if (!control->param) {
                unbound << '"' << key << "\"\n";
                // Leaves the inner loop after the first unbound control, so a key shared by
                // several controls is written once.
                break;
            }
    EXPECT_EQ(unbound.str(), goldenText("parrow_jq/unbound.txt"));
}

TEST_F(ParrowJQMachines, FilterAndGritAreNeverAssignableAndOnlyFourDrumSettingsAre)
{
    build();
    std::vector<std::shared_ptr<Control>> controls;
    collect(model->centralView, controls);
    // Counted so that the loop cannot pass on an empty walk. The match is by caption and not by
    // key, so dBUCK GRIT, captioned BUCKET LOSS, is left out. The total expected is 2 * (20 + 2 +
    // 8) = 60.
    int filterOrGrit = 0;
    for (const auto& control : controls) {
        if (control->name == "FILTER" || control->name == "GRIT") {
            ++filterOrGrit;
            EXPECT_FALSE(control->isAssignable) << control->controlId;
        }
    }
    // Per channel: both on ten views (the MULTI MAIN page among them), FILTER
    // alone on dTAPE, dBUCK and the eight tap pages.
    EXPECT_EQ(filterOrGrit, 2 * (10 * 2 + 2 + 8));

    for (const int n : {1, 2}) {
        std::vector<std::shared_ptr<Control>> drum;
        collect(machine(n, 9), drum);
        std::set<std::string> assignable;
        for (const auto& control : drum)
            if (control->isAssignable)
                assignable.insert(control->name);
        // Comparing whole sets fails both when one of the four is missing and when a fifth becomes
        // assignable. Controls with the same caption on several panels count once.
        EXPECT_EQ(assignable, (std::set<std::string>{"MOD SPEED", "MOD DEPTH", "LO CUT", "SPACING"}));
        std::vector<std::shared_ptr<Control>> tapPages;
        // Starts at 1 to leave out the MAIN page, which this check says nothing about.
        for (int position = 1; position < 9; ++position)
            collect(multiPage(n, position), tapPages);
        for (const auto& control : tapPages)
            EXPECT_FALSE(control->isAssignable) << control->controlId;
    }
}

TEST_F(ParrowJQMachines, AMachineControlChangedOnThePedalBringsItsEffectPageForward)
{
    struct Case {
        const char* key;
        bool forward;
    };
    // Not every control of a machine brings its page forward, even within one machine: on dBUCK,
    // FILTER does and GRIT does not, and for a tap PAN does while ON and MOD do not.
    const Case cases[] = {
        {"[2]SPECTR DENSITY", true},
        {"[2]dBUCK FILTER", true},
        {"[2]dBUCK GRIT", false},
        {"[2]DRUM HEAD EDIT.HEAD2.PLAYBACK", true},
        {"[2]DRUM HEAD EDIT.HEAD2.FEEDBACK", false},
        {"[2]DRUM FILTER", true},
        {"[2]dTAPE GRIT", true},
        {"[2]MULTI CONFIG[3].PAN", true},
        {"[2]MULTI CONFIG[3].ON", false},
        {"[2]MULTI CONFIG[3].MOD", false},
        {"[2]MULTI FDBK", true},
    };
    build();
    answerTabPresses(channelTabs(2));
    std::int32_t value = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        click(delay1());
        // Channel 2 is put back on GENERAL while channel 1 is shown. A forward case therefore has
        // to change both the page and the tab, and a case that is not forward must leave both.
        channelTabs(2)->tabPressed(0);
        report({{c.key, value}});
        // The value arrives in either case. Bringing the page forward comes on top and is not a
        // condition for the update.
        EXPECT_EQ(first(c.key)->value, value);
        EXPECT_EQ(shownPages(), c.forward ? "0100" : "1000");
        EXPECT_EQ(effectPage(2)->isVisible, c.forward);
        ++value;
    }
}

// ---- dTAPE ----------------------------------------------------------------------------------------

TEST_F(ParrowJQMachines, TheTapeVoiceCaptionsTheGritKnob)
{
    build();
    // Both captions stand until a voice arrives; the later covers the earlier.
    EXPECT_TRUE(dtapeOverlay(1, 0)->isVisible);
    EXPECT_TRUE(dtapeOverlay(1, 1)->isVisible);
    EXPECT_EQ(dtapeOverlay(1, 0)->viewId, "REPEATS OVERLAY");
    struct Case {
        std::int32_t voice;
        bool recLevel;
        bool tapeBias;
    };
    // A voice without a word leaves both as they were.
    const Case cases[] = {{1, false, true}, {2, false, true}, {0, true, false}, {-1, true, false}, {1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voice);
        // Voice 0 shows the first overlay alone, voices 1 and 2 the second. The -1 comes right
        // after 0 and expects the same picture as 0, which shows that it changed nothing, and the
        // final 1 shows that switching still works afterwards.
        report({{"[1]dTAPE VOICE", c.voice}});
        EXPECT_EQ(dtapeOverlay(1, 0)->isVisible, c.recLevel);
        EXPECT_EQ(dtapeOverlay(1, 1)->isVisible, c.tapeBias);
        // Channel 2 received no voice, so both of its overlays still stand. The trigger must pick
        // the overlays by the channel in the key.
        EXPECT_TRUE(dtapeOverlay(2, 0)->isVisible);
        EXPECT_TRUE(dtapeOverlay(2, 1)->isVisible);
    }
    // Both knobs are checked, the hidden one too. As they stay equal, a later change of voice
    // uncovers a knob with the current value.
    for (const std::int32_t grit : {0, 77, 255}) {
        report({{"[1]dTAPE GRIT", grit}});
        EXPECT_EQ(as<Control>(dtapeOverlay(1, 0)->childs.at(0))->value, grit);
        EXPECT_EQ(as<Control>(dtapeOverlay(1, 1)->childs.at(0))->value, grit);
    }
    EXPECT_EQ(model->getControlList().at("[1]dTAPE GRIT").size(), 2u);
}

// ---- MULTI ----------------------------------------------------------------------------------------

TEST_F(ParrowJQMachines, MultiNavigationOpensOnePageOfItsOwnChannel)
{
    build();
    EXPECT_EQ(shownMultiPages(1), "100000000");
    EXPECT_EQ(tapNavigation(1, 2)->controlId, "tapNavId2");
    // Tap index 2 opens position 3, since MAIN takes position 0. The title counts from 1 and
    // therefore reads TAP 3.
    click(tapNavigation(1, 2));
    EXPECT_EQ(shownMultiPages(1), "000100000");
    EXPECT_EQ(as<Label>(multiPage(1, 3)->childs.at(1))->text, "MULTI CONFIG TAP 3");
    EXPECT_EQ(shownMultiPages(2), "100000000");
    click(back(1));
    EXPECT_EQ(shownMultiPages(1), "100000000");
    // A second press while MAIN is already shown must keep it shown, not toggle it away.
    click(back(1));
    EXPECT_EQ(shownMultiPages(1), "100000000");
    click(tapNavigation(2, 7));
    EXPECT_EQ(shownMultiPages(2), "000000001");
    EXPECT_EQ(shownMultiPages(1), "100000000");
}

TEST(ParrowJQMultiPages, OneViewShowsAtItsPositionAmongTheNonNullOnes)
{
    const auto view = [] { return std::make_shared<View>(randomString(16), ViewType::Container); };
    // The null entry comes first so that index and position differ: the five real views have
    // positions 0 to 4 but indices 1 to 5.
    const Pages views = {nullptr, view(), view(), view(), view(), view()};
    const auto shown = [&views] {
        std::string text;
        for (const auto& v : views)
            text += !v ? '-' : v->isVisible ? '1' : '0';
        return text;
    };
    ParrowJQEditorFactory::multiEffectViewVisibility(0, views);
    EXPECT_EQ(shown(), "-10000");
    // Position 3 is the fourth real view, at index 4. Counting the null entry would have shown
    // index 3 instead.
    ParrowJQEditorFactory::multiEffectViewVisibility(3, views);
    EXPECT_EQ(shown(), "-00010");
    // With five real views the last position is 4, so 5 matches none and all of them are hidden.
    ParrowJQEditorFactory::multiEffectViewVisibility(5, views);
    EXPECT_EQ(shown(), "-00000");
}

TEST_F(ParrowJQMachines, FeedbackRoutingCoversOrFreesTheRepeatsOfOneChannel)
{
    struct Case {
        std::int32_t fdbk;
        std::int32_t tap;
    };
    // Seven routings times two switch positions give 14 cases. Each builds a new editor, so no
    // case inherits the overlay or the enabling left by another.
    std::vector<Case> cases;
    for (std::int32_t fdbk = 0; fdbk <= 6; ++fdbk)
        for (const std::int32_t tap : {0, 1})
            cases.push_back({fdbk, tap});
    for (const auto& c : cases) {
        SCOPED_TRACE("FDBK " + std::to_string(c.fdbk) + " TAP " + std::to_string(c.tap));
        build({{"[1]MULTI CONFIG[1].ON", c.tap}});
        const auto opened = multiPage(1, 2);
        const auto repeats = childOf(opened, 5);
        // Guards the index: everything below depends on child 5 being REPEATS. Child 3 is the TAP
        // switch and child 6 the overlay, which is why neither is in the list of greyed controls.
        ASSERT_EQ(repeats->name, "REPEATS");
        // The TAP switch greys the other seven controls of an off tap.
        for (const std::size_t i : {4u, 5u, 7u, 8u, 9u, 10u, 11u})
            EXPECT_EQ(childOf(opened, i)->isEnabled, c.tap == 1) << childOf(opened, i)->name;
        EXPECT_TRUE(childOf(opened, 3)->isEnabled);
        // Turned the other way, REPEATS shows whether the rule touched it.
        repeats->setEnabled(c.tap != 1);

        report({{"[1]MULTI FDBK", c.fdbk}});
        click(tapNavigation(1, 1));
        // Only routings 4 and 5 free REPEATS. For the other five the overlays stay up and the
        // control is left alone.
        const bool freed = c.fdbk == 4 || c.fdbk == 5;
        EXPECT_EQ(overlayOf(opened)->isVisible, !freed);
        // With FDBK 4 and TAP 0, REPEATS was set to enabled above and the rule turns it off, in
        // line with the tap. With FDBK 2 and TAP 0 it was set the same way and stays enabled,
        // because the rule did not touch it.
        EXPECT_EQ(repeats->isEnabled, freed ? c.tap == 1 : c.tap != 1);
        for (int position = 1; position < 9; ++position) {
            EXPECT_EQ(overlayOf(multiPage(1, position))->isVisible, !freed) << position;
            EXPECT_TRUE(overlayOf(multiPage(2, position))->isVisible) << position;
        }
    }
}

TEST_F(ParrowJQMachines, BeforeAnyRoutingOpeningATapPageChangesNothing)
{
    build();
    const auto opened = multiPage(1, 5);
    // Both settings are the opposite of what the page starts with, so a rule that ran without a
    // routing would be noticed whichever way it decided.
    overlayOf(opened)->setVisibility(false);
    childOf(opened, 5)->setEnabled(false);
    // The result has three outcomes: show, do not show, and no value when no routing has been
    // read. The caller must treat the last one as "leave everything", not as false.
    EXPECT_FALSE(ParrowJQEditorFactory::shouldShowRepeatsControl(multiPages(1)).has_value());
    click(tapNavigation(1, 4));
    EXPECT_EQ(shownMultiPages(1), "000001000");
    EXPECT_FALSE(overlayOf(opened)->isVisible);
    EXPECT_FALSE(childOf(opened, 5)->isEnabled);
    // An empty list, or a MAIN page without FDBK, reads no routing either.
    EXPECT_FALSE(ParrowJQEditorFactory::shouldShowRepeatsControl({}).has_value());
    EXPECT_FALSE(ParrowJQEditorFactory::shouldShowRepeatsControl({multiPage(1, 1)}).has_value());
}

TEST_F(ParrowJQMachines, StripIdsAndTheHiddenNavigationCaptions)
{
    build();
    EXPECT_EQ(multi(1)->childs.at(9)->viewId, "MAIN_PARAMS_LABEL_ID");
    EXPECT_EQ(multi(1)->childs.at(11)->viewId, "TAP_SELECT_LABEL_ID");
    // The same id is on child 9 of the MULTI view and on child 2 of its MAIN page, so within one
    // MULTI view this id does not name a single node.
    EXPECT_EQ(multiPage(1, 0)->childs.at(2)->viewId, "MAIN_PARAMS_LABEL_ID");
    // The three names are built from control characters and differ in length: six for the back
    // button, five for a tap button and four for the button in front of it. Comparing whole
    // strings is what keeps them apart.
    EXPECT_EQ(back(1)->name, "\x01\x02\x03\x04\x05\x05");
    EXPECT_EQ(tapNavigation(1, 0)->name, "\x01\x02\x03\x04\x05");
    EXPECT_EQ(as<Button>(multi(1)->childs.at(12))->name, "\x01\x02\x03\x04");
    EXPECT_FALSE(multi(1)->childs.at(12)->isEnabled);
    for (int position = 1; position < 9; ++position)
        EXPECT_EQ(overlayOf(multiPage(2, position))->viewId, "REPEATS OVERLAY");
}

// ---- Time texts with the pedal's own parameters -------------------------------------------------

TEST_F(ParrowJQMachines, TimesReadByPatternAndByTheTempoSetting)
{
    build();
    const auto tapTime = first("[1]MULTI CONFIG[2].TIME");
    // The pattern goes in with a report of its own before the time, so the text read afterwards
    // was made under the new pattern.
    report({{"[1]MULTI PTRN", 8}});
    report({{"[1]MULTI CONFIG[2].TIME", 100}});
    // With pattern 8 the raw number is shown. With pattern 0 below, the time picks a table entry
    // by whole-number division: 101 / 16 gives index 6.
    EXPECT_EQ(tapTime->getStringValue(), "100");
    report({{"[1]MULTI PTRN", 0}});
    report({{"[1]MULTI CONFIG[2].TIME", 101}});
    // 101 / 16 is the seventh step of the pattern's table.
    EXPECT_EQ(tapTime->getStringValue(), "2.4");
    // Channel 2's pattern is its own.
    report({{"[2]MULTI PTRN", 8}});
    report({{"[1]MULTI CONFIG[2].TIME", 102}});
    // 102 / 16 is still index 6, so the text stays "2.4". If the pattern of channel 2 were used
    // here, the plain number would appear instead.
    EXPECT_EQ(tapTime->getStringValue(), "2.4");

    const auto time = first("[1]TIME");
    report({{"MS/BPM", 1}});
    report({{"[1]TIME", 500000}});
    // The value is in microseconds per beat: 60,000,000 / 500,000 = 120 beats per minute. With the
    // setting at 0, 400,000 is divided by 1,000 and read as 400 ms.
    EXPECT_EQ(time->getStringValue(), "120.0 BPM");
    report({{"MS/BPM", 0}});
    report({{"[1]TIME", 400000}});
    EXPECT_EQ(time->getStringValue(), "400 ms");
}

TEST_F(ParrowJQMachines, EveryTapTimeHasAStrategyOfItsOwn)
{
    build();
    // A set of addresses: taps that shared a strategy would fall together and the size would stay
    // below the 2 * 8 = 16 expected.
    std::set<IValueMappingStrategy*> strategies;
    for (const char* channel : {"[1]", "[2]"}) {
        for (int tap = 0; tap < 8; ++tap) {
            const auto& controls =
                model->getControlList().at(std::string(channel) + "MULTI CONFIG[" + std::to_string(tap) + "].TIME");
            ASSERT_EQ(controls.size(), 1u);
            strategies.insert(controls.front()->getMappingStrategy().get());
        }
    }
    EXPECT_EQ(strategies.size(), 16u);
    // The opposite rule holds for TIME: controls under the same key share one strategy, so they
    // always read alike.
    for (const char* key : {"[1]TIME", "[2]TIME"}) {
        const auto& controls = model->getControlList().at(key);
        for (const auto& control : controls)
            EXPECT_EQ(control->getMappingStrategy(), controls.front()->getMappingStrategy());
    }
}

// ---- Release --------------------------------------------------------------------------------------

TEST_F(ParrowJQMachines, ReleasingTheModelFreesTheMultiPagesOfBothChannels)
{
    // The routing, the switched tap and the two clicks make the triggers and navigation callbacks
    // run before the release, so anything they hold on to would show up.
    build({{"[1]MULTI FDBK", 4}, {"[2]MULTI CONFIG[0].ON", 1}});
    click(tapNavigation(1, 3));
    click(back(2));
    std::vector<std::weak_ptr<View>> nodes;
    for (const int n : {1, 2}) {
        for (const auto& page : multiPages(n))
            nodes.push_back(page);
        nodes.push_back(overlayOf(multiPage(n, 4)));
        nodes.push_back(back(n));
        nodes.push_back(tapNavigation(n, 6));
        nodes.push_back(dtapeOverlay(n, 1));
    }
    // A callback that owned its own view, directly or through a parent, would form a cycle and
    // keep these nodes alive after the model is gone. The queue is drained next because a waiting
    // task can hold a view as well.
    model.reset();
    while (main.pumpOnce() > 0) {
    }
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_TRUE(nodes[i].expired()) << i;
}

} // namespace
