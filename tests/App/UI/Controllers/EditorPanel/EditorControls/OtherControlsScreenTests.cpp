// One editor control of each other kind on screen, in normal editing and in
// P1 assignment.

#include "KnobControlsSupport.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Controllers/EditorPanel/EditorControls/AssignBadge.h"
#include "UI/Controllers/EditorPanel/EditorControls/ButtonControl/ButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/IRButton/IRButton.h"
#include "UI/Controllers/EditorPanel/EditorControls/ImpulseSelectorControl/ImpulseSelectorControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadioButtonControl/RadioButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/ToggleButtons/ToggleButtons.h"

#include "UI/Controllers/EditorPanel/EditorImage.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include "App/UI/ScreenTestSupport.h"

#include <QAccessible>
#include <QCursor>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace knobtest;

namespace {

// Puts eight controls on one page, checks that each keeps its place and has an accessible name,
// and saves a picture. It then clicks P1 on the parameter toggle, passes the mode on as the editor
// would, and saves the dimmed look with its badges.
TEST(OtherControlsScreen, OneOfEachKindAndTheirAssignmentLook)
{
    screentest::Application app;
    TestMainQueue main;
    QMainWindow window;
    auto* content = new QWidget;
    setIbBackgroundColor(content, OrvelColors::accent2());
    window.setCentralWidget(content);

    // Value 1 selects Digital, which leaves a neighbour both above and below it. The list is
    // assignable but has no tag, so it shows the LINK badge in P1 mode.
    RecordedControl<Editor::List, UIEditorList> list("Mode", 0, 3, 1);
    list.node->name = "Mode";
    list.node->choices = {{0, "Tape"}, {1, "Digital"}, {2, "Analog"}};
    list.node->isAssignable = true;
    list.wrapper = std::static_pointer_cast<UIEditorList>(EditorBridge::wrap(list.node));
    RecordedControl<Editor::Button, UIEditorButton> on("Boost", 0, 1, 1);
    on.node->name = "Boost";
    on.node->textOn = "ON";
    on.node->textOff = "OFF";
    on.node->onColor = {240, 201, 31, 255};
    on.node->offColor = {255, 255, 255, 102};
    on.node->textOnColor = {0, 0, 0, 255};
    on.node->textOffColor = {0, 0, 0, 102};
    on.node->cornerRadius = 4;
    // Assignable with tag 1, so its badge in P1 mode is First_dim. The second button is not marked
    // assignable.
    on.node->isAssignable = true;
    on.node->assignTag = 1;
    on.wrapper = std::static_pointer_cast<UIEditorButton>(EditorBridge::wrap(on.node));
    RecordedControl<Editor::Button, UIEditorButton> off("Bypass", 0, 1, 0);
    off.node->name = "Bypass";
    off.node->textOn = "ON";
    off.node->textOff = "OFF";
    off.node->onColor = on.node->onColor;
    off.node->offColor = on.node->offColor;
    off.node->textOnColor = on.node->textOnColor;
    off.node->textOffColor = on.node->textOffColor;
    off.node->cornerRadius = 4;
    off.wrapper = std::static_pointer_cast<UIEditorButton>(EditorBridge::wrap(off.node));
    RecordedControl<Editor::RadioButton, UIEditorRadioButton> radio("[1]Page", 0, 1, 1);
    radio.node->textOn = "CHANNEL 1";
    radio.node->textOff = "CHANNEL 1";
    radio.node->textValue = "HALL";
    radio.node->onColor = {240, 201, 31, 255};
    radio.node->offColor = {255, 255, 255, 102};
    radio.node->textOnColor = {0, 0, 0, 255};
    radio.node->textOffColor = {0, 0, 0, 102};
    radio.node->weight = 2;
    radio.node->cornerRadius = 4;
    radio.wrapper = std::static_pointer_cast<UIEditorRadioButton>(EditorBridge::wrap(radio.node));
    RecordedControl<Editor::ToggleButton, UIEditorToggleButton> heelToe("HeelToe", 0, 0, 0);
    heelToe.node->type = 0;
    heelToe.wrapper = std::static_pointer_cast<UIEditorToggleButton>(EditorBridge::wrap(heelToe.node));
    RecordedControl<Editor::ToggleButton, UIEditorToggleButton> p1p2("P1P2", 0, 0, 0);
    p1p2.node->type = 1;
    p1p2.node->param1Label = "P1";
    p1p2.node->param2Label = "P2";
    p1p2.wrapper = std::static_pointer_cast<UIEditorToggleButton>(EditorBridge::wrap(p1p2.node));
    RecordedControl<Editor::ImpulseSelector, UIIRSelector> selector("[2]Reverb", 0, 1, 0);
    selector.node->name = "Reverb IR";
    selector.node->setStringValue("Cathedral");
    selector.wrapper = std::static_pointer_cast<UIIRSelector>(EditorBridge::wrap(selector.node));

    // Keeps each view with the frame it was given, to compare once the window has been laid out.
    struct Placed {
        QWidget* view;
        QRect frame;
    };
    std::vector<Placed> placed;
    // Parents the view, binds it, and only then gives it its frame, so the geometry comes after
    // whatever the binding does to the view. The dynamic cast goes from the widget to its node
    // interface, so anything placed here must be both.
    auto place = [&](QWidget* view, const std::shared_ptr<UIEditorView>& model, QRect frame) {
        auto* node = dynamic_cast<EditorNodeView*>(view);
        view->setParent(content);
        node->setup(model);
        view->setGeometry(frame);
        placed.push_back({view, frame});
        return view;
    };
    auto* dropDown = static_cast<DropDownControlView*>(
        place(NibLoadable::make("DropDownControlView"), list.wrapper, {16, 16, 90, 72}));
    auto* boost = static_cast<ButtonControl*>(place(NibLoadable::make("ButtonControl"), on.wrapper, {122, 16, 60, 50}));
    place(NibLoadable::make("ButtonControl"), off.wrapper, {198, 16, 60, 50});
    place(NibLoadable::make("RadioButtonControl"), radio.wrapper, {274, 16, 90, 44});
    auto* toggle =
        static_cast<ToggleButtons*>(place(NibLoadable::make("ToggleButtons"), heelToe.wrapper, {380, 16, 64, 26}));
    place(NibLoadable::make("ToggleButtons"), p1p2.wrapper, {380, 52, 64, 26});
    place(NibLoadable::make("ImpulseSelectorControl"), selector.wrapper, {460, 16, 100, 44});
    // The manager button takes no model, so it is bound to null.
    place(NibLoadable::make("IRButton"), nullptr, {576, 16, 96, 26});
    // The frames reach x 672 and y 88, so the 690 by 110 window holds them all. The test stops
    // here if the window never shows, as the checks and pictures need it on screen.
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 690, 110)));
    settle(main);
    // The content has no layout, so a frame that changed would mean that a control resized or
    // moved itself.
    for (const auto& [view, frame] : placed) {
        EXPECT_EQ(view->geometry(), frame) << view->objectName().toStdString();
        EXPECT_TRUE(view->isVisible()) << view->objectName().toStdString();
    }
    EXPECT_EQ(boost->stateLabel->text(), "ON");
    EXPECT_TRUE(toggle->leftIcon->isVisible());
    // Every interactive part answers a screen reader with a name.
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        // Hidden parts and parts that take no focus are skipped: the keyboard cannot land on them.
        if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        // Qt owns the returned interface and keeps it in a cache, so it is not deleted here.
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(element);
        EXPECT_FALSE(element->text(QAccessible::Name).isEmpty()) << widget->metaObject()->className();
    }
    EXPECT_TRUE(screentest::saveScreen(window, "editor-controls"));

    // P1 assignment through the P1/P2 toggle: the assignable controls dim and show their badge.
    p1p2.node->stateFunction = [&](Editor::State mode) {
        // The list type is spelled out because the nodes are of different classes and no common
        // type could be deduced. The second button gets the mode too, though it is not assignable.
        // The function is set after binding and must still be the one that the click reaches.
        for (Editor::Control* node :
             std::initializer_list<Editor::Control*>{list.node.get(), on.node.get(), off.node.get()})
            node->onStateChanged(mode);
        // The mode has to come back to the toggles as well, as that is what lights the clicked
        // half.
        for (auto* each : {&heelToe, &p1p2})
            each->node->stateFromEditor(mode);
    };
    // findChildren returns the toggles in the order they were parented, so index 0 is heel/toe and
    // index 1 is P1/P2. Swapping the two place calls would break this.
    auto* p1p2View = content->findChildren<ToggleButtons*>().at(1);
    knobtest::click(p1p2View->leftButton);
    settle(main);
    EXPECT_DOUBLE_EQ(p1p2View->leftButton->opacity, 0.8);
    EXPECT_EQ(dropDown->assignContainer->type(), AssignType::LINK);
    EXPECT_TRUE(dropDown->assignContainer->isVisible());
    EXPECT_EQ(boost->assignContainer->type(), AssignType::First_dim);
    EXPECT_DOUBLE_EQ(boost->buttonBackground->opacity, 0.2);
    EXPECT_TRUE(screentest::saveScreen(window, "editor-assign"));
    window.hide();
}

// The list's menu stands on the control's top edge in a window of the default
// size; near the window's top, where there is no room above, it hangs under
// the control. The current row's title is dark on its cyan, hovered or not.
TEST(OtherControlsScreen, TheListsMenuOpensAboveItsControlUnlessTheWindowsTopLeavesNoRoom)
{
    screentest::Application app;
    TestMainQueue main;
    QMainWindow window;
    auto* content = new QWidget;
    setIbBackgroundColor(content, OrvelColors::accent2());
    window.setCentralWidget(content);
    // Value 1 makes Digital the current row, the one whose title colour is checked below.
    RecordedControl<Editor::List, UIEditorList> list("Mode", 0, 3, 1);
    list.node->name = "Mode";
    list.node->choices = {{0, "Tape"}, {1, "Digital"}, {2, "Analog"}, {3, "Lo-Fi"}};
    list.wrapper = std::static_pointer_cast<UIEditorList>(EditorBridge::wrap(list.node));
    auto* dropDown = static_cast<DropDownControlView*>(NibLoadable::make("DropDownControlView"));
    dropDown->setParent(content);
    dropDown->setup(list.wrapper);
    // 420 down a 700 high window leaves room for four rows above the control.
    dropDown->setGeometry(600, 420, 90, 72);
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(0, 0, 1314, 700)));
    settle(main);
    // The pointer away from every row.
    QCursor::setPos(window.mapToGlobal(QPoint(1300, 690)));

    // at is the control's corner within the content, and above tells on which side the menu should
    // open.
    struct Case {
        QPoint at;
        bool above;
    };
    for (const Case& place : {Case{{600, 420}, true}, Case{{600, 10}, false}}) {
        dropDown->move(place.at);
        dropDown->click();
        DropDownMenu* menu = dropDown->menu();
        ASSERT_TRUE(menu);
        // The menu may appear only after some events have run, so its geometry is not read until
        // it is visible.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 60000));
        // The body is mapped into the content's coordinates so that it can be compared with the
        // menu's geometry.
        const QRect body(dropDown->mainContainer->mapTo(content, QPoint(0, 0)), dropDown->mainContainer->size());
        const QRect shown = menu->geometry();
        EXPECT_EQ(shown.left(), body.left());
        if (place.above) {
            // QRect's bottom is the last row inside the rectangle, one less than top plus height.
            // A body starting at y 420 therefore wants a menu whose bottom is 419.
            EXPECT_EQ(shown.bottom() + 1, body.top()) << "on the body's top edge";
        } else {
            EXPECT_GE(shown.top(), body.bottom()) << "under the body";
        }
        // On either side the menu must fit inside the content and not be cut off.
        EXPECT_TRUE(content->rect().contains(shown));
        ASSERT_EQ(menu->rows().size(), 4u);
        for (EditorDropDownMenuItem* row : menu->rows()) {
            const QColor title = row->titleView()->color();
            // The pointer was parked in the far corner, so no row is hovered. The current row must
            // take the hover title colour just for being the chosen one.
            if (row->value == 1) {
                EXPECT_EQ(title, DropDownMenu::hoverenTitleColor()) << "the current row";
            } else {
                EXPECT_EQ(title, DropDownMenu::defaultTitleColor());
            }
        }
        if (place.above) {
            EXPECT_TRUE(screentest::saveScreen(window, "editor-dropdown-above"));
        }
        // The menu is closed and deleted directly, without going through the control, which still
        // counts it as open. The extra click uses up that flag; without it the next pass's click
        // would only close, and no menu would appear.
        menu->close();
        delete menu;
        dropDown->click(); // the open flag falls
    }
}

} // namespace
