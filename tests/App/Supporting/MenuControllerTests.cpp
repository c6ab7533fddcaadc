/*
 * Checks a menu controller against a real menu bar in both directions. Outgoing, a test calls an
 * action or triggers an item, and a recorder subscribed to the shared notification center collects
 * the names posted. Incoming, a test posts panel, history or export state to that same center,
 * then reads the items' text and enabled flag. Delivery has to be synchronous, since the results
 * are read right after the post with no event loop run in between. The copy and paste items are
 * reached through the static MenuManager instead, whose main menu is shared state that a test must
 * put back.
 */
#include "Supporting/MenuController.h"

#include "App/UI/GuiApplicationScope.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Seams/MenuManager.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

using AppSettings::PanelType;

// Every name the menu may post, heard in order.
class PostedNames {
public:
    // The names the tests post themselves, such as viewChangeState, are left out, so that driving
    // the menu does not fill the list. switchDebugMode and switchServer are in it so that an
    // expected empty list proves those actions silent.
    PostedNames()
    {
        using namespace NotificationName;
        for (const QString& name :
             {toggleLeftPanel, toggleRightPanel, showAllPanels, hideAllPanels, toggleDebugMidiProfiler,
              toggleDebugMidiView, showLogger, quitOrvel, showIRManager, importPresets, exportPresets, restorePresets,
              saveCurrentPreset, undoPedalHistory, redoPedalHistory, switchDebugMode, switchServer})
            AppNotificationCenter::defaultCenter().addObserver(&observer, name, [this](const AppNotification& note) {
                // The handler writes through this, so a recorder must stay where it was built
                // while it listens.
                names.push_back(note.name);
                // A menu post is a bare name: a sender object or user info fails whichever test is
                // recording.
                EXPECT_FALSE(note.object.isValid());
                EXPECT_TRUE(note.userInfo.isEmpty());
            });
    }
    std::vector<QString> names;

private:
    // Passed to addObserver as the observer. Declared after names, it is destroyed first, while
    // the list still exists.
    QObject observer;
};

// As the tests below show, state 0 gives the item its "Show" text, and 1 and 2 give "Hide". The
// state is a plain int so that values outside that range, such as 3 and -1, can be posted too. The
// panel travels as a typed PanelType, not as text.
void postPanelState(PanelType panel, int state)
{
    AppNotificationCenter::defaultCenter().post(NotificationName::viewChangeState, {},
                                                {{NotificationUserInfoKeys::panelKey, QVariant::fromValue(panel)},
                                                 {NotificationUserInfoKeys::panelState, state}});
}

// Takes the whole map, so that a test can leave a key out or give it the wrong type.
void postExport(const QVariantMap& info)
{
    AppNotificationCenter::defaultCenter().post(NotificationName::exportPresetsChangeState, {}, info);
}

// The order of the members matters: widgets need a living application, and the controller is built
// on the bar. Destruction runs the other way, controller first.
struct MenuFixture : ::testing::Test {
    GuiApplicationScope app;
    QMenuBar bar;
    MenuController menu{&bar};

    QString title(const QPointer<QAction>& item) const { return item->text(); }
};

} // namespace

TEST_F(MenuFixture, EachActionPostsItsNotificationOrNothing)
{
    using namespace NotificationName;
    using Action = void (MenuController::*)(QObject*);
    const struct {
        Action action;
        std::vector<QString> posted;
    } cases[] = {
        {&MenuController::toggleLeftPanel, {toggleLeftPanel}},
        {&MenuController::toggleRightPanel, {toggleRightPanel}},
        {&MenuController::toggleDebugMidiProfiler, {toggleDebugMidiProfiler}},
        {&MenuController::toggleDebugMidiView, {toggleDebugMidiView}},
        {&MenuController::showLogger, {showLogger}},
        {&MenuController::quitOrvel, {quitOrvel}},
        {&MenuController::showIRManager, {showIRManager}},
        {&MenuController::importPresetsAction, {importPresets}},
        {&MenuController::exportPresetsAction, {exportPresets}},
        {&MenuController::restorePresetsAction, {restorePresets}},
        {&MenuController::switchDebugMode, {}},
        {&MenuController::switchServer, {}},
    };
    // The actions take a sender argument; a plain QObject serves for all of them.
    QObject anySender;
    for (const auto& c : cases) {
        // A new recorder for each case starts with an empty list, and the whole list is compared,
        // so a second or stray post fails as well as a missing one.
        PostedNames heard;
        (menu.*c.action)(&anySender);
        EXPECT_EQ(heard.names, c.posted) << (c.posted.empty() ? QString("no post") : c.posted.front()).toStdString();
    }
}

TEST_F(MenuFixture, MenuItemsTriggerTheirActions)
{
    using namespace NotificationName;
    // Undo and Redo wait for the top panel to say there is a step to take.
    EXPECT_FALSE(menu.undoMenuItem->isEnabled());
    EXPECT_FALSE(menu.redoMenuItem->isEnabled());
    // QAction::trigger does nothing on a disabled action, so both items must be enabled before the
    // table below can trigger them.
    for (const auto& item : {QStringLiteral("undoMenuItem"), QStringLiteral("redoMenuItem")})
        AppNotificationCenter::defaultCenter().post(
            historyChangeState, {}, {{QStringLiteral("menuItem"), item}, {QStringLiteral("enabled"), true}});
    EXPECT_TRUE(menu.undoMenuItem->isEnabled());
    EXPECT_TRUE(menu.redoMenuItem->isEnabled());
    // The all-panels item is expected to post hideAllPanels because no panel has been reported
    // hidden in this fresh fixture.
    const struct {
        QPointer<QAction> item;
        QString posted;
    } cases[] = {
        {menu.quitMenuItem, quitOrvel},
        {menu.importPresetsMenuItem, importPresets},
        {menu.saveMenuItem, saveCurrentPreset},
        {menu.undoMenuItem, undoPedalHistory},
        {menu.redoMenuItem, redoPedalHistory},
        {menu.leftPanelToggleMenuItem, toggleLeftPanel},
        {menu.rightPanelToggleMenuItem, toggleRightPanel},
        {menu.allPanelsToggleMenuItem, hideAllPanels},
        {menu.irManagerToggleMenuItem, showIRManager},
        {menu.midiProfilerMenuItem, toggleDebugMidiProfiler},
        {menu.debugMidiViewToggle, toggleDebugMidiView},
        {menu.loggerMenuItem, showLogger},
    };
    for (const auto& c : cases) {
        // QPointer turns null when its action is deleted; stopping here keeps the trigger below
        // from dereferencing null.
        ASSERT_TRUE(c.item);
        PostedNames heard;
        c.item->trigger();
        EXPECT_EQ(heard.names, std::vector<QString>{c.posted}) << c.item->text().toStdString();
    }
    EXPECT_EQ(menu.quitMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(menu.copyMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(menu.pasteMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(menu.saveMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(menu.undoMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(menu.redoMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // The export item waits for a panel to enable it.
    EXPECT_FALSE(menu.exportPresetsMenuItem->isEnabled());
}

TEST_F(MenuFixture, TheIRManagerItemIsEnabledOnlyWhenTheManagerCanOpenAndSaysWhyOtherwise)
{
    // The menu is found by the action it contains, so its title and position may change. An entry
    // without a submenu returns null from menu() and is skipped.
    QMenu* windowMenu = nullptr;
    for (QAction* entry : bar.actions())
        if (entry->menu() && entry->menu()->actions().contains(menu.irManagerToggleMenuItem.data()))
            windowMenu = entry->menu();
    ASSERT_TRUE(windowMenu);
    // Captured by reference: assigning it later changes what the menu gets the next time it asks.
    bool available = false;
    menu.setIRManagerAvailability([&available] { return available; });
    // Setting the callback already evaluates it, before the menu has ever been opened.
    EXPECT_FALSE(menu.irManagerToggleMenuItem->isEnabled());
    EXPECT_EQ(menu.irManagerToggleMenuItem->toolTip(), menu.irManagerUnavailableText);
    // QMenu hides its actions' tool tips by default, so without this flag the reason would never
    // be seen.
    EXPECT_TRUE(windowMenu->toolTipsVisible());
    {
        // A disabled item posts nothing.
        PostedNames heard;
        menu.irManagerToggleMenuItem->trigger();
        EXPECT_TRUE(heard.names.empty());
    }

    // The menu asks again each time it opens: a pedal that takes impulse
    // responses became current meanwhile.
    available = true;
    // The signal is emitted by hand to stand for opening, so no popup has to appear.
    Q_EMIT windowMenu->aboutToShow();
    EXPECT_TRUE(menu.irManagerToggleMenuItem->isEnabled());
    EXPECT_NE(menu.irManagerToggleMenuItem->toolTip(), menu.irManagerUnavailableText);
    available = false;
    Q_EMIT windowMenu->aboutToShow();
    EXPECT_FALSE(menu.irManagerToggleMenuItem->isEnabled());
}

TEST_F(MenuFixture, ViewItemsFollowThePanelStates)
{
    // One hidden panel is enough: with left at 0 and right at 1, the all-panels item offers to
    // show.
    postPanelState(PanelType::left, 0);
    postPanelState(PanelType::right, 1);
    EXPECT_EQ(title(menu.leftPanelToggleMenuItem), "Show Left Panel");
    EXPECT_EQ(title(menu.rightPanelToggleMenuItem), "Hide Right Panel");
    EXPECT_EQ(title(menu.allPanelsToggleMenuItem), "Show All Panels");
    {
        PostedNames heard;
        menu.allPanelsToggleMenuItem->trigger();
        EXPECT_EQ(heard.names, std::vector<QString>{NotificationName::showAllPanels});
    }

    // Collapsed to full screen: the flag clears and the hide text returns.
    postPanelState(PanelType::left, 2);
    EXPECT_FALSE(MenuController::isAlternate(menu.leftPanelToggleMenuItem));
    EXPECT_EQ(title(menu.leftPanelToggleMenuItem), "Hide Left Panel");
    // Left is now at 2 and right still at 1, so neither counts as hidden and the item offers to
    // hide again.
    EXPECT_EQ(title(menu.allPanelsToggleMenuItem), "Hide All Panels");
    {
        PostedNames heard;
        menu.allPanelsToggleMenuItem->trigger();
        // Asserted, not expected, because front() below needs a non-empty list.
        ASSERT_EQ(heard.names, std::vector<QString>{NotificationName::hideAllPanels});
        // Pins the text of the name itself; the comparison above uses the constant on both sides
        // and would pass with any spelling.
        EXPECT_EQ(heard.names.front(), "hideALlPanels");
    }
}

TEST_F(MenuFixture, BottomPanelChangesOnlyReevaluateTheAllPanelsItem)
{
    postPanelState(PanelType::right, 0);
    // Set by hand out of step; the bottom panel's post brings it back.
    MenuController::setAlternate(menu.allPanelsToggleMenuItem, false);
    menu.allPanelsToggleMenuItem->setText("Hide All Panels");
    postPanelState(PanelType::bottom, 0);
    // State 0 came for the bottom panel, so the left item must not take it as its own.
    EXPECT_EQ(title(menu.leftPanelToggleMenuItem), "Hide Left Panel");
    EXPECT_EQ(title(menu.rightPanelToggleMenuItem), "Show Right Panel");
    EXPECT_EQ(title(menu.allPanelsToggleMenuItem), "Show All Panels");
}

TEST_F(MenuFixture, UnusablePanelPostsChangeNothing)
{
    // Starts from hidden, so that a bad post wrongly taken as shown would be visible as a change
    // to the "Hide" texts.
    postPanelState(PanelType::left, 0);
    const auto unchanged = [this] {
        EXPECT_EQ(title(menu.leftPanelToggleMenuItem), "Show Left Panel");
        EXPECT_EQ(title(menu.allPanelsToggleMenuItem), "Show All Panels");
    };
    postPanelState(PanelType::left, 3);
    unchanged();
    postPanelState(PanelType::left, -1);
    unchanged();
    AppNotificationCenter::defaultCenter().post(NotificationName::viewChangeState);
    unchanged();
    // The raw text is not the panel itself.
    AppNotificationCenter::defaultCenter().post(
        NotificationName::viewChangeState, {},
        {{NotificationUserInfoKeys::panelKey, "leftPanel"}, {NotificationUserInfoKeys::panelState, 1}});
    // State 1 is valid by itself, so it is the text key that must make the post unusable.
    unchanged();
}

TEST_F(MenuFixture, ExportItemKeepsTheLastPostWhicheverPanelSentIt)
{
    postExport({{"menuItem", "exportPresetsMenuItem"}, {"enabled", true}, {"panel", "left"}});
    EXPECT_TRUE(menu.exportPresetsMenuItem->isEnabled());
    // The right panel's post overrides the left one's: the panel entry plays no part in the
    // result.
    postExport({{"menuItem", "exportPresetsMenuItem"}, {"enabled", false}, {"panel", "right"}});
    EXPECT_FALSE(menu.exportPresetsMenuItem->isEnabled());

    postExport({{"menuItem", "exportPresetsMenuItem"}, {"enabled", true}});
    ASSERT_TRUE(menu.exportPresetsMenuItem->isEnabled());
    // Another item, a missing or ill-typed value, or no user info: no change.
    postExport({{"menuItem", "importPresetsMenuItem"}, {"enabled", false}});
    postExport({{"menuItem", "exportPresetsMenuItem"}});
    // QVariant converts the text "false", and likewise a missing value, to false. A plain toBool
    // would therefore disable the item, so the type has to be checked.
    postExport({{"menuItem", "exportPresetsMenuItem"}, {"enabled", "false"}});
    postExport({});
    EXPECT_TRUE(menu.exportPresetsMenuItem->isEnabled());
}

TEST_F(MenuFixture, CopyAndPasteFollowTheTableSelection)
{
    // The test has not set a main menu, so building the fixture must have registered the bar
    // already.
    ASSERT_EQ(MenuManager::mainMenu(), &bar);
    MenuManager::updateCopyPasteMenu(false);
    EXPECT_FALSE(menu.copyMenuItem->isEnabled());
    EXPECT_FALSE(menu.pasteMenuItem->isEnabled());
    MenuManager::updateCopyPasteMenu(true);
    EXPECT_TRUE(menu.copyMenuItem->isEnabled());
    EXPECT_TRUE(menu.pasteMenuItem->isEnabled());

    // Without an Edit menu nothing changes and nothing fails.
    QMenuBar bare;
    bare.addMenu("File")->addAction("Import");
    MenuManager::setMainMenu(&bare);
    MenuManager::updateCopyPasteMenu(false);
    // The bar is put back before bare goes out of scope, so the static pointer is not left on a
    // destroyed menu bar.
    MenuManager::setMainMenu(&bar);
    // Still enabled from the earlier update, which shows that the false sent while bare was
    // current did not reach this bar.
    EXPECT_TRUE(menu.copyMenuItem->isEnabled());
}

TEST(MenuControllerItems, UpdatesOfUnconnectedItemsDoNothing)
{
    // Declared before the controller so that it outlives it, as in the fixture.
    GuiApplicationScope app;
    MenuController menu(nullptr);
    menu.updateToggleLeftPanelMenuItem(true);
    menu.updateToggleAllPanelsMenuItem(true);
    postPanelState(PanelType::left, 0);
    // A hidden left panel was just posted, yet the answer is false: without a menu bar there is no
    // item to carry the flag.
    EXPECT_FALSE(menu.isLeftOrRightPanelIsAlternate());
}
