// The pedals' images: the sixteen bodies' tops and bottoms (the model's
// colour, a fine grain and its name), their shadows, every part's images,
// the dot-matrix screen's grid and the board's environment.

#include "PedalAssets.h"

#include "UI/Common/Style/OrvelColors.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace assets3d {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int Part = 256;
// The turn about y, in degrees, of a knob placed turned 195° when its value
// is at mid travel: 195° plus 180° × (1.253333 / 2 + 1.3633332), less a
// whole turn.
constexpr double flatKnobMidTurn = 195.0 + 180.0 * (1.253333 / 2 + 1.3633332) - 360.0;

// A small generator of its own, so the grain is the same on every system.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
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

std::uint32_t seedOf(const QString& name)
{
    std::uint32_t seed = 2166136261u;
    for (const QChar c : name)
        seed = (seed ^ c.unicode()) * 16777619u;
    return seed;
}

int clampByte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

QColor scaled(const QColor& c, double f)
{
    return QColor(clampByte(c.red() * f), clampByte(c.green() * f), clampByte(c.blue() * f), c.alpha());
}

QColor mixed(const QColor& a, const QColor& b, double t)
{
    return QColor(clampByte(a.red() + (b.red() - a.red()) * t), clampByte(a.green() + (b.green() - a.green()) * t),
                  clampByte(a.blue() + (b.blue() - a.blue()) * t), clampByte(a.alpha() + (b.alpha() - a.alpha()) * t));
}

// An image whose texel at (x, y) is `shade(u, v)`, u and v from −1 to 1
// across it (v downwards).
QImage shaded(int width, int height, const std::function<QColor(double, double)>& shade)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, shade(2.0 * (x + 0.5) / width - 1.0, 2.0 * (y + 0.5) / height - 1.0));
    return image;
}

// Fine grain over an image: every texel a little lighter or darker.
void addGrain(QImage& image, const QString& name, double amount)
{
    Noise noise(seedOf(name));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double f = 1.0 + (noise.next() - 0.5) * amount;
            image.setPixelColor(x, y, scaled(image.pixelColor(x, y), f));
        }
}

QColor normalColour(double nx, double ny, double nz)
{
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    auto channel = [length](double v) { return clampByte((v / length * 0.5 + 0.5) * 255); };
    return QColor(channel(nx), channel(ny), channel(nz), 255);
}

// A tangent-space normal map of a round part seen from above: flat, with
// the surface leaning outwards over the rings between the radii of
// `bevels` (fractions of the image's half side).
QImage roundNormal(std::vector<std::pair<double, double>> bevels, double lean = 0.45)
{
    return shaded(Part, Part, [bevels, lean](double u, double v) {
        const double r = std::hypot(u, v);
        for (const auto& [inner, outer] : bevels)
            if (r >= inner && r <= outer && r > 0) {
                // x to the right, y up the image (towards −z).
                return normalColour(lean * u / r, -lean * v / r, 1.0);
            }
        return QColor(128, 128, 255, 255);
    });
}

// A dome's normals: leaning outwards more towards its rim.
QImage domeNormal()
{
    return shaded(Part, Part, [](double u, double v) {
        const double r = std::min(1.0, std::hypot(u, v));
        const double lean = std::sin(r * Pi * 0.45);
        if (r <= 0)
            return QColor(128, 128, 255, 255);
        return normalColour(lean * u / r, -lean * v / r, std::cos(r * Pi * 0.45));
    });
}

// Tangential ridges, as a knurled rim has.
QImage knurlNormal(int ridges, double from)
{
    return shaded(Part, Part, [ridges, from](double u, double v) {
        const double r = std::hypot(u, v);
        if (r < from || r <= 0)
            return QColor(128, 128, 255, 255);
        const double a = std::atan2(u, -v);
        const double lean = 0.5 * std::sin(a * ridges);
        // Along the circle: (cos a, sin a) in image x and up.
        return normalColour(lean * std::cos(a), lean * std::sin(a), 1.0);
    });
}

// A knob seen from above: body colour, a darker skirt ring outside
// `faceRadius`, fine turning rings, and a pointer line from `pointerFrom` to
// `pointerTo` (fractions of the half side) towards the image's top (−z),
// turned clockwise in the image by `restTurn` degrees: seen from above, that
// is a turn by −`restTurn` about +y.
QImage knobFace(QColor body, QColor pointer, double faceRadius, double pointerFrom, double pointerTo,
                const QString& name, double restTurn = 0)
{
    QImage image = shaded(Part, Part, [&](double u, double v) {
        const double r = std::hypot(u, v);
        QColor c = r > faceRadius ? scaled(body, 0.82) : body;
        // Turning marks.
        c = scaled(c, 1.0 + 0.035 * std::sin(r * 180));
        return c;
    });
    addGrain(image, name, 0.05);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = Part / 2.0;
    const double width = Part * 0.045;
    painter.setPen(Qt::NoPen);
    painter.setBrush(pointer);
    painter.translate(half, half);
    painter.rotate(restTurn);
    painter.translate(-half, -half);
    painter.drawRoundedRect(QRectF(half - width / 2, half - pointerTo * half, width, (pointerTo - pointerFrom) * half),
                            width / 2, width / 2);
    return image;
}

// A metal surface: `base` with concentric machining rings.
QImage machined(QColor base, double ringStrength, const QString& name)
{
    QImage image = shaded(Part, Part, [&](double u, double v) {
        const double r = std::hypot(u, v);
        return scaled(base, 1.0 + ringStrength * std::sin(r * 260) + 0.06 * (0.5 - r));
    });
    addGrain(image, name, 0.04);
    return image;
}

// A lamp's glass: `glass` with a soft highlight towards the back left.
QImage glassLamp(QColor glass)
{
    return shaded(Part, Part, [glass](double u, double v) {
        const double highlight = std::exp(-((u + 0.3) * (u + 0.3) + (v + 0.3) * (v + 0.3)) * 14);
        return mixed(scaled(glass, 1.0 - 0.25 * std::min(1.0, std::hypot(u, v))), QColor(255, 255, 255),
                     0.55 * highlight);
    });
}

// An occlusion image: white, darker towards the rings given (radius, depth).
QImage occlusion(std::vector<std::pair<double, double>> rings)
{
    return shaded(Part, Part, [rings](double u, double v) {
        const double r = std::hypot(u, v);
        double level = 1.0;
        for (const auto& [at, depth] : rings)
            level -= depth * std::exp(-(r - at) * (r - at) * 120);
        const int g = clampByte(level * 255);
        return QColor(g, g, g, 255);
    });
}

QImage flatColour(QColor colour, int width = Part, int height = Part)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// Metalness in red, roughness in green, no emission.
QImage metRoEm(double metal, double roughness, const QString& name, double streaks = 0)
{
    QImage image = flatColour(QColor(clampByte(metal * 255), clampByte(roughness * 255), 0));
    if (streaks > 0) {
        Noise noise(seedOf(name));
        for (int y = 0; y < image.height(); ++y) {
            const double line = (noise.next() - 0.5) * streaks;
            for (int x = 0; x < image.width(); ++x) {
                const double jitter = (noise.next() - 0.5) * streaks * 0.4;
                image.setPixelColor(x, y,
                                    QColor(clampByte(metal * 255), clampByte((roughness + line + jitter) * 255), 0));
            }
        }
    }
    return image;
}

// The model's name in Roboto Condensed Bold, `height` tall, centred on
// `centre`, no wider than `maxWidth` (painter units).
void drawName(QPainter& painter, const QString& text, QPointF centre, double height, double maxWidth, QColor colour)
{
    QFont font(QStringLiteral("Roboto Condensed"));
    font.setBold(true);
    font.setPixelSize(200);
    font.setLetterSpacing(QFont::PercentageSpacing, 112);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    double scale = height / box.height();
    if (box.width() * scale > maxWidth)
        scale = maxWidth / box.width();
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.translate(-box.center().x(), -box.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(transform.map(path));
}

struct Model {
    const char* top;
    const char* bottom; // nullptr: the model has no bottom image of its own
    BodyShape shape;
    QColor colour;
    QString name;
};

std::vector<Model> models()
{
    using namespace OrvelColors;
    using namespace OrvelColors::PedalColors;
    return {
        {"HalvornTopBacked", "HalvornBottomBacked", BodyShape::Big, clrHalvorn(), "HALVORN"},
        {"RuvennaTopBacked", "RuvennaBottomBacked", BodyShape::Big, ruvennaColor(), "RUVENNA"},
        {"OsmuthTopBaseBacked", "OsmuthBottomBacked", BodyShape::Small, osmuthColor(), "OSMUTH"},
        {"ParrowTopBacked", "ParrowBottomBacked", BodyShape::Legacy, parrowColor(), "PARROW"},
        {"TessalyTopBacked", "TessalyBottomBacked", BodyShape::Legacy, tessalyColor(), "TESSALY"},
        {"CendralTopBacked", "CendralBottomBacked", BodyShape::Legacy, cendralColor(), "CENDRAL"},
        {"NimbrelTopBacked", "NimbrelBottomBacked", BodyShape::Small, nimbrelColor(), "NIMBREL"},
        {"WexleyTopBacked", nullptr, BodyShape::Small, wexleyColor(), "WEXLEY"},
        {"QuorTopBacked", "QuorBottomBacked", BodyShape::Small, quorColor(), "QUOR"},
        {"DunmarchTopBacked", "DunmarchBottomBacked", BodyShape::Small, dunmarchColor(), "DUNMARCH"},
        {"TobbTopBacked", "TobbBottomBacked", BodyShape::Small, tobbColor(), "TOBB"},
        {"LirraTopBacked", "LirraBtoomBacked", BodyShape::Small, lirraColor(), "LIRRA"},
        {"MoorvaleTopBacked", "MoorvaleBottomBacked", BodyShape::Small, moorvaleColor(), "MOORVALE"},
        {"HathervaneBacked", nullptr, BodyShape::Hathervane, hathervaneColor(), "HATHERVANE"},
        {"CendralJQTopBacked", nullptr, BodyShape::Jq, cendralColor(), "CENDRAL JQ"},
        {"ParrowJQTopBacked", nullptr, BodyShape::Jq, parrowColor(), "PARROW JQ"},
    };
}

// Where each shape carries its name: centre, height and room (millimetres).
struct NamePlace {
    double x, z, height, width;
};
NamePlace namePlace(BodyShape shape)
{
    switch (shape) {
    case BodyShape::Big:
        return {0, 50.5, 6.5, 60};
    case BodyShape::Small:
        return {0, 33, 7, 36};
    case BodyShape::Legacy:
        return {-33, 41, 7, 40};
    case BodyShape::Jq:
        return {-33, 43, 7, 40};
    case BodyShape::Hathervane:
        return {0, 9, 8, 56};
    }
    return {};
}

// The tops' colour images, and the tops' other maps and the bottoms, which need less detail.
constexpr int BodyWidth = 1024, BodyHeight = 512;
constexpr int MapWidth = 512, MapHeight = 256;

// Paints in millimetres of the body seen from above, its back edge at the image's top.
QTransform bodyTransform(const BodyOutline& o, int width, int height)
{
    QTransform t;
    t.scale(width / (2 * o.halfWidth), height / (2 * o.halfDepth));
    t.translate(o.halfWidth - o.cx, o.halfDepth - o.cz);
    return t;
}

double luminance(const QColor& c) { return (0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue()) / 255.0; }

QImage bodyTop(const Model& model)
{
    const BodyOutline outline = outlineOf(model.shape);
    // Black bodies keep a little light in their paint, or the grain would not show.
    const QColor paint = luminance(model.colour) < 0.04 ? QColor(24, 24, 26) : model.colour;
    QImage image = flatColour(paint, BodyWidth, BodyHeight);
    addGrain(image, QString::fromLatin1(model.top), 0.07);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(bodyTransform(outline, BodyWidth, BodyHeight));
    // A darker band where the chamfer runs round the edge.
    QPainterPath rim;
    rim.addRoundedRect(QRectF(outline.cx - outline.halfWidth, outline.cz - outline.halfDepth, 2 * outline.halfWidth,
                              2 * outline.halfDepth),
                       9, 9);
    painter.setPen(QPen(scaled(paint, 0.78), 3.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rim);
    if (model.shape == BodyShape::Legacy) {
        // The six-character display's window.
        painter.setPen(QPen(scaled(paint, 0.6), 0.8));
        painter.setBrush(QColor(14, 16, 18));
        painter.drawRoundedRect(QRectF(-80, -44, 53, 12), 1.5, 1.5);
    }
    if (model.shape == BodyShape::Jq) {
        const ScreenWindow w = jqScreenWindow();
        painter.setPen(QPen(scaled(paint, 0.55), 1.0));
        painter.setBrush(QColor(10, 11, 12));
        painter.drawRoundedRect(QRectF(w.x0 - 2.5, w.z0 - 2.5, w.x1 - w.x0 + 5, w.z1 - w.z0 + 5), 2, 2);
    }
    const NamePlace place = namePlace(model.shape);
    const QColor ink = luminance(paint) > 0.6 ? QColor(40, 40, 44) : QColor(245, 245, 242);
    drawName(painter, model.name, QPointF(place.x, place.z), place.height, place.width, ink);
    return image;
}

QImage bodyBottom(const Model& model)
{
    QImage image = flatColour(mixed(QColor(36, 38, 41), model.colour, 0.18), MapWidth, MapHeight);
    addGrain(image, QString::fromLatin1(model.bottom), 0.06);
    return image;
}

// A top's normals: flat, leaning outwards over the chamfer round the edge.
QImage bodyNormal(BodyShape shape)
{
    const BodyOutline o = outlineOf(shape);
    return shaded(MapWidth, MapHeight, [o](double u, double v) {
        const double dx = o.halfWidth - std::abs(u) * o.halfWidth;
        const double dz = o.halfDepth - std::abs(v) * o.halfDepth;
        constexpr double Bevel = 1.6;
        if (dx < Bevel && dx <= dz)
            return normalColour(u > 0 ? 0.7 : -0.7, 0, 1);
        if (dz < Bevel)
            return normalColour(0, v > 0 ? -0.7 : 0.7, 1);
        return QColor(128, 128, 255, 255);
    });
}

// A top's occlusion: white, a little darker round the edge.
QImage bodyOcclusion(BodyShape shape)
{
    const BodyOutline o = outlineOf(shape);
    return shaded(MapWidth, MapHeight, [o](double u, double v) {
        const double edge = std::min(o.halfWidth * (1 - std::abs(u)), o.halfDepth * (1 - std::abs(v)));
        const int g = clampByte(255 * (1.0 - 0.25 * std::exp(-edge / 3.0)));
        return QColor(g, g, g, 255);
    });
}

// The shadow under a body: a soft dark patch the size of its outline on the
// shared plane, clear elsewhere.
QImage shadow(BodyShape shape)
{
    const BodyOutline o = outlineOf(shape);
    constexpr int Side = 512;
    return shaded(Side, Side, [o](double u, double v) {
        const double x = u * ShadowHalfWidth, z = v * ShadowHalfDepth;
        // Distance outside a rounded rectangle slightly larger than the outline.
        const double grow = 2.0, corner = 12;
        const double qx = std::abs(x - o.cx) - (o.halfWidth + grow - corner);
        const double qz = std::abs(z - o.cz) - (o.halfDepth + grow - corner);
        const double outside =
            std::hypot(std::max(qx, 0.0), std::max(qz, 0.0)) + std::min(std::max(qx, qz), 0.0) - corner;
        const double density = outside <= 0 ? 0.85 : 0.85 * std::exp(-outside * outside / 40.0);
        return QColor(0, 0, 0, clampByte(density * 255));
    });
}

// The board's light from direction (x, y, z): a soft studio with a large
// light overhead and behind, a fill from the left and a dark floor.
QColor studioLight(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length, y /= length, z /= length;
    double level = y >= 0 ? 0.30 + 0.35 * y : 0.16 + 0.10 * y;
    auto lamp = [&](double lx, double ly, double lz, double size, double strength) {
        const double l = std::sqrt(lx * lx + ly * ly + lz * lz);
        const double cosine = (x * lx + y * ly + z * lz) / l;
        const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
        return strength * (1.0 - std::clamp((angle - size) / 0.25, 0.0, 1.0));
    };
    level += lamp(0, 1, -0.6, 0.55, 0.55);   // the large box above and behind
    level += lamp(-1, 0.5, 0.3, 0.25, 0.35); // the fill on the left
    level += lamp(1, 0.4, -0.5, 0.2, 0.25);  // a strip on the right
    const double warm = std::max(0.0, y);
    return QColor(clampByte(level * (1.0 + 0.03 * warm) * 255), clampByte(level * 255),
                  clampByte(level * (1.02 - 0.03 * warm) * 255), 255);
}

QImage environment() { return cubeMapImage(256, studioLight); }

// The screen's grid: a dark line round every dot of the 128 × 32 matrix, clear inside.
QImage screenGrid()
{
    constexpr int Dot = 4;
    QImage image(128 * Dot, 32 * Dot, QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool line = x % Dot == 0 || y % Dot == 0;
            image.setPixelColor(x, y, line ? QColor(0, 0, 0, 150) : QColor(0, 0, 0, 0));
        }
    return image;
}

} // namespace

bool writePedalTextures(const QString& folder, QStringList& failures)
{
    std::vector<std::pair<QString, QImage>> images;
    auto add = [&](const QString& name, QImage image) { images.emplace_back(name, std::move(image)); };

    // Footswitches: the nut's washer and hexagon, the plunger.
    add("FootswitchNutBacked", machined(QColor(168, 170, 174), 0.05, "FootswitchNutBacked"));
    add("FootswitchNutNormal", roundNormal({{0.80, 0.86}, {0.93, 1.0}}));
    add("FootswitcNutAO", occlusion({{0.84, 0.35}, {1.0, 0.25}}));
    add("FootswitchBacked", machined(QColor(206, 208, 212), 0.03, "FootswitchBacked"));
    add("FootswitchNormal", domeNormal());
    add("FootswitchAO", occlusion({{1.0, 0.3}}));
    // Knobs: a pointer towards −z at rest.
    add("HalvornKnobDiffuse", knobFace(QColor(34, 36, 40), QColor(240, 240, 240), 0.8, 0.05, 0.78, "HalvornKnob"));
    add("HalvornKnobNormal", roundNormal({{0.69, 0.8}, {0.93, 1.0}}));
    add("HalvornKnobShadow", occlusion({{0.8, 0.3}, {1.0, 0.3}}));
    // The Ruvenna's, Osmuth's, Lirra's and Moorvale's knobs stand turned 195°
    // about y on their tops, and at mid travel the value turns them 1.8° back:
    // their pointer is drawn turned back by the 193.2° of both, so that mid
    // travel points away from the user and the travel is symmetric about it.
    add("RuvennaKnobDiffuse",
        knobFace(QColor(28, 28, 30), QColor(240, 240, 236), 0.76, 0.78, 0.98, "RuvennaKnob", flatKnobMidTurn));
    add("RuvennaKnob_MRE", metRoEm(0, 0.45, "RuvennaKnob_MRE"));
    add("RuvennaKnob", machined(QColor(196, 198, 202), 0.06, "RuvennaKnob"));
    add("RuvennaKnobMR", metRoEm(1.0, 0.28, "RuvennaKnobMR"));
    add("LegacyKnobDiffuse", knobFace(QColor(22, 22, 24), QColor(242, 242, 242), 0.79, 0.8, 0.99, "LegacyKnob"));
    add("LegacyKnobNormal", roundNormal({{0.76, 0.82}, {0.93, 1.0}}));
    add("LegacyEncoderNormal", knurlNormal(36, 0.8));
    add("KavrinthCapBacked", machined(QColor(182, 186, 190), 0.07, "KavrinthCapBacked"));
    add("7AngleKnobNormal", roundNormal({{0.82, 0.9}}));
    add("7AngleKnobBlackDiffuse",
        knobFace(QColor(26, 26, 28), QColor(240, 240, 240), 0.86, 0.1, 0.84, "7AngleKnobBlackDiffuse"));
    add("7AngleKnobWhiteDiffuse",
        knobFace(QColor(236, 233, 226), QColor(46, 46, 50), 0.86, 0.1, 0.84, "7AngleKnobWhiteDiffuse"));
    add("7AngleKnobAmbient", occlusion({{0.86, 0.35}, {1.0, 0.3}}));
    add("7AngleKnobAmbientWhite", occlusion({{0.86, 0.2}, {1.0, 0.18}}));
    add("7AngleKnobMRE", metRoEm(0, 0.42, "7AngleKnobMRE"));
    // Buttons, lamps and toggles.
    add("White", flatColour(QColor(255, 255, 255)));
    add("Halvorn_led_off", glassLamp(QColor(22, 44, 26)));
    add("Halvorn_ButtonLampBase", glassLamp(QColor(62, 66, 64)));
    add("Halvorn_ButtonLampNormal", roundNormal({{0.78, 0.88}}));
    add("Halvorn_LampBase", glassLamp(QColor(38, 34, 26)));
    add("Ruvenna_greylamp", glassLamp(QColor(88, 90, 94)));
    add("Nimbrel_LedNormal", domeNormal());
    add("LedButtonBacked", knobFace(QColor(40, 40, 42), QColor(40, 40, 42), 0.82, 0, 0, "LedButtonBacked"));
    add("SwitchBacked", machined(QColor(204, 206, 210), 0.02, "SwitchBacked"));
    add("SwitchNutBacked", machined(QColor(178, 180, 184), 0.05, "SwitchNutBacked"));
    // The bodies.
    for (const auto& model : models()) {
        add(model.top, bodyTop(model));
        if (model.bottom)
            add(model.bottom, bodyBottom(model));
    }
    add("RuvennaTopNormal", bodyNormal(BodyShape::Big));
    add("RuvennaTopShadows", bodyOcclusion(BodyShape::Big));
    add("ParrowTopNormal", bodyNormal(BodyShape::Legacy));
    add("TessalyTopNormal", bodyNormal(BodyShape::Legacy));
    add("CendralTopNormal", bodyNormal(BodyShape::Legacy));
    add("MoorvaleTopNormal", bodyNormal(BodyShape::Small));
    add("Small6TopShadows", bodyOcclusion(BodyShape::Small));
    add("BrushedMetalMR", metRoEm(0.9, 0.36, "BrushedMetalMR", 0.12));
    add("3FSShadow", shadow(BodyShape::Big));
    add("2FSShadow", shadow(BodyShape::Small));
    add("KavrinthShadow", shadow(BodyShape::Legacy));
    add("1FSShadow", shadow(BodyShape::Hathervane));
    add("CNJQ_screen_grid", screenGrid());
    add("Environment2", environment());

    bool ok = true;
    for (const auto& [name, image] : images)
        if (!image.save(folder + name + QStringLiteral(".png"), "PNG")) {
            failures << folder + name + QStringLiteral(".png");
            ok = false;
        }
    return ok;
}

} // namespace assets3d
