#pragma once

#include <functional>
#include <string>

// The resolution modifier some texture names carry: "@2x" on a screen whose
// scale factor is above 1. The factor comes from the main screen
// (`DCScreen::main().getScaleFactor()`) unless a test puts another source in
// its place.
namespace TextureResolution {

using ScaleFactorSource = std::function<double()>;

// The scale factor the modifiers are chosen by.
double scaleFactor();
// Replaces where the factor comes from; an empty function restores the main screen.
void setScaleFactorSource(ScaleFactorSource source);
// "@2x" when the factor is greater than 1.0, otherwise the empty text.
std::string modifier();

} // namespace TextureResolution
