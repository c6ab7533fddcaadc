#pragma once

// OBJ text of simple shapes the 3D tests and benchmarks draw: a cube and a
// UV sphere, each one object with one material.

#include <QByteArray>
#include <QString>

#include <cmath>

namespace graph3dtest {

// A cube of edge 1 around the origin, with normals and texture coordinates per face.
inline QByteArray cubeObj(const QString& mtllib, const QString& material)
{
    QByteArray text = "mtllib " + mtllib.toUtf8() + "\no cube\n";
    const float v[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                           {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
    for (const auto& p : v)
        text += QString("v %1 %2 %3\n").arg(p[0]).arg(p[1]).arg(p[2]).toUtf8();
    text += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    text += "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n";
    text += "usemtl " + material.toUtf8() + "\n";
    // Each face counter-clockwise seen from outside: corners and its normal.
    const int faces[6][5] = {{1, 4, 3, 2, 1}, {5, 6, 7, 8, 2}, {1, 5, 8, 4, 3},
                             {2, 3, 7, 6, 4}, {1, 2, 6, 5, 5}, {4, 8, 7, 3, 6}};
    for (const auto& f : faces)
        text +=
            QString("f %1/1/%5 %2/2/%5 %3/3/%5 %4/4/%5\n").arg(f[0]).arg(f[1]).arg(f[2]).arg(f[3]).arg(f[4]).toUtf8();
    return text;
}

// A sphere of radius 1 around the origin: `rings` bands of `segments`
// quads, 2 · rings · segments triangles.
inline QByteArray sphereObj(const QString& mtllib, const QString& material, int rings = 16, int segments = 32)
{
    QByteArray text = "mtllib " + mtllib.toUtf8() + "\no sphere\n";
    const double pi = 3.14159265358979323846;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const double theta = pi * r / rings;
            const double phi = 2 * pi * s / segments;
            const double x = std::sin(theta) * std::cos(phi);
            const double y = std::cos(theta);
            const double z = -std::sin(theta) * std::sin(phi);
            text += QString("v %1 %2 %3\nvn %1 %2 %3\nvt %4 %5\n")
                        .arg(x, 0, 'f', 6)
                        .arg(y, 0, 'f', 6)
                        .arg(z, 0, 'f', 6)
                        .arg(double(s) / segments, 0, 'f', 6)
                        .arg(1.0 - double(r) / rings, 0, 'f', 6)
                        .toUtf8();
        }
    text += "usemtl " + material.toUtf8() + "\n";
    auto index = [segments](int r, int s) { return r * (segments + 1) + s + 1; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = index(r, s), b = index(r + 1, s), c = index(r + 1, s + 1), d = index(r, s + 1);
            text += QString("f %1/%1/%1 %2/%2/%2 %3/%3/%3\nf %1/%1/%1 %3/%3/%3 %4/%4/%4\n")
                        .arg(a)
                        .arg(b)
                        .arg(c)
                        .arg(d)
                        .toUtf8();
        }
    return text;
}

} // namespace graph3dtest
