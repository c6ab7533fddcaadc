#pragma once

class QOpenGLFunctions_3_3_Core;

namespace G3D {

// The GL 3.3 functions of the current context, or null when no context is current.
QOpenGLFunctions_3_3_Core* gl();

} // namespace G3D
