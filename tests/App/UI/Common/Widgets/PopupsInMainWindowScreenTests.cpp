/*
 * Opens a drop-down menu over the bottom panel of a fully built main window, clicks one of its
 * rows, and checks that the delegate hears the row's position and that the menu goes away. The
 * controller gets its screens from the factory, and the window is restored, launched and exposed
 * before the menu is placed in the controller's coordinates.
 */
#include "Supporting/AppDelegate.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Seams/ResizableCustomView.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Positions are kept in a list, so a row reported twice fails the check just as a wrong row does.
struct Picks : DropDownMenuDelegate {
    void newValueSelected(int position, PopupWindowView*) override { positions.push_back(position); }
    std::vector<int> positions;
};

} // namespace

TEST(PopupsInTheMainWindow, ADropDownOverTheBottomPanelReportsItsRowAndGoes)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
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

    // A MIDI channel list over the bottom panel, as the editor's list control opens it.
    DropDownMenu::Choices channels;
    for (int channel = 1; channel <= 4; ++channel)
        channels.emplace(channel, DropDownMenu::Choice{QStringLiteral("channel %1").arg(channel), true, nullptr});
    auto* menu = new DropDownMenu(140, channels, true, {0});
    Picks picks;
    menu->setDelegate(&picks);
    QWidget* bottom = controller->editorBottomPanel;
    // The menu ends up as a child of the controller, so the panel's point is converted to the
    // controller's coordinates first.
    const QPoint at = bottom->mapTo(controller, QPoint(200, 200));
    menu->showMenu(QPointF(at));
    ASSERT_EQ(menu->parentWidget(), controller);
    EXPECT_TRUE(bottom->geometry()
                    .translated(bottom->parentWidget()->mapTo(controller, QPoint()))
                    .intersects(menu->geometry()));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("drop-down-main-window")));

    // The channel keys start at 1, while the position expected back is 2, the zero-based index of
    // the row clicked.
    QTest::mouseClick(menu->rows()[2]->button(), Qt::LeftButton);
    EXPECT_TRUE(popuptest::waitGone(menu));
    EXPECT_EQ(picks.positions, std::vector<int>{2});
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());

    window.reset();
    // No event loop runs after this, so objects waiting in deleteLater() are deleted here, while
    // the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
