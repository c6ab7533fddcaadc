/*
 * Converts a colour from hue, saturation and brightness to RGB by the sixth of the colour circle
 * its hue falls in.
 */
#include "Graph3D/Float3.h"

#include <cmath>

namespace G3D {

glm::vec4 float4(const HSB& colour)
{
    const float h = colour.hue;
    const float chroma = colour.saturation * colour.brightness;
    // Hue 0.25 at full saturation and brightness gives x = 1 - |1.5 - 1| = 0.5, hence (0.5, 1, 0).
    const float x = chroma * (1 - std::fabs(std::fmod(6 * h, 2.0f) - 1));
    const float m = colour.brightness - chroma;
    glm::vec3 rgb(0);
    if (h < 0.16667f)
        rgb = {chroma, x, 0};
    else if (h < 0.33333f)
        rgb = {x, chroma, 0};
    else if (h < 0.5f)
        rgb = {0, chroma, x};
    else if (h < 0.66667f)
        rgb = {0, x, chroma};
    else if (h < 0.83333f)
        rgb = {x, 0, chroma};
    else if (h <= 1)
        rgb = {chroma, 0, x};
    return {rgb.r + m, rgb.g + m, rgb.b + m, 1};
}

} // namespace G3D
