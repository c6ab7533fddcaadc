// The editor by keyboard alone: Tab goes over every dial, slider, switch and
// list of the shown page in reading order (no stop for the page itself, none
// for a hidden or disabled control), the arrows, Page Up and Down, Home and
// End step the focused dial or slider and hand its model the value as a
// drag does, and a list's drop-down opens, moves, chooses and closes from
// the keys.

#include "EditorViewSupport.h"

#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorSwitch.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/Slider/Slider.h"
#include "UI/Controllers/EditorPanel/EditorControls/StateSliderView/StateSliderView.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include "App/UI/ScreenTestSupport.h"

#include "UI/Common/Style/OrvelStyle.h"

#include <QAccessible>
#include <QFocusFrame>
#include <QKeySequence>
#include <QMainWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace editorview;

namespace {

class Output : public EditorOutput {
public:
    std::shared_ptr<EditorModelWrapper> getEditor(const QString&) override
    {
        return model ? EditorModelWrapper::initFromCore(model) : nullptr;
    }
    std::shared_ptr<Editor::EditorModel> model;
};

QString spoken(QWidget* widget)
{
    QAccessibleInterface* element = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return element ? element->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The editor panel as the main window's content, which the popups open over,
// in a window that has the keys.
class EditorKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        panel = new EditorPanelViewController;
        panel->setOutput(&output);
        window.setCentralWidget(panel);
    }
    void TearDown() override
    {
        window.hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void showEditor(DC::DeviceType type, QSize size = {1100, 300})
    {
        real = std::make_unique<RealEditor>(type);
        ASSERT_TRUE(real->ready) << "the editor's first input pass never ran";
        output.model = real->model;
        ASSERT_TRUE(screentest::showAndExpose(window, QRect(QPoint(40, 40), size)));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000));
        panel->showEditor(QStringLiteral("pedal"));
        ASSERT_TRUE(panel->currentEditor());
        settle(main);
    }

    QWidget* focused() const { return QApplication::focusWidget(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_TRUE(focused());
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
        settle(main);
    }

    // The names of the stops Tab reaches from the editor's first one, once
    // round, in order.
    QStringList tabRing()
    {
        QStringList names;
        QWidget* editor = panel->currentEditor();
        QWidget* first = nullptr;
        editor->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Tab);
        first = focused();
        for (int step = 0; step < 80 && focused() && editor->isAncestorOf(focused()); ++step) {
            names << spoken(focused());
            key(Qt::Key_Tab);
            if (focused() == first)
                break;
        }
        return names;
    }

    template <typename Control>
    Control* control(const QString& name)
    {
        for (auto* found : panel->currentEditor()->findChildren<Control*>())
            if (found->isVisible() && spoken(found) == name)
                return found;
        return nullptr;
    }

    screentest::Application app;
    screentest::TemporarySettings settings;
    TestMainQueue main;
    QMainWindow window;
    EditorPanelViewController* panel = nullptr;
    Output output;
    std::unique_ptr<RealEditor> real;
};

} // namespace

TEST_F(EditorKeyboard, TabGoesOverTheControlsInReadingOrderAndTheFocusRingShowsOnThem)
{
    OrvelStyle::install();
    showEditor(DC::Osmuth);
    // The control panel, the tabs, then the page's panels left to right, each
    // row by row; the page itself is no stop.
    const QStringList page{"Amp",    "Heel setup", "Toe setup",   "AMP & CAB", "PATCH SETUP", "GLOBAL SETUP",
                           "ON",     "LEVEL",      "AMP DISABLE", "DRIVE",     "MIDDLE",      "BASS",
                           "TREBLE", "CAB",        "ROOM",        "ROOM SIZE"};
    EXPECT_EQ(tabRing(), page);
    EXPECT_FALSE(panel->currentEditor()->pages()[0]->scrollView->focusPolicy() & Qt::TabFocus);

    // The ring is drawn round the focused knob.
    auto* level = control<RadialSliderControlView>(QStringLiteral("LEVEL"));
    ASSERT_TRUE(level);
    level->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), level);
    auto* ring = window.findChild<QFocusFrame*>();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->widget(), level);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(screentest::saveScreen(window, "editor-focus-on-a-knob"));

    // A knob that takes no input leaves the ring, and gives the focus on.
    level->updateEnabledSettings(false);
    settle(main);
    EXPECT_NE(focused(), level);
    QStringList without = page;
    without.removeAll(QStringLiteral("LEVEL"));
    EXPECT_EQ(tabRing(), without);
}

TEST_F(EditorKeyboard, TheArrowsTurnTheFocusedKnobAsADragDoes)
{
    showEditor(DC::Osmuth);
    auto* drive = control<RadialSliderControlView>(QStringLiteral("DRIVE"));
    ASSERT_TRUE(drive);
    panel->currentEditor()->setFocus(Qt::OtherFocusReason);
    for (int step = 0; step < 30 && focused() != drive; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focused(), drive);
    const std::int32_t before = drive->model()->getValue();
    const std::int32_t low = static_cast<std::int32_t>(std::min(drive->minV, drive->maxV));
    const std::int32_t high = static_cast<std::int32_t>(std::max(drive->minV, drive->maxV));
    ASSERT_LT(before, high);
    key(Qt::Key_Up);
    EXPECT_EQ(drive->value(), before + 1);
    EXPECT_EQ(drive->model()->getValue(), before + 1);
    key(Qt::Key_End);
    EXPECT_EQ(drive->model()->getValue(), high);
    key(Qt::Key_Home);
    EXPECT_EQ(drive->model()->getValue(), low);
    EXPECT_DOUBLE_EQ(drive->normalValue, 0);
    EXPECT_EQ(focused(), drive) << "a step keeps the focus";
}

TEST_F(EditorKeyboard, AListsDropDownOpensMovesChoosesAndClosesByKeys)
{
    showEditor(DC::Osmuth);
    auto* body = control<DropDownBody>(QStringLiteral("ROOM SIZE"));
    ASSERT_TRUE(body);
    auto* list = qobject_cast<DropDownControlView*>(body->parentWidget());
    ASSERT_TRUE(list && list->model());
    panel->currentEditor()->setFocus(Qt::OtherFocusReason);
    for (int step = 0; step < 30 && focused() != body; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focused(), body);
    const std::int32_t before = list->model()->getValue();
    ASSERT_GE(before, 0);
    ASSERT_LT(before + 1, static_cast<std::int32_t>(list->values.size()));

    // Space opens the list on the current value, with the keys.
    key(Qt::Key_Space);
    ASSERT_TRUE(list->menu());
    EXPECT_EQ(focused(), list->menu());
    ASSERT_TRUE(list->menu()->keyboardRow());
    EXPECT_EQ(list->menu()->keyboardRow(), list->menu()->rows()[static_cast<std::size_t>(before)]);
    EXPECT_TRUE(screentest::saveScreen(window, "editor-list-open-by-keys"));
    // Down and Return choose the next value; the list closes and the focus is the body's again.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ContextMenuObserver::shared().openMenu(); }, 10000));
    EXPECT_EQ(list->model()->getValue(), before + 1);
    EXPECT_EQ(focused(), body);

    // Escape and Tab close it as it was.
    for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_Tab}) {
        SCOPED_TRACE(QKeySequence(closing).toString().toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->dropdownOpened(); }, 10000));
        key(Qt::Key_Space);
        ASSERT_TRUE(ContextMenuObserver::shared().openMenu());
        key(Qt::Key_Down);
        key(closing);
        EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
        EXPECT_EQ(list->model()->getValue(), before + 1);
        EXPECT_EQ(focused(), body);
    }
}
