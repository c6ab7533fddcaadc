// The rotary knob in each of its styles and badges, the stepped knob, the pan
// sliders and a knob of the Ruvenna's real editor turned by a drag, on screen.

#include "KnobControlsSupport.h"
#include "../EditorViewSupport.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobParts.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/Slider/Slider.h"
#include "UI/Controllers/EditorPanel/EditorControls/StateSliderView/StateSliderView.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "App/UI/ScreenTestSupport.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace knobtest;

namespace {

// Builds editor controls from nodes held in memory or taken from a real editor model, shows them
// in a window and reads back their colours, text, geometry and values. In the fixture's tests a
// node is wrapped by the bridge, the wrapper is handed to a control's setup, and the control joins
// the shared row before the window is shown. Later changes enter through the node, the wrapper or
// key events, and settle must run the queue before the widgets are read. The drag test stands
// apart: it builds its own application, window and whole editor panel.
class KnobScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to show
        // windows without a GUI.
        ASSERT_TRUE(app.hasGui());
        setIbBackgroundColor(&window, OrvelColors::accent2());
        row = new QHBoxLayout(&window);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
    }

    // Every knob, stepped knob and slider of the window answers a screen
    // reader with a name, a role of its kind and its value.
    void expectAccessible()
    {
        // The search goes through nested children too, so controls deeper than the row are found.
        // Other widgets, such as labels, are skipped by the casts below.
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!qobject_cast<RadialSliderControlView*>(control) && !qobject_cast<StateSliderView*>(control) &&
                !qobject_cast<Slider*>(control))
                continue;
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
            // A fatal check here leaves this helper but not the test that called it, which then
            // goes on to save its picture.
            ASSERT_TRUE(element);
            EXPECT_FALSE(element->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
            EXPECT_TRUE(element->role() == QAccessible::Dial || element->role() == QAccessible::Slider);
            EXPECT_TRUE(element->valueInterface());
        }
    }

    // The order of these members matters: Qt needs the application before the first widget exists,
    // and members are destroyed in reverse, so the window and the controls in it go before the
    // queue and the application.
    screentest::Application app;
    TestMainQueue main;
    QWidget window;
    // Owned by the window, which is its parent; SetUp fills it in.
    QHBoxLayout* row = nullptr;
};

TEST_F(KnobScreen, StylesAndBadges)
{
    // One knob's setup. The tag, expression flag, heel and toe go into the node before setup,
    // while the state and the enabled flag are applied once the window is on screen.
    struct Look {
        Editor::State state;
        std::int32_t tag;
        bool expression;
        std::int32_t heel, toe;
        bool enabled = true;
    };
    const std::vector<Look> looks{
        {Editor::State::Normal, 0, false, 0, 0},        {Editor::State::HeelSetup, 0, true, 200, 50},
        {Editor::State::ToeSetup, 0, true, 30, 220},    {Editor::State::HeelSetup, 0, false, 0, 0},
        {Editor::State::AssignP1, 0, false, 0, 0},      {Editor::State::AssignP1, 1, false, 0, 0},
        {Editor::State::AssignP2, 2, false, 0, 0},      {Editor::State::AssignP1, 3, false, 0, 0},
        {Editor::State::Normal, 0, false, 0, 0, false},
    };
    // Held by pointer because the node's hooks capture the address of their RecordedControl, which
    // cannot be copied. As locals these go before the fixture's window, so their destructors
    // detach the hooks while the knobs still exist.
    std::vector<std::unique_ptr<RecordedKnob>> controls;
    std::vector<RadialSliderControlView*> knobs;
    for (std::size_t index = 0; index < looks.size(); ++index) {
        const auto& look = looks[index];
        // The values climb by 6 from 40, so the nine knobs show 40 to 88 on a scale of 0 to 100
        // and their arcs differ in length.
        auto control = std::make_unique<RecordedKnob>("Mix", 0, 100, 40 + static_cast<std::int32_t>(index) * 6);
        control->node->name = "Mix";
        control->node->isAssignable = true;
        control->node->assignTag = look.tag;
        control->node->param->expression = {"Mix", look.expression, look.heel, look.toe};
        control->node->setStringValue(std::to_string(40 + index * 6) + " ms");
        auto* knob = NibLoadable::createFromNib<RadialSliderControlView>();
        knob->setFixedSize(70, 75);
        knob->setup(std::static_pointer_cast<UIEditorView>(control->wrapper));
        // The layout makes the window the knob's parent, so the window deletes it and the raw
        // pointers in knobs are just for looking it up.
        row->addWidget(knob);
        knobs.push_back(knob);
        controls.push_back(std::move(control));
    }
    // 200 of 255 is about 78 percent, which is the text handed to the wrapper below.
    auto bigControl = std::make_unique<RecordedKnob>("SOS Loop Level", 0, 255, 200);
    bigControl->node->name = "SOS LOOP LEVEL";
    bigControl->node->assignTag = 1;
    auto* big = NibLoadable::createFromNib<RadialSliderControlView>();
    big->setFixedSize(110, 110);
    big->setup(std::static_pointer_cast<UIEditorView>(bigControl->wrapper));
    bigControl->wrapper->onStringValueChanged(QStringLiteral("78 %"));
    row->addWidget(big);
    // Each small knob takes 70 plus 12 of spacing, the big one 110 plus 12, and the margins add
    // 24, which makes 884 wide. The height is the big knob's 110 plus 24.
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 12 + 82 * 9 + 122 + 12, 134)));
    for (std::size_t index = 0; index < looks.size(); ++index) {
        // Sent after the window is shown, so the test covers a change of state on a live knob and
        // not just its first setup.
        controls[index]->node->onStateChanged(looks[index].state);
        if (!looks[index].enabled)
            controls[index]->wrapper->onEnabledChanged(false);
    }
    bigControl->node->onSettingsChanged();
    // The checks below read widgets that change through queued calls, so reading before this could
    // see the old look.
    settle(main);

    // Look 1 pairs HeelSetup with a heel of 200 above a toe of 50, look 2 pairs ToeSetup with 30
    // below 220. State and order change together, so this pair alone does not tell which of them
    // picks the colour.
    EXPECT_EQ(knobs[1]->radialProgress->valueColor(), OrvelColors::expressionRed());
    EXPECT_EQ(knobs[2]->radialProgress->valueColor(), OrvelColors::expressionGreen());
    // The same HeelSetup state as look 1 but with no expression set: the knob then shows its
    // expression container.
    EXPECT_TRUE(knobs[3]->expressionSetContainer->isVisible());
    // An assign state with tag 0, so nothing is assigned yet and the knob offers the link text
    // instead.
    EXPECT_TRUE(knobs[4]->assignLinkText->isVisible());
    EXPECT_EQ(knobs[4]->assignLinkText->text(), "ASSIGN");
    // Tags 1, 2 and 3 stand for the first, the second and both assignments. Look 7 gets both
    // although its state is AssignP1, so the type follows the tag and not the state.
    EXPECT_EQ(knobs[5]->assignType(), AssignType::First_dim);
    EXPECT_EQ(knobs[6]->assignType(), AssignType::Second_dim);
    EXPECT_EQ(knobs[7]->assignType(), AssignType::First_and_second_dim);
    EXPECT_DOUBLE_EQ(viewAlpha(knobs[8]), 0.4);
    EXPECT_EQ(big->assignTag->text(), "(P1)");
    // The value and its unit are as tall as their fonts' lines: no digit
    // loses its top, at either size.
    knobs.push_back(big);
    // The big knob joins for this check and is taken out again before the next loop. Font heights
    // can be fractional while a label's height is whole, hence the rounding up.
    for (auto* knob : knobs) {
        for (QLabel* label : {knob->valueText, knob->postFix})
            EXPECT_GE(label->height(), std::ceil(QFontMetricsF(label->font()).height()))
                << label->objectName().toStdString() << " of a knob " << knob->height() << " high";
    }
    knobs.pop_back();
    // Labels and markers paint inside each knob.
    for (auto* knob : knobs) {
        // A child's geometry is given in its parent's coordinates, so comparing it with the knob's
        // rect holds for direct children but not for deeper ones.
        for (QWidget* part : knob->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (part->isVisibleTo(knob)) {
                EXPECT_TRUE(knob->rect().contains(part->geometry())) << part->objectName().toStdString();
            }
        }
    }
    // The value's blue arc on the first knob's ring, at its upper left.
    const QImage drawn = knobs[0]->grab().toImage();
    const QRect ring = knobs[0]->radialProgress->geometry();
    // One pixel in from the ring's left edge and a quarter of its height above the centre. The
    // first knob stands at 40 of 100, far enough for its arc to have passed this place.
    const QPoint upperLeft = ring.center() + QPoint(-ring.width() / 2 + 1, -ring.height() / 4);
    // The grabbed image is in device pixels while the geometry is in logical ones: at a ratio of
    // 2, the point (5, 20) is pixel (10, 40).
    const QColor shown = drawn.pixelColor(upperLeft * drawn.devicePixelRatio());
    EXPECT_GT(shown.blue(), 120) << "the value arc";
    expectAccessible();
    EXPECT_TRUE(screentest::saveScreen(window, "knob-styles"));
}

// The knobs whose needle follows a curve, each bound to its own real editor's
// node: the pedal's lowest value, one between two entries of the curve and
// its highest, as the pedal reports them, on the Lirra's LAG TIME, the
// Wexley's SPEED and the Tobb's TIME.
TEST_F(KnobScreen, CurvedKnobsShowThePedalsValues)
{
    // A raw value, the needle's expected place from 0 at the start of the scale to 1 at its end,
    // and the text the knob must show.
    struct Reported {
        DC::DeviceType type;
        const char* parameter;
        std::int32_t value;
        double position;
        const char* text;
    };
    // The middle rows spell out a straight line between two curve entries. For 2000, 20 lies 9.75
    // into a gap of 25.63, about 0.38 of the way past entry 12, and 0.05 times 12.38 gives 0.619.
    // The Wexley's scale runs downward: 891 sits at 0 and 99 at 1, so 400 is 491 of 792 along and
    // comes to about 0.367. The Tobb's 200 comes to about 0.298.
    const std::vector<Reported> reported{
        {DC::Lirra, "Lag Time", 1, 0, "1"},
        {DC::Lirra, "Lag Time", 2000, 0.05 * (12 + (20 - 10.25) / (35.88 - 10.25)), "2000"},
        {DC::Lirra, "Lag Time", 49999, 1, "49999"},
        {DC::Wexley, "Speed", 891, 0, "891"},
        {DC::Wexley, "Speed", 400, 0.5 * (491 / 792.0) / 0.8450000286102295, "400"},
        {DC::Wexley, "Speed", 99, 1, "99"},
        {DC::Tobb, "Time", 20, 0, "20"},
        {DC::Tobb, "Time", 200, 0.129411764705882 + 110 / 240.0 * 0.368627450980393, "200"},
        {DC::Tobb, "Time", 1600, 1, "1600"},
    };
    // Keeps each model alive beyond its turn of the loop, since the knobs go on using its nodes.
    // Declared before the wrappers, so the editors are destroyed after them.
    std::vector<std::unique_ptr<editorview::RealEditor>> editors;
    std::vector<std::shared_ptr<UIEditorKnob>> wrappers;
    std::vector<RadialSliderControlView*> knobs;
    for (const auto& r : reported) {
        auto real = std::make_unique<editorview::RealEditor>(r.type);
        const auto& controls = real->model->getControlList().at(r.parameter);
        ASSERT_FALSE(controls.empty()) << r.parameter;
        // After the pedal's own values, which the model's input pass sets.
        ASSERT_TRUE(real->model->waitForInputPass(EditorTest::generous));
        const auto node = controls.front();
        // Set before the node is wrapped, so the knob has to pick the value up from the node when
        // it is bound.
        node->setValue(r.value, false);
        // The cast is not checked at run time, so the parameters in the table must be ones whose
        // first control is a knob.
        auto wrapper = std::static_pointer_cast<UIEditorKnob>(EditorBridge::wrap(node));
        auto* knob = NibLoadable::createFromNib<RadialSliderControlView>();
        knob->setFixedSize(70, 75);
        knob->setup(std::static_pointer_cast<UIEditorView>(wrapper));
        row->addWidget(knob);
        knobs.push_back(knob);
        wrappers.push_back(std::move(wrapper));
        editors.push_back(std::move(real));
    }
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 12 + 82 * 9 + 12, 99)));
    settle(main);
    for (std::size_t index = 0; index < reported.size(); ++index) {
        const auto& r = reported[index];
        SCOPED_TRACE(std::string(r.parameter) + " at " + std::to_string(r.value));
        // Within half a step of the control's range, where the needle rounds to.
        const double step = 1.0 / std::abs(knobs[index]->maxV - knobs[index]->minV);
        EXPECT_NEAR(knobs[index]->normalValue, r.position, step / 2 + 1e-9);
        EXPECT_EQ(knobs[index]->valueText->text().toStdString(), r.text);
    }
    expectAccessible();
    EXPECT_TRUE(screentest::saveScreen(window, "knob-curves"));
    // These wrappers are not held by a RecordedControl, whose destructor would do this, so the
    // test detaches them itself while editors and knobs are still alive.
    for (const auto& wrapper : wrappers)
        wrapper->detachHooks();
}

TEST_F(KnobScreen, SteppedKnob)
{
    using RecordedStateKnob = RecordedControl<Editor::StateKnob, UIEditorStateKnob>;
    std::vector<std::unique_ptr<RecordedStateKnob>> controls;
    const std::vector<std::vector<std::string>> lists{
        {"LP", "BP", "HP", "NOTCH"}, {"1", "2", "3", "4", "5"}, {"OFF", "ON"}};
    for (const auto& list : lists) {
        // The maximum is the number of choices, one past the last index: four choices use the
        // values 0 to 3. The starting value 1 exists in each list, even in the one with two
        // entries.
        auto control = std::make_unique<RecordedStateKnob>("53", 0, static_cast<std::int32_t>(list.size()), 1);
        control->node->name = "FILTER SHAPE";
        for (std::size_t index = 0; index < list.size(); ++index)
            control->node->choices[static_cast<std::int32_t>(index)] = list[index];
        // The constructor wrapped the node while it had no choices. This wrapper is made with name
        // and choices in place, and it is the one the destructor will detach.
        control->wrapper = std::static_pointer_cast<UIEditorStateKnob>(EditorBridge::wrap(control->node));
        auto* knob = NibLoadable::createFromNib<StateSliderView>();
        knob->setFixedSize(100, 120);
        knob->setup(std::static_pointer_cast<UIEditorView>(control->wrapper));
        row->addWidget(knob);
        controls.push_back(std::move(control));
    }
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 12 + 112 * 3 + 12, 144)));
    settle(main);
    for (auto* knob : window.findChildren<StateSliderView*>()) {
        EXPECT_FALSE(knob->textLeyers.isEmpty());
        // The frames are fractional, and toAlignedRect rounds outward, so a label that sticks out
        // by part of a pixel also fails.
        for (const auto& label : knob->textLeyers)
            EXPECT_TRUE(knob->rect().contains(label.frame.toAlignedRect())) << label.text.toStdString();
        // Choice 1 is the selected one in all three lists, so its label must be fully opaque.
        EXPECT_DOUBLE_EQ(knob->textLeyers[1].opacity, 1.0);
    }
    expectAccessible();
    EXPECT_TRUE(screentest::saveScreen(window, "stepped-knob"));
}

TEST_F(KnobScreen, PanSliders)
{
    using RecordedSlider = RecordedControl<Editor::Slider, UISliderControl>;
    std::vector<std::unique_ptr<RecordedSlider>> controls;
    std::vector<Slider*> sliders;
    // Both ends of the scale and two values between them; the edge checks below use the first and
    // the last.
    for (int value : {0, 64, 128, 255}) {
        auto control = std::make_unique<RecordedSlider>("Head Pan", 0, 255, value);
        control->node->name = "Pan";
        auto* slider = NibLoadable::createFromNib<Slider>();
        slider->setFixedSize(70, 38);
        slider->setup(std::static_pointer_cast<UIEditorView>(control->wrapper));
        row->addWidget(slider);
        sliders.push_back(slider);
        controls.push_back(std::move(control));
    }
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 12 + 82 * 4 + 12, 62)));
    // Reports each value again now that the window is shown and the sliders have their laid-out
    // size, before the dot's place is measured.
    for (std::size_t index = 0; index < sliders.size(); ++index)
        controls[index]->wrapper->onValueChanged(controls[index]->node->value, 0, 255);
    settle(main);
    // At 0 the dot is flush with the track's left edge and at 255 with its right edge, so it
    // neither stops short nor runs over.
    EXPECT_EQ(sliders[0]->dot->geometry().left(), sliders[0]->background->geometry().left());
    EXPECT_EQ(sliders[3]->dot->geometry().right(), sliders[3]->background->geometry().right());
    // The node is named "Pan"; the slider shows it in capitals.
    EXPECT_EQ(sliders[0]->nameLabel->text(), "PAN");
    expectAccessible();
    EXPECT_TRUE(screentest::saveScreen(window, "pan-slider"));
}

TEST(KnobInTheEditor, TheRuvennasSpringKnobTurnsByADrag)
{
    screentest::Application app;
    screentest::TemporarySettings settings;
    TestMainQueue main;
    // Hands the panel the same model whatever name it asks for, so the name given to showEditor
    // below is arbitrary. The panel keeps a plain pointer to this object, which therefore has to
    // outlive it.
    class Output : public EditorOutput {
    public:
        std::shared_ptr<EditorModelWrapper> getEditor(const QString&) override
        {
            return EditorModelWrapper::initFromCore(model);
        }
        std::shared_ptr<Editor::EditorModel> model;
    } output;
    editorview::RealEditor real(DC::Ruvenna);
    // Must be set before showEditor, because getEditor wraps whatever model is stored here at that
    // moment.
    output.model = real.model;
    QWidget window;
    setIbBackgroundColor(&window, OrvelColors::activePanelControl());
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* panel = new EditorPanelViewController;
    panel->setOutput(&output);
    fill->addWidget(panel);
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 1000, 256)));
    panel->showEditor(QStringLiteral("pedal"));
    ASSERT_TRUE(panel->currentEditor());
    editorview::settle(main);

    // Found by its visible label, as a user would find it. The loop does not stop at a match, so
    // the last visible knob named SPRING would win if there were several.
    RadialSliderControlView* spring = nullptr;
    for (auto* knob : panel->currentEditor()->findChildren<RadialSliderControlView*>())
        if (knob->isVisible() && knob->name->text() == "SPRING")
            spring = knob;
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->size(), QSize(70, 75));
    const std::int32_t before = spring->value();
    // The two entries are distances from the press and not from each other: the pointer goes to 20
    // points above the centre, then to 40, and is released there.
    dragUp(spring, {20, 40});
    editorview::settle(main);
    // Checks the direction and not the amount, which needs a starting value below the knob's
    // maximum.
    EXPECT_GT(spring->value(), before);
    // The turn has to reach the model as well, not just the needle.
    EXPECT_EQ(spring->model()->getValue(), spring->value());
    EXPECT_FALSE(spring->valueText->text().isEmpty());
    EXPECT_TRUE(screentest::saveScreen(window, "editor-ruvenna-turned"));
    window.hide();
    // Deleted by hand while the output, the model and the queue still exist. Deleting a child
    // removes it from its parent, so the window does not delete it again.
    delete panel;
}

} // namespace

// Sends the same keys to one control of each kind, so that the three are held to one set of rules,
// and compares both the value shown and the value sent.
TEST_F(KnobScreen, TheKeysStepAFocusedKnobSteppedKnobAndSliderAndSendEachStep)
{
    RecordedKnob knobControl("Level", 0, 100, 50);
    auto* knob = NibLoadable::createFromNib<RadialSliderControlView>();
    knob->setFixedSize(80, 90);
    knob->setup(std::static_pointer_cast<UIEditorView>(knobControl.wrapper));
    row->addWidget(knob);

    using RecordedStateKnob = RecordedControl<Editor::StateKnob, UIEditorStateKnob>;
    // A maximum of 4 for the choices 0 to 3, so the End key must stop at 3.
    RecordedStateKnob stateControl("53", 0, 4, 1);
    stateControl.node->name = "FILTER SHAPE";
    for (const auto& [index, text] :
         {std::pair{0, "LP"}, std::pair{1, "BP"}, std::pair{2, "HP"}, std::pair{3, "NOTCH"}})
        stateControl.node->choices[index] = text;
    stateControl.wrapper = std::static_pointer_cast<UIEditorStateKnob>(EditorBridge::wrap(stateControl.node));
    auto* stepped = NibLoadable::createFromNib<StateSliderView>();
    stepped->setFixedSize(100, 120);
    stepped->setup(std::static_pointer_cast<UIEditorView>(stateControl.wrapper));
    row->addWidget(stepped);

    using RecordedSlider = RecordedControl<Editor::Slider, UISliderControl>;
    RecordedSlider sliderControl("Head Pan", 0, 255, 128);
    sliderControl.node->name = "Pan";
    auto* slider = NibLoadable::createFromNib<Slider>();
    slider->setFixedSize(70, 38);
    slider->setup(std::static_pointer_cast<UIEditorView>(sliderControl.wrapper));
    row->addWidget(slider);

    ASSERT_TRUE(screentest::showAndExpose(window, QRect(40, 40, 320, 144)));
    sliderControl.wrapper->onValueChanged(128, 0, 255);
    settle(main);
    // The list's type is written out because the three pointers have different classes and would
    // not deduce to a common one.
    for (QWidget* control : std::initializer_list<QWidget*>{knob, stepped, slider})
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->metaObject()->className();

    // Up and Right step toward the end, Down and Left back, Page Up and Page
    // Down a tenth of the scale, Home and End to its ends; none leaves it.
    struct Step {
        Qt::Key key;
        std::int32_t knob;
        std::int32_t stepped;
        std::int32_t slider;
    };
    // Each row goes on from the one before, starting at 50, 1 and 128, so the order matters. Page
    // Up takes the knob from 51 to 61 and the slider from 129 to 155, as a tenth of 255 is 25.5
    // and rounds to 26; with four choices it moves the stepped knob by one. The rows after Home
    // and End check that a further key stays at the end.
    const Step steps[] = {
        {Qt::Key_Up, 51, 2, 129},       {Qt::Key_Right, 52, 3, 130},   {Qt::Key_Up, 53, 3, 131},
        {Qt::Key_Down, 52, 2, 130},     {Qt::Key_Left, 51, 1, 129},    {Qt::Key_PageUp, 61, 2, 155},
        {Qt::Key_PageDown, 51, 1, 129}, {Qt::Key_Home, 0, 0, 0},       {Qt::Key_Down, 0, 0, 0},
        {Qt::Key_End, 100, 3, 255},     {Qt::Key_PageUp, 100, 3, 255},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(knob, step.key);
        QTest::keyClick(stepped, step.key);
        QTest::keyClick(slider, step.key);
        settle(main);
        EXPECT_EQ(knob->value(), step.knob);
        // Fatal, because calling back on an empty vector is undefined. At an end of the scale the
        // last sent value matches whether or not the key sends it again.
        ASSERT_FALSE(knobControl.sent.empty());
        EXPECT_EQ(knobControl.sent.back(), step.knob);
        EXPECT_EQ(stepped->value(), step.stepped);
        ASSERT_FALSE(stateControl.sent.empty());
        EXPECT_EQ(stateControl.sent.back(), step.stepped);
        EXPECT_EQ(slider->values, step.slider);
        ASSERT_FALSE(sliderControl.sent.empty());
        EXPECT_EQ(sliderControl.sent.back(), step.slider);
    }
    // A key with a modifier is not a step.
    const std::size_t sent = knobControl.sent.size();
    // The knob stands at 100 after the last row, so a plain Down would give 99 and be noticed.
    QTest::keyClick(knob, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(knob->value(), 100);
    EXPECT_EQ(knobControl.sent.size(), sent);

    // A knob that takes no input is no stop and takes no step.
    knob->updateEnabledSettings(false);
    settle(main);
    EXPECT_EQ(knob->focusPolicy(), Qt::NoFocus);
    // Home would take an enabled knob to 0, so both the value and the count of sent values would
    // show a step that slipped through.
    QTest::keyClick(knob, Qt::Key_Home);
    EXPECT_EQ(knob->value(), 100);
    EXPECT_EQ(knobControl.sent.size(), sent);
    // Enabling the knob again has to restore the tab stop, and the picture then shows it in its
    // normal look.
    knob->updateEnabledSettings(true);
    settle(main);
    EXPECT_TRUE(knob->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(screentest::saveScreen(window, "knobs-by-keys"));
}
