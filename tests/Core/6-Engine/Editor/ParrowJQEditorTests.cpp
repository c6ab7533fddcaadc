/*
 * Drives a complete editor through a fixture and reads the result back from the view tree. Here
 * build() makes the model, report() delivers values the way the pedal would, and click() and
 * tabPressed() stand for the user. The four-digit strings have one digit per page or selector, in
 * the order channel 1, channel 2, mixer, globals, so "0010" means that only the mixer is shown or
 * selected. A reported value reaches the screen through the triggers, which share one set of lists
 * inside an editor, and the later tests check that two editors do not touch each other and that a
 * released one leaves nothing behind.
 */
#include "Core/6-Engine/Editor/ParrowJQEditorFixture.h"
#include "Core/TestSupport/EditorTreeDump.h"
#include "Core/TestSupport/ProcessCounts.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

using namespace Editor;
using namespace ParrowJQTest;

namespace {

using Which = ParrowJQListTrigger::Which;

// std::function::target gives a pointer only when the stored callable has exactly this type, so
// the trigger must be registered as a ParrowJQListTrigger itself and not wrapped in a lambda. A
// reference comes back rather than a copy, which lets callers compare addresses to see whether two
// triggers share their lists. An unknown trigger key makes at() throw.
const ParrowJQTriggerLists& listsOf(EditorModel& model, const std::string& trigger)
{
    const auto* function = model.getTriggers().at(trigger)->function.target<ParrowJQListTrigger>();
    EXPECT_TRUE(function);
    return *function->lists;
}

// ---- The frame and its selectors -----------------------------------------------------------

TEST_F(ParrowJQEditor, StartsOnChannelOneGeneralWithBothMachineGroupsAtZero)
{
    build();
    EXPECT_EQ(selectedButtons(), "1000");
    EXPECT_EQ(shownPages(), "1000");
    EXPECT_TRUE(delay2()->isEnabled);
    EXPECT_EQ(model->currentState, Editor::State::Normal);
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(generalPage(n)->isVisible);
        EXPECT_FALSE(effectPage(n)->isVisible);
        EXPECT_TRUE(channelTabs(n)->tabList.at(0)->isSelected);
        EXPECT_FALSE(channelTabs(n)->tabList.at(1)->isSelected);
        EXPECT_EQ(machines(n)->activeState, "0");
        // The states are keyed by the machine number as text, "0" to "11", so there is one for
        // each entry of the choices checked below.
        EXPECT_EQ(machines(n)->states.size(), 12u);
        // The machine list is captioned apart from its key and takes the
        // pedal's machine words.
        const auto type = as<List>(first("[" + std::to_string(n) + "]TYPE"));
        EXPECT_EQ(type->name, "EFFECT TYPE");
        ASSERT_TRUE(type->param);
        EXPECT_EQ(type->choices.size(), 12u);
        EXPECT_EQ(type->choices.at(11), "MULTI");
    }
    // The globals page is hidden with its MIDI tab page shown and no tab marked.
    EXPECT_TRUE(globalsPage(0)->isVisible);
    EXPECT_FALSE(globalsPage(1)->isVisible);
    EXPECT_FALSE(globalsPage(2)->isVisible);
    for (const auto& tab : globalsTabs()->tabList)
        EXPECT_FALSE(tab->isSelected);
}

TEST_F(ParrowJQEditor, MachineTypeSwitchesTheGroupOnceAndFeedsTheTexts)
{
    build();
    std::vector<std::string> groupStates, buttonTexts, machineNames;
    // The recorders are attached after build(), so whatever the triggers did while the editor was
    // made is not counted.
    machines(2)->onStateChanged = [&](std::string state) { groupStates.push_back(state); };
    delay2()->onStringValueChanged = [&](std::string text) { buttonTexts.push_back(text); };
    // Child 2 of the mixer is the box of the second channel, and its child 1 is the label that
    // shows the machine's name.
    as<Label>(mixer()->childs.at(2)->childs.at(1))->onNameChanged = [&](std::string text) {
        machineNames.push_back(text);
    };

    report({{"[2]TYPE", 11}});
    // The same number arrives twice on purpose. The group reports a state change only when its
    // state really changes, hence one "11", while both texts are sent on each report, hence two
    // entries each.
    report({{"[2]TYPE", 11}});
    EXPECT_EQ(machines(2)->activeState, "11");
    EXPECT_EQ(groupStates, std::vector<std::string>{"11"});
    EXPECT_EQ(buttonTexts, (std::vector<std::string>{"MULTI", "MULTI"}));
    EXPECT_EQ(machineNames, (std::vector<std::string>{"MULTI", "MULTI"}));
    EXPECT_EQ(machines(1)->activeState, "0");

    // A number without a machine word leaves both texts as they stand; the
    // group still takes it, with nothing to show under it.
    report({{"[2]TYPE", 12}});
    // The words end at index 11, so 12 finds none and the counts stay at the two entries from
    // before.
    EXPECT_EQ(buttonTexts.size(), 2u);
    EXPECT_EQ(machineNames.size(), 2u);
    EXPECT_EQ(machines(2)->activeState, "12");
    // The label's own text never changes: the name lives on screen only.
    EXPECT_EQ(as<Label>(mixer()->childs.at(2)->childs.at(1))->text, "");
}

TEST_F(ParrowJQEditor, RoutingOffGreysDelayTwoButLeavesItsPageAndTheActiveChannel)
{
    build();
    std::vector<std::int32_t> tabPresses;
    // The recorder takes the place of the tab bar's callback, so a press asked for by a trigger is
    // only noted here. Tests that need the tab to move call answerTabPresses() instead.
    channelTabs(2)->onTabUpdated = [&](std::int32_t tab) { tabPresses.push_back(tab); };

    report({{"DUAL", 0}});
    EXPECT_FALSE(delay2()->isEnabled);
    EXPECT_EQ(shownPages(), "1000");

    // A channel 2 control changed on the pedal: its tab is pressed, its page
    // stays where it is while the selector is grey.
    report({{"[2]REPEATS", 40}});
    // REPEATS sits on the GENERAL tab, which is position 0. The tab press and the page change are
    // separate effects, and only the second depends on the selector being enabled.
    EXPECT_EQ(tabPresses, std::vector<std::int32_t>{0});
    EXPECT_EQ(shownPages(), "1000");
    EXPECT_EQ(selectedButtons(), "1000");

    // The pedal's active channel still brings channel 2 forward.
    report({{"active channel", 2}});
    EXPECT_EQ(shownPages(), "0100");
    EXPECT_EQ(selectedButtons(), "0100");
    // Routing off again leaves the visible channel 2 page shown.
    report({{"DUAL", 0}});
    EXPECT_EQ(shownPages(), "0100");

    report({{"DUAL", 2}});
    EXPECT_TRUE(delay2()->isEnabled);
    // Channel 1 is brought forward first, so the channel 2 page seen afterwards can only come from
    // the [2]DUCK report. The expected {0, 0} also shows that the active channel reports pressed
    // no tab of channel 2.
    report({{"active channel", 1}});
    report({{"[2]DUCK", 3}});
    EXPECT_EQ(shownPages(), "0100");
    EXPECT_EQ(tabPresses, (std::vector<std::int32_t>{0, 0}));
}

TEST_F(ParrowJQEditor, SelectorClickShowsItsPageOnceAndEndsAnAssignment)
{
    build();
    model->setState(Editor::State::AssignP1);
    click(dualMixer());
    EXPECT_EQ(selectedButtons(), "0010");
    EXPECT_EQ(shownPages(), "0010");
    EXPECT_EQ(model->currentState, Editor::State::Normal);

    // The page is shown already: the second click changes nothing at all.
    model->setState(Editor::State::AssignP2);
    // This plants a mark: delay1 should read unselected while the mixer is shown. A click that ran
    // the selection again would clear the value and also end the AssignP2 state, so finding both
    // untouched proves that the handler stopped early.
    delay1()->value = 1;
    click(dualMixer());
    EXPECT_EQ(model->currentState, Editor::State::AssignP2);
    EXPECT_EQ(delay1()->value, 1);
    EXPECT_EQ(shownPages(), "0010");

    // A button that does not read selected selects nothing.
    click(globalsButton(), 0);
    // The second argument of click() above is the value the button is left with. With 0 it reads
    // unselected, so the mixer page has to stay.
    EXPECT_EQ(shownPages(), "0010");
    click(globalsButton());
    EXPECT_EQ(selectedButtons(), "0001");
    EXPECT_EQ(shownPages(), "0001");
}

TEST_F(ParrowJQEditor, ChannelPageSwitchTakesOnlyItsTwoTabs)
{
    build();
    const auto tabs = channelTabs(1);
    // One position just past the end, one negative and one far out. Each must leave both pages as
    // they are rather than hide both.
    for (const std::int32_t tab : {2, -1, 7}) {
        tabs->tabPressed(tab);
        EXPECT_TRUE(generalPage(1)->isVisible) << tab;
        EXPECT_FALSE(effectPage(1)->isVisible) << tab;
    }
    tabs->tabPressed(1);
    EXPECT_FALSE(generalPage(1)->isVisible);
    EXPECT_TRUE(effectPage(1)->isVisible);
    EXPECT_TRUE(tabs->tabList.at(1)->isSelected);
    tabs->tabPressed(0);
    EXPECT_TRUE(generalPage(1)->isVisible);
    EXPECT_FALSE(effectPage(1)->isVisible);
}

TEST_F(ParrowJQEditor, AGeneralControlChangedOnThePedalBringsItsChannelAndTabForward)
{
    build();
    // With presses answered, the tab the trigger asks for is really taken. The bar is then moved
    // to the effect tab, so that both the channel page and the tab have to change for the checks
    // below to hold.
    answerTabPresses(channelTabs(2));
    channelTabs(2)->tabPressed(1);
    report({{"[2]TAP DIV", 3}});
    EXPECT_EQ(shownPages(), "0100");
    EXPECT_TRUE(generalPage(2)->isVisible);
    EXPECT_FALSE(effectPage(2)->isVisible);
    EXPECT_TRUE(channelTabs(2)->tabList.at(0)->isSelected);
}

TEST_F(ParrowJQEditor, EveryToggleSetsTheStateAndFollowsIt)
{
    build();
    // Two per channel header and two on the mixer.
    std::vector<std::shared_ptr<ToggleButton>> toggles;
    // Child 1 of a channel page is its header, and the toggles are that header's children 1 and 2.
    // Together with the mixer's pair this gives six toggles, in which the two types alternate.
    for (const int n : {1, 2})
        for (const std::size_t i : {1u, 2u})
            toggles.push_back(as<ToggleButton>(channel(n)->childs.at(1)->childs.at(i)));
    for (const std::size_t i : {0u, 1u})
        toggles.push_back(as<ToggleButton>(mixer()->childs.at(4)->childs.at(i)));
    std::vector<Editor::State> heard(toggles.size(), Editor::State::Normal);
    // Each callback keeps its own index by value, while heard is captured by reference and must
    // outlive the calls made in this test.
    for (std::size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->stateFromEditor = [&heard, i](Editor::State state) { heard[i] = state; };
    // Exactly one listener per toggle: a toggle registered twice, or another listener on the
    // model, would break the equality.
    EXPECT_EQ(model->stateListeners.size(), toggles.size());

    // Index 5 is the second toggle of the mixer. Setting the state there must reach the model and
    // come back to all six toggles, the sender included.
    toggles[5]->setState(Editor::State::HeelSetup);
    EXPECT_EQ(model->currentState, Editor::State::HeelSetup);
    EXPECT_EQ(heard, std::vector<Editor::State>(toggles.size(), Editor::State::HeelSetup));
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        // The parity of the index gives the type because each pair was added in the order type 0,
        // type 1. Index 5, for example, has type 1 and the labels "P1" and "P2".
        EXPECT_EQ(toggles[i]->type, static_cast<std::int32_t>(i % 2)) << i;
        EXPECT_EQ(toggles[i]->param1Label, i % 2 ? "P1" : "Param1") << i;
        EXPECT_EQ(toggles[i]->param2Label, i % 2 ? "P2" : "Param2") << i;
    }
}

// ---- Helpers ----------------------------------------------------------------------------------

TEST(ParrowJQHelpers, ControlKeysPutTheMachineBeforeTheCaption)
{
    struct Case {
        const char* prefix;
        const char* caption;
        const char* machine;
        const char* key;
    };
    // The key is prefix, machine, one space, caption. The space is written even when the caption
    // is empty, so the third key ends in a blank, and an empty prefix adds nothing in front.
    const Case cases[] = {
        {"[1]", "HIGHPASS", "SPECTR", "[1]SPECTR HIGHPASS"},
        {"[2]", "SAMPLE RATE", "LO-FI", "[2]LO-FI SAMPLE RATE"},
        {"[1]", "", "SPECTR", "[1]SPECTR "},
        {"", "FILT Q", "FILTER", "FILTER FILT Q"},
    };
    for (const auto& c : cases) {
        // The output string starts filled to show that the helper replaces its content instead of
        // appending to it.
        std::string out = "left over from before";
        ParrowJQEditorFactory::createAbsoluteControlId(c.prefix, c.caption, c.machine, out);
        EXPECT_EQ(out, c.key);
    }
}

TEST(ParrowJQHelpers, OnlyControlKindsCountAsControls)
{
    // The group holds a knob as a state and still does not count: the answer depends on the view's
    // own kind, not on what is inside it.
    auto group = std::make_shared<Group>(randomString(16));
    group->states["0"] = std::make_shared<Knob>(randomString(16));
    EXPECT_FALSE(ParrowJQEditorFactory::viewIsControlType(group));
    EXPECT_FALSE(ParrowJQEditorFactory::viewIsControlType(nullptr));
    EXPECT_FALSE(ParrowJQEditorFactory::viewIsControlType(ParrowJQEditorFactory::createGroupLabel("")));
    EXPECT_FALSE(ParrowJQEditorFactory::viewIsControlType(std::make_shared<TabBar>(randomString(16))));
    EXPECT_TRUE(ParrowJQEditorFactory::viewIsControlType(std::make_shared<Knob>(randomString(16))));
    EXPECT_TRUE(ParrowJQEditorFactory::viewIsControlType(std::make_shared<RadioButton>(randomString(16))));
    EXPECT_TRUE(
        ParrowJQEditorFactory::viewIsControlType(ParrowJQEditorFactory::addDefaultSquareButton("a", "b", "c", "d")));
}

TEST(ParrowJQHelpers, EveryHelperCallMakesANewNode)
{
    // Both calls get the same text, so a helper that cached its nodes would return one pointer
    // twice. A view has one place in the tree, and the differing ids keep the nodes apart.
    const auto a = ParrowJQEditorFactory::createGroupLabel("");
    const auto b = ParrowJQEditorFactory::createGroupLabel("");
    EXPECT_NE(a, b);
    EXPECT_NE(a->viewId, b->viewId);
    EXPECT_EQ(a->viewId.size(), 16u);
    EXPECT_NE(ParrowJQEditorFactory::createWideGroupView()->viewId,
              ParrowJQEditorFactory::createWideGroupView()->viewId);
}

// ---- DUAL/MIXER -------------------------------------------------------------------------------

TEST_F(ParrowJQEditor, RoutingOffGreysTheSecondChannelsBoxAndLevelsButNotItsInput)
{
    build();
    const auto box = mixer()->childs.at(2);
    int settingsTold = 0;
    // The counter is attached to four controls, but only three calls are expected per report. A
    // fourth would mean that the routing had also touched DELAY INPUT.
    for (const char* key : {"[2]PAN", "[2]MIX", "[2]OUTPUT LEVEL", "[2]DELAY INPUT"})
        first(key)->onSettingsChanged = [&settingsTold] { ++settingsTold; };
    // The input is switched off by hand beforehand. If routing 3 enabled it together with the
    // others, the check at the end of the loop would find it on.
    first("[2]DELAY INPUT")->setEnabled(false);

    for (const std::int32_t routing : {0, 3, 0}) {
        SCOPED_TRACE(routing);
        settingsTold = 0;
        report({{"DUAL", routing}});
        const bool on = routing != 0;
        EXPECT_EQ(box->isEnabled, on);
        for (const char* key : {"[2]PAN", "[2]MIX", "[2]OUTPUT LEVEL"})
            EXPECT_EQ(first(key)->isEnabled, on) << key;
        EXPECT_EQ(settingsTold, 3);
        EXPECT_FALSE(first("[2]DELAY INPUT")->isEnabled);
        EXPECT_TRUE(first("[1]PAN")->isEnabled);
    }
}

TEST_F(ParrowJQEditor, MixerLevelsAreAssignableButMixIsNot)
{
    build();
    for (const char* channel : {"[1]", "[2]"}) {
        for (const char* key : {"PAN", "DELAY INPUT", "OUTPUT LEVEL"})
            EXPECT_TRUE(first(std::string(channel) + key)->isAssignable) << channel << key;
        // The channel's MIX knob on the mixer, not a GENERAL one.
        EXPECT_FALSE(first(std::string(channel) + "MIX")->isAssignable) << channel;
    }
    // The caption is a single blank and not an empty string, so this control can be told apart
    // only by its key.
    EXPECT_EQ(first("DUAL")->name, " ");
}

TEST_F(ParrowJQEditor, ALevelChangedOnThePedalBringsTheMixerForward)
{
    struct Case {
        const char* key;
        bool forward;
    };
    const Case cases[] = {
        {"[1]PAN", true}, {"[2]MIX", true},    {"[1]DELAY INPUT", true}, {"[2]OUTPUT LEVEL", true}, {"DUAL", false},
        {"BOOST", false}, {"TAP MODE", false}, {"PERSIST", false},       {"MIDI CLOCK", false},
    };
    build();
    // The value rises with every case, so no two reports carry the same number. DUAL is the fifth
    // case and gets 5, which is not 0 and so leaves the second channel enabled.
    std::int32_t value = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Going back to channel 1 before each case is what makes "0010" a result of this report
        // and not a leftover from the one before. The ASSERT guards that starting point.
        click(delay1());
        ASSERT_EQ(shownPages(), "1000");
        report({{c.key, value++}});
        EXPECT_EQ(shownPages(), c.forward ? "0010" : "1000");
        EXPECT_EQ(selectedButtons(), c.forward ? "0010" : "1000");
    }
}

// ---- Globals ----------------------------------------------------------------------------------

TEST_F(ParrowJQEditor, AGlobalChangedOnThePedalOpensItsTabOnTheMainThread)
{
    build();
    answerTabPresses(globalsTabs());
    std::vector<std::thread::id> pressedOn;
    // The answering callback is kept and called from the recorder. Replacing it outright would
    // record the thread but leave the tab where it was.
    const auto answer = globalsTabs()->onTabUpdated;
    globalsTabs()->onTabUpdated = [&pressedOn, answer](std::int32_t tab) {
        pressedOn.push_back(std::this_thread::get_id());
        answer(tab);
    };
    struct Case {
        const char* key;
        std::size_t tab;
    };
    // The order matters: the bar starts on tab 0, so MIDI CHANNEL is tried only after LOOPER EXIT
    // has moved it to tab 1. Each case therefore needs a real change of tab.
    const Case cases[] = {{"LOOPER EXIT", 1}, {"MIDI CHANNEL", 0}, {"ACTIVE BANKS", 2}};
    std::int32_t value = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        click(delay1());
        report({{c.key, value++}});
        EXPECT_EQ(shownPages(), "0001");
        EXPECT_EQ(selectedButtons(), "0001");
        for (std::size_t tab = 0; tab < 3; ++tab) {
            EXPECT_EQ(globalsPage(static_cast<int>(tab))->isVisible, tab == c.tab) << tab;
            EXPECT_EQ(globalsTabs()->tabList.at(tab)->isSelected, tab == c.tab) << tab;
        }
    }
    // One press per case, three in all, each on the thread of this test, which is the one that
    // runs the main queue.
    EXPECT_EQ(pressedOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));

    // A position other than the three tabs changes no page.
    globalsTabs()->tabPressed(3);
    EXPECT_TRUE(globalsPage(2)->isVisible);
}

TEST_F(ParrowJQEditor, GlobalsBindByTheirBareKeysAndAreNeverAssignable)
{
    build();
    const auto bypass = first("BYPASS");
    EXPECT_EQ(bypass->name, "BYPASS MODE");
    EXPECT_TRUE(bypass->param);
    EXPECT_EQ(first("MIDI THRU")->name, "MIDI THROUGH");
    EXPECT_EQ(as<Button>(first("MIDI CC"))->textOff, "DONT\nSEND");
    for (int tab = 0; tab < 3; ++tab)
        for (const auto& child : globalsPage(tab)->childs) {
            // The children of a tab page are not all controls. For the others the cast gives null
            // and the check passes at once.
            const auto control = std::dynamic_pointer_cast<Control>(child);
            // The streamed message is evaluated only when the check fails, and that requires a
            // control that is not null, so the dereference is never reached with a null pointer.
            EXPECT_TRUE(!control || !control->isAssignable) << control->controlId;
        }
}

TEST_F(ParrowJQEditor, MidiChannelKeepsOneToSixteenUntilBound)
{
    // With no parameter records nothing can bind, so the range read here is the one the control
    // was built with.
    build(Editor::ParameterList{}, {});
    EXPECT_EQ(first("MIDI CHANNEL")->min, 1);
    EXPECT_EQ(first("MIDI CHANNEL")->max, 16);
    EXPECT_FALSE(first("MIDI CHANNEL")->param);
}

// ---- Editors side by side, and their end ------------------------------------------------------

TEST_F(ParrowJQEditor, TwoEditorsEachFollowTheirOwnPedal)
{
    build();
    // The fixture's helpers look at whatever model points to. Keeping the first editor in a
    // separate pointer allows the switch to b further down without releasing it.
    const auto a = model;
    const auto pedalB = virtualParrowJQ();
    auto b = Factory::getEditor(pedalB, pedalB->getParameterStruct(), {}, {});
    ASSERT_TRUE(b->waitForInputPass(EditorTest::generous));
    // The input pass is waited for first and the main queue drained second. In the other order,
    // tasks posted by the pass could still be pending when the checks run.
    while (main.pumpOnce() > 0) {
    }
    for (EditorModel* editor : {a.get(), b.get()}) {
        const auto& lists = listsOf(*editor, "[1]TYPE");
        EXPECT_EQ(&lists, &listsOf(*editor, "DUAL"));
        EXPECT_EQ(lists.type1TriggerListPRJQ.size(), 3u);
        EXPECT_EQ(lists.type2TriggerListPRJQ.size(), 3u);
        EXPECT_EQ(lists.dualTriggerListPRJQ.size(), 3u);
        EXPECT_TRUE(lists.activeChannelTriggerTaskPRJQ);
    }
    // Different addresses mean that each editor has lists of its own. Shared lists would let a
    // report for one pedal move the pages of the other.
    EXPECT_NE(&listsOf(*a, "[1]TYPE"), &listsOf(*b, "[1]TYPE"));

    report({{"[1]TYPE", 5}, {"DUAL", 0}, {"active channel", 2}});
    EXPECT_EQ(machines(1)->activeState, "5");
    EXPECT_FALSE(delay2()->isEnabled);
    EXPECT_EQ(shownPages(), "0100");

    // From here on machines(), delay2() and shownPages() read the second editor, which must still
    // be in its starting state after the three reports to the first.
    model = b;
    EXPECT_EQ(machines(1)->activeState, "0");
    EXPECT_TRUE(delay2()->isEnabled);
    EXPECT_EQ(shownPages(), "1000");
}

TEST_F(ParrowJQEditor, BuildingOneEditorWhileAnothersTriggersRun)
{
    build();
    const auto pedalB = virtualParrowJQ();
    // The latch opens only after other has been assigned. The loop below just polls it, and other
    // is read after join(), so the two threads never use the pointer at the same time.
    std::latch built(1);
    std::shared_ptr<EditorModel> other;
    std::thread builder([&] {
        other = Factory::getEditor(pedalB, pedalB->getParameterStruct(), {{"[1]TYPE", 3}, {"DUAL", 1}}, {});
        built.count_down();
    });
    std::int32_t type = 0;
    while (!built.try_wait()) {
        // Every turn changes both types and the routing. With type 7, for example, channel 2 gets
        // 4 and DUAL gets 1, and every sixth turn sends routing 0, so that the greying runs as
        // well.
        model->fillWithValues({{"[1]TYPE", type}, {"[2]TYPE", 11 - type}, {"DUAL", type % 6}});
        type = (type + 1) % 12;
        ASSERT_TRUE(model->waitForInputPass(EditorTest::generous));
        // One pump per turn keeps the main-thread half of the triggers running during the build,
        // instead of piling it up until the end.
        main.pumpOnce();
    }
    builder.join();
    settle();
    ASSERT_TRUE(other->waitForInputPass(EditorTest::generous));
    while (main.pumpOnce() > 0) {
    }
    // The helpers only know model, so the group of the other editor is reached by its position in
    // the tree. It must hold the 3 given to getEditor, whatever the first editor was cycling
    // through.
    const auto otherGroup = as<Group>(other->centralView->childs.at(0)->childs.at(0)->childs.at(1)->childs.at(0));
    EXPECT_EQ(otherGroup->activeState, "3");
}

TEST_F(ParrowJQEditor, ReleasingTheModelFreesTheEditorAndEndsItsLoops)
{
    // The count is taken before build(), so it includes loops that belong to others and leaves out
    // those of the editor under test.
    const int before = TestSupport::editorLoopThreads();
    build({{"[1]TYPE", 2}, {"DUAL", 0}});
    report({{"[1]PAN", 9}, {"MIDI CHANNEL", 3}});
    // Only weak pointers are stored. The shared pointers returned by the helpers are temporaries
    // that end with this statement, so the test itself keeps no node alive.
    std::vector<std::weak_ptr<View>> nodes = {delay1(),   dualMixer(), delay2(),  globalsButton(), channel(1),
                                              channel(2), mixer(),     globals(), machines(1),     channelTabs(2)};
    std::weak_ptr<EditorModel> weak = model;
    model.reset();
    // Tasks still waiting in the main queue may hold references to the model or its views, so the
    // queue is emptied before the pointers are checked.
    while (main.pumpOnce() > 0) {
    }
    EXPECT_TRUE(weak.expired());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_TRUE(nodes[i].expired()) << i;
    EXPECT_TRUE(TestSupport::editorLoopThreadsComeDownTo(before))
        << TestSupport::editorLoopThreads() << " loop threads, " << before << " before";
}

// ---- The whole tree ---------------------------------------------------------------------------

TEST_F(ParrowJQEditor, TreeDumpMatchesTheLayout)
{
    // Built without parameters or values, so the dump shows the layout alone and does not depend
    // on what a pedal reports.
    build(Editor::ParameterList{}, {});
    EXPECT_EQ(TestSupport::dumpTree(*model), goldenText("parrow_jq/tree.txt"));
}

} // namespace
