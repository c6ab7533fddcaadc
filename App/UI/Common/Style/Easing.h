#pragma once

// Easing curves: each maps the elapsed fraction of an animation (0 to 1) to
// the fraction of the distance covered. Values are not clamped; inputs outside
// 0 to 1 follow the same formulas. All arithmetic is single precision.
namespace Easing {

using Function = float (*)(float);

// In this order, 0 to 9.
enum class Curve { quadratic, cubic, quartic, quintic, sine, circular, exponential, elastic, back, bounce };

Function easeIn(Curve curve);
Function easeOut(Curve curve);
Function easeInOut(Curve curve);

} // namespace Easing
