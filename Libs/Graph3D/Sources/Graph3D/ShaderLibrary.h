#pragma once

#include "Graph3D/GpuTypes.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace G3D {

class GpuDevice;

// The eighteen shader functions; each is one GLSL 330 source named after the
// function, `.vert` for a vertex function and `.frag` for a fragment one.
enum class ShaderType : int {
    basicVertex = 0,           // main_vertex
    basicFragment,             // main_fragment
    instansVertex,             // instanced_vertex_shader
    PBRFragment,               // fragment_PBR
    shadowVertex,              // shadow_vertex
    shadowFragment,            // shadow_fragment
    depthShadowVertex,         // depth_shadow_vertex
    hardShadowVertex,          // hard_shadow_vertex
    hardShadowFragment,        // hard_shadow_fragment
    textureVertex,             // texture_vertex
    textureFragment,           // texture_fragment
    horizontalBlurVertex,      // horizontal_blur_vertex
    verticalBlurVertex,        // vertical_blur_vertex
    hvBlurFragment,            // hv_blur_fragment
    ninePatchVertex,           // ninepatch_vertex
    ninePatchFragment,         // ninepatch_fragment
    circleProgressBarVertex,   // circleprogressbar_vertex
    circleProgressBarFragment, // circleprogressbar_fragment
};
constexpr int ShaderTypeCount = 18;

// The function's name.
const char* functionName(ShaderType type);
bool isVertexFunction(ShaderType type);
// The function's source file: its name with `.vert` or `.frag`.
QString sourceFileName(ShaderType type);

// Why a shader library could not be made.
class ShaderLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The shader sources of one folder (the library's own resources by default),
// read once; a line `#include "file"` takes in another file of the folder.
class ShaderSources {
public:
    // None when the folder holds no function's source.
    static std::shared_ptr<const ShaderSources> load(const QString& prefix);
    const QString& prefix() const { return prefix_; }
    // The file's text with its includes taken in; none when the folder lacks it or an include.
    std::optional<QByteArray> source(const QString& fileName) const;

private:
    QString prefix_;
    std::map<QString, QByteArray> files_;
};

// The compiled shader functions. Making one loads the sources (a new library
// replaces the one before); functions are compiled on request.
class ShaderLibrary {
public:
    static constexpr const char* DefaultPrefix = ":/graph3d/shaders/";

    // Throws ShaderLibraryError("Failde to create shader library") when the
    // folder holds no shader sources.
    explicit ShaderLibrary(const GpuDevice& device, const QString& prefix = QString::fromLatin1(DefaultPrefix));

    // The function of `type`, compiled anew from `library` with the
    // registered engine's device (or the context current now, when it is of
    // the engine's group), and kept in `shaders` in place of any earlier
    // one. None when there is no library, no such source, or it does not
    // compile; a failed compile prints "ERROR::COMPILE::SHADER::<name>::" and
    // the compiler's log.
    static std::shared_ptr<const ShaderFunction> getFunction(ShaderType type);
    // The function of `type` compiled with `definitions` (lines of
    // "#define ...") after its #version line; not kept in `shaders`. None as
    // for getFunction, without a report: the caller falls back on getFunction's.
    static std::shared_ptr<const ShaderFunction> makeVariant(ShaderType type, const QByteArray& definitions);

    // How many functions getFunction and makeVariant have compiled in the process.
    static int functionsCompiled();

    // The sources loaded last.
    static std::shared_ptr<const ShaderSources> library;
    // The functions compiled last, by type; let go when the application object goes.
    static std::map<ShaderType, std::shared_ptr<const ShaderFunction>>& shaders();
};

} // namespace G3D
