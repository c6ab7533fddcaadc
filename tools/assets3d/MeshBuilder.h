#pragma once

// Plain geometry for the generator: vertices with normals and texture
// coordinates, triangles kept facing the way their normals point, a few
// shapes (bodies of revolution, rounded slabs, flat quads) and the OBJ text.
// Units are millimetres, y up, x to the right, z towards the user.

#include <QByteArray>
#include <QString>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace assets3d {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 normalised(Vec3 a)
{
    const double length = std::sqrt(dot(a, a));
    return length > 0 ? a * (1.0 / length) : Vec3{0, 1, 0};
}

// How a shape's texture coordinates are made: seen from above, the square
// of half side `radius` around (cx, cz) fills the image, its back edge (−z)
// at the image's top.
struct TopProjection {
    double cx = 0, cz = 0;
    double halfWidth = 1, halfDepth = 1;
    static TopProjection square(double radius) { return {0, 0, radius, radius}; }
};

// A round well sunk into a slab's top: its centre, its radius and how deep
// its floor lies under the surface.
struct Well {
    double cx, cz, radius, depth;
};

// A point of a profile turned about the y axis: distance from the axis and height.
struct ProfilePoint {
    double r, y;
};

class MeshBuilder {
public:
    int vertex(Vec3 position, Vec3 normal, double u, double v);
    // A triangle turned so that it faces along `outward`.
    void triangle(int a, int b, int c, Vec3 outward);
    // Turns every triangle made so far to face the other way, the normals kept.
    void turnTriangles();

    // The profile turned about the y axis in `segments` steps, each profile
    // segment a band of its own (sharp edges between bands). `radial` scales
    // the radius by the angle from −z (clockwise seen from above).
    void lathe(const std::vector<ProfilePoint>& profile, int segments, const TopProjection& uv,
               const std::function<double(double)>& radial = {}, Vec3 offset = {});
    // A polygon outline (counter-clockwise seen from above) pulled up from
    // `bottom` to the surface `top(x, z)` with a chamfer of `bevel`; the top
    // is a fan, so the outline must be convex. With a well, the top runs
    // round the well's mouth instead, and the well has a wall and a floor.
    void slab(const std::vector<Vec3>& outline, double bottom, const std::function<double(double, double)>& top,
              double bevel, const TopProjection& uv, bool closedBottom = true, const Well* well = nullptr);
    // A flat quad lying on the surface `height(x, z)`, facing +y, with the
    // texture coordinates given at its four corners (back-left, back-right,
    // front-right, front-left).
    void flatQuad(double x0, double z0, double x1, double z1, const std::function<double(double, double)>& height,
                  const double (&u)[4], const double (&v)[4]);

    // The OBJ text of one object `name` using material `material` of `mtllib`.
    QByteArray obj(const QString& name, const QString& mtllib, const QString& material) const;
    bool empty() const { return triangles_.empty(); }

private:
    struct Vertex {
        Vec3 p, n;
        double u, v;
    };
    std::vector<Vertex> vertices_;
    std::vector<int> triangles_;
};

// A rounded rectangle centred on (cx, cz), counter-clockwise seen from above.
std::vector<Vec3> roundedRectangle(double cx, double cz, double halfWidth, double halfDepth, double corner,
                                   int cornerSegments = 8);
// A regular polygon of `sides` corners at `radius`, one corner towards −z turned by `turn` radians.
std::vector<Vec3> regularPolygon(int sides, double radius, double turn = 0);

} // namespace assets3d
