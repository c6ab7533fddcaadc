// The first picture of the library: a Quad drawn by the Texture pipeline,
// with the linear sampler, into a 256 x 256 target.

#include "GLTestSupport.h"

#include "Graph3D/ConstantBuffers.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/SamplerLibrary.h"
#include "Graph3D/Util/Quad.h"

#include <QColor>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstdlib>

using namespace G3D;

namespace {

class QuadPicture : public graph3dtest::EngineTest {};

constexpr int Side = 256;

// Four quadrants of eight by eight texels, top row first: red, green over
// blue and a middle grey (sRGB 128), which comes out as it went in only if
// the texture is decoded when sampled and the output encoded again.
QImage quadrants()
{
    QImage image(16, 16, QImage::Format_RGBA8888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool right = x >= 8;
            const bool bottom = y >= 8;
            const QColor colour = !bottom ? (right ? QColor(0, 255, 0) : QColor(255, 0, 0))
                                          : (right ? QColor(128, 128, 128) : QColor(0, 0, 255));
            image.setPixelColor(x, y, colour);
        }
    return image;
}

GLuint uploadTexture(QOpenGLFunctions_3_3_Core* f, const QImage& image)
{
    GLuint texture = 0;
    f->glGenTextures(1, &texture);
    f->glBindTexture(GL_TEXTURE_2D, texture);
    // Rows as they stand: texture coordinate v = 0 is the image's top row.
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.constBits());
    f->glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == 255;
}

} // namespace

TEST_F(QuadPicture, ShowsTheTexturesColours)
{
    GpuDevice::Scope scope(engine->device().get());
    auto* f = gl();
    ASSERT_TRUE(f);

    const auto* pipeline = RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Texture);
    const auto* sampler = SamplerLibrary::samplerState(SamplerType::basic);
    ASSERT_TRUE(pipeline && sampler && sampler->samplerState());
    const Quad quad(engine->device().get(), Side, Side, 1);
    ASSERT_TRUE(quad.hasGeometry());

    // The quad is Side units wide around the origin: scaled into clip space it fills the target.
    SceneConstants scene;
    ASSERT_TRUE(ConstantBuffers::set(scene));
    ASSERT_TRUE(ConstantBuffers::set(ModelConstants::make(
        glm::scale(glm::mat4(1), glm::vec3(2.0f / Side, 2.0f / Side, 1)), glm::mat4(1), 0, false)));

    QOpenGLFramebufferObject target(Side, Side);
    ASSERT_TRUE(target.bind());
    f->glViewport(0, 0, Side, Side);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);

    const GLuint texture = uploadTexture(f, quadrants());
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, texture);
    sampler->samplerState()->bind(0);

    GLuint vertexArray = 0;
    f->glGenVertexArrays(1, &vertexArray);
    f->glBindVertexArray(vertexArray);
    const std::array<GLuint, 2> buffers{quad.vertexBuffer.bufferId(), quad.texCoordsBuffer.bufferId()};
    pipeline->descriptor().vertexDescriptor.apply(buffers);
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indexBuffer.bufferId());

    pipeline->bind();
    f->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quad.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    EXPECT_EQ(f->glGetError(), GLenum(GL_NO_ERROR));

    const QImage picture = target.toImage().convertToFormat(QImage::Format_RGBA8888);
    target.release();
    f->glBindVertexArray(0);
    f->glDeleteVertexArrays(1, &vertexArray);
    f->glBindSampler(0, 0);
    f->glDeleteTextures(1, &texture);

    EXPECT_TRUE(graph3dtest::saveScreen(picture, QStringLiteral("graph3d-quad")));
    ASSERT_EQ(picture.size(), QSize(Side, Side));
    const struct {
        QPoint at;
        QColor colour;
    } texels[] = {
        {{32, 32}, QColor(255, 0, 0)},
        {{224, 32}, QColor(0, 255, 0)},
        {{32, 224}, QColor(0, 0, 255)},
        {{224, 224}, QColor(128, 128, 128)},
    };
    for (const auto& texel : texels) {
        const QColor seen = picture.pixelColor(texel.at);
        EXPECT_TRUE(near(seen, texel.colour))
            << "at " << texel.at.x() << "," << texel.at.y() << ": " << seen.name().toStdString() << " for "
            << texel.colour.name().toStdString();
    }
}
