/*
 * Finds the hull by cutting the points in two with the line from the leftmost to the rightmost and
 * letting findHull work outward from each side. A call of findHull with no points left outside its
 * edge appends the edge's end point, and this is what puts the indices in boundary order. Sides
 * are decided in integers, while distances are doubles compared with a tolerance. The wrapper
 * checks and narrows the caller's numbers before any of this runs.
 */
#include "UI/Common/Support/QuickHull.h"

#include <cmath>

namespace QuickHullAlogorythm {

// The differences are widened before subtracting, and c to 128 bits, since a product can reach
// 2^63 and the sum of two exceeds 64 bits. c reads a and b, so they must stay declared before it.
line::line(const point& p1, const point& p2)
    : a(std::int64_t{p2.y} - p1.y), b(std::int64_t{p1.x} - p2.x), c(-(__int128{a} * p1.x + __int128{b} * p1.y))
{
}

__int128 line::side(const point& p) const { return __int128{a} * p.x + __int128{b} * p.y + c; }

// For (0,0) -> (10,0), a is 0, b is -10 and c is 0, so (5,3) gives -30: left. A point on the line
// gives 0 and is on neither side.
bool line::isLeft(const point& p) const { return side(p) < 0; }

bool line::isRight(const point& p) const { return side(p) > 0; }

double line::dist(const point& p) const
{
    const __int128 s = side(p);
    const double da = static_cast<double>(a);
    const double db = static_cast<double>(b);
    return static_cast<double>(s < 0 ? -s : s) / std::sqrt(da * da + db * db);
}

double Fabs(double x) { return x < 0 ? -x : x; }

bool Equal(double x, double y) { return Fabs(x - y) <= 1e-8; }

bool Less(double x, double y) { return x < y && !Equal(x, y); }

namespace {

// The set holds the points strictly left of a -> b. The farthest one becomes a vertex and splits
// the rest; it lies on both new lines, so neither subset contains it and the recursion ends.
void findHull(const std::vector<point>& points, int a, int b, const std::vector<int>& set, std::vector<int>& hull)
{
    if (set.empty()) {
        hull.push_back(b);
        return;
    }
    const line ab(points[a], points[b]);
    int far = set.front();
    line toFar(points[a], points[far]);
    double best = ab.dist(points[far]);
    for (std::size_t i = 1; i < set.size(); ++i) {
        const int s = set[i];
        if (s == a || s == b)
            continue;
        const double d = ab.dist(points[s]);
        // Among equally distant points the one furthest to the left of a -> far wins.
        if (Equal(best, d) && toFar.isLeft(points[s])) {
            // This keeps the middle of an edge parallel to ab from becoming a vertex: with ab from
            // (0,0) to (10,0), (5,5) gives way to (3,5).
            far = s;
            toFar = line(points[a], points[far]);
        } else if (Less(best, d)) {
            best = d;
            far = s;
            toFar = line(points[a], points[far]);
        }
    }
    std::vector<int> first;
    const line aFar(points[a], points[far]);
    for (int s : set)
        if (aFar.isLeft(points[s]))
            first.push_back(s);
    // Points left of neither new edge, copies of the far point among them, are dropped here.
    std::vector<int> second;
    const line farB(points[far], points[b]);
    for (int s : set)
        if (farB.isLeft(points[s]))
            second.push_back(s);
    findHull(points, a, far, first, hull);
    findHull(points, far, b, second, hull);
}

} // namespace

void QuickHull(const std::vector<point>& points, std::vector<int>& hull)
{
    if (points.size() < 3)
        return;
    const int count = static_cast<int>(points.size());
    int minIndex = 0;
    int maxIndex = 0;
    for (int i = 1; i < count; ++i) {
        if (Less(points[i].x, points[minIndex].x))
            minIndex = i;
        else if (Less(points[maxIndex].x, points[i].x))
            maxIndex = i;
    }
    const line minToMax(points[minIndex], points[maxIndex]);
    std::vector<int> left;
    std::vector<int> right;
    for (int i = 0; i < count; ++i) {
        if (i == minIndex || i == maxIndex)
            continue;
        if (minToMax.isLeft(points[i]))
            left.push_back(i);
        else if (minToMax.isRight(points[i]))
            right.push_back(i);
    }
    // The second call swaps the ends, so that the right side becomes the left one findHull
    // expects. For (0,0), (0,10), (10,0), (10,10) the calls append 1, 3, 2 and then 0.
    findHull(points, minIndex, maxIndex, left, hull);
    findHull(points, maxIndex, minIndex, right, hull);
}

} // namespace QuickHullAlogorythm

QList<int> QuickHullWrapper::quickHull(const QList<QList<double>>& points)
{
    std::vector<QuickHullAlogorythm::point> input;
    input.reserve(static_cast<std::size_t>(points.size()));
    for (const auto& pair : points) {
        if (pair.size() < 2)
            return {};
        std::int32_t coordinates[2];
        for (int i = 0; i < 2; ++i) {
            if (!std::isfinite(pair[i]) || std::fabs(pair[i]) >= 2147483648.0)
                return {};
            // Narrowing to float can round up: 2147483647 becomes 2147483648, which passed the
            // test above but does not fit, hence the second range check before the cast.
            const double truncated = std::trunc(static_cast<double>(static_cast<float>(pair[i])));
            if (truncated < INT32_MIN || truncated > INT32_MAX)
                return {};
            coordinates[i] = static_cast<std::int32_t>(truncated);
        }
        input.push_back({coordinates[0], coordinates[1]});
    }
    std::vector<int> hull;
    QuickHullAlogorythm::QuickHull(input, hull);
    return QList<int>(hull.begin(), hull.end());
}
