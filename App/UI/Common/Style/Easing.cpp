/*
 * Holds the easing formulas as stateless functions and hands out pointers to them. The public
 * functions pass their curve to mode, which takes the curve's three forms from variants and
 * returns the one asked for. The caller then calls that pointer with the elapsed fraction at each
 * step. The in-out forms switch formula at 0.5, where both halves must give 0.5 or the motion
 * would jump.
 */
#include "UI/Common/Style/Easing.h"

#include <cmath>
#include <numbers>

namespace Easing {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float halfPi = pi / 2;

float power2(float exponent) { return std::pow(2.0f, exponent); }

float quadraticEaseIn(float x) { return x * x; }
// The ease-in turned round, 1 - (1 - x)^2 multiplied out: 0.25 gives 0.4375.
float quadraticEaseOut(float x) { return -(x * (x - 2)); }
float quadraticEaseInOut(float x) { return x < 0.5f ? 2 * x * x : (-2 * x * x) + (4 * x) - 1; }

float cubicEaseIn(float x) { return x * x * x; }
float cubicEaseOut(float x)
{
    const float f = x - 1;
    return f * f * f + 1;
}
float cubicEaseInOut(float x)
{
    if (x < 0.5f)
        return 4 * x * x * x;
    // Runs from -1 to 0 over the second half: 0.75 gives f = -0.5, and 0.5 * -0.125 + 1 = 0.9375.
    const float f = 2 * x - 2;
    return 0.5f * f * f * f + 1;
}

float quarticEaseIn(float x) { return x * x * x * x; }
float quarticEaseOut(float x)
{
    const float f = x - 1;
    // A fourth power of f would be positive and push the result above 1, so one factor is turned
    // round to 1 - x: 0.5 gives -0.125 * 0.5 + 1 = 0.9375.
    return f * f * f * (1 - x) + 1;
}
float quarticEaseInOut(float x)
{
    if (x < 0.5f)
        return 8 * x * x * x * x;
    const float f = x - 1;
    return -8 * f * f * f * f + 1;
}

float quinticEaseIn(float x) { return x * x * x * x * x; }
float quinticEaseOut(float x)
{
    const float f = x - 1;
    return f * f * f * f * f + 1;
}
float quinticEaseInOut(float x)
{
    if (x < 0.5f)
        return 16 * x * x * x * x * x;
    const float f = 2 * x - 2;
    return 0.5f * f * f * f * f * f + 1;
}

float sineEaseIn(float x) { return std::sin((x - 1) * halfPi) + 1; }
float sineEaseOut(float x) { return std::sin(x * halfPi); }
float sineEaseInOut(float x) { return 0.5f * (1 - std::cos(x * pi)); }

// Past 1 the root is of a negative number and the result is not a number, so an elapsed fraction
// that overshoots must be clamped by the caller.
float circularEaseIn(float x) { return 1 - std::sqrt(1 - x * x); }
float circularEaseOut(float x) { return std::sqrt((2 - x) * x); }
float circularEaseInOut(float x)
{
    if (x < 0.5f)
        return 0.5f * (1 - std::sqrt(1 - 4 * x * x));
    return 0.5f * (std::sqrt(-((2 * x) - 3) * ((2 * x) - 1)) + 1);
}

// The power never reaches 0: at x = 0 it would still give 2^-10, about 0.001. Returning x there
// makes the curve start exactly at rest; the ease-out does the same at its end.
float exponentialEaseIn(float x) { return x == 0.0f ? x : power2(10 * (x - 1)); }
float exponentialEaseOut(float x) { return x == 1.0f ? x : 1 - power2(-10 * x); }
float exponentialEaseInOut(float x)
{
    if (x == 0.0f || x == 1.0f)
        return x;
    if (x < 0.5f)
        return 0.5f * power2((20 * x) - 10);
    return -0.5f * power2((-20 * x) + 10) + 1;
}

// The sine makes three and a quarter turns while the power grows from about 0.001 to 1, so the
// swings widen and end at 1. On the way the value also goes below 0.
float elasticEaseIn(float x) { return std::sin(13 * halfPi * x) * power2(10 * (x - 1)); }
float elasticEaseOut(float x) { return std::sin(-13 * halfPi * (x + 1)) * power2(-10 * x) + 1; }
float elasticEaseInOut(float x)
{
    if (x < 0.5f)
        return 0.5f * std::sin(13 * halfPi * (2 * x)) * power2(10 * ((2 * x) - 1));
    const float c = 2 * x - 1;
    return 0.5f * (std::sin(-13 * halfPi * (c + 1)) * power2(-10 * c) + 2);
}

// Dips below 0 before it rises: 0.5 gives 0.125 - 0.5 = -0.375.
float backEaseIn(float x) { return x * x * x - x * std::sin(x * pi); }
// The overshoot form with overshoot 1: it rises above 1 before settling.
float backEaseOut(float x)
{
    // Peaks at x = 2/3 with 1 + 1/27, about 1.037. This is not backEaseIn turned round, which
    // would give 1.375 at 0.5 where this gives 1.
    const float f = x - 1;
    return 2 * f * f * f + f * f + 1;
}
float backEaseInOut(float x)
{
    if (x < 0.5f) {
        const float f = 2 * x;
        return 0.5f * (f * f * f - f * std::sin(f * pi));
    }
    // Runs from 1 down to 0 over the second half, which is the first half's sine form turned
    // round: 0.75 gives f = 0.5 and a result of 1.1875.
    const float f = 1 - (2 * x - 1);
    return 0.5f * (1 - (f * f * f - f * std::sin(f * pi))) + 0.5f;
}

// Four parabolic arcs, ending at 4/11, 8/11, 9/10 and 1.
float bounceEaseOut(float x)
{
    // Neighbouring arcs meet at height 1: at 4/11 this one gives 121 * (16/121) / 16 = 1. A limit
    // and the factors beside it must change together.
    if (x < 4.0f / 11.0f)
        return (121 * x * x) / 16.0f;
    // The divisors are floats on purpose of value: 17 / 5 in integers would be 3 instead of 3.4.
    if (x < 8.0f / 11.0f)
        return (363 / 40.0f * x * x) - (99 / 10.0f * x) + 17 / 5.0f;
    if (x < 9.0f / 10.0f)
        return (4356 / 361.0f * x * x) - (35442 / 1805.0f * x) + 16061 / 1805.0f;
    return (54 / 5.0f * x * x) - (513 / 25.0f * x) + 268 / 25.0f;
}
// The ease-out run backwards and upside down, so the small bounces come first.
float bounceEaseIn(float x) { return 1 - bounceEaseOut(1 - x); }
float bounceEaseInOut(float x)
{
    if (x < 0.5f)
        return 0.5f * bounceEaseIn(x * 2);
    return 0.5f * bounceEaseOut(x * 2 - 1) + 0.5f;
}

enum class EasingMode { easeIn, easeOut, easeInOut };

// The three members share one type, so the lists in variants must keep this order; a swapped pair
// would still compile.
struct Variants {
    Function in, out, inOut;
};

Variants variants(Curve curve)
{
    switch (curve) {
    case Curve::quadratic:
        return {quadraticEaseIn, quadraticEaseOut, quadraticEaseInOut};
    case Curve::cubic:
        return {cubicEaseIn, cubicEaseOut, cubicEaseInOut};
    case Curve::quartic:
        return {quarticEaseIn, quarticEaseOut, quarticEaseInOut};
    case Curve::quintic:
        return {quinticEaseIn, quinticEaseOut, quinticEaseInOut};
    case Curve::sine:
        return {sineEaseIn, sineEaseOut, sineEaseInOut};
    case Curve::circular:
        return {circularEaseIn, circularEaseOut, circularEaseInOut};
    case Curve::exponential:
        return {exponentialEaseIn, exponentialEaseOut, exponentialEaseInOut};
    case Curve::elastic:
        return {elasticEaseIn, elasticEaseOut, elasticEaseInOut};
    case Curve::back:
        return {backEaseIn, backEaseOut, backEaseInOut};
    case Curve::bounce:
        break;
    }
    // Bounce is returned after the switch so that every path gives a result; a curve added to the
    // enum without its own case would also end up here.
    return {bounceEaseIn, bounceEaseOut, bounceEaseInOut};
}

Function mode(EasingMode easing, Curve curve)
{
    const Variants of = variants(curve);
    switch (easing) {
    case EasingMode::easeIn:
        return of.in;
    case EasingMode::easeOut:
        return of.out;
    case EasingMode::easeInOut:
        break;
    }
    // Like bounce in variants, the in-out form stands outside the switch and also serves any value
    // without a case.
    return of.inOut;
}

} // namespace

Function easeIn(Curve curve) { return mode(EasingMode::easeIn, curve); }
Function easeOut(Curve curve) { return mode(EasingMode::easeOut, curve); }
Function easeInOut(Curve curve) { return mode(EasingMode::easeInOut, curve); }

} // namespace Easing
