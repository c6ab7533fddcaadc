/*
 * Drives the context menus through their real widgets and checks geometry, painted colours, the
 * order of events on choosing a row, the handover between menus and what accessibility clients
 * see. Most tests share a fixture that hosts the menu in a popup window and passes one recording
 * Screen as the target, so a chosen row ends up as an entry in its calls list. Choosing a row
 * makes it blink, then close the menu, then send its action. ContextMenuObserver and TypeAhead are
 * shared singletons, so the tests read the currently open menu and the typing hold from there. One
 * test builds the whole main window instead and opens a library menu over its central widget.
 */
#include "UI/Common/Support/TypeAhead.h"
#include "Controllers/Common/ContextMenu/ContextMenuRules.h"
#include "Supporting/AppDelegate.h"
#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"
#include "App/UI/Common/Widgets/ContextMenu/ContextMenuTestSupport.h"

#include <QAccessible>
#include <QCursor>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using contextmenutest::rowTitled;
using contextmenutest::Screen;
using popuptest::clickWindow;
using popuptest::waitGone;

namespace {

// Counts "contextMenuClosed" for as long as it lives.
struct ClosedCounter {
    ClosedCounter()
    {
        // The handler captures this, so the counter has to stay where it was constructed; its
        // QObject member already rules out copying. Registering in the constructor body means
        // count is 0 before the first notification can arrive.
        AppNotificationCenter::defaultCenter().addObserver(&observer, NotificationName::contextMenuClosed,
                                                           [this](const AppNotification&) { ++count; });
    }
    QObject observer;
    int count = 0;
};

// Compares channel by channel with a tolerance of 3 and ignores alpha. For "F0C91F" the red
// channel is 240, so 237 to 243 pass. The background "111315" and the separator "2C2D2E" differ by
// 27 in red, so the tolerance cannot confuse them.
bool near(const QColor& seen, const QString& hex)
{
    const QColor wanted = ColorConversion::initFrom(hex);
    return std::abs(seen.red() - wanted.red()) <= 3 && std::abs(seen.green() - wanted.green()) <= 3 &&
           std::abs(seen.blue() - wanted.blue()) <= 3;
}

// The parentheses matter: they select the constructor taking a size and a value, so allOn(3) gives
// three true flags, where braces would ask for a list of elements.
std::vector<bool> allOn(std::size_t count) { return std::vector<bool>(count, true); }

// The popup host with the pointer parked off the window, so that only the
// pointer a test places itself reaches the rows.
class ContextMenuScreen : public popuptest::PopupHostTest {
protected:
    void SetUp() override
    {
        // Moved before the base SetUp runs, so the pointer is already away while the host window
        // is being prepared.
        QCursor::setPos(QPoint(1580, 980));
        PopupHostTest::SetUp();
    }

    // What the window shows at `at` of `view`.
    QColor pixel(QWidget* view, QPoint at)
    {
        // A pending layout would leave rows at their old geometry, so the queued layout requests
        // are delivered before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage image = window->grab().toImage();
        // The whole window is grabbed and the point translated into it, so the result includes
        // whatever lies beneath or above a transparent part of the view. The view must be inside
        // the window for mapTo to work.
        return image.pixelColor(view->mapTo(window.get(), at));
    }
    // Where the highlight of `row` shows: left of its title, halfway down.
    static QPoint highlightSpot(const OrvelMenuItem* row) { return QPoint(6, row->height() / 2); }

    // Passed for both pointer arguments when a menu is built. Each recorded call keeps the action
    // name, the row that sent it and whether that row was active at that moment.
    Screen screen;
};

} // namespace

// Hover is produced by calling mouseEntered and mouseExited directly, so the colours checked here
// do not depend on when the window system delivers pointer events; the real pointer stays parked.
TEST_F(ContextMenuScreen, ColoursAtRestAndUnderThePointer)
{
    // The false third flag is what disables Paste; the other rows stay available.
    auto* menu = MenuConstructor::createPresetMenu(&screen, &screen, {true, true, false, true, true, true});
    menu->showMenu(QPointF(120, 100));
    // Fatal on purpose: the geometry below is relative to the parent, so it equals the requested
    // point only if showMenu has placed the menu in content.
    ASSERT_EQ(menu->parentWidget(), content);
    // Top left at the point, as large as its rows.
    EXPECT_EQ(menu->geometry().topLeft(), QPoint(120, 100));
    // Five rows of 32, a separator of 1 and 8 of padding make 169.
    EXPECT_EQ(menu->height(), 8 + 5 * 32 + 1);
    EXPECT_NEAR(menu->width(), menu->getEstimatedWidth(), 2);

    OrvelMenuItem* rename = rowTitled(*menu, QStringLiteral("Rename"));
    OrvelMenuItem* paste = rowTitled(*menu, QStringLiteral("Paste"));
    // Index 4 because the separator follows the first four rows; Delete comes after it.
    OrvelMenuItem* separator = menu->items()[4];
    ASSERT_TRUE(rename && paste && separator->isSeparator);
    EXPECT_EQ(rename->width(), menu->width() - 8);
    EXPECT_EQ(separator->height(), 1);

    // Rows are 8 narrower than the menu, so x = 2 falls in the side padding and shows the plain
    // background, while x = 0 hits the border.
    EXPECT_TRUE(near(pixel(menu, QPoint(2, menu->height() / 2)), "111315"));
    EXPECT_TRUE(near(pixel(menu, QPoint(0, menu->height() / 2)), "4B4C4D"));
    // The separator line is inset: 20 from the left the line is painted, but 6 from either end the
    // menu background still shows, although the separator widget spans those points.
    const QPoint line = separator->geometry().topLeft();
    EXPECT_TRUE(near(pixel(menu, line + QPoint(20, 0)), "2C2D2E"));
    EXPECT_TRUE(near(pixel(menu, line + QPoint(6, 0)), "111315"));
    EXPECT_TRUE(near(pixel(menu, line + QPoint(separator->width() - 6, 0)), "111315"));

    // At rest: no highlight, light titles, grey key texts; the disabled Paste grey.
    for (OrvelMenuItem* row : menu->items())
        EXPECT_TRUE(row->selectedAreaView()->isHidden());
    EXPECT_EQ(titleColor(rename->titleLabel()), OrvelColors::defaultTextColor());
    EXPECT_EQ(keyTextColor(rename->rightSideView()->textFieldKey), OrvelColors::disabledTextColor());
    EXPECT_EQ(keyTextColor(rename->rightSideView()->textFieldKeyModificator), OrvelColors::disabledTextColor());
    EXPECT_EQ(titleColor(paste->titleLabel()), OrvelColors::disabledTextColor());
    EXPECT_TRUE(near(pixel(rename, highlightSpot(rename)), "111315"));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("context-menu-preset")));

    // The pointer on Rename: yellow highlight, dark title and key texts.
    rename->mouseEntered();
    EXPECT_TRUE(near(pixel(rename, highlightSpot(rename)), "F0C91F"));
    EXPECT_EQ(titleColor(rename->titleLabel()), OrvelColors::accent2());
    EXPECT_EQ(keyTextColor(rename->rightSideView()->textFieldKey), OrvelColors::accent2());
    EXPECT_EQ(keyTextColor(rename->rightSideView()->textFieldKeyModificator), OrvelColors::accent2());
    // Leaving: the key texts go grey, the title back to its own colour.
    rename->mouseExited();
    EXPECT_TRUE(near(pixel(rename, highlightSpot(rename)), "111315"));
    EXPECT_EQ(titleColor(rename->titleLabel()), OrvelColors::defaultTextColor());
    EXPECT_EQ(keyTextColor(rename->rightSideView()->textFieldKey), OrvelColors::disabledTextColor());

    // The disabled row shows nothing under the pointer.
    paste->mouseEntered();
    EXPECT_TRUE(paste->selectedAreaView()->isHidden());
    EXPECT_TRUE(near(pixel(paste, highlightSpot(paste)), "111315"));
    EXPECT_EQ(titleColor(paste->titleLabel()), OrvelColors::disabledTextColor());
    EXPECT_EQ(keyTextColor(paste->rightSideView()->textFieldKey), OrvelColors::disabledTextColor());
}

// The pointer is in place before the menu appears and never moves afterwards, so the row has to
// pick up the hover from being shown under it.
TEST_F(ContextMenuScreen, TheDeleteRowUnderARestingPointerTurnsRedAndDark)
{
    auto* menu = MenuConstructor::createPresetMenu(&screen, &screen, allOn(6));
    // The pointer rests where Delete will be: below four rows and the separator.
    QCursor::setPos(content->mapToGlobal(QPoint(120 + 30, 100 + 4 + 4 * 32 + 1 + 16)));
    menu->showMenu(QPointF(120, 100));
    OrvelMenuItem* remove = rowTitled(*menu, QStringLiteral("Delete"));
    ASSERT_TRUE(remove);
    OrvelImageView* icon = remove->rightSideView()->imageView;
    ASSERT_TRUE(icon);
    EXPECT_FALSE(remove->selectedAreaView()->isHidden());
    EXPECT_TRUE(near(pixel(remove, highlightSpot(remove)), "F2556F"));
    EXPECT_EQ(titleColor(remove->titleLabel()), OrvelColors::accent2());
    // While hovered, icon and title share one colour; they part only when the pointer leaves.
    EXPECT_EQ(icon->contentTintColor(), OrvelColors::accent2());
    EXPECT_TRUE(rowTitled(*menu, QStringLiteral("Rename"))->selectedAreaView()->isHidden());
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("context-menu-hover-delete")));

    // Leaving turns the icon grey, not to the title's colour.
    remove->mouseExited();
    EXPECT_EQ(icon->contentTintColor(), OrvelColors::disabledTextColor());
    EXPECT_EQ(titleColor(remove->titleLabel()), OrvelColors::defaultTextColor());
}

TEST_F(ContextMenuScreen, AChosenRowBlinksClosesTheMenuThenSendsItsAction)
{
    ClosedCounter closed;
    auto* menu = MenuConstructor::createPresetMenu(&screen, &screen, allOn(6));
    std::vector<std::string> order;
    // Takes a snapshot at the moment of closing: how many actions have been sent and whether some
    // row is still active. The string is compared later, which proves the order of events rather
    // than just their end result.
    menu->viewClosed = [&] {
        bool anyActive = false;
        for (OrvelMenuItem* row : menu->items())
            anyActive = anyActive || row->isActive;
        order.push_back(std::string("closed, actions sent ") + std::to_string(screen.calls.size()) +
                        (anyActive ? ", a row active" : ", all rows inactive"));
    };
    menu->showMenu(QPointF(300, 200));
    OrvelMenuItem* rename = rowTitled(*menu, QStringLiteral("Rename"));
    OrvelMenuItem* copy = rowTitled(*menu, QStringLiteral("Copy"));

    QTest::mouseClick(rename->button(), Qt::LeftButton);
    // The click only starts the blink. All rows, the chosen one included, are switched off at
    // once, and the menu still counts as the open one until the blink has run.
    EXPECT_TRUE(rename->isBlinking());
    for (OrvelMenuItem* row : menu->items())
        EXPECT_FALSE(row->isActive);
    EXPECT_EQ(ContextMenuObserver::shared().openMenu(), menu);
    // Another row takes no click meanwhile.
    QTest::mouseClick(copy->button(), Qt::LeftButton);
    EXPECT_FALSE(copy->isBlinking());

    ASSERT_TRUE(waitGone(menu));
    // A single entry also proves that the callback ran once, and "actions sent 0" that it ran
    // before the action.
    EXPECT_EQ(order, std::vector<std::string>{"closed, actions sent 0, all rows inactive"});
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].action, "rename");
    // Compares addresses only. The menu is gone by now, so rename must not be dereferenced here.
    EXPECT_EQ(screen.calls[0].row, rename);
    EXPECT_FALSE(screen.calls[0].rowActive);
    EXPECT_EQ(closed.count, 1);
}

// Because the menu is never shown, the test owns it through the unique_ptr and can inspect its
// rows after the action, which the click test above cannot.
TEST_F(ContextMenuScreen, TheChosenRowIsActiveAgainAfterItsAction)
{
    // Not shown: nothing takes it away, so it can be looked at afterwards.
    std::unique_ptr<OrvelContextMenu> menu(MenuConstructor::createPedalPresetMenu(&screen, &screen, allOn(4)));
    OrvelMenuItem* read = rowTitled(*menu, QStringLiteral("Read from pedal"));
    // Serves as the wake-up for the wait below and relies on the screen changing its object name
    // when an action reaches it. Qt emits this signal only when the name really changes.
    QSignalSpy acted(&screen, &QObject::objectNameChanged);
    read->buttonPressed();
    // Keys typed while the row blinks wait for its action (a new folder's
    // would take them as its name); this one asks for none: they go on.
    EXPECT_TRUE(TypeAhead::shared().isHolding());
    ASSERT_TRUE(acted.wait(10000));
    // The wait's event loop returns only after the handler that raised the signal has finished, so
    // whatever the row does right after its action, in that same handler, is visible here.
    EXPECT_FALSE(TypeAhead::shared().isHolding());
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].action, "readFromPedal");
    // Inactive while the action ran, active again afterwards: the recorded flag and the live one
    // below are meant to differ.
    EXPECT_FALSE(screen.calls[0].rowActive);
    EXPECT_TRUE(read->isActive);
    // The others stay as the close left them.
    EXPECT_FALSE(rowTitled(*menu, QStringLiteral("Rename"))->isActive);
}

TEST_F(ContextMenuScreen, AnInactiveRowIgnoresClicksAndAGoneTargetGetsNothing)
{
    auto* menu = MenuConstructor::createPresetMenu(&screen, &screen, {true, true, false, true, true, true});
    int closes = 0;
    menu->viewClosed = [&closes] { ++closes; };
    menu->showMenu(QPointF(300, 200));
    OrvelMenuItem* paste = rowTitled(*menu, QStringLiteral("Paste"));
    QTest::mouseClick(paste->button(), Qt::LeftButton);
    EXPECT_FALSE(paste->isBlinking());
    EXPECT_EQ(ContextMenuObserver::shared().openMenu(), menu);
    EXPECT_TRUE(rowTitled(*menu, QStringLiteral("Rename"))->isActive);
    EXPECT_EQ(closes, 0);

    // A menu whose screen has gone still closes, and sends nothing.
    auto gone = std::make_unique<Screen>();
    // Uses its own Screen rather than the fixture's, because the target has to be destroyed while
    // the menu is still open.
    auto* orphan = MenuConstructor::createDeletedNodeMenu(gone.get(), gone.get());
    int orphanCloses = 0;
    orphan->viewClosed = [&orphanCloses] { ++orphanCloses; };
    orphan->showMenu(QPointF(500, 200));
    // Showing the orphan displaced the first menu. That is not a close in the sense of viewClosed,
    // which is why closes is still 0 at the end.
    EXPECT_TRUE(waitGone(menu));
    // Must come before the click: the row is then chosen with its target already destroyed.
    gone.reset();
    QTest::mouseClick(rowTitled(*orphan, QStringLiteral("Restore"))->button(), Qt::LeftButton);
    EXPECT_TRUE(waitGone(orphan));
    EXPECT_EQ(orphanCloses, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(ContextMenuScreen, OneOpenMenuAtATime)
{
    ClosedCounter closed;
    // Nothing open: a close request calls nothing.
    auto* a = MenuConstructor::createPedalPickerMenu(&screen, &screen);
    int aClosed = 0;
    a->viewClosed = [&aClosed] { ++aClosed; };
    // The menu has not been shown yet, so the request leaves it untouched and it can still be
    // opened below.
    a->closePopupWindow();
    EXPECT_EQ(aClosed, 0);
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());

    a->showMenu(QPointF(100, 100));
    ASSERT_EQ(ContextMenuObserver::shared().openMenu(), a);
    ASSERT_FALSE(a->monitorClicks.empty());
    auto* b = MenuConstructor::createIRRootMenu(&screen, &screen, {true});
    int bClosed = 0;
    b->viewClosed = [&bClosed] { ++bClosed; };
    b->showMenu(QPointF(400, 300));
    // A goes without its callback; its click monitors are gone before it is.
    EXPECT_EQ(ContextMenuObserver::shared().openMenu(), b);
    // The displaced menu outlives the handover for a moment. The guarded pointer confirms that
    // before its monitors are read; after the wait that read would no longer be valid.
    QPointer<OrvelContextMenu> stillThere(a);
    ASSERT_TRUE(stillThere);
    EXPECT_TRUE(a->monitorClicks.empty());
    EXPECT_TRUE(waitGone(a));
    EXPECT_EQ(aClosed, 0);
    // The notification and viewClosed are separate: a displaced menu posts the first without
    // calling the second.
    EXPECT_EQ(closed.count, 1);

    // A right press outside closes B; its end is posted once, and reaches the
    // handler subscribed through it.
    QObject listener;
    int heard = 0;
    b->subscribeToDeinitNotification(&listener, [&heard](const AppNotification&) { ++heard; });
    // The press at (900, 650) lies well away from the menu opened at (400, 300). The callback and
    // the observer are checked straight after it, without waiting, so both must be updated during
    // the press itself.
    clickWindow(*window, QPoint(900, 650), Qt::RightButton);
    EXPECT_EQ(bClosed, 1);
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
    EXPECT_TRUE(waitGone(b));
    EXPECT_EQ(closed.count, 2);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(ContextMenuScreen, ACloseRequestAlsoClosesTheSubmenu)
{
    auto* menu = MenuConstructor::createIRFileMenu(&screen, &screen, allOn(3));
    menu->showMenu(QPointF(100, 100));
    auto* submenu = MenuConstructor::createIRMixedMenu(&screen, &screen, {true});
    // Changing a widget's parent hides it in Qt, so show has to follow.
    submenu->setParent(content);
    submenu->show();
    // Registers the submenu beside the open menu instead of displacing it, as a second showMenu
    // would.
    ContextMenuObserver::shared().willOpenSubContextMenu(submenu);
    ASSERT_EQ(ContextMenuObserver::shared().openSubmenu(), submenu);

    const QPointer<OrvelContextMenu> menuLeft(menu);
    menu->closePopupWindow();
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
    EXPECT_FALSE(ContextMenuObserver::shared().openSubmenu());
    EXPECT_TRUE(waitGone(submenu));
    // Both fade out together: the menu may be gone already.
    EXPECT_TRUE(!menuLeft || waitGone(menuLeft.data()));
}

TEST_F(ContextMenuScreen, TheDeletedAndImpulseResponseRootMenus)
{
    auto* deleted = MenuConstructor::createDeletedNodeMenu(&screen, &screen);
    deleted->showMenu(QPointF(200, 120));
    // Three rows and two separators of 1: 8 + 96 + 2 = 106.
    EXPECT_EQ(deleted->height(), 8 + 3 * 32 + 2);
    OrvelMenuItem* all = rowTitled(*deleted, QStringLiteral("Delete All"));
    ASSERT_TRUE(all);
    EXPECT_EQ(titleColor(all->titleLabel()), OrvelColors::redCrl9());
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("context-menu-deleted")));

    // Sixty folders on the pedal: the root menu offers no new one.
    const auto full = ContextMenuRules::irManagerMenu({ContextMenuRules::IRTree::deviceMemory, {}, 60});
    ASSERT_TRUE(full);
    auto* root = MenuConstructor::createMenu(*full, &screen, &screen);
    root->showMenu(QPointF(200, 400));
    // Waiting for the displaced menu here and below keeps it from lingering in the pictures saved
    // later.
    EXPECT_TRUE(waitGone(deleted));
    OrvelMenuItem* create = rowTitled(*root, QStringLiteral("Create new folder"));
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->isActive);
    // At the limit the row is disabled rather than removed, so the height is still one row plus
    // padding, 40.
    EXPECT_EQ(root->height(), 8 + 32);

    auto* roomy = MenuConstructor::createIRRootMenu(&screen, &screen, {true});
    roomy->showMenu(QPointF(200, 400));
    EXPECT_TRUE(waitGone(root));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("context-menu-ir-root")));

    // Near the bottom edge a menu ends at the point instead.
    auto* low = MenuConstructor::createDeletedNodeMenu(&screen, &screen);
    low->showMenu(QPointF(200, 680));
    // QRect::bottom is top + height - 1, so 1 is added to get the edge itself. At a height of 106
    // the menu starts at 574 and ends at the requested 680.
    EXPECT_EQ(low->geometry().bottom() + 1, 680);
}

// Not based on the fixture: it creates its own application, and the declaration order keeps the
// factory and the delegate alive until after the window has been destroyed.
TEST(ContextMenuInTheMainWindow, ALibraryPresetMenuNearTheRightEdgeOpensLeftOfThePointAndRenames)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    QCursor::setPos(QPoint(1580, 980));
    screentest::TemporarySettings settings;
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    ControllerFactory factory{ControllerFactory::Startup{}};
    AppDelegate delegate{nullptr};
    auto window = std::make_unique<MainWindow>();
    auto* controller = new MainWindowController;
    controller->setScreens(MainWindowController::factoryScreens(&factory));
    window->setController(controller);
    MainWindowController::restoreAppFrame(window.get());
    controller->viewDidLoad();
    delegate.applicationDidFinishLaunching(window.get(), false);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));

    // Stands in as the target, so choosing Rename is recorded here and renames nothing in the
    // window's own library.
    Screen library;
    const auto choice = ContextMenuRules::libraryMenu({{{ContextMenuRules::LibraryRowKind::preset, false}}});
    ASSERT_TRUE(choice);
    auto* menu = MenuConstructor::createMenu(*choice, &library, &library);
    QWidget* host = window->centralWidget();
    ASSERT_TRUE(host);
    // Placement uses the estimated width, not the laid-out one, so the expected position is
    // computed from it. With a host 1000 wide and an estimate of 200.5, the left edge is floor(960
    // - 200.5) = 759.
    const double estimated = menu->getEstimatedWidth();
    const QPointF point(host->width() - 40, 200);
    menu->showMenu(point);
    ASSERT_EQ(menu->parentWidget(), host);
    EXPECT_EQ(menu->x(), static_cast<int>(std::floor(point.x() - estimated)));
    EXPECT_EQ(menu->y(), 200);
    EXPECT_LE(menu->geometry().right(), host->width());
    for (OrvelMenuItem* row : menu->items()) {
        if (!row->isSeparator) {
            EXPECT_FALSE(row->button()->accessibleName().isEmpty());
        }
    }
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("context-menu-main-window")));

    OrvelMenuItem* rename = rowTitled(*menu, QStringLiteral("Rename"));
    ASSERT_TRUE(rename);
    QTest::mouseClick(rename->button(), Qt::LeftButton);
    EXPECT_TRUE(waitGone(menu));
    ASSERT_EQ(library.calls.size(), 1u);
    EXPECT_EQ(library.calls[0].action, "rename");
    EXPECT_EQ(library.calls[0].row, rename);
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());

    // The window is destroyed explicitly while the application still exists. No event loop runs
    // afterwards, so objects queued with deleteLater are flushed by hand.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ContextMenuScreen, AScreenReaderFindsTheMenuInTheWindowWithItsItemsNamed)
{
    auto* menu = MenuConstructor::createPresetMenu(&screen, &screen, {true, true, false, true, true, true});
    menu->showMenu(QPointF(120, 100));
    // The menu is an element of the window's tree, under the content it opened over.
    QAccessibleInterface* found = nullptr;
    // Walks the accessibility tree depth first with an explicit stack, starting at the window, so
    // finding the menu proves it is reachable and not merely that it has an interface of its own.
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(window.get())};
    while (!pending.empty() && !found) {
        QAccessibleInterface* element = pending.back();
        pending.pop_back();
        // Skipping an invisible element skips its whole subtree too, so the menu is found only if
        // all its ancestors are reported visible.
        if (!element || element->state().invisible)
            continue;
        if (element->object() == menu)
            found = element;
        for (int i = 0; i < element->childCount(); ++i)
            pending.push_back(element->child(i));
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->role(), QAccessible::PopupMenu);

    // Items named by their titles; the one that cannot be chosen is
    // unavailable and offers nothing to press; separators are separators.
    int items = 0;
    for (OrvelMenuItem* row : menu->items()) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(element);
        if (row->isSeparator) {
            EXPECT_EQ(element->role(), QAccessible::Separator);
            continue;
        }
        ++items;
        EXPECT_EQ(element->role(), QAccessible::MenuItem);
        EXPECT_EQ(element->text(QAccessible::Name), row->titleText());
        const bool available = row->titleText() != QStringLiteral("Paste");
        EXPECT_EQ(element->state().disabled, !available) << row->titleText().toStdString();
        // Required of the disabled row as well: it keeps its action interface and merely leaves
        // the press action out of the list.
        ASSERT_TRUE(element->actionInterface());
        EXPECT_EQ(element->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                  available)
            << row->titleText().toStdString();
    }
    // Guards against the loop passing on an empty or shortened menu: the separator was skipped,
    // leaving five titled rows.
    EXPECT_EQ(items, 5);
}
