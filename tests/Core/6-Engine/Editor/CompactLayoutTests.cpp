// The editors of the ten compact pedals, built through the factory against
// each model's own parameter list.

#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorTreeDump.h"
#include "Core/TestSupport/GoldenFile.h"
#include "Core/TestSupport/MainQueue.h"
#include "Core/TestSupport/ProcessCounts.h"
#include "Registry/DeviceType.h"
#include "Editor/EditorFactory.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Editor;
using namespace EditorTest;

namespace {

struct CompactModel {
    // Stem of the model's golden file, so "osmuth" reads compact/osmuth.txt, and also the prefix
    // of its lines in unbound.txt. Renaming an entry therefore means changing both.
    const char* file;
    DC::DeviceType type;
};

// The order counts: the unbound names of the models are joined in this order and compared with one
// golden text, so moving a row can fail that test although no control has changed.
const CompactModel compactModels[] = {
    {"osmuth", DC::Osmuth},     {"ruvenna", DC::Ruvenna}, {"hathervane", DC::Hathervane},
    {"moorvale", DC::Moorvale}, {"nimbrel", DC::Nimbrel}, {"dunmarch", DC::Dunmarch},
    {"quor", DC::Quor},         {"lirra", DC::Lirra},     {"wexley", DC::Wexley},
    {"tobb", DC::Tobb},
};

// Gives the golden text itself, not a path; callers compare it directly with what they have built.
std::string goldenFile(const std::string& name) { return TestSupport::editorGolden("compact/" + name); }

// The virtual parameter the editor panel adds to the Tobb's list before it
// asks for the editor.
std::shared_ptr<DCDeviceParameter> time2Snap()
{
    // The keys are the values the list control holds. Key 2, for instance, is what the list shows
    // after the Tobb reports a Time 2 of 130, and what it turns into 128 on the way out.
    auto choices = std::make_shared<ChoiceDCParameter>();
    choices->choices = {
        {0, "triplet"}, {1, "eighth"}, {2, "golden ratio"}, {3, "dotted eighth"}, {4, "dotted quarter"}};
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = "Time 2 snap";
    record->name = "Time 2 snap";
    record->type = choices;
    return record;
}

// The model's own parameter list, as a virtual pedal of it has it.
Editor::ParameterList parametersOf(DC::DeviceType type)
{
    // Each call makes a new virtual pedal and returns the list by value, so a test may erase
    // entries from its list without touching the one another editor is built from.
    auto parameters = DeviceFactory::createVirtualPedal(type, 0)->getParameterStruct();
    // Without this record the Tobb's "Time 2 snap" list would have nothing to bind to and would
    // stay without its five choices.
    if (type == DC::Tobb)
        parameters.push_back(time2Snap());
    return parameters;
}

// Values and expressions default to empty, which builds an editor that has bound its parameters
// but has been given no device state.
std::shared_ptr<EditorModel> editorFor(DC::DeviceType type, Editor::ParameterList parameters, ValueMap values = {},
                                       ExpressionMap expressions = {})
{
    return Factory::getEditor(pedal(DC::DeviceTypes::getName(type, false), DC::DeviceTypes::FidPidFromType(type)),
                              std::move(parameters), std::move(values), std::move(expressions));
}

std::shared_ptr<EditorModel> editorFor(DC::DeviceType type) { return editorFor(type, parametersOf(type)); }

// Visits a parent before its children, the tabs in the order of their keys and the control panel
// last. The id test counts the visits, so a view must be reached once per walk for its sum to
// hold.
void forEachView(const EditorModel& model, const std::function<void(const std::shared_ptr<View>&)>& action)
{
    // The walk is a std::function because a lambda cannot call itself by name. It captures itself
    // by reference, which is fine as long as it is not used after this function returns.
    const std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& view) {
        action(view);
        for (const auto& child : view->childs)
            walk(child);
    };
    for (const auto& [key, tab] : model.tabs)
        for (const auto& view : tab->views)
            walk(view);
    if (model.controlPanel)
        walk(model.controlPanel);
}

// Searches the whole tree by type, since the toggle has no name to look it up by. The last match
// wins and the result is null when there is none, so callers that need a clear failure assert on
// it first.
std::shared_ptr<ToggleButton> toggleOf(const EditorModel& model)
{
    std::shared_ptr<ToggleButton> found;
    forEachView(model, [&found](const std::shared_ptr<View>& view) {
        if (auto toggle = std::dynamic_pointer_cast<ToggleButton>(view))
            found = toggle;
    });
    return found;
}

// The parameter names of the controls left without a parameter.
std::set<std::string> unboundNames(EditorModel& model)
{
    // A set, so a name shared by several unbound controls is listed once, and the names come out
    // sorted, which keeps the golden text stable.
    std::set<std::string> names;
    for (const auto& [name, controls] : model.getControlList())
        for (const auto& control : controls)
            if (!name.empty() && !control->param)
                names.insert(name);
    return names;
}

// Looks up a control that must be alone under its name. An unknown name makes at() throw and so
// fails the test, and a control of another kind gives a null pointer.
template <class Kind = Control>
std::shared_ptr<Kind> only(EditorModel& model, const std::string& name)
{
    const auto& controls = model.getControlList().at(name);
    EXPECT_EQ(controls.size(), 1u) << name;
    return std::dynamic_pointer_cast<Kind>(controls.front());
}

// ---- The trees -----------------------------------------------------------------------------

TEST(CompactLayouts, TreesMatchTheirGoldenDumps)
{
    for (const auto& [file, type] : compactModels) {
        SCOPED_TRACE(file);
        const std::string golden = goldenFile(std::string(file) + ".txt");
        // Stops at a golden text that is empty, so that the failure points at the golden file and
        // not at a long tree difference.
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(TestSupport::dumpTree(*editorFor(type)), golden);
    }
}

TEST(CompactLayouts, NamedControlsPerModel)
{
    const std::pair<DC::DeviceType, std::size_t> counts[] = {
        {DC::Osmuth, 18},   {DC::Ruvenna, 40}, {DC::Hathervane, 14}, {DC::Moorvale, 16}, {DC::Nimbrel, 21},
        {DC::Dunmarch, 21}, {DC::Quor, 19},    {DC::Lirra, 22},      {DC::Wexley, 23},   {DC::Tobb, 24},
    };
    for (const auto& [type, count] : counts) {
        SCOPED_TRACE(type);
        auto model = editorFor(type);
        std::size_t named = 0;
        // Counts controls, not names: two controls under one name add 2. The empty name is left
        // out because the assign toggle is filed there and is checked on its own below.
        for (const auto& [name, controls] : model->getControlList())
            named += name.empty() ? 0 : controls.size();
        EXPECT_EQ(named, count);
        // The assign toggle is the one control without a name.
        EXPECT_EQ(model->getControlList().at("").size(), 1u);
    }
}

TEST(CompactLayouts, ViewIdsAreSixteenLettersOrDigitsFreshForEveryBuild)
{
    for (const auto& [file, type] : compactModels) {
        SCOPED_TRACE(file);
        // One set serves both builds of a model. If each build has 30 views, the set must end up
        // with 60 ids; an id repeated within a tree or carried over from the first build makes it
        // smaller than the count of views.
        std::set<std::string> ids;
        std::size_t views = 0;
        for (int build = 0; build < 2; ++build) {
            forEachView(*editorFor(type), [&](const std::shared_ptr<View>& view) {
                ++views;
                ids.insert(view->viewId);
                EXPECT_EQ(view->viewId.size(), 16u);
                // The parameter is an unsigned char because std::isalnum is undefined for negative
                // values, which a plain char may hold.
                EXPECT_TRUE(std::all_of(view->viewId.begin(), view->viewId.end(), [](unsigned char c) {
                    return std::isalnum(c) != 0;
                })) << view->viewId;
            });
        }
        EXPECT_EQ(ids.size(), views);
    }
}

// ---- Binding -------------------------------------------------------------------------------

// A new line here is a control whose name the model's pedal does not have.
TEST(CompactLayouts, UnboundNamesAreTheCheckedInListWithOrWithoutValues)
{
    std::string unbound;
    for (const auto& [file, type] : compactModels) {
        SCOPED_TRACE(file);
        const auto virtualPedal = DeviceFactory::createVirtualPedal(type, 0);
        const auto withoutValues = editorFor(type, parametersOf(type));
        // The same list is bound again, this time with the pedal's current state and an expression
        // assignment on "Mix", to show that neither affects which controls find their parameter.
        const auto withValues = editorFor(type, parametersOf(type), virtualPedal->getCurrentStateIDs(),
                                          {{"Mix", ExpressionParam{"", true, 10, 200}}});
        for (const auto& name : unboundNames(*withoutValues))
            unbound += std::string(file) + ": " + name + "\n";
        EXPECT_EQ(unboundNames(*withValues), unboundNames(*withoutValues));
    }
    // Compared once after the loop, as a single text: models in table order, names sorted within
    // each model.
    EXPECT_EQ(unbound, goldenFile("unbound.txt"));
}

TEST(CompactLayouts, AControlWithoutItsParameterKeepsItsDefaults)
{
    struct Case {
        DC::DeviceType type;
        const char* dropped;
    };
    // Each case removes one parameter and compares two editors: one built from the full list and
    // one from the list without it.
    for (const auto& [type, dropped] :
         {Case{DC::Osmuth, "Amp"}, Case{DC::Osmuth, "Amp Disable"}, Case{DC::Hathervane, "Ensemble"}}) {
        SCOPED_TRACE(dropped);
        auto parameters = parametersOf(type);
        const auto kept = editorFor(type, parameters);
        // The list may hold null entries, hence the test of the pointer before the name is read.
        std::erase_if(parameters, [dropped](const auto& p) { return p && p->name == dropped; });
        const auto model = editorFor(type, parameters);

        // The control is first shown to be bound and to have choices in the full editor; otherwise
        // the empty list below would prove nothing about the missing parameter.
        const auto bound = only<List>(*kept, dropped);
        ASSERT_NE(bound->param, nullptr);
        EXPECT_FALSE(bound->choices.empty());

        const auto list = only<List>(*model, dropped);
        EXPECT_EQ(list->param, nullptr);
        // 0 to 127 is the range a control has before a parameter sets it.
        EXPECT_EQ(list->min, 0);
        EXPECT_EQ(list->max, 127);
        EXPECT_TRUE(list->choices.empty());
        // Everything else binds as before.
        auto expected = unboundNames(*kept);
        // The dropped name must be the sole difference. If losing one parameter also unbound a
        // neighbour, the two sets would differ.
        expected.insert(dropped);
        EXPECT_EQ(unboundNames(*model), expected);
    }
}

// ---- The assign toggle and the model's life -----------------------------------------------------

TEST(CompactLayouts, TheToggleSetsTheModelsState)
{
    for (const auto& [file, type] : compactModels) {
        SCOPED_TRACE(file);
        auto model = editorFor(type);
        std::vector<std::int32_t> selected;
        std::vector<State> heard;
        // Both observers are attached before the toggle is used, so the two lists hold the
        // complete sequence of notifications.
        model->tabSelectedCallback = [&selected](std::int32_t tab) { selected.push_back(tab); };
        model->stateListeners[0] = [&heard](State state) { heard.push_back(state); };
        const auto toggle = toggleOf(*model);
        ASSERT_NE(toggle, nullptr);

        toggle->setState(State::HeelSetup);
        EXPECT_EQ(model->currentState, State::HeelSetup);
        // Heel set-up changes the state but leaves the tab alone, while assigning P2 also selects
        // tab 1. That is why one tab but two states are recorded.
        EXPECT_TRUE(selected.empty());
        toggle->setState(State::AssignP2);
        EXPECT_EQ(model->currentState, State::AssignP2);
        EXPECT_EQ(selected, std::vector<std::int32_t>{1});
        EXPECT_EQ(heard, (std::vector<State>{State::HeelSetup, State::AssignP2}));
    }
    // Tab 1 of the Osmuth is its patch set-up.
    auto osmuth = editorFor(DC::Osmuth);
    toggleOf(*osmuth)->setState(State::AssignP1);
    EXPECT_EQ(osmuth->selectedTab, 1);
    EXPECT_EQ(osmuth->tabs.at(1)->name, "PATCH SETUP");
}

// The toggle lives in the model's tree and must not keep the model alive.
TEST(CompactLayouts, ReleasingAnEditorFreesItsTreeAndEndsItsThreads)
{
    TestMainQueue main;
    for (const auto& [file, type] : compactModels) {
        SCOPED_TRACE(file);
        // Taken anew for each model, before its editor exists, so the thread count has a baseline
        // to return to after the release.
        const int before = TestSupport::editorLoopThreads();
        auto model =
            editorFor(type, parametersOf(type), DeviceFactory::createVirtualPedal(type, 0)->getCurrentStateIDs());
        // Waits until the input pass has run, so that the model is released after the pass has had
        // its chance to post work to the main queue. Releasing it earlier would skip the case this
        // test is for.
        ASSERT_TRUE(model->waitForInputPass(generous));
        // Weak pointers, because strong ones would keep alive the very views whose release is
        // checked.
        std::vector<std::weak_ptr<View>> views;
        forEachView(*model, [&views](const std::shared_ptr<View>& view) { views.push_back(view); });
        std::weak_ptr<EditorModel> weak = model;
        // This strong reference is kept on purpose: the toggle outlives its model, and is used
        // once more after the model has gone.
        const auto toggle = toggleOf(*model);
        model.reset();
        // Work the input pass posted runs against nothing.
        EXPECT_TRUE(
            main.pumpUntil([&] { return weak.expired() && TestSupport::editorLoopThreads() == before; }, generous));
        // A toggle still held elsewhere does nothing once its model is gone.
        toggle->setState(State::AssignP1);
        // Drops the views that are gone and the toggle held here. Whatever remains is a view that
        // something else still owns.
        views.erase(std::remove_if(views.begin(), views.end(),
                                   [&toggle](const auto& view) { return view.expired() || view.lock() == toggle; }),
                    views.end());
        EXPECT_TRUE(views.empty());
    }
}

// ---- Triggers ------------------------------------------------------------------------------

class CompactTriggers : public ::testing::Test {
protected:
    // Queues device values and runs what the input pass posts.
    void report(const ValueMap& values)
    {
        // The values are queued first, then the input pass has to finish, and then the work it
        // posted has to be run here. A check made before the last step would still see the old
        // state of the controls.
        model->fillWithValues(values);
        ASSERT_TRUE(model->waitForInputPass(generous));
        main.pumpOnce();
    }

    // The panel's settings observer on `control`.
    void record(const std::shared_ptr<Control>& control, const std::string& as)
    {
        // Stores a label for each notice, so a test can check both how many arrived and in which
        // order.
        control->onSettingsChanged = [this, as] { notices.push_back(as); };
    }

    // Declared before the model and therefore destroyed after it, so the queue still exists while
    // the editor is being torn down.
    TestMainQueue main;
    std::shared_ptr<EditorModel> model;
    std::vector<std::string> notices;
};

TEST_F(CompactTriggers, EnsembleMpEnablesMpAdjust)
{
    // The value the factory is given runs the trigger too.
    model = editorFor(DC::Hathervane, parametersOf(DC::Hathervane), {{"Ensemble", 1}});
    const auto mpAdjust = only(*model, "mp adjust");
    record(mpAdjust, "mp adjust");
    ASSERT_EQ(model->getTriggers().size(), 1u);
    EXPECT_EQ(model->getTriggers().at("ensemble")->control, mpAdjust);
    // Still disabled although the factory was given Ensemble 1: the trigger takes effect through
    // the main queue, which has not been pumped yet.
    EXPECT_FALSE(mpAdjust->isEnabled);
    ASSERT_TRUE(model->waitForInputPass(generous));
    main.pumpOnce();
    EXPECT_TRUE(mpAdjust->isEnabled);
    EXPECT_EQ(notices.size(), 1u);

    // The value 1 alone enables the control; 0, 2 and 7 disable it. The repeated 1 must notify
    // again even though nothing changes, and the lower-case spelling must reach the same trigger.
    const struct {
        ValueMap values;
        bool enabled;
    } steps[] = {
        {{{"Ensemble", 0}}, false}, {{{"Ensemble", 1}}, true}, {{{"Ensemble", 1}}, true},
        {{{"Ensemble", 2}}, false}, {{{"ensemble", 1}}, true}, {{{"Ensemble", 7}}, false},
    };
    for (const auto& [values, enabled] : steps) {
        SCOPED_TRACE(values.begin()->first + " " + std::to_string(values.begin()->second));
        notices.clear();
        report(values);
        EXPECT_EQ(mpAdjust->isEnabled, enabled);
        EXPECT_EQ(notices, std::vector<std::string>{"mp adjust"});
    }
    // No other control is ever disabled.
    forEachView(*model, [&mpAdjust](const std::shared_ptr<View>& view) {
        // The trigger may touch no control but its own, so after the last step the rest of the
        // tree must still be enabled.
        if (view != mpAdjust) {
            EXPECT_TRUE(view->isEnabled);
        }
    });
}

TEST_F(CompactTriggers, SyncFreeShowsOneOfTheTwoTime2Controls)
{
    model = editorFor(DC::Tobb);
    const auto knob = only<Knob>(*model, "Time 2");
    const auto list = only<List>(*model, "Time 2 snap");
    record(knob, "knob");
    record(list, "list");
    ASSERT_EQ(model->getTriggers().size(), 1u);
    // The trigger is filed with the list as its control, yet it switches the knob as well, as the
    // steps below show.
    EXPECT_EQ(model->getTriggers().at("Sync / Free")->control, list);
    // Until a value for "Sync / Free" arrives both controls are visible; the first report makes
    // them exclusive.
    EXPECT_TRUE(knob->isVisible);
    EXPECT_TRUE(list->isVisible);

    // The value 1 shows the knob, while 0 and 2 show the list. Each report notifies both controls,
    // knob first, including the second 0 that changes neither.
    const struct {
        ValueMap values;
        bool knobShown;
    } steps[] = {
        {{{"Sync / Free", 1}}, true}, {{{"Sync / Free", 0}}, false}, {{{"Sync / Free", 0}}, false},
        {{{"Sync / Free", 1}}, true}, {{{"Sync / Free", 2}}, false}, {{{"sync / free", 1}}, true},
    };
    for (const auto& [values, knobShown] : steps) {
        SCOPED_TRACE(values.begin()->first + " " + std::to_string(values.begin()->second));
        notices.clear();
        report(values);
        EXPECT_EQ(knob->isVisible, knobShown);
        EXPECT_EQ(list->isVisible, !knobShown);
        EXPECT_EQ(notices, (std::vector<std::string>{"knob", "list"}));
    }
    // Showing and hiding goes through visibility alone; the hidden control stays enabled.
    EXPECT_TRUE(knob->isEnabled);
    EXPECT_TRUE(list->isEnabled);
}

TEST_F(CompactTriggers, Time2SnapFollowsTime2AndWritesTime2)
{
    model = editorFor(DC::Tobb);
    const auto list = only<List>(*model, "Time 2 snap");
    EXPECT_EQ(list->choices.size(), 5u);
    std::vector<std::pair<std::string, std::int32_t>> sent;
    // Subscribed before the report, so the single entry expected at the end also shows that
    // following a device value sends nothing back.
    model->subscribeToUpdates([&sent](std::string name, std::int32_t value) { sent.emplace_back(name, value); });

    // The conversion is not symmetric: a reported 130 selects choice 2, while choosing 2 sends
    // 128. The value goes out under "Time 2", and nothing is sent for the virtual "Time 2 snap".
    report({{"Time 2", 130}});
    EXPECT_EQ(list->value, 2);

    list->setValueToDevice(2, true);
    ASSERT_TRUE(model->waitForOutputPass(generous));
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::int32_t>>{{"Time 2", 128}}));
}

} // namespace
