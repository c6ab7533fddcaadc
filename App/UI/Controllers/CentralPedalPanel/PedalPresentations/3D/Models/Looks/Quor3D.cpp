#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

// Each footswitch nut lists its actuator.
Layout<ControlType3D> LayoutFactory3D::Quor()
{
    return LayoutRows::twoFootswitchLayout({{"Speed", "Volume", "Mic Distance", "Horn Level", "Preamp Drive", "Dry"},
                                            {"Slow / Fast", "Bypass"},
                                            {"Mic", "Ramp"},
                                            {"Slow/Fast LED", "ON LED"}},
                                           true);
}
