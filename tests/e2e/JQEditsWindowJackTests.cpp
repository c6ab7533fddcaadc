// Edits on the two-channel pedals in the real main window, on the real engine
// against one tracing stateful pedal-sim over JACK: a drag of a knob that is
// assigned to P2 writes that knob's own parameter and leaves the pedal's P2
// assignment naming it, and an edit of channel 1 leaves channel 2's effect as
// the pedal holds it.

#include "DeviceManager/Device/BaseDevice.h"
#include "EditorWindowJackSupport.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QLabel>

#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;
using e2e::mouse;
using e2e::pumpUntil;

void dragUp(QWidget* knob, int up)
{
    const QPoint start = knob->rect().center();
    mouse(knob, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int travelled = 10; travelled <= up; travelled += 10)
        mouse(knob, QEvent::MouseMove, start - QPoint(0, travelled), Qt::NoButton, Qt::LeftButton);
    mouse(knob, QEvent::MouseButtonRelease, start - QPoint(0, up), Qt::LeftButton, Qt::NoButton);
}

// Every line the simulator printed after the first `since` characters that starts with `start`.
std::vector<std::string> linesAfter(const e2e::SimProcess& sim, std::size_t since, const std::string& start)
{
    const std::string printed = sim.output();
    std::vector<std::string> found;
    for (auto at = printed.find(start, since); at != std::string::npos; at = printed.find(start, at + 1)) {
        if (at != 0 && printed[at - 1] != '\n')
            continue;
        found.push_back(printed.substr(at, printed.find('\n', at) - at));
    }
    return found;
}

struct P2Case {
    const char* model;
    const char* lead;    // of the serial number
    const char* caption; // of the knob assigned to channel 1's P2
    const char* member;  // its member in the channel object
    const char* other;   // a knob of channel 1 on neither P1 nor P2
    const char* otherMember;
};

void PrintTo(const P2Case& c, std::ostream* out) { *out << c.model << " " << c.caption; }

class JQEditsInTheWindow : public e2e::EditorWindowTest, public ::testing::WithParamInterface<P2Case> {};

// The knob assigned to channel 1's P2 is dragged, then a knob of channel 1
// on neither: each write names its own member, the P1 and P2 texts stay as
// the pedal holds them, channel 2's effect is never rewritten, and the editor
// still shows the badge once the pedal's state has been read again.
TEST_P(JQEditsInTheWindow, AKnobOnP2WritesItsOwnParameterOnly)
{
    const auto& c = GetParam();
    const std::string serial = e2e::uniqueSerial(c.lead, false);
    start({"--stateful", "--trace", std::string(c.model) + ":00:0500:" + serial});
    if (HasFatalFailure() || IsSkipped())
        return;
    showPedal(serial);
    if (HasFatalFailure())
        return;
    const auto knob = [&](const char* caption) {
        return shown<RadialSliderControlView>(
            [&](RadialSliderControlView* view) {
                return view->name->text() == caption && view->model() && view->model()->controlId.startsWith("[1]");
            },
            caption);
    };
    RadialSliderControlView* assigned = knob(c.caption);
    ASSERT_TRUE(assigned);
    ASSERT_TRUE(pumpUntil([&] { return assigned->assignTag->text() == "(P2)"; }))
        << "the pedal's P2 assignment was not shown: " << assigned->assignTag->text().toStdString();
    RadialSliderControlView* other = knob(c.other);
    ASSERT_TRUE(other);

    const std::size_t since = sim->output().size();
    dragUp(assigned, 40);
    EXPECT_FALSE(e2e::lineAfter(*sim, since, std::string("set [1]") + c.member + " ").empty())
        << "the drag did not reach the pedal\n"
        << e2e::stateLines(*sim);
    dragUp(other, 40);
    EXPECT_FALSE(e2e::lineAfter(*sim, since, std::string("set [1]") + c.otherMember + " ").empty())
        << "the drag of " << c.other << " did not reach the pedal\n"
        << e2e::stateLines(*sim);
    // The engine reads the pedal's state again: the assignments it reads are
    // the pedal's, and the badges stay.
    const std::size_t polled = sim->output().size();
    ASSERT_TRUE(pumpUntil([&] { return sim->output().find("\nin: ", polled) != std::string::npos; }));
    ASSERT_TRUE(pumpUntil([&] {
        const auto knobs = device->jqKnobAssignment();
        return knobs && knobs->p2Channel1 == std::string("[1]") + c.member;
    })) << "the pedal's P2 of channel 1 no longer names "
        << c.member << "\n"
        << e2e::stateLines(*sim);

    for (const char* member : {"set [1]Param1 ", "set [1]Param2 ", "set [2]Param1 ", "set [2]Param2 ", "set [2]TYPE "})
        EXPECT_TRUE(linesAfter(*sim, since, member).empty()) << "an edit rewrote what it did not touch\n"
                                                             << e2e::stateLines(*sim);
    EXPECT_EQ(assigned->assignTag->text(), "(P2)");
}

INSTANTIATE_TEST_SUITE_P(BothModels, JQEditsInTheWindow,
                         ::testing::Values(P2Case{"Cendral JQ", "31", "DECAY", "Decay", "TONE", "Tone"},
                                           P2Case{"Parrow JQ", "32", "TIME", "TIME", "REPEATS", "REPEATS"}),
                         [](const auto& info) {
                             return std::string(info.param.lead) == "31" ? "CendralJQ" : "ParrowJQ";
                         });

} // namespace
