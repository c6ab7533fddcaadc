// A curved knob turns alike on the 3D pedal and in the editor: one scale of
// positions, one value sent at each, one place of the needle for each value.

#include "CurvedKnobSupport.h"

#include <gtest/gtest.h>

namespace {

using curvedknob::CurvedKnob;

class CurvedKnobs : public ::testing::TestWithParam<CurvedKnob> {
protected:
    TestMainQueue main;
};

TEST_P(CurvedKnobs, TheKnobAndTheEditorSendTheSameValueAtEveryPosition)
{
    const CurvedKnob curved = GetParam();
    curvedknob::EditorKnob editor(curved);
    const auto pedal = Pedal3DFactory::createPedal(curved.type, 1, virtualpedal::parametersOf(curved.device));
    const auto knob = curvedknob::knobOf(pedal, curved);
    ASSERT_TRUE(knob);
    ASSERT_TRUE(knob->curve()) << "the layout gives the knob its curve";

    const auto [first, last] = knob->positionRange();
    EXPECT_EQ(first, editor.control->min.load());
    EXPECT_EQ(last, editor.control->max.load());
    const qint64 step = first < last ? 1 : -1;
    const double span = static_cast<double>(last) - static_cast<double>(first);
    for (qint64 position = first;; position += step) {
        const std::int32_t sent = editor.send(position);
        ASSERT_EQ(knob->valueAt(position), sent) << "at position " << position;
        // The editor's needle stands at the sent value's position, evenly along its range.
        const double shown = (editor.control->getValue() - static_cast<double>(first)) / span;
        ASSERT_NEAR(knob->travel(sent), shown, 1e-6) << "at position " << position;
        if (position == last)
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(CompactPedals, CurvedKnobs,
                         ::testing::Values(curvedknob::lagTime, curvedknob::speed, curvedknob::time),
                         [](const ::testing::TestParamInfo<CurvedKnob>& info) { return std::string(info.param.name); });

} // namespace
