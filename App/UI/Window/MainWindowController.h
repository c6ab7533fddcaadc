#pragma once

#include "Controllers/Common/AlertTypes.h"
#include "SystemLayer/InstanceGuard.h"
#include "UI/Common/Seams/ResizableCustomView.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class AlertController;
class AlertSheet;
class ControllerFactory;
class DraggableView;
class GestureView;
class LoggerWindow;
class OrvelButton;
class QLabel;
class SheetBase;
class WindowViewModel;

using InstanceRefusal = InstanceGuard::Refusal;

// The content of the main window. Everything the user sees in the window
// hangs from it: the pedal picker strip across the top; below it the left
// panel, the centre and the right panel with one-pixel gaps; in the centre the
// preset strip, the central pedal panel under its input overlay, the bottom
// handle and the bottom panel. It fills the panels with the screens, is the
// host of the resizable panels, and raises every sheet, alert and window that
// covers or leaves the main window (see MainWindowControllerSheets.cpp). It
// knows the screens, sheets and windows only through UI/Common: the shell
// makes them (Screens) and the screens reach it as their WindowHost.
class MainWindowController : public QWidget, public ResizablePanelDelegate, public WindowHost, public MenuDelegate {
    Q_OBJECT
public:
    // Whether another program keeps this copy from starting.
    struct RunningCopies {
        // Copies of this application running, this one included.
        std::function<int()> countOwnCopies;
        // Copies of the maker's updater application running.
        std::function<int()> countUpdaterCopies;
        // Brings the copy counted above forward (the application's own other
        // copy, or the updater).
        std::function<void(bool ownCopy)> activateOther;
    };

    // The sheets the window lays over itself that no screen router makes;
    // every member may be empty, which leaves that sheet out.
    struct Sheets {
        // An alert sheet made without the screen factory, whose first use
        // would open the store and start the engine: the refusal's, and any
        // alert's when the screens give no alert sheet.
        std::function<AlertSheet*()> alert;
        // A create backup sheet over `host` for the right panel that asked,
        // wired to its preset list, which runs the backup.
        std::function<SheetBase*(QObject* panel, WindowHost& host)> createBackup;
        // An upload or rename sheet over `host` for the library panel's
        // backup, filled from its adapter; none when the panel has no adapter.
        std::function<SheetBase*(PresetLibraryAsker* library, WindowHost& host)> uploadBackup;
        std::function<SheetBase*(PresetLibraryAsker* library, WindowHost& host)> renameBackup;
        // The preview of the presets read from a file, for the library panel
        // (none when there is none), proposing `folderName` to import into.
        std::function<SheetBase*(QWidget* library, const QString& folderName, WindowHost& host)> importPresets;
    };
    // The shell's (Shell/MainWindowSheets.cpp).
    static Sheets shellSheets();

    // The firmware updater's debug switches, which the debug label shows and
    // the menu's switches change; every member may be empty.
    struct DebugMode {
        std::function<bool()> enabled;
        std::function<bool()> debugServer;
        // Keeps what runs when the mode changes, in place of the one kept
        // before; an empty one removes it.
        std::function<void(std::function<void(bool isReady)>)> onChange;
        std::function<void()> switchMode;
        std::function<void()> switchServer;
    };

    // Where the screens come from; every member may be empty, which leaves the
    // place it fills empty. The screens of the panels that are WindowScreens
    // hear where they were laid; the sheets and windows made for `host` tell
    // it their requests.
    struct Screens {
        std::function<AlertSheet*()> alertSheet;
        std::function<QWidget*()> presetLibrary;
        std::function<QWidget*()> editorPanel;
        std::function<QWidget*()> centralPedalPanel;
        std::function<QWidget*()> presetTopPanel;
        std::function<QWidget*()> pedalPicker;
        std::function<QWidget*()> rightPedalPanel;
        std::function<SheetBase*(WindowHost& host)> saveAs;
        // None while the current pedal keeps no impulse responses.
        std::function<QWidget*(WindowHost& host)> irManagerWindow;
        // The window of the channel, which it shows.
        std::function<QWidget*(int channelIndex, WindowHost& host)> impulseWindow;
        // The developer windows' screens, their views built.
        std::function<QWidget*()> debugMidiProfiler;
        std::function<QWidget*()> debugMidiController;
        // Ends the screen of a closed developer window (its router goes).
        std::function<void(QWidget*)> closeScreen;
        // Where the library file that could not be read was kept, once; none
        // when the store opened it (asked after the library panel is made).
        std::function<std::optional<std::string>()> libraryFileSetAside;
        // The alert of a library the store could not open, once; none when
        // it opened it (asked with libraryFileSetAside).
        std::function<std::optional<AlertTypes>()> libraryNotOpened;
        DebugMode debugMode;
        Sheets sheets;
    };
    // The screens as the screen factory assembles them, by default the shared
    // one, whose first use opens the store and starts the engine, with the
    // shell's sheets and the updater's debug switches. The shell defines it
    // (Shell/MainWindowScreens.cpp), beside the factory.
    static Screens factoryScreens(ControllerFactory* factory = nullptr);

    // Terminates the application.
    using Terminate = std::function<void()>;

    explicit MainWindowController(QWidget* parent = nullptr);
    ~MainWindowController() override;

    void setRunningCopies(RunningCopies copies) { runningCopies = std::move(copies); }
    void setScreens(Screens screens) { screens_ = std::move(screens); }
    void setTerminate(Terminate terminate) { terminate_ = std::move(terminate); }

    // The whole start: the refusal sheet when another copy or the updater runs,
    // otherwise the panels with their screens, the notifications and the
    // update prompt.
    void viewDidLoad();
    // True once the start was refused.
    bool startRefused() const { return refused; }

    // Restores the stored window frame on the main window.
    static void restoreAppFrame(QWidget* window);

    // The panels.
    void toggleLeftPanel();
    void toggleRightPanel();
    // Names the panel's show-panel button, for a screen reader, with the View
    // menu's title of what it does next: show the panel or hide it.
    void nameShowPanelButton(AppSettings::PanelType panel, bool collapsed);
    // A window narrower than both side panels at their minimum and the
    // centre collapses one side panel, so that the panels never overlap; the
    // panel folded so opens again once the window has room for it, unless
    // the user has shown or hidden it since.
    void fitSidePanels();
    void showAllPanels();
    void hideAllPanels();
    void saveAppFrame();

    // WindowHost: the sheets cover the whole of this view.
    QWidget* hostView() override { return this; }

    // ResizablePanelDelegate
    double availableExtraSize(ResizableCustomView* panel, std::optional<QSizeF> appFrame) override;
    void sidePanelNeedExtraSize(ResizableCustomView* view, double extraSize, double viewSize) override;
    double getMaxAllowedHeightForBottomPanel(std::optional<QSizeF> appFrame) const;

    // Escape: the save-as sheet closes on the next turn of the event loop.
    void cancelOperation();

    // The quit confirmation.
    void quitOrvel();
    // A pedal asks for a firmware update; shown once no other alert is.
    void showUpdateAlert(const std::string& version, std::function<void()> callback, const std::string& installed = {});
    // The debug-mode label, updated on the next turn of the event loop.
    void updateDebugString(bool isReady);

    // LeftPanelDelegate
    void deleteBackupEvent(PresetLibraryAsker* library, const QList<int>& selectedIndexes) override;
    void presetBackupEvent(PresetLibraryAsker* library, const QList<int>& selectedIndexes) override;
    // Lay a new upload or rename sheet over the window for the library
    // panel's backup, filled from its adapter (see MainWindowControllerLibrarySheets.cpp).
    void uploadBackupButtonPressed(PresetLibraryAsker* library) override;
    void renameBackupButtonPressed(PresetLibraryAsker* library) override;
    // RenameBackupViewControllerDelegate: the rename sheet's CANCEL and RENAME
    // close it; the texts are the adapter's.
    void cancelRenameButtonPressed() override;
    void cancelImportButtonPressed() override;
    void renameButtonPressed(const QString&, const QString&) override {}
    void importButtonPressed(const QString&, const QString&) override {}
    // ImportPresetsViewDelegate: the import preview over the window.
    void showImportDialog(const QString& name) override;
    void importPressed() override { closeImportSheet(); }
    void closeImportPressed() override { closeImportSheet(); }
    void closeImportSheet();
    // RightPedalPanelDelegate
    void showUpdaterWindow(QWidget* updaterViewController) override;
    void showPresetReplaceConfirmation(QObject* asking) override;
    void showPresetSwapConfirmation(QObject* asking) override;
    // EXPORT FAILED and IMPORT FAILED (the library panel's) each wait for
    // an open alert to close.
    void showExportFailed() override;
    void showPresetsNotWritten(const QString& slots) override;
    void showImportFailed() override;
    // LIBRARY NOT SAVED waits in the same way; one that waits already, for
    // the same reason, is not repeated.
    void showLibraryNotSaved(const std::string& reason) override;
    // BACKUPS NOT READ waits in the same way.
    void showBackupIndexSetAside(const std::string& keptAs) override;
    void writeButtonPressed(PedalPresetsWriteAsker* panel) override;
    void readButtonPressed(PedalPresetsReadAsker* panel) override;
    // Lays a new create backup sheet over the window, wired to the panel's
    // preset list adapter.
    void createBackupButtonPressed(QObject* panel) override;
    // CreateBackupViewControllerDelegate: CANCEL and a result close the
    // sheet; the others are the adapter's.
    void cancelButtonPressed() override { closeCreateBackupWindow(); }
    void backupCreated(bool) override { closeCreateBackupWindow(); }
    void createButtonPressed(const QString&, const QString&) override {}
    void interruptButtonPressed() override {}
    void stopProcess(std::function<void()>) override {}
    // Slides the held sheet out, then removes and forgets it.
    void closeCreateBackupWindow();
    // PresetTopPanelViewControllerDelegate
    void saveButtonPressed(QObject* sender) override;
    // SaveAsViewDelegate
    void savePressed() override { closeSaveAs(); }
    void closePressed() override { closeSaveAs(); }
    // IRManagerWindowDelegate and ImpulseWindowDelegate
    void closeIRManagerWindow() override;
    void closeImpulseWindow() override;
    // MenuDelegate: the quit confirmation; QUIT terminates at once.
    void quitOrvelEvent(QObject* menuController) override;

    void closeSaveAs();
    void showIRManagerWindow();
    void showImpulseWindow(int channelIndex);
    void toggleDebugMidiProfiler();
    void toggleDebugMidiView();
    void showLogWindow();

    // The outlets.
    QWidget* topPanel = nullptr;
    QWidget* editorPresetPanel = nullptr;
    QWidget* editorPedalPanel = nullptr;
    GestureView* viewPortCentralPanel = nullptr;
    ResizableCustomView* editorBottomPanel = nullptr;
    ResizableCustomView* leftPanel = nullptr;
    ResizableCustomView* rightPanel = nullptr;
    DraggableView* leftPanelDraggableView = nullptr;
    DraggableView* rightPanelDraggableView = nullptr;
    DraggableView* bottomPanelDraggableView = nullptr;
    OrvelButton* singlePresentationModButton = nullptr;
    OrvelButton* multiPresentationModButton = nullptr;
    OrvelButton* showLeftPanelButton = nullptr;
    OrvelButton* showRightPanelButton = nullptr;
    QWidget* dragNdropView = nullptr;
    QLabel* debugString = nullptr;
    QWidget* bottomGrip = nullptr;

    // The held sheets and windows.
    QPointer<SheetBase> saveAsController;
    // The newest create backup sheet, kept until the next request replaces it
    // or CANCEL closes it (it may have closed itself meanwhile).
    QPointer<SheetBase> createBackupController;
    // The newest library sheets, each kept until the next replaces it.
    QPointer<SheetBase> uploadBackupController;
    QPointer<SheetBase> renameBackupController;
    QPointer<SheetBase> importPresetsController;
    QPointer<LoggerWindow> loggerWindow;
    QPointer<QWidget> irManagerWindow;
    QPointer<QWidget> impulseWindow;
    QPointer<QWidget> debugWindow;
    QPointer<QWidget> debugMidiViewWindow;
    // The library screen, kept for the sheets that use it.
    QPointer<QWidget> presetLibraryController;
    // The core's drag sessions and update prompts.
    WindowViewModel* viewModel = nullptr;
    AlertController* alertController = nullptr;

    // The alert sheets on screen, the latest last.
    QList<AlertSheet*> shownAlerts() const;
    // Update prompts waiting for the alert on screen to go.
    std::size_t waitingUpdatePrompts() const { return pendingUpdatePrompts.size(); }

Q_SIGNALS:
    // After every alert sheet this controller removed.
    void alertRemoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The side panel opened last, which keeps its place when both do not fit.
    AppSettings::PanelType lastOpenedSidePanel = AppSettings::PanelType::undefined;
    // The side panel fitSidePanels folded, while it waits for room.
    QPointer<ResizableCustomView> foldedForRoom;

    void buildFrame();
    void placeOverlays();
    void placeSideHandles();

    void subscribeNotification();
    void addLayers();
    void addContentAllPanels();
    // Sets up the central panel's viewport and buttons and places it with its bottom 8 above the container's.
    void addCentralPedalPanelContent(QWidget* central);
    void addSidePanelContent(ResizableCustomView* panel, QWidget* screen);
    // Tells a screen that is a WindowScreen where it was laid.
    void tellPlaced(QWidget* screen, const WindowPlace& place);
    void setupPanels();
    void setupButtons();
    void setupConstraints();
    void setupCursorForDraggableViews();

    void showRefusal(InstanceRefusal refusal);

    // Raises an alert sheet of `type`, or nothing while another is shown.
    // The actions run after the sheet is removed; an empty cancel gives a
    // sheet whose cancel does nothing.
    AlertSheet* presentAlert(const AlertTypes& type, std::function<void()> confirm, std::function<void()> cancel,
                             bool cancelRemoves = true);
    void removeAlert(AlertSheet* sheet);
    void showNextUpdatePrompt();
    void presentDialogSheet(QWidget* sheet);
    // The library sheets that closed themselves have left the window: they go now.
    void deleteClosedLibrarySheets();
    void removeDialogSheet(QWidget* sheet);

    RunningCopies runningCopies;
    Screens screens_;
    Terminate terminate_;
    bool refused = false;
    QWidget* row = nullptr;
    QWidget* centre = nullptr;
    QPointer<QWidget> centralPanelScreen;
    // The channel of the impulse window held.
    int impulseChannel = -1;

    struct UpdatePrompt {
        std::string version;
        std::function<void()> callback;
        std::string installed;
    };
    std::deque<UpdatePrompt> pendingUpdatePrompts;
    // Information alerts that wait for the open alert to go, in order.
    std::deque<AlertTypes> waitingNotices;
    void showNotice(AlertTypes::Kind kind);
    void showNotice(const AlertTypes& notice);
    // Says once that the library file could not be read, when the store set
    // it aside on opening.
    void showLibraryFileSetAside();
    void showLibraryNotOpened();
    QList<QPointer<AlertSheet>> alerts;
};
