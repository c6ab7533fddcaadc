// A curved knob dragged on its 3D pedal sends what the editor's knob of the
// same parameter sends at the position the drag has reached. The distances
// dragged here move the position by whole fractions of the travel, so that
// the position each one reaches is known without the board's arithmetic.

#include "BoardWindow.h"
#include "CurvedKnobSupport.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using curvedknob::CurvedKnob;

class SentValues : public PedalBoard3DDelegate {
public:
    void startEditControl() override {}
    void endEditControl() override {}
    void controlChangeValue(const QString& id, int, qint64 value) override
    {
        sent.push_back({id.toStdString(), value});
    }
    void pedalSelected(int) override {}
    std::vector<std::pair<std::string, qint64>> sent;
};

struct Drag {
    CurvedKnob knob;
    // A drag of this many points upward moves the knob's position by
    // `fraction` of its travel toward the travel's end.
    int points;
    double fraction;
};

void PrintTo(const Drag& drag, std::ostream* out) { *out << drag.knob.name; }

class CurvedKnobOnBoard : public boardwindow::BoardTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(CurvedKnobOnBoard, ADragSendsWhatTheEditorSendsAtThePositionReached)
{
    const Drag drag = GetParam();
    curvedknob::EditorKnob editor(drag.knob);
    auto& b = open();
    show({Pedal3DFactory::createPedal(drag.knob.type, 1, virtualpedal::parametersOf(drag.knob.device))});
    SentValues values;
    b.setDelegate(&values);
    const auto pedal = b.pedalList()[0];
    const auto knob = curvedknob::knobOf(pedal, drag.knob);
    ASSERT_TRUE(knob);
    ASSERT_TRUE(knob->curve());

    // Grabbed half way along its travel; each move counts from there.
    const auto [first, last] = knob->positionRange();
    const double span = static_cast<double>(last) - static_cast<double>(first);
    knob->setCurrentValue(knob->valueAt(knob->positionAtTravel(0.5f)), false, false);
    const QPoint at = windowPoint(knob->position() + pedal->position());
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    std::vector<std::pair<std::string, qint64>> expected;
    // Both ways, past both ends, and back where it was grabbed.
    for (const int steps : {1, 2, -1, -2, 6, -6, 0}) {
        mouse(QEvent::MouseMove, at - QPoint(0, steps * drag.points), Qt::LeftButton);
        const double travel = std::clamp(0.5 + steps * drag.fraction, 0.0, 1.0);
        const auto position = static_cast<qint64>(std::llround(static_cast<double>(first) + travel * span));
        expected.push_back({drag.knob.id, editor.send(position)});
    }
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(values.sent, expected);
}

// The lag time moves a tenth of its travel for 26 points, the Wexley's speed
// (faster toward the travel's end) a third for 85, the Tobb's time a fifth
// for 51.
INSTANTIATE_TEST_SUITE_P(CompactPedals, CurvedKnobOnBoard,
                         ::testing::Values(Drag{curvedknob::lagTime, 26, 0.1}, Drag{curvedknob::speed, 85, 1.0 / 3},
                                           Drag{curvedknob::time, 51, 0.2}),
                         [](const ::testing::TestParamInfo<Drag>& info) { return std::string(info.param.knob.name); });

} // namespace
