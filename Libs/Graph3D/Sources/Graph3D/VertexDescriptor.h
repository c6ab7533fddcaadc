#pragma once

#include "Graph3D/GpuTypes.h"

#include <string>

namespace G3D {

// A vertex layout by name; each one builds its table anew when made.
class VertexDescriptor {
public:
    virtual ~VertexDescriptor() = default;
    virtual const std::string& name() const = 0;
    virtual const GpuVertexDescriptor& vertexDescriptor() const = 0;
};

// "Default vertex descriptor": Vertex records of 96 bytes in buffer 0;
// attributes 0-5 are position, colour, texture coordinate, normal, tangent, bitangent.
class VertexDescriptorImpl final : public VertexDescriptor {
public:
    VertexDescriptorImpl();
    const std::string& name() const override { return name_; }
    const GpuVertexDescriptor& vertexDescriptor() const override { return descriptor_; }

private:
    std::string name_ = "Default vertex descriptor";
    GpuVertexDescriptor descriptor_;
};

// "Simple vertex descriptor": packed positions (three floats, stride 12) in
// buffer 0 at attribute 0, packed texture coordinates (two floats, stride 8)
// in buffer 1 at attribute 1.
class SimpleVertexDescriptor final : public VertexDescriptor {
public:
    SimpleVertexDescriptor();
    const std::string& name() const override { return name_; }
    const GpuVertexDescriptor& vertexDescriptor() const override { return descriptor_; }

private:
    std::string name_ = "Simple vertex descriptor";
    GpuVertexDescriptor descriptor_;
};

} // namespace G3D
