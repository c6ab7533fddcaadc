#include "Graph3D/Mesh.h"

#include "Graph3D/DepthStencilStateLibrary.h"
#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Graph3D.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/RenderCommandEncoder.h"
#include "Graph3D/Report.h"
#include "Graph3D/Vertex.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>

namespace G3D {

namespace {

int importsDone = 0;

std::shared_ptr<GpuDevice> engineDevice()
{
    auto* engine = EngineInternal::EngineEnv();
    return engine ? engine->device() : nullptr;
}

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
GpuTexturePtr loadMaterialTexture(const std::optional<QString>& path)
{
    if (!path)
        return nullptr;
    if (path->isEmpty()) {
        report("ERROR::LOADING_TEXTURE::__a texture outside the resource folder");
        return nullptr;
    }
    QImageReader reader(*path);
    const QImage image = reader.read();
    std::string error;
    auto texture = image.isNull() ? nullptr : GpuTexture::fromImage(engineDevice(), image, GL_RGBA8, false, &error);
    if (!texture) {
        if (image.isNull())
            error = reader.errorString().toStdString();
        report("ERROR::LOADING_TEXTURE::__" + path->toStdString() + "__::" + error);
        return nullptr;
    }
    texture->setLabel(QFileInfo(*path).fileName().toStdString());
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

Submesh::Submesh(QOpenGLBuffer indexBuffer, std::size_t indexBufferOffset, int indexCount, Material material)
    : _indexCount(indexCount), _indexBuffer(std::move(indexBuffer)), _indexBufferOffset(indexBufferOffset),
      _material(material)
{
}

Mesh::Mesh(const std::string& modelName)
{
    createMeshFromModel(modelName, "obj");
}

Mesh::Mesh(QOpenGLBuffer vertexBuffer, int vertexCount, std::vector<Submesh> submeshes,
           std::optional<BoundingBox> boundingBox)
    : _vertexCount(vertexCount), _vertexBuffer(std::move(vertexBuffer)), _submeshes(std::move(submeshes)),
      _boundingBox(boundingBox)
{
}

bool Mesh::createMeshFromModel(const std::string& name, const std::string& ext)
{
    const QString path = Preferences::resourcePath(QStringLiteral("meshes"), QString::fromStdString(name),
                                                   QString::fromStdString(ext));
    if (path.isEmpty()) {
        report("Asset " + name + " does not exist.");
        return false;
    }
    const auto device = engineDevice();
    if (!device) {
        report("Mesh loading before engine started");
        return false;
    }

    // One importer for every load: making one sets up each of its readers
    // and post-processing steps anew. What it read is let go after use.
    static auto& importer = *new Assimp::Importer;
    struct FreeScene {
        ~FreeScene() { importer.FreeScene(); }
    } freeScene;
    ++importsDone;
    const aiScene* scene = importer.ReadFile(path.toStdString(), aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                                      aiProcess_CalcTangentSpace |
                                                                      aiProcess_GenBoundingBoxes | aiProcess_FlipUVs);
    if (!scene || !scene->mRootNode || scene->mNumMeshes == 0) {
        const std::string why = scene ? "the file holds no mesh" : importer.GetErrorString();
        report("ERROR::LOADING_MESH::__" + name + "__::" + why);
        return false;
    }

    std::vector<const aiNode*> objects;
    collectObjects(scene->mRootNode, objects);
    const QDir folder = QFileInfo(path).absoluteDir();

    for (const aiNode* object : objects) {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        struct Range {
            std::size_t first;
            std::size_t count;
            const aiMaterial* material;
        };
        std::vector<Range> ranges;
        std::optional<BoundingBox> box;
        std::size_t vertexTotal = 0;
        std::size_t indexTotal = 0;
        for (unsigned m = 0; m < object->mNumMeshes; ++m)
            if (const aiMesh* mesh = scene->mMeshes[object->mMeshes[m]]) {
                vertexTotal += mesh->mNumVertices;
                indexTotal += 3 * static_cast<std::size_t>(mesh->mNumFaces);
            }
        vertices.reserve(vertexTotal);
        indices.reserve(indexTotal);
        for (unsigned m = 0; m < object->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[object->mMeshes[m]];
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
                    vertex.bitangent =
                        Float3(mesh->mBitangents[v].x, mesh->mBitangents[v].y, mesh->mBitangents[v].z);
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
            ranges.push_back({first, indices.size() - first,
                              mesh->mMaterialIndex < scene->mNumMaterials ? scene->mMaterials[mesh->mMaterialIndex]
                                                                          : nullptr});
            const BoundingBox meshBox{{mesh->mAABB.mMin.x, mesh->mAABB.mMin.y, mesh->mAABB.mMin.z},
                                      {mesh->mAABB.mMax.x, mesh->mAABB.mMax.y, mesh->mAABB.mMax.z}};
            box = box ? BoundingBox{glm::min(box->min, meshBox.min), glm::max(box->max, meshBox.max)} : meshBox;
        }
        if (ranges.empty()) {
            report("ERROR::LOADING_MDLMESH::__" + name + "__::object " + object->mName.C_Str() +
                   " has no triangles");
            continue;
        }
        auto vertexBuffer = device->makeBuffer(vertices.data(), static_cast<qsizetype>(vertices.size() * sizeof(Vertex)));
        auto indexBuffer = device->makeBuffer(indices.data(), static_cast<qsizetype>(indices.size() * sizeof(std::uint32_t)),
                                              QOpenGLBuffer::IndexBuffer);
        if (!vertexBuffer.isCreated() || !indexBuffer.isCreated()) {
            report("ERROR::LOADING_MDLMESH::__" + name + "__::object " + object->mName.C_Str() +
                   " could not be given a buffer");
            continue;
        }
        _vertexBuffer = vertexBuffer;
        _vertexCount = static_cast<int>(vertices.size());
        for (const auto& range : ranges) {
            Submesh submesh(indexBuffer, range.first * sizeof(std::uint32_t), static_cast<int>(range.count),
                            materialOf(range.material));
            submesh.baseColorTexture =
                loadMaterialTexture(texturePath(range.material, {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}, folder));
            submesh.normalMapTexture =
                loadMaterialTexture(texturePath(range.material, {aiTextureType_NORMALS, aiTextureType_NORMAL_CAMERA}, folder));
            submesh.metalnessTexture = loadMaterialTexture(texturePath(range.material, {aiTextureType_METALNESS}, folder));
            submesh.roughnessTexture =
                loadMaterialTexture(texturePath(range.material, {aiTextureType_DIFFUSE_ROUGHNESS}, folder));
            submesh.emissionTexture =
                loadMaterialTexture(texturePath(range.material, {aiTextureType_EMISSIVE, aiTextureType_EMISSION_COLOR}, folder));
            _submeshes.push_back(std::move(submesh));
        }
        _boundingBox = box;
        return true;
    }
    return false;
}

void Mesh::unload()
{
    if (_vertexBuffer.isCreated() || !_submeshes.empty()) {
        auto device = engineDevice();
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

void MeshLibrary::unloadMesh(const std::string& name)
{
    const auto found = cache.find(name);
    if (found == cache.end())
        return;
    found->second->unload();
    cache.erase(found);
}

int MeshLibrary::importCount()
{
    return importsDone;
}

} // namespace G3D
