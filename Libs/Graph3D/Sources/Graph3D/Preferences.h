#pragma once

#include "Graph3D/GpuTypes.h"

#include <QString>

namespace G3D {

// Clear colours by name.
namespace ClearColors {
inline constexpr GpuClearColor White{1, 1, 1, 1};
inline constexpr GpuClearColor Green{0.22, 0.55, 0.34, 1};
inline constexpr GpuClearColor Grey{0.5, 0.5, 0.5, 1};
inline constexpr GpuClearColor DarkGrey{0.01, 0.01, 0.01, 1};
inline constexpr GpuClearColor Black{0, 0, 0, 1};
inline constexpr GpuClearColor LimeGreen{0.3, 0.7, 0.3, 1};
inline constexpr GpuClearColor SkyBlue{0.3, 0.4, 0.8, 1};
} // namespace ClearColors

// The formats and clear colour an engine reads when it is made, and the two
// formats again whenever it rebuilds its size-dependent targets. Each may be
// replaced at run time (main thread only).
struct Preferences {
    // sRGB colour: linear when sampled, encoded when written.
    static inline GLenum MainPixelFormat = GL_SRGB8_ALPHA8;
    static inline GLenum MainDepthPixelFormat = GL_DEPTH_COMPONENT32F;
    static inline GpuClearColor ClearColor = ClearColors::SkyBlue;

    // The folder of the library's resources: meshes/<name>.obj with their
    // material libraries, textures/<name>.png. Empty means the installed
    // program's ../share/orvel/3d when that folder exists, else resources/3d
    // beside the program (a build tree).
    static inline QString resourceRoot;
    // resourceRoot, or its default, as an absolute path.
    static QString resourceFolder();
    // The file `name`.`ext` of resource folder `kind` ("meshes", "textures"),
    // or an empty string when it does not exist. A name that would step out of
    // the folder ("..", a path) has no file.
    static QString resourcePath(const QString& kind, const QString& name, const QString& ext);
};

} // namespace G3D
