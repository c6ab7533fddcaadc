#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

#include "Editor/EditorFactoryStrategies.h"

using namespace LayoutRows;

Layout<ControlType3D> LayoutFactory3D::Lirra()
{
    Layout<ControlType3D> layout = sixKnobTop({"Saturation", "Lag Time", "Volume", "Tone", "Blend", "Wobble"},
                                              {{"Bypass Tape", "Bypass Doubletracker"},
                                               {"Voice", "Type"},
                                               {"Tape Saturation LED", "Doubletracker LED"},
                                               {"Tape Saturation LED GLOW", "Doubletracker LED GLOW"}});
    // "Lag Time" turns along its table curve, the editor's mapping of it.
    layout.objects[ControlType3D::knob][1].curve = std::make_shared<LirraLagTimeMappingStrategy>();
    return layout;
}
