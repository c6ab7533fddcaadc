/*
 * Copies constant records into uniform buffers and binds each at the index of its block. The typed
 * overloads pass a record's address and size to the private set, which enters the engine device's
 * scope, makes all the buffers if none exist yet, then writes and binds. The buffer names live in
 * one file-wide array, which is cleared when the application ends.
 */
#include "Graph3D/ConstantBuffers.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Report.h"

#include <QOpenGLFunctions_3_3_Core>

#include <array>
#include <cstring>

namespace G3D {

namespace {

// Filled all at once, so a zero first entry means that no buffer exists; GL never hands out the
// name 0.
std::array<GLuint, ConstantBlockCount> buffers{};

// Makes the buffers of every block, once; true when they exist.
bool makeBuffers(QOpenGLFunctions_3_3_Core* f)
{
    if (buffers[0])
        return true;
    // Collected locally and published only when complete: after a failure buffers[0] is still
    // zero, and the next set tries again.
    std::array<GLuint, ConstantBlockCount> made{};
    f->glGenBuffers(static_cast<GLsizei>(made.size()), made.data());
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (!made[i]) {
            // glDeleteBuffers ignores zeros, so the whole array can be passed even when some names
            // are missing.
            f->glDeleteBuffers(static_cast<GLsizei>(made.size()), made.data());
            return false;
        }
        f->glBindBuffer(GL_UNIFORM_BUFFER, made[i]);
        // Reserves storage without data; set fills it later.
        f->glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(ConstantBuffers::capacity(ConstantBlock(i))),
                        nullptr, GL_DYNAMIC_DRAW);
    }
    f->glBindBuffer(GL_UNIFORM_BUFFER, 0);
    buffers = made;
    static bool releasedWithTheApplication = false;
    if (!releasedWithTheApplication) {
        GpuDevice::onApplicationEnd([] {
            if (auto* current = gl(); current && buffers[0])
                current->glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
            // Cleared even when no context is current, so the old names are not used again.
            buffers = {};
        });
        releasedWithTheApplication = true;
    }
    return true;
}

} // namespace

bool ConstantBuffers::set(ConstantBlock block, const void* bytes, std::size_t length)
{
    const auto device = EngineInternal::engineDevice();
    if (!device) {
        report("Constant buffers before engine started");
        return false;
    }
    GpuDevice::Scope scope(device.get());
    auto* f = scope.active() ? gl() : nullptr;
    if (!f || !makeBuffers(f)) {
        report(std::string("ERROR::CREATE::CONSTANT_BUFFER::") + blockName(block) + "::");
        return false;
    }
    const GLuint buffer = buffers[static_cast<std::size_t>(block)];
    f->glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    // The length must fit the block's capacity, or GL rejects the write; each overload passes the
    // same sizeof that capacity() returns for its block.
    f->glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(length), bytes);
    f->glBindBuffer(GL_UNIFORM_BUFFER, 0);
    f->glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(block), buffer);
    return true;
}

bool ConstantBuffers::set(const SceneConstants& constants)
{
    return set(ConstantBlock::Scene, &constants, sizeof constants);
}

bool ConstantBuffers::set(const ModelConstants& constants)
{
    return set(ConstantBlock::Model, &constants, sizeof constants);
}

bool ConstantBuffers::set(const LightConstants& constants)
{
    return set(ConstantBlock::Light, &constants, sizeof constants);
}

bool ConstantBuffers::set(const Material& material) { return set(ConstantBlock::Material, &material, sizeof material); }

bool ConstantBuffers::set(const ArcConstants& constants)
{
    return set(ConstantBlock::Arc, &constants, sizeof constants);
}

} // namespace G3D
