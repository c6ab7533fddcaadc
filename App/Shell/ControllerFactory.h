#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class QObject;
class CentralPedalPanelViewController;
class DebugMidiControllerViewController;
class DebugMidiProfilerViewController;
class FilterViewController;
class IRManagerRouter;
class IRManagerWindow;
class ImpulseWindow;
class EditorPanelViewController;
class PedalHistoryViewController;
class PedalPickerViewController;
class PedalPresetsViewController;
class PresetLibraryViewController;
class PresetTopPanelViewController;
class RightPedalPanelViewController;
class SaveAsViewController;
class IUpdaterWindow;
class AlertMenuViewController;

// Assembles every screen: makes the screen's router (its core half), takes
// the router's bridge, hands the router the makers of the sub-screens it opens
// (SubScreens), makes the view controller, connects the two and keeps the
// router alive as long as the screen lives. No screen reaches the factory
// itself. The first access of the
// shared factory also brings up the store and the engine.
//
// Create operations run on the main thread. close() may be called from any
// thread; its work runs later, on the main thread.
class ControllerFactory {
public:
    // The start-up the shared factory runs at its first access, step by step
    // in this order.
    struct Startup {
        // The one-time move out of the former sandbox container.
        std::function<void()> migrate;
        // The store's start; its result does not hold the start-up back.
        std::function<void()> startStore;
        // The database interface object the factory keeps.
        std::function<std::shared_ptr<void>()> makeDataBase;
        // Whether the engine wrapper is there; if so it is handed the
        // database interface and then started, on the calling thread.
        std::function<bool()> coreExists;
        std::function<void(std::shared_ptr<void>)> handOverDataBase;
        std::function<void()> startCore;

        // The application's own steps.
        static Startup standard();
    };

    // Stands in for the router a create operation makes (by the router's
    // class name); null keeps the real one. For tests of the factory's checks.
    using RouterOverride = std::function<std::unique_ptr<ScreenRouter>(std::string_view routerClass)>;

    // The one factory of the process, made and started at the first call.
    static ControllerFactory& shared();
    static ControllerFactory& getShared() { return shared(); }
    // The steps the shared factory runs; replaces the standard ones when
    // called before its first access (false afterwards, nothing changed).
    static bool setStartup(Startup startup);

    explicit ControllerFactory(const Startup& startup, RouterOverride routerOverride = {});
    ~ControllerFactory();
    ControllerFactory(const ControllerFactory&) = delete;
    ControllerFactory& operator=(const ControllerFactory&) = delete;

    PresetLibraryViewController* createPresetLibraryRouter();
    // None while the current pedal is not a Cendral JQ.
    IRManagerWindow* createIRManagerRouter();
    ImpulseWindow* createImpulseRouter(std::int32_t channelIndex);
    PresetTopPanelViewController* createPresetTopPanelRouter();
    DebugMidiControllerViewController* createDebugMidiControllerRouter();
    EditorPanelViewController* createEditorPanelControllerRouter();
    CentralPedalPanelViewController* createCentralPedalPanelRouter();
    PedalPickerViewController* createPedalPickerRouter();
    // The right panel with the preset list and the history embedded.
    RightPedalPanelViewController* createRightPedalPanelRouter();
    PedalHistoryViewController* createPedalHistoryRouter();
    PedalPresetsViewController* createPedalPresetsRouter();
    SaveAsViewController* createSaveAsRouter();
    AlertMenuViewController* createAlertMenuRouter();
    FilterViewController* createFilterViewRouter();
    DebugMidiProfilerViewController* createDebugMidiProfilerRouter();
    // The firmware updater's window, for the screen that opens it (the right
    // panel, the pedal picker), which lays it over the main window. It has no
    // router: its view model comes from that screen's presenter.
    static IUpdaterWindow* makeUpdaterWindow();

    // Tears down the screen of the given view or window controller, on the
    // main thread after the current job: an impulse-response window's router,
    // or a view controller's router that can be closed. Routers that cannot be
    // closed stay; any other object changes nothing.
    void close(QObject* controller);
    // Tears down every router at once, the last made first, on the main
    // thread: the application's quit, once the screens' views have gone, so
    // that nothing of the engine is held past its shutdown. Closes still
    // queued change nothing then.
    void closeAll();
    // closeAll on the shared factory, if it was made; never makes it.
    static void closeShared();

    // What the factory holds.
    std::size_t routerCount() const { return routerList_.size(); }
    ScreenRouter* routerFor(const QObject* controller) const;
    IRManagerRouter* irManagerRouter() const { return irManagerRouter_.get(); }
    const std::shared_ptr<void>& dataBase() const { return dataBase_; }

private:
    template <class Router, class Bridge, class Controller, int Link>
    Controller* assemble(std::string_view routerClass, const char* failureText);
    template <class Window>
    Window* createIRWindow(std::function<std::unique_ptr<ScreenRouter>()> make, const char* failureText);
    std::unique_ptr<ScreenRouter> makeRouter(std::string_view routerClass,
                                             const std::function<std::unique_ptr<ScreenRouter>()>& make) const;
    void registerRouter(const QObject* controller, std::unique_ptr<ScreenRouter> router);
    // What every router is handed as it is assembled: its sub-screens come
    // from this factory, and its close goes to it.
    SubScreens subScreens();

    RouterOverride routerOverride_;
    std::shared_ptr<void> dataBase_;
    std::map<const QObject*, std::unique_ptr<ScreenRouter>> routerList_;
    // Routers whose controller's address a later controller took; they stay
    // alive like every router that is not closed.
    std::vector<std::unique_ptr<ScreenRouter>> retired_;
    // Every router held, in the order it was made (closeAll ends them in reverse).
    std::vector<const ScreenRouter*> made_;
    std::unique_ptr<IRManagerRouter> irManagerRouter_;
    // Which IR router is the current one; a close asked for an earlier one
    // leaves a later one alone.
    std::atomic<std::uint64_t> irGeneration_{0};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Held for as long as the factory lives (alive_ is renewed by closeAll).
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
