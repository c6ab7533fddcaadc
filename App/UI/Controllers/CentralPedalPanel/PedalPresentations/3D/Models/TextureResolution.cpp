/*
 * Chooses the texture name suffix from a scale factor that is asked for afresh on each call.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/TextureResolution.h"

#include "UI/Common/Support/DCScreen.h"

namespace TextureResolution {

namespace {

ScaleFactorSource& source()
{
    // Built on first use, so it is ready even during static initialisation; it starts empty.
    static ScaleFactorSource current;
    return current;
}

} // namespace

double scaleFactor() { return source() ? source()() : DCScreen::main().getScaleFactor(); }

void setScaleFactorSource(ScaleFactorSource replacement) { source() = std::move(replacement); }

std::string modifier() { return scaleFactor() > 1.0 ? "@2x" : ""; }

} // namespace TextureResolution
