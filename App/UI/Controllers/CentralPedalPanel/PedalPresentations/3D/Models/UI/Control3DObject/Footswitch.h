#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SteppingButton3D.h"

// A footswitch, 0 or 1; its followers take its value itself.
class Footswitch : public SteppingButton3D {
public:
    using SteppingButton3D::SteppingButton3D;
};
