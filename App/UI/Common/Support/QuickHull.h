#pragma once

#include <QList>

#include <cstdint>
#include <vector>

// The convex hull of 2-D points by QuickHull, as indices into the points in
// boundary order: from the vertex after the leftmost point along the chain on
// the left of leftmost -> rightmost, to the rightmost point, then back along
// the other chain; the leftmost point comes last. Points on an edge are left
// out. The side and distance arithmetic is exact for every 32-bit coordinate.
namespace QuickHullAlogorythm {

struct point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The line through P1 and P2: a = y2 - y1, b = x1 - x2, c = -(a x1 + b y1).
struct line {
    line(const point& p1, const point& p2);

    // With y pointing up, left is the counter-clockwise side of P1 -> P2.
    bool isLeft(const point& p) const;
    bool isRight(const point& p) const;
    double dist(const point& p) const;

    std::int64_t a;
    std::int64_t b;
    __int128 c;

private:
    __int128 side(const point& p) const;
};

double Fabs(double x);
// Within 1e-8.
bool Equal(double x, double y);
// Less and not `Equal`.
bool Less(double x, double y);

// Appends the hull's indices; nothing for fewer than three points.
void QuickHull(const std::vector<point>& points, std::vector<int>& hull);

} // namespace QuickHullAlogorythm

class QuickHullWrapper {
public:
    // Each element holds x and y, read as floats and truncated toward zero.
    // Input outside that contract (an element with fewer than two numbers, a
    // coordinate that is not finite or beyond 32 bits) gives an empty hull.
    static QList<int> quickHull(const QList<QList<double>>& points);
};
