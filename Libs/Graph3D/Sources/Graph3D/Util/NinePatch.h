#pragma once

#include "Graph3D/Util/Matrix.h"

#include <QOpenGLBuffer>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace G3D {

class GpuDevice;

// A rectangular frame of nine cells in the x-z plane, centred on the origin,
// with a border 0.01 wide whatever its size; the outer tenth of the texture on
// each side maps to the border.
class NinePatch {
public:
    // `scale` is not used. Buffers the device cannot make are reported as a
    // Quad's are and left uncreated.
    NinePatch(std::shared_ptr<GpuDevice> device, float width, float height, float scale);
    virtual ~NinePatch() = default;

    const glm::mat4& matrix() const { return matrix_; }
    void setMatrix(const glm::mat4& matrix) { matrix_ = matrix; }
    const glm::vec3& position() const { return position_; }
    // Moves the frame: the matrix becomes the identity translated by `position`.
    void setPosition(const glm::vec3& position);
    void setPosition(Axis axis, float value);

    // Rebuilds the grid for a new size and replaces the vertex buffer.
    virtual void updateSize(float width, float height);

    const std::vector<float>& vertices() const { return vertices_; }          // 16 grid points as (x, y, z)
    const std::vector<float>& texCoords() const { return texCoords_; }        // 16 (u, v) pairs
    const std::vector<std::uint16_t>& indices() const { return indices_; }    // 18 triangles
    const QOpenGLBuffer& vertexBuffer() const { return vertexBuffer_; }       // 192 bytes
    const QOpenGLBuffer& texCoordsBuffer() const { return texCoordsBuffer_; } // 128 bytes
    const QOpenGLBuffer& indexBuffer() const { return indexBuffer_; }         // 108 bytes
    const std::shared_ptr<GpuDevice>& device() const { return device_; }

private:
    void buildVertices(float width, float height);

    glm::mat4 matrix_{1};
    glm::vec3 position_{0};
    std::vector<float> vertices_;
    std::vector<float> texCoords_;
    std::vector<std::uint16_t> indices_;
    QOpenGLBuffer vertexBuffer_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer texCoordsBuffer_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indexBuffer_{QOpenGLBuffer::IndexBuffer};
    std::shared_ptr<GpuDevice> device_;
};

} // namespace G3D
