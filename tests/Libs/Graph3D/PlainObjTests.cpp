// The plain OBJ reader against Assimp's: every model the asset generator
// writes reads the same both ways, and a file outside the plain form is
// left to Assimp's reader, with what it gave before.

#include "ObjShapes.h"

#include "Graph3D/ParsedModel.h"

#include <QDir>
#include <QFile>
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
    // The three floats are compared one by one because a Float3 occupies 16 bytes, and a memcmp of
    // the whole struct would also read the four bytes beyond z. Unlike ==, this tells 0.0 from
    // -0.0 and accepts a NaN that has the same bits on both sides.
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

// A vec2 is two floats with nothing between or after them, so one memcmp covers it.
bool sameBits(const glm::vec2& a, const glm::vec2& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The ASSERT lines leave only this function, so a caller's loop goes on with its next file. They
// check each size before the loops index both models with the same counter.
void expectSameModel(const ParsedModel& read, const ParsedModel& expected, const std::string& file)
{
    SCOPED_TRACE(file);
    // Two failed reads count as the same model when their failure texts and objects agree, so a
    // caller that needs a successful read has to check that itself.
    EXPECT_EQ(read.failure, expected.failure);
    ASSERT_EQ(read.objects.size(), expected.objects.size());
    for (std::size_t o = 0; o < read.objects.size(); ++o) {
        const auto& a = read.objects[o];
        const auto& b = expected.objects[o];
        EXPECT_EQ(a.name, b.name);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        // Differing vertices are counted and reported once, so that a large mesh with a systematic
        // difference does not print a message for each vertex.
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
    // Truncate matters because shiny.mtl is rewritten for each case, and a shorter text must not
    // keep the tail of a longer one. Without the Text flag the CR LF case reaches the disk byte
    // for byte. The file closes when the function returns, so its content is written out before a
    // reader opens it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The cases below derive their variants from this text by appending lines or by removing "Pm 1\n",
// so that line has to keep exactly this spelling.
const QByteArray plainMaterial = "newmtl shiny\nKd 0.8 0.7 0.6\nKe 0 0.1 0\nPr 0.35\nPm 1\n";

} // namespace

TEST(PlainObj, EveryGeneratedModelReadsAsAssimpReadsIt)
{
    // The macro has to expand to a string literal, as it is joined with "/meshes" at compile time.
    const QDir meshes(QStringLiteral(ORVEL_3D_RESOURCES_DIR "/meshes"));
    const auto files = meshes.entryInfoList({QStringLiteral("*.obj")}, QDir::Files, QDir::Name);
    // Guards against a wrong or empty folder, where the loop would check nothing and the test
    // would still pass.
    ASSERT_GT(files.size(), 40);
    for (const QFileInfo& file : files) {
        const auto plain = ParsedModel::read(file.absoluteFilePath());
        const auto general = ParsedModel::read(file.absoluteFilePath(), ModelReader::Assimp);
        // Needed beside the comparison: if the default read had gone to Assimp, the model would be
        // compared with another Assimp result and agree without testing the plain reader.
        EXPECT_TRUE(plain.readPlain) << file.fileName().toStdString();
        EXPECT_FALSE(general.readPlain);
        // Rules out the case where both readers fail alike, which expectSameModel would accept.
        ASSERT_EQ(general.failure, "") << file.fileName().toStdString();
        expectSameModel(plain, general, file.fileName().toStdString());
    }
}

// Small changes of a plain sphere, each read as Assimp reads it: those
// inside the plain form by the plain reader, the others by Assimp's.
TEST(PlainObj, AFileOutsideThePlainFormIsReadByAssimpsReader)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // QFile creates no folders, so this one must exist before the loop writes sub/shiny.mtl.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("sub")));
    // Four rings of eight segments give 5 · 9 = 45 vertices and 64 triangles, so indices 1 to 4 in
    // the added faces exist and 99999 does not.
    const QByteArray sphere = graph3dtest::sphereObj(QStringLiteral("shiny.mtl"), QStringLiteral("shiny"), 4, 8);
    // QByteArray::replace changes the array in place and at every occurrence, so each case works
    // on a copy of the sphere.
    const auto replaced = [&](const char* from, const char* to) { return QByteArray(sphere).replace(from, to); };
    const struct {
        const char* what;
        QByteArray obj;
        QByteArray mtl;
        bool plain;
    } cases[] = {
        {"the sphere", sphere, plainMaterial, true},
        {"with comments, blank lines and CR LF ends",
         "# a comment\n\n" + QByteArray(sphere).replace("\n", "\r\n").replace("usemtl", "  # inside\r\n\t \r\nusemtl"),
         "# the library\n" + plainMaterial, true},
        {"a quad", sphere + "f 1/1/1 2/2/2 3/3/3 4/4/4\n", plainMaterial, false},
        {"a face without normals", sphere + "f 1/1 2/2 3/3\n", plainMaterial, false},
        {"a face without texture coordinates", sphere + "f 1//1 2//2 3//3\n", plainMaterial, false},
        {"a relative index", sphere + "f -1/-1/-1 -2/-2/-2 -3/-3/-3\n", plainMaterial, false},
        {"an index past the list", sphere + "f 1/1/1 2/2/2 99999/3/3\n", plainMaterial, false},
        {"a smoothing group", replaced("usemtl", "s 1\nusemtl"), plainMaterial, false},
        {"a group", replaced("usemtl", "g part\nusemtl"), plainMaterial, false},
        {"a second object", sphere + "o other\nf 1/1/1 2/2/2 3/3/3\n", plainMaterial, false},
        {"a position with a weight", replaced("usemtl", "v 0 1 0 1\nusemtl"), plainMaterial, false},
        {"a comment after a number", replaced("\nvt 0.000000 1.000000\n", "\nvt 0 1 # top\n"), plainMaterial, false},
        {"a number in another form", replaced("\nvn 0.000000 1.000000", "\nvn 0 1e0"), plainMaterial, true},
        {"no object line", replaced("o sphere\n", ""), plainMaterial, false},
        {"no faces", sphere.left(sphere.indexOf("\nf ") + 1), plainMaterial, false},
        {"a texture in the material", sphere, plainMaterial + "map_Kd base.png\n", false},
        {"two materials", sphere, plainMaterial + "newmtl other\nKd 1 1 1\n", false},
        {"a material without its metalness", sphere, QByteArray(plainMaterial).replace("Pm 1\n", ""), false},
        {"a face of another material", replaced("usemtl shiny", "usemtl dull"), plainMaterial, false},
        {"a library in a folder below", replaced("mtllib shiny.mtl", "mtllib sub/shiny.mtl"), plainMaterial, false},
        {"a library that does not exist", replaced("mtllib shiny.mtl", "mtllib none.mtl"), plainMaterial, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Each case has an OBJ file of its own, from case1.obj on, while the material library is
        // shared and overwritten. Both reads of a case therefore have to happen before the next
        // one starts.
        const QString obj = folder.filePath(QStringLiteral("case%1.obj").arg(++index));
        ASSERT_TRUE(write(obj, c.obj));
        ASSERT_TRUE(write(folder.filePath(QStringLiteral("shiny.mtl")), c.mtl));
        // The copy below makes "sub/shiny.mtl" a file that exists, so that case differs from the
        // plain sphere only in the folder in its library name. No case writes none.mtl.
        ASSERT_TRUE(write(folder.filePath(QStringLiteral("sub/shiny.mtl")), c.mtl));
        const auto read = ParsedModel::read(obj);
        // expectSameModel does not look at readPlain, so the choice of reader is checked here and
        // the content after it. For a case marked false, the content check shows that the default
        // call gives the same as asking for Assimp directly.
        EXPECT_EQ(read.readPlain, c.plain) << c.what;
        expectSameModel(read, ParsedModel::read(obj, ModelReader::Assimp), c.what);
    }
}
