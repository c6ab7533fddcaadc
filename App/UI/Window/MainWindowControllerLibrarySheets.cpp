// The library's sheets over the main window: a backup's upload and rename,
// and the preview of presets read from a file. The shell makes them, filled
// from the library panel (Sheets); the window holds, shows and closes them.

#include "UI/Window/MainWindowController.h"

#include "UI/Common/Sheets/SheetBase.h"

namespace {

// Slides `sheet` out, then takes it off the window and lets it go.
void closeAndForget(QPointer<SheetBase>& held)
{
    SheetBase* sheet = held;
    if (!sheet)
        return;
    QPointer<SheetBase> guard(sheet);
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

// Holds the new sheet in `held` and slides it in; an earlier sheet that has
// closed itself goes now.
void presentHeld(QPointer<SheetBase>& held, SheetBase* sheet, QWidget* container)
{
    if (held && !held->parentWidget())
        held->deleteLater();
    held = sheet;
    sheet->showSelf(container);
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
    if (SheetBase* sheet = screens_.sheets.uploadBackup ? screens_.sheets.uploadBackup(library, *this) : nullptr)
        presentHeld(uploadBackupController, sheet, this);
}

void MainWindowController::renameBackupButtonPressed(PresetLibraryAsker* library)
{
    if (SheetBase* sheet = screens_.sheets.renameBackup ? screens_.sheets.renameBackup(library, *this) : nullptr)
        presentHeld(renameBackupController, sheet, this);
}

void MainWindowController::cancelRenameButtonPressed() { closeAndForget(renameBackupController); }

// No import-mode rename sheet is ever opened: nothing to close.
void MainWindowController::cancelImportButtonPressed() {}

void MainWindowController::showImportDialog(const QString& name)
{
    const auto& make = screens_.sheets.importPresets;
    if (SheetBase* sheet = make ? make(presetLibraryController.data(), name, *this) : nullptr)
        presentHeld(importPresetsController, sheet, this);
}

void MainWindowController::closeImportSheet() { closeAndForget(importPresetsController); }
