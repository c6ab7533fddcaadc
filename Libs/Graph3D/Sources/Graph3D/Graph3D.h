#pragma once

#include "Graph3D/ShaderLibrary.h"

#include <QOpenGLWidget>
#include <QPointer>
#include <QString>

#include <memory>

namespace G3D {

class GpuDevice;

// The engine: the root of the library. It owns the GPU device and the shader
// library, and registers itself so that the GPU-state libraries and loaders
// reach its device. Main thread only.
class Graph3D {
public:
    // What the creator passes in.
    struct Config {
        // Carried along; colour targets take Preferences::MainPixelFormat.
        GLenum pixelFormat = GL_RGBA8;
        // Where the shader sources are: the library's own resources unless a caller says otherwise.
        QString shaderPrefix = QString::fromLatin1(ShaderLibrary::DefaultPrefix);
    };

    // The engine drawing into `output`, or none when the system offers no GPU
    // device (reported as "ERROR::CREATE::DEVICE::__::<why>") or the shader
    // library cannot be made ("Failde to create shader library"); the caller
    // then shows no 3D view. The new engine is the registered one.
    static std::unique_ptr<Graph3D> create(QOpenGLWidget* output, Config config);
    static std::unique_ptr<Graph3D> create(QOpenGLWidget* output);

    Graph3D(const Graph3D&) = delete;
    Graph3D& operator=(const Graph3D&) = delete;
    // Takes the engine out of the registry if it is the registered one.
    ~Graph3D();

    const std::shared_ptr<GpuDevice>& device() const { return device_; }
    ShaderLibrary* shaderLibrary() const { return shaderLibrary_.get(); }
    QOpenGLWidget* output() const { return output_; }
    const Config& config() const { return config_; }

private:
    Graph3D(QOpenGLWidget* output, Config config);

    std::shared_ptr<GpuDevice> device_;
    std::unique_ptr<ShaderLibrary> shaderLibrary_;
    QPointer<QOpenGLWidget> output_;
    Config config_;
};

} // namespace G3D
