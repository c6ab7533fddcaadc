/*
 * Opens editors for three pedal models through the factory and checks how they answer values,
 * state changes and release. A report is queued with fillWithValues and applied by the model's
 * input loop, and the UI work it posts waits until the test pumps the main queue. Tests that use
 * the fixture therefore wait for an input pass first and pump second before they look at captions,
 * machine state or tab selections. Controls are found by parameter key, and the first view of the
 * second tab is the group whose active state follows key "19". The last test drops each editor
 * with posted work still waiting and checks that the objects it watches and the loop threads go
 * away.
 */
#include "Registry/DeviceType.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorClock.h"
#include "Core/TestSupport/EditorTreeDump.h"
#include "Core/TestSupport/GoldenFile.h"
#include "Core/TestSupport/MainQueue.h"
#include "Core/TestSupport/ProcessCounts.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Editor;
using namespace EditorTest;
using namespace std::chrono_literals;

namespace {

struct Model {
    DC::DeviceType type;
    const char* golden;
};
const Model parrow{DC::Parrow, "kavrinth/parrow.txt"};
const Model tessaly{DC::Tessaly, "kavrinth/tessaly.txt"};
const Model cendral{DC::Cendral, "kavrinth/cendral.txt"};

// The model's parameter list as its pedal object lists it.
Editor::ParameterList parametersOf(DC::DeviceType type)
{
    // Only the parameter list is handed back; this function keeps no hold on the virtual pedal it
    // came from.
    return DeviceFactory::createVirtualPedal(type, 0)->getParameterStruct();
}

// The editor of a connected pedal of the model, bound to `parameters` (by
// default the model's own list).
std::shared_ptr<EditorModel> openEditor(DC::DeviceType type, ValueMap values = {},
                                        Editor::ParameterList parameters = {})
{
    // An empty list stands for the model's own, so this helper cannot open an editor that has no
    // parameters at all.
    if (parameters.empty())
        parameters = parametersOf(type);
    return Factory::getEditor(pedal(DC::DeviceTypes::getName(type, false), DC::DeviceTypes::FidPidFromType(type)),
                              std::move(parameters), std::move(values), {});
}

// Returns the single control filed under a key. A missing key throws from at(). The count is an
// EXPECT because a gtest ASSERT cannot be used in a function that returns a value, so with two
// controls the test is marked failed and still gets the first.
std::shared_ptr<Control> only(EditorModel& model, const std::string& key)
{
    const auto& filed = model.getControlList().at(key);
    EXPECT_EQ(filed.size(), 1u) << key;
    return filed.front();
}

// Gives null when that view is not a Group, and throws when the model has no second tab or that
// tab has no view.
std::shared_ptr<Group> machineGroup(EditorModel& model)
{
    return std::dynamic_pointer_cast<Group>(model.tabs.at(1)->views.at(0));
}

// An open editor with the main thread pumped by the test: device reports go
// through the model's input loop, and what it posts runs on the test thread.
class KavrinthEditor : public ::testing::Test {
public:
    // May be called several times in one test: each call replaces the model, so controls fetched
    // earlier belong to the previous editor and must be looked up again. The ASSERT inside returns
    // from this function only and does not stop the calling test.
    void open(DC::DeviceType type, Editor::ParameterList parameters = {})
    {
        model = openEditor(type, {}, std::move(parameters));
        selections.clear();
        model->tabSelectedCallback = [this](std::int32_t tag) {
            selections.push_back(tag);
            // Tab selections belong on the main thread. A callback run straight from the input
            // loop would carry another thread id and fail here.
            EXPECT_EQ(std::this_thread::get_id(), testThread);
        };
        // Lets the opening pass finish and runs what it posted, so that a later report is not
        // mixed up with work left over from opening.
        ASSERT_TRUE(model->waitForInputPass(generous));
        main.pumpOnce();
    }

    // One device report, applied by one input pass; nothing posted has run yet.
    void reportUnpumped(const ValueMap& values)
    {
        model->fillWithValues(values);
        ASSERT_TRUE(model->waitForInputPass(generous));
    }
    void report(const ValueMap& values)
    {
        reportUnpumped(values);
        main.pumpOnce();
    }

    // Reads each caption through only(), so it suits just the keys that have exactly one control.
    std::vector<std::string> captions(const std::vector<std::string>& keys)
    {
        std::vector<std::string> out;
        for (const auto& key : keys)
            out.push_back(only(*model, key)->name);
        return out;
    }

    // Members are destroyed in reverse order, so the model goes before the clock and the main
    // queue declared above it. Keep the model below both.
    TestMainQueue main;
    ManualEditorClock clock;
    const std::thread::id testThread = std::this_thread::get_id();
    std::shared_ptr<EditorModel> model;
    std::vector<std::int32_t> selections;
};

using Texts = std::vector<std::string>;

// ---- The trees --------------------------------------------------------------------------------

TEST(KavrinthEditorTree, EachModelsTreeIsItsGoldenDump)
{
    for (const Model& m : {parrow, tessaly, cendral}) {
        SCOPED_TRACE(m.golden);
        const std::string golden = TestSupport::editorGolden(m.golden);
        // Stops at an empty golden text, so a dump is never compared with nothing.
        ASSERT_FALSE(golden.empty());
        const auto model = openEditor(m.type);
        ASSERT_TRUE(model->waitForInputPass(generous));
        EXPECT_EQ(TestSupport::dumpTree(*model), golden);
    }
}

TEST(KavrinthEditorTree, KeysLeftUnboundByEachModelsParameterList)
{
    // Checked against the layouts: the toggles have no key, and the Tessaly's
    // "Headroom" ("68") is the one control whose parameter its pedal does not list.
    const std::map<DC::DeviceType, std::set<std::string>> unbound = {
        {DC::Parrow, {""}},
        {DC::Tessaly, {"", "68"}},
        {DC::Cendral, {""}},
    };
    for (const auto& [type, expected] : unbound) {
        SCOPED_TRACE(type);
        const auto model = openEditor(type);
        std::set<std::string> keys;
        // Collects keys rather than controls, so the Tessaly's two toggles, both filed under "",
        // count once. The whole set is compared, which makes a key that becomes bound fail just
        // like one that loses its parameter.
        for (const auto& [key, controls] : model->getControlList())
            for (const auto& c : controls)
                if (!c->param)
                    keys.insert(key);
        EXPECT_EQ(keys, expected);
    }
}

// ---- The effect-type trigger ------------------------------------------------------------------

TEST_F(KavrinthEditor, ParrowEffectTypeSwitchesTheMachineAndRecaptions)
{
    open(DC::Parrow);
    const Texts keys = {"15", "16", "17", "18"};
    const Texts defaults = {"FILTER", "GRIT", "SPEED", "DEPTH"};
    struct Step {
        std::int32_t type;
        Texts captions;
    };
    // Type 7 changes all four captions and stands before each of the other steps. Without it,
    // types 3, 12 and -1 would find the defaults already in place and prove no reset. Type 8
    // changes "16" alone, so after 7 it must also put the other three back.
    const std::vector<Step> steps = {
        {7, {"TAPE AGE", "TAPE BIAS", "TAPE CRINKLE", "WOW & FLUTTER"}},
        {8, {"FILTER", "BUCKET LOSS", "SPEED", "DEPTH"}},
        {7, {"TAPE AGE", "TAPE BIAS", "TAPE CRINKLE", "WOW & FLUTTER"}},
        {3, defaults},
        {7, {"TAPE AGE", "TAPE BIAS", "TAPE CRINKLE", "WOW & FLUTTER"}},
        {12, defaults},
        {7, {"TAPE AGE", "TAPE BIAS", "TAPE CRINKLE", "WOW & FLUTTER"}},
        {-1, defaults},
    };
    EXPECT_EQ(captions(keys), defaults);
    EXPECT_EQ(machineGroup(*model)->activeState, "0");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.type);
        report({{"19", step.type}});
        // The state is the reported number as text, even for 12 and -1, which have no machine of
        // their own.
        EXPECT_EQ(machineGroup(*model)->activeState, std::to_string(step.type));
        EXPECT_EQ(captions(keys), step.captions);
    }
    // Outside 0..11 no machine view is stored under the state.
    EXPECT_EQ(machineGroup(*model)->states.count("-1"), 0u);
    EXPECT_EQ(selections, std::vector<std::int32_t>{}) << "the effect type brings no tab forward";
}

TEST_F(KavrinthEditor, CendralEffectTypeRecaptionsItsFourKnobs)
{
    open(DC::Cendral);
    const Texts keys = {"17", "18", "3", "14"};
    // The second 4 sits between 9 and 12, which expect the same captions. Without it, 12 would
    // pass even if it left the captions untouched.
    const std::pair<std::int32_t, Texts> steps[] = {
        {4, {"DELAY TIME", "FEEDBACK", "TONE", "WOW & FLUTTER"}},    {5, {"TIME", "FEEDBACK", "TONE", "MOD"}},
        {6, {"ROOM SIZE", "PRE-DELAY", "DAMPING", "PRE-DELAY MOD"}}, {9, {"DECAY", "PRE-DELAY", "TONE", "MOD"}},
        {4, {"DELAY TIME", "FEEDBACK", "TONE", "WOW & FLUTTER"}},    {12, {"DECAY", "PRE-DELAY", "TONE", "MOD"}},
    };
    for (const auto& [type, expected] : steps) {
        SCOPED_TRACE(type);
        report({{"19", type}});
        EXPECT_EQ(machineGroup(*model)->activeState, std::to_string(type));
        EXPECT_EQ(captions(keys), expected);
    }
}

TEST_F(KavrinthEditor, TessalyEffectTypeOnlySwitchesTheMachine)
{
    open(DC::Tessaly);
    std::vector<std::string> shown;
    // Records every state in order, so a skipped or repeated switch shows up as well as a wrong
    // last state. The captions are read after type 12 and have to be the ones this model keeps for
    // its knobs.
    machineGroup(*model)->onStateChanged = [&shown](std::string state) { shown.push_back(state); };
    for (const std::int32_t type : {3, 4, 11, 12})
        report({{"19", type}});
    EXPECT_EQ(shown, (Texts{"3", "4", "11", "12"}));
    EXPECT_EQ(captions({"17", "18", "15"}), (Texts{"SPEED", "DEPTH", "LEVEL"}));
}

TEST_F(KavrinthEditor, AnUnchangedEffectTypeRunsAgainWithoutCaptionNotices)
{
    open(DC::Parrow);
    int notices = 0;
    for (const auto& key : {"15", "16", "17", "18"})
        only(*model, key)->onSettingsChanged = [&notices] { ++notices; };
    int states = 0;
    machineGroup(*model)->onStateChanged = [&states](std::string) { ++states; };

    report({{"19", 7}});
    EXPECT_EQ(notices, 4);
    // The second 7 still sets the group's state, which brings states to 2, but each caption
    // already has its text, so notices stays at 4.
    report({{"19", 7}});
    EXPECT_EQ(notices, 4);
    EXPECT_EQ(states, 2);
    report({{"19", 8}});
    EXPECT_EQ(notices, 8); // "16" to BUCKET LOSS, the other three back to their defaults
}

TEST_F(KavrinthEditor, ACaptionKeyWithoutAControlIsSkipped)
{
    open(DC::Parrow);
    // Holding the control keeps it alive after its key is erased, so its name can still be read.
    // It has to keep its default, while the keys after "16" are still recaptioned: a missing key
    // does not end the run.
    const auto grit = only(*model, "16");
    model->getControlList().erase("16");
    report({{"19", 7}});
    EXPECT_EQ(grit->name, "GRIT");
    EXPECT_EQ(captions({"15", "17", "18"}), (Texts{"TAPE AGE", "TAPE CRINKLE", "WOW & FLUTTER"}));
}

// ---- Reveal: a change made on the pedal brings its control's tab forward ------------------------

TEST_F(KavrinthEditor, AChangeOnThePedalSelectsItsControlsTab)
{
    // One pedal change and the tabs it should bring forward. selectedBefore is the tab in front
    // when the report arrives; before, if set, runs after that tab is chosen and just ahead of the
    // report.
    struct Case {
        const char* what;
        DC::DeviceType type;
        ValueMap values;
        std::int32_t selectedBefore;
        std::vector<std::int32_t> selected;
        std::function<void(KavrinthEditor&)> before = nullptr;
    };
    // Expected tabs are listed in the order of selection. Keys sort as text, so "105" comes before
    // "18" ('0' is less than '8') and the two-name case selects 1 and then 0. With three names in
    // one pass no tab is selected, and the same goes for a tab already in front.
    const std::vector<Case> cases = {
        {"Parrow TIME", DC::Parrow, {{"3", 40}}, 2, {0}},
        {"Parrow BOOST", DC::Parrow, {{"23", 40}}, 0, {2}},
        {"Parrow REPEAT DYNAMICS", DC::Parrow, {{"56", 1}}, 0, {1}},
        {"Tessaly PRE/POST", DC::Tessaly, {{"22", 1}}, 0, {2}},
        {"Tessaly DEPTH", DC::Tessaly, {{"18", 9}}, 1, {0}},
        {"Tessaly BEAT 1", DC::Tessaly, {{"105", 9}}, 0, {1}},
        {"Cendral HOLD", DC::Cendral, {{"70", 1}}, 0, {2}},
        {"Cendral DECAY", DC::Cendral, {{"17", 30}}, 2, {0}},
        {"the tab already in front", DC::Cendral, {{"17", 30}}, 0, {}},
        {"the effect type", DC::Parrow, {{"19", 4}}, 2, {}},
        {"two names, in the order of their keys", DC::Tessaly, {{"18", 9}, {"105", 9}}, 2, {1, 0}},
        {"three names in one pass", DC::Parrow, {{"3", 1}, {"9", 2}, {"14", 3}}, 2, {}},
        {"within 1000 ms of an own send",
         DC::Parrow,
         {{"3", 40}},
         2,
         {},
         [](KavrinthEditor& t) {
             // The send at 20 marks the key as just changed from the editor. The clock moves only
             // when told to, so the report arrives exactly 999 ms later, one short of the limit,
             // and brings no tab forward.
             only(*t.model, "3")->setValueToDevice(20, true);
             t.clock.advance(999ms);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.type);
        model->selectTab(c.selectedBefore, true);
        if (c.before)
            c.before(*this);
        // Forgets the selection made by selectTab and any made in before, leaving only what the
        // report causes.
        selections.clear();
        reportUnpumped(c.values);
        // The input pass is over, yet no callback may have run: the selection has to wait in the
        // main queue until the pump below.
        EXPECT_EQ(selections, std::vector<std::int32_t>{}) << "posted to the main thread";
        main.pumpOnce();
        EXPECT_EQ(selections, c.selected);
    }
}

TEST_F(KavrinthEditor, TheEffectTabComesForwardWithoutChangingTheMachine)
{
    open(DC::Tessaly);
    report({{"19", 2}});
    // Goes back to the first tab so that bringing tab 1 forward is a real change; a tab already in
    // front would give no selection.
    model->selectTab(0, true);
    selections.clear();
    report({{"105", 64}});
    EXPECT_EQ(selections, std::vector<std::int32_t>{1});
    EXPECT_EQ(machineGroup(*model)->activeState, "2");
}

// ---- Shared keys, hidden machines, a key the pedal may not list --------------------------------

TEST_F(KavrinthEditor, ParrowHighPassIsOneParameterInNineMachines)
{
    open(DC::Parrow);
    // This key has nine controls, so only() would fail on it. One report must reach all nine, and
    // they must share one parameter object, not hold equal copies.
    const auto& highPass = model->getControlList().at("47");
    ASSERT_EQ(highPass.size(), 9u);
    EXPECT_EQ(model->getControlList().at("38").size(), 5u);
    report({{"47", 60}});
    for (const auto& c : highPass) {
        EXPECT_EQ(c->value, 60);
        EXPECT_NE(c->param, nullptr);
        EXPECT_EQ(c->param, highPass.front()->param);
    }
}

TEST_F(KavrinthEditor, AHiddenCendralMachineStillTakesItsValues)
{
    open(DC::Cendral);
    // Machine 0 is showing, and the reported key belongs to another one. The value must be stored
    // all the same, so that it is right once that machine is shown.
    ASSERT_EQ(machineGroup(*model)->activeState, "0");
    report({{"24", 33}}); // SHIMMER's LOW END
    EXPECT_EQ(only(*model, "24")->value, 33);
    EXPECT_EQ(selections, std::vector<std::int32_t>{1});
}

TEST_F(KavrinthEditor, TessalyHeadroomBindsOnlyWhenThePedalListsIt)
{
    open(DC::Tessaly);
    auto headroom = only(*model, "68");
    // Without a parameter the control keeps a maximum of 127 but still takes reported values.
    EXPECT_EQ(headroom->param, nullptr);
    EXPECT_EQ(headroom->max, 127);
    report({{"68", 50}});
    EXPECT_EQ(headroom->value, 50);

    // The same layout opened with one more record, matched to the control by its identifier "68".
    // The maximum then comes from the record, 200 instead of 127.
    auto withHeadroom = parametersOf(DC::Tessaly);
    auto record = parameter("Headroom", 200);
    record->identifier = "68";
    withHeadroom.push_back(record);
    open(DC::Tessaly, withHeadroom);
    headroom = only(*model, "68");
    ASSERT_NE(headroom->param, nullptr);
    EXPECT_EQ(headroom->max, 200);
}

// ---- Toggles and P1/P2 assignment ------------------------------------------------------------

TEST_F(KavrinthEditor, ParrowsOnlyToggleAsksForHeelAndToeSetup)
{
    open(DC::Parrow);
    const auto& unnamed = model->getControlList().at("");
    ASSERT_EQ(unnamed.size(), 1u);
    const auto toggle = std::dynamic_pointer_cast<ToggleButton>(unnamed.front());
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->type, 0);
    std::vector<State> shown;
    // The toggle is told of each state through the model, even one it set itself, so three calls
    // give three entries in order.
    toggle->stateFromEditor = [&shown](State s) { shown.push_back(s); };
    for (const State s : {State::HeelSetup, State::ToeSetup, State::Normal}) {
        toggle->setState(s);
        EXPECT_EQ(model->currentState, s);
    }
    EXPECT_EQ(shown, (std::vector<State>{State::HeelSetup, State::ToeSetup, State::Normal}));
    EXPECT_EQ(model->stateListeners.size(), 1u);
}

TEST_F(KavrinthEditor, TessalyAndCendralTogglesAndAssignment)
{
    const std::pair<DC::DeviceType, std::pair<const char*, const char*>> cases[] = {
        {DC::Tessaly, {"105", "22"}},
        {DC::Cendral, {"24", "70"}},
    };
    for (const auto& [type, names] : cases) {
        SCOPED_TRACE(type);
        open(type);
        const auto& unnamed = model->getControlList().at("");
        ASSERT_EQ(unnamed.size(), 2u);
        std::vector<std::int32_t> types;
        for (const auto& c : unnamed)
            types.push_back(std::dynamic_pointer_cast<ToggleButton>(c)->type);
        // The order matters below, where unnamed[0] and unnamed[1] are told apart by position:
        // type 0 is the heel and toe toggle, type 1 the assignment toggle.
        EXPECT_EQ(types, (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(model->stateListeners.size(), 2u);

        // Either toggle shows a state set through the other.
        const auto heelToe = std::dynamic_pointer_cast<ToggleButton>(unnamed[0]);
        const auto assignment = std::dynamic_pointer_cast<ToggleButton>(unnamed[1]);
        std::vector<State> shown;
        heelToe->stateFromEditor = [&shown](State s) { shown.push_back(s); };
        assignment->setState(State::AssignP1);
        EXPECT_EQ(model->currentState, State::AssignP1);
        // Entering assignment brings tab 1 forward. open() cleared the list beforehand, so the
        // single entry also shows that opening selected nothing.
        EXPECT_EQ(selections, std::vector<std::int32_t>{1});
        EXPECT_EQ(shown, std::vector<State>{State::AssignP1});
        assignment->setState(State::Normal);

        // Assignments go through the input loop like values, hence the wait and the pump before
        // the tags are read. The place in the list gives the tag: the first name gets 1, the
        // second 2.
        model->fillWithAssignements({names.first, names.second});
        ASSERT_TRUE(model->waitForInputPass(generous));
        main.pumpOnce();
        EXPECT_EQ(only(*model, names.first)->assignTag, 1);
        EXPECT_EQ(only(*model, names.second)->assignTag, 2);
    }
}

// ---- Life -------------------------------------------------------------------------------------

TEST(KavrinthEditorLife, ReleasingAnEditorFreesItAndEndsItsThreads)
{
    TestMainQueue main;
    // Taken before the first editor opens; after each release the count has to come back to this
    // number.
    const int before = TestSupport::editorLoopThreads();
    for (const Model& m : {parrow, tessaly, cendral}) {
        SCOPED_TRACE(m.golden);
        auto model = openEditor(m.type, {{"19", 7}, {"3", 10}});
        ASSERT_TRUE(model->waitForInputPass(generous));
        main.pumpOnce();
        // A reveal and a trigger push posted and still waiting when it goes.
        model->fillWithValues({{"19", 4}, {"18", 1}});
        // Deliberately not pumped: the posted work must still be queued when the model is
        // released.
        ASSERT_TRUE(model->waitForInputPass(generous));

        // Weak pointers watch one object of each sort without keeping it alive. If two of them
        // owned each other, or if queued work owned the model, some would not expire after the
        // reset.
        const std::weak_ptr<EditorModel> weakModel = model;
        const std::weak_ptr<View> group = model->tabs.at(1)->views.at(0);
        const std::weak_ptr<Control> knob = model->getControlList().at("18").front();
        const std::weak_ptr<Control> toggle = model->getControlList().at("").front();
        const std::weak_ptr<Trigger> trigger = model->getTriggers().at("19");
        model.reset();
        EXPECT_TRUE(weakModel.expired());
        EXPECT_TRUE(group.expired());
        EXPECT_TRUE(knob.expired());
        EXPECT_TRUE(toggle.expired());
        EXPECT_TRUE(trigger.expired());
        main.pumpOnce(); // the waiting work finds nothing
        EXPECT_TRUE(TestSupport::editorLoopThreadsComeDownTo(before))
            << TestSupport::editorLoopThreads() << " loop threads, " << before << " before";
    }
}

} // namespace
