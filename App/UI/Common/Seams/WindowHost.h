#pragma once

#include "UI/Common/Seams/CreateBackupViewControllerDelegate.h"
#include "UI/Common/Seams/RenameBackupViewControllerDelegate.h"

#include <QList>
#include <QObject>
#include <QWidget>

#include <functional>
#include <string>

class GestureView;
class OrvelButton;

// How the screens of the main window reach it, and the little the main window
// needs of the screens that ask it for a sheet. A screen never presents a
// sheet, alert or window itself: it calls the main window through these. The
// window knows the screens only by these: the shell makes them and hands them
// to it (MainWindowController::Screens).

// The pedal preset list (its view controller or its adapter) that asked to
// replace or swap presets.
class PresetReplaceConfirming {
public:
    virtual ~PresetReplaceConfirming() = default;
    virtual void confirmPresetReplace(bool confirmed) = 0;
};

// The right pedal panel that asked to write or read the pedal's presets. It
// disabled and dimmed the button when it was pressed.
class PedalPresetsWriteAsker {
public:
    virtual ~PedalPresetsWriteAsker() = default;
    virtual void confirmPresetsWrite() = 0;
    virtual QWidget* writeButton() = 0;
};
class PedalPresetsReadAsker {
public:
    virtual ~PedalPresetsReadAsker() = default;
    virtual void confirmPresetsRead() = 0;
    virtual QWidget* readButton() = 0;
};

// The library screen's presenter bridge, as far as the delete confirmations use it.
class PresetLibraryBackupBridge {
public:
    virtual ~PresetLibraryBackupBridge() = default;
    virtual void removeBackup(const QList<int>& indexes) = 0;
    // The selected library rows are removed for good.
    virtual void moveToDeleted(const QList<int>& indexes) = 0;
    // The removal of what the rows at `indexes` of the backups list
    // (`backups`) or of the library list hold now, taken by identity: the
    // call removes those items that are still there when it runs, wherever
    // they stand then, and skips the others. Empty without a presenter.
    virtual std::function<void()> removalOf(const QList<int>& indexes, bool backups) = 0;
};
// The library screen's adapter.
class PresetLibraryAdapterAsker {
public:
    virtual ~PresetLibraryAdapterAsker() = default;
    // None when the bridge is gone.
    virtual PresetLibraryBackupBridge* wrapper() = 0;
    virtual void unselectAllSelectedNodes() = 0;
};
// The library screen that asked to delete backups or presets.
class PresetLibraryAsker {
public:
    virtual ~PresetLibraryAsker() = default;
    // The adapter of its presenter; none without a presenter.
    virtual PresetLibraryAdapterAsker* getAdapter() = 0;
};

class SaveAsViewDelegate {
public:
    virtual ~SaveAsViewDelegate() = default;
    virtual void savePressed() = 0;
    virtual void closePressed() = 0;
    // A save into the library that was refused, with the reason; it may come
    // after the sheet has closed.
    virtual void showLibraryNotSaved(const std::string& /*reason*/) {}
};

class IRManagerWindowDelegate {
public:
    virtual ~IRManagerWindowDelegate() = default;
    virtual void closeIRManagerWindow() = 0;
};
class ImpulseWindowDelegate {
public:
    virtual ~ImpulseWindowDelegate() = default;
    virtual void closeImpulseWindow() = 0;
};

// The preset library screen's requests.
class LeftPanelDelegate {
public:
    virtual ~LeftPanelDelegate() = default;
    // The user asked to upload a backup to a pedal, or to rename one; the
    // panel's adapter holds which.
    virtual void uploadBackupButtonPressed(PresetLibraryAsker* library) = 0;
    virtual void renameBackupButtonPressed(PresetLibraryAsker* library) = 0;
    virtual void deleteBackupEvent(PresetLibraryAsker* library, const QList<int>& selectedIndexes) = 0;
    virtual void presetBackupEvent(PresetLibraryAsker* library, const QList<int>& selectedIndexes) = 0;
    // The exported file could not be written; the chosen file held no preset
    // that could be imported, or could not be read.
    virtual void showExportFailed() {}
    virtual void showImportFailed() {}
    // A write of the library that the store refused, with the store's reason.
    virtual void showLibraryNotSaved(const std::string& /*reason*/) {}
    // The backup store could not read its index: it kept the file at
    // `keptAs` and started an empty list.
    virtual void showBackupIndexSetAside(const std::string& /*keptAs*/) {}
};

// The main window's side of the import preview sheet.
class ImportPresetsViewDelegate {
public:
    virtual ~ImportPresetsViewDelegate() = default;
    virtual void importPressed() = 0;
    virtual void closeImportPressed() = 0;
    // Shows the preview, proposing `folderName` for the folder to import into.
    virtual void showImportDialog(const QString& folderName) = 0;
};

// The right pedal panel's and the pedal preset list's requests.
class RightPedalPanelDelegate {
public:
    virtual ~RightPedalPanelDelegate() = default;
    // Covers the whole window until the updater removes it.
    virtual void showUpdaterWindow(QWidget* updaterViewController) = 0;
    virtual void showPresetReplaceConfirmation(QObject* asking) = 0;
    virtual void showPresetSwapConfirmation(QObject* asking) = 0;
    virtual void writeButtonPressed(PedalPresetsWriteAsker* panel) = 0;
    virtual void readButtonPressed(PedalPresetsReadAsker* panel) = 0;
    // Opens the create backup sheet for the panel's pedal.
    virtual void createBackupButtonPressed(QObject* panel) = 0;
    // The preset list's exported file could not be written.
    virtual void showExportFailed() {}
    // A write did not store these slots, named as the preset list shows them.
    virtual void showPresetsNotWritten(const QString& /*slots*/) {}
};

class PedalPickerViewControllerDelegate {
public:
    virtual ~PedalPickerViewControllerDelegate() = default;
    virtual void showUpdaterWindow(QWidget* updaterViewController) = 0;
};

class PresetTopPanelViewControllerDelegate {
public:
    virtual ~PresetTopPanelViewControllerDelegate() = default;
    virtual void saveButtonPressed(QObject* sender) = 0;
};

// The application menu's way to the main window.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    virtual void quitOrvelEvent(QObject* menuController) = 0;
};

// The main window as the screens in its panels and the sheets and windows it
// holds see it: it answers every request above but the menu's.
class WindowHost : public LeftPanelDelegate,
                   public ImportPresetsViewDelegate,
                   public RightPedalPanelDelegate,
                   public PresetTopPanelViewControllerDelegate,
                   public PedalPickerViewControllerDelegate,
                   public SaveAsViewDelegate,
                   public IRManagerWindowDelegate,
                   public ImpulseWindowDelegate,
                   public CreateBackupViewControllerDelegate,
                   public RenameBackupViewControllerDelegate {
public:
    // The view its sheets cover, and the parent of a sheet made for it.
    virtual QWidget* hostView() = 0;
};

// Where the main window has laid a screen of its panels.
struct WindowPlace {
    // Where the screen's requests go.
    WindowHost* host = nullptr;
    // The central pedal panel's: the input overlay that lies over it and the
    // buttons that choose one pedal or all.
    GestureView* overlay = nullptr;
    OrvelButton* singlePedalButton = nullptr;
    OrvelButton* multiPedalButton = nullptr;
};

// A screen the main window lays in one of its panels. Once the screen lies
// there the window tells it where; the screen takes the window as its
// delegate and builds what it has not built yet.
class WindowScreen {
public:
    virtual ~WindowScreen() = default;
    virtual void placedInWindow(const WindowPlace& place) = 0;
};
