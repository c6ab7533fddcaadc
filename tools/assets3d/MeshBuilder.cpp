/*
 * Builds triangle meshes out of turned profiles, extruded outlines and quads, and prints them as
 * OBJ text. The shapes feed two growing lists, vertices and index triples, through vertex() and
 * triangle(), so several shapes can be added to one builder before the text is made. Shapes need
 * not work out winding themselves: they pass a direction and triangle() orders the corners to
 * match. The outline helpers at the end produce corner lists suited to the slab.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace assets3d {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Rounding first matters for tiny negatives: -0.0000002 rounds to -0.0, which compares equal to 0
// and is replaced, giving "0.000000" instead of "-0.000000".
QByteArray number(double value)
{
    // Six decimals, without a negative zero: the same text on every run.
    double rounded = std::round(value * 1e6) / 1e6;
    if (rounded == 0)
        rounded = 0;
    return QByteArray::number(rounded, 'f', 6);
}

} // namespace

// Returns the zero-based index to hand to triangle(). Equal positions are not merged, because
// neighbouring surfaces need different normals at the same point to keep a sharp edge. A zero
// normal becomes straight up through normalised().
int MeshBuilder::vertex(Vec3 position, Vec3 normal, double u, double v)
{
    vertices_.push_back({position, normalised(normal), u, v});
    return static_cast<int>(vertices_.size()) - 1;
}

// The indices must come from earlier vertex() calls, as they are not range-checked. Only the sign
// of the dot product with `outward` counts, so that vector needs no unit length.
void MeshBuilder::triangle(int a, int b, int c, Vec3 outward)
{
    const Vec3 pa = vertices_[static_cast<std::size_t>(a)].p;
    const Vec3 face =
        cross(vertices_[static_cast<std::size_t>(b)].p - pa, vertices_[static_cast<std::size_t>(c)].p - pa);
    // The cross product is twice the triangle's area long, so this drops areas below about 5e-10
    // square millimetres. Shapes rely on it where a ring shrinks to a point.
    if (dot(face, face) < 1e-18)
        return; // degenerate: nothing to draw
    if (dot(face, outward) < 0)
        std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
}

// Swapping two corners of a triple reverses its winding. Triangles added later are unaffected, and
// a second call restores the first order.
void MeshBuilder::turnTriangles()
{
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3)
        std::swap(triangles_[i + 1], triangles_[i + 2]);
}

void MeshBuilder::lathe(const std::vector<ProfilePoint>& profile, int segments, const TopProjection& uv,
                        const std::function<double(double)>& radial, Vec3 offset)
{
    // Angle 0 points to −z and a quarter turn to +x. `radial` scales the distance from the axis
    // only, so heights are unchanged, and the normals below remain those of the round body.
    auto place = [&](double r, double y, double angle) {
        const double scale = radial ? radial(angle) : 1.0;
        return Vec3{offset.x + r * scale * std::sin(angle), offset.y + y, offset.z - r * scale * std::cos(angle)};
    };
    // With cx = 0 and halfWidth = 10, x = -10 gives u = 0 and x = 10 gives u = 1. v falls as z
    // grows, so the back edge lands on v = 1.
    auto texture = [&](Vec3 p, double& u, double& v) {
        u = 0.5 + (p.x - uv.cx) / (2 * uv.halfWidth);
        v = 0.5 - (p.z - uv.cz) / (2 * uv.halfDepth);
    };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        // The order of the points decides which side is outside. Going up a wall from (5, 0) to
        // (5, 2) gives nr = 2, ny = 0, facing away from the axis; going in from (5, 2) to (0, 2)
        // gives ny = 5, facing up. A reversed profile faces the other way.
        const ProfilePoint a = profile[i], b = profile[i + 1];
        // Outward in the profile's plane: the segment turned a quarter clockwise.
        const double nr = b.y - a.y, ny = -(b.r - a.r);
        // A repeated profile point has no direction to derive a normal from, so it makes no band.
        if (nr == 0 && ny == 0)
            continue;
        std::vector<int> lower, upper;
        // Runs to `segments` inclusive: the last column lies on the first, so the quads below can
        // use k + 1 without wrapping.
        for (int s = 0; s <= segments; ++s) {
            const double angle = 2 * Pi * s / segments;
            const Vec3 normal{nr * std::sin(angle), ny, -nr * std::cos(angle)};
            double u, v;
            const Vec3 pa = place(a.r, a.y, angle), pb = place(b.r, b.y, angle);
            texture(pa, u, v);
            lower.push_back(vertex(pa, normal, u, v));
            texture(pb, u, v);
            upper.push_back(vertex(pb, normal, u, v));
        }
        // The middle angle gives a direction that suits both halves of the quad. Where one end of
        // the band lies on the axis, one of the two triangles collapses and triangle() discards
        // it.
        for (int s = 0; s < segments; ++s) {
            const double mid = 2 * Pi * (s + 0.5) / segments;
            const Vec3 outward{nr * std::sin(mid), ny, -nr * std::cos(mid)};
            const auto k = static_cast<std::size_t>(s);
            triangle(lower[k], lower[k + 1], upper[k + 1], outward);
            triangle(lower[k], upper[k + 1], upper[k], outward);
        }
    }
}

void MeshBuilder::slab(const std::vector<Vec3>& outline, double bottom,
                       const std::function<double(double, double)>& top, double bevel, const TopProjection& uv,
                       bool closedBottom, const Well* well)
{
    const std::size_t count = outline.size();
    auto texture = [&](Vec3 p, double& u, double& v) {
        u = 0.5 + (p.x - uv.cx) / (2 * uv.halfWidth);
        v = 0.5 - (p.z - uv.cz) / (2 * uv.halfDepth);
    };
    // The outward direction of the outline at each corner, in x-z.
    std::vector<Vec3> out(count);
    // The mean of the corners, used both as the reference for what is outward and as the hub of
    // the top and bottom fans.
    Vec3 centre;
    for (const auto& p : outline)
        centre = centre + p * (1.0 / static_cast<double>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 previous = outline[(i + count - 1) % count], next = outline[(i + 1) % count];
        // The direction between the two neighbours approximates the tangent at the corner; a
        // quarter turn makes it perpendicular. The comparison with the centre then settles the
        // sign, so this step does not depend on which way the outline runs.
        const Vec3 along = normalised(next - previous);
        out[i] = normalised(Vec3{along.z, 0, -along.x});
        if (dot(out[i], outline[i] - centre) < 0)
            out[i] = out[i] * -1.0;
    }
    // Rings: the bottom edge, the foot of the chamfer and the top's edge.
    std::vector<Vec3> foot(count), edge(count);
    // For a flat top at 10 and a bevel of 2, the foot stays on the outline at height 8 while the
    // edge moves 2 inwards at height 10. `top` is sampled again at the moved point, so the edge
    // still lies on a curved surface.
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 p = outline[i];
        foot[i] = {p.x, top(p.x, p.z) - bevel, p.z};
        const Vec3 inner = p - out[i] * bevel;
        edge[i] = {inner.x, top(inner.x, inner.z), inner.z};
    }
    // Joins two rings corner by corner, the last wrapping to the first. Each quad has its own four
    // vertices, but their normals belong to the corners, so adjacent quads shade smoothly. Without
    // `sideways` the normals lean 45 degrees up for the chamfer.
    auto band = [&](const std::vector<Vec3>& lowRing, const std::vector<Vec3>& highRing, bool sideways) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t j = (i + 1) % count;
            auto normalAt = [&](std::size_t k) { return sideways ? out[k] : normalised(out[k] + Vec3{0, 1, 0}); };
            double u, v;
            texture(lowRing[i], u, v);
            const int a = vertex(lowRing[i], normalAt(i), u, v);
            texture(lowRing[j], u, v);
            const int b = vertex(lowRing[j], normalAt(j), u, v);
            texture(highRing[j], u, v);
            const int c = vertex(highRing[j], normalAt(j), u, v);
            texture(highRing[i], u, v);
            const int d = vertex(highRing[i], normalAt(i), u, v);
            const Vec3 outward = normalAt(i) + normalAt(j);
            triangle(a, b, c, outward);
            triangle(a, c, d, outward);
        }
    };
    std::vector<Vec3> base(count);
    for (std::size_t i = 0; i < count; ++i)
        base[i] = {outline[i].x, bottom, outline[i].z};
    band(base, foot, true);
    // At zero bevel the foot and the edge coincide, so the band would have no area.
    if (bevel > 0)
        band(foot, edge, false);
    // The top: a fan about the centre, with the surface's own normal.
    const double step = 0.5;
    const Vec3 c{centre.x, top(centre.x, centre.z), centre.z};
    // Two short steps along the surface give its slope at the centre. Taking Z before X in the
    // cross product yields y = step * step = 0.25, so the normal points up whatever the slope; a
    // flat top gives (0, 1, 0). The whole top shares it.
    const Vec3 slopeX{step, top(centre.x + step, centre.z) - c.y, 0};
    const Vec3 slopeZ{0, top(centre.x, centre.z + step) - c.y, step};
    const Vec3 up = normalised(cross(slopeZ, slopeX));
    double u, v;
    texture(c, u, v);
    std::vector<int> rim;
    for (const auto& p : edge) {
        texture(p, u, v);
        rim.push_back(vertex(p, up, u, v));
    }
    if (!well) {
        const int hub = vertex(c, up, u, v);
        for (std::size_t i = 0; i < count; ++i)
            triangle(hub, rim[i], rim[(i + 1) % count], up);
    } else {
        // The top between the edge and the well's mouth, both walked by their
        // angle about the well's centre (the outline is convex round it).
        constexpr int sides = 48;
        const auto angle = [&](const Vec3& p) { return std::atan2(p.z - well->cz, p.x - well->cx); };
        std::vector<Vec3> mouth(sides), floor(sides);
        for (int k = 0; k < sides; ++k) {
            // Starts at -Pi, the low end of what atan2 returns, so the mouth's points are already
            // in the ascending order that the outline gets by sorting.
            const double a = -Pi + 2 * Pi * k / sides;
            const double x = well->cx + well->radius * std::cos(a), z = well->cz + well->radius * std::sin(a);
            // Mouth and floor both sample `top` at the same spot, so on a sloping surface the
            // floor slopes along with it at constant depth.
            mouth[k] = {x, top(x, z), z};
            floor[k] = {x, top(x, z) - well->depth, z};
        }
        // Sorts positions rather than points, since the rim vertices already exist and must still
        // be reached by their old index.
        std::vector<std::size_t> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return angle(edge[a]) < angle(edge[b]); });
        std::vector<int> inner;
        for (const auto& p : mouth) {
            texture(p, u, v);
            inner.push_back(vertex(p, up, u, v));
        }
        // Angles unwrapped past the first, so each list closes on its start.
        const auto outerAngle = [&](std::size_t i) {
            return i < count ? angle(edge[order[i]]) : angle(edge[order[0]]) + 2 * Pi;
        };
        const auto innerAngle = [&](std::size_t k) { return -Pi + 2 * Pi * static_cast<double>(k) / sides; };
        std::size_t i = 0, k = 0;
        // A merge of two sorted rings: each pass makes one triangle and advances one ring, the one
        // whose next point comes first by angle. When one ring is used up the other takes the
        // remaining steps. An outline of 36 corners and the 48 of the mouth take 84 passes.
        while (i < count || k < static_cast<std::size_t>(sides)) {
            // Either counter can stand at its end while the other ring finishes, and the modulo
            // then brings it back to its starting point.
            const int o = rim[order[i % count]], w = inner[k % sides];
            if (k == static_cast<std::size_t>(sides) || (i < count && outerAngle(i + 1) <= innerAngle(k + 1))) {
                triangle(o, rim[order[(i + 1) % count]], w, up);
                ++i;
            } else {
                triangle(o, inner[(k + 1) % sides], w, up);
                ++k;
            }
        }
        // The wall faces the well's axis; the floor lies under the surface.
        for (int n = 0; n < sides; ++n) {
            const int m = (n + 1) % sides;
            // Points from the middle of the panel's mouth side to the axis. All four vertices of
            // the panel take it, so the wall is shaded as flat strips.
            const Vec3 inward =
                normalised(Vec3{well->cx - (mouth[n].x + mouth[m].x) / 2, 0, well->cz - (mouth[n].z + mouth[m].z) / 2});
            int q[4];
            const Vec3 ring[4] = {floor[n], floor[m], mouth[m], mouth[n]};
            for (int j = 0; j < 4; ++j) {
                texture(ring[j], u, v);
                q[j] = vertex(ring[j], inward, u, v);
            }
            triangle(q[0], q[1], q[2], inward);
            triangle(q[0], q[2], q[3], inward);
        }
        // The floor is a fan like the plain top and reuses its normal, which fits because it is
        // the same surface moved down.
        const Vec3 floorCentre{well->cx, top(well->cx, well->cz) - well->depth, well->cz};
        texture(floorCentre, u, v);
        const int hub = vertex(floorCentre, up, u, v);
        std::vector<int> base;
        for (const auto& p : floor) {
            texture(p, u, v);
            base.push_back(vertex(p, up, u, v));
        }
        for (int n = 0; n < sides; ++n)
            triangle(hub, base[n], base[(n + 1) % sides], up);
    }
    // Reuses the ring at `bottom` with new vertices facing down, since the side's vertices carry
    // sideways normals. Without this cap the slab stays open below.
    if (closedBottom) {
        const Vec3 down{0, -1, 0};
        texture({centre.x, bottom, centre.z}, u, v);
        const int low = vertex({centre.x, bottom, centre.z}, down, u, v);
        std::vector<int> ring;
        for (const auto& p : base) {
            texture(p, u, v);
            ring.push_back(vertex(p, down, u, v));
        }
        for (std::size_t i = 0; i < count; ++i)
            triangle(low, ring[i], ring[(i + 1) % count], down);
    }
}

void MeshBuilder::flatQuad(double x0, double z0, double x1, double z1,
                           const std::function<double(double, double)>& height, const double (&u)[4],
                           const double (&v)[4])
{
    const Vec3 corners[4] = {
        {x0, height(x0, z0), z0}, {x1, height(x1, z0), z0}, {x1, height(x1, z1), z1}, {x0, height(x0, z1), z1}};
    // The normal comes from three corners, so the fourth only matches it on a plane surface. It
    // points up when x0 < x1 and z0 < z1; exchanging one pair would turn the quad downwards.
    const Vec3 up = normalised(cross(corners[3] - corners[0], corners[1] - corners[0]));
    int index[4];
    for (int i = 0; i < 4; ++i)
        index[i] = vertex(corners[i], up, u[i], v[i]);
    triangle(index[0], index[3], index[2], up);
    triangle(index[0], index[2], index[1], up);
}

QByteArray MeshBuilder::obj(const QString& name, const QString& mtllib, const QString& material) const
{
    QByteArray text;
    text += "# " + name.toUtf8() + ": made by assets3d, millimetres, y up.\n";
    // libraryOf() looks for this keyword at the start of a line, and drawnForm accepts only a bare
    // file name after it.
    text += "mtllib " + mtllib.toUtf8() + "\n";
    text += "o " + name.toUtf8() + "\n";
    for (const auto& v : vertices_)
        text += "v " + number(v.p.x) + ' ' + number(v.p.y) + ' ' + number(v.p.z) + '\n';
    for (const auto& v : vertices_)
        text += "vt " + number(v.u) + ' ' + number(v.v) + '\n';
    for (const auto& v : vertices_)
        text += "vn " + number(v.n.x) + ' ' + number(v.n.y) + ' ' + number(v.n.z) + '\n';
    text += "usemtl " + material.toUtf8() + "\n";
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        text += 'f';
        for (std::size_t k = 0; k < 3; ++k) {
            // OBJ counts from 1. The three lists were written in the same vertex order, so one
            // number serves position, texture and normal: the triple 0, 1, 2 becomes "f 1/1/1
            // 2/2/2 3/3/3".
            const QByteArray index = QByteArray::number(triangles_[i + k] + 1);
            text += ' ' + index + '/' + index + '/' + index;
        }
        text += '\n';
    }
    return text;
}

std::vector<Vec3> roundedRectangle(double cx, double cz, double halfWidth, double halfDepth, double corner,
                                   int cornerSegments)
{
    std::vector<Vec3> points;
    // Corner centres, counter-clockwise seen from above (+y): with z towards
    // the viewer that runs front-right, back-right, back-left, front-left.
    const double ix = halfWidth - corner, iz = halfDepth - corner;
    const struct {
        double x, z, start;
    } corners[] = {{ix, iz, 0.5 * Pi}, {ix, -iz, 0}, {-ix, -iz, -0.5 * Pi}, {-ix, iz, -Pi}};
    // Each arc sweeps a quarter turn with falling angle and includes both ends, so 8 segments give
    // 4 * 9 = 36 points. The straight sides need no points of their own. cornerSegments has to be
    // at least 1 because it divides the sweep.
    for (const auto& c : corners)
        for (int s = 0; s <= cornerSegments; ++s) {
            const double angle = c.start - 0.5 * Pi * s / cornerSegments;
            points.push_back({cx + c.x + corner * std::cos(angle), 0, cz + c.z + corner * std::sin(angle)});
        }
    return points;
}

std::vector<Vec3> regularPolygon(int sides, double radius, double turn)
{
    std::vector<Vec3> points;
    for (int s = 0; s < sides; ++s) {
        // Subtracting makes the walk counter-clockwise from above: 4 sides without a turn visit
        // back, left, front, right. A positive `turn` moves the first corner from −z towards +x.
        const double angle = turn - 2 * Pi * s / sides;
        points.push_back({radius * std::sin(angle), 0, -radius * std::cos(angle)});
    }
    return points;
}

} // namespace assets3d
