/*
 * Builds a 4 by 4 grid of points and cuts it into nine cells of two triangles each, then copies
 * points, texture coordinates and indices into GPU buffers. Only the points depend on the size, so
 * a resize rebuilds them alone, and the position lives in the matrix, not in the points.
 */
#include "Graph3D/Util/NinePatch.h"

#include "Graph3D/Util/GeometryBuffers.h"
#include "Graph3D/Util/Matrix.h"

namespace G3D {

namespace {

// In the same units as width and height; a side needs at least twice this, 0.02, for the inner
// grid lines to stay in order.
constexpr float Border = 0.01f;

} // namespace

NinePatch::NinePatch(std::shared_ptr<GpuDevice> device, float width, float height, float /*scale*/)
    : device_(std::move(device))
{
    // One set of stops serves both directions, u along a row and v from row to row, in the order
    // buildVertices lays out the points.
    const float uv[4] = {0, 0.1f, 0.9f, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            texCoords_.push_back(uv[column]);
            texCoords_.push_back(uv[row]);
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // k is the cell's first corner in rows of four points: k + 1 is its neighbour, k + 4
            // the point in the next row. Cell r = 1, c = 2 has k = 6 and gives 6, 11, 10 and 6, 7,
            // 11.
            const auto k = static_cast<std::uint16_t>(4 * r + c);
            indices_.insert(indices_.end(), {k, static_cast<std::uint16_t>(k + 5), static_cast<std::uint16_t>(k + 4), k,
                                             static_cast<std::uint16_t>(k + 1), static_cast<std::uint16_t>(k + 5)});
        }
    buildVertices(width, height);
    vertexBuffer_ = makeGeometryBuffer(device_.get(), vertices_, QOpenGLBuffer::VertexBuffer,
                                       "Unable to create quad vertex buffer");
    texCoordsBuffer_ = makeGeometryBuffer(device_.get(), texCoords_, QOpenGLBuffer::VertexBuffer,
                                          "Unable to create tex coords buffer");
    indexBuffer_ =
        makeGeometryBuffer(device_.get(), indices_, QOpenGLBuffer::IndexBuffer, "Unable to create quad index buffer");
}

void NinePatch::buildVertices(float width, float height)
{
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    // A width of 2 gives −1, −0.99, 0.99 and 1.
    const float x[4] = {-hw, -hw + Border, hw - Border, hw};
    // Runs from +z to −z, so row 0, where v is 0, lies at +hh.
    const float z[4] = {hh, hh - Border, -hh + Border, -hh};
    // Without this a resize would append 16 more points while the indices still referred to the
    // old ones.
    vertices_.clear();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices_.insert(vertices_.end(), {x[column], 0, z[row]});
}

void NinePatch::setPosition(const glm::vec3& position)
{
    position_ = position;
    // Starting from the identity keeps moves from adding up; it also drops whatever setMatrix
    // stored.
    matrix_ = glm::mat4(1);
    matrix::translate(matrix_, position_);
}

void NinePatch::setPosition(Axis axis, float value)
{
    // The other two components come from the last position set here, not from the matrix, which
    // setMatrix can change separately.
    auto position = position_;
    position[static_cast<int>(axis)] = value;
    setPosition(position);
}

void NinePatch::updateSize(float width, float height)
{
    buildVertices(width, height);
    vertexBuffer_ = makeGeometryBuffer(device_.get(), vertices_, QOpenGLBuffer::VertexBuffer,
                                       "Unable to create quad vertex buffer");
}

} // namespace G3D
