#pragma once

#include <QOpenGLBuffer>

#include <cstdint>
#include <vector>

namespace G3D {

class GpuDevice;

// A textured rectangle in the x-y plane, centred on the origin, with the
// texture's top row at +y; its geometry is copied into GPU buffers once.
// Copies share the buffers.
struct Quad {
    std::vector<float> vertices;        // four corners as (x, y, z)
    std::vector<float> texCoords;       // (0, 0), (1, 0), (0, 1), (1, 1)
    std::vector<std::uint16_t> indices; // 0, 3, 2, 0, 1, 3: both triangles clockwise seen from +z
    QOpenGLBuffer vertexBuffer;         // 48 bytes
    QOpenGLBuffer texCoordsBuffer{QOpenGLBuffer::VertexBuffer}; // 32 bytes
    QOpenGLBuffer indexBuffer{QOpenGLBuffer::IndexBuffer};      // 12 bytes

    // `scale` leaves the geometry as it is. A buffer the device cannot make
    // is reported ("Unable to create quad vertex buffer", "Unable to create
    // tex coords buffer", "Unable to create quad index buffer") and left
    // uncreated: the quad then draws nothing.
    Quad(const GpuDevice* device, int width, int height, float scale);

    // All three buffers exist.
    bool hasGeometry() const;
};

} // namespace G3D
