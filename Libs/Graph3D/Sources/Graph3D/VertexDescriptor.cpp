/*
 * Fills the attribute and layout tables of two vertex formats in their constructors: one
 * interleaves everything in a single buffer, the other keeps a separate packed buffer for each
 * attribute.
 */
#include "Graph3D/VertexDescriptor.h"

#include "Graph3D/Sizeable.h"
#include "Graph3D/Vertex.h"

namespace G3D {

VertexDescriptorImpl::VertexDescriptorImpl()
{
    // Each entry holds attribute, format, byte offset and buffer index; offsetof keeps the offsets
    // in step with Vertex.
    descriptor_.attributes = {
        {0, VertexFormat::Float3, offsetof(Vertex, position), 0},
        {1, VertexFormat::Float4, offsetof(Vertex, color), 0},
        {2, VertexFormat::Float2, offsetof(Vertex, textureCoordinate), 0},
        {3, VertexFormat::Float3, offsetof(Vertex, normal), 0},
        {4, VertexFormat::Float3, offsetof(Vertex, tangent), 0},
        {5, VertexFormat::Float3, offsetof(Vertex, bitangent), 0},
    };
    descriptor_.layouts = {{static_cast<GLsizei>(Sizeable<Vertex>::stride())}};
}

SimpleVertexDescriptor::SimpleVertexDescriptor()
{
    descriptor_.attributes = {
        {0, VertexFormat::Float3, 0, 0},
        {1, VertexFormat::Float2, 0, 1},
    };
    // The position in this list is the buffer index used above, so the order matters.
    descriptor_.layouts = {{3 * sizeof(float)}, {2 * sizeof(float)}};
}

} // namespace G3D
