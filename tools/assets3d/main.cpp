// Writes the 3D library's resources into a folder: the label plane's mesh,
// the shape objects' default images, the scene's noise image and the fallback
// environment map, and the pedals' meshes and images (PedalMeshes.cpp,
// PedalTextures.cpp), then every model's drawn form (DrawnModels.cpp). The output depends on nothing but these sources
// and the fonts they name: two runs write the same bytes.
//
//   assets3d <folder>     writes <folder>/meshes/… and <folder>/textures/…

#include "DrawnModels.h"
#include "PedalAssets.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// A small generator of its own, so the noise is the same on every system.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [0, 1).
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 4294967296.0;
    }

private:
    std::uint32_t state_;
};

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text) == text.size();
}

bool writeImage(const QString& path, const QImage& image) { return image.save(path, "PNG"); }

// A flat image of one colour.
QImage flat(QColor colour, int side = 4)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), colour);
    return image;
}

// Fine bumps around the flat normal (128, 128, 255): every texel leans a little.
QImage normalNoise()
{
    constexpr int Side = 256;
    QImage image(Side, Side, QImage::Format_RGBA8888);
    Noise noise(0x6e6f6973);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const double dx = (noise.next() - 0.5) * 0.25;
            const double dy = (noise.next() - 0.5) * 0.25;
            const double dz = std::sqrt(std::max(0.0, 1.0 - dx * dx - dy * dy));
            auto channel = [](double v) { return static_cast<int>(std::lround((v * 0.5 + 0.5) * 255)); };
            image.setPixelColor(x, y, QColor(channel(dx), channel(dy), channel(dz), 255));
        }
    return image;
}

// The light of a room from direction (x, y, z): a soft light from above over a dark floor.
QColor loftLight(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    const double up = y / length;
    double level;
    if (up >= 0)
        level = 0.18 + 0.62 * std::pow(up, 1.5); // brighter towards the ceiling's light
    else
        level = 0.10 - 0.06 * std::min(1.0, -up); // the floor, darkest straight below
    // A warm light above, a cool floor below.
    const double warm = std::max(0.0, up);
    auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); };
    return QColor(channel(level * (1.0 + 0.04 * warm)), channel(level), channel(level * (1.0 - 0.05 * warm + 0.05)),
                  255);
}

QImage loftEnvironment() { return assets3d::cubeMapImage(64, loftLight); }

// A 22 x 22 square in the x-z plane facing +y; the label image's top lies towards −z.
QByteArray altLabelObj()
{
    return "# The plane a label is shown on: 22 x 22 in x-z, facing +y.\n"
           "mtllib AltLabel.mtl\n"
           "o AltLabel\n"
           "v -11 0 -11\n"
           "v 11 0 -11\n"
           "v -11 0 11\n"
           "v 11 0 11\n"
           "vt 0 1\n"
           "vt 1 1\n"
           "vt 0 0\n"
           "vt 1 0\n"
           "vn 0 1 0\n"
           "usemtl AltLabel\n"
           "f 1/1/1 3/3/1 4/4/1\n"
           "f 1/1/1 4/4/1 2/2/1\n";
}

QByteArray altLabelMtl()
{
    return "newmtl AltLabel\n"
           "Kd 1 1 1\n"
           "Ke 0 0 0\n"
           "Pr 1\n"
           "Pm 0\n";
}

} // namespace

bool assets3d::writeFile(const QString& path, const QByteArray& bytes) { return writeText(path, bytes); }

QImage assets3d::cubeMapImage(int edge, const std::function<QColor(double x, double y, double z)>& light)
{
    QImage image(edge, 6 * edge, QImage::Format_RGBA8888);
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < edge; ++row)
            for (int column = 0; column < edge; ++column) {
                const double s = 2.0 * (column + 0.5) / edge - 1.0;
                const double t = 2.0 * (row + 0.5) / edge - 1.0;
                double x = 0, y = 0, z = 0;
                switch (face) {
                case 0:
                    x = 1;
                    y = -t;
                    z = -s;
                    break;
                case 1:
                    x = -1;
                    y = -t;
                    z = s;
                    break;
                case 2:
                    x = s;
                    y = 1;
                    z = t;
                    break;
                case 3:
                    x = s;
                    y = -1;
                    z = -t;
                    break;
                case 4:
                    x = s;
                    y = -t;
                    z = 1;
                    break;
                default:
                    x = -s;
                    y = -t;
                    z = -1;
                    break;
                }
                image.setPixelColor(column, face * edge + row, light(x, y, z));
            }
    return image;
}

int main(int argc, char** argv)
{
    // The names on the pedals are set in a font: text needs the font database.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: assets3d <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    if (!root.mkpath(QStringLiteral("meshes")) || !root.mkpath(QStringLiteral("textures"))) {
        std::fprintf(stderr, "assets3d: cannot make the folders under %s\n", argv[1]);
        return 1;
    }
    const QString meshes = root.absoluteFilePath(QStringLiteral("meshes")) + QLatin1Char('/');
    const QString textures = root.absoluteFilePath(QStringLiteral("textures")) + QLatin1Char('/');
    struct Written {
        QString path;
        bool ok;
    };
    const Written written[] = {
        {meshes + "AltLabel.obj", writeText(meshes + "AltLabel.obj", altLabelObj())},
        {meshes + "AltLabel.mtl", writeText(meshes + "AltLabel.mtl", altLabelMtl())},
        {textures + "defaultDiffuse.png", writeImage(textures + "defaultDiffuse.png", flat(QColor(128, 128, 128)))},
        {textures + "defaultMRE.png", writeImage(textures + "defaultMRE.png", flat(QColor(0, 160, 0)))},
        {textures + "defaultNormal.png", writeImage(textures + "defaultNormal.png", flat(QColor(128, 128, 255)))},
        {textures + "NormalNoiseBump.png", writeImage(textures + "NormalNoiseBump.png", normalNoise())},
        {textures + "loft_pmrem.png", writeImage(textures + "loft_pmrem.png", loftEnvironment())},
    };
    QStringList failures;
    for (const auto& file : written)
        if (!file.ok)
            failures << file.path;
    assets3d::writePedalMeshes(meshes, failures);
    assets3d::writePedalTextures(textures, failures);
    // Every model ready to draw, once all are written.
    assets3d::writeDrawnModels(meshes, failures);
    for (const auto& path : failures)
        std::fprintf(stderr, "assets3d: cannot write %s\n", qPrintable(path));
    return failures.isEmpty() ? 0 : 1;
}
