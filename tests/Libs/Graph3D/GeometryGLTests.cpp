/*
 * Reads the vertex, texture coordinate and index buffers of a Quad and a NinePatch back from the
 * GPU and compares them with the tables the objects keep in memory. The device comes from the
 * engine that the fixture makes for each test. Both sizes and values go through one read-back
 * helper, so a size checked here is the one OpenGL reports.
 */
#include "GLTestSupport.h"

#include "Graph3D/Util/NinePatch.h"
#include "Graph3D/Util/Quad.h"

#include <QOpenGLFunctions_3_3_Core>

#include <string>
#include <vector>

using namespace G3D;

namespace {

class GeometryBuffers : public graph3dtest::EngineTest {};

// The buffer's bytes as the GPU holds them (its size is that of the buffer bound).
template <class T>
std::vector<T> contents(QOpenGLBuffer buffer, const GpuDevice& device)
{
    // Buffer calls need a current context, so the scope is held until the buffer is released. The
    // buffer parameter is a copy that refers to the same OpenGL buffer.
    GpuDevice::Scope scope(&device);
    buffer.bind();
    const int bytes = buffer.size();
    std::vector<T> values(static_cast<std::size_t>(bytes) / sizeof(T));
    buffer.read(0, values.data(), bytes);
    buffer.release();
    return values;
}

template <class T>
std::size_t byteSize(QOpenGLBuffer buffer, const GpuDevice& device)
{
    return contents<T>(buffer, device).size() * sizeof(T);
}

} // namespace

TEST_F(GeometryBuffers, AQuadCopiesItsTablesToTheGpu)
{
    testing::internal::CaptureStdout();
    const Quad quad(engine->device().get(), 512, 1024, 1);
    // A buffer that cannot be made prints a line, so silence means all three were made.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(quad.hasGeometry());
    const auto& device = *engine->device();
    // Four corners of three floats are 48 bytes, four of two floats 32, and six 16-bit indices 12.
    EXPECT_EQ(byteSize<float>(quad.vertexBuffer, device), 48u);
    EXPECT_EQ(byteSize<float>(quad.texCoordsBuffer, device), 32u);
    EXPECT_EQ(byteSize<std::uint16_t>(quad.indexBuffer, device), 12u);
    EXPECT_EQ(contents<float>(quad.vertexBuffer, *engine->device()), quad.vertices);
    EXPECT_EQ(contents<float>(quad.texCoordsBuffer, *engine->device()), quad.texCoords);
    EXPECT_EQ(contents<std::uint16_t>(quad.indexBuffer, *engine->device()), quad.indices);
}

TEST_F(GeometryBuffers, ANinePatchReplacesOnlyItsVertexBufferWhenResized)
{
    NinePatch patch(engine->device(), 0.15f, 0.15f, 1);
    ASSERT_TRUE(patch.vertexBuffer().isCreated() && patch.texCoordsBuffer().isCreated() &&
                patch.indexBuffer().isCreated());
    const auto& device = *engine->device();
    // Sixteen grid points give 16 · 3 · 4 = 192 and 16 · 2 · 4 = 128 bytes; nine cells of six
    // indices give 9 · 6 · 2 = 108.
    EXPECT_EQ(byteSize<float>(patch.vertexBuffer(), device), 192u);
    EXPECT_EQ(byteSize<float>(patch.texCoordsBuffer(), device), 128u);
    EXPECT_EQ(byteSize<std::uint16_t>(patch.indexBuffer(), device), 108u);
    const GLuint texCoords = patch.texCoordsBuffer().bufferId();

    patch.updateSize(1, 2);
    EXPECT_EQ(contents<float>(patch.vertexBuffer(), *engine->device()), patch.vertices());
    // The first x is minus half the new width of 1; before the resize it was -0.075.
    EXPECT_EQ(contents<float>(patch.vertexBuffer(), *engine->device())[0], -0.5f);
    EXPECT_EQ(patch.texCoordsBuffer().bufferId(), texCoords);
    EXPECT_EQ(contents<std::uint16_t>(patch.indexBuffer(), *engine->device()), patch.indices());
}
