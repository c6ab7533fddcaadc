#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

// Two halves, the four-stage one on the left; each footswitch nut lists its actuator.
Layout<ControlType3D> LayoutFactory3D::Nimbrel()
{
    return LayoutRows::twoFootswitchLayout(
        {{"Speed 4-Stage", "Speed 6-Stage", "Depth 4-Stage", "Mix 4-Stage", "Voice 6-Stage", "Depth 6-Stage"},
         {"Bypass 4-Stage", "Bypass 6-Stage"},
         {"Sweep", "Resonance 6-Stage"},
         {"4-Stage ON LED", "6-Stage ON LED"}},
        true);
}
