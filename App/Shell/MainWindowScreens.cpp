#include "UI/Window/MainWindowController.h"

#include "SystemLayer/DataBase.h"
#include "Shell/ControllerFactory.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"
#include "UI/Controllers/EditorPanel/NewEditorPanelViewController.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"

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
    screens.saveAs = [factory] { return factory()->createSaveAsRouter(); };
    screens.irManagerWindow = [factory] { return factory()->createIRManagerRouter(); };
    screens.impulseWindow = [factory](int channel) { return factory()->createImpulseRouter(channel); };
    screens.debugMidiProfiler = [factory] { return factory()->createDebugMidiProfilerRouter(); };
    screens.debugMidiController = [factory] { return factory()->createDebugMidiControllerRouter(); };
    screens.closeScreen = [factory](QWidget* controller) { factory()->close(controller); };
    screens.libraryFileSetAside = [] { return DataBase::shared().takeSetAsideFile(); };
    screens.libraryNotOpened = [] { return DataBase::shared().takeOpenFailure(); };
    return screens;
}
