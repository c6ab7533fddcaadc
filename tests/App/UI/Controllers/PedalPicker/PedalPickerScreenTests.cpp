/*
 * Drives the pedal strip of the main window through real widgets, from a listed device or a mouse
 * or key press to the tiles, underline, menus and updater window that result. The fixture builds
 * the chain in order: a router with its sub-screens, the strip, then the presenter bridge that
 * links the two, all over a device manager of its own. Devices go in through the manager and reach
 * the strip as reports on the main thread, so tests wait on the strip's state and don't read it
 * straight after a change. One last test needs none of this and feeds records directly to a single
 * tile.
 */
#include "Controllers/PedalPicker/PedalPickerInterractor.h"
#include "Controllers/PedalPicker/PedalPickerPresenter.h"
#include "Registry/DeviceType.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "Shell/SheetFlags.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"
#include "UI/Controllers/PedalPicker/PedalPickerRouter.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "UI/Common/Seams/WindowHost.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "UI/Controllers/Updater/UpdaterWidgets.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"

#include "App/UI/Common/Widgets/ContextMenu/ContextMenuTestSupport.h"
#include "App/UI/EngineTestScope.h"
#include "App/UI/ScreenTestSupport.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QAccessible>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Milliseconds, and only a ceiling: the waits return as soon as their condition holds, so a large
// value costs time in a failing run alone.
constexpr int kLimit = 30000;

// A listed pedal on the cable whose answers the test sets.
class Pedal : public DC::BaseDevice {
public:
    // The key doubles as serial number and name. That is why the accessible names show it after
    // "ESN" and the updater's setup reports it as the device name.
    Pedal(DC::DeviceType type, const std::string& key, std::int64_t created) : BaseDevice(type)
    {
        setSerialNumber(key);
        mFidpid = DC::DeviceTypes::FidPidFromType(type);
        mCreationDate = created;
        setName(key);
    }
    // Done in this destructor and not left to the base: once its body has ended, a virtual call
    // from work still queued would no longer reach the overrides below.
    ~Pedal() override { shutdownQueues(); }
    bool isHardwareConnected() const override { return connected; }
    bool isUpdateRequired() override { return updateRequired; }
    std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() override
    {
        auto setup = std::make_unique<Updater::UpdaterSetup>();
        setup->deviceName = getName();
        return setup;
    }
    bool connected = true;
    bool updateRequired = false;
};

// The device is handed its own shared pointer, which exists only after make_shared has returned,
// so this can't move into the constructor. Make pedals here and not with make_shared alone.
std::shared_ptr<Pedal> pedal(DC::DeviceType type, const std::string& key, std::int64_t created)
{
    auto device = std::make_shared<Pedal>(type, key, created);
    device->setSharedPtr(device);
    return device;
}

PedalPickerUIModel record(UIPedalType type, bool connected, bool isVirtual, bool update)
{
    PedalPickerUIModel model;
    model.pedalType = type;
    model.isPedalConnected = connected;
    model.isVirtualPedal = isVirtual;
    model.isUpdateRequired = update;
    return model;
}

// The main window's part: the updater covers the window's content.
struct Host : PedalPickerViewControllerDelegate {
    // The parent is set first because the geometry is in the content's own coordinates. Qt hides a
    // widget when its parent changes, so show() has to follow, and raise() puts it above the
    // strip, which is a child of the same content.
    void showUpdaterWindow(QWidget* updater) override
    {
        ++shown;
        updater->setParent(content);
        updater->setGeometry(content->rect());
        updater->show();
        updater->raise();
    }
    QWidget* content = nullptr;
    int shown = 0;
};

struct Clicks : PedalPickerPedalViewDelegate {
    void pedalSelected(PedalPickerPedalView*) override { ++selected; }
    void pedalRightClicked(PedalPickerPedalView*, QPointF) override { ++rightClicks; }
    int selected = 0;
    int rightClicks = 0;
};

// The state is checked first because a finished signal that has already gone out doesn't come
// again: spying on a stopped animation would wait out the whole limit and return false. Call it
// only after the change that starts the animation has been seen, or it returns true too early.
bool waitFinished(QVariantAnimation* animation)
{
    if (animation->state() != QAbstractAnimation::Running)
        return true;
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    return finished.wait(kLimit);
}

// The strip as the screen factory and the main window make it, over a
// device manager of the test's own, in a main window whose content is the
// menus' container.
class PickerStrip : public ::testing::Test {
protected:
    // The sub-screens go to the router before the strip is made and linked. An ASSERT that fails
    // here skips the test body, but TearDown still runs, so it has to cope with a half-built
    // fixture.
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        window = std::make_unique<QMainWindow>();
        content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        // A plain child widget paints no background of its own unless autofill is on, so the
        // palette colour needs both settings to show.
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, OrvelColors::activePanelControl());
        content->setPalette(palette);
        content->setAutoFillBackground(true);
        window->setCentralWidget(content);
        host.content = content;

        router = std::make_unique<PedalPickerRouter>();
        // What the shell hands the router: the open sheets keep the menus
        // shut, and the updater window.
        SubScreens screens;
        screens.sheetIsOpen = [] { return anotherSheetIsExist(); };
        screens.updaterWindow = [] { return new UpdaterWindow(); };
        router->setSubScreens(std::move(screens));
        // Owned by the content through Qt's parent link, so the raw pointer is never deleted here
        // and is dead once the window is reset.
        strip = new PedalPickerViewController(content);
        bridge = static_cast<PedalPickerPresenterWrapper*>(router->getPresenter());
        strip->presenter = bridge;
        bridge->linkController(strip);
        strip->setDelegate(&host);
        // 800 points for the tiles beside the add tile.
        strip->setGeometry(0, 0, 852, 56);
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 900, 300)));
        // Guards the numbers the tests work with: 852 wide less 52 for the add tile leaves 800. If
        // the add tile changes its width, this fails first, and not some tile width further down.
        ASSERT_EQ(strip->mainContainerView()->width() - strip->addButtonContainer()->width(), 800);
    }

    // The order matters. An open menu loses its callback before anything it could call into goes
    // away, then the router goes while the strip still lives, then the window takes the content
    // and the strip with it.
    void TearDown() override
    {
        if (PopupWindowView* open = ContextMenuObserver::shared().openMenu())
            open->viewClosed = nullptr;
        ContextMenuObserver::shared().willOpenContextMenu(nullptr);
        router.reset();
        window.reset();
        // Reports still on their way to the main thread hold pedals: they go now.
        QCoreApplication::processEvents();
        // processEvents() leaves deleteLater() requests pending when no event loop is running, so
        // they are sent by hand, while the application object still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits for as many tiles as the manager lists, not as many as were passed in, so it also
    // holds when devices were there before the call.
    void list(const std::vector<std::shared_ptr<DC::BaseDevice>>& devices)
    {
        for (const auto& device : devices)
            devices_.manager->addDeviceToList(device->getKey(), device);
        const std::size_t count = devices_.manager->getDeviceList().size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip->pedalViews().size() == count; }, kLimit));
    }

    // Members are destroyed in reverse order, so the application has to stay first: widgets may
    // not outlive it. The platform services likewise stand before the device manager and outlive
    // it.
    screentest::Application app;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    enginetest::DeviceManagerScope devices_;
    std::unique_ptr<QMainWindow> window;
    QWidget* content = nullptr;
    Host host;
    std::unique_ptr<PedalPickerRouter> router;
    PedalPickerPresenterWrapper* bridge = nullptr;
    PedalPickerViewController* strip = nullptr;
};

} // namespace

TEST_F(PickerStrip, TilesAreAsWideAsTheRoomAllowsAndTheUnderlineFindsTheFirstTile)
{
    // No tiles need no room. One tile would have nearly all of the 800 points but stops at the
    // full width of 78.
    EXPECT_EQ(strip->layoutPedalViewsInStackView(0), QSizeF(0, 0));
    EXPECT_EQ(strip->layoutPedalViewsInStackView(1), QSizeF(78, 36));
    // The expected widths fit the room less 4 points, less 2 for each tile, shared out evenly:
    // (800 - 4 - 20) / 10 = 77.6.
    EXPECT_DOUBLE_EQ(strip->layoutPedalViewsInStackView(10).width(), 77.6);
    // Very many tiles stop at the narrowest width; the rest is cut off.
    EXPECT_DOUBLE_EQ(strip->layoutPedalViewsInStackView(100).width(), 24);

    auto osmuth = pedal(DC::Osmuth, "ESN-1", 1);
    auto tobb = pedal(DC::Tobb, "ESN-2", 2);
    auto jq = pedal(DC::CendralJQ, "ESN-3", 3);
    list({osmuth, tobb, jq});
    ASSERT_TRUE(waitFinished(strip->underlineAnimation()));
    // Made current by the device manager; the underline under tile 0.
    EXPECT_EQ(strip->selectedIndex(), 0);
    // A tile of 78 and a gap of 2 make steps of 80, so tile 1 starts at 80. The underline's lead
    // is 2 more than its tile's position: 2 for tile 0.
    EXPECT_DOUBLE_EQ(strip->underlineLead(), 2);
    EXPECT_DOUBLE_EQ(strip->underlineWidth(), 78);
    EXPECT_EQ(strip->pedalViews()[1]->geometry(), QRect(80, 0, 78, 36));
    const QRect line = strip->underlineView()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it:
    // the line touches the container and doesn't overlap it.
    EXPECT_EQ(line.top(), strip->mainContainerView()->geometry().bottom() + 1);
    EXPECT_EQ(line.height(), 2);

    // A click makes the pedal current; the underline follows the report.
    strip->pedalViews()[2]->pedalButton()->click();
    // The manager has the new current device as soon as the click returns, while the strip's index
    // is waited for, because it moves only when the report comes back.
    EXPECT_EQ(devices_.manager->getCurrentDevice(), jq);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->selectedIndex() == 2; }, kLimit));
    // Waiting for the index first is essential: before the report no animation need be running,
    // and waitFinished would return at once with the underline still under tile 0.
    ASSERT_TRUE(waitFinished(strip->underlineAnimation()));
    EXPECT_DOUBLE_EQ(strip->underlineLead(), 2 * 80 + 2);
    for (QAbstractButton* button : strip->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
    // Each tile is named after its model and the serial number the right panel shows.
    QStringList names;
    for (PedalPickerPedalView* tile : strip->pedalViews())
        names << tile->pedalButton()->accessibleName();
    EXPECT_EQ(names, (QStringList{"Osmuth, ESN ESN-1", "TOBB, ESN ESN-2", "Cendral JQ, ESN ESN-3"}));
    EXPECT_TRUE(screentest::saveScreen(*strip, QStringLiteral("pedal-picker")));
}

TEST_F(PickerStrip, TwoPedalsOfOneModelHaveDifferentNames)
{
    // The serial numbers differ in the last digit only, so a name that left out or shortened the
    // number would make the two tiles sound alike.
    list({pedal(DC::Osmuth, "2201004411", 1), pedal(DC::Osmuth, "2201004412", 2)});
    ASSERT_EQ(strip->pedalViews().size(), 2u);
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(strip->pedalViews()[0]->pedalButton());
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(strip->pedalViews()[1]->pedalButton());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(QAccessible::Name), "Osmuth, ESN 2201004411");
    EXPECT_EQ(second->text(QAccessible::Name), "Osmuth, ESN 2201004412");
}

TEST_F(PickerStrip, RemovedTilesTakeTheirWidthsAlongAndTheUnderlineEmptiesOutsideTheTiles)
{
    // A mix of one connected pedal and two virtual ones, in this order, so that closing one leaves
    // two tiles whose widths must be shared out afresh.
    auto a = pedal(DC::Osmuth, "ESN-1", 1);
    auto b = DC::deviceOf(PedalPickerPresenter::makeVirtualPedal(0x1304));
    auto c = DC::deviceOf(PedalPickerPresenter::makeVirtualPedal(0x1701));
    list({a, b, c});
    bridge->pedalClosedByUser(0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->pedalViews().size() == 2; }, kLimit));
    EXPECT_EQ(strip->constraintsPedalViewWidths().size(), 2u);
    // A narrower strip after a side panel moved: both tiles follow.
    strip->setGeometry(0, 0, 52 + 100, 56);
    postNotification(NotificationName::leftPanelDidResize);
    EXPECT_EQ(strip->constraintsPedalViewWidths(), (std::vector<double>{46, 46}));
    for (PedalPickerPedalView* tile : strip->pedalViews())
        EXPECT_EQ(tile->width(), 46);

    // A position outside the tiles moves nothing, and the next resize leaves no underline.
    ASSERT_TRUE(waitFinished(strip->underlineAnimation()));
    // The earlier animation has to be over by now, or the Stopped check would say nothing about
    // this call. The index becomes -1 at once; the line itself is checked only after the next
    // resize, which gives it zero width and hides it.
    strip->updateUnderlineLine(-1);
    EXPECT_EQ(strip->underlineAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(strip->selectedIndex(), -1);
    postNotification(NotificationName::rightPanelDidResize);
    EXPECT_EQ(strip->underlineWidth(), 0);
    EXPECT_FALSE(strip->underlineView()->isVisible());

    // The last tiles go: the underline has no width.
    bridge->pedalClosedByUser(0, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->pedalViews().size() == 1; }, kLimit));
    bridge->pedalClosedByUser(0, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->pedalViews().empty(); }, kLimit));
    EXPECT_EQ(strip->underlineWidth(), 0);
}

TEST_F(PickerStrip, TheAddTileMakesTheModelsInTurn)
{
    // The order is part of the test: entry n is the model of the n-th press of a round, and the
    // round has 15 entries.
    const std::uint32_t cycle[] = {0x1801, 0x1201, 0x1202, 0x1203, 0x1303, 0x1304, 0x1305, 0x1701,
                                   0x1702, 0x1703, 0x1704, 0x1705, 0x1706, 0x1707, 0x1901};
    // The position belongs to the class and not to one strip, so presses in earlier tests may have
    // moved it and it can't be taken as 0. With a start of 3, press 0 adds 0x1203 and press 12
    // wraps round to 0x1801.
    const int start = PedalPickerViewController::nextVirtualPedalIndex();
    // Sixteen presses on fifteen models: the last one has to add the same model as the first,
    // which shows the wrap whatever the start was.
    for (int press = 0; press < 16; ++press) {
        SCOPED_TRACE(press);
        // The tile says which model it adds before it is pressed.
        const std::string next =
            DC::DeviceTypes::getName(DC::DeviceTypes::DeviceTypeFromFidpid(cycle[(start + press) % 15]), true);
        EXPECT_EQ(strip->addButtonView()->addButton()->toolTip().toStdString(), "Add " + next);
        EXPECT_EQ(strip->addButtonView()->addButton()->accessibleName(),
                  strip->addButtonView()->addButton()->toolTip());
        strip->addButtonView()->addButton()->click();
        const auto listed = devices_.manager->getDeviceList();
        ASSERT_FALSE(listed.empty());
        // The new pedal stands at the end of the list as soon as the click returns, so no wait is
        // needed here.
        EXPECT_EQ(listed.back()->fidpid(), cycle[(start + press) % 15]);
        EXPECT_TRUE(listed.back()->isVirtual());
    }
}

TEST_F(PickerStrip, AVirtualTilesCloseMenuClosesItExceptWhileAnAlertShows)
{
    // One connected and one virtual pedal, since only the second may be closed from a menu.
    auto a = pedal(DC::Osmuth, "ESN-1", 1);
    auto virtualPedal = DC::deviceOf(PedalPickerPresenter::makeVirtualPedal(0x1305));
    list({a, virtualPedal});
    PedalPickerPedalView* tile = strip->pedalViews()[1];

    // With an alert on screen no menu opens.
    AlertMenuViewController alert;
    alert.setup({AlertTypes::Kind::quitOrvel, ""});
    alert.showSelf(content);
    QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
    // Takes the alert out of the window, so the next refusal comes from the pedal's connection and
    // the menu after that can open.
    alert.setParent(nullptr);

    // A connected pedal's tile has no menu.
    QTest::mouseClick(strip->pedalViews()[0], Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());

    QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(20, 20));
    // The cast gives null both when no menu is open and when the open popup is of another kind, so
    // one ASSERT covers the two cases.
    auto* menu = qobject_cast<OrvelContextMenu*>(ContextMenuObserver::shared().openMenu());
    ASSERT_TRUE(menu);
    OrvelMenuItem* close = contextmenutest::rowTitled(*menu, QStringLiteral("Close"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->pedalViews().size() == 1; }, kLimit));
    // Compares the shared pointers themselves: the very device that was listed first is left, and
    // the virtual one has gone from the manager as well as from the strip.
    EXPECT_EQ(devices_.manager->getDeviceList(), std::vector<std::shared_ptr<DC::BaseDevice>>{a});
}

TEST_F(PickerStrip, AnUnpluggedTileSaysSoReadsUnavailableAndItsMenuWorksByKeys)
{
    list({pedal(DC::Osmuth, "ESN-1", 1), pedal(DC::Quor, "ESN-2", 2)});
    // Qt reports a focus widget only for the active window, so the focus checks below would fail
    // without this wait.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kLimit));
    QAbstractButton* face = strip->pedalViews()[0]->pedalButton();
    // Asked for anew at each check, so that name and state are read after the change and not kept
    // from before it.
    const auto element = [&] { return QAccessible::queryAccessibleInterface(face); };
    EXPECT_EQ(element()->text(QAccessible::Name), "Osmuth, ESN ESN-1");
    EXPECT_FALSE(element()->state().disabled);

    // Unplugged: the name says so, and a reader finds the tile unavailable;
    // it still takes the focus, and its menu opens from the keys.
    strip->pedalUpdateConnection(0, false);
    EXPECT_EQ(element()->text(QAccessible::Name), "Osmuth, ESN ESN-1, not connected");
    // This is the accessible state alone. The button can't be disabled as a widget, since Qt gives
    // a disabled widget neither focus nor key presses, and the steps below need both.
    EXPECT_TRUE(element()->state().disabled);
    face->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), face);
    QTest::keyClick(face, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<OrvelContextMenu*>(ContextMenuObserver::shared().openMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(QApplication::focusWidget(), menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
    // Closing by Escape hands the focus back to the tile, so a keyboard user goes on from where
    // the menu was opened.
    EXPECT_EQ(QApplication::focusWidget(), face);

    // Plugged back: as before.
    strip->pedalUpdateConnection(0, true);
    EXPECT_EQ(element()->text(QAccessible::Name), "Osmuth, ESN ESN-1");
    EXPECT_FALSE(element()->state().disabled);
    // A connected pedal's tile has no menu, from the keys either.
    QTest::keyClick(face, Qt::Key_Menu);
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
}

TEST_F(PickerStrip, TheUpdaterCoversTheWindowUntilItsCloseButton)
{
    auto old = pedal(DC::Osmuth, "ESN-1", 1);
    // Set before the pedal is listed, so the tile's first record already carries the badge.
    old->updateRequired = true;
    auto virtualPedal = DC::deviceOf(PedalPickerPresenter::makeVirtualPedal(0x1304));
    list({old, virtualPedal});
    EXPECT_TRUE(strip->pedalViews()[0]->updateNotifyContainer()->isVisible());
    EXPECT_TRUE(strip->pedalViews()[1]->virtualLabelContainer()->isVisible());
    EXPECT_TRUE(screentest::saveScreen(*strip, QStringLiteral("pedal-picker-update")));

    router->interactor()->prepareUpdater(old);
    // The strip knows the window by its seam; the window the shell's maker made is an UpdaterWindow.
    const auto window = [&] { return dynamic_cast<UpdaterWindow*>(strip->updaterWindow()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return window() && window()->viewModel(); }, kLimit));
    EXPECT_EQ(host.shown, 1);
    UpdaterWindow* updater = window();
    EXPECT_EQ(updater->geometry(), content->rect());
    // The scanner is paused: the strip is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->pedalViews().empty(); }, kLimit));
    EXPECT_EQ(updater->viewModel()->viewModel()->setup().deviceName, "ESN-1");

    // The guard turns null by itself when the widget is destroyed, whereas the plain pointer would
    // dangle. It lets the last line see the deletion without touching the object.
    QPointer<UpdaterWindow> guard(updater);
    updater->closeButton()->click();
    // The strip forgets the window during the click, while the widget itself is deleted later
    // through the event loop. The pause on the manager has to be lifted by then too, or no pedals
    // would be listed again.
    EXPECT_EQ(strip->updaterWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return !PedalPickerInterractor::isUpdaterPresented(); }, kLimit));
    EXPECT_EQ(devices_.manager->pauseCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, kLimit));
}

TEST(PedalTiles, EachRecordsLookAndWhichRightClicksAreReported)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    QWidget host;
    // The last four columns follow from the record. An update badge takes the place of the virtual
    // mark, as the two virtual rows show, and a right click is reported for a disconnected or a
    // virtual pedal but not for a connected real one, even with an update due.
    const struct {
        PedalPickerUIModel record;
        const char* logo;
        std::optional<QColor> face;
        double opacity;
        bool marker, virtualMark, badge, rightClick;
    } cases[] = {
        {record(UIPedalType::tindle, true, false, false), "", std::nullopt, 1, false, false, false, false},
        {record(UIPedalType::parrowJQ, false, false, false), "logo-1802", OrvelColors::PedalColors::parrowColor(), 0.4,
         true, false, false, true},
        {record(UIPedalType::cendralJQ, true, true, false), "logo-cendral_jq", OrvelColors::PedalColors::cendralColor(),
         1, false, true, false, true},
        {record(UIPedalType::cendralJQ, true, true, true), "logo-cendral_jq", OrvelColors::PedalColors::cendralColor(),
         1, false, false, true, true},
        {record(UIPedalType::halvorn, true, false, true), "logo-halvorn", OrvelColors::clrHalvorn(), 1, false, false,
         true, false},
    };
    // One tile set up again and again: nothing of an earlier record stays.
    auto* tile = new PedalPickerPedalView(&host);
    // The size counts: the face image is expected to be exactly as large as the tile, 78 by 36.
    tile->setGeometry(0, 0, 78, 36);
    Clicks clicks;
    tile->setDelegate(&clicks);
    host.resize(100, 50);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kLimit));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.record.pedalType));
        tile->setupCell(c.record);
        EXPECT_EQ(tile->logoName(), QString::fromLatin1(c.logo));
        // A record without a logo has no face image either. Both sides are tested before use, so a
        // mismatch is reported and the loop goes on to the next record.
        EXPECT_EQ(tile->faceImage().has_value(), c.face.has_value());
        if (c.face && tile->faceImage()) {
            EXPECT_EQ(tile->faceImage()->size(), QSize(78, 36));
            EXPECT_EQ(tile->faceImage()->pixelColor(0, 0), *c.face);
        }
        EXPECT_DOUBLE_EQ(tile->topContainerOpacity(), c.opacity);
        EXPECT_EQ(tile->imageViewDisconnected()->isVisible(), c.marker);
        EXPECT_EQ(tile->virtualLabelContainer()->isVisible(), c.virtualMark);
        EXPECT_EQ(tile->updateNotifyContainer()->isVisible(), c.badge);
        // The counter runs on through the rows, so each row compares the difference and not the
        // total.
        const int before = clicks.rightClicks;
        QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(10, 10));
        EXPECT_EQ(clicks.rightClicks - before, c.rightClick ? 1 : 0);
    }
    // The right clicks above must not count as selections, so this one left click brings the total
    // to exactly 1.
    tile->pedalButton()->click();
    EXPECT_EQ(clicks.selected, 1);
    // Without a delegate nothing is reported.
    tile->setDelegate(nullptr);
    QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(10, 10));
    tile->pedalButton()->click();
    EXPECT_EQ(clicks.selected, 1);
}
