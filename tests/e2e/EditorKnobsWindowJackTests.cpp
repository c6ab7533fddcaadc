// The editor's knobs in the real main window, on the real engine against the
// pedal-sim program over JACK, one run per protocol: a drag and a typed value
// on a Ruvenna's knob reach the pedal's live state and a turn of the pedal's
// own knob reaches the editor, and the Lirra's lag time turns along its
// curve; on a Parrow a drag reaches the pedal as a parameter frame, the
// pedal's knob comes back, and in P1 assignment a badge click assigns the
// knob. A knob of each takes the focus by Tab and steps by the keys alone.

#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "ParameterTables/TimeMappings.h"
#include "EditorWindowJackSupport.h"
#include "Editor/EditorModel.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobTextFields.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;
using e2e::mouse;
using e2e::pumpUntil;
using e2e::waitForLine;

// A drag of `up` points upward from the knob's middle, in steps of ten.
void dragUp(QWidget* knob, int up)
{
    const QPoint start = knob->rect().center();
    mouse(knob, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int travelled = 10; travelled <= up; travelled += 10)
        mouse(knob, QEvent::MouseMove, start - QPoint(0, travelled), Qt::NoButton, Qt::LeftButton);
    mouse(knob, QEvent::MouseButtonRelease, start - QPoint(0, up), Qt::LeftButton, Qt::NoButton);
}

// The value a plain drag of `up` points gives from `start` on a knob of that range.
std::int32_t draggedValue(std::int32_t start, double min, double max, double up)
{
    const double from = (start - min + 0.5) / (max - min + 1);
    const double n = std::clamp(from + up / 255, 0.0, 1.0);
    const auto count = static_cast<std::int64_t>(std::trunc(max - min)) + 1;
    const auto k = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(n * count)), 0, count - 1);
    return static_cast<std::int32_t>(k + static_cast<std::int64_t>(std::trunc(min)));
}

std::shared_ptr<Editor::Control> nodeOf(RadialSliderControlView* knob)
{
    return std::static_pointer_cast<Editor::Control>(knob->model()->node());
}

// A key as the keyboard gives it: pressed and let go on the widget that has
// the focus in `window`, or on the window when none has. A window that lost
// its activation to another of the process's (an alert, a tooltip) gets it
// back first, with the focus it kept.
void key(Qt::Key key, QWidget* window)
{
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window) {
        window->activateWindow();
        pumpUntil([&] { return window->isActiveWindow(); });
    }
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus ? focus : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
}

// The window on the engine and a tracing stateful simulator of one pedal,
// the pedal of the model code given to start() current.
class KnobsInTheWindow : public e2e::EditorWindowTest {
protected:
    void start(const std::string& code, const std::string& knobOption, bool byteOpcode)
    {
        const std::string serial = e2e::uniqueSerial("2E", byteOpcode);
        EditorWindowTest::start({"--stateful", "--trace", knobOption, code + ":00:0500:" + serial});
        if (HasFatalFailure() || IsSkipped())
            return;
        showPedal(serial);
    }

    // Tab from where the window's focus is until `target` has it; false when
    // it never comes round.
    bool tabTo(QWidget* target)
    {
        window->activateWindow();
        if (!pumpUntil([&] { return window->isActiveWindow(); }))
            return false;
        for (int step = 0; step < 300 && QApplication::focusWidget() != target; ++step)
            key(Qt::Key_Tab, &*window);
        return QApplication::focusWidget() == target;
    }

    // Each key of `keys` on the knob that has the focus: its position moves
    // as `expected` says of the one before, and the pedal hears each value as
    // the line `heard` makes of the knob's node value.
    void stepByKeys(RadialSliderControlView* knob, const std::function<std::string(std::int64_t)>& heard)
    {
        const auto node = nodeOf(knob);
        const std::int32_t low = static_cast<std::int32_t>(std::min(knob->minV, knob->maxV));
        const std::int32_t high = static_cast<std::int32_t>(std::max(knob->minV, knob->maxV));
        const std::int32_t page = std::max(1, static_cast<int>(std::lround((high - low + 1) / 10.0)));
        const struct {
            Qt::Key key;
            std::function<std::int32_t(std::int32_t)> expected;
        } steps[] = {
            {Qt::Key_Home, [&](std::int32_t) { return low; }},
            {Qt::Key_Up, [&](std::int32_t at) { return std::min(high, at + 1); }},
            {Qt::Key_PageUp, [&](std::int32_t at) { return std::min(high, at + page); }},
            {Qt::Key_Down, [&](std::int32_t at) { return std::max(low, at - 1); }},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
            const std::int32_t wanted = step.expected(knob->value());
            const std::size_t since = sim->output().size();
            key(step.key, &*window);
            EXPECT_EQ(knob->value(), wanted);
            EXPECT_EQ(QApplication::focusWidget(), knob);
            EXPECT_TRUE(waitForLine(*sim, heard(node->value.load()), since))
                << "the step did not reach the pedal as " << heard(node->value.load()) << "\n"
                << e2e::stateLines(*sim);
        }
    }

    // The knob of the shown page captioned `caption`, once its node holds the
    // pedal's value.
    RadialSliderControlView* knob(const QString& caption)
    {
        return shown<RadialSliderControlView>(
            [&](RadialSliderControlView* view) {
                return view->name->text() == caption && nodeOf(view)->value.load() >= 0;
            },
            "knob");
    }
};

TEST_F(KnobsInTheWindow, TheRuvennasSpringKnobByDragTypedValueAndThePedalsHand)
{
    start("0x1304", "--knob=Spring=123", false);
    if (HasFatalFailure() || IsSkipped())
        return;
    RadialSliderControlView* spring = knob(QStringLiteral("SPRING"));
    ASSERT_TRUE(spring);
    const auto node = nodeOf(spring);

    // Typed: the value editor's value for 40, which the pedal does not hold yet.
    ASSERT_NE(node->value.load(), 40);
    std::size_t since = sim->output().size();
    const QPoint middle = spring->rect().center();
    mouse(spring, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    mouse(spring, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    mouse(spring, QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
    mouse(spring, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(spring->isEntryOpen());
    spring->editableValueText->selectAll();
    for (const auto& [key, text] :
         {std::pair{Qt::Key_4, "4"}, std::pair{Qt::Key_0, "0"}, std::pair{Qt::Key_Return, "\r"}}) {
        QKeyEvent typedKey(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(spring->editableValueText, &typedKey);
    }
    EXPECT_FALSE(spring->isEntryOpen());
    EXPECT_TRUE(spring->valueText->text().startsWith(QStringLiteral("40"))) << spring->valueText->text().toStdString();
    EXPECT_TRUE(waitForLine(*sim, "set Spring 40", since)) << "the typed value did not reach the pedal\n"
                                                           << e2e::stateLines(*sim);

    // A drag of 40 points up from there. A state report the pedal sent before
    // it took the typed value may still show the old one for a moment.
    ASSERT_TRUE(pumpUntil([&] { return spring->model()->getValue() == 40; }));
    const std::int32_t before = spring->model()->getValue();
    since = sim->output().size();
    dragUp(spring, 40);
    const std::int32_t dragged = draggedValue(before, spring->minV, spring->maxV, 40);
    EXPECT_EQ(spring->value(), dragged);
    ASSERT_NE(dragged, before);
    EXPECT_TRUE(waitForLine(*sim, "set Spring " + std::to_string(node->value.load()), since))
        << "the drag's value did not reach the pedal\n"
        << e2e::stateLines(*sim);

    // The pedal's own knob turns to 123.
    ASSERT_TRUE(sim->signal(SIGUSR1));
    EXPECT_TRUE(pumpUntil([&] { return spring->value() == 123 && spring->valueText->text() == "123"; }))
        << spring->value() << " " << spring->valueText->text().toStdString() << "\n"
        << e2e::stateLines(*sim);
    EXPECT_NEAR(spring->normalValue, (123 - spring->minV) / (spring->maxV - spring->minV), 1e-9);
}

TEST_F(KnobsInTheWindow, TheParrowsMixKnobAndItsP1Badge)
{
    start("0x1201", "--knob=14=100", true);
    if (HasFatalFailure() || IsSkipped())
        return;
    RadialSliderControlView* mix = knob(QStringLiteral("MIX"));
    ASSERT_TRUE(mix);
    const auto node = nodeOf(mix);
    const std::size_t since = sim->output().size();
    dragUp(mix, 30);
    EXPECT_TRUE(waitForLine(*sim, "param 14 " + std::to_string(node->value.load()), since))
        << "the drag did not reach the pedal\n"
        << e2e::stateLines(*sim);

    ASSERT_TRUE(sim->signal(SIGUSR1));
    EXPECT_TRUE(pumpUntil([&] { return mix->value() == 100 && mix->valueText->text() == "100"; }))
        << mix->value() << " " << mix->valueText->text().toStdString() << "\n"
        << e2e::stateLines(*sim);

    // P1 assignment: every assignable knob shows its badge.
    const auto model = editor()->model()->model();
    model->setState(Editor::State::AssignP1);
    RadialSliderControlView* assignable = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (auto* view : editor()->findChildren<RadialSliderControlView*>())
            if (view->isVisible() && view->model()->getIsAssignable() && view->assignContainer->isVisible())
                assignable = view;
        return assignable != nullptr;
    })) << "no badge appeared";
    for (auto* view : editor()->findChildren<RadialSliderControlView*>()) {
        if (view->isVisible() && !view->model()->getIsAssignable()) {
            EXPECT_FALSE(view->assignContainer->isVisible()) << view->name->text().toStdString();
        }
    }
    const QString id = assignable->model()->controlId;
    QWidget* badge = assignable->assignContainer;
    mouse(badge, QEvent::MouseButtonPress, badge->rect().center(), Qt::LeftButton, Qt::LeftButton);
    mouse(badge, QEvent::MouseButtonRelease, badge->rect().center(), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(pumpUntil([&] {
        return assignable->assignTag->text() == "(P1)" && model->currentState.load() == Editor::State::Normal &&
               !assignable->assignContainer->isVisible();
    })) << assignable->assignTag->text().toStdString();
    const auto legacy = std::dynamic_pointer_cast<DC::LegacyPedal>(device);
    ASSERT_TRUE(legacy);
    EXPECT_TRUE(pumpUntil([&] { return legacy->getAssignment().p1 == id.toStdString(); }))
        << "the Parrow holds " << legacy->getAssignment().p1;
}

// A knob of each protocol by the keyboard alone: Tab brings the focus to
// it, the keys step it, and the pedal takes each value.
TEST_F(KnobsInTheWindow, TheRuvennasSpringKnobByTheKeyboardAlone)
{
    start("0x1304", "--knob=Spring=123", false);
    if (HasFatalFailure() || IsSkipped())
        return;
    RadialSliderControlView* spring = knob(QStringLiteral("SPRING"));
    ASSERT_TRUE(spring);
    // Once the pedal's presets are read, as on the Parrow below.
    ASSERT_TRUE(pumpUntil([&] { return device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 120s))
        << "the Ruvenna's presets were not read";
    ASSERT_TRUE(tabTo(spring)) << "Tab never reached the knob";
    stepByKeys(spring, [](std::int64_t value) { return "set Spring " + std::to_string(value); });
}

TEST_F(KnobsInTheWindow, TheParrowsMixKnobByTheKeyboardAlone)
{
    start("0x1201", "--knob=14=100", true);
    if (HasFatalFailure() || IsSkipped())
        return;
    RadialSliderControlView* mix = knob(QStringLiteral("MIX"));
    ASSERT_TRUE(mix);
    // Once the pedal's presets are read: a read still under way would bring
    // back the value it held before.
    ASSERT_TRUE(pumpUntil([&] { return device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 120s))
        << "the Parrow's presets were not read";
    ASSERT_TRUE(tabTo(mix)) << "Tab never reached the knob";
    stepByKeys(mix, [](std::int64_t value) { return "param 14 " + std::to_string(value); });
}

// The Lirra's LAG TIME turns along its curve, mapped once, in the engine: a
// drag to the start sends the curve's first entry, one of 50 points up from
// there the time 1/255 of the travel a point puts it at, and the pedal's own
// knob at 20.00 shows the needle where the curve puts 20.00.
TEST_F(KnobsInTheWindow, TheLirrasLagTimeTurnsAlongItsCurve)
{
    start("0x1705", "--knob=Lag Time=20.00", false);
    if (HasFatalFailure() || IsSkipped())
        return;
    editor()->selectPage(1);
    RadialSliderControlView* lag = knob(QStringLiteral("LAG TIME"));
    ASSERT_TRUE(lag);
    const auto node = nodeOf(lag);

    std::size_t since = sim->output().size();
    const QPoint middle = lag->rect().center();
    mouse(lag, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    mouse(lag, QEvent::MouseMove, middle + QPoint(0, 300), Qt::NoButton, Qt::LeftButton);
    mouse(lag, QEvent::MouseButtonRelease, middle + QPoint(0, 300), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(lag->value(), 1);
    EXPECT_EQ(node->value.load(), 107);
    EXPECT_TRUE(waitForLine(*sim, "set Lag Time 1.07", since)) << "the start did not reach the pedal\n"
                                                               << e2e::stateLines(*sim);

    // 50/255 of the travel: between the fourth and fifth entries, 1.44 and 1.64 ms.
    since = sim->output().size();
    dragUp(lag, 50);
    EXPECT_EQ(node->value.load(), 162);
    EXPECT_TRUE(waitForLine(*sim, "set Lag Time 1.62", since)) << "the drag did not reach the pedal\n"
                                                               << e2e::stateLines(*sim);

    ASSERT_TRUE(sim->signal(SIGUSR1));
    const std::int32_t at20ms = LirraLagTimeMappingStrategy().mapToControlValue(-1, 2000);
    EXPECT_TRUE(pumpUntil([&] { return node->value.load() == 2000 && lag->value() == at20ms; }))
        << node->value.load() << " " << lag->value() << "\n"
        << e2e::stateLines(*sim);
    EXPECT_NEAR(lag->normalValue, 0.05 * (12 + (20 - 10.25) / (35.88 - 10.25)), 1e-4);
    // The text is the engine's own of the value, which its lag time texts
    // read along a curve of their own.
    EXPECT_TRUE(pumpUntil([&] { return node->getStringValue() == "19 ms" && lag->valueText->text() == "19"; }))
        << lag->valueText->text().toStdString() << " of " << node->getStringValue();
}

// The Parrow's TIME knob driven up twice: its value text, the pedal's time
// and its display's read-out each follow the knob's position, as the time
// table of the pedal's engine gives it.
TEST_F(KnobsInTheWindow, TheParrowsTimeTextFollowsTheKnob)
{
    start("0x1201", "--knob=14=100", true);
    if (HasFatalFailure() || IsSkipped())
        return;
    RadialSliderControlView* time = knob(QStringLiteral("TIME"));
    ASSERT_TRUE(time);
    const auto legacy = std::dynamic_pointer_cast<DC::LegacyPedal>(device);
    ASSERT_TRUE(legacy && legacy->getDisplayObserver());
    ASSERT_TRUE(pumpUntil([&] { return legacy->getDisplayObserver()->getFormat() == DC::TimeFormat::MS; }))
        << "the pedal's display does not show milliseconds";
    // Once the pedal's presets and edit state are read: a read still under
    // way would bring back the time the pedal held before the drag.
    ASSERT_TRUE(pumpUntil([&] { return device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 120s))
        << "the Parrow's presets were not read";
    const QString before = time->valueText->text();
    for (const int up : {30, 60}) {
        const std::size_t since = sim->output().size();
        dragUp(time, up);
        const std::int32_t position = time->model()->getValue();
        ASSERT_TRUE(waitForLine(*sim, "param 3 " + std::to_string(nodeOf(time)->value.load()), since))
            << "the drag did not reach the pedal\n"
            << e2e::stateLines(*sim);
        const auto table = DC::Mappings::timeTable(0x1201, static_cast<std::uint8_t>(legacy->engineNumber()));
        ASSERT_LT(static_cast<std::size_t>(position), table.size());
        const float wanted = table[static_cast<std::size_t>(position)];
        const std::string text = DC::Mappings::floatToMS(wanted, "");
        EXPECT_TRUE(pumpUntil([&] { return time->valueText->text().toStdString() == text; }))
            << "at " << position << " the text is " << time->valueText->text().toStdString() << ", not " << text;
        EXPECT_TRUE(pumpUntil([&] { return legacy->currentTime() == wanted; }))
            << legacy->currentTime() << " ms, not " << wanted << "\n"
            << e2e::stateLines(*sim, 40);
        const std::string shown = DC::Mappings::floatToMS(wanted, "mS");
        EXPECT_TRUE(pumpUntil([&] { return legacy->getDisplayObserver()->getDisplayText() == shown; }))
            << "the display shows " << legacy->getDisplayObserver()->getDisplayText() << ", not " << shown;
    }
    EXPECT_NE(time->valueText->text(), before);
}

} // namespace
