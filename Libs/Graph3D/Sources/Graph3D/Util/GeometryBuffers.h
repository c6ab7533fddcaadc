#pragma once

#include "Graph3D/GpuDevice.h"
#include "Graph3D/Report.h"

#include <QOpenGLBuffer>

#include <vector>

namespace G3D {

// A buffer holding a copy of `values`, made by `device`; when it cannot be
// made, `failure` is reported and the buffer returned is not created.
template <class T>
QOpenGLBuffer makeGeometryBuffer(const GpuDevice* device, const std::vector<T>& values, QOpenGLBuffer::Type type,
                                 const char* failure)
{
    QOpenGLBuffer buffer(type);
    if (device)
        buffer = device->makeBuffer(values.data(), static_cast<qsizetype>(values.size() * sizeof(T)), type);
    if (!buffer.isCreated())
        report(failure);
    return buffer;
}

} // namespace G3D
