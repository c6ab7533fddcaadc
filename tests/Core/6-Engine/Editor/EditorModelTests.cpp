/*
 * Checks, without a fixture class, how an editor model files the controls of its view tree by
 * name, binds them to parameter records and gives them strategies and displays. The binding tests
 * build a small tree by hand, let `fillControlList` walk it, directly or through `modelWith`, and
 * then read the control list or the controls themselves. The tree must be complete before that
 * call, since the walk is what files and binds. The later tests go through the factory, compare a
 * text dump of a tree, and sweep the device types to send every choice of every list found. Each
 * test builds its own models, so none depends on another having run.
 */
#include "Registry/ValueMapper.h"
#include "Registry/DeviceType.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorTreeDump.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <vector>

using namespace Editor;
using namespace EditorTest;

namespace {

using Controls = std::vector<std::shared_ptr<Control>>;

// The walk takes tabs first, then the control panel, then the central view. A control is filed
// once for each place it is reached from, not once per object, so `first` appears twice under "A"
// with the panel's control between.
TEST(EditorModelBinding, WalkOrderFilesEveryControlItReaches)
{
    auto model = std::make_shared<EditorModel>(pedal("Tobb"));
    const auto first = control("A");
    const auto inPanel = control("A");
    const auto underTen = control("G");
    const auto underTwo = control("G");
    const auto onLaterTab = control("B");
    const auto unbound = control<List>("Nowhere");

    auto container = std::make_shared<View>(randomString(16), ViewType::Container);
    // The label sits between two controls to show that the walk passes over a view that is no
    // control and goes on to the next child: the list ends with four names, A, G, B and Nowhere.
    container->childs = {first, std::make_shared<Label>(randomString(16), "caption"), unbound};
    auto group = std::make_shared<Group>(randomString(16));
    // State names are strings and sort as text, so "10" comes before "2" although it is the larger
    // number. That is why `underTen` is expected ahead of `underTwo` under "G".
    group->states = {{"2", underTwo}, {"10", underTen}};
    auto laterTab = std::make_shared<Tab>();
    laterTab->views = {onLaterTab};
    auto earlierTab = std::make_shared<Tab>();
    earlierTab->views = {container, group};
    model->tabs = {{5, laterTab}, {1, earlierTab}};
    model->controlPanel = inPanel;
    // The central view reaches a control the first tab holds already.
    auto central = std::make_shared<View>(randomString(16), ViewType::Container);
    central->childs = {first};
    model->centralView = central;

    const auto mix = parameter("A", 200);
    // The null record must be skipped, not followed. There is no record for "G" or "Nowhere", so
    // their controls are filed all the same but keep a null `param`.
    model->fillControlList(paramsToMap({mix, parameter("B"), nullptr}));

    const auto& list = model->getControlList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at("A"), (Controls{first, inPanel, first}));
    EXPECT_EQ(list.at("G"), (Controls{underTen, underTwo}));
    EXPECT_EQ(list.at("B"), Controls{onLaterTab});
    EXPECT_EQ(list.at("Nowhere"), Controls{unbound});
    // This compares pointers: the control holds the very record passed in, not an equal copy. The
    // range end of 200 differs from the builder's default of 255, so the maximum checked next must
    // come from this record.
    EXPECT_EQ(first->param, mix);
    EXPECT_EQ(first->max, 200);
    EXPECT_EQ(underTen->param, nullptr);
    EXPECT_EQ(unbound->param, nullptr);
    // Unbound controls still get their strategy.
    EXPECT_NE(unbound->getMappingStrategy(), nullptr);
}

// With no tab, panel or central view set, the walk has nothing to reach and must still finish,
// leaving an empty list.
TEST(EditorModelBinding, AnEmptyModelFilesNothing)
{
    auto model = std::make_shared<EditorModel>(pedal("Tobb"));
    model->fillControlList(ParameterMap{});
    EXPECT_TRUE(model->getControlList().empty());
}

TEST(EditorModelBinding, ParamsToMapKeepsTheLaterOfOneNameAndSkipsNulls)
{
    // The two "Mix" records have equal contents, so only the pointer comparison below can tell
    // which was kept. Four entries go in and two come out: the null is dropped and `late` replaces
    // `early`.
    const auto early = parameter("Mix");
    const auto late = parameter("Mix");
    const auto other = parameter("Time");
    const auto map = paramsToMap({early, nullptr, other, late});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Mix"), late);
    EXPECT_EQ(map.at("Time"), other);
}

TEST(EditorModelBinding, MultiTapTimeNames)
{
    // The name has to end in "].TIME" with at least one character before it. The bare ending fails
    // for length, "[1]TIME" lacks the dot, and "TIMES" runs on past the ending.
    const std::pair<const char*, bool> cases[] = {
        {"].TIME", false},
        {"x].TIME", true},
        {"[1]MULTI[3].TIME", true},
        {"[1]TIME", false},
        {"[1]MULTI[3].TIMES", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(isPRJQMultiConfigTime(name), expected) << name;
}

TEST(EditorModelBinding, ParrowJQTimesGetTheirStrategiesAndDisplays)
{
    const auto time = control("[1]TIME");
    const auto timeAgain = control("[1]TIME");
    const auto tapOne = control("[1]MULTI[0].TIME");
    const auto tapOneAgain = control("[1]MULTI[0].TIME");
    const auto tapTwo = control("[2]MULTI[1].TIME");
    const auto pattern = control<List>("[1]MULTI PTRN");
    const auto msBpm = control<List>("MS/BPM");
    auto model = modelWith("Parrow JQ", {time, timeAgain, tapOne, tapOneAgain, tapTwo, pattern, msBpm},
                           {"[1]TIME", "[1]MULTI[0].TIME", "[2]MULTI[1].TIME"});

    // Controls filed under one main time name share a single strategy object, while tap times get
    // one each, even two controls of the same name. State kept in a strategy would therefore be
    // common to the first pair and separate for the taps.
    EXPECT_EQ(time->getMappingStrategy(), timeAgain->getMappingStrategy());
    EXPECT_NE(std::dynamic_pointer_cast<PRJQMappingStrategy>(time->getMappingStrategy()), nullptr);
    for (const auto& tap : {tapOne, tapOneAgain, tapTwo})
        EXPECT_NE(std::dynamic_pointer_cast<DirectMappingStrategy>(tap->getMappingStrategy()), nullptr);
    EXPECT_NE(tapOne->getMappingStrategy(), tapOneAgain->getMappingStrategy());

    // The main time shows milliseconds or tempo as "MS/BPM" says, in both mappers.
    ASSERT_NE(time->param->displayMapper, nullptr);
    // Both mapper slots hold the same object, so checking the first covers the second. The raw
    // value counts microseconds: 500000 / 1000 gives 500 ms, and 60000000 / 500000 gives 120 BPM.
    EXPECT_EQ(time->param->displayMapper, time->param->secondDisplayMapper);
    msBpm->value = 0;
    EXPECT_EQ(time->param->displayMapper->map(500000, 0), "500 ms");
    // The field is changed without rebinding, and the next `map` call already shows tempo. The
    // mapper reads the control at each call, so the unit must not be captured when the model is
    // bound.
    msBpm->value = 1;
    EXPECT_EQ(model->getMsBpmValuePRJQ(), 1);
    EXPECT_EQ(time->param->displayMapper->map(500000, 0), "120.0 BPM");

    // A tap time follows its own channel's pattern; channel 2 has none and reads pattern 0.
    const auto patternText = [](int p, std::int32_t v) {
        // The expected text comes from a mapper with a fixed pattern number, so the test depends
        // on which pattern the model picks and not on how the text is worded.
        return ValueMapperFactory::createPRJQMultiConfigTimeMapper([p] { return p; })->map(v, -1);
    };
    pattern->value = 8;
    EXPECT_EQ(tapOne->param->displayMapper->map(40, -1), patternText(8, 40));
    EXPECT_EQ(tapTwo->param->displayMapper->map(40, -1), patternText(0, 40));
    // Without this the two checks above would prove little: if patterns 8 and 0 gave the same text
    // for 40, a tap reading the wrong channel's pattern would still pass.
    EXPECT_NE(patternText(8, 40), patternText(0, 40));
}

TEST(EditorModelBinding, MsBpmWithoutAControlIsZero)
{
    auto model = modelWith("Parrow JQ", {control("[1]TIME")});
    EXPECT_EQ(model->getMsBpmValuePRJQ(), 0);
}

// Only the exact lower-case ending "type" counts here, and -1 is the effect type of a control not
// yet told one. The value goes to the first control filed under the channel's decay and time
// names, so `decayAgain` and the control of channel 1 stay at -1.
TEST(EditorModelBinding, SpecialParameterComparesExactly)
{
    const auto decay = control("[2]Decay");
    const auto decayAgain = control("[2]Decay");
    const auto time = control("[2]TIME");
    const auto otherChannel = control("[1]Decay");
    auto model = modelWith("Cendral JQ", {decay, decayAgain, time, otherChannel});

    model->handleSpecialParameter("[1]TYPE", 3);
    model->handleSpecialParameter("[2]Type", 3);
    for (const auto& c : {decay, decayAgain, time, otherChannel})
        EXPECT_EQ(c->effectType, -1);

    model->handleSpecialParameter("[2]type", 7);
    EXPECT_EQ(decay->effectType, 7);
    EXPECT_EQ(time->effectType, 7);
    EXPECT_EQ(decayAgain->effectType, -1);
    EXPECT_EQ(otherChannel->effectType, -1);
}

TEST(EditorModelBinding, SelectTabTellsTheCallbackOfANewTagUnlessSilent)
{
    auto model = std::make_shared<EditorModel>(pedal("Tobb"));
    std::vector<int> told;
    model->tabSelectedCallback = [&told](std::int32_t tag) { told.push_back(tag); };
    model->selectTab(0, false); // already selected
    // A silent selection still moves the selected tag to 2. The following call for 3 is thus a
    // real change and is told once; its repeat is not, which leaves exactly one entry.
    model->selectTab(2, true);
    model->selectTab(3, false);
    model->selectTab(3, false);
    EXPECT_EQ(told, std::vector<int>{3});
    EXPECT_EQ(model->selectedTab, 3);

    // Having no callback is allowed: the tag must still move to 4 with nobody to tell.
    model->tabSelectedCallback = nullptr;
    model->selectTab(4, false);
    EXPECT_EQ(model->selectedTab, 4);
}

TEST(EditorModelBinding, SetTriggerKeepsTheLast)
{
    auto model = std::make_shared<EditorModel>(pedal("Tobb"));
    const auto first = std::make_shared<Trigger>("19", nullptr, nullptr);
    const auto second = std::make_shared<Trigger>("19", nullptr, nullptr);
    model->setTrigger("19", first);
    model->setTrigger("19", second);
    ASSERT_EQ(model->getTriggers().size(), 1u);
    EXPECT_EQ(model->getTriggers().at("19"), second);
}

TEST(EditorModelBinding, ValueEditorFactoryIsAskedWithTheFiledName)
{
    const auto knob = control("Mix");
    auto model = modelWith("Tobb", {knob});
    std::vector<std::string> asked;
    // The factory is set after the controls were bound, so it has to be looked up when editing
    // starts. It receives the name the control is filed under, and what it returns ends up in the
    // control's `valueEditor`.
    model->setValueEditorFactory([&asked](std::string name) {
        asked.push_back(name);
        return std::make_shared<ValueEditorTO>();
    });
    knob->startEdit();
    EXPECT_NE(knob->valueEditor, nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"Mix"});
}

TEST(EditorModelBinding, TimeTwoSnapMaps)
{
    // The pairs sit on both sides of each band edge. Bands are 51 wide, so 101 / 51 gives 1 and
    // 102 / 51 gives 2; results stay within 0 to 4, which is why 255, where the division gives 5,
    // still reads 4.
    const std::pair<int, int> in[] = {{-5, 0},  {50, 0},  {51, 1},  {101, 1}, {102, 2}, {152, 2},
                                      {153, 3}, {203, 3}, {204, 4}, {255, 4}, {256, 4}, {4000, 4}};
    for (const auto& [value, choice] : in)
        EXPECT_EQ(time2ToSnapChoice(value), choice) << value;
    const std::pair<int, int> out[] = {{0, 0}, {1, 60}, {2, 128}, {3, 195}, {4, 255}, {5, 0}, {-1, 0}};
    for (const auto& [choice, value] : out) {
        EXPECT_EQ(snapChoiceToTime2(choice), value) << choice;
        // Choices outside 0 to 4 all turn into 0 and cannot come back, so only valid ones make the
        // round trip. For example, choice 3 gives 195, and 195 lies in the band from 153 to 203.
        if (choice >= 0 && choice <= 4) {
            EXPECT_EQ(time2ToSnapChoice(value), choice) << "round trip of " << choice;
        }
    }
}

// ---- The factory -------------------------------------------------------------------------

TEST(EditorFactory, ModelsWithoutALayoutGetAnEmptyEditorWhoseLoopsRun)
{
    const std::uint32_t halvorn = DC::DeviceTypes::FidPidFromType(DC::Halvorn);
    // Adding 0x40 to a known id gives one that must not find that pedal's layout. Both ids have to
    // yield a model with nothing in it, never a null pointer.
    const std::uint32_t tobbInBootloader = DC::DeviceTypes::FidPidFromType(DC::Tobb) + 0x40;
    for (const std::uint32_t fidpid : {halvorn, tobbInBootloader}) {
        SCOPED_TRACE(fidpid);
        auto model = Factory::getEditor(pedal("Pedal", fidpid), {parameter("Mix")}, {{"Mix", 3}}, {});
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->tabs.empty());
        EXPECT_EQ(model->controlPanel, nullptr);
        EXPECT_EQ(model->centralView, nullptr);
        EXPECT_TRUE(model->getControlList().empty());
        // Each loop must complete a pass even though no control exists and a value for "Mix" was
        // handed in, a name that nothing is filed under.
        EXPECT_TRUE(model->waitForInputPass(generous));
        EXPECT_TRUE(model->waitForOutputPass(generous));
    }
}

TEST(EditorFactory, LabelSetupLeavesExactlyTwoConstraints)
{
    auto label = std::make_shared<Label>(randomString(16), "MIX");
    // The label starts with three constraints and another colour so that leftovers would show: the
    // setup has to replace the whole list, not append to it, and overwrite the colour.
    label->constraints = {Constraint(ConstraintSource::Left, 1), Constraint(ConstraintSource::Right, 2),
                          Constraint(ConstraintSource::Bottom, 3)};
    label->textColor = VLColor{1, 2, 3, 4};
    labelSetup(label);
    ASSERT_EQ(label->constraints.size(), 2u);
    EXPECT_EQ(label->constraints[0].source, ConstraintSource::Top);
    EXPECT_EQ(label->constraints[0].constant, 6.0f);
    EXPECT_EQ(label->constraints[1].source, ConstraintSource::CenterX);
    EXPECT_EQ(label->constraints[1].constant, 0.0f);
    EXPECT_EQ(label->constraints[1].viewId, "parent");
    EXPECT_EQ(label->textColor, (VLColor{255, 255, 255, 38}));
    EXPECT_EQ(label->weight, 2);
    EXPECT_EQ(label->fontSize, 12);
}

// ---- The tree dump layouts compare with golden files ------------------------------------------

std::shared_ptr<EditorModel> dumpedEditor()
{
    // Every call builds new objects with new random view ids, so two results share their layout
    // but no identity.
    auto model = std::make_shared<EditorModel>(pedal("Tobb"));
    auto panel = std::make_shared<View>(randomString(16), ViewType::Container);
    panel->size = Size(240, -1);
    panel->constraints = {Constraint(ConstraintSource::Left, 8), Constraint(ConstraintSource::Bottom, 4)};
    auto caption = std::make_shared<Label>(randomString(16), "TIME");
    labelSetup(caption);
    auto knob = control("Time 1");
    knob->name = "Time";
    knob->isAssignable = true;
    auto group = std::make_shared<Group>(randomString(16));
    group->states = {{"2", control<Button>("Sync")}, {"10", control<List>("Mode")}};
    panel->childs = {caption, knob, group};
    model->controlPanel = panel;
    auto tab = std::make_shared<Tab>();
    tab->name = "EFFECT";
    model->tabs[1] = tab;
    return model;
}

// Equal dumps of two builds show that no random view id gets into the text, without which a stored
// dump could never match. Constraints print as source number and constant, so Left 8 reads 0:8,
// and the states come out in text order, "10" before "2", not in the order written.
TEST(EditorTreeDump, IsTheSameForEveryBuildOfOneLayout)
{
    const std::string dump = TestSupport::dumpTree(*dumpedEditor());
    EXPECT_EQ(dump, TestSupport::dumpTree(*dumpedEditor()));
    EXPECT_EQ(dump, "tab 1 name=\"EFFECT\" icon=\"\"\n"
                    "controlPanel\n"
                    "  container size=240x-1 constraints=[0:8 3:4]\n"
                    "    label size=-1x-1 constraints=[2:6 5:0] text=\"TIME\" font=12/2 colour=255,255,255,38\n"
                    "    knob id=\"Time 1\" caption=\"Time\" assignable size=-1x-1\n"
                    "    group size=-1x-1 active=\"0\"\n"
                    "      state \"10\"\n"
                    "        list id=\"Mode\" caption=\"\" size=-1x-1\n"
                    "      state \"2\"\n"
                    "        button id=\"Sync\" caption=\"\" size=-1x-1 texts=\"\"/\"\" on=0,0,0,0 off=0,0,0,0 "
                    "textOn=0,0,0,0 textOff=0,0,0,0 bottom=24\n");
}

// Every list of every model's editor, built as the panel builds it and bound
// to the model's own parameter list. The drop-down shows a list's choices in
// ascending key order and reports the row's position, which the list control
// turns back into that row's key: choosing each row sends its key, whatever
// the order of the keys and whatever mapping the pedal's capabilities lay on
// the control.
TEST(EditorModel, EveryListOfEveryModelSendsTheChosenRowsKey)
{
    TestMainQueue main;
    int models = 0;
    int lists = 0;
    // The range is wider than the set of pedals: numbers for which no virtual pedal can be made
    // are skipped, and so are models whose editor files no control.
    for (int number = 0; number <= 30; ++number) {
        const auto type = static_cast<DC::DeviceType>(number);
        const auto virtualPedal = DeviceFactory::createVirtualPedal(type, 0);
        if (!virtualPedal)
            continue;
        const auto model = Editor::Factory::getEditor(
            EditorTest::pedal(DC::DeviceTypes::getName(type, false), DC::DeviceTypes::FidPidFromType(type)),
            virtualPedal->getParameterStruct(), {}, {});
        if (!model || model->getControlList().empty())
            continue;
        ++models;
        for (const auto& [name, controls] : model->getControlList()) {
            for (const auto& control : controls) {
                // A stepped knob is a list drawn as a knob, without rows.
                const auto list = std::dynamic_pointer_cast<Editor::List>(control);
                if (!list || list->viewType != Editor::ViewType::List || list->choices.empty())
                    continue;
                ++lists;
                SCOPED_TRACE(DC::DeviceTypes::getName(type, false) + " " + name);
                std::vector<std::int32_t> keys;
                for (const auto& [key, text] : list->choices)
                    keys.push_back(key);
                std::vector<std::int32_t> sent;
                // The handler refers to the local `sent`, while the list lives on with its model.
                // It must be cleared before this block ends, or a later send would write to a
                // vector that is gone.
                list->onSendToDevice = [&sent](std::shared_ptr<Editor::Control>, std::int32_t value) {
                    sent.push_back(value);
                };
                for (std::size_t row = 0; row < keys.size(); ++row) {
                    list->setValueToDevice(keys[row], true);
                    EXPECT_EQ(list->getValue(), keys[row]) << "the row shown for the key sent";
                }
                // Comparing whole sequences also catches a key sent twice, left out or sent out of
                // order, which checking the control's value after each step would not.
                EXPECT_EQ(sent, keys);
                list->onSendToDevice = nullptr;
            }
        }
        // One pump may leave work queued by what it ran, so this repeats until a pump reports
        // zero, while the model is still alive and before the next one is built.
        while (main.pumpOnce() > 0) {
        }
    }
    // The loop skips silently in several places, so without these lower limits the test would pass
    // even if no list had been checked at all.
    EXPECT_GE(models, 15) << "the compact, Kavrinth and JQ editors";
    EXPECT_GT(lists, 40);
}

} // namespace
