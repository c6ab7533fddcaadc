#pragma once

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QAction>
#include <QObject>
#include <QPointer>

#include <functional>

class QMenuBar;

// The application menu. Its actions do no work themselves: each posts an
// application notification that the main window or a panel carries out. In
// return it keeps the View items' titles in step with the side panels and
// enables the export item as the panels report their selection.
//
// An item's alternate flag is the action's property "isAlternate": on the
// left or right item it means that panel is collapsed, on the all-panels item
// that at least one side panel is. Its title follows it: the show text while
// it is set, the hide text otherwise.
class MenuController : public QObject {
    Q_OBJECT
public:
    static inline const char* alternateProperty = "isAlternate";

    const QString showLeftPanelString = Constants::PanelTitles::showLeftPanel;
    const QString hideLeftPanelString = Constants::PanelTitles::hideLeftPanel;
    const QString showRightPanelString = Constants::PanelTitles::showRightPanel;
    const QString hideRightPanelString = Constants::PanelTitles::hideRightPanel;
    const QString showAllPanels = Constants::PanelTitles::showAllPanels;
    const QString hideAllPanelsString = Constants::PanelTitles::hideAllPanels;
    const QString irManagerUnavailableText = tr("Select a connected Cendral JQ to manage its impulse responses");

    // Builds the menus into `menuBar` (none: only the controller, for tests
    // that connect items themselves) and makes it the main menu.
    explicit MenuController(QMenuBar* menuBar, QObject* parent = nullptr);
    ~MenuController() override;

    void setDelegate(MenuDelegate* delegate) { delegate_.set(delegate); }

    // Whether the IR manager can open now (the current pedal stores impulse
    // responses). The Window menu asks it each time it opens and the item
    // follows; without it the item stays enabled.
    void setIRManagerAvailability(std::function<bool()> available);
    // Enables the IR manager item, or disables it and says why in its tooltip.
    void updateIRManagerMenuItem();
    MenuDelegate* delegate() const { return delegate_.get(); }

    QPointer<QAction> leftPanelToggleMenuItem;
    QPointer<QAction> rightPanelToggleMenuItem;
    QPointer<QAction> allPanelsToggleMenuItem;
    QPointer<QAction> exportPresetsMenuItem;
    QPointer<QAction> irManagerToggleMenuItem;
    QPointer<QAction> debugMidiViewToggle;
    // The other items of the menus.
    QPointer<QAction> quitMenuItem;
    QPointer<QAction> importPresetsMenuItem;
    QPointer<QAction> saveMenuItem;
    QPointer<QAction> undoMenuItem;
    QPointer<QAction> redoMenuItem;
    QPointer<QAction> copyMenuItem;
    QPointer<QAction> pasteMenuItem;
    QPointer<QAction> midiProfilerMenuItem;
    QPointer<QAction> loggerMenuItem;

    // The actions; each takes the item that sent it.
    void toggleLeftPanel(QObject* sender);
    void toggleRightPanel(QObject* sender);
    void toggleAllPanels(QObject* sender);
    void toggleDebugMidiProfiler(QObject* sender);
    void toggleDebugMidiView(QObject* sender);
    void showLogger(QObject* sender);
    void quitOrvel(QObject* sender);
    void showIRManager(QObject* sender);
    void importPresetsAction(QObject* sender);
    void saveAction(QObject* sender);
    void undoAction(QObject* sender);
    void redoAction(QObject* sender);
    void exportPresetsAction(QObject* sender);
    void restorePresetsAction(QObject* sender);
    void switchDebugMode(QObject* sender);
    void switchServer(QObject* sender);
    // The Edit items act on the widget with the keyboard focus.
    void copy();
    void paste();

    void updateToggleLeftPanelMenuItem(bool isAlternate);
    void updateToggleRightPanelMenuItem(bool isAlternate);
    void updateToggleAllPanelsMenuItem(bool hasSomeCollapsedViews);
    void updateTitleMenuItem(QAction* item, const QString& showText, const QString& hideText);
    void updateViewMenu(const AppNotification& notification);
    // Edit > Undo and Redo follow the top panel's buttons.
    void updateHistoryMenuItems(const AppNotification& notification);
    void updateExportPresetsMenuItem(const AppNotification& notification);
    void autoDefineStateForAllPanelsToggleMenuItem();
    bool isLeftOrRightPanelIsAlternate() const;

    static bool isAlternate(const QAction* item);
    static void setAlternate(QAction* item, bool alternate);

private:
    void buildMenus(QMenuBar* menuBar);

    WeakDelegate<MenuDelegate> delegate_;
    std::function<bool()> irManagerAvailable_;
};
