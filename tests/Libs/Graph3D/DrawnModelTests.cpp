// Models read in their drawn form against the general reader: every model
// the asset generator writes reads the same both ways, and a drawn form is
// taken only for the files it was made from, whole.

#include "ObjShapes.h"

#include "Graph3D/DrawnModelFormat.h"
#include "Graph3D/ParsedModel.h"

#include "DrawnModels.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace G3D;

namespace {

// The bits of a vector's three numbers: the same mesh draws the same pixels only with the same bits.
bool sameBits(const Float3& a, const Float3& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

bool sameBits(const glm::vec2& a, const glm::vec2& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSameModel(const ParsedModel& read, const ParsedModel& expected, const std::string& file)
{
    SCOPED_TRACE(file);
    EXPECT_EQ(read.failure, expected.failure);
    ASSERT_EQ(read.objects.size(), expected.objects.size());
    for (std::size_t o = 0; o < read.objects.size(); ++o) {
        const auto& a = read.objects[o];
        const auto& b = expected.objects[o];
        EXPECT_EQ(a.name, b.name);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        std::size_t differing = 0;
        for (std::size_t v = 0; v < a.vertices.size(); ++v) {
            const Vertex& x = a.vertices[v];
            const Vertex& y = b.vertices[v];
            if (!sameBits(x.position, y.position) || !sameBits(x.normal, y.normal) || !sameBits(x.tangent, y.tangent) ||
                !sameBits(x.bitangent, y.bitangent) || !sameBits(x.textureCoordinate, y.textureCoordinate) ||
                x.color != y.color)
                ++differing;
        }
        EXPECT_EQ(differing, 0u) << "vertices differ";
        EXPECT_EQ(a.indices, b.indices);
        EXPECT_EQ(a.box, b.box);
        ASSERT_EQ(a.ranges.size(), b.ranges.size());
        for (std::size_t r = 0; r < a.ranges.size(); ++r) {
            EXPECT_EQ(a.ranges[r].first, b.ranges[r].first);
            EXPECT_EQ(a.ranges[r].count, b.ranges[r].count);
            EXPECT_TRUE(a.ranges[r].material == b.ranges[r].material);
            for (std::size_t i = 0; i < a.ranges[r].images.size(); ++i)
                EXPECT_EQ(a.ranges[r].images[i].path, b.ranges[r].images[i].path);
        }
    }
}

bool write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

const QByteArray plainMaterial = "newmtl shiny\nKd 0.8 0.7 0.6\nKe 0 0.1 0\nPr 0.35\nPm 1\n";

} // namespace

TEST(DrawnModel, EveryGeneratedModelReadsAsTheGeneralReaderReadsIt)
{
    const QDir meshes(QStringLiteral(ORVEL_3D_RESOURCES_DIR "/meshes"));
    const auto files = meshes.entryInfoList({QStringLiteral("*.obj")}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 40);
    for (const QFileInfo& file : files) {
        const auto drawn = ParsedModel::read(file.absoluteFilePath());
        const auto general = ParsedModel::read(file.absoluteFilePath(), ModelReader::General);
        EXPECT_TRUE(drawn.readDrawn) << file.fileName().toStdString();
        EXPECT_FALSE(general.readDrawn);
        ASSERT_EQ(general.failure, "") << file.fileName().toStdString();
        expectSameModel(drawn, general, file.fileName().toStdString());
    }
}

// A sphere's drawn form, then a change to one of its files: the drawn form
// is read only while it was made from the files as they are and is whole;
// otherwise the general reader reads the model as the files now give it.
TEST(DrawnModel, ADrawnFormIsReadOnlyForTheFilesItWasMadeFrom)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString obj = folder.filePath(QStringLiteral("sphere.obj"));
    const QString mtl = folder.filePath(QStringLiteral("shiny.mtl"));
    const QString drawnFile = folder.filePath(QStringLiteral("sphere.drawn"));
    const QByteArray sphere = graph3dtest::sphereObj(QStringLiteral("shiny.mtl"), QStringLiteral("shiny"), 4, 8);
    const auto patched = [](QByteArray bytes, qsizetype at, const QByteArray& with) {
        return bytes.replace(at < 0 ? bytes.size() + at : at, with.size(), with);
    };
    // The bytes of the drawn form's header up to its counts: magic, version,
    // two sizes and digests, the two names with their lengths, the mask and
    // eight values.
    const qsizetype counts = 8 + 4 + 32 + 4 + 9 + 4 + 6 + 4 + 32;
    const struct {
        const char* what;
        std::function<void(QByteArray& obj, QByteArray& mtl, QByteArray& drawn)> change;
        bool drawnRead;
    } cases[] = {
        {"nothing changed", [](QByteArray&, QByteArray&, QByteArray&) {}, true},
        {"a coordinate of the OBJ file, its size kept",
         [](QByteArray& o, QByteArray&, QByteArray&) { o.replace("v 0.000000 1.000000", "v 0.000000 2.000000"); },
         false},
        {"a line added to the OBJ file", [](QByteArray& o, QByteArray&, QByteArray&) { o += "# more\n"; }, false},
        {"the material's colour", [](QByteArray&, QByteArray& m, QByteArray&) { m.replace("Kd 0.8", "Kd 0.1"); },
         false},
        {"the drawn form cut short", [](QByteArray&, QByteArray&, QByteArray& d) { d.chop(1); }, false},
        {"the drawn form with a byte more", [](QByteArray&, QByteArray&, QByteArray& d) { d += '\0'; }, false},
        {"another version", [&](QByteArray&, QByteArray&, QByteArray& d) { d = patched(d, 8, "\x02"); }, false},
        {"another magic", [&](QByteArray&, QByteArray&, QByteArray& d) { d = patched(d, 0, "X"); }, false},
        {"an index past the vertices",
         [&](QByteArray&, QByteArray&, QByteArray& d) { d = patched(d, -(24 + 4), "\xff\xff\xff\x7f"); }, false},
        {"a vertex count past the file",
         [&](QByteArray&, QByteArray&, QByteArray& d) { d = patched(d, counts, "\xff\xff\xff\xff"); }, false},
        {"a name's length past the file",
         [&](QByteArray&, QByteArray&, QByteArray& d) { d = patched(d, 44, "\xff\xff\xff\x00"); }, false},
        {"no drawn form", [](QByteArray&, QByteArray&, QByteArray& d) { d.clear(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write(obj, sphere));
        ASSERT_TRUE(write(mtl, plainMaterial));
        QString why;
        ASSERT_TRUE(assets3d::writeDrawnModel(obj, &why)) << why.toStdString();
        QFile drawnIn(drawnFile);
        ASSERT_TRUE(drawnIn.open(QIODevice::ReadOnly));
        QByteArray o = sphere, m = plainMaterial, d = drawnIn.readAll();
        drawnIn.close();
        ASSERT_EQ(d.mid(counts - 32 - 4 - 6 - 4, 4), QByteArray("\x06\0\0\0", 4)) << "the header's layout";
        c.change(o, m, d);
        ASSERT_TRUE(write(obj, o));
        ASSERT_TRUE(write(mtl, m));
        if (d.isEmpty())
            ASSERT_TRUE(QFile::remove(drawnFile));
        else
            ASSERT_TRUE(write(drawnFile, d));
        const auto read = ParsedModel::read(obj);
        EXPECT_EQ(read.readDrawn, c.drawnRead);
        expectSameModel(read, ParsedModel::read(obj, ModelReader::General), c.what);
    }
}

// Only a model the generator makes has a drawn form: one object of one
// triangle mesh with normals, texture coordinates and a material of values.
TEST(DrawnModel, AModelOfAnotherFormHasNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray sphere = graph3dtest::sphereObj(QStringLiteral("shiny.mtl"), QStringLiteral("shiny"), 4, 8);
    const struct {
        const char* what;
        QByteArray obj;
        QByteArray mtl;
    } cases[] = {
        {"a second object", sphere + "o other\nusemtl shiny\nf 1/1/1 2/2/2 3/3/3\n", plainMaterial},
        {"a second material", sphere + "usemtl dull\nf 1/1/1 2/2/2 3/3/3\n", plainMaterial + "newmtl dull\nKd 1 1 1\n"},
        {"an image in the material", sphere, plainMaterial + "map_Kd base.png\n"},
        {"no normals", QString::fromUtf8(sphere).replace(QRegularExpression("/[0-9]+( |\n)"), "\\1").toUtf8(),
         plainMaterial},
        {"no material library", QByteArray(sphere).replace("mtllib shiny.mtl\n", ""), plainMaterial},
        {"a library that does not exist", QByteArray(sphere).replace("mtllib shiny.mtl", "mtllib none.mtl"),
         plainMaterial},
        {"not a model", "garbage\n", plainMaterial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString obj = folder.filePath(QStringLiteral("model.obj"));
        ASSERT_TRUE(write(obj, c.obj));
        ASSERT_TRUE(write(folder.filePath(QStringLiteral("shiny.mtl")), c.mtl));
        QString why;
        EXPECT_FALSE(assets3d::writeDrawnModel(obj, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("model.drawn"))));
    }
}
