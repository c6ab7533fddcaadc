#include "Graph3D/Mesh.h"

#include "Graph3D/DepthStencilStateLibrary.h"
#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/ParsedModel.h"
#include "Graph3D/PlainObjReader.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/RenderCommandEncoder.h"
#include "Graph3D/Report.h"
#include "Graph3D/Util/Workers.h"
#include "Graph3D/Vertex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace G3D {

namespace {

std::atomic<int> importsDone{0};

// The nodes of the model's objects, in the file's order: the root itself when
// it holds meshes, then its children that do.
void collectObjects(const aiNode* node, std::vector<const aiNode*>& objects)
{
    if (node->mNumMeshes > 0)
        objects.push_back(node);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        collectObjects(node->mChildren[i], objects);
}

// The file a material names for `type`, resolved against the model's folder;
// none when it names none, and an empty path for a file outside the resource folder.
std::optional<QString> texturePath(const aiMaterial* material, std::initializer_list<aiTextureType> types,
                                   const QDir& folder)
{
    if (!material)
        return std::nullopt;
    for (const auto type : types) {
        aiString path;
        if (material->GetTextureCount(type) == 0 || material->GetTexture(type, 0, &path) != AI_SUCCESS)
            continue;
        const QString name = QString::fromUtf8(path.C_Str()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.isEmpty())
            continue;
        const QString resolved = QDir::cleanPath(folder.absoluteFilePath(name));
        const QString root = QDir::cleanPath(Preferences::resourceFolder()) + QLatin1Char('/');
        if (QFileInfo(name).isAbsolute() || !resolved.startsWith(root))
            return QString();
        return resolved;
    }
    return std::nullopt;
}

// A material texture: the stored colours, no mipmaps, top row first. A file
// that cannot be read is reported and gives none.
GpuTexturePtr loadMaterialTexture(MaterialImage& source)
{
    if (!source.path)
        return nullptr;
    if (source.path->isEmpty()) {
        report("ERROR::LOADING_TEXTURE::__a texture outside the resource folder");
        return nullptr;
    }
    source.decode();
    std::string error = source.error;
    auto texture = source.image.isNull()
                       ? nullptr
                       : GpuTexture::fromImage(EngineInternal::engineDevice(), source.image, GL_RGBA8, false, &error);
    source.image = QImage();
    if (!texture) {
        report("ERROR::LOADING_TEXTURE::__" + source.path->toStdString() + "__::" + error);
        return nullptr;
    }
    texture->setLabel(QFileInfo(*source.path).fileName().toStdString());
    return texture;
}

Material materialOf(const aiMaterial* source)
{
    Material material;
    if (!source)
        return material;
    aiColor3D colour;
    if (source->Get(AI_MATKEY_COLOR_EMISSIVE, colour) == AI_SUCCESS)
        material.emissionColor = Float3(colour.r, colour.g, colour.b);
    if (source->Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS)
        material.color = Float3(colour.r, colour.g, colour.b);
    ai_real value = 0;
    if (source->Get(AI_MATKEY_ROUGHNESS_FACTOR, value) == AI_SUCCESS)
        material.roughness = static_cast<float>(value);
    if (source->Get(AI_MATKEY_METALLIC_FACTOR, value) == AI_SUCCESS)
        material.metallic = static_cast<float>(value);
    return material;
}

} // namespace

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

namespace {

// The importers of the calling thread, one with the plain OBJ reader and
// one with Assimp's own: making one sets up each of its readers and
// post-processing steps anew, so each thread keeps its own, made when first
// used. The main thread's live as long as the process; a worker's go with
// its thread.
Assimp::Importer& threadImporter(ModelReader reader)
{
    const auto make = [reader] {
        auto* importer = new Assimp::Importer;
        if (reader == ModelReader::Any)
            usePlainObjReader(*importer);
        return importer;
    };
    const auto* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        if (reader == ModelReader::Any) {
            static auto& plain = *make();
            return plain;
        }
        static auto& general = *make();
        return general;
    }
    thread_local std::unique_ptr<Assimp::Importer> plain, general;
    auto& importer = reader == ModelReader::Any ? plain : general;
    if (!importer)
        importer.reset(make());
    return *importer;
}

} // namespace

ParsedModel ParsedModel::read(const QString& path, ModelReader reader)
{
    ParsedModel parsed;
    ++importsDone;
    const std::string file = path.toStdString();
    constexpr unsigned steps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_CalcTangentSpace |
                               aiProcess_GenBoundingBoxes | aiProcess_FlipUVs;
    // A file the plain reader does not take is read by Assimp's.
    Assimp::Importer* importer = nullptr;
    const aiScene* scene = nullptr;
    if (reader == ModelReader::Any) {
        importer = &threadImporter(ModelReader::Any);
        scene = importer->ReadFile(file, steps);
        parsed.readPlain = scene != nullptr;
    }
    if (!scene) {
        importer = &threadImporter(ModelReader::Assimp);
        scene = importer->ReadFile(file, steps);
    }
    // What the importer read is let go after use.
    struct FreeScene {
        Assimp::Importer& importer;
        ~FreeScene() { importer.FreeScene(); }
    } freeScene{*importer};
    if (!scene || !scene->mRootNode || scene->mNumMeshes == 0) {
        parsed.failure = scene ? "the file holds no mesh" : importer->GetErrorString();
        return parsed;
    }

    std::vector<const aiNode*> nodes;
    collectObjects(scene->mRootNode, nodes);
    const QDir folder = QFileInfo(path).absoluteDir();
    bool imagesRead = false;

    for (const aiNode* node : nodes) {
        Object& object = parsed.objects.emplace_back();
        object.name = node->mName.C_Str();
        auto& vertices = object.vertices;
        auto& indices = object.indices;
        std::size_t vertexTotal = 0;
        std::size_t indexTotal = 0;
        for (unsigned m = 0; m < node->mNumMeshes; ++m)
            if (const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]]) {
                vertexTotal += mesh->mNumVertices;
                indexTotal += 3 * static_cast<std::size_t>(mesh->mNumFaces);
            }
        vertices.reserve(vertexTotal);
        indices.reserve(indexTotal);
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]];
            if (!mesh || !(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh->mNumVertices == 0)
                continue;
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                Vertex vertex;
                const auto& p = mesh->mVertices[v];
                vertex.position = Float3(p.x, p.y, p.z);
                vertex.color = glm::vec4(1, 1, 1, 1);
                if (mesh->HasTextureCoords(0))
                    vertex.textureCoordinate = glm::vec2(mesh->mTextureCoords[0][v].x, mesh->mTextureCoords[0][v].y);
                if (mesh->HasNormals())
                    vertex.normal = Float3(mesh->mNormals[v].x, mesh->mNormals[v].y, mesh->mNormals[v].z);
                if (mesh->HasTangentsAndBitangents()) {
                    vertex.tangent = Float3(mesh->mTangents[v].x, mesh->mTangents[v].y, mesh->mTangents[v].z);
                    vertex.bitangent = Float3(mesh->mBitangents[v].x, mesh->mBitangents[v].y, mesh->mBitangents[v].z);
                }
                vertices.push_back(vertex);
            }
            const std::size_t first = indices.size();
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices != 3)
                    continue;
                for (unsigned i = 0; i < 3; ++i)
                    indices.push_back(base + face.mIndices[i]);
            }
            if (indices.size() == first)
                continue;
            const aiMaterial* material =
                mesh->mMaterialIndex < scene->mNumMaterials ? scene->mMaterials[mesh->mMaterialIndex] : nullptr;
            Range range;
            range.first = first;
            range.count = indices.size() - first;
            range.material = materialOf(material);
            range.images[0].path = texturePath(material, {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}, folder);
            range.images[1].path = texturePath(material, {aiTextureType_NORMALS, aiTextureType_NORMAL_CAMERA}, folder);
            range.images[2].path = texturePath(material, {aiTextureType_METALNESS}, folder);
            range.images[3].path = texturePath(material, {aiTextureType_DIFFUSE_ROUGHNESS}, folder);
            range.images[4].path =
                texturePath(material, {aiTextureType_EMISSIVE, aiTextureType_EMISSION_COLOR}, folder);
            object.ranges.push_back(std::move(range));
            const BoundingBox meshBox{{mesh->mAABB.mMin.x, mesh->mAABB.mMin.y, mesh->mAABB.mMin.z},
                                      {mesh->mAABB.mMax.x, mesh->mAABB.mMax.y, mesh->mAABB.mMax.z}};
            object.box =
                object.box ? BoundingBox{glm::min(object.box->min, meshBox.min), glm::max(object.box->max, meshBox.max)}
                           : meshBox;
        }
        // The images of the object that will be shown are read here too; a
        // later object's only if that one cannot be uploaded.
        if (!imagesRead && !object.ranges.empty()) {
            imagesRead = true;
            for (auto& range : object.ranges)
                for (auto& image : range.images)
                    image.decode();
        }
    }
    return parsed;
}

Submesh::Submesh(QOpenGLBuffer indexBuffer, std::size_t indexBufferOffset, int indexCount, Material material)
    : _indexCount(indexCount), _indexBuffer(std::move(indexBuffer)), _indexBufferOffset(indexBufferOffset),
      _material(material)
{
}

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
        if (!vertexBuffer.isCreated() || !indexBuffer.isCreated()) {
            report("ERROR::LOADING_MDLMESH::__" + name + "__::object " + object.name + " could not be given a buffer");
            continue;
        }
        _vertexBuffer = vertexBuffer;
        _vertexCount = static_cast<int>(object.vertices.size());
        for (auto& range : object.ranges) {
            Submesh submesh(indexBuffer, range.first * sizeof(std::uint32_t), static_cast<int>(range.count),
                            range.material);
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
        GpuDevice::Scope scope(device.get(), true);
        _submeshes.clear();
        _vertexBuffer.destroy();
    }
    _vertexBuffer = QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
}

void Mesh::drawPrimitives(RenderCommandEncoder& encoder, const std::optional<Material>& material, bool,
                          RenderPipelineStateTypes renderPipelineStateType) const
{
    if (!_vertexBuffer.isCreated())
        return;
    encoder.setTriangleFillMode(GL_FILL);
    encoder.setVertexBuffer(&_vertexBuffer);
    if (_submeshes.empty()) {
        encoder.drawPrimitives(GL_TRIANGLES, 0, _vertexCount, _instanceCount);
        return;
    }
    for (const auto& submesh : _submeshes) {
        const Material& drawn = material ? *material : submesh.material();
        encoder.setMaterial(drawn);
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
        if (cache.count(name) || std::find(taken.begin(), taken.end(), name) != taken.end())
            continue;
        taken.push_back(name);
        // A name that cannot be read is left to getMesh, which reports it.
        const auto path = Mesh::modelPath(name, "obj", false);
        if (!path)
            continue;
        auto parsed = std::make_shared<ParsedModel>();
        jobs.push_back({[parsed, path = *path] { *parsed = ParsedModel::read(path); },
                        [this, parsed, name] {
                            auto mesh = std::make_shared<Mesh>(name, *parsed);
                            *parsed = ParsedModel();
                            if (mesh->isLoaded())
                                cache.emplace(name, mesh);
                        },
                        // Assimp's reader, for a file outside the plain form, takes a
                        // 16 MB buffer for it: from the calling thread's allocator,
                        // which gives it back after the batch, where a worker's would
                        // keep it for the process.
                        true});
    }
    return jobs;
}

void MeshLibrary::unloadMesh(const std::string& name)
{
    const auto found = cache.find(name);
    if (found == cache.end())
        return;
    found->second->unload();
    cache.erase(found);
}

int MeshLibrary::importCount() { return importsDone; }

} // namespace G3D
