/*
 * Checks how ControllerFactory runs its startup steps, builds screens and ends them. A screen's
 * create call hands back a widget and registers a router, and the tests look that router up by the
 * widget to reach its bridge. close only queues the removal, so a test runs the main thread with
 * runQueuedJobs before it looks at the result, while closeAll acts at once. The impulse-response
 * windows go another way: one router at a time, held outside the router count and made only for a
 * suitable current pedal. The shared factory lives on across the tests of one process, so most
 * tests make a local one with empty startup steps.
 */
#include "Shell/ControllerFactory.h"

#include "App/UI/EngineTestScope.h"
#include "App/UI/GuiApplicationScope.h"

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/PlaceholderView.h"
#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Controllers/AlertMenu/AlertMenuPresenterWrapper.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"
#include "UI/Controllers/EditorPanel/EditorPanelPresenter.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/FilterView/FilterViewController.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"
#include "UI/Controllers/FilterView/FilterViewRouter.h"
#include "Controllers/IRManager/IRManagerCoreViewModel.h"
#include "Controllers/IRManager/IRManagerViewModel.h"
#include "UI/Controllers/IRManager/IRManagerRouter.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Controllers/PedalHistory/PedalHistoryPresenterWrapper.h"
#include "UI/Controllers/PedalHistory/PedalHistoryViewController.h"
#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "Controllers/RightPedalPanel/RightPedalPanelPresenter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Controllers/PedalPresets/PedalPresetsRouter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelRouter.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"
#include "UI/Controllers/SaveAs/SaveAsRouter.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"
#include "Utils/ThreadPool.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A factory without the store or the engine, with the application's
// main-thread hop, for the tests of assembly and closing.
class FactoryTest : public ::testing::Test {
protected:
    // Bridges reach the shared factory: here it starts neither the store nor
    // the engine (false when an earlier test of this program made it).
    FactoryTest() { ControllerFactory::setStartup({}); }

    // Declared before platform, so the application object exists when the main-thread hook is
    // installed and goes only after the services have been put back.
    GuiApplicationScope app;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};

    // Runs the main thread until every job queued before the call has run.
    static bool runQueuedJobs()
    {
        // Posts a marker job behind those already waiting and runs an event loop until the marker
        // is reached. A job posted by one of the waiting jobs comes behind the marker, so it may
        // still be pending on return.
        QEventLoop loop;
        bool reached = false;
        performOnMainThread([&] {
            reached = true;
            loop.quit();
        });
        // Ends the wait after 30 seconds if the marker never runs; the result is then false and
        // the caller's ASSERT_TRUE fails instead of hanging. With the loop as its context object,
        // the timer does nothing once the loop is gone.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // If the marker already ran inside performOnMainThread, its quit came before exec and had
        // no effect, so entering the loop now would wait for the full time limit.
        if (!reached)
            loop.exec();
        return reached;
    }
};

using enginetest::DeviceManagerScope;

// A pedal object of the Cendral JQ's model number, without hardware behind it.
std::shared_ptr<DC::BaseDevice> cendralJQ()
{
    auto device = std::make_shared<DC::BaseDevice>(DC::CendralJQ);
    // Sets the pedal's own number in place of relying on the model number given above. A virtual
    // Cendral JQ, which carries only the model number, gets no impulse-response window from the
    // factory.
    device->fidpid(0x1801);
    return device;
}

// Follows the links between a screen's parts in both directions: from the widget to its router, to
// the bridge, and back to the widget. An ASSERT that fails here returns from this helper only, so
// the calling test goes on with its next row.
template <class Controller, class Bridge>
void expectLinked(ControllerFactory& factory, QWidget* made)
{
    auto* controller = dynamic_cast<Controller*>(made);
    ASSERT_NE(controller, nullptr);
    auto* router = factory.routerFor(controller);
    ASSERT_NE(router, nullptr);
    auto* bridge = dynamic_cast<Bridge*>(router->getPresenter());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(controller->presenter, bridge);
    // Bridges without a controller() accessor also go through this helper; for them the requires
    // check drops the comparison at compile time and the link back is left unchecked.
    if constexpr (requires { bridge->controller(); }) {
        EXPECT_EQ(bridge->controller(), controller);
    }
}

} // namespace

// Each step writes its name into one list, so a step that is missing, repeated or out of order
// shows up in a single comparison.
TEST(ControllerFactoryStartup, FirstAccessMigratesStartsTheStoreThenTheEngineOnce)
{
    std::vector<std::string> steps;
    auto dataBase = std::make_shared<int>(7);
    std::shared_ptr<void> handedOver;
    ControllerFactory::Startup startup;
    startup.migrate = [&] { steps.push_back("migrate"); };
    startup.startStore = [&] { steps.push_back("store"); };
    startup.makeDataBase = [&] {
        steps.push_back("database");
        // The shared_ptr<void> shares ownership with the int's pointer and keeps its address,
        // which is why get() can be compared with the original further down.
        return std::shared_ptr<void>(dataBase);
    };
    startup.coreExists = [] { return true; };
    startup.handOverDataBase = [&](std::shared_ptr<void> given) {
        steps.push_back("hand over");
        handedOver = given;
    };
    startup.startCore = [&] { steps.push_back("engine"); };
    // True only while this process has not made the shared factory yet, so this test has to run
    // before any test that reaches shared() or getShared().
    ASSERT_TRUE(ControllerFactory::setStartup(startup));

    // The first call makes the factory and runs the steps. The two calls after it must return the
    // same object without adding to the list, which is then five entries long.
    ControllerFactory& first = ControllerFactory::shared();
    EXPECT_EQ(&ControllerFactory::shared(), &first);
    EXPECT_EQ(&ControllerFactory::getShared(), &first);

    EXPECT_EQ(steps, (std::vector<std::string>{"migrate", "store", "database", "hand over", "engine"}));
    EXPECT_EQ(handedOver, first.dataBase());
    EXPECT_EQ(first.dataBase().get(), dataBase.get());
    EXPECT_EQ(first.routerCount(), 0u);
    EXPECT_EQ(first.irManagerRouter(), nullptr);
    // Once made, the shared factory's steps are fixed.
    EXPECT_FALSE(ControllerFactory::setStartup({}));
}

// With coreExists false, both the handing over and the start of the engine are left out, though
// both steps are set. The factory still keeps the database it made.
TEST(ControllerFactoryStartup, WithoutTheEngineTheDatabaseIsMadeButNotHandedOver)
{
    std::vector<std::string> steps;
    ControllerFactory::Startup startup;
    startup.migrate = [&] { steps.push_back("migrate"); };
    startup.startStore = [&] { steps.push_back("store"); };
    startup.makeDataBase = [&] {
        steps.push_back("database");
        return std::make_shared<int>(1);
    };
    startup.coreExists = [] { return false; };
    startup.handOverDataBase = [&](std::shared_ptr<void>) { steps.push_back("hand over"); };
    startup.startCore = [&] { steps.push_back("engine"); };

    // The constructor runs the steps itself, so the list is complete here. A local factory also
    // makes the test independent of whether the shared one exists yet.
    ControllerFactory factory(startup);
    EXPECT_EQ(steps, (std::vector<std::string>{"migrate", "store", "database"}));
    EXPECT_NE(factory.dataBase(), nullptr);
}

// One row per screen: how to make it, and which controller and bridge classes have to be linked. A
// new screen with the usual links needs only a new row here.
TEST_F(FactoryTest, EachCreateRegistersOneRouterAndConnectsControllerAndBridge)
{
    ControllerFactory factory({});
    struct Row {
        const char* className;
        std::function<QWidget*()> create;
        std::function<void(QWidget*)> check;
    };
    const std::vector<Row> rows{
        {"PresetLibraryViewController", [&] { return factory.createPresetLibraryRouter(); },
         [&](QWidget* c) { expectLinked<PresetLibraryViewController, PresetLibraryPresenterWrapper>(factory, c); }},
        {"PresetTopPanelViewController", [&] { return factory.createPresetTopPanelRouter(); },
         [&](QWidget* c) { expectLinked<PresetTopPanelViewController, PresetTopPanelPresenterWrapper>(factory, c); }},
        {"DebugMidiControllerViewController", [&] { return factory.createDebugMidiControllerRouter(); },
         [&](QWidget* c) {
             expectLinked<DebugMidiControllerViewController, DebugMidiControllerPresenterWrapper>(factory, c);
         }},
        {"CentralPedalPanelViewController", [&] { return factory.createCentralPedalPanelRouter(); },
         [&](QWidget* c) {
             expectLinked<CentralPedalPanelViewController, CentralPedalPanelPresenterWrapper>(factory, c);
         }},
        {"PedalPickerViewController", [&] { return factory.createPedalPickerRouter(); },
         [&](QWidget* c) { expectLinked<PedalPickerViewController, PedalPickerPresenterWrapper>(factory, c); }},
        {"PedalHistoryViewController", [&] { return factory.createPedalHistoryRouter(); },
         [&](QWidget* c) { expectLinked<PedalHistoryViewController, PedalHistoryPresenterWrapper>(factory, c); }},
        {"PedalPresetsViewController", [&] { return factory.createPedalPresetsRouter(); },
         [&](QWidget* c) { expectLinked<PedalPresetsViewController, PedalPresetsPresenterWrapper>(factory, c); }},
        {"SaveAsViewController", [&] { return factory.createSaveAsRouter(); },
         [&](QWidget* c) { expectLinked<SaveAsViewController, SaveAsPresenterWrapper>(factory, c); }},
        {"AlertMenuViewController", [&] { return factory.createAlertMenuRouter(); },
         [&](QWidget* c) { expectLinked<AlertMenuViewController, AlertMenuPresenterWrapper>(factory, c); }},
        {"FilterViewController", [&] { return factory.createFilterViewRouter(); },
         [&](QWidget* c) { expectLinked<FilterViewController, FilterViewPresenterWrapper>(factory, c); }},
        {"DebugMidiProfilerViewController", [&] { return factory.createDebugMidiProfilerRouter(); },
         [&](QWidget* c) {
             expectLinked<DebugMidiProfilerViewController, DebugMidiProfilerPresenterWrapper>(factory, c);
         }},
        {"EditorPanelViewController", [&] { return factory.createEditorPanelControllerRouter(); },
         [&](QWidget* c) {
             // The editor's bridge hands itself over as the panel's output.
             auto* panel = dynamic_cast<EditorPanelViewController*>(c);
             // Returns from this row's check only; the loop over the rows goes on.
             ASSERT_NE(panel, nullptr);
             auto* bridge = dynamic_cast<EditorPanelPresenter*>(factory.routerFor(panel)->getPresenter());
             ASSERT_NE(bridge, nullptr);
             EXPECT_EQ(panel->output(), bridge);
             EXPECT_EQ(bridge->controller(), panel);
         }},
    };
    // Keeps the screens alive to the end, so the count grows by one with each row. Declared after
    // the factory, the widgets are destroyed before it and its routers.
    std::vector<std::unique_ptr<QWidget>> made;
    for (const Row& row : rows) {
        // The rows share the same check lines, so the class name in the trace is what tells which
        // screen failed.
        SCOPED_TRACE(row.className);
        const std::size_t before = factory.routerCount();
        made.emplace_back(row.create());
        ASSERT_NE(made.back(), nullptr);
        // The object name has to equal the class name given in the row.
        EXPECT_EQ(made.back()->objectName(), QString::fromLatin1(row.className));
        EXPECT_EQ(factory.routerCount(), before + 1);
        row.check(made.back().get());
    }
}

// One create call builds the panel and the two pages inside it, preset list and history, each with
// a router of its own; hence the count of three.
TEST_F(FactoryTest, TheRightPanelRegistersThreeRoutersAndFiltersThePresetList)
{
    ControllerFactory factory({});
    std::unique_ptr<RightPedalPanelViewController> panel(factory.createRightPedalPanelRouter());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(factory.routerCount(), 3u);

    auto* presets = dynamic_cast<PedalPresetsViewController*>(panel->presetVC());
    auto* history = dynamic_cast<PedalHistoryViewController*>(panel->historyVC());
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(history, nullptr);
    // The pages are children of the panel's containers, so Qt deletes them along with the panel,
    // and the test holds only the panel in a unique_ptr.
    EXPECT_EQ(presets->parentWidget(), panel->pedalPresetsPageContainer());
    EXPECT_EQ(history->parentWidget(), panel->historyPageContainer());
    EXPECT_EQ(panel->pedalPresetsPage(), static_cast<PedalPresetsPage*>(presets));
    // The delegate is the adapter inside the preset list's bridge. Both sides are compared as
    // RightPedalPanelDelegate pointers, since a cast to a base class may change the address.
    EXPECT_EQ(panel->pedalPresetsAdapterDelegate(),
              static_cast<RightPedalPanelDelegate*>(
                  static_cast<PedalPresetsPresenterWrapper*>(presets->presenter)->getAdapter()));

    auto* presetsRouter = dynamic_cast<PedalPresetsRouter*>(factory.routerFor(presets));
    auto* panelRouter = dynamic_cast<RightPedalPanelRouter*>(factory.routerFor(panel.get()));
    ASSERT_NE(presetsRouter, nullptr);
    ASSERT_NE(panelRouter, nullptr);
    ASSERT_NE(factory.routerFor(history), nullptr);
    EXPECT_NE(presetsRouter->getSearchObservableAdress(), nullptr);
    // The panel's router and its presenter must both hold the very filter object of the preset
    // list's router. With another object, a search made in the panel would not reach the list
    // shown in it.
    EXPECT_EQ(panelRouter->searchFilter(), presetsRouter->getSearchObservableAdress());
    EXPECT_EQ(panelRouter->presenter()->filterDelegate(), presetsRouter->getSearchObservableAdress());
    auto* bridge = dynamic_cast<RightPedalPanelPresenterWrapper*>(panelRouter->getPresenter());
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(panel->presenter, bridge);
    EXPECT_EQ(bridge->controller(), static_cast<RightPedalPanelControllerInput*>(panel.get()));
}

TEST_F(FactoryTest, CloseRemovesSaveAsAndFilterRoutersOnlyOnceTheQueuedJobRan)
{
    ControllerFactory factory({});
    std::unique_ptr<SaveAsViewController> saveAs(factory.createSaveAsRouter());
    std::unique_ptr<FilterViewController> filter(factory.createFilterViewRouter());
    ASSERT_EQ(factory.routerCount(), 2u);

    // close only queues the work. Until the queued jobs have run, both routers can still be found
    // and the controllers keep their bridges, so code that is still running inside a screen when
    // it asks to be closed does not lose them under its feet.
    factory.close(saveAs.get());
    factory.close(filter.get());
    EXPECT_NE(factory.routerFor(saveAs.get()), nullptr);
    EXPECT_NE(factory.routerFor(filter.get()), nullptr);
    EXPECT_NE(saveAs->presenter, nullptr);

    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.routerFor(saveAs.get()), nullptr);
    EXPECT_EQ(factory.routerFor(filter.get()), nullptr);
    EXPECT_EQ(factory.routerCount(), 0u);
    // The closed routers unhooked their bridges from the controllers that stay.
    EXPECT_EQ(saveAs->presenter, nullptr);
    // The widgets outlive their routers here because the test owns them; a presenter pointer left
    // set would point to a bridge that went with its router.
    EXPECT_EQ(filter->presenter, nullptr);
}

TEST_F(FactoryTest, CloseAllEndsEveryRouterAtOnceAndACloseStillQueuedChangesNothing)
{
    // At the quit the views go first, then every router, those that a
    // close would keep too; a close asked for before runs after that.
    ControllerFactory factory({});
    std::unique_ptr<SaveAsViewController> saveAs(factory.createSaveAsRouter());
    std::unique_ptr<PedalPickerViewController> picker(factory.createPedalPickerRouter());
    std::unique_ptr<RightPedalPanelViewController> right(factory.createRightPedalPanelRouter());
    // Going by the counts in the other tests, this is 1 for the sheet, 1 for the picker and 3 for
    // the right panel, 5 in all. The check asks only for a lower bound.
    ASSERT_GE(factory.routerCount(), 3u);
    factory.close(saveAs.get());
    // The sheet is deleted while its close is still queued, so that job later has to cope with
    // both the widget and the router being gone.
    saveAs.reset();
    picker.reset();
    right.reset();

    factory.closeAll();
    EXPECT_EQ(factory.routerCount(), 0u);
    // Runs the close queued before closeAll; it must find nothing to end and must not bring a
    // router back.
    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.routerCount(), 0u);
}

// What close does depends on the object it is given. The alert's router ends, the picker's stays
// registered, and an object without a router or a null pointer is passed over. Of two routers one
// is left.
TEST_F(FactoryTest, CloseEndsAlertRoutersLeavesThePickerAndIgnoresOtherObjects)
{
    ControllerFactory factory({});
    std::unique_ptr<AlertMenuViewController> alert(factory.createAlertMenuRouter());
    std::unique_ptr<PedalPickerViewController> picker(factory.createPedalPickerRouter());
    // Neither object was made by the factory, so neither has a router: one is not even a widget,
    // the other is a widget of no known screen.
    QObject plain;
    QWidget unknown;

    factory.close(alert.get());
    factory.close(picker.get());
    factory.close(&plain);
    factory.close(&unknown);
    factory.close(nullptr);
    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.routerCount(), 1u);
    EXPECT_EQ(factory.routerFor(alert.get()), nullptr);
    EXPECT_NE(factory.routerFor(picker.get()), nullptr);
}

TEST_F(FactoryTest, TheSaveAsBridgeClosesItsScreenThroughTheSharedFactory)
{
    // The shared factory may hold routers from other tests, so the checks look up this sheet's
    // router and leave the total count alone.
    ControllerFactory& factory = ControllerFactory::getShared();
    std::unique_ptr<SaveAsViewController> saveAs(factory.createSaveAsRouter());
    ASSERT_NE(saveAs->presenter, nullptr);
    // The bridge's close takes the same queued path as a direct call of close on the factory, so
    // the router is still there right after it.
    saveAs->presenter->close();
    EXPECT_NE(factory.routerFor(saveAs.get()), nullptr);
    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.routerFor(saveAs.get()), nullptr);
}

// A factory other than the shared one: what its screens open and end goes
// through it, never through the shared factory.
TEST_F(FactoryTest, ScreensOpenAndEndTheirSubScreensThroughTheFactoryThatMadeThem)
{
    // Stays separate from the shared factory throughout. A screen that went to the shared one by
    // mistake would leave the counts and lookups below unchanged, and the test would fail.
    ControllerFactory factory({});

    // The save-as sheet ends its own screen.
    std::unique_ptr<SaveAsViewController> saveAs(factory.createSaveAsRouter());
    ASSERT_NE(saveAs->presenter, nullptr);
    saveAs->presenter->close();
    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.routerFor(saveAs.get()), nullptr);

    // Both search bars make their filter popup here. The library panel, not
    // loaded, has nobody to show it: that screen ends at once.
    std::unique_ptr<PresetLibraryViewController> library(factory.createPresetLibraryRouter());
    // Taken as a base because the library's own router is already counted; the popup has to add
    // exactly one to it and then take it away again.
    const std::size_t withLibrary = factory.routerCount();
    // The popup's router is registered during this call, but its end is queued, so the count is
    // one higher until the jobs have run.
    library->searchBarView()->openFilter();
    EXPECT_EQ(factory.routerCount(), withLibrary + 1);
    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.routerCount(), withLibrary);
    std::unique_ptr<RightPedalPanelViewController> panel(factory.createRightPedalPanelRouter());
    panel->searchBarView()->openFilter();
    // Unlike the library, this panel takes the popup and keeps it, so its router stays registered
    // in this factory.
    ASSERT_NE(panel->filterVC(), nullptr);
    EXPECT_NE(factory.routerFor(panel->filterVC()), nullptr);

    // The adapters that open context menus ask whether a sheet is open.
    std::unique_ptr<PedalPickerViewController> picker(factory.createPedalPickerRouter());
    auto* pickerBridge = dynamic_cast<PedalPickerPresenterWrapper*>(factory.routerFor(picker.get())->getPresenter());
    ASSERT_NE(pickerBridge, nullptr);
    // Checked to be set before it is called on the next line. No sheet is open at this point, so
    // the answer has to be false.
    ASSERT_TRUE(pickerBridge->getAdapter()->sheetIsOpen);
    EXPECT_FALSE(pickerBridge->getAdapter()->sheetIsOpen());
    std::unique_ptr<PedalPresetsViewController> presets(factory.createPedalPresetsRouter());
    auto* presetsBridge = dynamic_cast<PedalPresetsPresenterWrapper*>(factory.routerFor(presets.get())->getPresenter());
    ASSERT_NE(presetsBridge, nullptr);
    EXPECT_TRUE(presetsBridge->getAdapter()->sheetIsOpen);
    // Uses the library screen made at the start of this test, whose router is still registered.
    auto* libraryBridge =
        dynamic_cast<PresetLibraryPresenterWrapper*>(factory.routerFor(library.get())->getPresenter());
    ASSERT_NE(libraryBridge, nullptr);
    EXPECT_TRUE(libraryBridge->getAdapter()->sheetIsOpen);

    // The impulse-response manager's delete confirmation.
    DeviceManagerScope devices;
    // Needed before the manager is made: without a Cendral JQ as the current pedal,
    // createIRManagerRouter returns null.
    devices.manager->setCurrentDevice(cendralJQ());
    std::unique_ptr<IRManagerWindow> manager(factory.createIRManagerRouter());
    ASSERT_NE(manager, nullptr);
    // Read after the manager was made, though its router is held apart and does not count. The
    // base then covers only the screens opened before.
    const std::size_t withManager = factory.routerCount();
    manager->showDeleteConfirmation({std::string("u/ir/A")}, LibraryStructs::OutlineViewType::deviceMemory);
    // The confirmation is a screen with a registered router of its own, so asking this factory's
    // count shows which factory made it.
    EXPECT_EQ(factory.routerCount(), withManager + 1);
}

// Goes from the cases that give no window to the one that does, then checks that there is one
// impulse-response router at a time, whichever of the two windows asks for it.
TEST_F(FactoryTest, ImpulseResponseWindowsNeedACendralJQAndReplaceEachOther)
{
    ControllerFactory factory({});
    // No device manager, then one without a current pedal, then a Moorvale.
    EXPECT_EQ(factory.createIRManagerRouter(), nullptr);
    DeviceManagerScope devices;
    EXPECT_EQ(factory.createIRManagerRouter(), nullptr);
    // A null result is the normal answer without a suitable pedal, so callers have to check it
    // before they use the window.
    EXPECT_EQ(factory.createImpulseRouter(0), nullptr);
    devices.manager->setCurrentDevice(DeviceFactory::createVirtualPedal(DC::Moorvale, 0));
    EXPECT_EQ(factory.createIRManagerRouter(), nullptr);
    // A virtual Cendral JQ has no file system to manage: it carries its model
    // number, not the pedal's.
    devices.manager->setCurrentDevice(DeviceFactory::createVirtualPedal(DC::CendralJQ, 0));
    // A refused request also leaves irManagerRouter null, so no half-made router stays behind.
    EXPECT_EQ(factory.createImpulseRouter(0), nullptr);
    EXPECT_EQ(factory.irManagerRouter(), nullptr);

    devices.manager->setCurrentDevice(cendralJQ());
    std::unique_ptr<IRManagerWindow> manager(factory.createIRManagerRouter());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->objectName(), QStringLiteral("IRManagerWindow"));
    // Made without a parent window, so the caller has to own it; here the unique_ptr does.
    EXPECT_TRUE(manager->isWindow());
    IRManagerRouter* first = factory.irManagerRouter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->viewModel(), first->getViewModel());
    // The manager's router sits in its own place, reached through irManagerRouter, and is not
    // among the routers that routerCount counts.
    EXPECT_EQ(factory.routerCount(), 0u);

    // A second request closes the first router before making its own.
    std::unique_ptr<ImpulseWindow> impulse(factory.createImpulseRouter(1));
    ASSERT_NE(impulse, nullptr);
    EXPECT_EQ(impulse->objectName(), QStringLiteral("ImpulseWindow"));
    EXPECT_EQ(impulse->getChannelIndex(), 1);
    // The first router was closed within the create call, with no queued job in between, and its
    // window lost the view model. The window itself is still open and owned by the test, and the
    // pointer kept in first must not be used from here on.
    EXPECT_EQ(manager->viewModel(), nullptr);
    ASSERT_NE(factory.irManagerRouter(), nullptr);
    // The channel is set only for an impulse window; the manager's router has no channel, as
    // TheImpulseRouterServesItsChannelAndClosesOnce shows.
    EXPECT_EQ(factory.irManagerRouter()->channelIndex(), std::optional<std::int32_t>(1));
    EXPECT_EQ(impulse->viewModel(), factory.irManagerRouter()->getViewModel());

    factory.close(impulse.get());
    // As with the other screens, the end is queued: the router is still in place until the main
    // thread has run its jobs.
    EXPECT_NE(factory.irManagerRouter(), nullptr);
    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.irManagerRouter(), nullptr);
    EXPECT_EQ(impulse->viewModel(), nullptr);
}

TEST_F(FactoryTest, ClosingAnImpulseWindowLeavesTheWindowOpenedRightAfterIt)
{
    DeviceManagerScope devices;
    devices.manager->setCurrentDevice(cendralJQ());
    ControllerFactory factory({});
    std::unique_ptr<ImpulseWindow> first(factory.createImpulseRouter(0));
    ASSERT_NE(first, nullptr);

    // The window closes (asking the factory to close its router) and the main
    // window opens the next one before the queued close has run.
    factory.close(first.get());
    // Making this window replaces the router that the queued close was asked for, so by the time
    // the job runs, the one router in place belongs to the second window.
    std::unique_ptr<ImpulseWindow> second(factory.createImpulseRouter(1));
    ASSERT_NE(second, nullptr);
    IRManagerRouter* current = factory.irManagerRouter();

    ASSERT_TRUE(runQueuedJobs());
    // A queued close has to tell whose router it was asked to end. If it ended whatever router it
    // found, the second window would lose its view model right after opening.
    EXPECT_EQ(factory.irManagerRouter(), current);
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->isClosed());
    EXPECT_EQ(second->viewModel(), current->getViewModel());
}

namespace {

// A router that hands out a bridge of the wrong class.
class WrongBridgeRouter : public ScreenRouter {
public:
    PresenterBridge* getPresenter() override { return &bridge; }
    // The alert menu's bridge is not the one that belongs to the save-as, filter or right panel
    // screens, so this router is wrong for each of the cases below that use it.
    AlertMenuPresenterWrapper bridge{nullptr};
};

// A preset list router of another class than the right panel expects, whose
// bridge is the preset list's own.
class ForeignPresetsRouter : public ScreenRouter {
public:
    PresenterBridge* getPresenter() override { return &bridge; }
    // The bridge is of the right class, which leaves the router's class as the only thing wrong in
    // this case.
    PedalPresetsPresenterWrapper bridge;
};

} // namespace

// GoogleTest runs suites whose names end in DeathTest before the others. A plain TEST is used, and
// the application object is made inside the dying statement, so the parent process creates neither
// an application nor a factory here.
TEST(ControllerFactoryDeathTest, AFaultyRouterEndsTheProgramWithItsRowsText)
{
    // The threadsafe style starts the test program afresh for the child instead of only forking
    // it, so threads that run in the parent cannot leave the child with locked or half-changed
    // state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* routerClass;
        std::function<std::unique_ptr<ScreenRouter>()> make;
        std::function<void(ControllerFactory&)> create;
        const char* text;
    };
    // Each case names the router class to replace, the faulty router to give for it, the create
    // call that meets it and the text expected. Two cases share a text, because the right panel's
    // create call reports a faulty preset list router and a faulty panel router alike.
    const std::vector<Case> cases{
        {"SaveAsRouter", [] { return std::make_unique<WrongBridgeRouter>(); },
         [](ControllerFactory& f) { f.createSaveAsRouter(); }, "createSaveAsRouter failed"},
        {"FilterViewRouter", [] { return std::make_unique<WrongBridgeRouter>(); },
         [](ControllerFactory& f) { f.createFilterViewRouter(); }, "FilterViewRouter failed"},
        {"PedalPresetsRouter", [] { return std::make_unique<ForeignPresetsRouter>(); },
         [](ControllerFactory& f) { f.createRightPedalPanelRouter(); }, "Failed right pedal panel initialization"},
        {"RightPedalPanelRouter", [] { return std::make_unique<WrongBridgeRouter>(); },
         [](ControllerFactory& f) { f.createRightPedalPanelRouter(); }, "Failed right pedal panel initialization"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routerClass);
        // The block runs in the child process. The case passes only if the child ends with a
        // failure and its error output matches the text, which is taken as a regular expression.
        EXPECT_DEATH(
            {
                GuiApplicationScope app;
                ControllerFactory factory({}, [&c](std::string_view routerClass) -> std::unique_ptr<ScreenRouter> {
                    // Hands over a faulty router for the one class under test and null for other
                    // names, so a case that asks for several routers has a single fault.
                    return routerClass == c.routerClass ? c.make() : nullptr;
                });
                c.create(factory);
            },
            c.text);
    }
}

// Uses IRManagerRouter without a factory, so what is checked here is the router's own work: the
// pedal it needs, its channel, its models and its closing.
TEST_F(FactoryTest, TheImpulseRouterServesItsChannelAndClosesOnce)
{
    DeviceManagerScope devices;
    EXPECT_FALSE(IRManagerRouter::isAvailable());
    devices.manager->setCurrentDevice(DeviceFactory::createVirtualPedal(DC::Moorvale, 0));
    EXPECT_FALSE(IRManagerRouter::isAvailable());
    devices.manager->setCurrentDevice(cendralJQ());
    ASSERT_TRUE(IRManagerRouter::isAvailable());

    IRManagerRouter manager;
    ASSERT_TRUE(manager.coreViewModel().lock());
    // Without a channel the core view model still starts at 0, while the router reports no channel
    // at all. Code that has to tell the manager from channel 0 must therefore ask the router.
    EXPECT_EQ(manager.coreViewModel().lock()->channelIndex.load(), 0);
    EXPECT_EQ(manager.channelIndex(), std::nullopt);
    // Closed before the next router is made, since IRManagerViewModel::current gives one view
    // model for the whole program.
    manager.close();

    IRManagerRouter impulse(2);
    // coreViewModel gives a weak pointer, and the locks below last for one statement each. The
    // test therefore never keeps the model alive, and expired() after the close shows that its
    // last owner let go.
    const auto model = impulse.coreViewModel();
    ASSERT_TRUE(model.lock());
    EXPECT_EQ(model.lock()->channelIndex.load(), 2);
    EXPECT_EQ(IRManagerViewModel::current().get(), impulse.getViewModel());
    impulse.close();
    EXPECT_TRUE(model.expired());
    EXPECT_EQ(impulse.getViewModel(), nullptr);
    EXPECT_EQ(IRManagerViewModel::current(), nullptr);
    // A second close must change nothing, as a window and a queued job may both ask for it.
    impulse.close();
    EXPECT_TRUE(impulse.isClosed());
}

// Opens six windows in quick succession without running the main thread in between, so requests to
// close pile up while new routers replace the old ones.
TEST_F(FactoryTest, QuickOpenAndCloseCyclesLeaveNoModelAliveAndTheViewModelsCloseClosesItsWindow)
{
    DeviceManagerScope devices;
    devices.manager->setCurrentDevice(cendralJQ());
    ControllerFactory factory({});
    // Weak pointers watch the models without holding them. The windows below stay alive to the
    // end, so a model kept by a window or a router would still be counted.
    std::vector<std::weak_ptr<IRManagerCoreViewModel>> models;
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int round = 0; round < 6; ++round) {
        // Rounds 0, 2 and 4 open the manager; rounds 1, 3 and 5 open an impulse window on channel
        // 1 + 1 = 2.
        if (round % 2)
            windows.emplace_back(factory.createImpulseRouter(1 + round % 2));
        else
            windows.emplace_back(factory.createIRManagerRouter());
        ASSERT_NE(factory.irManagerRouter(), nullptr);
        // Noted before the close, as the router may be gone afterwards.
        models.push_back(factory.irManagerRouter()->coreViewModel());
        // The window goes at once: its view model asks for its router to close.
        factory.irManagerRouter()->getViewModel()->close();
    }
    ASSERT_TRUE(runQueuedJobs());
    EXPECT_EQ(factory.irManagerRouter(), nullptr);
    // None of the six models may be left, neither those whose router was replaced by the next
    // round nor the last one, which only its own close can end.
    EXPECT_EQ(std::count_if(models.begin(), models.end(), [](const auto& model) { return !model.expired(); }), 0);
    EXPECT_EQ(IRManagerViewModel::current(), nullptr);
}
