/*
 * Looks up the 3.3 core functions through Qt's factory for the calling thread's current context,
 * afresh on each call.
 */
#include "Graph3D/GlFunctions.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>

namespace G3D {

QOpenGLFunctions_3_3_Core* gl()
{
    auto* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
}

} // namespace G3D
