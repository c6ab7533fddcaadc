/*
 * Loads model files into drawable meshes and keeps them by name. The work has two halves:
 * ParsedModel::read turns a file into vertices, indices and decoded images without OpenGL, and
 * Mesh::upload makes buffers and textures of them. MeshLibrary::getMesh runs both in one go, while
 * loadJobs puts them into the two functions of a job, joined by a shared ParsedModel. A mesh that
 * failed to load has no vertex buffer; isLoaded(), drawPrimitives and the cache all go by that.
 */
#include "Graph3D/Mesh.h"

#include "Graph3D/DepthStencilStateLibrary.h"
#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/ParsedModel.h"
#include "Graph3D/GeneralModelReader.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/RenderCommandEncoder.h"
#include "Graph3D/Report.h"
#include "Graph3D/Util/Workers.h"
#include "Graph3D/Vertex.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace G3D {

namespace {

// Counts the calls of ParsedModel::read, failed ones included. Atomic, so that reads on several
// threads at once are all counted.
std::atomic<int> importsDone{0};

// A material texture: the stored colours, no mipmaps, top row first. A file
// that cannot be read is reported and gives none.
GpuTexturePtr loadMaterialTexture(MaterialImage& source)
{
    // No path means that the material names no texture, which is no error and is not reported.
    if (!source.path)
        return nullptr;
    if (source.path->isEmpty()) {
        report("ERROR::LOADING_TEXTURE::__a texture outside the resource folder");
        return nullptr;
    }
    // Usually does nothing, as ParsedModel::read has decoded the images of the first object with
    // ranges. It reads the file here for a later object, reached when that first one got no
    // buffers.
    source.decode();
    std::string error = source.error;
    auto texture = source.image.isNull()
                       ? nullptr
                       : GpuTexture::fromImage(EngineInternal::engineDevice(), source.image, GL_RGBA8, false, &error);
    // Frees the pixels as soon as they are uploaded instead of when the whole model goes.
    // `decoded` stays set, so a source gives its texture once: a second call would find a null
    // image and return none.
    source.image = QImage();
    if (!texture) {
        report("ERROR::LOADING_TEXTURE::__" + source.path->toStdString() + "__::" + error);
        return nullptr;
    }
    texture->setLabel(QFileInfo(*source.path).fileName().toStdString());
    return texture;
}

} // namespace

// The flag is set before the read, so a file that failed is not tried again; its message waits in
// `error` until the upload reports it.
void MaterialImage::decode()
{
    if (decoded || !path || path->isEmpty())
        return;
    decoded = true;
    QImageReader reader(*path);
    image = reader.read();
    if (image.isNull())
        error = reader.errorString().toStdString();
}

ParsedModel ParsedModel::read(const QString& path, ModelReader reader)
{
    ++importsDone;
    ParsedModel parsed;
    // The drawn form is tried first; when there is none to use, the same path goes to the general
    // reader.
    if (auto drawn = reader == ModelReader::Any ? readDrawnForm(path) : std::nullopt)
        parsed = std::move(*drawn);
    else
        parsed = readGeneralModel(path);
    // The images of the object that will be shown are read here too; a
    // later object's only if that one cannot be uploaded.
    for (auto& object : parsed.objects)
        if (!object.ranges.empty()) {
            // The choice by non-empty ranges is the one upload() makes, so the images decoded here
            // belong to the object it tries first. Change both together.
            for (auto& range : object.ranges)
                for (auto& image : range.images)
                    image.decode();
            break;
        }
    return parsed;
}

// Copies of a QOpenGLBuffer refer to the same OpenGL buffer, so the submeshes of one mesh share a
// single index buffer and differ in offset and count.
Submesh::Submesh(QOpenGLBuffer indexBuffer, std::size_t indexBufferOffset, int indexCount, Material material)
    : _indexCount(indexCount), _indexBuffer(std::move(indexBuffer)), _indexBufferOffset(indexBufferOffset),
      _material(material)
{
}

// The loader's result is dropped here: a failure shows in isLoaded() alone.
Mesh::Mesh(const std::string& modelName) { createMeshFromModel(modelName, "obj"); }

Mesh::Mesh(const std::string& modelName, ParsedModel& parsed) { upload(modelName, parsed); }

Mesh::Mesh(QOpenGLBuffer vertexBuffer, int vertexCount, std::vector<Submesh> submeshes,
           std::optional<BoundingBox> boundingBox)
    : _vertexCount(vertexCount), _vertexBuffer(std::move(vertexBuffer)), _submeshes(std::move(submeshes)),
      _boundingBox(boundingBox)
{
}

std::optional<QString> Mesh::modelPath(const std::string& name, const std::string& ext, bool reported)
{
    const QString path =
        Preferences::resourcePath(QStringLiteral("meshes"), QString::fromStdString(name), QString::fromStdString(ext));
    // The file is looked up before the engine, so when both are missing the report names the file.
    if (path.isEmpty()) {
        if (reported)
            report("Asset " + name + " does not exist.");
        return std::nullopt;
    }
    if (!EngineInternal::engineDevice()) {
        if (reported)
            report("Mesh loading before engine started");
        return std::nullopt;
    }
    return path;
}

bool Mesh::createMeshFromModel(const std::string& name, const std::string& ext)
{
    const auto path = modelPath(name, ext);
    if (!path)
        return false;
    auto parsed = ParsedModel::read(*path);
    return upload(name, parsed);
}

// Takes the first object that has triangles and gets both buffers, then stops. With objects A (no
// ranges), B and C, A is reported, B is uploaded and C is never looked at. `parsed` is not const
// because loading the textures empties its images.
bool Mesh::upload(const std::string& name, ParsedModel& parsed)
{
    if (!parsed.failure.empty()) {
        report("ERROR::LOADING_MESH::__" + name + "__::" + parsed.failure);
        return false;
    }
    const auto device = EngineInternal::engineDevice();
    if (!device) {
        report("Mesh loading before engine started");
        return false;
    }
    for (auto& object : parsed.objects) {
        if (object.ranges.empty()) {
            report("ERROR::LOADING_MDLMESH::__" + name + "__::object " + object.name + " has no triangles");
            continue;
        }
        auto vertexBuffer =
            device->makeBuffer(object.vertices.data(), static_cast<qsizetype>(object.vertices.size() * sizeof(Vertex)));
        auto indexBuffer = device->makeBuffer(object.indices.data(),
                                              static_cast<qsizetype>(object.indices.size() * sizeof(std::uint32_t)),
                                              QOpenGLBuffer::IndexBuffer);
        // Checked before a member is written, so an object that fails here leaves the mesh as it
        // was for the next one.
        if (!vertexBuffer.isCreated() || !indexBuffer.isCreated()) {
            report("ERROR::LOADING_MDLMESH::__" + name + "__::object " + object.name + " could not be given a buffer");
            continue;
        }
        _vertexBuffer = vertexBuffer;
        _vertexCount = static_cast<int>(object.vertices.size());
        for (auto& range : object.ranges) {
            // Ranges count in indices, draws in bytes: a range starting at index 300 gets the
            // offset 1200.
            Submesh submesh(indexBuffer, range.first * sizeof(std::uint32_t), static_cast<int>(range.count),
                            range.material);
            // The positions follow the order given at ParsedModel::Range::images. A texture that
            // fails stays null and does not fail the mesh.
            submesh.baseColorTexture = loadMaterialTexture(range.images[0]);
            submesh.normalMapTexture = loadMaterialTexture(range.images[1]);
            submesh.metalnessTexture = loadMaterialTexture(range.images[2]);
            submesh.roughnessTexture = loadMaterialTexture(range.images[3]);
            submesh.emissionTexture = loadMaterialTexture(range.images[4]);
            _submeshes.push_back(std::move(submesh));
        }
        _boundingBox = object.box;
        return true;
    }
    return false;
}

void Mesh::unload()
{
    if (_vertexBuffer.isCreated() || !_submeshes.empty()) {
        auto device = EngineInternal::engineDevice();
        // The submeshes own textures and a share of the index buffer, so they are cleared inside
        // the scope, together with the vertex buffer: OpenGL objects are deleted through a
        // context.
        GpuDevice::Scope scope(device.get(), true);
        _submeshes.clear();
        _vertexBuffer.destroy();
    }
    // With a handle that was never created, isLoaded() is false, drawing returns at once and a
    // second unload() skips the scope.
    _vertexBuffer = QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
}

void Mesh::drawPrimitives(RenderCommandEncoder& encoder, const std::optional<Material>& material, bool,
                          RenderPipelineStateTypes renderPipelineStateType) const
{
    if (!_vertexBuffer.isCreated())
        return;
    encoder.setTriangleFillMode(GL_FILL);
    encoder.setVertexBuffer(&_vertexBuffer);
    // Without submeshes the vertices are drawn in order, with the material, pipeline and depth
    // state the caller has set; `material` and the state type are not used on this path.
    if (_submeshes.empty()) {
        encoder.drawPrimitives(GL_TRIANGLES, 0, _vertexCount, _instanceCount);
        return;
    }
    for (const auto& submesh : _submeshes) {
        const Material& drawn = material ? *material : submesh.material();
        encoder.setMaterial(drawn);
        // The state is chosen by the material in use, so a replacement material brings its own
        // flags to the choice as well.
        encoder.setRenderPipelineState(RenderPipelineStateLibrary::getState(renderPipelineStateType, drawn));
        encoder.setDepthStencilState(DepthStencilStateLibrary::getState(DepthStencilStateTypes::Less));
        encoder.drawIndexedPrimitives(submesh.primitiveType(), submesh.indexCount(), submesh.indexType(),
                                      submesh.indexBuffer(), submesh.indexBufferOffset(), _instanceCount);
    }
}

MeshLibrary& MeshLibrary::shared()
{
    // Kept for the process; what it holds goes when the application object goes.
    static auto* library = [] {
        // Other owners may still hold a MeshPtr when the application ends. Unloading before
        // clearing frees the GPU data even then.
        auto* made = new MeshLibrary;
        GpuDevice::onApplicationEnd([made] {
            for (auto& [name, mesh] : made->cache)
                mesh->unload();
            made->cache.clear();
        });
        return made;
    }();
    return *library;
}

// Returns the cached mesh or loads one on the spot, blocking until file, images and upload are
// done.
MeshPtr MeshLibrary::getMesh(const std::string& name)
{
    if (const auto found = cache.find(name); found != cache.end())
        return found->second;
    auto mesh = std::make_shared<Mesh>(name);
    if (!mesh->isLoaded())
        return nullptr;
    cache.emplace(name, mesh);
    return mesh;
}

std::vector<WorkerJob> MeshLibrary::loadJobs(const std::vector<std::string>& names)
{
    std::vector<WorkerJob> jobs;
    std::vector<std::string> taken;
    for (const auto& name : names) {
        // The cache fills only when a job finishes, so `taken` catches a name listed twice: {"a",
        // "b", "a"} gives two jobs at most.
        if (cache.count(name) || std::find(taken.begin(), taken.end(), name) != taken.end())
            continue;
        taken.push_back(name);
        // A name that cannot be read is left to getMesh, which reports it.
        const auto path = Mesh::modelPath(name, "obj", false);
        if (!path)
            continue;
        auto parsed = std::make_shared<ParsedModel>();
        // The first function touches neither the library nor OpenGL; the second uploads, frees the
        // parsed data and caches. If the name was cached in the meantime, emplace keeps the
        // earlier mesh and the new one is dropped.
        jobs.push_back({[parsed, path = *path] { *parsed = ParsedModel::read(path); },
                        [this, parsed, name] {
                            auto mesh = std::make_shared<Mesh>(name, *parsed);
                            *parsed = ParsedModel();
                            if (mesh->isLoaded())
                                cache.emplace(name, mesh);
                        },
                        // The general reader, for a model without its drawn form,
                        // takes a 16 MB buffer for it: from the calling thread's
                        // allocator, which gives it back after the batch, where a
                        // worker's would keep it for the process.
                        true});
    }
    return jobs;
}

void MeshLibrary::unloadMesh(const std::string& name)
{
    const auto found = cache.find(name);
    if (found == cache.end())
        return;
    // Unloaded before it is erased, because others may share the mesh: they keep an empty one, and
    // a later getMesh makes a new one that they do not see.
    found->second->unload();
    cache.erase(found);
}

int MeshLibrary::importCount() { return importsDone; }

} // namespace G3D
