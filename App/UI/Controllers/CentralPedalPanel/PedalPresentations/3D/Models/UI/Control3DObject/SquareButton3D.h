#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SteppingButton3D.h"

// A push button stepping through its parameter's choices; the lamps that
// follow it show its state by the choice rule.
class SquareButton3D : public SteppingButton3D {
public:
    using SteppingButton3D::SteppingButton3D;
    UpdateObservablesStyle udateObsStyle() const override { return UpdateObservablesStyle::valueIsChoice; }
};
