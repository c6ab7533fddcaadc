/*
 * Fills the main window's Screens table with functions that make, wire and close screens through a
 * ControllerFactory, so the window itself need not know the factory. Each entry looks the factory
 * up when it is called, which puts off the start-up of the shared one until a screen is needed.
 * Entries that take a WindowHost also connect the new sheet or window to it. The remaining entries
 * pass on the database's start-up notices, the updater's debug mode and the sheets from
 * shellSheets().
 */
#include "UI/Window/MainWindowController.h"

#include "SystemLayer/DataBase.h"
#include "Shell/ControllerFactory.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"
#include "UI/Controllers/Updater/ModeController.h"

namespace {

// Each function fetches the ModeController when called, so building this table does not touch it.
MainWindowController::DebugMode updaterDebugMode()
{
    MainWindowController::DebugMode mode;
    mode.enabled = [] { return ModeController::sharedInstance().isDebugModeEnabled(); };
    mode.debugServer = [] { return ModeController::sharedInstance().isDebugServer(); };
    mode.onChange = [](std::function<void(bool isReady)> heard) {
        ModeController::sharedInstance().onModeChanged.set(std::move(heard));
    };
    mode.switchMode = [] { ModeController::sharedInstance().switchDebugMode(); };
    mode.switchServer = [] { ModeController::sharedInstance().switchServer(); };
    return mode;
}

} // namespace

// Uses the given factory, or the shared one when it is null. The pointer is copied into the
// functions without a lifetime check, so a given factory has to outlive the returned Screens.
MainWindowController::Screens MainWindowController::factoryScreens(ControllerFactory* given)
{
    // The shared factory is first touched by the first screen asked for.
    const auto factory = [given] { return given ? given : &ControllerFactory::shared(); };
    Screens screens;
    screens.alertSheet = [factory] { return factory()->createAlertMenuRouter(); };
    screens.presetLibrary = [factory] { return factory()->createPresetLibraryRouter(); };
    screens.editorPanel = [factory] { return factory()->createEditorPanelControllerRouter(); };
    screens.centralPedalPanel = [factory] { return factory()->createCentralPedalPanelRouter(); };
    screens.presetTopPanel = [factory] { return factory()->createPresetTopPanelRouter(); };
    screens.pedalPicker = [factory] { return factory()->createPedalPickerRouter(); };
    screens.rightPedalPanel = [factory] { return factory()->createRightPedalPanelRouter(); };
    // The sheet keeps the address of the host, so the host has to outlive it.
    screens.saveAs = [factory](WindowHost& host) -> SheetBase* {
        SaveAsViewController* sheet = factory()->createSaveAsRouter();
        if (sheet)
            sheet->setDelegate(&host);
        return sheet;
    };
    // Closing either window by any means tells the host.
    screens.irManagerWindow = [factory](WindowHost& host) -> QWidget* {
        // Null when the factory refuses the window; the null is passed on, so the caller has to
        // check for it.
        IRManagerWindow* window = factory()->createIRManagerRouter();
        if (window)
            window->delegate = &host;
        return window;
    };
    screens.impulseWindow = [factory](int channel, WindowHost& host) -> QWidget* {
        ImpulseWindow* window = factory()->createImpulseRouter(channel);
        // Here too the window may be null, and the host is connected only when there is one.
        if (window) {
            window->delegate = &host;
            window->setChannelIndex(channel);
        }
        return window;
    };
    // The developer windows' views are built in the same turn as their screens.
    screens.debugMidiProfiler = [factory]() -> QWidget* {
        DebugMidiProfilerViewController* screen = factory()->createDebugMidiProfilerRouter();
        // viewDidLoad is called here, so the caller receives a widget whose view is already built
        // and must not load it again.
        if (screen)
            screen->viewDidLoad();
        return screen;
    };
    screens.debugMidiController = [factory]() -> QWidget* {
        DebugMidiControllerViewController* screen = factory()->createDebugMidiControllerRouter();
        if (screen)
            screen->viewDidLoad();
        return screen;
    };
    // Only queues the teardown: the screen's router is still there when this returns.
    screens.closeScreen = [factory](QWidget* controller) { factory()->close(controller); };
    screens.libraryFileSetAside = [] { return DataBase::shared().takeSetAsideFile(); };
    // An empty optional means there is no failure to report; otherwise the reason and whether the
    // file was kept go into the alert's text type.
    screens.libraryNotOpened = []() -> std::optional<AlertTypes> {
        const auto failure = DataBase::shared().takeOpenFailure();
        if (!failure)
            return std::nullopt;
        return AlertTypes::libraryNotOpened(failure->reason, failure->fileKept);
    };
    // These two tables are built right away, but they hold only functions, so no sheet is made and
    // no mode is read yet.
    screens.debugMode = updaterDebugMode();
    screens.sheets = shellSheets();
    return screens;
}
