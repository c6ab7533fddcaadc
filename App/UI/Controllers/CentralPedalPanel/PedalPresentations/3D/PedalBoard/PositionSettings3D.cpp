#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PositionSettings3D.h"

std::optional<CameraSettings::Settings> CameraSettings::updateCamera()
{
    bool changed = false;
    // `!(a == b)` so that a NaN on either side counts as different.
    const auto bring = [&changed](float requested, float& applied) {
        if (!(applied == requested)) {
            applied = requested;
            changed = true;
        }
    };
    bring(xPos, x);
    bring(yPos, y);
    bring(zPos, z);
    bring(xRot, rx);
    bring(yRot, ry);
    bring(zRot, rz);
    if (!changed)
        return std::nullopt;
    return getSettings();
}
