#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Widgets/Popups/PopupHost.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "SystemLayer/AppNotificationCenter.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using popuptest::clickWindow;
using popuptest::PopupHostTest;
using popuptest::waitGone;

namespace {

// Counts "contextMenuClosed" for as long as it lives.
struct ClosedCounter {
    ClosedCounter()
    {
        AppNotificationCenter::defaultCenter().addObserver(&observer, NotificationName::contextMenuClosed,
                                                           [this](const AppNotification&) { ++count; });
    }
    QObject observer;
    int count = 0;
};

} // namespace

TEST(PopupPlacement, FollowsTheRuleInCoordinatesThatGrowUpward)
{
    // In a container of 1000 x 700 in a window 700 high; `y` grows upward.
    const QRectF container(0, 0, 1000, 700);
    const auto place = [&](double x, double y, double w, double h, bool limit) {
        const QRectF qt = PopupWindowView::placement(QPointF(x, 700 - y), QSizeF(w, h), w, container, 700, limit);
        // Left and bottom edges upward, as the rule states them.
        return QPointF(qt.x(), 700 - qt.bottom());
    };
    const struct {
        double x, y, w, h;
        bool limit;
        double left, bottom;
    } cases[] = {
        {800, 100, 200, 100, false, 800, 100},  // room equal to the width: stays right
        {801, 100, 200, 100, false, 601, 100},  // one point less: right edge on the point
        {100, 100, 950, 100, false, -850, 100}, // the left edge is not clamped
        {300, 600, 100, 200, false, 300, 470},  // moved down to 30 below the top
        {300, 50, 100, 200, true, 300, -100},   // limited to the point's height
        {300, 50, 100, 200, false, 300, 50},    {300, 100, 100, 800, false, 300, -130}, // taller than the window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " " << c.limit);
        EXPECT_EQ(place(c.x, c.y, c.w, c.h, c.limit), QPointF(c.left, c.bottom));
    }
    // As Qt geometry: the top edge at 30 from the window's top.
    EXPECT_EQ(PopupWindowView::placement(QPointF(300, 100), QSizeF(100, 200), 100, container, 700, false),
              QRectF(300, 30, 100, 200));
}

TEST_F(PopupHostTest, ShowsOnTheMainWindowsContentAsTheOneOpenPopup)
{
    ClosedCounter closed;
    auto* first = new PopupWindowView(QSizeF(200, 120));
    int firstClosed = 0;
    first->viewClosed = [&firstClosed] { ++firstClosed; };
    first->showMenu(QPointF(100, 500));
    EXPECT_EQ(first->parentWidget(), content);
    EXPECT_EQ(first->geometry(), QRect(100, 380, 200, 120));
    EXPECT_EQ(ContextMenuObserver::shared().openMenu(), first);
    auto* label = new QLabel(QStringLiteral("A popup"), first);
    label->setGeometry(16, 16, 160, 24);
    label->show();
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("popup-placement")));

    // A second popup closes the first without its callback; the first fades out and goes.
    auto* second = new PopupWindowView(QSizeF(100, 100));
    second->showMenu(QPointF(500, 300), content);
    EXPECT_EQ(ContextMenuObserver::shared().openMenu(), second);
    EXPECT_TRUE(first->monitorClicks.empty());
    EXPECT_TRUE(waitGone(first));
    EXPECT_EQ(firstClosed, 0);
    EXPECT_EQ(closed.count, 1);

    // One never shown posts too when it goes.
    delete new PopupWindowView(QSizeF(10, 10));
    EXPECT_EQ(closed.count, 2);
}

TEST_F(PopupHostTest, APressOutsideClosesThePopupAndStillReachesItsTarget)
{
    auto* button = new QPushButton(QStringLiteral("Under"), content);
    button->setGeometry(700, 600, 120, 40);
    button->show();
    QSignalSpy pressed(button, &QPushButton::clicked);
    auto* target = new popuptest::PressTarget(content);
    target->setGeometry(700, 500, 120, 40);
    target->show();
    auto* ignored = new QWidget(content);
    ignored->setGeometry(10, 10, 50, 50);
    ignored->show();

    for (const Qt::MouseButton kind : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(kind == Qt::LeftButton ? "left" : "right");
        auto* popup = new PopupWindowView(QSizeF(200, 200));
        popup->ignoreClickViews.append(ignored);
        int closes = 0;
        popup->viewClosed = [&closes] { ++closes; };
        popup->showMenu(QPointF(100, 400));

        // Inside the popup, or in an ignored view: it stays open.
        clickWindow(*window, popup->geometry().center(), kind);
        clickWindow(*window, QPoint(20, 20), kind);
        EXPECT_EQ(ContextMenuObserver::shared().openMenu(), popup);
        EXPECT_EQ(closes, 0);

        const QPoint outside = kind == Qt::LeftButton ? QPoint(760, 620) : QPoint(760, 520);
        clickWindow(*window, outside, kind);
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
        EXPECT_TRUE(waitGone(popup));
    }
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(target->right, 1);
}

TEST_F(PopupHostTest, AnObserverSubscribedThroughAPopupHearsEveryEndUntilItsPopupGoes)
{
    QObject observer;
    int heard = 0;
    auto* through = new PopupWindowView(QSizeF(50, 50));
    through->subscribeToDeinitNotification(&observer, [&heard](const AppNotification&) { ++heard; });
    delete new PopupWindowView(QSizeF(50, 50));
    EXPECT_EQ(heard, 1);
    // Its own end is heard, then the observer is dropped from every name.
    int other = 0;
    AppNotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("somethingElse"),
                                                       [&other](const AppNotification&) { ++other; });
    delete through;
    EXPECT_EQ(heard, 2);
    delete new PopupWindowView(QSizeF(50, 50));
    AppNotificationCenter::defaultCenter().post(QStringLiteral("somethingElse"));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(other, 0);
}

// The window a popup opens in is the installed host, which the search of the
// top-level windows would not find; once the host has gone, the first main
// window there is again.
TEST_F(PopupHostTest, OpensInTheInstalledHostWhileItLives)
{
    // A main window laid inside the fixture's content, not a window of its own.
    QPointer<QMainWindow> host = new QMainWindow(content);
    host->setWindowFlags(Qt::Widget);
    auto* hostContent = new QWidget;
    hostContent->setObjectName(QStringLiteral("hostContent"));
    host->setCentralWidget(hostContent);
    host->setGeometry(20, 20, 600, 400);
    host->show();
    ASSERT_EQ(PopupWindowView::firstMainWindow(), window.get()) << "no host yet";

    PopupHost::install(host);
    EXPECT_EQ(PopupWindowView::firstMainWindow(), host.data());
    auto* popup = new PopupWindowView(QSizeF(120, 60));
    popup->showMenu(QPointF(40, 300));
    EXPECT_EQ(popup->parentWidget(), hostContent);
    EXPECT_EQ(ContextMenuObserver::shared().openMenu(), popup);
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("popup-in-host")));

    delete host.data();
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu()) << "it went with its window";
    EXPECT_EQ(PopupWindowView::firstMainWindow(), window.get());
}

TEST(PopupWithoutWindow, ShowsAndRegistersNothing)
{
    screentest::Application app;
    PopupWindowView popup(QSizeF(50, 50));
    popup.showMenu(QPointF(10, 10));
    EXPECT_FALSE(popup.parentWidget());
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
}
