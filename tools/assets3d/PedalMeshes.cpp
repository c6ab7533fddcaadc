// The pedals' meshes: every part kind's mesh, the sixteen models' bodies,
// the shadow plane, the knob value ring's square, the segment display's
// strokes and the dot-matrix screen.
//
// Each part is centred on its origin in x and z and modelled at the height
// its placement tables put it at, so that it rests on its body's top: a part
// placed at height h has its foot at h + its rest offset below. Every part
// also reaches a little below its foot, so that a body top that lies a
// fraction of a millimetre lower shows no gap. Nothing is made where it
// cannot be seen: a part has no underside, for it stands on a top, on its
// knob or in its nut.

#include "PedalAssets.h"

#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace assets3d {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Round parts are turned in this many steps at most: the steps a part
// needs follow its radius (see roundSteps).
constexpr int Round = 48;
// How far, at most, a round part's outline may fall inside its circle
// (millimetres): about a tenth of a pixel where a pedal is drawn largest,
// in its single-pedal view. The largest knobs need the full Round for it,
// a lamp of 1.3 mm 20 steps.
constexpr double ChordError = 0.02;

// The steps round a circle of `radius` whose chords stay within
// ChordError of it, in fours, at least 12 and at most Round.
int roundSteps(double radius)
{
    const double step = 2 * std::acos(std::max(-1.0, 1 - ChordError / radius));
    const int steps = 4 * static_cast<int>(std::ceil(2 * Pi / step / 4));
    return std::clamp(steps, 12, Round);
}

// The steps of a dome's quarter arc, whatever its size: fewer blur the
// highlight even on the smallest lamp.
constexpr int DomeSteps = 8;
// How far a part reaches below its foot.
constexpr double Skirt = 1.5;
// The slope of the Kavrinth and JQ tops, as their parts are tilted.
const double Tilt = std::tan(6.92 * Pi / 180);

// The tops the parts stand on (millimetres): flat ones, and the tilted ones
// as a height at the back row (z0) falling towards the footswitch edge.
constexpr double BigTop = 47.0;
constexpr double SmallTop = 47.0;
constexpr double HathervaneTop = 40.6;
double legacyTop(double, double z) { return 47.69 - Tilt * (z + 37.754); }
double jqTop(double, double z) { return 47.2 - Tilt * (z + 34.25); }
double jqKnobDeck(double, double z) { return 51.1 - Tilt * (z + 5.23); }

// The display window of the JQ top and of the Kavrinth top, in body coordinates.
constexpr double JqScreenX0 = -25, JqScreenX1 = 39, JqScreenZ0 = -42.25, JqScreenZ1 = -26.25;

struct Mesh {
    QString name;
    MeshBuilder shape;
};

// A knob: a skirt ring of radius `skirt` up to `skirtTop`, a body of radius
// `body` up to `height` with a small chamfer; the face is textured from above.
MeshBuilder knob(double foot, double skirt, double skirtTop, double body, double height,
                 const std::function<double(double)>& radial = {})
{
    MeshBuilder m;
    const double low = foot - Skirt;
    m.lathe({{skirt, low},
             {skirt, skirtTop - 0.6},
             {skirt - 0.6, skirtTop},
             {body + 0.3, skirtTop},
             {body, skirtTop + 0.3},
             {body, height - 0.8},
             {body - 0.8, height},
             {0, height}},
            roundSteps(skirt), TopProjection::square(skirt), radial);
    return m;
}

// A lamp: a bezel ring and a dome of glass.
MeshBuilder lamp(double foot, double bezel, double dome, double domeHeight)
{
    MeshBuilder m;
    std::vector<ProfilePoint> profile{{bezel, foot - Skirt}, {bezel, foot + 0.5}, {dome, foot + 0.6}};
    for (int i = 1; i <= DomeSteps; ++i) {
        const double a = 0.5 * Pi * i / DomeSteps;
        profile.push_back({dome * std::cos(a), foot + 0.6 + domeHeight * std::sin(a)});
    }
    m.lathe(profile, roundSteps(bezel), TopProjection::square(bezel));
    return m;
}

// A nut: a round washer, then a hexagonal nut with its corner towards −z.
MeshBuilder nut(double foot, double washer, double washerTop, double across, double top)
{
    MeshBuilder m;
    m.lathe({{washer, foot - Skirt}, {washer, washerTop}, {0, washerTop}}, roundSteps(washer),
            TopProjection::square(washer));
    m.slab(
        regularPolygon(6, across), washerTop - 0.01, [top](double, double) { return top; }, 0.4,
        TopProjection::square(washer), false);
    return m;
}

MeshBuilder flatSquare(double half, double height)
{
    MeshBuilder m;
    m.flatQuad(-half, -half, half, half, [height](double, double) { return height; }, {0, 1, 1, 0}, {1, 1, 0, 0});
    return m;
}

std::vector<Mesh> partMeshes()
{
    std::vector<Mesh> meshes;
    auto add = [&](const char* name, MeshBuilder shape) { meshes.push_back({name, std::move(shape)}); };

    // Knobs. The Halvorn knob stands 1.83 above its placement on the Halvorn
    // top (placed at 48.83 on a top at 47).
    add("HalvornKnob", knob(-1.83, 9.0, 1.2, 7.2, 13.5));
    add("RuvennaKnob", knob(0.15, 10.5, 3.0, 8.0, 15.0));
    add("LegacyKnob", knob(0.0, 9.5, 3.0, 7.5, 16.0));
    // The seven-sided knob: its outline swells seven times around.
    add("7AngleKnob2", knob(-0.5, 9.5, 2.0, 8.2, 15.5, [](double a) { return 1.0 + 0.05 * std::cos(7 * a); }));
    {
        // The encoder: a knurled shaft of the knob's face radius, the cap's seat at 16.
        MeshBuilder m;
        m.lathe(
            {{9.5, -0.3 - Skirt}, {9.5, 1.6}, {8.9, 2.2}, {7.9, 2.2}, {7.5, 2.6}, {7.5, 15.4}, {7.0, 16.0}, {0, 16.0}},
            roundSteps(9.5), TopProjection::square(9.5), [](double a) { return 1.0 + 0.012 * std::cos(36 * a); });
        add("LegacyEncoder", std::move(m));
    }
    {
        // Caps lie on their knob's face: 16 on the Kavrinth knobs and encoders, 15 on the Ruvenna knob.
        MeshBuilder legacy;
        legacy.lathe({{7.1, 15.98}, {7.1, 16.35}, {6.8, 16.7}, {0, 16.7}}, roundSteps(7.1), TopProjection::square(7.1));
        add("LegacyEncoderCap", std::move(legacy));
        MeshBuilder ruvenna;
        ruvenna.lathe({{7.7, 14.98}, {7.7, 15.3}, {7.3, 15.7}, {0, 15.7}}, roundSteps(7.7), TopProjection::square(7.7));
        add("RuvennaKnobCap", std::move(ruvenna));
    }
    // The footswitch: its nut from 1 mm above the placement, the plunger above it.
    add("FootswitchNut", nut(1.0, 9.0, 1.8, 7.6, 6.0));
    {
        MeshBuilder m;
        std::vector<ProfilePoint> profile{{5.2, 5.0}, {5.2, 11.5}};
        for (int i = 1; i <= DomeSteps; ++i) {
            const double a = 0.5 * Pi * i / DomeSteps;
            profile.push_back({5.2 * std::cos(a), 11.5 + 2.5 * std::sin(a)});
        }
        m.lathe(profile, roundSteps(5.2), TopProjection::square(5.2));
        add("Footswitch", std::move(m));
    }
    // Toggles: a nut from 0.2 mm above the placement; the lever 2.25 above it.
    add("ToggleNut", nut(0.2, 5.2, 0.9, 4.3, 3.6));
    {
        MeshBuilder m;
        std::vector<ProfilePoint> profile{{1.5, 0.5}, {1.1, 10.5}};
        for (int i = -7; i <= 8; ++i) {
            const double a = 0.5 * Pi * i / 8;
            profile.push_back({2.0 * std::cos(a) * (i < -6 ? 0.55 : 1.0), 12.2 + 2.0 * std::sin(a)});
        }
        m.lathe(profile, roundSteps(2.0), TopProjection::square(2.0));
        add("Toggle", std::move(m));
    }
    // Buttons and lamps.
    {
        MeshBuilder m;
        m.slab(
            roundedRectangle(0, 0, 3.6, 3.6, 0.8), 45.0 - Skirt, [](double, double) { return 49.0; }, 0.5,
            TopProjection::square(3.6));
        add("Halvorn_SquareButton", std::move(m));
    }
    add("Halvorn_GreenLamp", lamp(45.5, 1.9, 1.5, 1.0));
    add("Halvorn_ButtonLamp", knob(48.0, 4.8, 48.6, 4.2, 51.0));
    add("Halvorn_Lamp", lamp(45.5, 3.4, 2.8, 2.2));
    add("Ruvenna_led", lamp(1.0, 2.6, 2.0, 1.4));
    add("Ruvenna_ledButton", knob(0.4, 4.8, 1.0, 4.2, 3.4));
    add("Nimbrel_Led", lamp(47.0, 2.8, 2.1, 1.5));
    add("Legacy_led", lamp(0.7, 2.6, 2.0, 1.3));
    add("Legacy_ledType", lamp(0.85, 1.3, 1.0, 0.5));
    {
        // A halo lying just above the top around its lamp. Its normals point
        // down, which its shading was made for, but it is seen from above:
        // its triangles face up.
        MeshBuilder m;
        m.lathe({{0, 0.45}, {6.0, 0.45}}, roundSteps(6.0), TopProjection::square(6.0));
        m.turnTriangles();
        add("Glow", std::move(m));
    }
    return meshes;
}

// The bodies. Each top is a rounded slab from the bottom's joint up to its
// surface; outlines lie 8 mm or more outside every part its models place.
struct Footprint {
    double cx, cz, halfWidth, halfDepth;
    TopProjection projection() const { return {cx, cz, halfWidth, halfDepth}; }
};

const Footprint BigFootprint{0, -2.5, 94, 58.5};
const Footprint SmallFootprint{0, -3.5, 56, 53.5};
const Footprint LegacyFootprint{0, 0.5, 86, 56.5};
const Footprint JqFootprint{0, 1.5, 90, 57.5};
const Footprint HathervaneFootprint{0, -1.5, 39, 51.5};

// Where the bottom plate ends and the top's sides begin.
constexpr double BottomHeight = 6.0;

MeshBuilder topBody(const Footprint& f, double from, const std::function<double(double, double)>& surface,
                    const Well* well = nullptr)
{
    MeshBuilder m;
    m.slab(roundedRectangle(f.cx, f.cz, f.halfWidth, f.halfDepth, 9), from, surface, 1.6, f.projection(), true, well);
    return m;
}

MeshBuilder bottomBody(const Footprint& f)
{
    MeshBuilder m;
    // A plate 0.6 mm inside the top's outline, with a rounded foot edge.
    const auto outline = roundedRectangle(f.cx, f.cz, f.halfWidth - 0.6, f.halfDepth - 0.6, 8.4);
    m.slab(
        outline, 0.0, [](double, double) { return BottomHeight + 0.4; }, 0.0, f.projection());
    return m;
}

std::vector<Mesh> bodyMeshes()
{
    std::vector<Mesh> meshes;
    auto flat = [](double height) { return [height](double, double) { return height; }; };
    meshes.push_back({"BigPedalTop", topBody(BigFootprint, BottomHeight, flat(BigTop))});
    meshes.push_back({"3FSBottom", bottomBody(BigFootprint)});
    meshes.push_back({"SmallPedalTop", topBody(SmallFootprint, BottomHeight, flat(SmallTop))});
    meshes.push_back({"2FSBottom", bottomBody(SmallFootprint)});
    meshes.push_back({"LegacyPedalTop", topBody(LegacyFootprint, BottomHeight, legacyTop)});
    meshes.push_back({"LegacyBottom", bottomBody(LegacyFootprint)});
    // Standing alone: the Hathervane reaches the floor itself.
    meshes.push_back({"Hathervane_body", topBody(HathervaneFootprint, 0.0, flat(HathervaneTop))});
    {
        // The JQ top reaches the floor too (the Parrow JQ has no bottom), with a
        // raised deck under its row of knobs. The left encoder ("Type") stands
        // in a round well inside its ring of lamps, its floor 2.45 mm down.
        const Well typeWell{-59.9, -33.9, 10.0, 2.45};
        MeshBuilder m = topBody(JqFootprint, 0.0, jqTop, &typeWell);
        m.slab(roundedRectangle(0, -5.0, 87.0, 12.5, 4), 30.0, jqKnobDeck, 1.0, JqFootprint.projection(), false);
        // The right encoder ("Value") stands on a round boss 1.3 mm proud of the top.
        std::vector<Vec3> boss = regularPolygon(Round, 11.0);
        for (auto& p : boss)
            p = p + Vec3{71.07, 0, -33.9};
        m.slab(
            boss, 30.0, [](double, double z) { return 48.2 + Tilt * (-33.9 - z); }, 0.6, JqFootprint.projection(),
            false);
        meshes.push_back({"CendralJQTop", std::move(m)});
    }
    return meshes;
}

// The segment display of the Kavrinth tops: the 17 strokes of a 6 × 9 cell
// centred on its node, lying flat just above the top (the nodes stand 0.35
// below the top and are tilted with it); the character's top towards −z.
std::vector<Mesh> segmentMeshes()
{
    struct Stroke {
        double x0, z0, x1, z1;
    };
    constexpr double W = 3.0, H = 4.5;
    const Stroke strokes[16] = {
        {0, -H, W, -H},  {W, -H, W, 0},   {W, 0, W, H},  {W, H, 0, H},   {0, H, -W, H}, {-W, H, -W, 0},
        {-W, 0, -W, -H}, {-W, -H, 0, -H}, {0, -H, 0, 0}, {0, 0, W, -H},  {0, 0, W, 0},  {0, 0, W, H},
        {0, 0, 0, H},    {0, 0, -W, H},   {0, 0, -W, 0}, {0, 0, -W, -H},
    };
    constexpr double Height = 0.42, Half = 0.36, Trim = 0.42;
    std::vector<Mesh> meshes;
    for (int s = 0; s < 17; ++s) {
        MeshBuilder m;
        if (s < 16) {
            const Stroke& k = strokes[s];
            const Vec3 a{k.x0, 0, k.z0}, b{k.x1, 0, k.z1};
            const Vec3 along = normalised(b - a), side{-along.z, 0, along.x};
            const Vec3 p0 = a + along * Trim, p1 = b - along * Trim;
            const Vec3 corner[4] = {p0 - side * Half, p1 - side * Half, p1 + side * Half, p0 + side * Half};
            int index[4];
            const double u[4] = {0, 1, 1, 0}, v[4] = {1, 1, 0, 0};
            for (int i = 0; i < 4; ++i)
                index[i] = m.vertex({corner[i].x, Height, corner[i].z}, {0, 1, 0}, u[i], v[i]);
            m.triangle(index[0], index[1], index[2], {0, 1, 0});
            m.triangle(index[0], index[2], index[3], {0, 1, 0});
        } else {
            m.flatQuad(W + 0.3, H - 1.0, W + 1.3, H, [](double, double) { return Height; }, {0, 1, 1, 0}, {1, 1, 0, 0});
        }
        meshes.push_back({QStringLiteral("Segment%1").arg(s + 1, 2, 10, QLatin1Char('0')), std::move(m)});
    }
    return meshes;
}

std::vector<Mesh> otherMeshes()
{
    std::vector<Mesh> meshes;
    // The knob value ring's square, 60 × 60, its image filling it.
    meshes.push_back({"KnobValueIndicator2", flatSquare(30, 0)});
    {
        // One shadow plane for every body, larger than the largest footprint.
        MeshBuilder m;
        m.flatQuad(-ShadowHalfWidth, -ShadowHalfDepth, ShadowHalfWidth, ShadowHalfDepth,
                   [](double, double) { return 0.0; }, {0, 1, 1, 0}, {1, 1, 0, 0});
        meshes.push_back({"Shadow", std::move(m)});
    }
    // The JQ screen and its grid on the display window, in body coordinates.
    // The screen's image is turned half round: its first texel row lies at
    // the front edge, its first column at the right.
    for (const auto& [name, lift] : {std::pair{"CNJQ_screen", 0.06}, std::pair{"CNJQ_screen_grid", 0.12}}) {
        MeshBuilder m;
        const double d = lift;
        m.flatQuad(JqScreenX0, JqScreenZ0, JqScreenX1, JqScreenZ1, [d](double x, double z) { return jqTop(x, z) + d; },
                   {1, 0, 0, 1}, {0, 0, 1, 1});
        meshes.push_back({name, std::move(m)});
    }
    return meshes;
}

} // namespace

std::vector<BodyOutline> bodyOutlines()
{
    auto outline = [](const Footprint& f) { return BodyOutline{f.cx, f.cz, f.halfWidth, f.halfDepth}; };
    return {outline(BigFootprint), outline(SmallFootprint), outline(LegacyFootprint), outline(JqFootprint),
            outline(HathervaneFootprint)};
}

BodyOutline outlineOf(BodyShape shape) { return bodyOutlines()[static_cast<std::size_t>(shape)]; }

ScreenWindow jqScreenWindow() { return {JqScreenX0, JqScreenZ0, JqScreenX1, JqScreenZ1}; }

bool writePedalMeshes(const QString& folder, QStringList& failures)
{
    std::vector<Mesh> all = partMeshes();
    for (auto* more : {bodyMeshes, segmentMeshes, otherMeshes})
        for (auto& mesh : more())
            all.push_back(std::move(mesh));
    bool ok = true;
    for (const auto& mesh : all) {
        const QString obj = mesh.name + ".obj", mtl = mesh.name + ".mtl";
        const QByteArray material = "newmtl " + mesh.name.toUtf8() + "\nKd 0.8 0.8 0.8\nKe 0 0 0\nPr 0.5\nPm 0\n";
        if (!writeFile(folder + obj, mesh.shape.obj(mesh.name, mtl, mesh.name)) || !writeFile(folder + mtl, material)) {
            failures << folder + obj;
            ok = false;
        }
    }
    return ok;
}

} // namespace assets3d
