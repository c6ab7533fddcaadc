// Meshes from OBJ files: what a model gives, how failures show, the cache,
// and drawing with and without a material, in pixels.

#include "GLTestSupport.h"
#include "RenderSupport.h"

#include "Graph3D/ConstantBuffers.h"
#include "Graph3D/EngineInternal.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/ResourceLoading.h"
#include "Graph3D/Util/Matrix.h"
#include "Graph3D/Vertex.h"

#include <QColor>

#include <string>

using namespace G3D;
using graph3dtest::renderOffscreen;

namespace {

class Meshes : public graph3dtest::EngineTest {
protected:
    // The mesh library is shared by the whole process, so a mesh left in it would be a cache hit
    // in the next test and upset its import counts. The meshes go before the base class takes its
    // own setup down.
    void TearDown() override
    {
        for (const char* name : {"twoObjects", "textured", "normalMapped", "cube"})
            MeshLibrary::shared().unloadMesh(name);
        EngineTest::TearDown();
    }
};

// Hands back both results of a load: the mesh through the pointer, null when loading failed, and
// the text printed meanwhile as the return value, so that callers can check the report as well.
std::string loadPrinting(const std::string& name, MeshPtr* mesh)
{
    testing::internal::CaptureStdout();
    *mesh = MeshLibrary::shared().getMesh(name);
    return testing::internal::GetCapturedStdout();
}

bool near(const Float3& a, glm::vec3 b)
{
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
}

} // namespace

TEST_F(Meshes, TheFirstObjectsMaterialGroupsAreTheSubmeshesOverOneBuffer)
{
    MeshPtr mesh;
    EXPECT_EQ(loadPrinting("twoObjects", &mesh), "");
    ASSERT_TRUE(mesh);
    // Two squares of four joined corners each; the second object is dropped.
    EXPECT_EQ(mesh->vertexCount(), 8);
    {
        GpuDevice::Scope scope(engine->device().get(), true);
        // Copies of a QOpenGLBuffer refer to the same GL buffer, so binding this copy reaches the
        // mesh's own.
        QOpenGLBuffer buffer = mesh->vertexBuffer();
        ASSERT_TRUE(buffer.bind());
        EXPECT_EQ(buffer.size(), 8 * static_cast<int>(sizeof(Vertex)));
        buffer.release();
    }
    ASSERT_EQ(mesh->submeshes().size(), 2u);
    const auto& red = mesh->submeshes()[0];
    const auto& blue = mesh->submeshes()[1];
    EXPECT_EQ(red.indexCount(), 6);
    EXPECT_EQ(blue.indexCount(), 6);
    EXPECT_EQ(red.indexType(), GLenum(GL_UNSIGNED_INT));
    EXPECT_EQ(red.primitiveType(), GLenum(GL_TRIANGLES));
    // Both submeshes index one buffer, and blue's part follows red's: 6 indices of 4 bytes put it
    // at byte 24.
    EXPECT_EQ(red.indexBuffer().bufferId(), blue.indexBuffer().bufferId());
    EXPECT_EQ(blue.indexBufferOffset(), 6 * sizeof(std::uint32_t));

    // What the importer delivers of the material library.
    EXPECT_TRUE(near(red.material().color, {1, 0, 0}));
    EXPECT_TRUE(near(red.material().emissionColor, {0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(red.material().roughness, 0.25f);
    EXPECT_FLOAT_EQ(red.material().metallic, 0.75f);
    EXPECT_TRUE(near(blue.material().color, {0, 0, 1}));
    // Keys the blue material does not have keep their defaults, as other fields do.
    const Material defaults;
    EXPECT_FLOAT_EQ(blue.material().roughness, defaults.roughness);
    EXPECT_FLOAT_EQ(blue.material().metallic, defaults.metallic);
    EXPECT_EQ(blue.material().isLit, defaults.isLit);
    EXPECT_FALSE(red.baseColorTexture);

    ASSERT_TRUE(mesh->boundingBox());
    EXPECT_EQ(mesh->boundingBox()->min, glm::vec3(-2, -1, 0));
    EXPECT_EQ(mesh->boundingBox()->max, glm::vec3(2, 1, 0));
}

TEST_F(Meshes, EachTextureOfAMaterialLoadsOnItsOwn)
{
    MeshPtr mesh;
    const std::string printed = loadPrinting("textured", &mesh);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->submeshes().size(), 1u);
    const auto& square = mesh->submeshes()[0];
    // The missing roughness image is reported; the others load, without mipmaps.
    EXPECT_NE(printed.find("ERROR::LOADING_TEXTURE::__"), std::string::npos) << printed;
    EXPECT_NE(printed.find("missing.png"), std::string::npos) << printed;
    EXPECT_FALSE(square.roughnessTexture);
    EXPECT_FALSE(square.normalMapTexture);
    ASSERT_TRUE(square.baseColorTexture);
    EXPECT_EQ(square.baseColorTexture->mipLevels(), 1);
    EXPECT_EQ(square.baseColorTexture->read().pixelColor(0, 0), QColor(0, 200, 0));
    ASSERT_TRUE(square.metalnessTexture);
    EXPECT_EQ(square.metalnessTexture->read().pixelColor(0, 0), QColor(255, 0, 0));
    ASSERT_TRUE(square.emissionTexture);
    EXPECT_EQ(square.emissionTexture->read().pixelColor(0, 0), QColor(0, 0, 255));

    // A texture outside the resource folder is not read; the rest of the material loads.
    MeshPtr escaping;
    EXPECT_EQ(loadPrinting("escaping", &escaping), "ERROR::LOADING_TEXTURE::__a texture outside the resource folder\n");
    ASSERT_TRUE(escaping);
    EXPECT_FALSE(escaping->submeshes()[0].baseColorTexture);
    EXPECT_TRUE(escaping->submeshes()[0].normalMapTexture);
    // TearDown does not unload this name, so the test does it here.
    MeshLibrary::shared().unloadMesh("escaping");

    MeshPtr bumpy;
    EXPECT_EQ(loadPrinting("normalMapped", &bumpy), "");
    ASSERT_TRUE(bumpy);
    EXPECT_TRUE(bumpy->submeshes()[0].normalMapTexture);
    EXPECT_TRUE(bumpy->submeshes()[0].baseColorTexture);
}

TEST_F(Meshes, AFailedLoadIsReportedAndNotCached)
{
    struct Case {
        std::string name;
        std::string printed; // the start of what is printed
    };
    // The first name has a file that the importer rejects and nope has none. The last is a path to
    // a name that loads by itself, yet it must be answered as a missing asset.
    const Case cases[] = {
        {"garbage", "ERROR::LOADING_MESH::__garbage__::"},
        {"lines", "ERROR::LOADING_M"},
        {"nope", "Asset nope does not exist.\n"},
        {"../meshes/cube", "Asset ../meshes/cube does not exist.\n"},
    };
    for (const auto& c : cases) {
        MeshPtr mesh;
        const int importsBefore = MeshLibrary::importCount();
        const std::string printed = loadPrinting(c.name, &mesh);
        EXPECT_FALSE(mesh) << c.name;
        // Only the start is compared here, leaving the rest of the message free; the repeat below
        // must match the whole text.
        EXPECT_EQ(printed.substr(0, c.printed.size()), c.printed) << c.name << ": " << printed;
        EXPECT_FALSE(MeshLibrary::shared().isCached(c.name)) << c.name;
        // Tried again on the next request.
        const std::string again = loadPrinting(c.name, &mesh);
        EXPECT_EQ(again, printed) << c.name;
        // The garbage file exists and reaches the importer, so each of the two tries counts as an
        // import. A failure kept in the cache would have left the count at one.
        if (c.name == "garbage") {
            EXPECT_EQ(MeshLibrary::importCount(), importsBefore + 2);
        }
    }
}

// One importer reads every model: each load gives its own file's data,
// whatever was read, or failed to read, before it.
TEST_F(Meshes, ModelsReadOneAfterAnotherGiveEachItsOwnData)
{
    struct Case {
        std::string name;
        int vertices; // 0: the load fails
        std::size_t submeshes;
    };
    // Each failure stands between two good models, and cube comes back at the end with the same
    // numbers, so data left over from an earlier read would show up as wrong counts.
    const Case cases[] = {{"cube", 24, 1}, {"garbage", 0, 0}, {"twoObjects", 8, 2}, {"lines", 0, 0}, {"cube", 24, 1}};
    for (const auto& c : cases) {
        // Without this, the second cube would come from the cache and the importer would not run.
        MeshLibrary::shared().unloadMesh(c.name);
        MeshPtr mesh;
        const std::string printed = loadPrinting(c.name, &mesh);
        if (c.vertices == 0) {
            EXPECT_FALSE(mesh) << c.name;
            EXPECT_NE(printed.find("__" + c.name + "__::"), std::string::npos) << c.name << ": " << printed;
            continue;
        }
        ASSERT_TRUE(mesh) << c.name << ": " << printed;
        EXPECT_EQ(printed, "") << c.name;
        EXPECT_EQ(mesh->vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(mesh->submeshes().size(), c.submeshes) << c.name;
    }
}

TEST_F(Meshes, LoadingNeedsARegisteredEngine)
{
    // Clears the registered engine, though the fixture's own still exists. getMesh then prints a
    // message and gives null in place of loading.
    EngineInternal::setEnvironment(nullptr, nullptr);
    MeshPtr mesh;
    EXPECT_EQ(loadPrinting("cube", &mesh), "Mesh loading before engine started\n");
    EXPECT_FALSE(mesh);
    // Registers the engine again, so that teardown finds one in place.
    EngineInternal::setEnvironment(engine.get(), engine->device());
}

TEST_F(Meshes, TheCacheSharesOneMeshPerNameUntilItIsUnloaded)
{
    auto& library = MeshLibrary::shared();
    const int importsBefore = MeshLibrary::importCount();
    const auto first = library.getMesh("cube");
    ASSERT_TRUE(first);
    EXPECT_EQ(library.getMesh("cube"), first);
    EXPECT_EQ(MeshLibrary::importCount(), importsBefore + 1);

    library.unloadMesh("not cached");
    EXPECT_TRUE(library.isCached("cube"));

    library.unloadMesh("cube");
    EXPECT_FALSE(library.isCached("cube"));
    // The holder keeps an emptied mesh: its box stays, it draws nothing.
    EXPECT_FALSE(first->isLoaded());
    EXPECT_TRUE(first->submeshes().empty());
    EXPECT_EQ(first->vertexCount(), 24);
    ASSERT_TRUE(first->boundingBox());
    // The recorder takes the place of a real encoder and keeps the draws it is given, so an empty
    // list means that nothing was drawn.
    graph3dtest::RecordingEncoder recorder;
    {
        GpuDevice::Scope scope(engine->device().get(), true);
        first->drawPrimitives(recorder, std::nullopt, false, RenderPipelineStateTypes::Instanced);
    }
    EXPECT_TRUE(recorder.draws.empty());

    const auto second = library.getMesh("cube");
    ASSERT_TRUE(second);
    // first is still held here, so its address cannot have been reused and a different pointer
    // does mean a new mesh.
    EXPECT_NE(second, first);
    EXPECT_EQ(MeshLibrary::importCount(), importsBefore + 2);
}

TEST_F(Meshes, DrawingUsesTheGivenMaterialOrEachSubmeshesOwn)
{
    const auto mesh = MeshLibrary::shared().getMesh("twoObjects");
    ASSERT_TRUE(mesh);
    // Draws the mesh once into a 64 by 32 image, with the given material for both submeshes, or
    // with each one's own when it is nullopt. The rest of the setup is the same, so two pictures
    // differ by material alone.
    auto picture = [&](const std::optional<Material>& material) {
        return renderOffscreen(*engine->device(), 64, 32, [&](RenderCommandEncoder& encoder) {
            SceneConstants scene;
            scene.cameraMatrix = glm::mat4(1);
            // Puts the mesh, flat at z = 0, five units in front of the eye, between the near plane
            // at 0.01 and the far one at 100.
            matrix::translate(scene.cameraMatrix, {0, 0, -5});
            scene.projectionMatrix = matrix::orthographicRH(2, 2, 0.01f, 100);
            scene.lightInvertedDirection = {0, 0, 1};
            encoder.setSceneConstants(scene);
            encoder.setModelConstants(ModelConstants::make(glm::mat4(1), glm::mat4(1), 0, false));
            mesh->drawPrimitives(encoder, material, false, RenderPipelineStateTypes::Instanced);
        });
    };
    // Lit from the eye, the submeshes show their own colours: red left, blue right.
    const QImage own = picture(std::nullopt);
    Material green;
    // Unlit, the material gives its colour unshaded, so the pixels can be compared for exactly (0,
    // 255, 0) and not with a margin.
    green.isLit = false;
    green.color = {0, 1, 0};
    const QImage given = picture(green);
    graph3dtest::saveScreen(own, QStringLiteral("graph3d-mesh-own-materials"));

    // The light's white highlight adds to both.
    const QColor left = own.pixelColor(16, 16), right = own.pixelColor(48, 16);
    EXPECT_GT(left.red(), left.blue() + 100) << left.name().toStdString();
    // The highlight is white and raises all channels alike: the two channels that the red material
    // leaves at 0 stay equal, while red stands more than 100 above them.
    EXPECT_EQ(left.green(), left.blue());
    EXPECT_GT(right.blue(), right.red() + 100) << right.name().toStdString();
    EXPECT_EQ(right.green(), right.red());
    for (const QPoint at : {QPoint(16, 16), QPoint(48, 16)})
        EXPECT_EQ(given.pixelColor(at), QColor(0, 255, 0)) << at.x();
}

TEST_F(Meshes, AMeshWithoutSubmeshesDrawsItsVerticesAsTriangles)
{
    std::vector<Vertex> triangle(3);
    triangle[1].position = {1, 0, 0};
    triangle[2].position = {0, 1, 0};
    auto buffer = engine->device()->makeBuffer(triangle.data(), sizeof(Vertex) * 3);
    // With an empty submesh list the mesh has no index buffers to go by, so drawing falls back on
    // the vertex count.
    const Mesh mesh(buffer, 3, {}, std::nullopt);
    struct Recorder : graph3dtest::RecordingEncoder {
        // Notes the arguments, which the assertion needs, and passes the call on, so the base
        // recorder works as before.
        void drawPrimitives(GLenum primitive, GLint start, GLsizei count, GLsizei instances) override
        {
            seen = {static_cast<int>(primitive), start, count, instances};
            RecordingEncoder::drawPrimitives(primitive, start, count, instances);
        }
        std::array<int, 4> seen{};
    } recorder;
    {
        GpuDevice::Scope scope(engine->device().get(), true);
        mesh.drawPrimitives(recorder, std::nullopt, false, RenderPipelineStateTypes::Instanced);
    }
    EXPECT_EQ(recorder.seen, (std::array<int, 4>{GL_TRIANGLES, 0, 3, 1}));
}

namespace {

// What a loaded mesh holds, to compare one load with another.
struct MeshData {
    int vertexCount = 0;
    QByteArray vertices;
    std::vector<std::pair<int, std::size_t>> submeshes; // index count, offset
    // Just whether there is a texture: two loads may make separate texture objects, whose pointers
    // would differ.
    std::vector<bool> baseColourTextures;
    std::optional<BoundingBox> box;
    // The generated comparison covers the five members, the vertices byte by byte.
    bool operator==(const MeshData&) const = default;
};

// Reads the vertex bytes back from the GL buffer, so that what is compared is what drawing would
// use. The result is a copy and stays valid after the mesh is unloaded.
MeshData dataOf(const Mesh& mesh, Graph3D& engine)
{
    MeshData data;
    data.vertexCount = mesh.vertexCount();
    data.box = mesh.boundingBox();
    for (const auto& submesh : mesh.submeshes()) {
        data.submeshes.emplace_back(submesh.indexCount(), submesh.indexBufferOffset());
        data.baseColourTextures.push_back(submesh.baseColorTexture != nullptr);
    }
    GpuDevice::Scope scope(engine.device().get(), true);
    QOpenGLBuffer buffer = mesh.vertexBuffer();
    if (buffer.bind()) {
        data.vertices.resize(buffer.size());
        buffer.read(0, data.vertices.data(), buffer.size());
        buffer.release();
    }
    return data;
}

} // namespace

// A batch reads on worker threads what getMesh reads name by name: the same
// meshes, the same failures reported, each file read once.
TEST_F(Meshes, ABatchLoadsWhatLoadingNameByNameLoads)
{
    auto& library = MeshLibrary::shared();
    // cube stands twice, to show that a repeated name is read once. The names mix good models, one
    // with a missing texture, two that fail to import and one without a file.
    const std::vector<std::string> names = {"cube", "twoObjects", "textured", "garbage", "nope", "cube", "lines"};
    const int importsBefore = MeshLibrary::importCount();
    testing::internal::CaptureStdout();
    loadResources(names, {});
    const std::string printed = testing::internal::GetCapturedStdout();
    // cube, twoObjects, textured, garbage and lines, each once; no file for "nope".
    EXPECT_EQ(MeshLibrary::importCount(), importsBefore + 5);
    // The failures as getMesh reports them; a missing file is left to getMesh.
    EXPECT_NE(printed.find("ERROR::LOADING_MESH::__garbage__::"), std::string::npos) << printed;
    EXPECT_NE(printed.find("__lines__::"), std::string::npos) << printed;
    EXPECT_NE(printed.find("missing.png"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("nope"), std::string::npos) << printed;
    for (const char* failed : {"garbage", "nope", "lines"})
        EXPECT_FALSE(library.isCached(failed)) << failed;

    for (const char* name : {"cube", "twoObjects", "textured"}) {
        ASSERT_TRUE(library.isCached(name)) << name;
        const auto batched = library.getMesh(name);
        ASSERT_TRUE(batched && batched->isLoaded()) << name;
        // Taken before unloadMesh(), which empties the mesh even for those who still hold it.
        const MeshData fromBatch = dataOf(*batched, *engine);
        library.unloadMesh(name);
        // With the cache entry gone, this reads the file again on its own, giving the second load
        // to compare. It also leaves the mesh cached for the check after the loop.
        const auto single = library.getMesh(name);
        ASSERT_TRUE(single) << name;
        EXPECT_TRUE(dataOf(*single, *engine) == fromBatch) << name;
    }
    // What is cached already is not read again.
    const int importsNow = MeshLibrary::importCount();
    loadResources({"cube", "twoObjects"}, {});
    EXPECT_EQ(MeshLibrary::importCount(), importsNow);
}
