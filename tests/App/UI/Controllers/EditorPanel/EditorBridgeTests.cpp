// The editor bridge over hand-built editor models, and the panel's presenter
// over the real view model, without a display.

#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorPanelRouter.h"
#include "UI/Controllers/EditorPanel/EditorPanelPresenter.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include "Controllers/EditorPanel/EditorPanelViewModel.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Editor/EditorModel.h"
#include "EventCenter/Events.h"

#include "App/UI/EngineTestScope.h"
#include "App/UI/GuiApplicationScope.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using Editor::ViewType;

namespace {

// Tells wrapper classes apart at run time. A null view gives false, the same as a view of another
// class.
template <class Wrapper>
bool is(const std::shared_ptr<UIEditorView>& view)
{
    return std::dynamic_pointer_cast<Wrapper>(view) != nullptr;
}

// Inside this namespace the plain name EditorBridge means this fixture, which is why the tests
// call ::EditorBridge::wrap with leading colons. The members here are built before those of a
// derived fixture and destroyed after them, so the main queue outlives a model held there.
class EditorBridge : public ::testing::Test {
protected:
    GuiApplicationScope app;
    TestMainQueue main;
};

TEST_F(EditorBridge, TheModelWrapperCopiesTabsInOrderAndTheTreeByKind)
{
    auto model = EditorTest::modelWith("Ruvenna", {});
    model->tabs.clear();
    // The higher number goes in first, so the order 1, 3 expected below can't be the order of
    // insertion.
    for (int number : {3, 1}) {
        auto tab = std::make_shared<Editor::Tab>();
        tab->name = "TAB " + std::to_string(number);
        model->tabs[number] = tab;
    }
    auto page = std::make_shared<Editor::View>("page", ViewType::Container);
    auto label = std::make_shared<Editor::Label>("label", "MIX");
    auto knob = EditorTest::control("Mix");
    auto bar = std::make_shared<Editor::TabBar>("bar");
    bar->tabList = {std::make_shared<Editor::Tab>(), std::make_shared<Editor::Tab>()};
    bar->tabList[0]->name = "A";
    // The number 20 belongs to no kind the bridge wraps. The node sits between the knob and the
    // bar to show that it is left out without disturbing its neighbours.
    auto stray = std::make_shared<Editor::View>("stray", static_cast<ViewType>(20));
    page->childs = {label, knob, stray, bar};
    page->background = {255, 128, 0, 255};
    page->constraints = {Editor::Constraint(Editor::ConstraintSource::Bottom, 7)};
    auto group = std::make_shared<Editor::Group>("group");
    group->states["0"] = std::make_shared<Editor::View>("state", ViewType::Container);
    // The knob appears twice, under the page and directly in the tab, because the two places wrap
    // it differently.
    model->tabs[1]->views = {page, group, knob};
    model->centralView = std::make_shared<Editor::View>("central", ViewType::Container);

    const auto wrapper = EditorModelWrapper::initFromCore(model);
    ASSERT_EQ(wrapper->tabs.size(), 2u);
    // The tag is the tab's key in the model, not its position: the second tab has tag 3.
    EXPECT_EQ(wrapper->tabs[0]->tag, 1);
    EXPECT_EQ(wrapper->tabs[1]->tag, 3);
    EXPECT_EQ(wrapper->tabs[1]->name, "TAB 3");
    // The model has a central view, but its custom panel flag is still off, and the flag decides.
    EXPECT_FALSE(wrapper->centralView);
    EXPECT_FALSE(wrapper->getIsCustomCentralPanel());

    // A tab's own views: groups as groups, every other node plain, controls too.
    const auto& views = wrapper->tabs[0]->views;
    ASSERT_EQ(views.size(), 3u);
    EXPECT_TRUE(is<UIEditorGroup>(views[1]));
    EXPECT_FALSE(is<UIEditorControl>(views[2]));
    EXPECT_EQ(views[2]->viewId, QString::fromStdString(knob->viewId));

    const auto& childs = views[0]->childs;
    // Four children went in and three come out: the stray node is skipped without leaving a null
    // entry, so the bar moves from index 3 to 2.
    ASSERT_EQ(childs.size(), 3u);
    EXPECT_TRUE(is<UIEditorLabel>(childs[0]));
    EXPECT_TRUE(is<UIEditorKnob>(childs[1]));
    EXPECT_TRUE(is<UIEditorTabBar>(childs[2]));
    const auto tabBar = std::static_pointer_cast<UIEditorTabBar>(childs[2]);
    ASSERT_EQ(tabBar->tabs.size(), 2u);
    EXPECT_EQ(tabBar->tabs[0]->name, "A");
    // Tabs of a bar have no key of their own to carry, so their tags stay 0.
    for (const auto& tab : tabBar->tabs)
        EXPECT_EQ(tab->tag, 0);

    // Just the background was set on the page, yet the border colour reads the same. Bytes become
    // fractions of 255: 128 / 255 is about 0.50196, compared with a tolerance because QColor
    // stores channels as integers.
    for (const QColor& colour : {views[0]->background, views[0]->borderColor}) {
        EXPECT_FLOAT_EQ(colour.redF(), 1.0f);
        EXPECT_NEAR(colour.greenF(), 0.50196, 1e-4);
        EXPECT_FLOAT_EQ(colour.blueF(), 0.0f);
        EXPECT_FLOAT_EQ(colour.alphaF(), 1.0f);
    }
    ASSERT_EQ(views[0]->constraints.size(), 1u);
    // The constraint was made without a target view, which the wrapper reports as "parent"; its
    // source arrives as a plain number.
    EXPECT_EQ(views[0]->constraints[0].viewId, "parent");
    EXPECT_EQ(views[0]->constraints[0].source, 3);
    EXPECT_DOUBLE_EQ(views[0]->constraints[0].constant, 7.0);
    // A view without a size reads -1, not 0.
    EXPECT_DOUBLE_EQ(views[0]->size.width(), -1.0);

    // Group states are wrapped anew on each call.
    const auto states = std::static_pointer_cast<UIEditorGroup>(views[1]);
    EXPECT_EQ(states->getCurrentState(), "0");
    // Two calls give two different objects for one state, so code that registers observers on a
    // state has to keep the object it got.
    EXPECT_NE(states->getStates().value("0"), states->getStates().value("0"));

    // The same model, wrapped again with the flag on, now brings its central view along.
    model->isCustomCentralPanel = true;
    EXPECT_TRUE(EditorModelWrapper::initFromCore(model)->centralView);
}

TEST_F(EditorBridge, TabsTheUserChoosesAreNotReportedBack)
{
    auto model = EditorTest::modelWith("Ruvenna", {});
    auto wrapper = EditorModelWrapper::initFromCore(model);
    std::vector<int> reported;
    wrapper->registerTabUpdatedObserver([&](std::int32_t tab) { reported.push_back(tab); });

    // Both calls change the model's selected tab and must not come back through the observer, or a
    // choice made in the panel would echo into it.
    wrapper->setTab(0);
    EXPECT_EQ(model->selectedTab.load(), 0);
    wrapper->setTab(2);
    EXPECT_EQ(model->selectedTab.load(), 2);
    EXPECT_TRUE(reported.empty());
    // A change made by the model itself is reported, which shows that the silence above was not a
    // missing hook.
    model->selectTab(1, false);
    EXPECT_EQ(reported, std::vector<int>{1});

    // A second wrapper's hook survives the first one's release.
    auto second = EditorModelWrapper::initFromCore(model);
    // The added 10 tells the observers apart: 12 is tab 2 as heard by the second wrapper.
    second->registerTabUpdatedObserver([&](std::int32_t tab) { reported.push_back(tab + 10); });
    // The model has one callback slot, now used by the second wrapper. The first must leave it
    // alone on release; clearing it blindly would silence the second.
    wrapper.reset();
    model->selectTab(2, false);
    EXPECT_EQ(reported, (std::vector<int>{1, 12}));
    second.reset();
    // Once the wrapper that owns the hook is gone, the slot is empty and nothing calls into a
    // freed object.
    EXPECT_FALSE(model->tabSelectedCallback);
}

TEST_F(EditorBridge, ATabBarMarksTabsOnlyThroughItsPressHandler)
{
    auto bar = std::make_shared<Editor::TabBar>("bar");
    bar->tabList = {std::make_shared<Editor::Tab>(), std::make_shared<Editor::Tab>()};
    bar->tabList[0]->isSelected = true;
    const auto wrapper = std::static_pointer_cast<UIEditorTabBar>(::EditorBridge::wrap(bar));
    // No handler is set yet, so the press changes no mark, and tab 0 stays selected.
    wrapper->pressTab(1);
    EXPECT_TRUE(bar->tabList[0]->isSelected);
    EXPECT_FALSE(bar->tabList[1]->isSelected);

    std::vector<int> pressed;
    bar->onTabPressed = [&](std::int32_t position) { pressed.push_back(position); };
    // With a handler the press is passed on once with its position, and the mark moves from tab 0
    // to tab 1.
    wrapper->pressTab(1);
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_FALSE(bar->tabList[0]->isSelected);
    EXPECT_TRUE(bar->tabList[1]->isSelected);
}

// One knob bound to "Mix" (0..255), in a model whose output the test hears.
class ControlBridge : public EditorBridge {
protected:
    ControlBridge()
    {
        knob = EditorTest::control("Mix");
        model = EditorTest::modelWith("Ruvenna", {knob}, {"Mix"});
        // This runs on the model's output thread while the test reads the lists, hence the lock in
        // both callbacks.
        model->subscribeToUpdates([this](std::string name, std::int32_t value) {
            std::lock_guard lock(mutex);
            sent.push_back(name + "=" + std::to_string(value));
        });
        model->subscribeToExpressionUpdates([this](std::string name, ExpressionParam expression) {
            std::lock_guard lock(mutex);
            expressions.push_back(expression);
            expressionNames.push_back(name);
        });
        wrapper = std::static_pointer_cast<UIEditorKnob>(::EditorBridge::wrap(knob));
    }
    // A wrapper made outside a model wrapper lets its hooks go itself.
    ~ControlBridge() override { wrapper->detachHooks(); }

    // Returns a copy made under the lock, so a test can compare it at leisure while the output
    // thread goes on.
    std::vector<std::string> sentValues()
    {
        std::lock_guard lock(mutex);
        return sent;
    }

    // What the model's output thread writes to is declared first, so that it
    // outlives the model and a last output pass never writes to freed lists.
    std::mutex mutex;
    std::vector<std::string> sent;
    std::vector<ExpressionParam> expressions;
    // Filled under the same lock as expressions, so entry i of one list belongs to entry i of the
    // other.
    std::vector<std::string> expressionNames;
    std::shared_ptr<Editor::Knob> knob;
    std::shared_ptr<Editor::EditorModel> model;
    std::shared_ptr<UIEditorKnob> wrapper;
};

TEST_F(ControlBridge, TheShownValueIsSentAgain)
{
    wrapper->setValue(100);
    // Waiting here gives the first value a pass of its own. The second, equal value then has to be
    // sent for its own sake, and two entries can be expected.
    ASSERT_TRUE(model->waitForOutputPass(EditorTest::generous));
    wrapper->setValue(100);
    ASSERT_TRUE(model->waitForOutputPass(EditorTest::generous));
    EXPECT_EQ(sentValues(), (std::vector<std::string>{"Mix=100", "Mix=100"}));
}

TEST_F(ControlBridge, DeviceValuesWaitForTheLockToGo)
{
    std::vector<int> seen;
    wrapper->registerValueObserver([&](std::int32_t value, std::int32_t, std::int32_t) { seen.push_back(value); });
    wrapper->lock();
    model->fillWithValues({{"mix", 50}});
    // The input pass and one turn of the main queue give a wrongly delivered 50 its chance to show
    // up. Without them the list would be empty simply because nothing had run yet.
    ASSERT_TRUE(model->waitForInputPass(EditorTest::generous));
    main.pumpOnce();
    EXPECT_TRUE(seen.empty());
    wrapper->unLock();
    model->fillWithValues({{"mix", 60}});
    ASSERT_TRUE(main.pumpUntil([&] { return !seen.empty(); }, EditorTest::generous));
    // The 50 that arrived under the lock is dropped, not delivered late after unlocking. Looking
    // at the last entry leaves room for more than one report of the 60.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 50), 0);
    EXPECT_EQ(seen.back(), 60);
}

TEST_F(ControlBridge, ValueTextsReachTheObserverOnTheMainThread)
{
    std::vector<QString> texts;
    wrapper->registerStringValueObserver([&](QString text) { texts.push_back(text); });
    // Registering calls the observer at once with the current text, so a new view needs no
    // separate first read.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], wrapper->getStringValue());

    // A text set on another thread arrives through the main queue.
    std::thread([&] { knob->setValueToDevice(42, true); }).join();
    // The thread has ended, yet the count is still 1: the text is waiting in the main queue and
    // was not handed over on the other thread.
    EXPECT_EQ(texts.size(), 1u);
    ASSERT_TRUE(main.pumpUntil([&] { return texts.size() == 2; }, EditorTest::generous));
    EXPECT_EQ(texts[1], "42");

    // On the main thread, at once.
    wrapper->setValue(43);
    // No pumping is needed here; a value set on the main thread reaches the observer within the
    // call.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], "43");
}

TEST_F(ControlBridge, AValueTextWaitingForTheMainThreadDoesNotKeepItsControl)
{
    int shown = 0;
    // A second wrapper of the fixture's knob, so the test can release it while the fixture's own
    // lives on.
    auto control = std::static_pointer_cast<UIEditorKnob>(::EditorBridge::wrap(knob));
    control->registerStringValueObserver([&](QString) { ++shown; });
    ASSERT_EQ(shown, 1);
    std::thread([&] { knob->setValueToDevice(42, true); }).join();
    // Makes sure a text really is waiting; otherwise the release below would prove nothing.
    ASSERT_GE(main.pending(), 1u);

    // The screen lets the control go while its text still waits (after the
    // quit the event loop never gets to it): the control goes at once.
    control->detachHooks();
    // The weak pointer watches the control without keeping it. If the queued text held a strong
    // reference, the control would still be alive after the reset.
    const std::weak_ptr<UIEditorKnob> weak = control;
    control.reset();
    EXPECT_TRUE(weak.expired());
    // The queued entry still runs after the control is gone and must find that out by itself; the
    // count stays at 1.
    main.pumpOnce();
    EXPECT_EQ(shown, 1);
}

TEST_F(ControlBridge, HeelToeAndEnabledEditOneFieldOfTheAssignment)
{
    // The fields are name, enabled, heel and toe. Setting the heel to 40 sends the whole record
    // with one field replaced, so 200 and enabled must survive.
    knob->param->expression = {"Mix", true, 5, 200};
    wrapper->setHeel(40);
    ASSERT_TRUE(model->waitForOutputPass(EditorTest::generous));
    // The lists are read directly, so the test locks the mutex itself and holds it to its end.
    // Nothing below may call sentValues(), which would lock it a second time, or wait for an
    // output pass.
    std::lock_guard lock(mutex);
    ASSERT_EQ(expressions.size(), 1u);
    EXPECT_EQ(expressionNames[0], "Mix");
    EXPECT_EQ(expressions[0].heel, 40);
    EXPECT_EQ(expressions[0].toe, 200);
    EXPECT_TRUE(expressions[0].enabled);
    EXPECT_EQ(wrapper->getHeel(), 40);

    // Without a parameter: nothing, and neutral reads.
    auto loose = EditorTest::control("Loose");
    const auto unbound = std::static_pointer_cast<UIEditorControl>(::EditorBridge::wrap(loose));
    // The control has no parameter to store the toe in, so the call is ignored and the toe reads 0
    // instead of 10.
    unbound->setToe(10);
    EXPECT_EQ(unbound->getToe(), 0);
    EXPECT_FALSE(unbound->getExpEnabled());
    EXPECT_FALSE(unbound->getIsExpressionAssignable());
}

TEST_F(ControlBridge, RangeIsCopiedAndListsAreNewOnEveryCall)
{
    // The wrapper took its range when it was made. The later setMinMax(10, 20) on the knob does
    // not change it; the new range reaches the screen as arguments of the value observer.
    const double low = wrapper->min;
    const double high = wrapper->max;
    std::vector<std::pair<int, int>> ranges;
    wrapper->registerValueObserver(
        [&](std::int32_t, std::int32_t min, std::int32_t max) { ranges.emplace_back(min, max); });
    knob->setMinMax(10, 20);
    // The range change alone is not awaited here; it is the incoming value 15 that brings the
    // observer its call with 10 and 20.
    model->fillWithValues({{"mix", 15}});
    ASSERT_TRUE(main.pumpUntil([&] { return !ranges.empty(); }, EditorTest::generous));
    EXPECT_EQ(ranges.back(), std::make_pair(10, 20));
    EXPECT_EQ(wrapper->min, low);
    EXPECT_EQ(wrapper->max, high);

    auto list = EditorTest::control<Editor::List>("Mode");
    list->choices = {{0, "A"}, {1, "B"}, {2, "C"}};
    const auto listWrapper = std::static_pointer_cast<UIEditorList>(::EditorBridge::wrap(list));
    auto first = listWrapper->getValueList();
    EXPECT_EQ(first.keys(), (QList<int>{0, 1, 2}));
    // The fourth entry goes into the caller's own map, so the next call still returns three.
    first.insert(3, "D");
    EXPECT_EQ(listWrapper->getValueList().size(), 3);
}

TEST_F(ControlBridge, ReleasingTheModelWrapperTakesItsHooksOut)
{
    auto page = std::make_shared<Editor::View>("page", ViewType::Container);
    page->childs = {knob};
    model->tabs.at(0)->views = {page};
    auto wrapped = EditorModelWrapper::initFromCore(model);
    // The checked at() calls throw if a level of the tree is missing, instead of reading past its
    // end.
    auto control = std::dynamic_pointer_cast<UIEditorKnob>(wrapped->tabs.at(0)->views.at(0)->childs.at(0));
    ASSERT_TRUE(control);
    control->registerValueObserver([](std::int32_t, std::int32_t, std::int32_t) {});
    control->registerEnabledObserver([](bool) {});
    // A hook of a wrapper made elsewhere is left alone.
    const auto other = std::static_pointer_cast<UIEditorKnob>(::EditorBridge::wrap(knob));
    // This uses the settings hook, a slot the first wrapper did not take, so the two do not
    // overwrite each other on the shared knob.
    other->registerSettingsObserver([] {});
    const std::weak_ptr<UIEditorKnob> weak = control;
    control.reset();
    ASSERT_FALSE(weak.expired()); // its hooks hold it

    // The control holds its knob and the knob's hooks hold the control, a circle that reference
    // counts alone never free. The model wrapper has to take the hooks out on release.
    wrapped.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(knob->onValueChanged);
    EXPECT_FALSE(knob->onEnabledChanged);
    // Cleaning up goes by owner: the other wrapper's hook is on the same knob and still stands.
    EXPECT_TRUE(knob->onSettingsChanged);
    // That wrapper belongs to no model wrapper, so it must let its hook go by itself or stay alive
    // through it.
    other->detachHooks();
}

// ---- the presenter over the real view model

class RecordingInput : public EditorInput {
public:
    void setOutput(EditorOutput* given) override { output = given; }
    void showEditor(const QString& id) override { shown.push_back(id); }
    void removeEditor(const QString& id) override { removed.push_back(id); }

    // Set by the presenter when it links itself; the recorder does not own it.
    EditorOutput* output = nullptr;
    // Ids in the order of the calls. An empty id means that no editor is to be shown.
    std::vector<QString> shown;
    std::vector<QString> removed;
};

TEST_F(EditorBridge, ThePresenterShowsWrapsAndDropsTheViewModelsEditors)
{
    enginetest::DeviceManagerScope devices;
    auto pedal = DC::DCDevice::createVirtualPedal(DC::Ruvenna, 0, devices.manager);
    // The serial number becomes the id under which the presenter hands out this pedal's editor.
    pedal->setSerialNumber("RUV-1");
    // Current before the panel exists: its editor is shown all the same.
    std::atomic<bool> announced{false};
    // Listens for the editor information before the router exists. The flag is atomic because the
    // handler may run on another thread while the test polls it.
    auto probe = DC::Events::subscribe<DC::Events::EventName::EditorInfoUpdated>(
        devices.manager->eventBus, [&](const DTO::EditorInfoDTO&) { announced = true; },
        DC::Events::Delivery::BusQueue);
    devices.manager->setCurrentDevice(pedal);
    // The event has to be over before the router is made; otherwise the panel could simply hear
    // it, and showing an earlier editor would go untested.
    ASSERT_TRUE(main.pumpUntil([&] { return announced.load(); }, EditorTest::generous));
    probe.reset();

    RecordingInput input;
    EditorPanelRouter router;
    auto* presenter = dynamic_cast<EditorPanelPresenter*>(router.getPresenter());
    ASSERT_NE(presenter, nullptr);
    // Code that reaches the view model through the accessor gets the router's own one, not a
    // second copy.
    EXPECT_EQ(EditorPanelViewModelAccessor::getInstance().getViewModel(), router.editorViewModel());
    presenter->linkController(&input);
    EXPECT_EQ(input.output, presenter);
    ASSERT_TRUE(main.pumpUntil([&] { return !input.shown.empty(); }, EditorTest::generous));
    EXPECT_EQ(input.shown.front(), "RUV-1");

    // Each call wraps anew, so the two pointers differ while the model behind them is the same.
    const auto first = presenter->getEditor("RUV-1");
    const auto second = presenter->getEditor("RUV-1");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->model(), second->model());
    EXPECT_FALSE(presenter->getEditor("other"));

    // Before a firmware update the panel drops its editors.
    DC::Events::publish<DC::Events::EventName::EditorPanelClearCache>(devices.manager->eventBus);
    ASSERT_TRUE(main.pumpUntil([&] { return !input.removed.empty(); }, EditorTest::generous));
    EXPECT_EQ(input.removed, std::vector<QString>{"RUV-1"});
    // After the removal the id is unknown again; an editor from an earlier call is no sign that
    // the presenter still has one.
    EXPECT_FALSE(presenter->getEditor("RUV-1"));

    // Built afresh on the next editor information; gone with the last pedal.
    DTO::EditorInfoDTO info;
    info.device = pedal;
    DC::Events::publish<DC::Events::EventName::EditorInfoUpdated>(devices.manager->eventBus, std::move(info));
    // Two entries in all: the one from linking and the one for the rebuilt editor.
    ASSERT_TRUE(main.pumpUntil([&] { return input.shown.size() == 2; }, EditorTest::generous));
    EXPECT_EQ(input.shown.back(), "RUV-1");
    ASSERT_TRUE(presenter->getEditor("RUV-1"));
    // Emptied so that the wait below ends on a new entry and not on an old one. The removed list
    // is kept, and therefore ends with "RUV-1" twice.
    input.shown.clear();
    // The default record carries no devices, which stands for the last pedal being unplugged.
    DC::Events::publish<DC::Events::EventName::DeviceListUpdate>(devices.manager->eventBus,
                                                                 DTO::DeviceListUpdatedDTO{});
    ASSERT_TRUE(main.pumpUntil([&] { return !input.shown.empty(); }, EditorTest::generous));
    // One call with an empty id tells the screen to show no editor, besides the removal of the old
    // one.
    EXPECT_EQ(input.shown, std::vector<QString>{""});
    EXPECT_EQ(input.removed, (std::vector<QString>{"RUV-1", "RUV-1"}));
    EXPECT_FALSE(presenter->getEditor("RUV-1"));
    pedal->stopInteractions();
}

} // namespace
