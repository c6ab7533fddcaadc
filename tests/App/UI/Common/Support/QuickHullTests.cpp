/*
 * Checks a convex hull routine that returns indices into its input and not coordinates. Expected
 * lists are compared element by element, so both the starting point and the direction of travel
 * count.
 */
#include "UI/Common/Support/QuickHull.h"

#include <gtest/gtest.h>

using Points = QList<QList<double>>;

TEST(QuickHull, HullsAsIndicesInBoundaryOrder)
{
    struct Case {
        const char* what;
        Points points;
        QList<int> hull;
    };
    // Fewer than three points give no hull, but collinear points give their two ends: {2, 1}
    // stands for (4, 4) and (0, 0). The square is walked from (0, 10) through (10, 10) and (10, 0)
    // to (0, 0).
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {{1, 1}}, {}},
        {"two", {{0, 0}, {5, 5}}, {}},
        {"collinear", {{2, 2}, {0, 0}, {4, 4}, {1, 1}}, {2, 1}},
        {"square with a point inside", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, {3, 2, 1, 0}},
        // Index 2 shares the smallest x with index 0 and lies below the line to the rightmost point.
        {"two leftmost points", {{0, 0}, {10, 5}, {0, 10}, {5, -5}}, {2, 1, 3, 0}},
        {"a point on an edge is left out", {{0, 0}, {5, 0}, {10, 0}, {5, 10}}, {3, 2, 0}},
        {"fractions truncate toward zero", {{2.9, 0}, {-2.9, 0}, {0, 2.9}, {0, -2.9}}, {2, 0, 3, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickHullWrapper::quickHull(c.points), c.hull) << c.what;
}

TEST(QuickHull, ExtremeCoordinatesStayExact)
{
    // Far beyond what 32-bit side arithmetic holds.
    const Points points{{-2000000000, -2000000000},
                        {2000000000, -2000000000},
                        {2000000000, 2000000000},
                        {-2000000000, 2000000000},
                        {0, 0}};
    // Coordinate differences reach 4e9 and their product 1.6e19, which is beyond even a signed
    // 64-bit integer.
    EXPECT_EQ(QuickHullWrapper::quickHull(points), (QList<int>{3, 2, 1, 0}));
}

TEST(QuickHull, InputOutsideTheContractGivesNoHull)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad point voids the whole input: a missing coordinate, a NaN, or 1e12, which does not
    // fit a 32-bit integer.
    for (const Points& points :
         {Points{{0, 0}, {1}, {2, 2}}, Points{{0, 0}, {nan, 1}, {2, 2}}, Points{{0, 0}, {1e12, 1}, {2, 2}}})
        EXPECT_TRUE(QuickHullWrapper::quickHull(points).isEmpty());
}
