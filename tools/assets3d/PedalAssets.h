#pragma once

// The pedals' meshes and images, written by the generator beside the 3D
// library's own resources.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QByteArray;

namespace assets3d {

// Writes `bytes` to `path`; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

// A cube map's six `edge` x `edge` faces stacked downwards: +X, −X, +Y, −Y,
// +Z, −Z, each seen from inside the cube with the usual orientation of cube
// map faces, each texel the colour `light` gives its direction.
QImage cubeMapImage(int edge, const std::function<QColor(double x, double y, double z)>& light);

// The five body shapes and their outlines seen from above (millimetres).
enum class BodyShape { Big = 0, Small = 1, Legacy = 2, Jq = 3, Hathervane = 4 };
struct BodyOutline {
    double cx, cz, halfWidth, halfDepth;
};
std::vector<BodyOutline> bodyOutlines();
BodyOutline outlineOf(BodyShape shape);

// The JQ top's display window (x0, z0, x1, z1).
struct ScreenWindow {
    double x0, z0, x1, z1;
};
ScreenWindow jqScreenWindow();

// The shadow plane's half sizes: larger than the largest body.
constexpr double ShadowHalfWidth = 125;
constexpr double ShadowHalfDepth = 90;

// Each writes its files into the folder (ending in '/'), adding the ones it
// could not write to `failures`.
bool writePedalMeshes(const QString& folder, QStringList& failures);
bool writePedalTextures(const QString& folder, QStringList& failures);

} // namespace assets3d
