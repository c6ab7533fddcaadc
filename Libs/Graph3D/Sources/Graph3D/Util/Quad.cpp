/*
 * Lays out four corners and two triangles in CPU arrays, then copies each array into its own GPU
 * buffer during construction; later changes to the arrays do not reach the buffers.
 */
#include "Graph3D/Util/Quad.h"

#include "Graph3D/Util/GeometryBuffers.h"

namespace G3D {

Quad::Quad(const GpuDevice* device, int width, int height, float /*scale*/)
    : texCoords{0, 0, 1, 0, 0, 1, 1, 1}, indices{0, 3, 2, 0, 1, 3}
{
    // Converted before halving, so an odd width keeps its half: 5 gives 2.5.
    const float hw = static_cast<float>(width) * 0.5f;
    const float hh = static_cast<float>(height) * 0.5f;
    // Top left, top right, bottom left, bottom right: texCoords and indices rely on this order.
    vertices = {-hw, hh, 0, hw, hh, 0, -hw, -hh, 0, hw, -hh, 0};
    vertexBuffer =
        makeGeometryBuffer(device, vertices, QOpenGLBuffer::VertexBuffer, "Unable to create quad vertex buffer");
    texCoordsBuffer =
        makeGeometryBuffer(device, texCoords, QOpenGLBuffer::VertexBuffer, "Unable to create tex coords buffer");
    indexBuffer = makeGeometryBuffer(device, indices, QOpenGLBuffer::IndexBuffer, "Unable to create quad index buffer");
}

bool Quad::hasGeometry() const
{
    return vertexBuffer.isCreated() && texCoordsBuffer.isCreated() && indexBuffer.isCreated();
}

} // namespace G3D
