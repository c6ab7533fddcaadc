#pragma once

#include "Graph3D/BoundingBox.h"
#include "Graph3D/GpuTexture.h"
#include "Graph3D/Material.h"
#include "Graph3D/RenderPipelineState.h"

#include <QOpenGLBuffer>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace G3D {

class RenderCommandEncoder;
struct ParsedModel;
struct WorkerJob;

// One index range of a mesh with its material and the material's textures.
class Submesh {
public:
    Submesh(QOpenGLBuffer indexBuffer, std::size_t indexBufferOffset, int indexCount, Material material);

    int indexCount() const { return _indexCount; }
    const QOpenGLBuffer& indexBuffer() const { return _indexBuffer; }
    std::size_t indexBufferOffset() const { return _indexBufferOffset; }
    GLenum indexType() const { return _indexType; }
    GLenum primitiveType() const { return _primitiveType; }
    const Material& material() const { return _material; }

    // The material's textures, loaded with it; none where it names none or loading failed.
    GpuTexturePtr baseColorTexture;
    GpuTexturePtr normalMapTexture;
    GpuTexturePtr metalnessTexture;
    GpuTexturePtr roughnessTexture;
    GpuTexturePtr emissionTexture;

private:
    int _indexCount = 0;
    QOpenGLBuffer _indexBuffer{QOpenGLBuffer::IndexBuffer};
    std::size_t _indexBufferOffset = 0;
    GLenum _indexType = GL_UNSIGNED_INT;
    GLenum _primitiveType = GL_TRIANGLES;
    Material _material;
};

// The shape of a model: one vertex buffer of Vertex records, one submesh per
// material group of the model's first object, and that object's box.
class Mesh {
public:
    // A mesh loaded from the resource "meshes/<modelName>.obj"; check
    // isLoaded(): one that failed holds nothing.
    explicit Mesh(const std::string& modelName);
    // A mesh uploaded from a model parsed elsewhere (MeshLibrary::loadJobs).
    Mesh(const std::string& modelName, ParsedModel& parsed);
    // A mesh of geometry made elsewhere: `vertexCount` Vertex records in
    // `vertexBuffer`, drawn by `submeshes` or, without any, as a triangle list.
    Mesh(QOpenGLBuffer vertexBuffer, int vertexCount, std::vector<Submesh> submeshes,
         std::optional<BoundingBox> boundingBox);

    bool isLoaded() const { return _vertexBuffer.isCreated(); }
    int vertexCount() const { return _vertexCount; }
    int instanceCount() const { return _instanceCount; }
    const QOpenGLBuffer& vertexBuffer() const { return _vertexBuffer; }
    const std::vector<Submesh>& submeshes() const { return _submeshes; }
    const std::optional<BoundingBox>& boundingBox() const { return _boundingBox; }

    // Lets the GPU data go; the box and the vertex count stay.
    void unload();

    // One indexed draw per submesh, with `material` in place of each one's
    // own when given, the pipeline state of `renderPipelineStateType` and the
    // Less depth state; nothing without a vertex buffer. Binds no texture.
    void drawPrimitives(RenderCommandEncoder& encoder, const std::optional<Material>& material, bool isTexturesReplaced,
                        RenderPipelineStateTypes renderPipelineStateType) const;

private:
    // The loader: false, with the cause reported, when the model gave no mesh.
    bool createMeshFromModel(const std::string& name, const std::string& ext);
    // The model file of `name`; none, with the cause reported when
    // `reported`, when it does not exist or no engine is registered.
    static std::optional<QString> modelPath(const std::string& name, const std::string& ext, bool reported = true);
    // Uploads what was parsed; false, with the cause reported, when it gave no mesh.
    bool upload(const std::string& name, ParsedModel& parsed);

    friend class MeshLibrary;

    int _vertexCount = 0;
    QOpenGLBuffer _vertexBuffer{QOpenGLBuffer::VertexBuffer};
    int _instanceCount = 1;
    std::vector<Submesh> _submeshes;
    std::optional<BoundingBox> _boundingBox;
};

using MeshPtr = std::shared_ptr<Mesh>;

// The meshes by model name, each imported on its first request and shared.
// Main thread only.
class MeshLibrary {
public:
    static MeshLibrary& shared();

    // The cached mesh of `name`, or a newly loaded one; none when it cannot
    // be loaded, which is then not cached, so a later request tries again.
    MeshPtr getMesh(const std::string& name);
    // The loading of every name in `names` not cached yet, as jobs for
    // runOnWorkers: each file is read, parsed, uploaded and cached (or
    // reported, as getMesh reports it) on the calling thread, between the
    // workers' images. A name whose file does not
    // exist, or any name before an engine is registered, gets no job: a
    // later getMesh reports it.
    std::vector<WorkerJob> loadJobs(const std::vector<std::string>& names);
    // Unloads and forgets a cached mesh; nothing for a name not cached.
    void unloadMesh(const std::string& name);

    bool isCached(const std::string& name) const { return cache.count(name) != 0; }
    // How many model files this process has imported.
    static int importCount();

private:
    MeshLibrary() = default;
    std::map<std::string, MeshPtr> cache;
};

} // namespace G3D
