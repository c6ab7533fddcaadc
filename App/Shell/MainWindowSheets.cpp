// The sheets the main window lays over itself that no screen router makes,
// each made for the screen that asked and wired to the window it covers.

#include "UI/Window/MainWindowController.h"

#include "UI/Common/Seams/PedalPresetsPage.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"
#include "UI/Controllers/RightPedalPanel/CreateBackupViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

namespace {

// The sheet is made even when the panel is null, is of another kind or has no preset list; its
// adapter delegate is then null.
SheetBase* createBackupSheet(QObject* panel, WindowHost& host)
{
    auto* rightPanel = qobject_cast<RightPedalPanelViewController*>(panel);
    PedalPresetsPage* list = rightPanel ? rightPanel->pedalPresetsPage() : nullptr;
    CreateBackupViewControllerDelegate* runner = list ? list->backupRunner() : nullptr;
    auto* sheet = new CreateBackupViewController(host.hostView());
    sheet->setMainWindowControllerDelegate(&host);
    sheet->setPedalPresetsAdapterDelegate(runner);
    // A runner can only have come from a list, so list is not null here. The list is told of the
    // sheet only when it supplies the runner.
    if (runner)
        list->setBackupSheet(sheet);
    return sheet;
}

// The library panel that asked, when it has an adapter.
PresetLibraryViewController* libraryWithAdapter(PresetLibraryAsker* library)
{
    // A null asker or one of another class casts to null, so callers need only one check before
    // using both the panel and its adapter.
    auto* panel = dynamic_cast<PresetLibraryViewController*>(library);
    return panel && panel->adapter() ? panel : nullptr;
}

// The backup selected in the library, or the one being dragged.
SheetBase* uploadBackupSheet(PresetLibraryAsker* library, WindowHost& host)
{
    // Unlike the backup sheet above, this one is not made without a library: the name, type and
    // index all come from its adapter.
    PresetLibraryViewController* panel = libraryWithAdapter(library);
    if (!panel)
        return nullptr;
    PresetLibraryAdapter* adapter = panel->adapter();
    auto* sheet = new UploadBackupViewController(host.hostView());
    sheet->backupName = adapter->getSelectedBackupName();
    sheet->deviceType = adapter->getActiveBackupPedalType();
    sheet->backupIndex = adapter->getBackupIndex();
    // The selection is filled in first and a drag then overrides it field by field. An empty name,
    // an undefined type and an index of -1 each mean nothing is dragged. With index 2 selected and
    // 5 dragged the sheet gets 5; with -1 it keeps 2.
    if (const QString dragged = adapter->getDraggedBackupName(); !dragged.isEmpty())
        sheet->backupName = dragged;
    if (const UIPedalType dragged = adapter->getDraggedBackupPedalType(); dragged != UIPedalType::undefined)
        sheet->deviceType = dragged;
    if (const int dragged = adapter->getDraggedBackupIndex(); dragged != -1)
        sheet->backupIndex = dragged;
    // The adapter receives a callback taken from this very sheet, so progress it reports goes to
    // the sheet just made.
    adapter->setProgrssCallback(sheet->getUpdateCallback());
    sheet->setMainWindowControllerDelegate(&host);
    sheet->setDelegate(panel);
    return sheet;
}

// Works on the selected backup only; a drag is not looked at. The sheet's library delegate is the
// adapter, where the upload sheet is given the panel.
SheetBase* renameBackupSheet(PresetLibraryAsker* library, WindowHost& host)
{
    PresetLibraryViewController* panel = libraryWithAdapter(library);
    if (!panel)
        return nullptr;
    PresetLibraryAdapter* adapter = panel->adapter();
    auto* sheet = new RenameBackupViewController(host.hostView());
    sheet->backupName = adapter->getSelectedBackupName();
    sheet->backupDescription = adapter->getSelectedBackupDescription();
    sheet->setMainWindowControllerDelegate(&host);
    sheet->setPresetLibraryAdapterDelegate(adapter);
    return sheet;
}

// The sheet is made for any library widget, with a null presenter when the widget is not the
// library panel.
SheetBase* importPresetsSheet(QWidget* library, const QString& folderName, WindowHost& host)
{
    auto* panel = dynamic_cast<PresetLibraryViewController*>(library);
    auto* sheet = new ImportPresetsViewController(host.hostView());
    sheet->importAsFolderName = folderName;
    sheet->setDelegate(&host);
    sheet->presenter = panel ? panel->presenter : nullptr;
    return sheet;
}

} // namespace

// The functions capture nothing, so the table can be copied and kept freely; the host and the
// asking screen arrive with each call.
MainWindowController::Sheets MainWindowController::shellSheets()
{
    Sheets sheets;
    // This alert is made without a router or presenter and is not registered with the factory,
    // unlike the one from createAlertMenuRouter.
    sheets.alert = [] { return new AlertMenuViewController; };
    sheets.createBackup = createBackupSheet;
    sheets.uploadBackup = uploadBackupSheet;
    sheets.renameBackup = renameBackupSheet;
    sheets.importPresets = importPresetsSheet;
    return sheets;
}
