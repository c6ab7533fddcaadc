/*
 * Drives a real main window, with its controller and menu, through layout, quitting, alerts,
 * library errors, extra windows and refused starts, and checks what a user would see. The
 * fixture's build() assembles the window from hooks and a factory of the test's own; the tests
 * then act through notifications, keys, clicks or direct controller calls and read the
 * controller's public members. Saved settings and the store's start must come before build(),
 * which reads them. Effects that need an animation or a later event-loop turn are waited for with
 * a time limit. The notification centre, the store and the mode controller are shared by the
 * process.
 */
#include "Supporting/AppDelegate.h"
#include "Supporting/MenuController.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "Shell/ControllerFactory.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/DraggableView.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Debug/DebugWindow.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerRouter.h"
#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"
#include "UI/Debug/LoggerWindow.h"
#include "DeviceManager/DeviceManager.h"
#include "PlatformServices.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Controllers/Updater/ModeController.h"
#include "Controllers/Updater/ModeControllerInfrastructure.h"

#include "App/SystemLayer/StoreTestSupport.h"
#include "App/UI/ScreenTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using AppSettings::PanelType;
using AppSettings::Layout::LayoutKey;

// Where `window` lies among the display's top-level windows, bottom first;
// -1 when it is not among them. Without a window manager they are the root's
// children.
int stackingPlace(QWidget* window)
{
    // The native interface is null when Qt does not run on its X11 platform, so the answer there
    // is -1 rather than a place.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window)
        return -1;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The error argument is null, so a failed query shows only as a null reply.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // winId() makes the native window if there is none yet, so the comparison has an id to look
    // for.
    const auto own = static_cast<xcb_window_t>(window->winId());
    int place = -1;
    // X lists children from bottom to top, so a larger index means further in front: with children
    // A, B, C, window C gets 2 and A gets 0. The two places are only meaningful against each
    // other, and only at the moment of the query.
    for (int i = 0; i < count; ++i)
        if (children[i] == own)
            place = i;
    // xcb hands the reply over as malloc memory that the caller must free. The children array lies
    // inside that reply, so this has to come after the loop.
    std::free(tree);
    return place;
}

QString labelText(const AlertMenuViewController* sheet, const char* name)
{
    const auto* label = sheet ? sheet->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

// Every post of the names it was made for, with its user info.
class Heard {
public:
    // Each observer lambda holds `this`, so the object must stay where it was made. The QObject
    // member sees to that, as it makes the class neither copyable nor movable. Posts are kept in
    // the order they arrive, across all the names.
    explicit Heard(std::initializer_list<QString> names)
    {
        for (const QString& name : names)
            AppNotificationCenter::defaultCenter().addObserver(
                &observer, name, [this](const AppNotification& note) { posts.push_back(note); });
    }
    int count(const QString& name) const
    {
        return static_cast<int>(std::count_if(posts.begin(), posts.end(),
                                              [&name](const AppNotification& note) { return note.name == name; }));
    }
    std::vector<AppNotification> posts;

private:
    // Declared after `posts` and so destroyed before it: the observing object goes while the
    // vector the lambdas write to still exists.
    QObject observer;
};

// The pedal preset list waiting for its answer.
class ReplaceAsker : public QObject, public PresetReplaceConfirming {
public:
    // The confirmations take a plain QObject*, which is why this class is both a QObject and the
    // answering interface. Answers are kept in order, so a test can also see a missing or a
    // doubled one.
    void confirmPresetReplace(bool confirmed) override { answers.push_back(confirmed); }
    std::vector<bool> answers;
};

// The right pedal panel with its WRITE and READ buttons.
class PresetsPanel : public PedalPresetsWriteAsker, public PedalPresetsReadAsker {
public:
    PresetsPanel()
    {
        // What the panel does when WRITE is pressed.
        write.setEnabled(false);
        // WRITE starts disabled and half transparent, the state a cancelled sheet has to undo.
        // READ is left enabled here, so a test that wants the same for READ disables it first.
        setViewAlpha(&write, 0.5);
    }
    void confirmPresetsWrite() override { ++writes; }
    QWidget* writeButton() override { return &write; }
    void confirmPresetsRead() override { ++reads; }
    QWidget* readButton() override { return &read; }
    QPushButton write{"WRITE"};
    QPushButton read{"READ"};
    int writes = 0;
    int reads = 0;
};

// The library screen down to its presenter bridge.
class Library : public PresetLibraryAsker, public PresetLibraryAdapterAsker, public PresetLibraryBackupBridge {
public:
    PresetLibraryAdapterAsker* getAdapter() override { return this; }
    // Null when hasBridge is off, which lets a test run the delete sheets against a library
    // without a presenter.
    PresetLibraryBackupBridge* wrapper() override { return hasBridge ? this : nullptr; }
    void unselectAllSelectedNodes() override { ++unselected; }
    // Direct removal and the closure from removalOf() write to the same vectors. One entry after
    // DELETE therefore proves that the rows went exactly once, whichever way was taken.
    void removeBackup(const QList<int>& indexes) override { removed.push_back(indexes); }
    void moveToDeleted(const QList<int>& indexes) override { binned.push_back(indexes); }
    // The rows are taken when the sheet opens; the removal comes at DELETE.
    std::function<void()> removalOf(const QList<int>& indexes, bool backups) override
    {
        ++taken;
        // The index list is captured by value, so the rows deleted later are those passed when the
        // sheet opened. `this` is captured too, so the library must outlive the sheet.
        return [this, indexes, backups] { (backups ? removed : binned).push_back(indexes); };
    }
    bool hasBridge = true;
    int taken = 0;
    int unselected = 0;
    std::vector<QList<int>> removed;
    std::vector<QList<int>> binned;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so nothing tries to build
        // a window without a display. TearDown still runs and copes with a null window.
        ASSERT_TRUE(app.hasGui());
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    }

    // Until the side panels' animations and the layout they ask for are over.
    void settlePanels()
    {
        // Waiting is done only for a panel that is still animating, because `finished` would not
        // come again for one already at rest and the wait would run into its limit. The state is
        // asked for each panel in turn, since the event loop run for the left one may also finish
        // the right one.
        for (ResizableCustomView* panel : {controller->leftPanel, controller->rightPanel})
            if (panel->isAnimating()) {
                ASSERT_TRUE(QSignalSpy(panel->sizeAnimation(), &QAbstractAnimation::finished).wait(5000));
            }
        // Layout requests are posted events. Sending them here makes the sizes final before the
        // second pass looks for animations they may have started.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A panel shown again by a resize starts its own animation then.
        for (ResizableCustomView* panel : {controller->leftPanel, controller->rightPanel})
            if (panel->isAnimating()) {
                ASSERT_TRUE(QSignalSpy(panel->sizeAnimation(), &QAbstractAnimation::finished).wait(5000));
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // The window as the application builds it, with the screens given.
    void build(MainWindowController::RunningCopies copies = {}, bool ownImpulseWindows = true)
    {
        // May be called more than once in a test, provided the old window was reset first. The
        // fatal checks here and in the other helpers leave only the helper, not the test that
        // called it.
        window = std::make_unique<MainWindow>();
        menu = std::make_unique<MenuController>(window->menuBar());
        controller = new MainWindowController;
        // The hooks and the screens go in before viewDidLoad(), so the controller is loaded with
        // the test's answers about running copies and with the test's factory.
        controller->setRunningCopies(std::move(copies));
        // Quitting is only counted, so the test process goes on and the moment of the termination
        // can be checked.
        controller->setTerminate([this] { ++terminations; });
        controller->setScreens(ownImpulseWindows ? screens() : MainWindowController::factoryScreens(&factory));
        window->setController(controller);
        MainWindowController::restoreAppFrame(window.get());
        controller->viewDidLoad();
        delegate.applicationDidFinishLaunching(window.get(), false);
        window->show();
        // Key presses, grabs and stacking checks need a window that is really on the display, so
        // build() ends only once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
    }

    // The screens of a factory of the test's own, which starts neither the
    // store nor the engine; the impulse-response windows, which it gives only
    // for a Cendral JQ, are made here, as the shell makes them: telling the
    // window when they close, the impulse window on its channel.
    MainWindowController::Screens screens()
    {
        // Starts from the factory's own set and replaces just the two impulse-response entries, so
        // the other screens are the ones the factory makes.
        MainWindowController::Screens given = MainWindowController::factoryScreens(&factory);
        given.irManagerWindow = [this](WindowHost& host) {
            ++irManagersMade;
            // This local `window` hides the fixture's member of the same name; the main window is
            // not touched here.
            auto* window = new IRManagerWindow;
            window->delegate = &host;
            return window;
        };
        given.impulseWindow = [this](int channel, WindowHost& host) {
            // Recorded in the order of creation, so a test can tell a window made anew from one
            // that was only brought forward.
            impulseChannelsMade.push_back(channel);
            auto* window = new ImpulseWindow;
            window->delegate = &host;
            window->setChannelIndex(channel);
            return window;
        };
        return given;
    }

    // The alert shown last, or null when none is shown or when the last one is of another class.
    // It is asked afresh on each call, so after a click it may be a different sheet.
    AlertMenuViewController* sheet() const
    {
        const auto shown = controller->shownAlerts();
        return shown.isEmpty() ? nullptr : qobject_cast<AlertMenuViewController*>(shown.back());
    }

    // The null check fails the test with a message, but only leaves this helper; the caller goes
    // on with its next line.
    void click(QPushButton* button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void TearDown() override
    {
        // Sheets left on screen go with their window.
        window.reset();
        // Objects given to deleteLater() go only when their DeferredDelete event is handled.
        // Sending those events by hand removes them now, before the check below and before the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    }

    // Stands first because members are destroyed in reverse order: widgets need the application
    // object for as long as they live.
    screentest::Application app;
    screentest::TemporarySettings settings;
    // The console's own device manager watches no USB bus here.
    ControllerFactory factory{ControllerFactory::Startup{},
                              [](std::string_view routerClass) -> std::unique_ptr<ScreenRouter> {
                                  // Makes a router of the test's own for this one name and gives
                                  // null for every other. The device manager is created inside the
                                  // inner lambda, so none exists until the router asks for it.
                                  if (routerClass != "DebugMidiControllerRouter")
                                      return nullptr;
                                  return std::make_unique<DebugMidiControllerRouter>(
                                      [] { return DeviceManager::create(DeviceManagerSettingsDefault()); });
                              }};
    AppDelegate delegate{nullptr};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MenuController> menu;
    // Belongs to the window built last and is never deleted by the fixture. After window.reset()
    // it must not be used until build() has set it again.
    MainWindowController* controller = nullptr;
    int terminations = 0;
    int irManagersMade = 0;
    std::vector<int> impulseChannelsMade;
};

// Grabs the whole window rather than the widget, so `at` may lie outside the widget: {264, y} on a
// 264 wide panel is the first column to its right, which is the gap.
QColor pixel(QWidget* widget, QPoint at)
{
    const QImage image = widget->window()->grab().toImage();
    const QPoint inWindow = widget->mapTo(widget->window(), at);
    // The image is in device pixels while the point is in logical ones. At a scale of 2, the point
    // (10, 5) is read at (20, 10).
    return image.pixelColor(inWindow * image.devicePixelRatio());
}

// Compares red, green and blue each on its own and ignores alpha. With the default tolerance, 100
// and 103 match while 100 and 104 do not.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST_F(MainWindowTest, FirstStartLaysOutThePanelsWithGapsHandlesAndStyledButtons)
{
    build();
    EXPECT_EQ(window->windowTitle(), "Orvel");
    // The default width is just what the panels need side by side: 264 + 1 + 784 + 1 + 264 = 1314,
    // the ones being the gaps.
    EXPECT_EQ(window->size(), QSize(1314, 700));
    auto* c = controller;
    EXPECT_EQ(c->topPanel->height(), 56);
    EXPECT_EQ(c->topPanel->width(), c->width());
    EXPECT_EQ(c->leftPanel->width(), 264);
    EXPECT_EQ(c->rightPanel->width(), 264);
    EXPECT_EQ(c->editorPresetPanel->width(), 784);
    EXPECT_EQ(c->editorPresetPanel->height(), 44);
    EXPECT_EQ(c->bottomPanelDraggableView->height(), 10);
    EXPECT_EQ(c->editorBottomPanel->height(), 256);
    EXPECT_EQ(c->leftPanelDraggableView->width(), 6);
    EXPECT_EQ(c->rightPanelDraggableView->width(), 6);

    // The screens fill their places.
    for (const char* name :
         {"PresetLibraryViewController", "EditorPanelViewController", "CentralPedalPanelViewController",
          "PresetTopPanelViewController", "PedalPickerViewController", "RightPedalPanelViewController"}) {
        auto* screen = c->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(screen) << name;
        EXPECT_TRUE(screen->isVisible()) << name;
    }
    EXPECT_EQ(c->findChild<QWidget*>("PresetLibraryViewController")->size(), c->leftPanel->size());
    auto* central = c->findChild<QWidget*>("CentralPedalPanelViewController");
    // The central screen leaves the lowest 8 pixels of its panel free and fills the full width of
    // 784.
    EXPECT_EQ(central->geometry(), QRect(0, 0, 784, c->editorPedalPanel->height() - 8));

    // One-pixel gaps of the darker colour between the panels.
    const int gapY = c->leftPanel->height() / 2;
    // Pixel columns count from 0, so the library covers 0 to 263 and column 264 is the gap. The
    // next check reads column 253, well inside the panel, to show that the two colours differ.
    EXPECT_TRUE(near(pixel(c->leftPanel, {264, gapY}), OrvelColors::accent2()));
    EXPECT_TRUE(near(pixel(c->leftPanel, {263 - 10, gapY}), OrvelColors::activePanelControl()));
    EXPECT_TRUE(near(pixel(c->topPanel, {40, 56}), OrvelColors::accent2()));

    // The grip: 72 by 4, white at 40 % over the handle.
    ASSERT_TRUE(c->bottomGrip);
    EXPECT_EQ(c->bottomGrip->size(), QSize(72, 4));
    // Centres are whole pixels. In a handle 10 high the centre is row 4, which a grip 4 high
    // reaches only by covering rows 3 to 6.
    EXPECT_EQ(c->bottomGrip->geometry().center(), c->bottomPanelDraggableView->rect().center());
    QColor expected;
    const QColor under = OrvelColors::accent2();
    // White at 40 % over an opaque colour: each channel becomes 0.4 + 0.6 times what lies under
    // it, so 0.5 would give 0.7. The tolerance is one step wider than usual to allow for rounding
    // in the blend.
    expected.setRgbF(0.4f + 0.6f * under.redF(), 0.4f + 0.6f * under.greenF(), 0.4f + 0.6f * under.blueF());
    EXPECT_TRUE(near(pixel(c->bottomGrip, {36, 2}), expected, 4)) << pixel(c->bottomGrip, {36, 2}).name().toStdString();

    for (OrvelButton* button : {c->showLeftPanelButton, c->showRightPanelButton}) {
        const LayerStyle* style = LayerStyle::of(button);
        ASSERT_TRUE(style);
        EXPECT_DOUBLE_EQ(style->cornerRadius, 6);
        EXPECT_DOUBLE_EQ(style->borderWidth, 1);
        EXPECT_EQ(style->borderColor, OrvelColors::accent2());
        EXPECT_EQ(style->backgroundColor, OrvelColors::activePanelControl());
    }
    EXPECT_LT(c->showLeftPanelButton->x(), 40);
    EXPECT_GT(c->showRightPanelButton->x(), c->editorPedalPanel->width() - 60);
    EXPECT_FALSE(c->dragNdropView->isVisible());
    EXPECT_EQ(c->leftPanelDraggableView->shownCursor(), ResizeCursor::arrow);
    EXPECT_TRUE(screentest::saveScreen(*window, "main-window"));
}

TEST_F(MainWindowTest, WindowKeepsItsMinimumSizeAndAnnouncesTheGrantedSize)
{
    // Saved before build(), which restores it. With the library folded, the right panel, a gap and
    // the centre need 264 + 1 + 784 = 1049, so none of the sizes below forces a panel to fold.
    AppSettings::Layout::savePanelState(PanelType::left, ResizableCustomViewState::collapsed);
    build();
    ASSERT_EQ(controller->leftPanel->width(), 0);
    // Width and height are limited separately: 1300 x 650 keeps its width and only the height
    // rises to 700. The last case shows that larger sizes pass unchanged.
    const struct {
        QSize proposed;
        QSize granted;
    } cases[] = {
        {{1000, 600}, {1152, 700}},
        {{1300, 650}, {1300, 700}},
        {{2000, 1500}, {2000, 1500}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the counts belong to one resize and hold nothing from
        // build() or from the case before.
        Heard heard{NotificationName::windowWillResize, NotificationName::windowDidResize};
        window->resize(c.proposed);
        EXPECT_EQ(window->size(), c.granted);
        // Fatal, because front() below needs at least one post. The size announced is the granted
        // one: a request for 1000 x 600 is heard as 1152 x 700.
        ASSERT_EQ(heard.count(NotificationName::windowWillResize), 1);
        EXPECT_EQ(heard.posts.front().userInfo.value(NotificationUserInfoKeys::toAppFrameSize).toSizeF(),
                  QSizeF(c.granted));
        EXPECT_EQ(heard.count(NotificationName::windowDidResize), 1);
    }
}

TEST_F(MainWindowTest, TheSmallestWindowCollapsesASidePanelSoThatThePanelsFit)
{
    build();
    // One pass of waiting and then the layout requests, without the second look at the animations
    // that settlePanels() takes.
    const auto settle = [this] {
        for (ResizableCustomView* panel : {controller->leftPanel, controller->rightPanel})
            if (panel->isAnimating()) {
                ASSERT_TRUE(QSignalSpy(panel->sizeAnimation(), &QAbstractAnimation::finished).wait(5000));
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    // Where a panel lies in the controller.
    const auto placed = [this](QWidget* panel) { return QRect(panel->mapTo(controller, QPoint()), panel->size()); };
    // Both side panels and the centre do not fit in the smallest window:
    // the library gives way, the rest keep their sizes and do not overlap.
    window->resize(1000, 600);
    settle();
    EXPECT_EQ(window->size(), QSize(1152, 700));
    // All three panels need 1314, more than the 1152 granted. Without the library and its gap the
    // need falls to 1049, so one fold is enough, and the 103 pixels left over explain why the
    // centre is only required to be at least 784 wide.
    EXPECT_EQ(controller->leftPanel->recordedState(), ResizableCustomViewState::collapsed);
    EXPECT_EQ(controller->leftPanel->width(), 0);
    EXPECT_EQ(controller->rightPanel->width(), 264);
    EXPECT_GE(controller->editorPresetPanel->width(), 784);
    // QRect::right() is the last column inside the rectangle, so a strict comparison means that no
    // column is shared. For the same reason the limit in the next check is the width less one.
    EXPECT_LT(placed(controller->editorPresetPanel).right(), placed(controller->rightPanel).left());
    EXPECT_LE(placed(controller->rightPanel).right(), controller->width() - 1);
    EXPECT_TRUE(screentest::saveScreen(*window, "main-window-1152x700"));

    // Opening the library again widens the window for it, room allowing.
    postNotification(NotificationName::toggleLeftPanel);
    settle();
    EXPECT_EQ(controller->leftPanel->width(), 264);
    EXPECT_EQ(controller->rightPanel->width(), 264);
    // All three panels are open again, so the window must have grown from 1152 to at least their
    // sum of 1314.
    EXPECT_GE(window->width(), 1314);

    // Narrowed again, the panel opened last stays: the right one goes now.
    window->resize(1152, 700);
    settle();
    EXPECT_EQ(window->size(), QSize(1152, 700));
    EXPECT_EQ(controller->rightPanel->recordedState(), ResizableCustomViewState::collapsed);
    EXPECT_EQ(controller->leftPanel->width(), 264);
    EXPECT_GE(controller->editorPresetPanel->width(), 784);
    EXPECT_LT(placed(controller->leftPanel).right(), placed(controller->editorPresetPanel).left());
}

// The first window, with no frame stored, fits what its screen leaves to
// windows, at the scale it is shown at (also run on a 2560 x 1600 screen at a
// scale of 2, where both side panels and the centre do not fit: the library
// folds, and the right panel and its READ, WRITE row stay inside the screen).
TEST_F(MainWindowTest, TheFirstWindowFitsTheScreenItOpensOn)
{
    build();
    const QRect available = window->screen()->availableGeometry();
    // The default of 1314 is cut to the width available but never goes below the minimum of 1152.
    // A 1920 wide screen gives 1314, and 2560 pixels at a scale of 2 are 1280 logical ones, which
    // gives 1280.
    const int expectedWidth = std::max(1152, std::min(1314, available.width()));
    EXPECT_EQ(window->width(), expectedWidth) << available.width();
    EXPECT_EQ(window->height(), 700);
    EXPECT_TRUE(available.contains(window->geometry()))
        << "window " << window->geometry().x() << "," << window->geometry().width() << " in " << available.width();
    settlePanels();
    const QRect right(controller->rightPanel->mapTo(window.get(), QPoint()), controller->rightPanel->size());
    EXPECT_GT(right.width(), 0);
    EXPECT_LE(right.right(), window->width() - 1);
    // The scale-factor run names its pictures apart.
    const QString suffix = qEnvironmentVariable("ORVEL_SCREEN_NAME_SUFFIX");
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("main-window-first") + suffix));
    // Runs only where the screen is too narrow for all three panels; on a wider one the test ends
    // with the checks above.
    if (expectedWidth < 1314) {
        EXPECT_EQ(controller->leftPanel->recordedState(), ResizableCustomViewState::collapsed);
        // The library shown where the window cannot widen: the right panel
        // folds rather than lie under the centre.
        const auto placed = [this](QWidget* panel) { return QRect(panel->mapTo(controller, QPoint()), panel->size()); };
        postNotification(NotificationName::toggleLeftPanel);
        settlePanels();
        EXPECT_EQ(controller->leftPanel->width(), 264);
        EXPECT_EQ(controller->rightPanel->recordedState(), ResizableCustomViewState::collapsed);
        EXPECT_TRUE(available.contains(window->geometry()));
        EXPECT_LT(placed(controller->leftPanel).right(), placed(controller->editorPresetPanel).left());
        EXPECT_LE(placed(controller->editorPresetPanel).right(), window->width() - 1);
        // A folded panel may have no area at all, and then its position says nothing. Only a panel
        // that still has one must lie wholly to the right of the centre.
        EXPECT_TRUE(placed(controller->rightPanel).isEmpty() ||
                    placed(controller->rightPanel).left() > placed(controller->editorPresetPanel).right());
        EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("main-window-library-shown") + suffix));
    }
}

// A side panel folded because the window was too narrow comes back once the
// window grows, unless the user hid it since; showing a panel in a window at
// the screen's edge widens the window on the screen, not past it.
TEST_F(MainWindowTest, APanelFoldedForRoomComesBackAndShowingOneKeepsTheWindowOnItsScreen)
{
    build();
    // Narrow enough to fold the library, which the default window showed. The fold comes from the
    // lack of room and not from a toggle, and that is what brings it back at 1500.
    window->setGeometry(QRect(0, 0, 1152, 700));
    settlePanels();
    ASSERT_EQ(controller->leftPanel->recordedState(), ResizableCustomViewState::collapsed);
    window->resize(1500, 800);
    settlePanels();
    EXPECT_EQ(controller->leftPanel->recordedState(), ResizableCustomViewState::defaultState);
    EXPECT_EQ(controller->leftPanel->width(), 264);
    EXPECT_EQ(controller->rightPanel->width(), 264);

    // Folded again, then hidden by the user: the window's growth leaves it hidden.
    window->resize(1152, 700);
    settlePanels();
    ASSERT_EQ(controller->rightPanel->recordedState(), ResizableCustomViewState::collapsed)
        << "the panel opened last stays";
    postNotification(NotificationName::toggleRightPanel);
    settlePanels();
    // The first toggle shows the panel and the second hides it by the user's wish. The recorded
    // state is collapsed as it was before the two toggles, so only the growth that follows can
    // tell the two kinds of fold apart.
    postNotification(NotificationName::toggleRightPanel);
    settlePanels();
    ASSERT_EQ(controller->rightPanel->recordedState(), ResizableCustomViewState::collapsed);
    window->resize(1500, 800);
    settlePanels();
    EXPECT_EQ(controller->rightPanel->recordedState(), ResizableCustomViewState::collapsed);

    // A window at the screen's left edge whose library is shown grows to the
    // right, on the screen.
    postNotification(NotificationName::toggleLeftPanel);
    settlePanels();
    // The toggle above had to hide the library, not show it: growing to 1500 had left it open. The
    // part that follows needs both side panels shut.
    ASSERT_EQ(controller->leftPanel->width(), 0);
    const QRect available = window->screen()->availableGeometry();
    window->setGeometry(QRect(available.left(), available.top(), 1152, 700));
    settlePanels();
    postNotification(NotificationName::toggleLeftPanel);
    settlePanels();
    EXPECT_EQ(controller->leftPanel->width(), 264);
    EXPECT_GE(window->geometry().left(), available.left());
    EXPECT_LE(window->geometry().right(), available.right());
    // The right panel stays hidden here, so the least width is the library, the centre and one
    // gap: 264 + 784 + 1 = 1049.
    EXPECT_GE(window->width(), 264 + 784 + 1);
}

TEST_F(MainWindowTest, ShowAndHideAllLeaveTheBottomPanelAlone)
{
    // A height other than the default of 256, so the checks below would notice a bottom panel that
    // was reset as well as one that was folded.
    AppSettings::Layout::saveConstraint(LayoutKey::bottomPanelConstraint, 300);
    build();
    ASSERT_EQ(controller->editorBottomPanel->height(), 300);
    const auto settle = [this] {
        for (ResizableCustomView* panel : {controller->leftPanel, controller->rightPanel})
            if (panel->isAnimating()) {
                ASSERT_TRUE(QSignalSpy(panel->sizeAnimation(), &QAbstractAnimation::finished).wait(5000));
            }
    };
    postNotification(NotificationName::hideAllPanels);
    settle();
    // The sizes are read after settle(), since during the animation a panel has a width between 0
    // and 264.
    EXPECT_EQ(controller->leftPanel->width(), 0);
    EXPECT_EQ(controller->rightPanel->width(), 0);
    EXPECT_EQ(controller->editorBottomPanel->height(), 300);
    EXPECT_EQ(controller->editorBottomPanel->recordedState(), ResizableCustomViewState::defaultState);
    // The menu followed them.
    EXPECT_EQ(menu->allPanelsToggleMenuItem->text(), "Show All Panels");

    postNotification(NotificationName::showAllPanels);
    settle();
    EXPECT_EQ(controller->leftPanel->width(), 264);
    EXPECT_EQ(controller->rightPanel->width(), 264);
    EXPECT_EQ(controller->editorBottomPanel->height(), 300);
    EXPECT_EQ(menu->allPanelsToggleMenuItem->text(), "Hide All Panels");
}

TEST_F(MainWindowTest, BottomPanelStartsAtItsSavedHeightButNotBelowItsMinimum)
{
    AppSettings::Layout::saveConstraint(LayoutKey::bottomPanelConstraint, 200);
    build();
    // The saved 200 is below the minimum and is raised to 256. The test above, with 300, covers a
    // value that is taken as it stands.
    EXPECT_EQ(controller->editorBottomPanel->height(), 256);
    // From the proposed height of 900 come off the top panel (56), the preset panel (44), the
    // handle (10) and 2 pixels more, which leaves 788. The size is passed in, so the window's own
    // height of 700 plays no part.
    EXPECT_DOUBLE_EQ(controller->availableExtraSize(controller->editorBottomPanel, QSizeF(1314, 900)),
                     900 - (2 + 56 + 44 + 10));
}

TEST_F(MainWindowTest, ClosingTheWindowAsksFirstAndOnlyQuitTerminates)
{
    build();
    Heard heard{NotificationName::windowShouldClose};
    // The close is turned down and answered with a sheet, so the window must still be visible
    // after the call.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(heard.count(NotificationName::windowShouldClose), 1);
    AlertMenuViewController* quit = sheet();
    ASSERT_TRUE(quit);
    EXPECT_EQ(labelText(quit, "title"), "CONFIRMATION QUIT ORVEL");
    EXPECT_EQ(labelText(quit, "description"), "ARE YOU SURE YOU WANT TO QUIT ORVEL?");
    EXPECT_EQ(labelText(quit, "explanation"), "ALL UNSAVED CHANGES WILL BE LOST");
    EXPECT_EQ(quit->geometry(), controller->rect());
    EXPECT_TRUE(screentest::saveScreen(*window, "quit-sheet"));

    click(quit->cancelButton());
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    // Gives a termination that was queued by mistake the chance to arrive, so that the zero
    // checked next means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(window->isVisible());

    window->close();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->confirmButton()->text(), "QUIT");
    click(sheet()->confirmButton());
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    // The termination comes on the next turn of the event loop.
    EXPECT_EQ(terminations, 0);
    // The counter must be 0 straight after the click and 1 later. Expecting both shows that this
    // path leaves the click's own handling before it terminates.
    EXPECT_TRUE(QTest::qWaitFor([this] { return terminations == 1; }, 5000));
}

TEST_F(MainWindowTest, QuitRestoresAMinimisedWindowButAddsNothingToAnotherAlert)
{
    build();
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    // An alert is already open when the quit request comes. The request still brings the window
    // back from its minimised state but raises no second sheet, so the first one keeps its title
    // and can still be answered.
    ReplaceAsker asker;
    controller->showPresetReplaceConfirmation(&asker);
    ASSERT_TRUE(sheet());
    postNotification(NotificationName::quitOrvel);
    EXPECT_FALSE(window->isMinimized());
    ASSERT_EQ(controller->shownAlerts().size(), 1);
    EXPECT_EQ(labelText(sheet(), "title"), "CONFIRM PRESET OVERWRITE");
    click(sheet()->cancelButton());
    EXPECT_EQ(asker.answers, std::vector<bool>{false});
}

TEST_F(MainWindowTest, MenuQuitShowsTheQuitSheet)
{
    build();
    // A menu shortcut fires only in an active window, so the key press has to wait for the
    // activation.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(labelText(sheet(), "title"), "CONFIRMATION QUIT ORVEL");
    // Escape: CANCEL.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());

    // The menu's delegate path terminates at once on QUIT.
    controller->quitOrvelEvent(menu.get());
    // In contrast to closing the window, the count is already 1 when the click returns, without a
    // turn of the event loop.
    click(sheet()->confirmButton());
    EXPECT_EQ(terminations, 1);
}

TEST_F(MainWindowTest, QuitFromTheImpulseResponseWindowOpensInFrontOfItAndCancelGivesItBack)
{
    build();
    postNotification(NotificationName::showIRManager);
    ASSERT_TRUE(controller->irManagerWindow);
    QWidget* manager = controller->irManagerWindow->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager, 10000));
    manager->raise();
    manager->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager, 10000));
    // The X server restacks some time after raise() returns, so the order is asked for again and
    // again until it holds. Reaching it first makes the later change of order the work of the quit
    // sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stackingPlace(manager) > stackingPlace(window.get()); }, 5000));

    // The key goes to the impulse-response window, yet the sheet belongs to the main window, which
    // therefore has to come to the front to be seen.
    QTest::keyClick(manager, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(labelText(sheet(), "title"), "CONFIRMATION QUIT ORVEL");
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackingPlace(window.get()) > stackingPlace(manager); }, 5000))
        << "the main window, with its sheet, is in front";

    click(sheet()->cancelButton());
    EXPECT_EQ(terminations, 0);
    // After CANCEL both the focus and the stacking order return to the window the user had been
    // working in.
    EXPECT_TRUE(QTest::qWaitForWindowActive(manager, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackingPlace(manager) > stackingPlace(window.get()); }, 5000));
}

TEST_F(MainWindowTest, ReplaceAndSwapAnswerTheAskerAlike)
{
    build();
    using Confirmation = void (MainWindowController::*)(QObject*);
    // A table of member function pointers, so both confirmations go through the very same steps
    // and only the title and the button text differ.
    const struct {
        Confirmation show;
        const char* title;
        const char* confirm;
    } cases[] = {
        {&MainWindowController::showPresetReplaceConfirmation, "CONFIRM PRESET OVERWRITE", "REPLACE"},
        {&MainWindowController::showPresetSwapConfirmation, "CONFIRM PRESET SWAP", "SWAP"},
    };
    for (const auto& c : cases) {
        ReplaceAsker asker;
        (controller->*c.show)(&asker);
        ASSERT_TRUE(sheet()) << c.title;
        EXPECT_EQ(labelText(sheet(), "title"), c.title);
        EXPECT_EQ(sheet()->confirmButton()->text(), c.confirm);
        click(sheet()->confirmButton());
        (controller->*c.show)(&asker);
        click(sheet()->cancelButton());
        // One sheet was confirmed and the next cancelled with the same asker, so the answers must
        // be true and then false, each given once.
        EXPECT_EQ(asker.answers, (std::vector<bool>{true, false})) << c.title;
    }
    // An asker of another kind is left alone.
    QObject other;
    controller->showPresetReplaceConfirmation(&other);
    click(sheet()->confirmButton());
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
}

TEST_F(MainWindowTest, CancelledWriteGivesTheButtonBackAndConfirmedOneLeavesItToThePanel)
{
    build();
    PresetsPanel panel;
    // The panel is handed over with WRITE already disabled, as its constructor leaves it. CANCEL
    // must restore both the enabled state and the full opacity, since they are set separately.
    controller->writeButtonPressed(&panel);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(labelText(sheet(), "description"),
              "ARE YOU SURE YOU WANT TO SAVE ALL UNSAVED CHANGES IN PEDAL'S PRESETS?");
    click(sheet()->cancelButton());
    EXPECT_TRUE(panel.write.isEnabled());
    EXPECT_DOUBLE_EQ(viewAlpha(&panel.write), 1);
    EXPECT_EQ(panel.writes, 0);

    panel.write.setEnabled(false);
    setViewAlpha(&panel.write, 0.5);
    controller->writeButtonPressed(&panel);
    click(sheet()->confirmButton());
    EXPECT_EQ(panel.writes, 1);
    // After a confirmed write the controller leaves the button disabled, as the panel itself has
    // to decide when it may be used again.
    EXPECT_FALSE(panel.write.isEnabled());

    // Done by hand because the panel's constructor disables only WRITE; otherwise the enabled
    // check after CANCEL would pass without any effect.
    panel.read.setEnabled(false);
    controller->readButtonPressed(&panel);
    EXPECT_EQ(labelText(sheet(), "description"),
              "ARE YOU SURE YOU WANT TO DISCARD ALL UNSAVED CHANGES IN PEDAL'S PRESETS?");
    click(sheet()->cancelButton());
    EXPECT_TRUE(panel.read.isEnabled());
    controller->readButtonPressed(&panel);
    click(sheet()->confirmButton());
    EXPECT_EQ(panel.reads, 1);
}

TEST_F(MainWindowTest, DeletingPassesTheSelectedRowsToTheLibraryBridge)
{
    build();
    Library library;
    controller->deleteBackupEvent(&library, {2, 5});
    ASSERT_TRUE(sheet());
    EXPECT_EQ(library.taken, 1) << "the rows are taken as the sheet opens";
    // Only the rows are noted at this point; nothing may be removed before DELETE is clicked.
    EXPECT_TRUE(library.removed.empty());
    EXPECT_EQ(labelText(sheet(), "title"), "CONFIRMATION BACKUP DELETE");
    EXPECT_EQ(sheet()->confirmButton()->text(), "DELETE");
    click(sheet()->confirmButton());
    ASSERT_EQ(library.removed.size(), 1u);
    EXPECT_EQ(library.removed.front(), (QList<int>{2, 5}));

    controller->presetBackupEvent(&library, {1});
    EXPECT_EQ(labelText(sheet(), "title"), "CONFIRMATION PRESET DELETE");
    click(sheet()->cancelButton());
    EXPECT_TRUE(library.binned.empty());
    // Still 0 after a confirmed backup delete and a cancelled preset delete: only a confirmed
    // preset delete clears the selection.
    EXPECT_EQ(library.unselected, 0);
    controller->presetBackupEvent(&library, {1, 3});
    click(sheet()->confirmButton());
    ASSERT_EQ(library.binned.size(), 1u);
    EXPECT_EQ(library.binned.front(), (QList<int>{1, 3}));
    EXPECT_EQ(library.unselected, 1);

    // Without the bridge the rows stay; the preset selection is still cleared.
    library.hasBridge = false;
    controller->presetBackupEvent(&library, {4});
    click(sheet()->confirmButton());
    controller->deleteBackupEvent(&library, {4});
    click(sheet()->confirmButton());
    // Both counts stay at the 1 reached earlier, while the clearing rises to 2 through the preset
    // delete alone. The backup delete adds nothing to it here either.
    EXPECT_EQ(library.binned.size(), 1u);
    EXPECT_EQ(library.removed.size(), 1u);
    EXPECT_EQ(library.unselected, 2);
}

TEST_F(MainWindowTest, UpdatePromptWaitsForTheAlertOnScreen)
{
    build();
    int updates = 0;
    controller->showUpdateAlert("1.03", [&updates] { ++updates; });
    ASSERT_TRUE(sheet());
    EXPECT_EQ(labelText(sheet(), "title"), "FIRMWARE UPDATE REQUIRED");
    EXPECT_EQ(labelText(sheet(), "explanation"), "MINIMUM SUPPORTED VERSION 1.03");
    // The spy is set up in the same turn that opened the sheet, before the event loop can finish
    // the slide, so the signal cannot be missed. The picture then shows the sheet at rest.
    QSignalSpy slid(sheet()->presentation(), &SheetPresentation::slidIn);
    ASSERT_TRUE(slid.wait(10000));
    EXPECT_TRUE(screentest::saveScreen(*window, "alert-firmware"));
    click(sheet()->cancelButton());
    // Cancelling drops the prompt without running its callback. The next prompt uses another
    // version number, so the two cannot be mistaken for each other.
    EXPECT_EQ(updates, 0);

    ReplaceAsker asker;
    controller->showPresetReplaceConfirmation(&asker);
    controller->showUpdateAlert("2.00", [&updates] { ++updates; });
    EXPECT_EQ(controller->shownAlerts().size(), 1);
    // The prompt is held back, not lost: one alert is on screen, one prompt waits, and the waiting
    // one appears after the answer to the first.
    EXPECT_EQ(controller->waitingUpdatePrompts(), 1u);
    click(sheet()->confirmButton());
    EXPECT_EQ(asker.answers, std::vector<bool>{true});
    ASSERT_TRUE(QTest::qWaitFor([this] { return sheet() != nullptr; }, 5000));
    EXPECT_EQ(labelText(sheet(), "explanation"), "MINIMUM SUPPORTED VERSION 2.00");
    EXPECT_EQ(controller->waitingUpdatePrompts(), 0u);
    click(sheet()->confirmButton());
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
}

TEST_F(MainWindowTest, ExportFailedComesAfterTheOpenAlertWithOnlyItsOkButton)
{
    build();
    ReplaceAsker asker;
    controller->showPresetReplaceConfirmation(&asker);
    controller->showExportFailed();
    // The library's notices wait in turn, each once.
    controller->showImportFailed();
    // The second export notice comes while the first still waits and is dropped, so export and
    // then import follow, in the order they were first asked for.
    controller->showExportFailed();
    ASSERT_EQ(controller->shownAlerts().size(), 1);
    EXPECT_EQ(labelText(sheet(), "title"), "CONFIRM PRESET OVERWRITE");
    click(sheet()->cancelButton());
    ASSERT_TRUE(QTest::qWaitFor([this] { return sheet() != nullptr; }, 5000));
    EXPECT_EQ(labelText(sheet(), "title"), "EXPORT FAILED");
    EXPECT_EQ(labelText(sheet(), "description"), "THE FILE COULD NOT BE WRITTEN.");
    EXPECT_EQ(labelText(sheet(), "explanation"), "THE FILE WAS NOT CHANGED");
    EXPECT_EQ(sheet()->confirmButton()->text(), "OK");
    EXPECT_FALSE(sheet()->cancelButton()->isVisible());
    click(sheet()->confirmButton());
    ASSERT_TRUE(QTest::qWaitFor([this] { return sheet() != nullptr; }, 5000));
    EXPECT_EQ(labelText(sheet(), "title"), "IMPORT FAILED");
    EXPECT_EQ(labelText(sheet(), "description"), "THE FILE HOLDS NO PRESET THAT CAN BE IMPORTED.");
    EXPECT_EQ(labelText(sheet(), "explanation"), "NOTHING WAS ADDED TO THE LIBRARY");
    EXPECT_FALSE(sheet()->cancelButton()->isVisible());
    click(sheet()->confirmButton());
    // The sheet after import would have been the repeated export notice; that none is left shows
    // it was not queued again.
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    EXPECT_EQ(asker.answers, std::vector<bool>{false});
}

TEST_F(MainWindowTest, ALibraryFileThatCannotBeReadIsSaidOnceWithWhereItWasKept)
{
    // The process's own store over a data folder of the test's own, whose
    // library file is damaged; the program opens it before its window.
    storetest::TempFolder data;
    // The last argument makes setenv replace a value that is already there, so the store's folder
    // is the temporary one even where the variable is set.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", data.path().c_str(), 1), 0);
    const std::string file = data.path() + "/Orvel/defaultStorage.realm";
    std::filesystem::create_directories(data.path() + "/Orvel");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the store opens the file.
    std::ofstream(file) << "this is no library any more";
    // Makes sure the store really points into the temporary folder before start() is let loose on
    // the file.
    ASSERT_EQ(DataBase::shared().url(DatabaseStartOption::Default), file);
    testing::internal::CaptureStderr();
    // Code 0 although the file is damaged: it is set aside and an empty library is started, which
    // counts as a successful start. The notice on screen is therefore the way the user learns of
    // it.
    ASSERT_EQ(DataBase::shared().start(DatabaseStartOption::Default).code, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    std::string kept;
    // The backup's full name is not known beforehand, so it is found by its prefix. The path found
    // here must then appear both in the log and on the sheet.
    for (const auto& entry : std::filesystem::directory_iterator(data.path() + "/Orvel"))
        if (entry.path().filename().string().starts_with("defaultStorage.realm.bak-"))
            kept = entry.path().string();
    ASSERT_FALSE(kept.empty());
    // The log line names both files.
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_NE(said.find(kept), std::string::npos) << said;

    build();
    ASSERT_EQ(controller->shownAlerts().size(), 1);
    EXPECT_EQ(labelText(sheet(), "title"), "LIBRARY NOT READ");
    EXPECT_EQ(labelText(sheet(), "description"), "THE LIBRARY FILE COULD NOT BE READ. AN EMPTY LIBRARY WAS STARTED.");
    EXPECT_EQ(labelText(sheet(), "explanation"), QString::fromStdString("THE FILE WAS KEPT AS " + kept));
    EXPECT_FALSE(sheet()->cancelButton()->isVisible());
    // Pictured once it has slid in.
    if (sheet()->presentation()->animation()->state() == QAbstractAnimation::Running) {
        // Only waited for while the slide still runs. build() has already turned the event loop,
        // so the sheet may have arrived, and then the signal would not come again.
        QSignalSpy slid(sheet()->presentation(), &SheetPresentation::slidIn);
        ASSERT_TRUE(slid.wait(10000));
    }
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("main-window-library-not-read")));
    click(sheet()->confirmButton());
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());

    // Once: neither another window nor another start of the store says it again.
    window.reset();
    // The old window and what it left for deferred deletion must be gone before build() makes the
    // next one, so that no earlier sheet is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(DataBase::shared().start(DatabaseStartOption::Default).code, 0);
    build();
    EXPECT_TRUE(controller->shownAlerts().isEmpty());
    // The store is shared by the process and its file lies in the temporary folder, so it is
    // closed before that folder's object goes out of scope.
    DataBase::shared().close();
}

TEST_F(MainWindowTest, ALibraryThatCannotBeOpenedIsSaidAtStartWithTheStoresText)
{
    // The library's place is taken by a folder, which the store can open as
    // no database file; what is there is left as it was.
    storetest::TempFolder data;
    ASSERT_EQ(::setenv("XDG_DATA_HOME", data.path().c_str(), 1), 0);
    const std::string file = data.path() + "/Orvel/defaultStorage.realm";
    // Creates a folder with the very name of the library file. The file put inside it later proves
    // that a failed start neither removes nor empties it.
    std::filesystem::create_directories(file);
    std::ofstream(file + "/kept") << "kept";
    const DCError error = DataBase::shared().start(DatabaseStartOption::Default);
    ASSERT_NE(error.code, 0);
    const std::string said = error.description;
    // The sheet shows the store's description only from this mark on. The position must be valid,
    // because substr() throws for one past the end, hence the fatal check.
    const auto stores = said.find("SQLite: ");
    ASSERT_NE(stores, std::string::npos) << said;

    build();
    ASSERT_EQ(controller->shownAlerts().size(), 1);
    EXPECT_EQ(labelText(sheet(), "title"), "LIBRARY NOT OPENED");
    EXPECT_EQ(labelText(sheet(), "description"),
              QString::fromStdString("THE LIBRARY COULD NOT BE OPENED: " + said.substr(stores)));
    EXPECT_FALSE(sheet()->cancelButton()->isVisible());
    if (sheet()->presentation()->animation()->state() == QAbstractAnimation::Running) {
        QSignalSpy slid(sheet()->presentation(), &SheetPresentation::slidIn);
        ASSERT_TRUE(slid.wait(10000));
    }
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("main-window-library-not-opened")));
    click(sheet()->confirmButton());
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(std::filesystem::exists(file + "/kept"));

    // Said once; a start that opens the file has nothing to say.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The obstacle is removed, so the next start creates its file in the normal way and returns 0.
    // The new window must then not repeat the earlier error.
    std::filesystem::remove_all(file);
    ASSERT_EQ(DataBase::shared().start(DatabaseStartOption::Default).code, 0);
    build();
    EXPECT_TRUE(controller->shownAlerts().isEmpty());
    DataBase::shared().close();
}

TEST_F(MainWindowTest, ImpulseResponseWindowsExcludeEachOtherAndFollowTheirChannel)
{
    build();
    // The manager: shown, then closed.
    postNotification(NotificationName::showIRManager);
    ASSERT_TRUE(controller->irManagerWindow);
    EXPECT_TRUE(controller->irManagerWindow->isVisible());
    postNotification(NotificationName::showIRManager);
    // The notification works as a toggle: the second post closes the window instead of raising it,
    // and the count of 1 shows that none was made in between.
    EXPECT_FALSE(controller->irManagerWindow);
    EXPECT_EQ(irManagersMade, 1);

    postNotification(NotificationName::showIRManager);
    ASSERT_TRUE(controller->irManagerWindow);
    const auto impulse = [](int channel) {
        AppNotificationCenter::defaultCenter().post(NotificationName::showImpulseWindow, {},
                                                    {{QStringLiteral("channelIndex"), channel}});
    };
    // The manager is open at this point, so opening an impulse window must close it first; only
    // one of the two kinds may be open.
    impulse(1);
    EXPECT_FALSE(controller->irManagerWindow);
    ASSERT_TRUE(controller->impulseWindow);
    EXPECT_EQ(qobject_cast<ImpulseWindow*>(controller->impulseWindow.data())->getChannelIndex(), 1);
    EXPECT_TRUE(controller->impulseWindow->isVisible());

    // The same channel again only brings it forward.
    QPointer<ImpulseWindow> first = qobject_cast<ImpulseWindow*>(controller->impulseWindow.data());
    impulse(1);
    // The same object and no further entry in the list: the window was neither replaced nor
    // rebuilt for its own channel.
    EXPECT_EQ(controller->impulseWindow, first);
    EXPECT_EQ(impulseChannelsMade, std::vector<int>{1});

    // Another channel: this one closes now, the other opens next turn.
    impulse(2);
    EXPECT_FALSE(controller->impulseWindow);
    // Right after the post there is no impulse window at all and none has been made for channel 2.
    // Code that reads the pointer between the two must expect null.
    EXPECT_EQ(impulseChannelsMade, std::vector<int>{1});
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller->impulseWindow != nullptr; }, 5000));
    EXPECT_EQ(qobject_cast<ImpulseWindow*>(controller->impulseWindow.data())->getChannelIndex(), 2);
    EXPECT_EQ(impulseChannelsMade, (std::vector<int>{1, 2}));

    // A post without its channel is ignored.
    AppNotificationCenter::defaultCenter().post(NotificationName::showImpulseWindow);
    EXPECT_EQ(impulseChannelsMade, (std::vector<int>{1, 2}));
}

TEST_F(MainWindowTest, WindowsTheFactoryRefusesAreNotShown)
{
    // Takes the factory's own entries for the two windows, so the requests below reach a factory
    // that gives none. The pointers must stay null and nothing may fail.
    build({}, false);
    postNotification(NotificationName::showIRManager);
    AppNotificationCenter::defaultCenter().post(NotificationName::showImpulseWindow, {},
                                                {{QStringLiteral("channelIndex"), 1}});
    EXPECT_FALSE(controller->irManagerWindow);
    EXPECT_FALSE(controller->impulseWindow);
    // Nothing to close either.
    controller->cancelOperation();
    // Runs whatever the refused requests may have queued, so a late failure would still fall
    // within this test.
    QCoreApplication::processEvents();
}

TEST_F(MainWindowTest, DeveloperWindows)
{
    // The factory ends a closed screen's router through the main-thread hop.
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    build();
    postNotification(NotificationName::showLogger);
    QPointer<LoggerWindow> first = controller->loggerWindow;
    postNotification(NotificationName::showLogger);
    ASSERT_TRUE(first);
    ASSERT_TRUE(controller->loggerWindow);
    // Unlike the other developer windows, the log is not toggled: each post opens a further
    // window, the pointer moves on to the newest, and the earlier one stays open.
    EXPECT_NE(controller->loggerWindow, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(controller->loggerWindow->isVisible());
    EXPECT_EQ(controller->loggerWindow->windowTitle(), "Log");

    // The count before anything is opened. Each screen adds one router, and the count must return
    // to this value after closing, which shows that the router was ended and not just its window.
    const std::size_t routers = factory.routerCount();
    postNotification(NotificationName::toggleDebugMidiProfiler);
    ASSERT_TRUE(controller->debugWindow);
    const QSize view = controller->size();
    // Seven tenths of the controller's size, each side rounded to the nearest pixel: a width of
    // 1314 gives 919.8 and so 920.
    EXPECT_EQ(controller->debugWindow->size(), QSize(qRound(0.7 * view.width()), qRound(0.7 * view.height())));
    auto* profiler = controller->debugWindow->findChild<DebugMidiProfilerViewController*>();
    ASSERT_TRUE(profiler);
    EXPECT_TRUE(profiler->isViewLoaded());
    EXPECT_EQ(factory.routerCount(), routers + 1);
    postNotification(NotificationName::toggleDebugMidiProfiler);
    EXPECT_FALSE(controller->debugWindow);
    // Its chain goes with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return factory.routerCount() == routers; }, 20000));

    // Debug > MIDI Console toggles the console around the factory's screen.
    menu->debugMidiViewToggle->trigger();
    ASSERT_TRUE(controller->debugMidiViewWindow);
    EXPECT_EQ(controller->debugMidiViewWindow->windowTitle(), "MIDI Console");
    EXPECT_EQ(controller->debugMidiViewWindow->size(), QSize(560, 420));
    auto* console = controller->debugMidiViewWindow->findChild<DebugMidiControllerViewController*>();
    ASSERT_TRUE(console);
    ASSERT_TRUE(console->closeButton);
    EXPECT_EQ(factory.routerCount(), routers + 1);
    // Its CLOSE posts the same toggle; its router, with its device manager, goes.
    QTest::mouseClick(console->closeButton, Qt::LeftButton);
    // The window pointer is cleared at once, while the router ends later, so its count is waited
    // for.
    EXPECT_FALSE(controller->debugMidiViewWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return factory.routerCount() == routers; }, 20000));
}

TEST_F(MainWindowTest, DebugLabelFollowsTheModeAndTheReadiness)
{
    build();
    // The label is hidden only when the application is ready and debug mode is off. The "Debug
    // Mode: " prefix needs debug mode, and the server is named only once ready; until then the
    // text ends in dots. The hidden case still gets its text set.
    const struct {
        bool debugMode;
        bool debugServer;
        bool ready;
        bool visible;
        const char* text;
    } cases[] = {
        {false, false, false, true, "..."},
        {false, false, true, false, "..."},
        {true, false, false, true, "Debug Mode: ..."},
        {true, false, true, true, "Debug Mode: Prod Server"},
        {true, true, true, true, "Debug Mode: Debug Server"},
    };
    for (const auto& c : cases) {
        // The flags' one reader and writer (it keeps them past their first read).
        Updater::ModeControllerInfrastructure::setDebugModeEnabled(c.debugMode);
        Updater::ModeControllerInfrastructure::setDebugServerEnabled(c.debugServer);
        // A marker none of the cases produces. Without it, the first two cases, which both end in
        // "...", could not show that the second update took place.
        controller->debugString->setText("<before>");
        // Calls the registered callback directly instead of changing the mode for real. The label
        // may be set in a later turn, so its text is awaited before the visibility is read.
        ModeController::sharedInstance().onModeChanged.get()(c.ready);
        ASSERT_TRUE(QTest::qWaitFor([this] { return controller->debugString->text() != "<before>"; }, 5000));
        EXPECT_EQ(controller->debugString->text(), c.text);
        EXPECT_EQ(controller->debugString->isVisible(), c.visible) << c.text;
    }
}

TEST_F(MainWindowTest, EscapeClosesTheSaveAsSheetOnTheNextTurn)
{
    build();
    Heard heard{NotificationName::saveAsClosed};
    // Opened without a sender, which the controller must accept. The sheet covers the controller's
    // whole area.
    controller->saveButtonPressed(nullptr);
    QPointer<SaveAsViewController> saveAs = qobject_cast<SaveAsViewController*>(controller->saveAsController.data());
    ASSERT_TRUE(saveAs);
    EXPECT_TRUE(saveAs->isVisible());
    EXPECT_EQ(saveAs->geometry(), controller->rect());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // Still open right after the key press, since the closing is put off to a later turn. Code
    // that runs in between can go on using the sheet.
    EXPECT_TRUE(saveAs && saveAs->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&heard] { return heard.count(NotificationName::saveAsClosed) == 1; }, 5000));
    EXPECT_FALSE(controller->saveAsController);
    // The sheet may already be deleted or only hidden when the notification arrives, and either is
    // accepted.
    EXPECT_TRUE(!saveAs || !saveAs->isVisible());

    // With no sheet, Escape does nothing more.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    controller->closeSaveAs();
    QCoreApplication::processEvents();
    // Neither the second Escape nor a direct close call posts again, so listeners hear of each
    // closing once.
    EXPECT_EQ(heard.count(NotificationName::saveAsClosed), 1);
}

TEST_F(MainWindowTest, SecondCopyShowsOnlyTheRefusalOverEmptyPanels)
{
    int activations = 0;
    bool activatedOwn = false;
    // The three functions give, in order, the number of running copies of the application, the
    // number of running updaters, and what to do to bring the other program forward. This copy is
    // counted too, so 2 means one other.
    build({[] { return 2; }, [] { return 0; },
           [&](bool own) {
               ++activations;
               activatedOwn = own;
           }});
    EXPECT_TRUE(controller->startRefused());
    AlertMenuViewController* refusal = sheet();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(labelText(refusal, "title"), "INFORMATION");
    EXPECT_EQ(labelText(refusal, "description"), "ANOTHER COPY OF ORVEL IS ALREADY RUNNING.");
    EXPECT_EQ(labelText(refusal, "explanation"), "THIS COPY WILL NOW QUIT");
    EXPECT_EQ(refusal->confirmButton()->text(), "CLOSE APPLICATION");
    EXPECT_FALSE(refusal->cancelButton()->isVisible());
    // The screens are not created at all, rather than hidden: a copy that is about to quit builds
    // neither the library nor the pedal picker.
    EXPECT_FALSE(controller->findChild<QWidget*>("PresetLibraryViewController"));
    EXPECT_FALSE(controller->findChild<QWidget*>("PedalPickerViewController"));
    if (refusal->presentation()->animation()->state() == QAbstractAnimation::Running) {
        QSignalSpy slid(refusal->presentation(), &SheetPresentation::slidIn);
        EXPECT_TRUE(slid.wait(10000));
    }
    EXPECT_TRUE(screentest::saveScreen(*window, "second-instance"));

    // Nothing is subscribed and nothing else is raised.
    postNotification(NotificationName::quitOrvel);
    controller->showUpdateAlert("1.03", [] {});
    // Still only the refusal: neither the quit request nor the update prompt may put a second
    // sheet over it.
    EXPECT_EQ(controller->shownAlerts().size(), 1);

    // Escape has no way back to offer, and the sheet hears no key after it:
    // only the button goes on.
    QTest::keyClick(refusal, Qt::Key_Escape);
    QTest::keyClick(refusal, Qt::Key_Return);
    EXPECT_EQ(sheet(), refusal);
    EXPECT_EQ(activations, 0);
    QTest::mouseClick(refusal->confirmButton(), Qt::LeftButton);
    // One click does both: the other copy is brought forward and this one terminates, with no
    // further turn of the event loop.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(activatedOwn);
    EXPECT_EQ(terminations, 1);
}

TEST_F(MainWindowTest, RunningUpdaterRefusesTheStartOnlyWhenExactlyOneRuns)
{
    // A second copy outranks the updater: with 2 and 1 the message speaks of the copy. With two
    // updaters the start is allowed, as the refusal is for a count of exactly one.
    const struct {
        int own;
        int updaters;
        bool refused;
        const char* description;
    } cases[] = {
        {1, 1, true, "VELMORA UPDATE APPLICATION IS RUNNING."},
        {2, 1, true, "ANOTHER COPY OF ORVEL IS ALREADY RUNNING."},
        {1, 2, false, ""},
    };
    for (const auto& c : cases) {
        // Belongs to a single round, and the activation function holds a reference to it and to
        // `c`. The window is reset at the end of the round, before either goes out of scope.
        std::vector<bool> activated;
        build({[&c] { return c.own; }, [&c] { return c.updaters; }, [&](bool own) { activated.push_back(own); }});
        EXPECT_EQ(controller->startRefused(), c.refused) << c.own << " " << c.updaters;
        if (c.refused) {
            ASSERT_TRUE(sheet());
            EXPECT_EQ(labelText(sheet(), "description"), c.description);
            if (c.updaters == 1 && c.own == 1) {
                EXPECT_EQ(labelText(sheet(), "explanation"), "ORVEL APPLICATION WILL NOW QUIT.");
            }
            click(sheet()->confirmButton());
            // The flag tells which program to bring forward: true for the other copy, false for
            // the updater. With 1 and 1 the list is {false}, with 2 and 1 it is {true}.
            EXPECT_EQ(activated, std::vector<bool>{c.own > 1});
        } else {
            EXPECT_FALSE(sheet());
            EXPECT_TRUE(controller->findChild<QWidget*>("PresetLibraryViewController"));
        }
        // The fixture's members are used again in the next round, so the window, its sheet and
        // anything awaiting deletion must go before build() runs again.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MainWindowTest, GoingToTheBackgroundClosesTheOpenContextMenu)
{
    build();
    auto* popup = new PopupWindowView(QSizeF(120, 60));
    // The menu deletes itself after fading out, so it is watched through a guarded pointer and the
    // plain one is not followed after the closing.
    QPointer<PopupWindowView> open(popup);
    int closed = 0;
    popup->viewClosed = [&closed] { ++closed; };
    popup->showMenu(QPointF(100, 100));
    ASSERT_EQ(ContextMenuObserver::shared().openMenu(), popup);
    // The application stops being the active one.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    // The signal was emitted by hand, as a real change of the active application would depend on
    // the desktop. The observer must have let go of the menu and called viewClosed once by the
    // time the emission returns.
    EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
    EXPECT_EQ(closed, 1);
    // It fades out and goes.
    if (open) {
        // The spy is set only while the menu still exists; for one already destroyed there would
        // be no signal left to wait for.
        QSignalSpy gone(open.data(), &QObject::destroyed);
        EXPECT_TRUE(gone.wait(10000));
    }
    // The main screen of the display.
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    // The full size of the primary screen, not the part left to windows that availableGeometry()
    // gives.
    EXPECT_EQ(AppDelegate::getMonitorSize(), QSizeF(QGuiApplication::primaryScreen()->geometry().size()));
}
