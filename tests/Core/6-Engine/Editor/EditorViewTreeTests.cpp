/*
 * Checks the editor's view classes on their own, without an EditorModel: defaults, sizes and
 * constraints, binding a parameter to a control, and the callbacks a panel would listen to. Two
 * helpers build continuous and choice parameters, which setParam then reads and, for some kinds of
 * control, changes. Where notices travel through the main queue, a TestMainQueue holds them until
 * the test pumps it, so the state before and after delivery can be checked separately.
 */
#include "ParameterTables/ValueObserverCore.h"
#include "Editor/EditorModelViews.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Editor;

namespace {

// Heel and toe may lie outside start and end, which lets the tests see whether setParam pulls them
// into the range.
std::shared_ptr<DCDeviceParameter> continuousParameter(std::int32_t start, std::int32_t end, std::int32_t heel,
                                                       std::int32_t toe)
{
    auto range = std::make_shared<ContinuousDCParameter>();
    range->start = start;
    range->end = end;
    auto parameter = std::make_shared<DCDeviceParameter>();
    parameter->name = "Mix";
    parameter->type = range;
    parameter->expression.heel = heel;
    parameter->expression.toe = toe;
    return parameter;
}

std::shared_ptr<DCDeviceParameter> choiceParameter(int count)
{
    auto choices = std::make_shared<ChoiceDCParameter>();
    // Keys go up in tens, so five choices have keys 0 to 40. A control's max of 5 can then only be
    // the number of choices, not the largest key.
    for (int i = 0; i < count; ++i)
        choices->choices[i * 10] = "choice " + std::to_string(i);
    auto parameter = std::make_shared<DCDeviceParameter>();
    parameter->name = "Mode";
    parameter->type = choices;
    return parameter;
}

TEST(EditorViewTree, KindsAndDefaults)
{
    struct Case {
        std::shared_ptr<View> view;
        ViewType type;
    };
    const std::vector<Case> cases = {
        {std::make_shared<View>("v", ViewType::Container), ViewType::Container},
        {std::make_shared<ImageView>("v", "logo"), ViewType::Image},
        {std::make_shared<Group>("v"), ViewType::Group},
        {std::make_shared<Button>("v"), ViewType::Button},
        {std::make_shared<List>("v"), ViewType::List},
        {std::make_shared<ToggleButton>("v"), ViewType::Toggle},
        {std::make_shared<Knob>("v"), ViewType::Knob},
        {std::make_shared<StateKnob>("v"), ViewType::StateKnob},
        {std::make_shared<Switcher>("v"), ViewType::Switcher},
        {std::make_shared<Label>("v", "MIX"), ViewType::Label},
        {std::make_shared<Slider>("v"), ViewType::Slider},
        {std::make_shared<IRButton>("v", "IR"), ViewType::IRButton},
        {std::make_shared<RadioButton>("v"), ViewType::RadioButton},
        {std::make_shared<TabBar>("v"), ViewType::TabBar},
        {std::make_shared<ImpulseSelector>("v"), ViewType::ImpulseSelector},
    };
    // The checks read through a View pointer, so these defaults have to hold in the base part of
    // every kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(c.view->viewType, c.type);
        EXPECT_EQ(c.view->size.width, -1);
        EXPECT_EQ(c.view->size.height, -1);
        EXPECT_TRUE(c.view->isVisible);
        EXPECT_TRUE(c.view->isEnabled);
        EXPECT_EQ(c.view->opacity, 1.0f);
    }

    const Knob knob("k");
    EXPECT_EQ(knob.min, 0);
    EXPECT_EQ(knob.max, 127);
    // The starting value of -1 lies outside 0 to 127, yet the text shown for it is "0".
    EXPECT_EQ(knob.value, -1);
    EXPECT_EQ(knob.effectType, -1);
    EXPECT_EQ(knob.getStringValue(), "0");
    EXPECT_NE(dynamic_cast<DirectMappingStrategy*>(knob.getMappingStrategy().get()), nullptr);
    EXPECT_EQ(Label("l", "x").textColor, (VLColor{255, 255, 255, 38}));
}

TEST(EditorViewTree, SizesAndConstraints)
{
    struct Case {
        Size size;
        float width;
        float height;
    };
    // A size of 0 is kept as given and stays distinct from -1, which is what an unspecified side
    // holds.
    for (const auto& c : std::vector<Case>{{Size(), -1, -1}, {Size(-1, 24), -1, 24}, {Size(80, 0), 80, 0}}) {
        EXPECT_EQ(c.size.width, c.width);
        EXPECT_EQ(c.size.height, c.height);
    }

    View view("v", ViewType::Container);
    view.constraints.emplace_back(ConstraintSource::Right, 10);
    view.constraints.emplace_back(ConstraintSource::Bottom, 40);
    // Copies an element of the vector into the same vector, which push_back must handle even when
    // it reallocates. The copy is checked below at index 2.
    view.constraints.push_back(view.constraints.front());
    ASSERT_EQ(view.constraints.size(), 3u);
    for (const auto& constraint : view.constraints)
        EXPECT_EQ(constraint.viewId, "parent");
    EXPECT_EQ(view.constraints[1].source, ConstraintSource::Bottom);
    EXPECT_EQ(view.constraints[1].constant, 40);
    EXPECT_EQ(view.constraints[2].source, ConstraintSource::Right);
    EXPECT_EQ(view.constraints[2].constant, 10);
}

TEST(EditorViewTree, SetParamByKind)
{
    // Control and parameter come from factories, so each case starts with fresh objects; setParam
    // can write to the parameter. The expected heel and toe are those of the parameter after the
    // call.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Control>()> make;
        std::function<std::shared_ptr<DCDeviceParameter>()> parameter;
        bool keepsParameter;
        std::int32_t min;
        std::int32_t max;
        std::int32_t heel;
        std::int32_t toe;
    };
    // Only the upper end is enforced: with a range of 0 to 100 the knob brings 127 and 255 down to
    // 100, while the slider leaves -5 alone. The impulse selector keeps the parameter but touches
    // neither its own range nor heel and toe. Toggle and radio button do not keep the parameter at
    // all.
    const std::vector<Case> cases = {
        {"list of five choices", [] { return std::make_shared<List>("c"); }, [] { return choiceParameter(5); }, true, 0,
         5, 0, 255},
        {"state knob of five choices", [] { return std::make_shared<StateKnob>("c"); },
         [] { return choiceParameter(5); }, true, 0, 5, 0, 255},
        {"list of a continuous parameter", [] { return std::make_shared<List>("c"); },
         [] { return continuousParameter(0, 100, 0, 255); }, true, 0, 127, 0, 255},
        {"button of a continuous parameter", [] { return std::make_shared<Button>("c"); },
         [] { return continuousParameter(0, 100, 0, 255); }, true, 0, 1, 0, 255},
        {"knob lowers heel and toe", [] { return std::make_shared<Knob>("c"); },
         [] { return continuousParameter(0, 100, 127, 255); }, true, 0, 100, 100, 100},
        {"slider keeps a heel below the range", [] { return std::make_shared<Slider>("c"); },
         [] { return continuousParameter(0, 100, -5, 255); }, true, 0, 100, -5, 100},
        {"knob of a choice parameter", [] { return std::make_shared<Knob>("c"); }, [] { return choiceParameter(3); },
         true, 0, 127, 0, 255},
        {"impulse selector", [] { return std::make_shared<ImpulseSelector>("c"); },
         [] { return continuousParameter(0, 100, 127, 255); }, true, 0, 127, 127, 255},
        {"toggle", [] { return std::make_shared<ToggleButton>("c"); },
         [] { return continuousParameter(0, 100, 127, 255); }, false, 0, 127, 127, 255},
        {"radio button", [] { return std::make_shared<RadioButton>("c"); },
         [] { return continuousParameter(0, 100, 127, 255); }, false, 0, 127, 127, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto control = c.make();
        const auto parameter = c.parameter();
        // Set for every case, so a control that answers false below does so because it holds no
        // parameter.
        parameter->expressionAssignable = true;
        control->setParam(parameter);
        EXPECT_EQ(control->param == parameter, c.keepsParameter);
        EXPECT_EQ(control->isExpressionAssignable(), c.keepsParameter);
        EXPECT_EQ(control->min, c.min);
        EXPECT_EQ(control->max, c.max);
        EXPECT_EQ(parameter->expression.heel, c.heel);
        EXPECT_EQ(parameter->expression.toe, c.toe);
        EXPECT_EQ(control->getStringValue(), "0");
    }

    List list("l");
    list.setParam(choiceParameter(2));
    // The list takes over the parameter's own keys: the second choice is filed under 10, not 1.
    EXPECT_EQ(list.choices, (std::map<std::int32_t, std::string>{{0, "choice 0"}, {10, "choice 1"}}));
}

TEST(EditorViewTree, SecondKnobTakesOverTheValueObserver)
{
    TestMainQueue main;
    ValueObserverCore observer;
    // Pushed before any knob is bound, so both knobs must pick up a value that was already there.
    observer.push("120 ms");
    auto parameter = continuousParameter(0, 255, 0, 255);
    // The parameter holds a plain pointer to this local observer, which is declared first and
    // therefore outlives both the parameter and the knobs.
    parameter->valueObserver = &observer;

    struct Seen {
        std::shared_ptr<Knob> knob = std::make_shared<Knob>(randomString(16));
        std::vector<std::string> texts;
    } first, second;
    // The lambda keeps a pointer to the struct, which works because first and second are named
    // locals that stay in place until the test ends.
    for (auto* seen : {&first, &second})
        seen->knob->onStringValueChanged = [seen](std::string text) { seen->texts.push_back(std::move(text)); };

    first.knob->setParam(parameter);
    // The text is readable straight after binding, before the main queue has been pumped.
    EXPECT_EQ(first.knob->getStringValue(), "120 ms");
    second.knob->setParam(parameter);
    // Runs whatever binding the two knobs has queued before the next push, keeping "120 ms" and
    // "130 ms" apart as two deliveries.
    main.pumpOnce();
    observer.push("130 ms");
    main.pumpOnce();

    // Binding the second knob detaches the first from later pushes. The first keeps its last text,
    // "120 ms", rather than being cleared.
    EXPECT_EQ(first.texts, std::vector<std::string>{"120 ms"});
    EXPECT_EQ(second.texts, (std::vector<std::string>{"120 ms", "130 ms"}));
    EXPECT_EQ(first.knob->getStringValue(), "120 ms");
    EXPECT_EQ(second.knob->getStringValue(), "130 ms");
    EXPECT_EQ(second.knob->valueObserver, &observer);
}

TEST(EditorViewTree, VisibilityAndEnabledReachThePanelOnTheMainThread)
{
    TestMainQueue main;
    auto view = std::make_shared<Label>("l", "MIX");
    std::vector<std::string> seen;
    view->onVisibilityChanged = [&](bool visible) { seen.push_back(visible ? "shown" : "hidden"); };
    view->onEnabledChanged = [&](bool enabled) { seen.push_back(enabled ? "enabled" : "disabled"); };

    view->setVisibility(false);
    // Setting the same value again is not filtered out: it produces a second "hidden" notice.
    view->setVisibility(false);
    view->setEnabled(false);
    // The flags change at once on the calling thread, while the callbacks wait for the pump and
    // then run in the order of the calls.
    EXPECT_FALSE(view->isVisible);
    EXPECT_FALSE(view->isEnabled);
    EXPECT_TRUE(seen.empty());
    main.pumpOnce();
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "hidden", "disabled"}));

    // A view that is gone by the time its notice runs gets nothing.
    view->setVisibility(true);
    // Drops the only strong reference while a notice is still queued. The pump still counts one
    // task, but the callback stays silent and seen keeps its three entries.
    view.reset();
    EXPECT_EQ(main.pumpOnce(), 1);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EditorViewTree, GroupTakesAnyState)
{
    Group group("g");
    group.states["0"] = std::make_shared<View>("a", ViewType::Container);
    std::vector<std::string> seen;
    group.onStateChanged = [&](std::string state) { seen.push_back(std::move(state)); };
    // No view is filed under "3", yet the state is accepted and announced. Numbers are turned into
    // text to match the string keys of states.
    group.setState(3);
    group.setState(0);
    EXPECT_EQ(group.activeState, "0");
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "0"}));
}

TEST(EditorViewTree, TabPressedAndPressTab)
{
    TabBar bar("t", {std::make_shared<Tab>(), std::make_shared<Tab>(), std::make_shared<Tab>()});
    bar.tabList[0]->isSelected = true;
    // Reads the tabs anew at each call, so one lambda serves all the checks below.
    const auto selection = [&] {
        std::vector<bool> selected;
        for (const auto& tab : bar.tabList)
            selected.push_back(tab->isSelected);
        return selected;
    };

    bar.tabPressed(1); // no tab-pressed function yet: nothing at all
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));

    std::vector<std::int32_t> pressed;
    std::vector<std::int32_t> updated;
    bar.setFunctionToTabs([&](std::int32_t index) { pressed.push_back(index); });
    bar.onTabUpdated = [&](std::int32_t index) { updated.push_back(index); };

    // tabPressed moves the selection and calls the function given to the tabs. pressTab, next,
    // only fires onTabUpdated and leaves the selection on tab 1.
    bar.tabPressed(1);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    bar.pressTab(2);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    // With three tabs, index 7 matches none: the old selection is cleared, nothing replaces it,
    // and the index is still passed on. The same goes for -1.
    bar.tabPressed(7);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false}));
    bar.tabPressed(-1);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false}));

    // The 2 is missing here because it came through pressTab, which reports to updated instead.
    EXPECT_EQ(pressed, (std::vector<std::int32_t>{1, 7, -1}));
    EXPECT_EQ(updated, std::vector<std::int32_t>{2});
}

TEST(EditorViewTree, RandomString)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string id = randomString(16);
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of(alphabet), std::string::npos);
    // Two ids of 16 characters drawn from 62 are practically never equal by chance, so a match
    // would point to a repeating generator.
    EXPECT_NE(randomString(16), id);
    EXPECT_EQ(randomString(0), "");
    // A negative length is treated like zero and gives an empty string.
    EXPECT_EQ(randomString(-3), "");

    // Every character of the alphabet turns up, and nothing else.
    const std::string many = randomString(20000);
    // An even draw would give each of the 62 characters about 322 times in 20000, so one that is
    // absent is hardly down to luck.
    for (char c : alphabet)
        EXPECT_NE(many.find(c), std::string::npos) << c;
    EXPECT_EQ(many.find_first_not_of(alphabet), std::string::npos);
}

} // namespace
