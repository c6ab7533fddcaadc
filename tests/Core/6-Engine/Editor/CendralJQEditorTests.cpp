/*
 * Builds complete Cendral JQ editors for virtual pedals and checks them through their view tree,
 * callbacks and state. The fixture owns a main queue, a device, its model and a Nodes snapshot of
 * the views. A fixture test either acts on a control or calls report, which hands values to the
 * model, waits for the input pass and then pumps the main queue on the test thread; the views are
 * right to look at only after that pump. The tests after the fixture's manage without it: one
 * follows an editor to its destruction, the others call the layout's builder functions directly.
 */
#include "DeviceManager/DCDevice/DCDevice.h"
#include "ParameterTables/CendralJQStates.h"
#include "Editor/CendralJQEditor.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorLayout.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorTreeDump.h"
#include "Core/TestSupport/GoldenFile.h"
#include "Core/TestSupport/MainQueue.h"
#include "Core/TestSupport/ProcessCounts.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Editor;
using namespace EditorTest;

namespace {

// The editor's state, not the pedal command's of the same name.
using State = Editor::State;
using Words = std::vector<std::string>;

// A view of another type is recorded as a failure, but the function goes on and returns null,
// since EXPECT does not leave it. The pointer returned shares ownership with the one passed in.
template <class T>
std::shared_ptr<T> as(const std::shared_ptr<View>& view)
{
    auto cast = std::dynamic_pointer_cast<T>(view);
    EXPECT_NE(cast, nullptr);
    return cast;
}

// The nodes of one built editor the tests act on and look at.
struct Nodes {
    // Finds the views by child position, so a change in the order of the layout must be followed
    // here. A missing child makes at() throw, which ends the test before a wrong view is used. The
    // pointers kept are owning ones: as long as a Nodes lives, so do its views.
    explicit Nodes(const EditorModel& model)
    {
        const auto body = model.controlPanel->childs.at(0);
        const auto pageBox = body->childs.at(1);
        // Three of the buttons sit together in the page box, while GLOBALS is a child of the body
        // itself.
        buttons = {as<RadioButton>(pageBox->childs.at(0)), as<RadioButton>(pageBox->childs.at(1)),
                   as<RadioButton>(pageBox->childs.at(2)), as<RadioButton>(body->childs.at(3))};
        const auto& central = model.centralView->childs;
        // The central view holds globals before mixer; the last two are swapped here. Below,
        // central.at(2) is therefore still globals and central.at(3) the mixer, while pages[2] is
        // the mixer.
        pages = {central.at(0), central.at(1), central.at(3), central.at(2)};
        // Both channel pages are built alike: the first child holds the general and the effect
        // page one after the other, the second child holds the tab bar.
        for (std::size_t c = 0; c < 2; ++c) {
            const auto pageArea = central.at(c)->childs.at(0);
            general[c] = pageArea->childs.at(0);
            effect[c] = pageArea->childs.at(1);
            group[c] = as<Group>(effect[c]->childs.at(0));
            channelBar[c] = as<TabBar>(central.at(c)->childs.at(1)->childs.at(0));
        }
        const auto& mixer = central.at(3)->childs;
        // Children 0 and 2 of the mixer are the strips of channel 1 and channel 2, with the
        // machine's name as the second child of the strip.
        machineLabel = {as<Label>(mixer.at(0)->childs.at(1)), as<Label>(mixer.at(2)->childs.at(1))};
        strip2 = mixer.at(2);
        globalsBar = as<TabBar>(central.at(2)->childs.at(1)->childs.at(0));
        for (std::size_t i = 0; i < 3; ++i)
            globalsPages[i] = central.at(2)->childs.at(0)->childs.at(i);
    }

    // The page now shown: 0 channel 1, 1 channel 2, 2 mixer, 3 globals; -1
    // unless exactly one is.
    int shownPage() const
    {
        // Here -1 means that no visible page has been found yet, and it is also the result if none
        // turns up.
        int shown = -1;
        for (int i = 0; i < 4; ++i) {
            if (!pages[static_cast<std::size_t>(i)]->isVisible)
                continue;
            // A second visible page ends the search. With pages 0 and 2 visible, shown is 0 when i
            // reaches 2, and the result is -1, not one of the two.
            if (shown != -1)
                return -1;
            shown = i;
        }
        return shown;
    }

    // The order is that of the buttons, which differs from that of shownPage: channel 2 is page 1
    // but lights button 2, giving {0, 0, 1, 0}, and the mixer is page 2 but gives {0, 1, 0, 0}.
    std::array<std::int32_t, 4> buttonValues() const
    {
        return {buttons[0]->value, buttons[1]->value, buttons[2]->value, buttons[3]->value};
    }

    // REVERB 1, DUAL/MIXER, REVERB 2, GLOBALS.
    std::array<std::shared_ptr<RadioButton>, 4> buttons;
    // Channel 1, channel 2, mixer, globals.
    std::array<std::shared_ptr<View>, 4> pages;
    // In the arrays of two, index 0 is channel 1 and index 1 is channel 2. Both pages of a channel
    // belong to its tab bar, and the effect page contains the group below.
    std::array<std::shared_ptr<View>, 2> general, effect;
    // Its states are the machine sets, keyed by the machine number as text, such as "5".
    std::array<std::shared_ptr<Group>, 2> group;
    std::array<std::shared_ptr<TabBar>, 2> channelBar;
    std::array<std::shared_ptr<Label>, 2> machineLabel;
    // The mixer strip of channel 2, which is enabled and disabled with the routing.
    std::shared_ptr<View> strip2;
    std::shared_ptr<TabBar> globalsBar;
    std::array<std::shared_ptr<View>, 3> globalsPages;
};

// A test that needs two pedals at once passes another index for the second.
std::shared_ptr<DC::DCDevice> virtualCendralJQ(int index = 0)
{
    return DC::DCDevice::createVirtualPedal(DC::CendralJQ, index);
}

// A Cendral JQ editor made by the factory for a virtual pedal, bound to its own
// parameter list, its first (empty) values applied.
class CendralJQEditor : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and this depends on it: build uses
    // main and pedals, so both must exist before model, and nodes walks the finished tree, so it
    // must come last.
    CendralJQEditor() : device(virtualCendralJQ()), model(build(device)), nodes(*model) {}

    // The fixture lets go of its model before the interactions of the pedals are stopped. A second
    // editor made in a test body is a local there and has been released by then.
    ~CendralJQEditor() override
    {
        model.reset();
        for (const auto& pedal : pedals)
            pedal->stopInteractions();
    }

    // Usable for further editors too: the pedal is remembered, so the destructor stops it as well.
    std::shared_ptr<EditorModel> build(const std::shared_ptr<DC::DCDevice>& pedal)
    {
        pedals.push_back(pedal);
        auto made = Factory::getEditor(pedal, pedal->getParameterStruct(), {}, {});
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(made->waitForInputPass(generous));
        // Runs what the first pass queued, so that a test does not find leftovers of the build in
        // its own first pump.
        main.pumpOnce();
        return made;
    }

    // Values the pedal reports, applied by one input pass, and what that pass
    // hands to the main thread run there.
    void report(const std::map<std::string, std::int32_t>& values, const std::shared_ptr<EditorModel>& to = nullptr,
                bool presetLoad = false)
    {
        // Without a target the values go to the fixture's own editor.
        const auto& target = to ? to : model;
        target->fillWithValues(values, presetLoad);
        // A failure here leaves report but not the test that called it.
        ASSERT_TRUE(target->waitForInputPass(generous));
        // Two pumps, so that work queued while the first one runs also gets a turn before the test
        // looks at the views.
        main.pumpOnce();
        main.pumpOnce();
    }

    // An unknown name gives an empty list instead of a failure, so loops over it do nothing and
    // at(0) throws. The list is static because a reference to it is returned.
    const std::vector<std::shared_ptr<Control>>& controls(const std::string& name)
    {
        static const std::vector<std::shared_ptr<Control>> none;
        const auto& list = model->getControlList();
        const auto found = list.find(name);
        return found == list.end() ? none : found->second;
    }

    // Declared first and so destroyed last: the queue outlives the model and the views that may
    // still hand work to it.
    TestMainQueue main;
    std::vector<std::shared_ptr<DC::DCDevice>> pedals;
    std::shared_ptr<DC::DCDevice> device;
    std::shared_ptr<EditorModel> model;
    Nodes nodes;
};

// ---- The tree ----------------------------------------------------------------------------

TEST_F(CendralJQEditor, TreeMatchesTheGoldenDump)
{
    const std::string golden = TestSupport::editorGolden("cendral_jq.txt");
    // Stops before the comparison if there is no golden text to compare with.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(TestSupport::dumpTree(*model), golden);
    EXPECT_TRUE(model->tabs.empty());
    EXPECT_TRUE(model->isCustomCentralPanel);

    // The twelve machine sets hold 46 controls per channel.
    for (const auto& group : nodes.group) {
        // Counts the direct children that are controls. The heading labels in the same sets fail
        // the cast and add 0.
        std::size_t count = 0;
        for (const auto& [key, view] : group->states)
            for (const auto& child : view->childs)
                count += std::dynamic_pointer_cast<Control>(child) ? 1 : 0;
        EXPECT_EQ(group->states.size(), 12u);
        EXPECT_EQ(count, 46u);
    }
}

TEST_F(CendralJQEditor, OnlyReverbOneShowsAfterTheBuild)
{
    // The build has applied an empty set of values, so what is checked here are the defaults of
    // the layout itself.
    EXPECT_EQ(nodes.shownPage(), 0);
    EXPECT_EQ(nodes.buttonValues(), (std::array<std::int32_t, 4>{1, 0, 0, 0}));
    for (std::size_t c = 0; c < 2; ++c) {
        // This holds for channel 2 as well, although its page is hidden: a view's own flag says
        // nothing about whether its parent is visible.
        EXPECT_TRUE(nodes.general[c]->isVisible);
        EXPECT_FALSE(nodes.effect[c]->isVisible);
        EXPECT_TRUE(nodes.channelBar[c]->tabList.at(0)->isSelected);
        EXPECT_FALSE(nodes.channelBar[c]->tabList.at(1)->isSelected);
        EXPECT_EQ(nodes.channelBar[c]->tabList.at(0)->icon, "tab_icon_control");
        EXPECT_EQ(nodes.channelBar[c]->tabList.at(1)->icon, "tab_icon_control");
    }
    EXPECT_TRUE(nodes.globalsPages[0]->isVisible);
    EXPECT_FALSE(nodes.globalsPages[1]->isVisible);
    EXPECT_FALSE(nodes.globalsPages[2]->isVisible);
    // Unlike the channel bars, the globals bar starts without a selected tab, even though its
    // first page is the visible one.
    for (const auto& tab : nodes.globalsBar->tabList)
        EXPECT_FALSE(tab->isSelected);
    std::vector<std::string> icons;
    for (const auto& tab : nodes.globalsBar->tabList)
        icons.push_back(tab->icon);
    EXPECT_EQ(icons, (Words{"tab_icon_control", "tab_icon_tape_tremolo", "tab_icon_globals"}));

    // Collected in a set, so the order of the triggers does not matter. Names such as "[2]Decay"
    // are not among them, though a report of those brings a page forward too.
    std::set<std::string> triggers;
    for (const auto& [name, trigger] : model->getTriggers())
        triggers.insert(name);
    EXPECT_EQ(triggers, (std::set<std::string>{"[1]TYPE", "[2]TYPE", "DUAL", "active channel"}));
}

TEST_F(CendralJQEditor, BoundAgainstItsOwnParametersOnlyThePageButtonsAndTogglesStayUnbound)
{
    // Neither is a pedal parameter: the page buttons are known to the value
    // path by these names, the four state toggles have none. A new entry here
    // is a mistyped parameter name.
    const std::set<std::string> expected = {"", "DUAL/MIXER", "EFFECT 1", "EFFECT 2", "Globals"};
    // One unbound control is enough to put its name in the set, even if other controls of that
    // name are bound.
    std::set<std::string> unbound;
    for (const auto& [name, list] : model->getControlList())
        for (const auto& control : list)
            if (!control->param)
                unbound.insert(name);
    EXPECT_EQ(unbound, expected);
    // In the set above, any number of nameless controls is a single entry, so one more would go
    // unnoticed there; their number is checked separately.
    EXPECT_EQ(controls("").size(), 6u);
}

// ---- Page switching ------------------------------------------------------------------------

TEST_F(CendralJQEditor, PageButtonsShowTheirPagesAndEndAnAssignment)
{
    // The names follow the order of Nodes::buttons, in which DUAL/MIXER comes before REVERB 2.
    const auto& [reverb1, mixer, reverb2, globals] = nodes.buttons;
    struct Case {
        const char* what;
        std::function<void()> act;
        int shown;
        std::array<std::int32_t, 4> values;
        State state;
    };
    // The cases run in this order on one editor and start from the page the previous case left.
    // The second needs the mixer already shown by the first, and the third needs GLOBALS not to be
    // the current page.
    const std::vector<Case> cases = {
        {"DUAL/MIXER shows the mixer and ends the assignment",
         [&] { mixer->setValueToDevice(1, true); },
         2,
         {0, 1, 0, 0},
         State::Normal},
        {"the button of the page shown changes nothing, not even the state",
         [&] { mixer->setValueToDevice(1, true); },
         2,
         {0, 1, 0, 0},
         State::AssignP1},
        {"a press with value 0 changes nothing",
         [&] {
             // Stores the 0 and calls the press function directly, so it is the function itself
             // that has to turn the press down.
             globals->value = 0;
             globals->onPressed(globals);
         },
         2,
         {0, 1, 0, 0},
         State::AssignP1},
        {"GLOBALS", [&] { globals->setValueToDevice(1, true); }, 3, {0, 0, 0, 1}, State::Normal},
        {"REVERB 2", [&] { reverb2->setValueToDevice(1, true); }, 1, {0, 0, 1, 0}, State::Normal},
        {"REVERB 1", [&] { reverb1->setValueToDevice(1, true); }, 0, {1, 0, 0, 0}, State::Normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for every case: Normal afterwards shows that the page change ended the
        // assignment, AssignP1 that nothing touched it.
        model->setState(State::AssignP1);
        c.act();
        EXPECT_EQ(nodes.shownPage(), c.shown);
        EXPECT_EQ(nodes.buttonValues(), c.values);
        EXPECT_EQ(model->currentState.load(), c.state);
    }
}

TEST_F(CendralJQEditor, TabFunctionsSwitchTheirPagesAndIgnoreOtherIndexes)
{
    const auto& bar = nodes.channelBar[0];
    bar->tabPressed(1);
    EXPECT_FALSE(nodes.general[0]->isVisible);
    EXPECT_TRUE(nodes.effect[0]->isVisible);
    // A channel bar has pages for 0 and 1, so 2 is the first index outside and must leave the
    // effect page in place.
    bar->tabPressed(2);
    EXPECT_FALSE(nodes.general[0]->isVisible);
    EXPECT_TRUE(nodes.effect[0]->isVisible);
    bar->tabPressed(0);
    EXPECT_TRUE(nodes.general[0]->isVisible);
    EXPECT_FALSE(nodes.effect[0]->isVisible);
    // The presses on channel 1's bar must not have moved channel 2's pages.
    EXPECT_TRUE(nodes.effect[1]->isVisible == false && nodes.general[1]->isVisible);

    const auto shownGlobals = [this] {
        return std::array<bool, 3>{nodes.globalsPages[0]->isVisible, nodes.globalsPages[1]->isVisible,
                                   nodes.globalsPages[2]->isVisible};
    };
    nodes.globalsBar->tabPressed(2);
    EXPECT_EQ(shownGlobals(), (std::array<bool, 3>{false, false, true}));
    // One index just past the three pages and one below zero; both must keep the page chosen
    // before.
    for (const std::int32_t outside : {3, -1}) {
        nodes.globalsBar->tabPressed(outside);
        EXPECT_EQ(shownGlobals(), (std::array<bool, 3>{false, false, true})) << outside;
    }
    nodes.globalsBar->tabPressed(1);
    EXPECT_EQ(shownGlobals(), (std::array<bool, 3>{false, true, false}));
}

// ---- Following the pedal -------------------------------------------------------------------

TEST_F(CendralJQEditor, ChangesOnThePedalBringTheirPageAndTabForwardOnTheMainThread)
{
    // Holds one entry per tab change, made of the bar's name and the tab index: "channel 2 1" is
    // tab 1 of channel 2's bar.
    std::vector<std::string> pressed;
    std::optional<std::thread::id> pressThread;
    // Makes a recorder for one bar. The name is captured by value because the parameter is gone
    // once record returns; the two results are locals of the test and outlive the recorders' use.
    const auto record = [&](const char* bar) {
        return [&, bar](std::int32_t index) {
            pressed.push_back(std::string(bar) + " " + std::to_string(index));
            pressThread = std::this_thread::get_id();
        };
    };
    nodes.channelBar[0]->onTabUpdated = record("channel 1");
    nodes.channelBar[1]->onTabUpdated = record("channel 2");
    nodes.globalsBar->onTabUpdated = record("globals");

    struct Case {
        const char* name;
        // A name that is reported twice comes with another value the second time, 10 and then 11
        // for "[2]Decay", so the second report is a change as well.
        std::int32_t value;
        int shown;
        // The entries expected in pressed; an empty list means that no bar was told to change its
        // tab.
        Words tabs;
        State state;
    };
    // Each case starts from an assignment in progress, which a page change ends.
    const std::vector<Case> cases = {
        {"[2]Decay", 10, 1, {"channel 2 0"}, State::Normal},
        {"[2]Decay", 11, 1, {"channel 2 0"}, State::AssignP1}, // the page was shown: only the tab
        {"[2]DIFFUSION", 20, 1, {"channel 2 1"}, State::AssignP1},
        {"[1]LOW END", 30, 0, {"channel 1 0"}, State::Normal},
        {"[1]SHIFT 1", 3, 0, {"channel 1 1"}, State::AssignP1},
        {"[1]IMPULSE", 2, 0, {}, State::AssignP1}, // the impulse selector has no callback
        {"[1]PAN", 3, 2, {}, State::Normal},
        {"[2]Mix", 4, 2, {}, State::AssignP1},
        {"BOOST", 5, 2, {}, State::AssignP1},
        {"INF LATCH", 1, 2, {}, State::AssignP1},
        {"DISP BRIGHT", 6, 3, {"globals 2"}, State::Normal},
        {"MIDI THRU", 1, 3, {"globals 0"}, State::AssignP1},
        {"BYPASS", 1, 3, {"globals 1"}, State::AssignP1},
    };
    // The order of the cases counts: the state stays AssignP1 only where the previous case already
    // left the right page shown, as with "[2]Mix" after "[1]PAN".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->setState(State::AssignP1);
        pressed.clear();
        pressThread.reset();
        report({{c.name, c.value}});
        EXPECT_EQ(nodes.shownPage(), c.shown);
        // Turns a page number into its button: page 2, the mixer, is button 1, and page 1, channel
        // 2, is button 2. Pages 0 and 3 have the same number in both.
        EXPECT_EQ(nodes.buttons[static_cast<std::size_t>(c.shown == 2 ? 1 : c.shown == 1 ? 2 : c.shown)]->value, 1);
        EXPECT_EQ(pressed, c.tabs);
        EXPECT_EQ(model->currentState.load(), c.state);
        // Cases without a tab change leave no thread to compare. Where there is one, it must be
        // the test's own thread, which shows that the call came through the pumped main queue and
        // not from the input pass.
        if (pressThread) {
            EXPECT_EQ(*pressThread, std::this_thread::get_id());
        }
    }
}

// A preset taking the place of another may differ from it in one or two
// names of channel 2 only: the values are shown, and the editor stays on the
// page it shows, so that an edit there still acts on channel 1.
TEST_F(CendralJQEditor, APresetLoadOfOneOrTwoChangedNamesShowsThemAndBringsNoPageForward)
{
    // The loads run one after another, so "[2]Decay" goes from 40 to 41 to be a change again. The
    // last load also names a parameter of the globals page, which must not come forward either.
    const std::vector<std::map<std::string, std::int32_t>> loads = {
        {{"[2]Decay", 40}}, {{"[2]Decay", 41}, {"[2]Mix", 9}}, {{"[2]DIFFUSION", 21}, {"DISP BRIGHT", 3}}};
    for (const auto& values : loads) {
        SCOPED_TRACE(values.begin()->first);
        model->setState(State::AssignP1);
        // The null target stands for the fixture's editor; true marks the values as a preset load,
        // the one difference from a hand on the pedal.
        report(values, nullptr, true);
        EXPECT_EQ(nodes.shownPage(), 0);
        EXPECT_EQ(nodes.buttons[0]->value, 1);
        EXPECT_EQ(nodes.buttons[2]->value, 0);
        EXPECT_EQ(model->currentState.load(), State::AssignP1) << "the assignment in progress goes on";
        for (const auto& [name, value] : values)
            EXPECT_EQ(controls(name).front()->value, value) << name;
    }
    // The same change from a hand on the pedal brings channel 2 forward.
    report({{"[2]Decay", 42}});
    EXPECT_EQ(nodes.shownPage(), 1);
}

TEST_F(CendralJQEditor, ActiveChannelShowsItsChannel)
{
    // Channels 1 and 2 switch the page. The steps with 0 and 3 come while the page expected is
    // already shown, so they check that these values leave it alone.
    const std::pair<std::int32_t, int> steps[] = {{2, 1}, {1, 0}, {0, 0}, {2, 1}, {3, 1}};
    for (const auto& [channel, shown] : steps) {
        report({{"active channel", channel}});
        EXPECT_EQ(nodes.shownPage(), shown) << channel;
    }
    EXPECT_EQ(nodes.buttonValues(), (std::array<std::int32_t, 4>{0, 0, 1, 0}));
}

TEST_F(CendralJQEditor, RoutingEnablesReverbTwoAndShowsItsWord)
{
    Words words;
    // Takes the place of the panel and collects the words the DUAL/MIXER button is told to show.
    nodes.buttons[1]->onStringValueChanged = [&words](std::string word) { words.push_back(word); };
    std::vector<std::shared_ptr<Control>> strip2Knobs;
    int settingsChanged = 0;
    // Children 2 to 4 of the strip are its knobs.
    for (std::size_t i = 2; i < 5; ++i) {
        strip2Knobs.push_back(as<Control>(nodes.strip2->childs.at(i)));
        strip2Knobs.back()->onSettingsChanged = [&settingsChanged] { ++settingsChanged; };
    }
    // Tells whether the button, the strip and the knobs are enabled, and fails if they disagree:
    // with one knob left behind, all is false while any is true.
    const auto reverb2Enabled = [&] {
        bool all = nodes.buttons[2]->isEnabled && nodes.strip2->isEnabled;
        bool any = nodes.buttons[2]->isEnabled || nodes.strip2->isEnabled;
        for (const auto& knob : strip2Knobs) {
            all = all && knob->isEnabled;
            any = any || knob->isEnabled;
        }
        EXPECT_EQ(all, any) << "REVERB 2, its strip and its knobs go together";
        return all;
    };

    report({{"DUAL", 0}});
    EXPECT_FALSE(reverb2Enabled());
    // One call from each of the three knobs.
    EXPECT_EQ(settingsChanged, 3);
    report({{"DUAL", 3}});
    EXPECT_TRUE(reverb2Enabled());
    // Routing is turned off in between, so the next report has to enable the views again and
    // cannot pass on what value 3 left behind.
    report({{"DUAL", 0}});
    report({{"DUAL", 1}});
    EXPECT_TRUE(reverb2Enabled());
    // A routing without a word leaves the display as it is.
    report({{"DUAL", 9}});
    // One word for each of the reports 0, 3, 0 and 1, in that order, and none for 9.
    EXPECT_EQ(words, (Words{"OFF", "SERIES 1 << 2", "OFF", "PARALLEL"}));
    // Routing changes no visibility.
    EXPECT_EQ(nodes.shownPage(), 0);
    // A disabled strip is still shown.
    EXPECT_TRUE(nodes.strip2->isVisible);
}

// With DUAL ROUTING off the pedal plays REVERB 1 alone: the REVERB 2 page,
// when shown (the routing turned off on the pedal, or by a pedal plugged
// back), gives way to REVERB 1's, and no report brings it forward until a
// routing is on again. REVERB 2's button, strip and knobs say what enables them.
TEST_F(CendralJQEditor, RoutingOffShowsTheReverbOnePageAndKeepsReverbTwosAway)
{
    // Both values arrive in one pass, and the routing in it is what allows channel 2 to come
    // forward.
    report({{"DUAL", 1}, {"active channel", 2}});
    // The rest of the test is about leaving this page, so it stops here if the page is not shown.
    ASSERT_EQ(nodes.shownPage(), 1);

    report({{"DUAL", 0}});
    EXPECT_EQ(nodes.shownPage(), 0);
    EXPECT_EQ(nodes.buttonValues(), (std::array<std::int32_t, 4>{1, 0, 0, 0}));
    // The five views that are disabled together must carry the same hint.
    std::vector<std::shared_ptr<View>> told{nodes.buttons[2], nodes.strip2};
    for (std::size_t i = 2; i < 5; ++i)
        told.push_back(nodes.strip2->childs.at(i));
    for (const auto& view : told)
        EXPECT_EQ(view->disabledHint, CendralJQLayout::reverb2Hint);
    EXPECT_TRUE(nodes.buttons[0]->disabledHint.empty());

    // Reports that would select REVERB 2 leave the page shown.
    for (const auto& values :
         std::vector<std::map<std::string, std::int32_t>>{{{"active channel", 2}}, {{"[2]Decay", 10}}}) {
        // Named after the first value of the set, to tell the two rounds apart in a failure
        // message.
        SCOPED_TRACE(values.begin()->first);
        report(values);
        EXPECT_EQ(nodes.shownPage(), 0);
        EXPECT_EQ(nodes.buttonValues(), (std::array<std::int32_t, 4>{1, 0, 0, 0}));
    }
    // Another page than REVERB 2's stays when the routing goes off.
    CendralJQLayout::selectPage(nodes.buttons[1]);
    // Turns the routing on first, so that the following 0 really switches it off while the mixer
    // is shown.
    report({{"DUAL", 2}});
    report({{"DUAL", 0}});
    EXPECT_EQ(nodes.shownPage(), 2);

    // A routing on again: REVERB 2 shows its page when pressed.
    report({{"DUAL", 2}});
    // Uses the layout's own page selection, without a value from the pedal.
    CendralJQLayout::selectPage(nodes.buttons[2]);
    EXPECT_EQ(nodes.shownPage(), 1);
    EXPECT_EQ(nodes.buttonValues(), (std::array<std::int32_t, 4>{0, 0, 1, 0}));
}

TEST_F(CendralJQEditor, MachineTypeSwitchesItsChannelOnly)
{
    std::array<Words, 2> buttonWords, labelWords;
    for (std::size_t c = 0; c < 2; ++c) {
        // Channel 1 is button 0 and channel 2 is button 2; button 1 between them is DUAL/MIXER.
        // The channel index is captured by value, since the loop variable is gone when the word
        // arrives.
        nodes.buttons[c == 0 ? 0 : 2]->onStringValueChanged = [&buttonWords, c](std::string w) {
            buttonWords[c].push_back(w);
        };
        nodes.machineLabel[c]->onNameChanged = [&labelWords, c](std::string w) { labelWords[c].push_back(w); };
    }
    int groupChanges = 0;
    nodes.group[0]->onStateChanged = [&groupChanges](std::string) { ++groupChanges; };

    // Channel 2 goes first, while channel 1 is still untouched, so any spill into channel 1 shows
    // in the checks below.
    report({{"[2]TYPE", 5}});
    EXPECT_EQ(buttonWords[1], Words{"RUBRIX"});
    EXPECT_EQ(labelWords[1], Words{"RUBRIX"});
    // The group is switched by the machine number as text, here 5 to "5".
    EXPECT_EQ(nodes.group[1]->activeState, "5");
    EXPECT_TRUE(buttonWords[0].empty());
    EXPECT_TRUE(labelWords[0].empty());
    EXPECT_EQ(nodes.group[0]->activeState, "0");
    // The label keeps its own text; only the panel shows the word.
    EXPECT_EQ(nodes.machineLabel[1]->text, "CLOUD");

    report({{"[1]TYPE", 8}});
    // The same machine again: the word is sent a second time, but the group is already in state
    // "8" and reports no change. Hence two entries of HALL against one group change.
    report({{"[1]TYPE", 8}});
    EXPECT_EQ(nodes.group[0]->activeState, "8");
    EXPECT_EQ(groupChanges, 1);
    EXPECT_EQ(buttonWords[0], (Words{"HALL", "HALL"}));

    // A machine without a word changes no display and throws nothing.
    EXPECT_NO_FATAL_FAILURE(report({{"[1]TYPE", 12}}));
    // 12 is the first number past the twelve machines, 0 to 11, and must add no word.
    EXPECT_EQ(buttonWords[0], (Words{"HALL", "HALL"}));
    EXPECT_EQ(labelWords[0], (Words{"HALL", "HALL"}));
    EXPECT_EQ(nodes.group[1]->activeState, "5");
}

TEST_F(CendralJQEditor, DecayFollowsTheChannelsMachine)
{
    const auto decay1 = controls("[1]Decay").at(0);
    const auto decay2 = controls("[2]Decay").at(0);
    // Selects the machine whose decay is read from a table. The knob then runs over positions in
    // that table, 0 to 245, and no longer over the values.
    report({{"[1]TYPE", 6}});
    EXPECT_EQ(decay1->min, 0);
    EXPECT_EQ(decay1->max, 245);
    // Channel 2 did not change its machine, so its knob must not have taken over the new range.
    EXPECT_NE(decay2->max, 245);
    // The position is translated on the way: 100 becomes the table's entry 100, and the last
    // position, 245, becomes 2000.
    decay1->setValueToDevice(100, true);
    EXPECT_EQ(decay1->value, CendralJQStates::cnjqNonlinearDecayTable.at(100));
    decay1->setValueToDevice(245, true);
    EXPECT_EQ(decay1->value, 2000);
}

TEST_F(CendralJQEditor, ASharedParameterReachesEveryControlOfItsChannel)
{
    // DIFFUSION of the Cloud, Rubrix, Nonlinear and Room sets.
    std::set<std::string> holders;
    // Looks up each control by identity in the machine sets of channel 1 and notes the key of the
    // set that holds it.
    for (const auto& control : controls("[1]DIFFUSION"))
        for (const auto& [key, view] : nodes.group[0]->states)
            for (const auto& child : view->childs)
                if (child == control)
                    holders.insert(key);
    EXPECT_EQ(holders, (std::set<std::string>{"1", "5", "6", "7"}));
    // Four sets and four controls: every one of these sets has a control of its own, and they
    // share the parameter.
    EXPECT_EQ(controls("[1]DIFFUSION").size(), 4u);
    EXPECT_EQ(controls("[1]VOICE").size(), 5u);

    report({{"[1]DIFFUSION", 77}});
    for (const auto& control : controls("[1]DIFFUSION"))
        EXPECT_EQ(control->value, 77);
    // Nothing was reported for channel 2, so its controls still have the value they were built
    // with.
    for (const auto& control : controls("[2]DIFFUSION"))
        EXPECT_EQ(control->value, -1);
}

TEST_F(CendralJQEditor, HeelAndToeSetUpHidesBothLowEndKnobs)
{
    const auto low1 = controls("[1]LOW END").at(0);
    const auto low2 = controls("[2]LOW END").at(0);
    int told = 0;
    low1->onSettingsChanged = [&told] { ++told; };
    // Hidden and visible alternate, starting with hidden, so every step is a real change of
    // visibility.
    const std::pair<State, bool> cases[] = {{State::HeelSetup, false}, {State::Normal, true},
                                            {State::ToeSetup, false},  {State::AssignP1, true},
                                            {State::HeelSetup, false}, {State::AssignP2, true}};
    for (const auto& [state, visible] : cases) {
        model->setState(state);
        EXPECT_EQ(low1->isVisible, visible) << static_cast<int>(state);
        EXPECT_EQ(low2->isVisible, visible) << static_cast<int>(state);
    }
    // Counted on channel 1's knob alone: one call for each of the six changes.
    EXPECT_EQ(told, 6);
}

TEST_F(CendralJQEditor, TogglesSetTheStateAndShowIt)
{
    // The state toggles have no parameter name and are therefore found under the empty one.
    std::vector<std::shared_ptr<ToggleButton>> toggles;
    for (const auto& control : controls(""))
        toggles.push_back(as<ToggleButton>(control));
    // Every slot starts as Normal, so ToeSetup in a slot can only come from the callback of that
    // toggle.
    std::vector<State> shown(toggles.size(), State::Normal);
    for (std::size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->stateFromEditor = [&shown, i](State s) { shown[i] = s; };
    // One toggle is operated; the model takes the state over and passes it to all of them, the
    // operated one included.
    toggles.at(1)->setState(State::ToeSetup);
    EXPECT_EQ(model->currentState.load(), State::ToeSetup);
    EXPECT_EQ(shown, std::vector<State>(toggles.size(), State::ToeSetup));
}

TEST_F(CendralJQEditor, TwoEditorsFollowOnlyTheirOwnPedal)
{
    // Built through the fixture, so the destructor stops this pedal too.
    const auto second = build(virtualCendralJQ(1));
    const Nodes other(*second);
    Words otherWords;
    other.buttons[0]->onStringValueChanged = [&otherWords](std::string w) { otherWords.push_back(w); };

    // Goes to the first editor; the second must not react to it.
    report({{"[1]TYPE", 3}, {"DUAL", 0}});
    EXPECT_EQ(nodes.group[0]->activeState, "3");
    EXPECT_FALSE(nodes.buttons[2]->isEnabled);
    report({{"DUAL", 1}, {"active channel", 2}});
    EXPECT_EQ(nodes.shownPage(), 1);
    EXPECT_EQ(other.group[0]->activeState, "0");
    // The second editor has had no routing reported, so its REVERB 2 is still enabled as built,
    // although the first editor's was switched off in between.
    EXPECT_TRUE(other.buttons[2]->isEnabled);
    EXPECT_EQ(other.shownPage(), 0);
    EXPECT_TRUE(otherWords.empty());

    // The other direction: a machine number without a word, sent to the second editor, adds no
    // word there and leaves the first editor's machine as it was.
    report({{"[1]TYPE", 12}}, second);
    EXPECT_TRUE(otherWords.empty());
    EXPECT_EQ(nodes.group[0]->activeState, "3");
}

// ---- Life ------------------------------------------------------------------------------------

TEST(CendralJQEditorLife, AReleasedEditorAndItsLoopsGoAway)
{
    TestMainQueue main;
    const auto device = virtualCendralJQ();
    // Taken before the editor exists, as the number the threads must return to.
    const int before = TestSupport::editorLoopThreads();
    auto model = Factory::getEditor(device, device->getParameterStruct(), {{"[1]TYPE", 2}}, {});
    // Weak pointers watch the model, a button, a machine set and a knob without keeping them
    // alive.
    const std::weak_ptr<EditorModel> weakModel = model;
    std::weak_ptr<View> button, machineSet;
    const std::weak_ptr<Control> mixerKnob = model->getControlList().at("[2]PAN").at(0);
    {
        // Kept in an inner scope: its owning pointers would otherwise hold the views beyond the
        // release of the model, and the checks on expiry would fail.
        const Nodes nodes(*model);
        button = nodes.buttons[1];
        machineSet = nodes.group[0]->states.at("3");

        // Every kind of callback has run once; the last changes leave work
        // queued for the main thread that is still there when the editor goes.
        for (const auto& values : std::vector<std::map<std::string, std::int32_t>>{
                 {{"[2]Decay", 3}}, {{"DISP BRIGHT", 4}}, {{"DUAL", 0}}, {{"active channel", 2}}}) {
            // One value per round, each with its own pass and pump, so the callbacks for page,
            // tab, routing and active channel run separately.
            model->fillWithValues(values);
            ASSERT_TRUE(model->waitForInputPass(generous));
            main.pumpOnce();
        }
        nodes.buttons[1]->setValueToDevice(1, true);
        as<ToggleButton>(model->getControlList().at("").at(0))->setState(State::HeelSetup);
        model->fillWithValues({{"[1]PAN", 5}, {"[2]TYPE", 4}});
        ASSERT_TRUE(model->waitForInputPass(generous));
        // Nothing is pumped after the last changes. If the queue were empty here, the test would
        // no longer cover an editor released with work outstanding.
        ASSERT_GT(main.pending(), 0u);
    }

    model.reset();
    // Runs the queued work with the editor already released. Whatever those functions hold goes
    // with them, so the weak pointers are read only after this.
    main.pumpOnce();
    EXPECT_TRUE(weakModel.expired());
    EXPECT_TRUE(button.expired());
    EXPECT_TRUE(machineSet.expired());
    EXPECT_TRUE(mixerKnob.expired());
    EXPECT_TRUE(TestSupport::editorLoopThreadsComeDownTo(before))
        << TestSupport::editorLoopThreads() << " loop threads, " << before << " before";
    // There is no fixture here to stop the device.
    device->stopInteractions();
}

// ---- The pieces --------------------------------------------------------------------------------

TEST(CendralJQEditorPieces, GroupLabel)
{
    const auto label = createGroupLabel("CLOUD");
    EXPECT_EQ(label->text, "CLOUD");
    ASSERT_EQ(label->constraints.size(), 2u);
    EXPECT_EQ(label->constraints[0].source, ConstraintSource::CenterX);
    EXPECT_EQ(label->constraints[0].constant, 0.0f);
    EXPECT_EQ(label->constraints[1].source, ConstraintSource::Top);
    EXPECT_EQ(label->constraints[1].constant, 10.0f);
    EXPECT_EQ(label->weight, 2);
    EXPECT_EQ(label->fontSize, 12);
    EXPECT_EQ(label->textColor, (VLColor{255, 255, 255, 38}));
    EXPECT_EQ(label->viewId.size(), 16u);
    // Labels with the same text still get different ids, as an id must identify one view.
    EXPECT_NE(label->viewId, createGroupLabel("CLOUD")->viewId);
}

TEST(CendralJQEditorPieces, MachineBuildersAppendHeadingsAndCallingControlsOnly)
{
    TestMainQueue main;
    const auto& builders = cendralJQMachineBuilders();
    ASSERT_EQ(builders.size(), 12u);
    // "[x]" stands for any other prefix: just "[1]" gives the heading of REVERB 1.
    const std::pair<const char*, const char*> prefixes[] = {
        {"[1]", "REVERB 1:"}, {"[2]", "REVERB 2:"}, {"[x]", "REVERB 2:"}};
    for (std::size_t k = 0; k < builders.size(); ++k) {
        for (const auto& [prefix, heading] : prefixes) {
            SCOPED_TRACE(std::to_string(k) + " " + prefix);
            auto parent = std::make_shared<View>(randomString(16), ViewType::Container);
            // Marks the parent with a radius and a constraint first, so the checks after the build
            // can tell whether the builder did more than append children.
            parent->cornerRadius = 3;
            parent->constraints = {Constraint(ConstraintSource::Left, 1)};
            int calls = 0;
            builders[k](prefix, parent, [&calls] { ++calls; });

            EXPECT_EQ(parent->cornerRadius, 3);
            EXPECT_EQ(parent->constraints.size(), 1u);
            // Two headings and at least one control; the accesses by index below rely on it.
            ASSERT_GE(parent->childs.size(), 3u);
            EXPECT_EQ(as<Label>(parent->childs[0])->text, heading);
            // The position of a builder in the list is the number of its machine.
            EXPECT_EQ(as<Label>(parent->childs[1])->text, CendralJQStates::TypeReverse.at(static_cast<int>(k)));
            std::set<std::string> ids;
            int expectedCalls = 0;
            for (const auto& child : parent->childs) {
                // A repeated id would be lost in the set, which would then be smaller than the
                // number of children.
                ids.insert(child->viewId);
                EXPECT_EQ(child->viewId.size(), 16u);
                const auto control = std::dynamic_pointer_cast<Control>(child);
                if (!control)
                    continue;
                // A result of 0 means that the id starts with the prefix, so every control belongs
                // to the channel asked for.
                EXPECT_EQ(control->controlId.rfind(prefix, 0), 0u) << control->controlId;
                const bool selector = child->viewType == ViewType::ImpulseSelector;
                // The impulse selector is the exception twice over: it cannot be assigned, and it
                // does not call the function passed to the builder.
                EXPECT_EQ(control->isAssignable, !selector);
                expectedCalls += selector ? 0 : 1;
                // Sets every control once, the selector included, so the total must equal the
                // number of the other controls.
                control->setValue(1, true);
            }
            EXPECT_EQ(ids.size(), parent->childs.size());
            EXPECT_EQ(calls, expectedCalls);
        }
    }
}

TEST(CendralJQEditorPieces, MidiChannelStartsAtOneToSixteen)
{
    const auto tab = createTabMidi([] {});
    // The third child of the tab's first view; the id is checked next, so a moved knob is noticed.
    const auto knob = as<Knob>(tab->views.at(0)->childs.at(2));
    EXPECT_EQ(knob->controlId, "MIDI CHANNEL");
    EXPECT_EQ(knob->min, 1);
    EXPECT_EQ(knob->max, 16);
    // Comes without constraints and without a device callback; whoever adds the button has to
    // supply both.
    const auto button = addDefaultSquareButton("MIDI CC", "MIDI CC", "SEND", "DONT\nSEND");
    EXPECT_TRUE(button->constraints.empty());
    EXPECT_FALSE(button->onDeviceChange);
    EXPECT_EQ(button->textOff, "DONT\nSEND");
}

TEST(CendralJQEditorPieces, TwoMixerPagesInOneListFollowTogether)
{
    TestMainQueue main;
    auto model = std::make_shared<EditorModel>(pedal("Cendral JQ"));
    CendralJQTriggerLists lists;
    // Both pages are given the same lists and must append to them: one that replaced the entries
    // would cut the other off from the pedal's changes.
    const auto silent = createTabMixerMode(
        model, [] {}, lists);
    const auto heard = createTabMixerMode(
        model, [] {}, lists);
    // One task per page in each list.
    ASSERT_EQ(lists.type1TriggerList.size(), 2u);
    ASSERT_EQ(lists.type2TriggerList.size(), 2u);
    ASSERT_EQ(lists.dualTriggerList.size(), 2u);
    Words words;
    // Just the second page gets a callback. The first has none, so running its task also shows
    // that a label nobody listens to is passed over.
    as<Label>(heard->childs.at(0)->childs.at(1))->onNameChanged = [&words](std::string w) { words.push_back(w); };
    for (const auto& task : lists.type1TriggerList)
        task(0);
    for (const auto& task : lists.dualTriggerList)
        task(0);
    // Two tasks ran for machine 0, but a single page was listened to, so the word appears once.
    EXPECT_EQ(words, Words{"IMPULSE"});
    // Routing 0 disables the strip of channel 2, child 2 of the mixer, on both pages.
    EXPECT_FALSE(silent->childs.at(2)->isEnabled);
    EXPECT_FALSE(heard->childs.at(2)->isEnabled);
}

} // namespace
