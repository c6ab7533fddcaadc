/*
 * Builds the application's screens as a router, its bridge and a view controller, and owns the
 * routers until they are closed. Ordinary screens go through assemble and land in routerList_
 * under their controller's address; the right panel takes the same steps by hand around two
 * embedded screens, and the impulse-response windows share the single irManagerRouter_ slot. close
 * queues the end of one screen on the main thread, while closeAll ends the held routers at once;
 * the tokens alive_ and lifetime_ tell late callbacks whether they may still act on the factory.
 * The shared instance runs its start-up steps under startupMutex, so setStartup has to come before
 * the first shared().
 */
#include "Shell/ControllerFactory.h"

#include "Controllers/IRManager/IRManagerViewModel.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/Wrappers/_Core.h"
#include "SystemLayer/SandboxMigration.h"
#include "UI/Common/Widgets/PlaceholderView.h"
#include "Shell/SheetFlags.h"
#include "UI/Controllers/AlertMenu/AlertMenuPresenterWrapper.h"
#include "UI/Controllers/AlertMenu/AlertMenuRouter.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelRouter.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerRouter.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerRouter.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"
#include "UI/Controllers/EditorPanel/EditorPanelRouter.h"
#include "UI/Controllers/EditorPanel/EditorPanelPresenter.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/FilterView/FilterViewController.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"
#include "UI/Controllers/FilterView/FilterViewRouter.h"
#include "UI/Controllers/IRManager/IRManagerRouter.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Controllers/PedalHistory/PedalHistoryPresenterWrapper.h"
#include "UI/Controllers/PedalHistory/PedalHistoryRouter.h"
#include "UI/Controllers/PedalHistory/PedalHistoryViewController.h"
#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"
#include "UI/Controllers/PedalPicker/PedalPickerRouter.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Controllers/PedalPresets/PedalPresetsRouter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryRouter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelRouter.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelRouter.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"
#include "UI/Controllers/SaveAs/SaveAsRouter.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"

#include "Utils/ThreadPool.h"

#include <QWidget>
#include <QtDebug>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

// How a row connects its controller and its bridge.
enum Link : int {
    presenterOnly,     // the controller takes what it needs from the bridge itself
    linkOnly,          // the bridge hands itself to the controller
    linkThenPresenter, // linkController, then presenter
    presenterThenLink, // presenter, then linkController
};

// A structural fault of the screen assembly: nothing can go on.
[[noreturn]] void fail(const char* text)
{
    // The text goes through "%s" so that a percent sign in it is not read as a format. Nothing is
    // unwound from here, so a caller that wants its router destroyed resets it before calling.
    qFatal("%s", text);
    std::abort();
}

// Guards sharedMade and the steps in sharedStartup. It is not recursive and stays locked while the
// shared factory is constructed, so a start-up step must not call shared(), setStartup or
// closeShared.
std::mutex startupMutex;
bool sharedMade = false;

// Both callers hold startupMutex. The first call fills the static with the standard steps;
// setStartup then assigns over them through the returned reference.
ControllerFactory::Startup& sharedStartup()
{
    static ControllerFactory::Startup startup = ControllerFactory::Startup::standard();
    return startup;
}

} // namespace

ControllerFactory::Startup ControllerFactory::Startup::standard()
{
    Startup steps;
    // The steps are only stored here; nothing is migrated, opened or started until a factory is
    // constructed with them.
    steps.migrate = [] { SandboxMigration().migrate(); };
    steps.startStore = [] {
        // A failed start is logged and swallowed, so the later steps run all the same. A null
        // description is replaced by an empty text before it reaches the stream.
        const DCError error = DataBase::shared().start(DatabaseStartOption::Default);
        if (error.code != DCErrorNone)
            qWarning().noquote() << "The preset database could not be opened: code" << error.code
                                 << (error.description ? error.description : "");
    };
    // The shared_ptr<void> hides the interface's type from the factory, yet still destroys the
    // object as its real type.
    steps.makeDataBase = [] { return std::shared_ptr<void>(DataBaseInterfaceOSX::init(DataBase::shared())); };
    // The next two steps dereference _Core::shared() unchecked, so they may run only after this
    // one has returned true. The constructor keeps to that.
    steps.coreExists = [] { return _Core::shared() != nullptr; };
    steps.handOverDataBase = [](std::shared_ptr<void> dataBase) { _Core::shared()->setDataBase(std::move(dataBase)); };
    steps.startCore = [] { _Core::shared()->start(); };
    return steps;
}

ControllerFactory& ControllerFactory::shared()
{
    // Made once and kept for the whole run; its routers go at the quit (closeShared).
    static ControllerFactory* const instance = [] {
        // The lock lasts until the constructor has returned. A setStartup on another thread
        // therefore either gets its steps in before they are read or waits and then returns false.
        std::lock_guard lock(startupMutex);
        sharedMade = true;
        return new ControllerFactory(sharedStartup());
    }();
    return *instance;
}

void ControllerFactory::closeShared()
{
    {
        // The lock is dropped at the end of this block, before shared() is called, because the
        // initializer in shared() takes the same mutex.
        std::lock_guard lock(startupMutex);
        if (!sharedMade)
            return;
    }
    shared().closeAll();
}

bool ControllerFactory::setStartup(Startup startup)
{
    // The check and the assignment share one lock, so the steps cannot change between being tested
    // and being used by shared().
    std::lock_guard lock(startupMutex);
    if (sharedMade)
        return false;
    sharedStartup() = std::move(startup);
    return true;
}

// Runs the steps on the calling thread, the store before the database interface and the engine
// last. An empty function skips its step, so a factory built from a default Startup touches
// neither store nor engine.
ControllerFactory::ControllerFactory(const Startup& startup, RouterOverride routerOverride)
    : routerOverride_(std::move(routerOverride))
{
    if (startup.migrate)
        startup.migrate();
    if (startup.startStore)
        startup.startStore();
    if (startup.makeDataBase)
        dataBase_ = startup.makeDataBase();
    // Without a coreExists function, or when it returns false, the engine is neither handed the
    // database nor started. If makeDataBase was empty, dataBase_ is still null and is handed over
    // as null.
    if (startup.coreExists && startup.coreExists()) {
        if (startup.handOverDataBase)
            startup.handOverDataBase(dataBase_);
        if (startup.startCore)
            startup.startCore();
    }
}

// Defined here because destroying irManagerRouter_ needs the complete IRManagerRouter, which the
// header only forward-declares. Members go in reverse order of declaration: lifetime_ and alive_
// expire before the routers are destroyed, so a guarded callback fired by a dying router does
// nothing. close() is not called on the routers here; closeAll does that.
ControllerFactory::~ControllerFactory() = default;

std::unique_ptr<ScreenRouter>
ControllerFactory::makeRouter(std::string_view routerClass,
                              const std::function<std::unique_ptr<ScreenRouter>()>& make) const
{
    // An override may answer for some class names and return null for the rest; a null answer
    // falls through to the real maker.
    if (routerOverride_)
        if (auto router = routerOverride_(routerClass))
            return router;
    return make();
}

// Takes ownership of the router and files it under the controller's address. The controller itself
// stays with the caller; the factory keeps its address only as a key.
void ControllerFactory::registerRouter(const QObject* controller, std::unique_ptr<ScreenRouter> router)
{
    // A controller is always new; one at the address of a controller that is
    // gone leaves that controller's router among the retired ones.
    made_.push_back(router.get());
    // operator[] adds an empty entry for a new address. A filled one means an earlier controller
    // at this address was deleted without its router being closed: that router moves to retired_,
    // where routerFor no longer finds it, but it stays in made_ and closeAll still ends it in its
    // turn.
    auto& entry = routerList_[controller];
    if (entry)
        retired_.push_back(std::move(entry));
    entry = std::move(router);
}

void ControllerFactory::closeAll()
{
    // Replacing the token drops the last strong reference to the old one, so closes already queued
    // see it expired and return. lifetime_ is left alone, so screens can still ask this factory
    // for sub-screens afterwards.
    alive_ = std::make_shared<int>(0);
    if (irManagerRouter_) {
        irManagerRouter_->close();
        irManagerRouter_.reset();
    }
    // The routers are moved out and the containers emptied before any of them is closed, so a
    // close that reaches back into the factory finds no half-torn-down entry.
    std::vector<std::unique_ptr<ScreenRouter>> held;
    for (auto& [controller, router] : routerList_)
        held.push_back(std::move(router));
    for (auto& router : retired_)
        held.push_back(std::move(router));
    routerList_.clear();
    retired_.clear();
    // Gives a router's place in the order of making. The map is sorted by address, which says
    // nothing about age, so made_ is the only record of it and may be cleared only after the sort.
    // With made_ holding A, B, C the places are 0, 1, 2 and the routers end as C, B, A.
    const auto madeAt = [this](const std::unique_ptr<ScreenRouter>& router) {
        return std::find(made_.begin(), made_.end(), router.get()) - made_.begin();
    };
    // A later screen may lean on an earlier one (the right panel on the preset list's search).
    std::sort(held.begin(), held.end(), [&](const auto& a, const auto& b) { return madeAt(a) > madeAt(b); });
    made_.clear();
    for (auto& router : held) {
        // A router that is not an IRouter has no close to call and is simply destroyed.
        if (auto* closable = dynamic_cast<IRouter*>(router.get()))
            closable->close();
        // Destroys each router before the next one is closed. Left to the end of held, all would
        // be closed first and the order of destruction would no longer follow the sort.
        router.reset();
    }
}

SubScreens ControllerFactory::subScreens()
{
    // A screen may outlive its factory (a window a test still holds): what it
    // asks for then does nothing.
    const std::weak_ptr<int> lifetime = lifetime_;
    SubScreens screens;
    // These callbacks capture this as a bare pointer, so each tests the token before using it. A
    // weak pointer is captured because a strong one would keep the token from ever expiring.
    screens.close = [this, lifetime](QObject* controller) {
        if (!lifetime.expired())
            close(controller);
    };
    screens.filterView = [this, lifetime]() -> FilterPopup* {
        return lifetime.expired() ? nullptr : createFilterViewRouter();
    };
    screens.alertSheet = [this, lifetime]() -> AlertSheet* {
        return lifetime.expired() ? nullptr : createAlertMenuRouter();
    };
    // The last two call static or free functions and do not touch the factory, so they need no
    // token.
    screens.sheetIsOpen = [] { return anotherSheetIsExist(); };
    screens.updaterWindow = [] { return makeUpdaterWindow(); };
    return screens;
}

// Looks up by address without dereferencing the controller, so a pointer to a deleted one is
// harmless here. The result stays owned by the factory and is null for an unknown controller.
ScreenRouter* ControllerFactory::routerFor(const QObject* controller) const
{
    const auto found = routerList_.find(controller);
    return found == routerList_.end() ? nullptr : found->second.get();
}

// Builds one screen: router, bridge check, sub-screens, controller, connection, registration.
// Inside the template Link is the int parameter, which hides the enum of the same name; the branch
// is chosen at compile time, so a controller without a presenter member still compiles under
// linkOnly.
template <class Router, class Bridge, class Controller, int Link>
Controller* ControllerFactory::assemble(std::string_view routerClass, const char* failureText)
{
    auto router = makeRouter(routerClass, [] { return std::make_unique<Router>(); });
    if (!router)
        fail(failureText);
    // The bridge is checked before the controller exists, so a mismatch, such as an override
    // returning a router of another kind, stops with no screen half made.
    auto* bridge = dynamic_cast<Bridge*>(router->getPresenter());
    if (!bridge) {
        router.reset();
        fail(failureText);
    }
    // Set before the two halves are connected, so the router already has its sub-screen makers if
    // linking calls for one.
    router->setSubScreens(subScreens());
    auto* controller = new Controller();
    if constexpr (Link == presenterOnly) {
        controller->presenter = bridge;
    } else if constexpr (Link == linkOnly) {
        bridge->linkController(controller);
    } else if constexpr (Link == linkThenPresenter) {
        bridge->linkController(controller);
        controller->presenter = bridge;
    } else {
        controller->presenter = bridge;
        bridge->linkController(controller);
    }
    // Moving the unique_ptr does not move the router itself, so the bridge pointer given to the
    // controller is unaffected.
    registerRouter(controller, std::move(router));
    return controller;
}

PresetLibraryViewController* ControllerFactory::createPresetLibraryRouter()
{
    return assemble<PresetLibraryRouter, PresetLibraryPresenterWrapper, PresetLibraryViewController, presenterOnly>(
        "PresetLibraryRouter", "createPresetLibraryRouter failed");
}

PresetTopPanelViewController* ControllerFactory::createPresetTopPanelRouter()
{
    // The only screen whose bridge is handed the controller before controller->presenter is set.
    return assemble<PresetTopPanelRouter, PresetTopPanelPresenterWrapper, PresetTopPanelViewController,
                    linkThenPresenter>("PresetTopPanelRouter", "createPresetTopPanelRouter failed");
}

DebugMidiControllerViewController* ControllerFactory::createDebugMidiControllerRouter()
{
    return assemble<DebugMidiControllerRouter, DebugMidiControllerPresenterWrapper, DebugMidiControllerViewController,
                    presenterOnly>("DebugMidiControllerRouter", "createDebugMidiControllerRouter failed");
}

EditorPanelViewController* ControllerFactory::createEditorPanelControllerRouter()
{
    // The factory sets no presenter on this controller; the connection is left to linkController
    // alone.
    return assemble<EditorPanelRouter, EditorPanelPresenter, EditorPanelViewController, linkOnly>(
        "EditorPanelRouter", "createEditorPanelControllerRouter failed");
}

CentralPedalPanelViewController* ControllerFactory::createCentralPedalPanelRouter()
{
    // With presenterThenLink, controller->presenter is already set when the bridge receives the
    // controller.
    return assemble<CentralPedalPanelRouter, CentralPedalPanelPresenterWrapper, CentralPedalPanelViewController,
                    presenterThenLink>("CentralPedalPanelRouter", "createCentralPedalPanelRouter failed");
}

PedalPickerViewController* ControllerFactory::createPedalPickerRouter()
{
    return assemble<PedalPickerRouter, PedalPickerPresenterWrapper, PedalPickerViewController, presenterThenLink>(
        "PedalPickerRouter", "createPedalPickerRouter failed");
}

PedalHistoryViewController* ControllerFactory::createPedalHistoryRouter()
{
    return assemble<PedalHistoryRouter, PedalHistoryPresenterWrapper, PedalHistoryViewController, presenterThenLink>(
        "PedalHistoryRouter", "createPedalHistoryRouter failed");
}

PedalPresetsViewController* ControllerFactory::createPedalPresetsRouter()
{
    return assemble<PedalPresetsRouter, PedalPresetsPresenterWrapper, PedalPresetsViewController, presenterThenLink>(
        "PedalPresetsRouter", "createPedalPresetsRouter failed");
}

SaveAsViewController* ControllerFactory::createSaveAsRouter()
{
    return assemble<SaveAsRouter, SaveAsPresenterWrapper, SaveAsViewController, presenterThenLink>(
        "SaveAsRouter", "createSaveAsRouter failed");
}

AlertMenuViewController* ControllerFactory::createAlertMenuRouter()
{
    // Each call makes a new controller and router, so two alerts never share one.
    return assemble<AlertMenuRouter, AlertMenuPresenterWrapper, AlertMenuViewController, presenterThenLink>(
        "AlertMenuRouter", "create alertMenu router failed");
}

FilterViewController* ControllerFactory::createFilterViewRouter()
{
    return assemble<FilterViewRouter, FilterViewPresenterWrapper, FilterViewController, presenterThenLink>(
        "FilterViewRouter", "FilterViewRouter failed");
}

DebugMidiProfilerViewController* ControllerFactory::createDebugMidiProfilerRouter()
{
    return assemble<DebugMidiProfilerRouter, DebugMidiProfilerPresenterWrapper, DebugMidiProfilerViewController,
                    presenterThenLink>("DebugMidiProfilerRouter", "DebugMidiProfilerRouter failed");
}

// Nothing is registered for this window, so routerFor does not know it and closeAll does not reach
// it.
IUpdaterWindow* ControllerFactory::makeUpdaterWindow() { return new UpdaterWindow(); }

RightPedalPanelViewController* ControllerFactory::createRightPedalPanelRouter()
{
    constexpr const char* failureText = "Failed right pedal panel initialization";
    // The embedded screens are made and registered first, each with its own router. made_ then
    // reads history, presets, right panel, and closeAll ends the right panel before the preset
    // router whose search observable it was given.
    auto* history = createPedalHistoryRouter();
    auto* presets = createPedalPresetsRouter();
    auto* presetsRouter = dynamic_cast<PedalPresetsRouter*>(routerFor(presets));
    if (!presetsRouter)
        fail(failureText);
    auto* const searchObserver = presetsRouter->getSearchObservableAdress();

    // makeRouter calls the lambda before it returns, so the captured observer pointer is used at
    // once and not stored with it.
    auto router = makeRouter("RightPedalPanelRouter",
                             [searchObserver] { return std::make_unique<RightPedalPanelRouter>(searchObserver); });
    if (!router)
        fail(failureText);
    auto* bridge = dynamic_cast<RightPedalPanelPresenterWrapper*>(router->getPresenter());
    if (!bridge) {
        router.reset();
        fail(failureText);
    }
    router->setSubScreens(subScreens());
    auto* controller = new RightPedalPanelViewController();
    controller->presenter = bridge;
    // Both embedded controllers are in place before the bridge is linked, so the bridge never
    // receives a panel without them.
    controller->setPresetVC(presets);
    controller->setHistoryVC(history);
    bridge->linkController(controller);
    registerRouter(controller, std::move(router));
    return controller;
}

template <class Window>
Window* ControllerFactory::createIRWindow(std::function<std::unique_ptr<ScreenRouter>()> make, const char* failureText)
{
    // Tested first, so a refused request leaves a window that is already open untouched.
    if (!IRManagerRouter::isAvailable())
        return nullptr;
    // The earlier router is closed before its successor is made, but the object lives until
    // irManagerRouter_ is reset below.
    if (irManagerRouter_)
        irManagerRouter_->close();

    auto router = makeRouter("IRManagerRouter", make);
    auto* irRouter = dynamic_cast<IRManagerRouter*>(router.get());
    auto* viewModel = irRouter ? irRouter->getViewModel() : nullptr;
    if (!viewModel)
        fail(failureText);
    // Ownership passes from the ScreenRouter pointer to irManagerRouter_, which needs the derived
    // type. irRouter is the same object and has no owner until the reset, so nothing in between
    // may return early.
    router.release();

    auto* window = new Window();
    window->setViewModel(viewModel);
    irManagerRouter_.reset(irRouter);
    // Marks this router as the current one. Counting from 0, the first window gets 1; a close
    // queued for it carries 1, and if a second window has raised the count to 2 by the time the
    // job runs, the job does nothing.
    ++irGeneration_;
    irRouter->setSubScreens(subScreens());
    irRouter->setWindow(window);
    // The view model's close asks for the window's router to close, while the window lives.
    viewModel->linkController([this, alive = std::weak_ptr<int>(alive_), target = QPointer<Window>(window)] {
        // The QPointer turns null when the window is deleted and the token expires with closeAll
        // or the factory, so a late request from the view model ends here.
        if (target && !alive.expired())
            close(target.data());
    });
    return window;
}

IRManagerWindow* ControllerFactory::createIRManagerRouter()
{
    return createIRWindow<IRManagerWindow>([] { return std::make_unique<IRManagerRouter>(); },
                                           "createIRManagerRouter failed");
}

ImpulseWindow* ControllerFactory::createImpulseRouter(std::int32_t channelIndex)
{
    auto* window = createIRWindow<ImpulseWindow>(
        [channelIndex] { return std::make_unique<IRManagerRouter>(channelIndex); }, "createImpulseRouter failed");
    // The window is null when impulse responses are not available, and that null goes on to the
    // caller.
    if (window)
        window->setChannelIndex(channelIndex);
    return window;
}

void ControllerFactory::close(QObject* controller)
{
    // The kind of controller is read now, while the caller still holds it;
    // the factory's own state is read and changed only on the main thread.
    const bool isWindow = dynamic_cast<WindowController*>(controller) != nullptr;
    // The impulse-response windows are widgets too, so the window test has to win; otherwise they
    // would be looked up in routerList_, where they are not registered.
    const bool isView = !isWindow && dynamic_cast<QWidget*>(controller) != nullptr;
    std::weak_ptr<int> alive = alive_;
    if (isWindow) {
        // Read on the calling thread, which is why the counter is atomic. The job compares it with
        // the count at the time it runs.
        const std::uint64_t generation = irGeneration_.load();
        performOnMainThread([this, alive, generation] {
            // The token is tested first because the other conditions read members of a factory
            // that may be gone.
            if (alive.expired() || !irManagerRouter_ || irGeneration_.load() != generation)
                return;
            irManagerRouter_->close();
            irManagerRouter_.reset();
        });
    } else if (isView) {
        // Only the address travels into the job, as a map key. The controller may be deleted
        // before the job runs and is not dereferenced there.
        const QObject* key = controller;
        performOnMainThread([this, alive, key] {
            if (alive.expired())
                return;
            // A second close for the same screen finds no entry and ends here.
            const auto found = routerList_.find(key);
            if (found == routerList_.end())
                return;
            auto* closable = dynamic_cast<IRouter*>(found->second.get());
            if (!closable)
                return;
            closable->close();
            // The router's address is taken out of made_ while the entry still holds it; the erase
            // that follows destroys the router.
            made_.erase(std::remove(made_.begin(), made_.end(), found->second.get()), made_.end());
            routerList_.erase(found);
        });
    }
}
