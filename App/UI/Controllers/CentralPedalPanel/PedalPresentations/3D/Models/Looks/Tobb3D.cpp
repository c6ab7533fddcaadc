#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

#include "Editor/EditorFactoryStrategies.h"

// "Time" turns along the delay-time curve, the editor's mapping of it.
Layout<ControlType3D> LayoutFactory3D::Tobb()
{
    Layout<ControlType3D> layout =
        LayoutRows::twoFootswitchLayout({{"Time", "Mix", "Time 2", "Tone", "Repeats", "Mix 2"},
                                         {"Tap On", "Bypass"},
                                         {"Mod", "Type"},
                                         {"TAP LED", "ON LED"}},
                                        false);
    layout.objects[ControlType3D::knob][0].curve = std::make_shared<TobbTimeMappingStrategy>();
    return layout;
}
