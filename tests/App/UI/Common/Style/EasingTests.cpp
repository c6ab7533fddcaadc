/*
 * Checks easing functions at their endpoints, at the midpoint and at worked points in between. The
 * first test sweeps a table of curves through the in, out and in-out variants, so a curve left out
 * of that table gets no endpoint check. The second evaluates single variants against expected
 * values, each with its own tolerance.
 */
#include "UI/Common/Style/Easing.h"

#include <gtest/gtest.h>

using namespace Easing;

namespace {

const Curve allCurves[] = {Curve::quadratic, Curve::cubic,       Curve::quartic, Curve::quintic, Curve::sine,
                           Curve::circular,  Curve::exponential, Curve::elastic, Curve::back,    Curve::bounce};

} // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (const Curve curve : allCurves) {
        SCOPED_TRACE(static_cast<int>(curve));
        for (const Function function : {easeIn(curve), easeOut(curve), easeInOut(curve)}) {
            EXPECT_NEAR(function(0), 0, 1e-6);
            EXPECT_NEAR(function(1), 1, 1e-6);
        }
        EXPECT_NEAR(easeInOut(curve)(0.5f), 0.5f, 1e-6);
        // The three variants of a curve are distinct functions.
        EXPECT_NE(easeIn(curve), easeOut(curve));
        EXPECT_NE(easeOut(curve), easeInOut(curve));
    }
    // The bare power 2^(10(x - 1)) gives about 0.00098 at 0, so the ends are held to exact
    // equality here, not to a tolerance.
    EXPECT_EQ(easeIn(Curve::exponential)(0), 0.0f);
    EXPECT_EQ(easeOut(Curve::exponential)(1), 1.0f);
}

TEST(Easing, KnownPointsOfTheCurves)
{
    struct Case {
        const char* what;
        Function function;
        float x, expected, tolerance;
    };
    // Worked examples: circular in at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and bounce in at 5/11 is 1
    // - 0.7 = 0.3. The back rows fit 1 - u²(2u - 1) with u = 1 - x: u = 0.2 gives 1.024, and the
    // peak lies at u = 1/3.
    const Case cases[] = {
        {"quadratic in-out, first half", easeInOut(Curve::quadratic), 0.25f, 0.125f, 1e-6f},
        {"quadratic in-out, second half", easeInOut(Curve::quadratic), 0.75f, 0.875f, 1e-6f},
        {"quadratic in", easeIn(Curve::quadratic), 0.5f, 0.25f, 1e-6f},
        {"cubic out", easeOut(Curve::cubic), 0.5f, 0.875f, 1e-6f},
        {"quartic out", easeOut(Curve::quartic), 0.5f, 0.9375f, 1e-6f},
        {"sine out", easeOut(Curve::sine), 0.5f, 0.70710678f, 1e-6f},
        {"circular in", easeIn(Curve::circular), 0.6f, 0.2f, 1e-6f},
        {"bounce out, end of the first arc", easeOut(Curve::bounce), 4.0f / 11.0f, 1.0f, 1e-5f},
        {"bounce out, bottom of the second arc", easeOut(Curve::bounce), 6.0f / 11.0f, 0.7f, 1e-5f},
        {"bounce in mirrors bounce out", easeIn(Curve::bounce), 1 - 6.0f / 11.0f, 0.3f, 1e-5f},
        {"back out overshoots", easeOut(Curve::back), 0.8f, 1.024f, 1e-5f},
        {"back out at its peak", easeOut(Curve::back), 2.0f / 3.0f, 1 + 1.0f / 27.0f, 1e-5f},
        {"elastic in dips below zero", easeIn(Curve::elastic), 0.5f, -0.0220970869f, 1e-6f},
        {"elastic out rises above one", easeOut(Curve::elastic), 0.5f, 1.0220970869f, 1e-6f},
        {"exponential in", easeIn(Curve::exponential), 0.5f, 0.03125f, 1e-7f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.function(c.x), c.expected, c.tolerance) << c.what;
}
