// What a screen reader finds in the main window: every control it can act on
// carries a name and the role of its kind, with the sheets and the value
// editor open over the panels.

#include "Supporting/AppDelegate.h"
#include "Supporting/MenuController.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Widgets/DraggableView.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Seams/ResizableCustomView.h"
#include "UI/Common/Widgets/TabButton.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"
#include "UI/Controllers/ValueEditor/ValueEditorViewController.h"
#include "UI/Controllers/ValueEditor/ValueEditorViewModel.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "Registry/ValueFormat.h"
#include "Registry/ValueMapper.h"
#include "Controllers/Common/ValueEditorViewModelCore.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Editor/EditorFactoryStrategies.h"
#include "Parsers/DCDeviceParameter.h"

#include "App/UI/AccessibleScan.h"
#include "App/UI/ScreenTestSupport.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QParallelAnimationGroup>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using AppSettings::PanelType;

using accessiblescan::elementsOf;
using accessiblescan::pathOf;
using accessiblescan::roleName;

// The interactive elements on screen without a name, one line each.
QString unnamed(const std::vector<QAccessibleInterface*>& elements)
{
    // Hidden elements are passed over here, so a nameless control that is not shown does not fail
    // the test.
    return accessiblescan::unnamed(elements, accessiblescan::Hidden::skipped);
}

// The result can be null, so callers check it first. Qt keeps ownership of the interface: never
// delete it.
QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

std::string nameOf(QObject* object)
{
    QAccessibleInterface* element = accessible(object);
    return element ? element->text(QAccessible::Name).toStdString() : "<none>";
}

// The menu item titled `title`, anywhere in the menu bar's tree.
QAccessibleInterface* menuItem(QMenuBar* bar, const QString& title)
{
    // The role is checked along with the text, so an element of another kind with the same title
    // is not taken for the item. The first match wins, and null means no such item.
    for (QAccessibleInterface* element : elementsOf(bar))
        if (element->role() == QAccessible::MenuItem && element->text(QAccessible::Name) == title)
            return element;
    return nullptr;
}

// A reverb's pre-delay: positions 0 to 500 are as many milliseconds.
std::shared_ptr<DCDeviceParameter> preDelayRecord()
{
    // The range the editor works in: 0 to 500, one step per millisecond.
    auto kind = std::make_shared<ContinuousDCParameter>();
    kind->start = 0;
    kind->end = 500;
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = "Pre-Delay";
    record->name = "Pre-Delay";
    record->type = kind;
    // Shows the position with no decimals and ignores the second argument. Position 120 therefore
    // reads "120", the text the first test expects as the field's accessible value.
    record->displayMapper =
        std::make_shared<ValueMapper>([](std::int32_t value, std::int32_t) { return ValueFormat::fixed(value, 0); });
    // The way back is the identity, matching the display mapper: 120 typed is position 120.
    record->reverseMapper = std::make_shared<ReverseValueMapper>([](std::int32_t value) { return float(value); });
    return record;
}

// Builds the main window with its menu bar, controller and application delegate afresh for each
// test, on temporary settings, and waits until it is on screen. The value editor is left out and
// opened by showValueEditor() where a test wants it.
class AccessibleWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body but not TearDown, which therefore has to
        // work with pointers that were never filled.
        ASSERT_TRUE(app.hasGui());
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
        window = std::make_unique<MainWindow>();
        menu = std::make_unique<MenuController>(window->menuBar());
        // The fixture never deletes this pointer itself. It is handed to the window below, and the
        // tests use it only while the window exists.
        controller = new MainWindowController;
        // The terminate action is replaced by one that does nothing, because a test calls
        // quitOrvel() and has to go on running afterwards.
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(&factory));
        window->setController(controller);
        MainWindowController::restoreAppFrame(window.get());
        controller->viewDidLoad();
        delegate.applicationDidFinishLaunching(window.get(), false);
        window->show();
        // The tests wait for animations and save pictures, so they start only once the window is
        // really exposed, for which they allow ten seconds.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
    }

    void TearDown() override
    {
        // The editor goes first, while its view model and the window it was shown in still exist.
        // Were the window to delete it as a child, the unique_ptr would delete it a second time.
        popup.reset();
        window.reset();
        // Objects released with deleteLater() are normally deleted by the event loop, which does
        // not run again here. Sending the events by hand deletes them before the next fixture is
        // built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The value editor slid down over the central panel.
    void showValueEditor()
    {
        device = DC::DCDevice::createVirtualPedal(DC::Hathervane, 0);
        ASSERT_TRUE(device);
        // 120 is the starting position, inside the record's range of 0 to 500.
        core = std::make_unique<ValueEditorViewModelCore>(device, preDelayRecord(), 120,
                                                          std::make_shared<DirectMappingStrategy>());
        viewModel = std::make_unique<ValueEditorViewModel>(core.get());
        popup = std::make_unique<ValueEditorViewController>();
        popup->setViewModel(viewModel.get());
        popup->showSelf(controller->editorPedalPanel);
        ASSERT_TRUE(popup->slideAnimation());
        // The spy is attached right after the slide has begun. The animation advances with the
        // event loop, which first runs again in wait(), so its end is not missed.
        QSignalSpy finished(popup->slideAnimation(), &QAbstractAnimation::finished);
        ASSERT_TRUE(finished.wait(10000));
    }

    // Members are built in this order and destroyed in reverse. The application object comes first
    // because widgets need it for their whole life.
    screentest::Application app;
    screentest::TemporarySettings settings;
    ControllerFactory factory{ControllerFactory::Startup{}};
    AppDelegate delegate{nullptr};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MenuController> menu;
    MainWindowController* controller = nullptr;

    // Each of these four is built from the one before it, so the reverse order of destruction
    // never leaves the popup or its view model with a dead source.
    std::shared_ptr<DC::DCDevice> device;
    std::unique_ptr<ValueEditorViewModelCore> core;
    std::unique_ptr<ValueEditorViewModel> viewModel;
    std::unique_ptr<ValueEditorViewController> popup;
};

} // namespace

TEST_F(AccessibleWindow, EveryControlHasANameWithTheSheetsAndTheValueEditorOpen)
{
    // The editor, the save-as sheet and the quit alert are opened one after another and left open,
    // so that a single scan covers them together with the panels.
    showValueEditor();
    controller->saveButtonPressed(nullptr);
    ASSERT_TRUE(controller->saveAsController);
    controller->quitOrvel();
    // The save-as sheet does not count as an alert: only the quit confirmation is listed.
    ASSERT_EQ(controller->shownAlerts().size(), 1);
    auto* sheet = qobject_cast<AlertMenuViewController*>(controller->shownAlerts().back());

    const auto elements = elementsOf(window.get());
    // A lower bound on the scan. Without it, a walk that found nothing would report no offenders
    // and pass.
    EXPECT_GT(elements.size(), 40u);
    const QString offenders = unnamed(elements);
    EXPECT_TRUE(offenders.isEmpty()) << "without a name:" << offenders.toStdString();
    // The save-as sheet would hide the rest of the picture: it slides out first.
    QPointer<SaveAsViewController> saveAs = qobject_cast<SaveAsViewController*>(controller->saveAsController.data());
    controller->closeSaveAs();
    // The QPointer turns null if the sheet is deleted after closing, so the wait ends on deletion
    // or hiding without touching a dead object.
    ASSERT_TRUE(QTest::qWaitFor([&saveAs] { return !saveAs || !saveAs->isVisible(); }, 10000));
    EXPECT_TRUE(screentest::saveScreen(*window, "main-window-accessible"));

    // The names and roles a screen reader reads out.
    const struct {
        // Held as a plain QObject so that buttons, handles, the alert and text fields fit one
        // table.
        QObject* object;
        QAccessible::Role role;
        const char* name;
    } expected[] = {
        {controller->showLeftPanelButton, QAccessible::PushButton, "Hide Left Panel"},
        {controller->showRightPanelButton, QAccessible::PushButton, "Hide Right Panel"},
        {controller->singlePresentationModButton, QAccessible::PushButton, "One pedal"},
        {controller->multiPresentationModButton, QAccessible::PushButton, "All pedals"},
        {controller->leftPanelDraggableView, QAccessible::Separator, "Left Panel"},
        {controller->rightPanelDraggableView, QAccessible::Separator, "Right Panel"},
        {controller->bottomPanelDraggableView, QAccessible::Separator, "Bottom Panel"},
        {sheet, QAccessible::AlertMessage, "CONFIRMATION QUIT ORVEL"},
        {sheet->confirmButton(), QAccessible::PushButton, "QUIT"},
        {sheet->cancelButton(), QAccessible::PushButton, "CANCEL"},
        {popup->timeText(), QAccessible::EditableText, "Value"},
        {popup->unitLabel(), QAccessible::EditableText, "ms"},
        {popup->findChild<QWidget*>("applyButton"), QAccessible::PushButton, "APPLY"},
        {popup->findChild<QWidget*>("closeButton"), QAccessible::PushButton, "CLOSE"},
    };
    for (const auto& e : expected) {
        // findChild() gives null when no child has that object name, and this stops the test with
        // the expected name before the pointer is used.
        ASSERT_TRUE(e.object) << e.name;
        QAccessibleInterface* element = accessible(e.object);
        ASSERT_TRUE(element) << e.name;
        // Roles are compared by name, so a failure prints words instead of enum numbers.
        EXPECT_EQ(roleName(element->role()), roleName(e.role)) << e.name;
        EXPECT_EQ(nameOf(e.object), e.name) << pathOf(element).toStdString();
    }
    // The field tells its unit; the unit, a read-only field, reads its text.
    EXPECT_EQ(accessible(popup->timeText())->text(QAccessible::Value).toStdString(), "120");
    EXPECT_EQ(accessible(popup->timeText())->text(QAccessible::Description).toStdString(), "ms");
    // The alert was opened last and holds the focus, although the value editor is still open.
    EXPECT_TRUE(accessible(sheet)->state().focused);

    EXPECT_TRUE(menuItem(window->menuBar(), "Quit Orvel"));
    // Both side panels are open here, so the menu item, like the button, offers to hide.
    EXPECT_TRUE(menuItem(window->menuBar(), "Hide Left Panel"));
    EXPECT_TRUE(menuItem(window->menuBar(), "Import Presets…"));
}

TEST_F(AccessibleWindow, PanelButtonsAreNamedAfterWhatTheyDoNext)
{
    controller->leftPanel->collapseView();
    // The size animation is checked before the spy is attached to it, and the names are read only
    // once it has finished.
    ASSERT_TRUE(controller->leftPanel->sizeAnimation());
    QSignalSpy collapsed(controller->leftPanel->sizeAnimation(), &QAbstractAnimation::finished);
    ASSERT_TRUE(collapsed.wait(10000));
    EXPECT_EQ(nameOf(controller->showLeftPanelButton), "Show Left Panel");
    EXPECT_EQ(nameOf(controller->showRightPanelButton), "Hide Right Panel");
    EXPECT_TRUE(menuItem(window->menuBar(), "Show Left Panel"));

    // The button's press opens the panel again, and its name follows.
    QAccessibleActionInterface* actions = accessible(controller->showLeftPanelButton)->actionInterface();
    ASSERT_TRUE(actions);
    // Qt's press shows the button down for a moment before it clicks.
    QSignalSpy clicked(controller->showLeftPanelButton, &QPushButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(clicked.wait(10000));
    // The animation is asked for again, since the opening need not run on the object that ran the
    // collapse.
    ASSERT_TRUE(controller->leftPanel->sizeAnimation());
    QSignalSpy opened(controller->leftPanel->sizeAnimation(), &QAbstractAnimation::finished);
    ASSERT_TRUE(opened.wait(10000));
    EXPECT_EQ(controller->leftPanel->recordedState(), ResizableCustomViewState::defaultState);
    EXPECT_EQ(nameOf(controller->showLeftPanelButton), "Hide Left Panel");
}

TEST_F(AccessibleWindow, TheBottomHandlesPressOpensTheCollapsedBottomPanel)
{
    ResizableCustomView* bottom = controller->editorBottomPanel;
    bottom->collapseView();
    ASSERT_TRUE(bottom->sizeAnimation());
    QSignalSpy collapsed(bottom->sizeAnimation(), &QAbstractAnimation::finished);
    ASSERT_TRUE(collapsed.wait(10000));
    // Makes sure the panel really was collapsed. Otherwise the last check would pass on a panel
    // that had never left its default state.
    ASSERT_EQ(bottom->recordedState(), ResizableCustomViewState::collapsed);

    QAccessibleActionInterface* actions = accessible(controller->bottomPanelDraggableView)->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicks(controller->bottomPanelDraggableView, &DraggableView::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The handle's click arrives before doAction() returns, so no wait is needed. The recorded
    // state has changed by then too, without waiting for the size animation.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(bottom->recordedState(), ResizableCustomViewState::defaultState);
}

TEST(AccessibleTabs, ATabRowReadsAsTabsWithTheSelectedOneMarked)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    TabButtonOutletCollection tabs;
    TabButton* first = new TabButton(&row);
    TabButton* second = new TabButton(&row);
    first->setStringValue(QStringLiteral("PRESETS"));
    second->setStringValue(QStringLiteral("HISTORY"));
    // Only the second tab is given an id. The first keeps its initial one, which selectButton(0)
    // relies on.
    second->setId(1);
    for (TabButton* tab : {first, second}) {
        tab->setContainer(&tabs);
        layout->addWidget(tab);
    }
    tabs.selectButton(0);
    ASSERT_TRUE(screentest::showAndExpose(row, QRect(40, 40, 320, 60)));

    QAccessibleInterface* a = accessible(first);
    QAccessibleInterface* b = accessible(second);
    EXPECT_EQ(roleName(a->role()), roleName(QAccessible::PageTab));
    EXPECT_EQ(nameOf(first), "PRESETS");
    EXPECT_EQ(nameOf(second), "HISTORY");
    EXPECT_TRUE(a->state().selectable);
    EXPECT_TRUE(a->state().selected);
    EXPECT_FALSE(b->state().selected);

    // Pressing a tab through the screen reader is a click.
    QSignalSpy clicks(second, &QPushButton::clicked);
    ASSERT_TRUE(b->actionInterface());
    b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    // The selection is moved explicitly, so the checks below do not depend on the click having
    // changed it.
    tabs.selectButton(1);
    EXPECT_FALSE(a->state().selected);
    EXPECT_TRUE(b->state().selected);
    EXPECT_TRUE(screentest::saveScreen(row, "tab-row-accessible"));
}
