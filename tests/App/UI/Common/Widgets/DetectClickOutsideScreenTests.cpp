#include "UI/Common/Widgets/DetectClickOutside.h"

#include "App/UI/ScreenTestSupport.h"

#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A window that counts the presses reaching it from its children.
class Root : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// An adopter of the behaviour, its own target and in its own ignore list.
class Popup : public QWidget, public DetectClickOutsideProtocol {
public:
    using QWidget::QWidget;
    int closes = 0;
    void watch(QList<QPointer<QWidget>> ignoring = {})
    {
        ignoring.append(this);
        addDetectOutsideClick(ignoring, [this] { ++closes; });
    }

protected:
    QWidget* detectingView() override { return this; }
};

struct Reports : OutsideClickViewDelegate {
    int count = 0;
    void detectClickOutside(OutsideClickView*) override { ++count; }
};

class ClickOutsideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        button = new QPushButton(QStringLiteral("READ"), &root);
        button->setGeometry(500, 100, 120, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        aside = new QWidget(&root);
        aside->setGeometry(500, 300, 100, 100);
        other = new QWidget(&root);
        other->setGeometry(650, 300, 100, 100);
    }
    // A container beside the button, reporting to `reports`.
    OutsideClickView* makeContainer()
    {
        auto* container = new OutsideClickView(&root);
        container->setGeometry(100, 100, 200, 200);
        container->setOutsideClickDelegate(&reports);
        return container;
    }
    void show() { ASSERT_TRUE(screentest::showAndExpose(root, QRect(80, 80, 800, 600))); }
    // A press and release of `button` at the centre of `widget`, through the window.
    void click(QWidget* widget, Qt::MouseButton which = Qt::LeftButton)
    {
        const QPoint at = widget->mapTo(&root, widget->rect().center());
        QTest::mousePress(root.windowHandle(), which, {}, at);
        QTest::mouseRelease(root.windowHandle(), which, {}, at);
    }

    screentest::Application app;
    Root root;
    QPushButton* button = nullptr;
    QWidget* aside = nullptr;
    QWidget* other = nullptr;
    int buttonClicks = 0;
    Reports reports;
};

} // namespace

TEST_F(ClickOutsideTest, APressOutsideRunsTheActionAndStillReachesItsTarget)
{
    auto* popup = new Popup(&root);
    popup->setGeometry(100, 100, 200, 200);
    show();
    popup->watch({aside});

    click(button);
    EXPECT_EQ(popup->closes, 1);
    EXPECT_EQ(buttonClicks, 1) << "the press went on to the button";
    click(button, Qt::RightButton);
    EXPECT_EQ(popup->closes, 2);

    // Inside the view or a view to ignore: nothing.
    click(popup);
    click(aside);
    EXPECT_EQ(popup->closes, 2);
    // Releases and moves never count.
    QTest::mouseMove(root.windowHandle(), QPoint(700, 500));
    QTest::mouseRelease(root.windowHandle(), Qt::LeftButton, {}, QPoint(700, 500));
    EXPECT_EQ(popup->closes, 2);

    // Views added to the view's own list count from the next press on.
    popup->ignoreClickViews.append(other);
    click(other);
    EXPECT_EQ(popup->closes, 2);
    click(button);
    EXPECT_EQ(popup->closes, 3);
}

TEST_F(ClickOutsideTest, APressIsJudgedByWhereTheViewIsInItsWindow)
{
    // The view sits at (0, 0) of a parent that is itself 400 points in: a
    // press at window point (50, 50) is outside it, one at (450, 50) inside.
    auto* holder = new QWidget(&root);
    holder->setGeometry(400, 0, 100, 100);
    auto* popup = new Popup(holder);
    popup->setGeometry(0, 0, 100, 100);
    // A second window whose own point (450, 50) is no press inside the view.
    QWidget elsewhere;
    show();
    ASSERT_TRUE(screentest::showAndExpose(elsewhere, QRect(900, 80, 600, 200)));
    popup->watch();

    QTest::mousePress(root.windowHandle(), Qt::LeftButton, {}, QPoint(450, 50));
    QTest::mouseRelease(root.windowHandle(), Qt::LeftButton, {}, QPoint(450, 50));
    EXPECT_EQ(popup->closes, 0);
    QTest::mousePress(root.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(root.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(popup->closes, 1);
    QTest::mousePress(elsewhere.windowHandle(), Qt::LeftButton, {}, QPoint(450, 50));
    QTest::mouseRelease(elsewhere.windowHandle(), Qt::LeftButton, {}, QPoint(450, 50));
    EXPECT_EQ(popup->closes, 2);
}

TEST_F(ClickOutsideTest, InstallingAgainReplacesTheMonitors)
{
    auto* popup = new Popup(&root);
    show();
    const std::size_t before = LocalClickMonitors::shared().installedCount();
    popup->watch();
    popup->watch();
    EXPECT_EQ(popup->monitorClicks.size(), 2u);
    EXPECT_EQ(LocalClickMonitors::shared().installedCount(), before + 2);
    click(button);
    EXPECT_EQ(popup->closes, 1) << "one monitor per button";

    popup->removeCloseOnOutsideClick();
    popup->removeCloseOnOutsideClick();
    EXPECT_EQ(LocalClickMonitors::shared().installedCount(), before);
    click(button);
    EXPECT_EQ(popup->closes, 1);

    // A destroyed view leaves no monitor behind.
    popup->watch();
    delete popup;
    EXPECT_EQ(LocalClickMonitors::shared().installedCount(), before);
    click(button);
    EXPECT_EQ(buttonClicks, 3);
}

TEST_F(ClickOutsideTest, TheContainerReportsTheFirstOutsidePressOnly)
{
    auto* container = makeContainer();
    show();

    click(container);
    EXPECT_EQ(reports.count, 0);
    EXPECT_EQ(root.presses, 1) << "an inside press goes on";
    click(button);
    click(button);
    EXPECT_EQ(reports.count, 1);
    EXPECT_TRUE(container->isVisible()) << "not self-removable: it stays";

    // Watching again, ignoring a view.
    container->setIgnoreViews({aside});
    click(aside);
    EXPECT_EQ(reports.count, 1);

    // Inside presses stop at the container when interaction is off.
    container->userIntercationEnabled = false;
    const int reachedRoot = root.presses;
    click(container);
    EXPECT_EQ(root.presses, reachedRoot);
    EXPECT_EQ(reports.count, 1);

    // A self-removable container leaves on the outside press.
    container->selfRemovable = true;
    const QPointer<OutsideClickView> watched = container;
    click(button);
    EXPECT_EQ(reports.count, 2);
    EXPECT_TRUE(watched.isNull() || watched->parentWidget() == nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(buttonClicks, 3);
}

TEST_F(ClickOutsideTest, ForcedRemovalTellsNobody)
{
    auto* container = makeContainer();
    show();
    container->forceRemoveReferences();
    EXPECT_TRUE(container->monitorClicks.empty());
    EXPECT_EQ(container->parentWidget(), nullptr);
    click(button);
    EXPECT_EQ(reports.count, 0);
}
