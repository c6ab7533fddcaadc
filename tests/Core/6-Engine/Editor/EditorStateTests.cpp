/*
 * Drives an EditorModel through state changes and slot assignments and checks what its controls
 * and listeners are told, and in what order. A shared fixture wires every callback to append to
 * one text log, so the order across different receivers can be compared as a plain list. Each test
 * acts on the model, then drains the log and reads the assignTag marks left on the controls.
 */
#include "Editor/EditorModel.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Editor;
using namespace EditorTest;

namespace {

// Controls X, Y (two of them each) and M, every callback logged in the order it ran.
class EditorState : public ::testing::Test {
protected:
    EditorState()
    {
        // The raw pointer captured from c keeps a control from owning itself through its own
        // callback. The fixture's members hold the controls for as long as the callbacks can run.
        for (const auto& c : {x1, x2, y1, y2, m}) {
            c->onSettingsChanged = [this, c = c.get()] { log.push_back("settings " + c->controlId); };
            c->onStateChanged = [this, c = c.get()](State s) {
                log.push_back("state " + c->controlId + " " + std::to_string(static_cast<int>(s)));
            };
        }
        // The ids are interleaved here, while the tests expect M, X, X, Y, Y, so the order told
        // follows the ids and not this list.
        model = modelWith("Cendral JQ", {x1, y1, x2, y2, m});
        model->tabSelectedCallback = [this](std::int32_t tag) { log.push_back("tab " + std::to_string(tag)); };
        // Listener 2 is registered before listener 1, so seeing 1 first in the log shows that the
        // key decides the order.
        model->stateListeners[2] = [this](State s) {
            log.push_back("listener 2 " + std::to_string(static_cast<int>(s)));
        };
        model->stateListeners[1] = [this](State s) {
            log.push_back("listener 1 " + std::to_string(static_cast<int>(s)));
        };
    }

    // Handing out the log also empties it, so the next check sees only what happened since this
    // call.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<int> tags() const { return {x1->assignTag, x2->assignTag, y1->assignTag, y2->assignTag, m->assignTag}; }

    std::shared_ptr<Knob> x1 = control("X"), x2 = control("X"), y1 = control("Y"), y2 = control("Y"), m = control("M");
    std::shared_ptr<EditorModel> model;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EditorState, SetStateBringsTabOneForwardOnlyWhenAssigning)
{
    model->setState(State::HeelSetup);
    EXPECT_EQ(take(),
              (Log{"listener 1 3", "listener 2 3", "state M 3", "state X 3", "state X 3", "state Y 3", "state Y 3"}));
    EXPECT_EQ(model->selectedTab, 0);

    // AssignP1 is logged as 1 and has to select tab 1 before any listener or control hears of the
    // state.
    model->setState(State::AssignP1);
    EXPECT_EQ(take().front(), "tab 1");
    // Tab 1 is selected now: the same state again tells everybody but the tab callback.
    model->setState(State::AssignP1);
    const auto again = take();
    // Two listeners and five controls make seven entries, which leaves no room for a tab entry.
    EXPECT_EQ(again.size(), 7u);
    EXPECT_EQ(again.front(), "listener 1 1");
    EXPECT_EQ(model->currentState, State::AssignP1);
}

TEST_F(EditorState, AssignmentSequences)
{
    struct Step {
        const char* what;
        std::function<void(EditorModel&)> act;
        std::vector<int> tags; // X, X, Y, Y, M
        Log callbacks;
    };
    // Two controls share each of these ids, so one change of mark logs two entries.
    const Log settingsX{"settings X", "settings X"};
    const Log settingsY{"settings Y", "settings Y"};
    const auto both = [](Log a, const Log& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The steps build on each other, so their order matters. A P1 slot adds 1 to the mark and a P2
    // slot adds 2: X holding both shows 3, and falls to 2 when P1 moves to Y. Assigning Y to P1
    // twice clears and then sets the mark, hence four entries with the tag still 1.
    const std::vector<Step> steps = {
        {"P1 = X", [](EditorModel& e) { e.assignedP1("X"); }, {1, 1, 0, 0, 0}, settingsX},
        {"P2 = X", [](EditorModel& e) { e.assignedP2("X"); }, {3, 3, 0, 0, 0}, settingsX},
        {"P1 = Y: X's callbacks first",
         [](EditorModel& e) { e.assignedP1("Y"); },
         {2, 2, 1, 1, 0},
         both(settingsX, settingsY)},
        {"P1 = Z, filed nowhere", [](EditorModel& e) { e.assignedP1("Z"); }, {2, 2, 0, 0, 0}, settingsY},
        {"P1 = Y again", [](EditorModel& e) { e.assignedP1("Y"); }, {2, 2, 1, 1, 0}, settingsY},
        {"P1 = Y once more: marks stay, told twice",
         [](EditorModel& e) { e.assignedP1("Y"); },
         {2, 2, 1, 1, 0},
         both(settingsY, settingsY)},
        // The other channel's slots mark the same way and add to this channel's.
        {"P2_1 = M", [](EditorModel& e) { e.assignedP2_1("M"); }, {2, 2, 1, 1, 1}, Log{"settings M"}},
        {"P2_2 = Y", [](EditorModel& e) { e.assignedP2_2("Y"); }, {2, 2, 3, 3, 1}, settingsY},
        {"P1 = X: Y keeps its second-channel mark",
         [](EditorModel& e) { e.assignedP1("X"); },
         {3, 3, 2, 2, 1},
         both(settingsY, settingsX)},
        {"P2 = M", [](EditorModel& e) { e.assignedP2("M"); }, {1, 1, 2, 2, 3}, both(settingsX, Log{"settings M"})},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*model);
        EXPECT_EQ(tags(), step.tags);
        EXPECT_EQ(take(), step.callbacks);
    }
}

TEST_F(EditorState, CrossChannelBadgeIsRecomputed)
{
    model->assignedP1("X");
    model->assignedP2_2("X");
    EXPECT_EQ(x1->assignTag, 3);
    // X held 1 from P1 and 2 from the other channel's P2_2; moving P1 away takes off only the 1.
    model->assignedP1("Y");
    EXPECT_EQ(x1->assignTag, 2);
    EXPECT_EQ(y1->assignTag, 1);
}

TEST_F(EditorState, EmptyNamesMarkNothing)
{
    // The control's id equals the name assigned below, so a mark of 0 means the name was turned
    // down, not that no control matched.
    const auto unnamed = control("");
    auto withUnnamed = modelWith("Cendral JQ", {unnamed});
    withUnnamed->assignedP1("");
    withUnnamed->assignedP2_2("");
    EXPECT_EQ(unnamed->assignTag, 0);
}

} // namespace
