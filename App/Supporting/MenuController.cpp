/*
 * Builds the menu bar and turns the choices in it into notifications, apart from Copy and Paste,
 * which call the focused widget directly. State comes back the other way: three observers hear of
 * panel, export and history changes and set the items' titles and enabled state, so an action that
 * toggles a panel does not touch its own item. The side panels' flags are kept on their actions,
 * and the all-panels item is worked out from them. Items are held weakly and tested before use,
 * because a controller built without a menu bar has none.
 */
#include "Supporting/MenuController.h"

#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Seams/MenuManager.h"
#include "UI/Common/Seams/ResizableCustomView.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>

namespace {

using AppSettings::PanelType;

// Calls `method` (copy or paste) on the focus widget when it has one.
void sendToFocusWidget(const char* method)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    // The lookup needs the full signature, such as copy() with its parentheses, and finds signals,
    // slots and invokable methods. A QLineEdit has such a slot; a QPushButton gives -1, and the
    // command is dropped without the warning invokeMethod would print.
    const QByteArray signature = QByteArray(method) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) < 0)
        return;
    QMetaObject::invokeMethod(focus, method, Qt::DirectConnection);
}

} // namespace

MenuController::MenuController(QMenuBar* menuBar, QObject* parent) : QObject(parent)
{
    if (menuBar)
        buildMenus(menuBar);
    // Observed last, when the items the handlers change are already in place; without a menu bar
    // the handlers find null items and leave them.
    auto& center = AppNotificationCenter::defaultCenter();
    center.addObserver(this, NotificationName::viewChangeState, &MenuController::updateViewMenu);
    center.addObserver(this, NotificationName::exportPresetsChangeState, &MenuController::updateExportPresetsMenuItem);
    center.addObserver(this, NotificationName::historyChangeState, &MenuController::updateHistoryMenuItems);
}

MenuController::~MenuController() { AppNotificationCenter::defaultCenter().removeObserver(this); }

void MenuController::buildMenus(QMenuBar* menuBar)
{
    // The entry passes itself as the sender, and from it toggleAllPanels reads the flag. Each item
    // made here starts with the flag clear.
    const auto item = [this](QMenu* menu, const QString& title, const QString& name,
                             void (MenuController::*action)(QObject*)) {
        QAction* entry = menu->addAction(title);
        entry->setObjectName(name);
        setAlternate(entry, false);
        // With this as context Qt cuts the connection when the controller goes, as it does in main
        // before the window and its menu bar.
        connect(entry, &QAction::triggered, this, [this, entry, action] { (this->*action)(entry); });
        return entry;
    };

    // The keys of the application's own commands reach them from every one of its windows.
    const auto everywhere = [](QAction* entry, const QKeySequence& keys) {
        entry->setShortcut(keys);
        entry->setShortcutContext(Qt::ApplicationShortcut);
    };

    QMenu* application = menuBar->addMenu(tr("&Orvel"));
    quitMenuItem = item(application, tr("Quit Orvel"), QStringLiteral("quitOrvel"), &MenuController::quitOrvel);
    everywhere(quitMenuItem, QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitMenuItem->setMenuRole(QAction::QuitRole);

    QMenu* file = menuBar->addMenu(tr("&File"));
    saveMenuItem = item(file, tr("Save…"), QStringLiteral("saveMenuItem"), &MenuController::saveAction);
    everywhere(saveMenuItem, QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    importPresetsMenuItem = item(file, tr("Import Presets…"), QStringLiteral("importPresetsMenuItem"),
                                 &MenuController::importPresetsAction);
    exportPresetsMenuItem = item(file, tr("Export Presets…"), QStringLiteral("exportPresetsMenuItem"),
                                 &MenuController::exportPresetsAction);
    // Nothing is selected until a panel says otherwise.
    exportPresetsMenuItem->setEnabled(false);

    QMenu* edit = menuBar->addMenu(tr("&Edit"));
    undoMenuItem = item(edit, tr("Undo"), QStringLiteral("undoMenuItem"), &MenuController::undoAction);
    everywhere(undoMenuItem, QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoMenuItem = item(edit, tr("Redo"), QStringLiteral("redoMenuItem"), &MenuController::redoAction);
    everywhere(redoMenuItem, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Nothing to step back or forward to until the top panel says otherwise.
    undoMenuItem->setEnabled(false);
    redoMenuItem->setEnabled(false);
    edit->addSeparator();
    // Copy and Paste bypass the helper because their slots take no sender. Their shortcuts keep
    // the default window context, so they fire only when the window holding the menu is active,
    // unlike the commands above.
    copyMenuItem = edit->addAction(tr("Copy"));
    copyMenuItem->setObjectName(QStringLiteral("copy"));
    copyMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copyMenuItem, &QAction::triggered, this, &MenuController::copy);
    pasteMenuItem = edit->addAction(tr("Paste"));
    pasteMenuItem->setObjectName(QStringLiteral("paste"));
    pasteMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(pasteMenuItem, &QAction::triggered, this, &MenuController::paste);

    QMenu* view = menuBar->addMenu(tr("&View"));
    // The hide texts match the cleared flags: each side panel is taken as open until
    // viewChangeState reports it collapsed.
    leftPanelToggleMenuItem =
        item(view, hideLeftPanelString, QStringLiteral("leftPanelToggleMenuItem"), &MenuController::toggleLeftPanel);
    rightPanelToggleMenuItem =
        item(view, hideRightPanelString, QStringLiteral("rightPanelToggleMenuItem"), &MenuController::toggleRightPanel);
    allPanelsToggleMenuItem =
        item(view, hideAllPanelsString, QStringLiteral("allPanelsToggleMenuItem"), &MenuController::toggleAllPanels);

    QMenu* window = menuBar->addMenu(tr("&Window"));
    irManagerToggleMenuItem =
        item(window, tr("IR Manager"), QStringLiteral("irManagerToggleMenuItem"), &MenuController::showIRManager);
    // A disabled item says why in its tooltip.
    window->setToolTipsVisible(true);
    // aboutToShow comes before the menu is drawn, so the item is brought up to date each time
    // without anyone having to report a pedal change.
    connect(window, &QMenu::aboutToShow, this, &MenuController::updateIRManagerMenuItem);

    QMenu* debug = menuBar->addMenu(tr("&Debug"));
    midiProfilerMenuItem = item(debug, tr("MIDI Profiler"), QStringLiteral("midiProfilerMenuItem"),
                                &MenuController::toggleDebugMidiProfiler);
    debugMidiViewToggle =
        item(debug, tr("MIDI Console"), QStringLiteral("debugMidiViewToggle"), &MenuController::toggleDebugMidiView);
    loggerMenuItem = item(debug, tr("Log"), QStringLiteral("loggerMenuItem"), &MenuController::showLogger);

    MenuManager::setMainMenu(menuBar);
}

// --- actions ---------------------------------------------------------------------

void MenuController::toggleLeftPanel(QObject*) { postNotification(NotificationName::toggleLeftPanel); }
void MenuController::toggleRightPanel(QObject*) { postNotification(NotificationName::toggleRightPanel); }

void MenuController::toggleAllPanels(QObject* sender)
{
    // A set flag means something is collapsed, so the command opens everything: with left
    // collapsed and right open it posts showAllPanels. With both open, or with a sender that is no
    // action, it posts hideAllPanels.
    const bool alternate = isAlternate(qobject_cast<QAction*>(sender));
    postNotification(alternate ? NotificationName::showAllPanels : NotificationName::hideAllPanels);
}

void MenuController::toggleDebugMidiProfiler(QObject*) { postNotification(NotificationName::toggleDebugMidiProfiler); }
void MenuController::toggleDebugMidiView(QObject*) { postNotification(NotificationName::toggleDebugMidiView); }
void MenuController::showLogger(QObject*) { postNotification(NotificationName::showLogger); }
void MenuController::quitOrvel(QObject*) { postNotification(NotificationName::quitOrvel); }
void MenuController::showIRManager(QObject*) { postNotification(NotificationName::showIRManager); }
void MenuController::importPresetsAction(QObject*) { postNotification(NotificationName::importPresets); }
void MenuController::saveAction(QObject*) { postNotification(NotificationName::saveCurrentPreset); }
void MenuController::undoAction(QObject*) { postNotification(NotificationName::undoPedalHistory); }
void MenuController::redoAction(QObject*) { postNotification(NotificationName::redoPedalHistory); }
void MenuController::exportPresetsAction(QObject*) { postNotification(NotificationName::exportPresets); }
void MenuController::restorePresetsAction(QObject*) { postNotification(NotificationName::restorePresets); }
void MenuController::switchDebugMode(QObject*) {}
void MenuController::switchServer(QObject*) {}

void MenuController::copy() { sendToFocusWidget("copy"); }
void MenuController::paste() { sendToFocusWidget("paste"); }

void MenuController::setIRManagerAvailability(std::function<bool()> available)
{
    irManagerAvailable_ = std::move(available);
    updateIRManagerMenuItem();
}

void MenuController::updateIRManagerMenuItem()
{
    if (!irManagerToggleMenuItem)
        return;
    // With no function set the first test already gives true; calling an empty std::function would
    // throw.
    const bool available = !irManagerAvailable_ || irManagerAvailable_();
    irManagerToggleMenuItem->setEnabled(available);
    irManagerToggleMenuItem->setToolTip(available ? QString() : irManagerUnavailableText);
}

// --- panel state -------------------------------------------------------------------

bool MenuController::isAlternate(const QAction* item) { return item && item->property(alternateProperty).toBool(); }

// Stored as a dynamic property, so it goes with the action; isAlternate reads false for an action
// that never had it and for null.
void MenuController::setAlternate(QAction* item, bool alternate)
{
    if (item)
        item->setProperty(alternateProperty, alternate);
}

void MenuController::updateToggleLeftPanelMenuItem(bool alternate)
{
    if (!leftPanelToggleMenuItem)
        return;
    // The flag goes first, because the title is chosen by reading it back from the item. Collapsed
    // gives the show text; in the other order the title would lag one change behind.
    setAlternate(leftPanelToggleMenuItem, alternate);
    updateTitleMenuItem(leftPanelToggleMenuItem, showLeftPanelString, hideLeftPanelString);
}

void MenuController::updateToggleRightPanelMenuItem(bool alternate)
{
    if (!rightPanelToggleMenuItem)
        return;
    setAlternate(rightPanelToggleMenuItem, alternate);
    updateTitleMenuItem(rightPanelToggleMenuItem, showRightPanelString, hideRightPanelString);
}

void MenuController::updateToggleAllPanelsMenuItem(bool hasSomeCollapsedViews)
{
    if (!allPanelsToggleMenuItem)
        return;
    // This flag is derived from both side panels: the next accepted panel change writes over
    // whatever was set here.
    setAlternate(allPanelsToggleMenuItem, hasSomeCollapsedViews);
    updateTitleMenuItem(allPanelsToggleMenuItem, showAllPanels, hideAllPanelsString);
}

void MenuController::updateTitleMenuItem(QAction* item, const QString& showText, const QString& hideText)
{
    if (item)
        item->setText(isAlternate(item) ? showText : hideText);
}

void MenuController::updateViewMenu(const AppNotification& notification)
{
    const QVariantMap& info = notification.userInfo;
    if (info.isEmpty())
        return;
    const QVariant panel = info.value(NotificationUserInfoKeys::panelKey);
    const QVariant state = info.value(NotificationUserInfoKeys::panelState);
    // The settings store always sends both; anything else is not a panel change.
    if (panel.metaType() != QMetaType::fromType<PanelType>() || state.typeId() != QMetaType::Int)
        return;
    const int raw = state.toInt();
    // Checked before the cast, so only 0, 1 and 2 become an enum value; a -1 or 3 leaves every
    // title as it was.
    if (raw < 0 || raw > 2)
        return;
    const bool collapsed = static_cast<ResizableCustomViewState>(raw) == ResizableCustomViewState::collapsed;
    switch (panel.value<PanelType>()) {
    case PanelType::left:
        updateToggleLeftPanelMenuItem(collapsed);
        break;
    case PanelType::right:
        updateToggleRightPanelMenuItem(collapsed);
        break;
    case PanelType::bottom:
    case PanelType::undefined:
        break;
    }
    // After the switch, so it reads the flag just written: if left was the only one collapsed and
    // now opens, both flags are clear and the item returns to its hide text.
    autoDefineStateForAllPanelsToggleMenuItem();
}

void MenuController::updateExportPresetsMenuItem(const AppNotification& notification)
{
    const QVariantMap& info = notification.userInfo;
    if (info.isEmpty())
        return;
    const QVariant item = info.value(QStringLiteral("menuItem"));
    const QVariant enabled = info.value(QStringLiteral("enabled"));
    // Types are tested, not converted: a missing enabled would read as false through toBool and
    // disable the item by accident.
    if (item.typeId() != QMetaType::QString || enabled.typeId() != QMetaType::Bool)
        return;
    if (item.toString() == QLatin1String("exportPresetsMenuItem") && exportPresetsMenuItem)
        exportPresetsMenuItem->setEnabled(enabled.toBool());
}

void MenuController::updateHistoryMenuItems(const AppNotification& notification)
{
    const QVariant item = notification.userInfo.value(QStringLiteral("menuItem"));
    const QVariant enabled = notification.userInfo.value(QStringLiteral("enabled"));
    // No test for an empty map is needed: a missing key gives an invalid variant, which fails
    // here.
    if (item.typeId() != QMetaType::QString || enabled.typeId() != QMetaType::Bool)
        return;
    // One notification carries one item, so a change to both undo and redo takes two.
    if (item.toString() == QLatin1String("undoMenuItem") && undoMenuItem)
        undoMenuItem->setEnabled(enabled.toBool());
    else if (item.toString() == QLatin1String("redoMenuItem") && redoMenuItem)
        redoMenuItem->setEnabled(enabled.toBool());
}

void MenuController::autoDefineStateForAllPanelsToggleMenuItem()
{
    updateToggleAllPanelsMenuItem(isLeftOrRightPanelIsAlternate());
}

bool MenuController::isLeftOrRightPanelIsAlternate() const
{
    // A null item counts as not collapsed, so a controller with just one side item connected still
    // gets an answer from it.
    return isAlternate(rightPanelToggleMenuItem) || isAlternate(leftPanelToggleMenuItem);
}
