// Eight models' pedals built by the pedal factory from virtual pedals'
// parameters with a state applied, framed and lit as the board frames and
// lights them; every part rests on the body's top (or on the part it is
// mounted on), which shows that the generated meshes fit the tables.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalLayoutCustomizer.h"
#include "Scene3DSupport.h"
#include "VirtualPedal.h"

#include "Graph3D/Mesh.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

using namespace G3D;

namespace {

// How far a part mesh with a skirt reaches below its foot, in millimetres.
constexpr float Skirt = 1.5f;

struct Case {
    PedalType3D type;
    DC::DeviceType device;
    const char* picture;
    QMap<QString, qint64> state;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.picture; }

// The triangles of a generated mesh, read from its OBJ file (millimetres).
struct Surface {
    std::vector<glm::vec3> vertices, normals;
    std::vector<std::array<int, 3>> triangles, triangleNormals;

    static Surface read(const std::string& mesh)
    {
        Surface s;
        QFile file(QStringLiteral(ORVEL_3D_RESOURCES_DIR "/meshes/") + QString::fromStdString(mesh) +
                   QStringLiteral(".obj"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << mesh;
        while (!file.atEnd()) {
            const QList<QByteArray> words = file.readLine().simplified().split(' ');
            if (words.size() >= 4 && words[0] == "v") {
                s.vertices.push_back({words[1].toFloat(), words[2].toFloat(), words[3].toFloat()});
            } else if (words.size() >= 4 && words[0] == "vn") {
                s.normals.push_back({words[1].toFloat(), words[2].toFloat(), words[3].toFloat()});
            } else if (words.size() >= 4 && words[0] == "f") {
                std::vector<int> corners, normals;
                for (qsizetype i = 1; i < words.size(); ++i) {
                    const QList<QByteArray> parts = words[i].split('/');
                    corners.push_back(parts.front().toInt() - 1);
                    normals.push_back(parts.size() > 2 ? parts[2].toInt() - 1 : -1);
                }
                for (std::size_t i = 2; i < corners.size(); ++i) {
                    s.triangles.push_back({corners[0], corners[i - 1], corners[i]});
                    s.triangleNormals.push_back({normals[0], normals[i - 1], normals[i]});
                }
            }
        }
        return s;
    }

    // The highest point of the mesh straight above (x, z), or none.
    std::optional<float> heightAt(float x, float z) const
    {
        std::optional<float> best;
        for (const auto& t : triangles) {
            const glm::vec3 a = vertices[t[0]], b = vertices[t[1]], c = vertices[t[2]];
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::abs(d) < 1e-9f)
                continue;
            const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            const float w = 1 - u - v;
            if (u < -1e-5f || v < -1e-5f || w < -1e-5f)
                continue;
            const float y = u * a.y + v * b.y + w * c.y;
            if (!best || y > *best)
                best = y;
        }
        return best;
    }
};

class ModelPedal : public scene3d::SceneTest, public ::testing::WithParamInterface<Case> {};

bool flat(const std::string& mesh)
{
    return mesh == "Glow" || mesh == "AltLabel" || mesh.rfind("Segment", 0) == 0 || mesh.rfind("CNJQ_screen", 0) == 0;
}

} // namespace

TEST_P(ModelPedal, FramedWithAStateAndResting)
{
    const Case& c = GetParam();
    auto [parameters, state] = virtualpedal::virtualPedal(c.device);
    ASSERT_FALSE(parameters.isEmpty());
    for (auto it = c.state.cbegin(); it != c.state.cend(); ++it)
        state[it.key()] = it.value();

    auto pedal = Pedal3DFactory::createPedal(c.type, 1, parameters);
    pedal->updateCurrentState(state);

    PedalLayoutCustomizer layout;
    layout.appendPedal(pedal);
    frameAsTheBoard(layout.calculateCameraPosition(0));
    const QImage shown = draw({pedal}, 900, 600);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(scene3d::saveScreen(shown, QString::fromLatin1(c.picture)));

    // The body fills the middle of the frame, not the background of its corner.
    const QColor corner = shown.pixelColor(3, 3);
    const QColor middle = shown.pixelColor(pixelOf(pedal->position() + glm::vec3(0, 0.04f, 0.01f)));
    EXPECT_GT(std::abs(corner.red() - middle.red()) + std::abs(corner.green() - middle.green()) +
                  std::abs(corner.blue() - middle.blue()),
              40)
        << middle.name().toStdString() << " on " << corner.name().toStdString();

    // Every part's foot on the body's top, in the body's own millimetres: a cap
    // on its knob's face, a footswitch on its nut, a lever in its nut.
    const Surface top = Surface::read(pedal->modelName);
    const glm::vec3 origin = pedal->position();
    const auto local = [&](const ShapeObject& node) { return (node.position() - origin) / pedal->scale().x; };
    const auto box = [](const ShapeObject& node) {
        const auto mesh = MeshLibrary::shared().getMesh(node.modelName);
        EXPECT_TRUE(mesh && mesh->boundingBox()) << node.modelName;
        return *mesh->boundingBox();
    };
    const auto below = [&](const ShapeObject& node, const char* mesh) -> const ShapeObject* {
        const ShapeObject* found = nullptr;
        float nearest = 1.0f;
        for (const auto& other : pedal->childs)
            if (other.get() != &node && (mesh ? other->modelName == mesh
                                              : other->modelName.find("Cap") == std::string::npos &&
                                                    (other->modelName.find("Knob") != std::string::npos ||
                                                     other->modelName.find("Encoder") != std::string::npos))) {
                const glm::vec3 d = local(*other) - local(node);
                const float apart = std::hypot(d.x, d.z);
                if (apart < nearest) {
                    nearest = apart;
                    found = other.get();
                }
            }
        return found;
    };
    std::map<const ShapeObject*, QString> ids;
    for (auto it = pedal->controls().cbegin(); it != pedal->controls().cend(); ++it)
        ids[it.value().get()] = it.key();
    int checked = 0;
    for (const auto& child : pedal->childs) {
        const std::string& mesh = child->modelName;
        if (mesh.find("Bottom") != std::string::npos || mesh == "Shadow")
            continue;
        const QString id = ids.count(child.get()) ? ids[child.get()] : QString();
        SCOPED_TRACE(mesh + " " + id.toStdString());
        const auto bounds = box(*child);
        const glm::vec3 at =
            local(*child) + glm::vec3((bounds.min.x + bounds.max.x) / 2, 0, (bounds.min.z + bounds.max.z) / 2);
        const float lowest = local(*child).y + bounds.min.y;
        float ground = 0, foot = lowest;
        if (mesh.find("Cap") != std::string::npos) {
            const ShapeObject* knob = below(*child, nullptr);
            ASSERT_TRUE(knob) << "a cap without its knob";
            ground = local(*knob).y + box(*knob).max.y;
        } else if (mesh == "Footswitch" || mesh == "Toggle") {
            const ShapeObject* nut = below(*child, mesh == "Footswitch" ? "FootswitchNut" : "ToggleNut");
            ASSERT_TRUE(nut) << "no nut under it";
            ground = local(*nut).y + box(*nut).max.y;
        } else {
            const auto height = top.heightAt(at.x, at.z);
            ASSERT_TRUE(height) << "off the body at " << at.x << ", " << at.z;
            ground = *height;
            if (!flat(mesh))
                foot = lowest + Skirt;
        }
        EXPECT_NEAR(foot, ground, 1.0f) << "at " << at.x << ", " << at.z;
        ++checked;
    }
    EXPECT_GT(checked, 8);
}

// Scenes cull the triangles turned away from the camera, so every generated
// triangle must face the way its corners' normals point (the halo alone is
// seen from above with normals pointing down). And the round parts, turned
// in as few steps as their radius allows, keep their outline within 0.02 mm
// of the circle (the largest keep the 48 steps they had): no facet shows in
// the single-pedal view.
TEST(GeneratedMeshes, TrianglesFaceTheirNormalsAndRoundOutlinesStayWithinTheirBound)
{
    const QDir folder(QStringLiteral(ORVEL_3D_RESOURCES_DIR "/meshes"));
    const QStringList names = folder.entryList({QStringLiteral("*.obj")}, QDir::Files);
    ASSERT_GT(names.size(), 30);
    for (const QString& file : names) {
        const std::string mesh = file.chopped(4).toStdString();
        SCOPED_TRACE(mesh);
        const Surface s = Surface::read(mesh);
        int turned = 0;
        for (std::size_t k = 0; k < s.triangles.size(); ++k) {
            const auto& t = s.triangles[k];
            const auto& n = s.triangleNormals[k];
            ASSERT_TRUE(n[0] >= 0 && n[1] >= 0 && n[2] >= 0 &&
                        static_cast<std::size_t>(std::max({n[0], n[1], n[2]})) < s.normals.size());
            const glm::vec3 face = glm::cross(s.vertices[t[1]] - s.vertices[t[0]], s.vertices[t[2]] - s.vertices[t[0]]);
            const glm::vec3 normal = s.normals[n[0]] + s.normals[n[1]] + s.normals[n[2]];
            if (glm::dot(face, normal) < 0)
                ++turned;
            if (mesh == "Glow") {
                EXPECT_GT(face.y, 0);
            }
        }
        EXPECT_EQ(turned, mesh == "Glow" ? static_cast<int>(s.triangles.size()) : 0);
    }

    // Each round part's outline: the vertices at its widest, walked by angle.
    const char* round[] = {
        "HalvornKnob",    "RuvennaKnob", "LegacyKnob",        "LegacyEncoderCap",  "RuvennaKnobCap",
        "FootswitchNut",  "Footswitch",  "ToggleNut",         "Halvorn_GreenLamp", "Halvorn_ButtonLamp",
        "Halvorn_Lamp",   "Ruvenna_led", "Ruvenna_ledButton", "Nimbrel_Led",       "Legacy_led",
        "Legacy_ledType", "Glow"};
    for (const char* mesh : round) {
        SCOPED_TRACE(mesh);
        const Surface s = Surface::read(mesh);
        float widest = 0;
        for (const auto& v : s.vertices)
            widest = std::max(widest, std::hypot(v.x, v.z));
        std::map<float, float> outline;
        for (const auto& v : s.vertices)
            if (std::hypot(v.x, v.z) > widest - 1e-3f)
                outline[std::atan2(v.z, v.x)] = widest;
        ASSERT_GE(outline.size(), 12u);
        float largest = 0, previous = outline.rbegin()->first - 2 * 3.14159265f;
        for (const auto& [angle, r] : outline) {
            largest = std::max(largest, r * (1 - std::cos((angle - previous) / 2)));
            previous = angle;
        }
        // Within the bound, but for the largest parts: they keep the 48 steps
        // they always had, a little over it.
        if (outline.size() < 48u) {
            EXPECT_LE(largest, 0.0201f) << outline.size() << " steps at " << widest << " mm";
        }
        // No more steps than the bound needs, nor than the largest knob's 48.
        EXPECT_LE(outline.size(), 48u);
        EXPECT_GT(widest * (1 - std::cos(2 * 3.14159265f / static_cast<float>(outline.size() - 4) / 2)), 0.02f)
            << outline.size() << " steps at " << widest << " mm";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EightModels, ModelPedal,
    ::testing::Values(
        Case{PedalType3D::Cendral, DC::Cendral, "pedal3d-cendral", {{"19", 4}, {"17", 90}, {"a_led", 1}}},
        Case{PedalType3D::ParrowJQ,
             DC::ParrowJQ,
             "pedal3d-parrowjq",
             {{"type", 3}, {"_type", 5}, {"dual", 1}, {"time", 200}}},
        Case{PedalType3D::Tessaly, DC::Tessaly, "pedal3d-tessaly", {{"19", 6}, {"18", 100}}},
        Case{PedalType3D::Nimbrel, DC::Nimbrel, "pedal3d-nimbrel", {{"4-stage on led", 3}, {"sweep", 2}}},
        Case{PedalType3D::Quor, DC::Quor, "pedal3d-quor", {{"speed", 200}, {"on led", 1}, {"mic", 1}}},
        Case{PedalType3D::Tobb, DC::Tobb, "pedal3d-tobb", {{"time", 60}, {"on led", 1}, {"type", 2}}},
        Case{PedalType3D::Dunmarch, DC::Dunmarch, "pedal3d-dunmarch", {{"wow & flutter", 180}, {"tap led", 1}}},
        Case{PedalType3D::Hathervane, DC::Hathervane, "pedal3d-hathervane", {{"ensemble", 0}, {"led", 1}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.picture + 8;
        return name;
    });
