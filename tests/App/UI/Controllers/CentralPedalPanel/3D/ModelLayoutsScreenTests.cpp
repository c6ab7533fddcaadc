// The seven modelled pedals, each built from its table with its virtual
// pedal's parameters and state and shown on the board: a press at the
// screen point of each control's place reaches that control.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"

#include "BoardWindow.h"
#include "VirtualPedal.h"

namespace {

// Builds each pedal through the factory, shows it alone on the test board and drags at every
// interactive place its layout lists, expecting the recorded edits to name that control and no
// other. Each row ties a factory type to the device whose virtual pedal supplies parameters and
// state. The pedal must be shown before the first press, since the press points come from its
// position on the board.
struct Model {
    PedalType3D type;
    DC::DeviceType device;
    const char* picture;
};

void PrintTo(const Model& m, std::ostream* out) { *out << m.picture; }

class ModelOnBoard : public boardwindow::BoardTest, public ::testing::WithParamInterface<Model> {};

} // namespace

TEST_P(ModelOnBoard, EveryControlAnswersAPressAtItsPlace)
{
    const Model model = GetParam();
    const auto virtualPedal = virtualpedal::virtualPedal(model.device);
    auto& b = open();
    const auto pedal = Pedal3DFactory::createPedal(model.type, 1, virtualPedal.parameters);
    pedal->updateCurrentState(virtualPedal.state);
    const QImage shown = show({pedal});
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("pedal3d-%1").arg(QLatin1String(model.picture))));

    // The layout is read apart from the built pedal, so a place whose control the pedal lacks
    // fails at the null check below instead of going untested.
    const Layout<ControlType3D> layout = LayoutFactory3D().get(model.type);
    int tried = 0;
    for (auto it = layout.objects.cbegin(); it != layout.objects.cend(); ++it) {
        if (!isIntercativeControl(it.key()))
            continue;
        for (const Transform& placed : it.value()) {
            SCOPED_TRACE(placed.id.toStdString());
            const auto control = pedal->controls().value(placed.id);
            ASSERT_TRUE(control);
            // Knobs from their lowest value, so that a drag turns them.
            if (const auto knob = std::dynamic_pointer_cast<Knob3D>(control))
                knob->setCurrentValue(knob->minValue(), false, false);
            // Places are relative to the pedal, so its position on the board is added before the
            // point is projected into the window.
            const QPoint at = windowPoint(placed.position + b.pedalList()[0]->position());
            ASSERT_TRUE(window->rect().contains(at)) << at.x() << ", " << at.y();
            // Cleared after the knob is set to its minimum, so the set holds only what this drag
            // edits. A neighbour that also answered would add a second id and fail the comparison.
            edits.ids.clear();
            pressAndDrag(at, placed.id == QLatin1String("Lag Time") ? 400 : 60);
            EXPECT_EQ(edits.ids, std::set<QString>{placed.id});
            ++tried;
        }
    }
    // At least five controls must have been tried; otherwise a layout with no interactive entries
    // would pass without a single press.
    EXPECT_GT(tried, 4);
}

// The lambda makes picture the test name suffix, so GoogleTest needs it unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Models, ModelOnBoard,
                         ::testing::Values(Model{PedalType3D::CendralJQ, DC::CendralJQ, "cendraljq"},
                                           Model{PedalType3D::Parrow, DC::Parrow, "parrow"},
                                           Model{PedalType3D::Ruvenna, DC::Ruvenna, "ruvenna"},
                                           Model{PedalType3D::Wexley, DC::Wexley, "wexley"},
                                           Model{PedalType3D::Moorvale, DC::Moorvale, "moorvale"},
                                           Model{PedalType3D::Osmuth, DC::Osmuth, "osmuth"},
                                           Model{PedalType3D::Lirra, DC::Lirra, "lirra"}),
                         [](const ::testing::TestParamInfo<Model>& info) { return std::string(info.param.picture); });
