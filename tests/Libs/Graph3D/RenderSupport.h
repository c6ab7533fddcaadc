#pragma once

// Drawing outside a view for the 3D tests: a target of the device's context
// to draw into and read back, and an encoder that records what is drawn.

#include "Graph3D/Camera.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/RenderCommandEncoder.h"

#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>

#include <functional>
#include <vector>

namespace graph3dtest {

// What `paint` draws into a `width` x `height` target with a depth buffer,
// cleared to opaque black, read back top row first.
inline QImage renderOffscreen(const G3D::GpuDevice& device, int width, int height,
                              const std::function<void(G3D::RenderCommandEncoder&)>& paint)
{
    G3D::GpuDevice::Scope scope(&device, true);
    auto* f = G3D::gl();
    if (!f)
        return {};
    QOpenGLFramebufferObject target(width, height, QOpenGLFramebufferObject::Depth);
    target.bind();
    f->glViewport(0, 0, width, height);
    f->glClearColor(0, 0, 0, 1);
    f->glClearDepth(1);
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    {
        G3D::RenderCommandEncoder encoder;
        paint(encoder);
        encoder.endEncoding();
    }
    f->glDisable(GL_BLEND);
    f->glDisable(GL_DEPTH_TEST);
    QImage image = target.toImage(false).convertToFormat(QImage::Format_RGBA8888);
    target.release();
    return image;
}

// A camera at `eye` looking down −z towards the origin: its matrix moves the world by −eye.
inline std::shared_ptr<G3D::Camera> cameraLookingDownZ(float distance, QSizeF screen)
{
    auto camera = std::make_shared<G3D::Camera>();
    camera->setPosition({0, 0, -distance});
    camera->setScreenSize(screen);
    return camera;
}

// One draw as the encoder saw it: the object constants then in force.
struct RecordedDraw {
    float objectId = 0;
    glm::mat4 modelMatrix{1};
    bool arcSet = false;
    G3D::Material material;
    GLuint diffuseTexture = 0;
};

// Records every draw, and draws too when `alsoDraw` is set.
class RecordingEncoder : public G3D::RenderCommandEncoder {
public:
    explicit RecordingEncoder(bool alsoDraw = false) : alsoDraw_(alsoDraw) {}

    void setModelConstants(const G3D::ModelConstants& constants) override
    {
        current_.objectId = constants.objectId;
        current_.modelMatrix = constants.modelMatrix;
        current_.arcSet = false;
        if (alsoDraw_)
            RenderCommandEncoder::setModelConstants(constants);
    }
    void setArcConstants(const G3D::ArcConstants& constants) override
    {
        current_.arcSet = true;
        if (alsoDraw_)
            RenderCommandEncoder::setArcConstants(constants);
    }
    void setMaterial(const G3D::Material& material) override
    {
        current_.material = material;
        if (alsoDraw_)
            RenderCommandEncoder::setMaterial(material);
    }
    void setFragmentTexture(const G3D::GpuTexture* texture, int unit) override
    {
        if (unit == 0)
            current_.diffuseTexture = texture ? texture->id() : 0;
        if (alsoDraw_)
            RenderCommandEncoder::setFragmentTexture(texture, unit);
    }
    void drawIndexedPrimitives(GLenum primitive, GLsizei indexCount, GLenum indexType, const QOpenGLBuffer& buffer,
                               std::size_t offset, GLsizei instances) override
    {
        draws.push_back(current_);
        if (alsoDraw_)
            RenderCommandEncoder::drawIndexedPrimitives(primitive, indexCount, indexType, buffer, offset, instances);
    }
    void drawPrimitives(GLenum primitive, GLint start, GLsizei count, GLsizei instances) override
    {
        draws.push_back(current_);
        if (alsoDraw_)
            RenderCommandEncoder::drawPrimitives(primitive, start, count, instances);
    }

    // The ids of the nodes drawn, in order, for nodes that take input (id · 255 back to the id).
    std::vector<int> drawnIds() const
    {
        std::vector<int> ids;
        for (const auto& draw : draws)
            ids.push_back(static_cast<int>(std::lround(draw.objectId * 255)));
        return ids;
    }

    std::vector<RecordedDraw> draws;

private:
    bool alsoDraw_;
    RecordedDraw current_;
};

} // namespace graph3dtest
