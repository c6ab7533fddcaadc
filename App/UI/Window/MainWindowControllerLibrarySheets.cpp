// The library's sheets over the main window: a backup's upload and rename,
// and the preview of presets read from a file.

#include "UI/Window/MainWindowController.h"

#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"

namespace {

template <typename Panel>
PresetLibraryViewController* libraryPanel(Panel* library)
{
    return dynamic_cast<PresetLibraryViewController*>(library);
}

// Slides `sheet` out, then takes it off the window and lets it go.
template <typename Sheet>
void closeAndForget(QPointer<Sheet>& held)
{
    Sheet* sheet = held;
    if (!sheet)
        return;
    QPointer<Sheet> guard(sheet);
    sheet->close([&held, guard] {
        if (!guard)
            return;
        guard->hide();
        guard->setParent(nullptr);
        if (held == guard)
            held = nullptr;
        guard->deleteLater();
    });
}

} // namespace

void MainWindowController::deleteClosedLibrarySheets()
{
    if (uploadBackupController && !uploadBackupController->parentWidget())
        delete uploadBackupController.data();
    if (renameBackupController && !renameBackupController->parentWidget())
        delete renameBackupController.data();
}

void MainWindowController::uploadBackupButtonPressed(PresetLibraryAsker* library)
{
    auto* panel = libraryPanel(library);
    PresetLibraryAdapter* adapter = panel ? panel->adapter() : nullptr;
    if (!adapter)
        return;
    // An earlier sheet that has closed itself goes now.
    if (uploadBackupController && !uploadBackupController->parentWidget())
        uploadBackupController->deleteLater();
    auto* sheet = new UploadBackupViewController(this);
    uploadBackupController = sheet;
    sheet->backupName = adapter->getSelectedBackupName();
    sheet->deviceType = adapter->getActiveBackupPedalType();
    sheet->backupIndex = adapter->getBackupIndex();
    if (const QString dragged = adapter->getDraggedBackupName(); !dragged.isEmpty())
        sheet->backupName = dragged;
    if (const UIPedalType dragged = adapter->getDraggedBackupPedalType(); dragged != UIPedalType::undefined)
        sheet->deviceType = dragged;
    if (const int dragged = adapter->getDraggedBackupIndex(); dragged != -1)
        sheet->backupIndex = dragged;
    adapter->setProgrssCallback(sheet->getUpdateCallback());
    sheet->setMainWindowControllerDelegate(this);
    sheet->setDelegate(panel);
    sheet->showSelf(this);
}

void MainWindowController::renameBackupButtonPressed(PresetLibraryAsker* library)
{
    auto* panel = libraryPanel(library);
    PresetLibraryAdapter* adapter = panel ? panel->adapter() : nullptr;
    if (!adapter)
        return;
    if (renameBackupController && !renameBackupController->parentWidget())
        renameBackupController->deleteLater();
    auto* sheet = new RenameBackupViewController(this);
    renameBackupController = sheet;
    sheet->backupName = adapter->getSelectedBackupName();
    sheet->backupDescription = adapter->getSelectedBackupDescription();
    sheet->setMainWindowControllerDelegate(this);
    sheet->setPresetLibraryAdapterDelegate(adapter);
    sheet->showSelf(this);
}

void MainWindowController::cancelRenameButtonPressed() { closeAndForget(renameBackupController); }

// No import-mode rename sheet is ever opened: nothing to close.
void MainWindowController::cancelImportButtonPressed() {}

void MainWindowController::showImportDialog(const QString& name)
{
    auto* panel = libraryPanel(presetLibraryController.data());
    if (importPresetsController && !importPresetsController->parentWidget())
        importPresetsController->deleteLater();
    auto* sheet = new ImportPresetsViewController(this);
    importPresetsController = sheet;
    sheet->importAsFolderName = name;
    sheet->setDelegate(this);
    sheet->presenter = panel ? panel->presenter : nullptr;
    sheet->showSelf(this);
}

void MainWindowController::closeImportSheet() { closeAndForget(importPresetsController); }
