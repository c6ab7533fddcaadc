// The main window's notifications, sheets, alerts and windows, and the quit
// confirmation.

#include "UI/Window/MainWindowController.h"

#include "UI/Common/Sheets/AlertSheet.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Sheets/SheetBase.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Debug/DebugWindow.h"
#include "UI/Debug/LoggerWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace {

// The integer under `key`, when there is one.
std::optional<int> intValue(const QVariantMap& info, const QString& key)
{
    // A missing key gives an invalid QVariant, which falls to the default branch, so an absent
    // entry and one of the wrong type both come back as nullopt.
    const QVariant value = info.value(key);
    // The stored type decides, not what toInt() could convert: a bool, a double, an unsigned
    // number or the text "3" is refused.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toInt();
    case QMetaType::LongLong: {
        const qlonglong number = value.toLongLong();
        // The range is checked before narrowing, so 2147483648 gives nullopt and not a wrapped
        // negative number.
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(number);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Ties posted notifications to this window's methods. Handlers that need no payload go through
// `on`, which drops the notification; the two that read userInfo register with the center directly
// and check what they find there.
void MainWindowController::subscribeNotification()
{
    auto& center = AppNotificationCenter::defaultCenter();
    const auto on = [this, &center](const QString& name, std::function<void()> handler) {
        center.addObserver(this, name, [handler = std::move(handler)](const AppNotification&) { handler(); });
    };
    on(NotificationName::windowWillClose, [this] { saveAppFrame(); });
    // A request to close the window only asks the quit question; terminate_ runs if the user
    // confirms.
    on(NotificationName::windowShouldClose, [this] { quitOrvel(); });
    on(NotificationName::showAllPanels, [this] { showAllPanels(); });
    on(NotificationName::hideAllPanels, [this] { hideAllPanels(); });
    on(NotificationName::toggleRightPanel, [this] { toggleRightPanel(); });
    on(NotificationName::toggleLeftPanel, [this] { toggleLeftPanel(); });
    on(NotificationName::toggleDebugMidiView, [this] { toggleDebugMidiView(); });
    on(NotificationName::toggleDebugMidiProfiler, [this] { toggleDebugMidiProfiler(); });
    on(NotificationName::showLogger, [this] { showLogWindow(); });
    on(NotificationName::showIRManager, [this] { showIRManagerWindow(); });
    center.addObserver(this, NotificationName::showImpulseWindow, [this](const AppNotification& note) {
        // The test is for presence, not for a nonzero value, so channel 0 opens its window like
        // any other.
        if (const auto channel = intValue(note.userInfo, QStringLiteral("channelIndex")))
            showImpulseWindow(*channel);
        else
            qWarning() << "showImpulseWindow without a channel index: ignored";
    });
    on(NotificationName::quitOrvel, [this] { quitOrvel(); });
    // The panels post every state they take, their first one during set-up.
    center.addObserver(this, NotificationName::viewChangeState, [this](const AppNotification& note) {
        const QVariant panel = note.userInfo.value(NotificationUserInfoKeys::panelKey);
        const auto state = intValue(note.userInfo, NotificationUserInfoKeys::panelState);
        // The type must match exactly, because value<>() on another type returns a default
        // PanelType and the wrong panel's button would be renamed. A state that is no integer
        // leaves the buttons alone.
        if (panel.metaType() == QMetaType::fromType<AppSettings::PanelType>() && state)
            nameShowPanelButton(panel.value<AppSettings::PanelType>(),
                                *state == static_cast<int>(ResizableCustomViewState::collapsed));
    });
    // The hook is looked up when the notification arrives, not at subscription. An unset one is
    // skipped, since calling an empty std::function throws.
    on(NotificationName::switchDebugMode, [this] {
        if (screens_.debugMode.switchMode)
            screens_.debugMode.switchMode();
    });
    on(NotificationName::switchServer, [this] {
        if (screens_.debugMode.switchServer)
            screens_.debugMode.switchServer();
    });
}

// --- alert sheets ----------------------------------------------------------------

QList<AlertSheet*> MainWindowController::shownAlerts() const
{
    // An entry may be null or hidden and still be in the list, so both are filtered here.
    // isVisible() is also false while a parent is hidden: an alert in a hidden main window is not
    // reported.
    QList<AlertSheet*> shown;
    for (const auto& sheet : alerts)
        if (sheet && sheet->isVisible())
            shown.append(sheet.data());
    return shown;
}

// Shows one alert and returns it, or nullptr when an alert is already on screen or no sheet could
// be made. In those two cases neither `confirm` nor `cancel` ever runs, so messages that must not
// be lost are queued by showNotice() and showUpdateAlert() before they get here.
AlertSheet* MainWindowController::presentAlert(const AlertTypes& type, std::function<void()> confirm,
                                               std::function<void()> cancel, bool confirmFirst)
{
    if (AlertSheet::anyOnScreen())
        return nullptr;
    // The second factory is used only when the first is unset; a first factory that returns null
    // ends the call.
    AlertSheet* sheet = screens_.alertSheet     ? screens_.alertSheet()
                        : screens_.sheets.alert ? screens_.sheets.alert()
                                                : nullptr;
    if (!sheet)
        return nullptr;
    sheet->setParent(this);
    sheet->setup(type);
    alerts.append(sheet);
    sheet->showSelf(this);

    // The actions hold a guarded pointer because the sheet can be destroyed before they run;
    // removeAlert() then receives null and does nothing.
    QPointer<AlertSheet> guard(sheet);
    sheet->setActions(
        [this, guard, confirm = std::move(confirm), confirmFirst] {
            // With `confirmFirst` the callback runs while the alert still covers the window.
            // Otherwise the alert goes first, so whatever `confirm` opens does not have to share
            // the window with it.
            if (confirmFirst && confirm)
                confirm();
            removeAlert(guard);
            if (!confirmFirst && confirm)
                confirm();
            // A prompt that waited comes after whatever the confirmation started.
            QMetaObject::invokeMethod(
                this, [this] { showNextUpdatePrompt(); }, Qt::QueuedConnection);
        },
        [this, guard, cancel = std::move(cancel)] {
            // Cancelling takes the sheet away first in both modes; `confirmFirst` has no say here.
            removeAlert(guard);
            if (cancel)
                cancel();
            // A refusal frees the screen as much as a confirmation does, so the waiting messages
            // are looked at here too. Queued, the check runs after `cancel` has returned.
            QMetaObject::invokeMethod(
                this, [this] { showNextUpdatePrompt(); }, Qt::QueuedConnection);
        });
    return sheet;
}

// Takes an alert off the window for good. Both actions of presentAlert() end here, and null is
// accepted for a sheet that is already gone.
void MainWindowController::removeAlert(AlertSheet* sheet)
{
    if (!sheet)
        return;
    // Hidden before it loses its parent, because a widget without a parent counts as a window of
    // its own.
    sheet->hide();
    sheet->setParent(nullptr);
    alerts.removeAll(sheet);
    // Its screen goes with it, then the sheet itself, whose own action may
    // still be running.
    if (screens_.closeScreen)
        screens_.closeScreen(sheet);
    sheet->deleteLater();
    // Sent last, when the sheet has left `alerts` and its screen is closed, so a listener that
    // calls shownAlerts() no longer finds it. The object itself lives until the event loop deletes
    // it.
    Q_EMIT alertRemoved();
}

// Shows at most one waiting message per call, notices before update prompts. Closing that alert
// queues the next call, so the queues drain one by one: with two notices and one prompt waiting,
// three alerts follow each other, the prompt last.
void MainWindowController::showNextUpdatePrompt()
{
    if (!waitingNotices.empty() && !AlertSheet::anyOnScreen()) {
        // Copied before pop_front(), which destroys the element that front() refers to.
        const AlertTypes notice = waitingNotices.front();
        waitingNotices.pop_front();
        presentAlert(notice, {}, {});
        return;
    }
    if (pendingUpdatePrompts.empty() || AlertSheet::anyOnScreen())
        return;
    // Taken out of the queue before showUpdateAlert() is called, since that method may append to
    // the same queue.
    UpdatePrompt prompt = std::move(pendingUpdatePrompts.front());
    pendingUpdatePrompts.pop_front();
    showUpdateAlert(prompt.version, std::move(prompt.callback), prompt.installed);
}

void MainWindowController::showUpdateAlert(const std::string& version, std::function<void()> callback,
                                           const std::string& installed)
{
    // A prompt never gets lost behind another alert: it waits for it to go.
    if (AlertSheet::anyOnScreen()) {
        // Prompts are not compared with each other as notices are: two requests wait as two
        // entries and are shown in the order they came.
        pendingUpdatePrompts.push_back({version, std::move(callback), installed});
        return;
    }
    // The last argument runs the callback while the alert is still up. Cancelling has no callback
    // and just closes the alert.
    presentAlert(AlertTypes::updateRequired(version, installed), std::move(callback), {}, true);
}

// Asks whether to replace a preset and passes the answer to `asking` through
// PresetReplaceConfirming. When another alert is open the question is dropped, not queued, and
// `asking` gets no answer.
void MainWindowController::showPresetReplaceConfirmation(QObject* asking)
{
    // The asker may be destroyed while the question is open. The guard then turns null, the cast
    // of null yields null, and the answer goes nowhere; the same happens to an asker that does not
    // implement the interface.
    QPointer<QObject> guard(asking);
    const auto answer = [guard](bool confirmed) {
        if (auto* confirming = dynamic_cast<PresetReplaceConfirming*>(guard.data()))
            confirming->confirmPresetReplace(confirmed);
    };
    presentAlert(
        {AlertTypes::Kind::pedalPresetReplace, {}}, [answer] { answer(true); }, [answer] { answer(false); });
}

// Differs from the replace question only in the alert's kind. The answer arrives through the same
// confirmPresetReplace(), so the asker has to know which question it put.
void MainWindowController::showPresetSwapConfirmation(QObject* asking)
{
    QPointer<QObject> guard(asking);
    const auto answer = [guard](bool confirmed) {
        if (auto* confirming = dynamic_cast<PresetReplaceConfirming*>(guard.data()))
            confirming->confirmPresetReplace(confirmed);
    };
    presentAlert(
        {AlertTypes::Kind::pedalPresetSwap, {}}, [answer] { answer(true); }, [answer] { answer(false); });
}

void MainWindowController::showNotice(AlertTypes::Kind kind) { showNotice(AlertTypes{kind, {}}); }

void MainWindowController::showNotice(const AlertTypes& notice)
{
    // The notice comes after whatever alert is open now, once.
    if (AlertSheet::anyOnScreen()) {
        // Kind and text must both match. Three failed imports during one open alert leave one
        // waiting notice, while two notices of the same kind with different texts both wait. Only
        // the queue is searched, not the alert on screen.
        const bool waiting = std::any_of(waitingNotices.begin(), waitingNotices.end(), [&](const AlertTypes& queued) {
            return queued.kind == notice.kind && queued.text == notice.text;
        });
        if (!waiting)
            waitingNotices.push_back(notice);
        return;
    }
    presentAlert(notice, {}, {});
}

void MainWindowController::showExportFailed() { showNotice(AlertTypes::Kind::exportFailed); }

void MainWindowController::showPresetsNotWritten(const QString& slots)
{
    showNotice(AlertTypes::presetsNotWritten(slots.toStdString()));
}

void MainWindowController::showImportFailed() { showNotice(AlertTypes::Kind::importFailed); }

void MainWindowController::showLibraryNotSaved(const std::string& reason)
{
    showNotice(AlertTypes::libraryNotSaved(reason));
}

void MainWindowController::showBackupIndexSetAside(const std::string& keptAs)
{
    showNotice(AlertTypes::backupIndexSetAside(keptAs));
}

void MainWindowController::showLibraryFileSetAside()
{
    if (!screens_.libraryFileSetAside)
        return;
    // The hook answers whether there is anything to tell; an empty result shows no notice.
    if (const auto kept = screens_.libraryFileSetAside())
        showNotice(AlertTypes::libraryFileSetAside(*kept));
}

void MainWindowController::showLibraryNotOpened()
{
    if (!screens_.libraryNotOpened)
        return;
    if (const auto alert = screens_.libraryNotOpened())
        showNotice(*alert);
}

void MainWindowController::writeButtonPressed(PedalPresetsWriteAsker* panel)
{
    if (!panel)
        return;
    // The panel writes only from the confirm action. That path leaves the button as it is; only
    // cancelling restores it.
    presentAlert(
        {AlertTypes::Kind::pedalPresetsWrite, {}}, [panel] { panel->confirmPresetsWrite(); },
        [panel] {
            // Undoes what the panel did when the button was pressed.
            if (QWidget* button = panel->writeButton()) {
                button->setEnabled(true);
                setViewAlpha(button, 1);
            }
        });
}

void MainWindowController::readButtonPressed(PedalPresetsReadAsker* panel)
{
    if (!panel)
        return;
    presentAlert(
        {AlertTypes::Kind::pedalPresetsRead, {}}, [panel] { panel->confirmPresetsRead(); },
        [panel] {
            // Cancelling brings the button back to enabled and fully opaque; a panel without one
            // has nothing to restore.
            if (QWidget* button = panel->readButton()) {
                button->setEnabled(true);
                setViewAlpha(button, 1);
            }
        });
}

void MainWindowController::createBackupButtonPressed(QObject* panel)
{
    // When no new sheet can be made, the method stops before it touches the one held from earlier.
    SheetBase* sheet = screens_.sheets.createBackup ? screens_.sheets.createBackup(panel, *this) : nullptr;
    if (!sheet)
        return;
    // The earlier sheet is neither refused nor closed; one that has closed
    // itself goes now.
    if (createBackupController && !createBackupController->parentWidget())
        createBackupController->deleteLater();
    createBackupController = sheet;
    sheet->showSelf(this);
}

// Starts the sheet's closing and returns; the sheet is taken off the window and deleted in the
// callback that close() receives.
void MainWindowController::closeCreateBackupWindow()
{
    SheetBase* sheet = createBackupController;
    if (!sheet)
        return;
    // The sheet can be destroyed before the callback runs, which then finds a null guard and
    // leaves.
    QPointer<SheetBase> guard(sheet);
    sheet->close([this, guard] {
        if (!guard)
            return;
        guard->hide();
        guard->setParent(nullptr);
        // createBackupButtonPressed() may have stored a newer sheet in the meantime, and that one
        // must stay held.
        if (createBackupController == guard)
            createBackupController = nullptr;
        guard->deleteLater();
    });
}

namespace {

// What DELETE removes is taken when the sheet opens: rows that move while it
// is open (the store's updates rebuild them) do not change it.
std::function<void()> removalFor(PresetLibraryAsker* library, const QList<int>& selectedIndexes, bool backups)
{
    // The caller must have checked `library`. A missing adapter or bridge gives an empty function,
    // which the alerts' confirm actions test before calling.
    PresetLibraryAdapterAsker* adapter = library->getAdapter();
    PresetLibraryBackupBridge* bridge = adapter ? adapter->wrapper() : nullptr;
    return bridge ? bridge->removalOf(selectedIndexes, backups) : std::function<void()>{};
}

} // namespace

void MainWindowController::deleteBackupEvent(PresetLibraryAsker* library, const QList<int>& selectedIndexes)
{
    // presentAlert() would refuse as well, but checking here avoids working out a removal for an
    // alert that will not open.
    if (!library || AlertSheet::anyOnScreen())
        return;
    presentAlert({AlertTypes::Kind::backupDeleated, {}},
                 [removal = removalFor(library, selectedIndexes, true)] {
                     if (removal)
                         removal();
                 },
                 {});
}

// Deletes presets, not backups: it asks for the removal with `backups` false. Unlike
// deleteBackupEvent() it also clears the selection afterwards.
void MainWindowController::presetBackupEvent(PresetLibraryAsker* library, const QList<int>& selectedIndexes)
{
    if (!library || AlertSheet::anyOnScreen())
        return;
    presentAlert({AlertTypes::Kind::presetDeleated, {}},
                 [library, removal = removalFor(library, selectedIndexes, false)] {
                     // The adapter is fetched again on confirmation, as it may have changed since
                     // the alert opened. Without one nothing is removed.
                     PresetLibraryAdapterAsker* adapter = library->getAdapter();
                     if (!adapter)
                         return;
                     if (removal)
                         removal();
                     // Comes after the removal, and also runs when the removal was empty, so a
                     // confirmed delete leaves no rows selected.
                     adapter->unselectAllSelectedNodes();
                 },
                 {});
}

// --- quit ------------------------------------------------------------------------

namespace {

// The quit sheet opens in the main window, so the main window (not whichever
// window happens to be listed first) comes in front of the window that asked,
// restored when minimised, and takes the keys. The window that asked, when it
// is another: CANCEL gives it back.
QPointer<QWidget> bringMainWindowForward(QWidget* frame)
{
    // Read before the main window is activated, because activation changes the answer.
    QWidget* asking = QApplication::activeWindow();
    if (frame) {
        // showNormal() is kept for the minimised case, since it would also take a maximised window
        // out of that state.
        if (frame->isMinimized())
            frame->showNormal();
        frame->raise();
        frame->activateWindow();
    }
    // Null when the main window itself asked or no window of the application was active;
    // giveBack() then does nothing.
    return asking != frame ? asking : nullptr;
}

std::function<void()> giveBack(QPointer<QWidget> asking)
{
    // The guard covers a window destroyed while the question was open. One that was hidden
    // meanwhile is left hidden.
    return [asking] {
        if (!asking || !asking->isVisible())
            return;
        asking->raise();
        asking->activateWindow();
    };
}

} // namespace

void MainWindowController::quitOrvel()
{
    // Done before the check for an open alert, so that a quit request at least brings that alert's
    // window to the front.
    const QPointer<QWidget> asking = bringMainWindowForward(window());
    if (AlertSheet::anyOnScreen())
        return;
    presentAlert(
        {AlertTypes::Kind::quitOrvel, {}},
        [this] {
            // Ending the program waits for the next turn of the event loop, when the alert's
            // action has returned. It is posted before presentAlert() posts its look at the
            // waiting messages, so it also runs before that.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (terminate_)
                        terminate_();
                },
                Qt::QueuedConnection);
        },
        giveBack(asking));
}

// Asks the same question as quitOrvel(), but calls terminate_ straight from the alert's action,
// without waiting for the next turn.
void MainWindowController::quitOrvelEvent(QObject*)
{
    const QPointer<QWidget> asking = bringMainWindowForward(window());
    if (AlertSheet::anyOnScreen())
        return;
    presentAlert(
        {AlertTypes::Kind::quitOrvel, {}},
        [this] {
            if (terminate_)
                terminate_();
        },
        giveBack(asking));
}

// --- dialog sheets -----------------------------------------------------------------

void MainWindowController::presentDialogSheet(QWidget* sheet)
{
    if (!sheet)
        return;
    // Changing the parent hides a widget, so show() has to follow it.
    sheet->setParent(this);
    createDefaultConstraints(sheet, this);
    sheet->show();
    sheet->raise();
    // Moves the keyboard to the sheet, so keys no longer go to the control behind it.
    sheet->setFocus(Qt::OtherFocusReason);
}

void MainWindowController::removeDialogSheet(QWidget* sheet)
{
    if (!sheet)
        return;
    // Deletion is deferred because the call may come from a handler of the sheet itself.
    sheet->hide();
    sheet->setParent(nullptr);
    sheet->deleteLater();
}

void MainWindowController::saveButtonPressed(QObject*)
{
    SheetBase* sheet = screens_.saveAs ? screens_.saveAs(*this) : nullptr;
    if (!sheet)
        return;
    // Held so that closeSaveAs() can find it.
    saveAsController = sheet;
    sheet->showSelf(this);
}

void MainWindowController::closeSaveAs()
{
    // The held pointer is cleared before the slide starts, so a second call during it finds
    // nothing and the closing is not started twice.
    SheetBase* sheet = saveAsController;
    if (!sheet)
        return;
    // Once it has slid out the sheet has closed its screen; it then goes, and
    // the top panel hears that SAVE may open a sheet again.
    saveAsController = nullptr;
    // If the sheet is destroyed while sliding, removeDialogSheet() gets null and returns, and the
    // notification is still posted.
    QPointer<SheetBase> held(sheet);
    sheet->close([this, held] {
        removeDialogSheet(held);
        AppNotificationCenter::defaultCenter().post(NotificationName::saveAsClosed);
    });
}

void MainWindowController::showUpdaterWindow(QWidget* updaterViewController)
{
    if (!updaterViewController)
        return;
    // Placed like a dialog sheet, but the keyboard focus stays where it was.
    updaterViewController->setParent(this);
    createDefaultConstraints(updaterViewController, this);
    updaterViewController->show();
    updaterViewController->raise();
}

// --- impulse-response windows ------------------------------------------------------

namespace {

// show() does nothing for a window that is already visible, so raising and activating are what
// bring it forward.
void showWindow(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void MainWindowController::showIRManagerWindow()
{
    // Opening either impulse-response window closes the other one.
    if (impulseWindow)
        impulseWindow->close();
    if (!irManagerWindow) {
        // Closing it by any means tells this controller (its WindowHost).
        QWidget* window = screens_.irManagerWindow ? screens_.irManagerWindow(*this) : nullptr;
        if (!window)
            return;
        // Above the main window and gone with it.
        window->setParent(this->window(), window->windowFlags() | Qt::Window);
        // Stored only once a window exists, so a factory that gave none is asked again on the next
        // call.
        irManagerWindow = window;
    }
    // Works as a toggle: a second request closes the visible window, while a new or hidden one is
    // shown.
    if (irManagerWindow->isVisible())
        irManagerWindow->close();
    else
        showWindow(irManagerWindow);
}

void MainWindowController::showImpulseWindow(int channelIndex)
{
    if (irManagerWindow)
        irManagerWindow->close();
    // Three cases: no window yet, so one is made for this channel; a window for another channel,
    // which is replaced; or the window of this channel, which only comes to the front.
    if (!impulseWindow) {
        QWidget* window = screens_.impulseWindow ? screens_.impulseWindow(channelIndex, *this) : nullptr;
        if (!window)
            return;
        window->setParent(this->window(), window->windowFlags() | Qt::Window);
        impulseWindow = window;
        impulseChannel = channelIndex;
    } else if (impulseChannel != channelIndex) {
        // The window of the other channel goes; this one comes next turn.
        impulseWindow->close();
        // With channel 0 open and channel 1 asked for, this turn only closes the window. The
        // repeated call makes the one for channel 1 once closeImpulseWindow() has cleared the
        // pointer.
        QMetaObject::invokeMethod(
            this, [this, channelIndex] { showImpulseWindow(channelIndex); }, Qt::QueuedConnection);
        return;
    }
    showWindow(impulseWindow);
}

void MainWindowController::closeIRManagerWindow()
{
    if (QWidget* window = irManagerWindow) {
        // Cleared at once, so a request made before the deferred deletion builds a new window and
        // does not reuse this one.
        irManagerWindow = nullptr;
        window->deleteLater();
    }
}

void MainWindowController::closeImpulseWindow()
{
    // impulseChannel keeps its old number, which is harmless because showImpulseWindow() reads it
    // only while a window is held.
    if (QWidget* window = impulseWindow) {
        impulseWindow = nullptr;
        window->deleteLater();
    }
}

// --- developer windows -------------------------------------------------------------

void MainWindowController::toggleDebugMidiProfiler()
{
    // The pointer is not cleared here but in the windowWillClose handler below, which also serves
    // a window closed by its own title bar.
    if (debugWindow) {
        debugWindow->close();
        return;
    }
    QWidget* profiler = screens_.debugMidiProfiler ? screens_.debugMidiProfiler() : nullptr;
    const double w = width();
    const double h = height();
    // A top-level window is placed in screen coordinates, hence the mapping of this widget's
    // corner.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    auto* window = new DebugWindow(this->window(), profiler);
    window->setObjectName(QStringLiteral("midiProfilerWindow"));
    window->setWindowTitle(tr("MIDI Profiler"));
    // Starts a quarter of the way in and takes 0.7 of each side. A 1200 by 800 main view at (100,
    // 50) gives a window at (400, 250), 840 by 560.
    window->setGeometry(QRectF(origin.x() + w / 2 - w / 4, origin.y() + h / 2 - h / 4, 0.7 * w, 0.7 * h).toRect());
    connect(window, &DebugWindow::windowWillClose, this, [this, window, profiler = QPointer<QWidget>(profiler)] {
        // Only the window still held may clear the pointer; a late signal from an older one must
        // not drop its successor.
        if (debugWindow == window)
            debugWindow = nullptr;
        // The screen's chain goes with the window: no later event reaches it.
        if (profiler && screens_.closeScreen)
            screens_.closeScreen(profiler);
    });
    debugWindow = window;
    window->show();
}

void MainWindowController::toggleDebugMidiView()
{
    if (debugMidiViewWindow) {
        debugMidiViewWindow->close();
        return;
    }
    QWidget* console = screens_.debugMidiController ? screens_.debugMidiController() : nullptr;
    auto* window = new DebugWindow(this->window(), console);
    window->setObjectName(QStringLiteral("midiConsoleWindow"));
    window->setWindowTitle(tr("MIDI Console"));
    const QPoint centre = mapToGlobal(rect().center());
    // The fixed size is 560 by 420; subtracting half of each, 280 and 210, centres it on the main
    // view.
    window->setGeometry(centre.x() - 280, centre.y() - 210, 560, 420);
    connect(window, &DebugWindow::windowWillClose, this, [this, window, console = QPointer<QWidget>(console)] {
        if (debugMidiViewWindow == window)
            debugMidiViewWindow = nullptr;
        // Its own device manager ends with the screen.
        if (console && screens_.closeScreen)
            screens_.closeScreen(console);
    });
    debugMidiViewWindow = window;
    window->show();
}

void MainWindowController::showLogWindow()
{
    // Not a toggle like the MIDI windows: each call makes a window, and loggerWindow points to the
    // newest.
    auto* window = new LoggerWindow(this->window());
    loggerWindow = window;
    window->showWindow();
}

// --- the debug label ---------------------------------------------------------------

void MainWindowController::updateDebugString(bool isReady)
{
    // Queued, so the label is touched only on this object's thread, and the mode and server are
    // read when the call runs, not when it was requested.
    QMetaObject::invokeMethod(
        this,
        [this, isReady] {
            const auto& mode = screens_.debugMode;
            const bool debugMode = mode.enabled && mode.enabled();
            // Outside debug mode the label is only a waiting sign: "..." until ready, then hidden.
            // In debug mode it stays visible and names the server once ready.
            QString text = QStringLiteral("...");
            if (debugMode) {
                text = QStringLiteral("Debug Mode");
                if (!isReady)
                    text += QStringLiteral(": ...");
                else if (mode.debugServer && mode.debugServer())
                    text += QStringLiteral(": Debug Server");
                else
                    text += QStringLiteral(": Prod Server");
            }
            debugString->setVisible(debugMode || !isReady);
            debugString->setText(text);
            // Placed after the text is set, since a longer text may need a different position.
            placeOverlays();
        },
        Qt::QueuedConnection);
}
