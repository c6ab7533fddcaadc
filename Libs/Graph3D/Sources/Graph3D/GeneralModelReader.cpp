/*
 * Reads a model file through Assimp and copies what drawing needs into a ParsedModel.
 * readGeneralModel takes the function table from assimp(), which opens the library once, then
 * imports the file, has convert copy the scene and releases it, all under one lock. convert makes
 * one object for each node that holds meshes and one index range, with its material and texture
 * paths, for each mesh that gives triangles. Failures come back as text in ParsedModel::failure,
 * and a failed open is remembered for the rest of the process.
 */
#include "Graph3D/GeneralModelReader.h"

#include "Graph3D/DrawnModelFormat.h"
#include "Graph3D/ParsedModel.h"
#include "Graph3D/Preferences.h"

#include <QDir>
#include <QFileInfo>

#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <glm/common.hpp>

#include <dlfcn.h>

#include <atomic>
#include <initializer_list>
#include <mutex>

namespace G3D {

namespace {

// The functions of Assimp's C interface the reader calls; the scene's
// records are read as they lie.
#define ORVEL_ASSIMP_FUNCTIONS(F)                                                                                      \
    F(aiImportFileExWithProperties)                                                                                    \
    F(aiReleaseImport)                                                                                                 \
    F(aiGetErrorString)                                                                                                \
    F(aiGetMaterialColor)                                                                                              \
    F(aiGetMaterialFloatArray)                                                                                         \
    F(aiGetMaterialTextureCount)                                                                                       \
    F(aiGetMaterialTexture)

// A table of function pointers typed from Assimp's own declarations, so the compiler checks each
// call. The pointers may be called only while error is empty; otherwise one or more of them are
// null.
struct AssimpLibrary {
#define ORVEL_ASSIMP_POINTER(name) decltype(&::name) name = nullptr;
    ORVEL_ASSIMP_FUNCTIONS(ORVEL_ASSIMP_POINTER)
#undef ORVEL_ASSIMP_POINTER
    std::string error;
};

// Kept apart from the table so that generalReaderOpened can ask without calling assimp(), which
// would open the library; atomic since the question may come from another thread.
std::atomic<bool> opened{false};

// Opened on the first call, kept open; none with why in `error` when the
// library or one of its functions is missing (the same on every later call).
const AssimpLibrary& assimp()
{
    static const AssimpLibrary library = [] {
        AssimpLibrary loaded;
        // RTLD_NOW resolves the library's symbols here, so an incomplete installation fails at
        // this call and not in the middle of an import.
        void* handle = ::dlopen(ORVEL_ASSIMP_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            loaded.error = std::string("the model reader (") + ORVEL_ASSIMP_SONAME + ") could not be opened" +
                           (why ? std::string(": ") + why : std::string());
            return loaded;
        }
        // Set before the functions are looked up: the library stays mapped, and counts as open,
        // even when one of them turns out to be missing.
        opened = true;
        const auto find = [&](const char* name) -> void* {
            if (void* symbol = ::dlsym(handle, name))
                return symbol;
            if (loaded.error.empty())
                loaded.error = std::string("the model reader has no function ") + name;
            return nullptr;
        };
#define ORVEL_ASSIMP_FIND(name) loaded.name = reinterpret_cast<decltype(&::name)>(find(#name));
        ORVEL_ASSIMP_FUNCTIONS(ORVEL_ASSIMP_FIND)
#undef ORVEL_ASSIMP_FIND
        return loaded;
    }();
    return library;
}

// The nodes of the model's objects, in the file's order: the root itself when
// it holds meshes, then its children that do.
void collectObjects(const aiNode* node, std::vector<const aiNode*>& objects)
{
    // Parents come before their children; a node without meshes adds nothing but is still
    // descended into.
    if (node->mNumMeshes > 0)
        objects.push_back(node);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        collectObjects(node->mChildren[i], objects);
}

// The file a material names for `type`, resolved against the model's folder;
// none when it names none, and an empty path for a file outside the resource folder.
std::optional<QString> texturePath(const AssimpLibrary& ai, const aiMaterial* material,
                                   std::initializer_list<aiTextureType> types, const QDir& folder)
{
    if (!material)
        return std::nullopt;
    // The types are tried in the given order, and the first that yields a name decides, even when
    // that name is then refused.
    for (const auto type : types) {
        aiString path;
        if (ai.aiGetMaterialTextureCount(material, type) == 0 ||
            ai.aiGetMaterialTexture(material, type, 0, &path, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) !=
                AI_SUCCESS)
            continue;
        // A name may carry Windows separators: with the folder /r/models, ..\tex\a.png resolves to
        // /r/tex/a.png.
        const QString name = QString::fromUtf8(path.C_Str()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.isEmpty())
            continue;
        const QString resolved = QDir::cleanPath(folder.absoluteFilePath(name));
        // The closing slash makes the prefix match whole folder names: /r/ does not match
        // /r2/a.png. cleanPath has folded any .. beforehand, so a name that climbs out no longer
        // starts with the root. An absolute name is refused even when it points inside.
        const QString root = QDir::cleanPath(Preferences::resourceFolder()) + QLatin1Char('/');
        if (QFileInfo(name).isAbsolute() || !resolved.startsWith(root))
            return QString();
        return resolved;
    }
    return std::nullopt;
}

// Fields start at Material's defaults and are overwritten only when the file gives the property,
// so a null source yields the defaults.
Material materialOf(const AssimpLibrary& ai, const aiMaterial* source)
{
    Material material;
    if (!source)
        return material;
    aiColor4D colour;
    if (ai.aiGetMaterialColor(source, AI_MATKEY_COLOR_EMISSIVE, &colour) == AI_SUCCESS)
        material.emissionColor = Float3(colour.r, colour.g, colour.b);
    if (ai.aiGetMaterialColor(source, AI_MATKEY_COLOR_DIFFUSE, &colour) == AI_SUCCESS)
        material.color = Float3(colour.r, colour.g, colour.b);
    ai_real value = 0;
    if (ai.aiGetMaterialFloatArray(source, AI_MATKEY_ROUGHNESS_FACTOR, &value, nullptr) == AI_SUCCESS)
        material.roughness = static_cast<float>(value);
    if (ai.aiGetMaterialFloatArray(source, AI_MATKEY_METALLIC_FACTOR, &value, nullptr) == AI_SUCCESS)
        material.metallic = static_cast<float>(value);
    return material;
}

// Copies everything the result needs, since the scene is released right after. Node transforms are
// not read, so positions stay as the meshes hold them after post-processing.
void convert(const AssimpLibrary& ai, const aiScene* scene, const QString& path, ParsedModel& parsed)
{
    std::vector<const aiNode*> nodes;
    collectObjects(scene->mRootNode, nodes);
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const aiNode* node : nodes) {
        ParsedModel::Object& object = parsed.objects.emplace_back();
        object.name = node->mName.C_Str();
        auto& vertices = object.vertices;
        auto& indices = object.indices;
        std::size_t vertexTotal = 0;
        std::size_t indexTotal = 0;
        for (unsigned m = 0; m < node->mNumMeshes; ++m)
            if (const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]]) {
                // Upper bounds for the two reserves: meshes and faces skipped below are counted
                // too.
                vertexTotal += mesh->mNumVertices;
                indexTotal += 3 * static_cast<std::size_t>(mesh->mNumFaces);
            }
        vertices.reserve(vertexTotal);
        indices.reserve(indexTotal);
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]];
            // mPrimitiveTypes is a set of flags, so a mesh mixing triangles with lines or points
            // passes here, and its other faces are dropped one by one below.
            if (!mesh || !(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh->mNumVertices == 0)
                continue;
            // Indices start at 0 in each mesh while the object has one vertex array, so they are
            // shifted by the vertices already there: after a mesh of 4 vertices, index 2 of the
            // next becomes 6.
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
            // A mesh that gave no triangle gets no range and does not widen the box; its vertices
            // stay in the array with no index pointing at them.
            if (indices.size() == first)
                continue;
            const aiMaterial* material =
                mesh->mMaterialIndex < scene->mNumMaterials ? scene->mMaterials[mesh->mMaterialIndex] : nullptr;
            ParsedModel::Range range;
            range.first = first;
            range.count = indices.size() - first;
            range.material = materialOf(ai, material);
            // The slot order is fixed: colour, normal, metalness, roughness, emission. Where two
            // types are listed, the second is asked only when the first names no file.
            range.images[0].path = texturePath(ai, material, {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}, folder);
            range.images[1].path =
                texturePath(ai, material, {aiTextureType_NORMALS, aiTextureType_NORMAL_CAMERA}, folder);
            range.images[2].path = texturePath(ai, material, {aiTextureType_METALNESS}, folder);
            range.images[3].path = texturePath(ai, material, {aiTextureType_DIFFUSE_ROUGHNESS}, folder);
            range.images[4].path =
                texturePath(ai, material, {aiTextureType_EMISSIVE, aiTextureType_EMISSION_COLOR}, folder);
            object.ranges.push_back(std::move(range));
            // mAABB holds a box only when Assimp's bounding-box step has run, so
            // drawn::postProcessing has to include it.
            const BoundingBox meshBox{{mesh->mAABB.mMin.x, mesh->mAABB.mMin.y, mesh->mAABB.mMin.z},
                                      {mesh->mAABB.mMax.x, mesh->mAABB.mMax.y, mesh->mAABB.mMax.z}};
            object.box =
                object.box ? BoundingBox{glm::min(object.box->min, meshBox.min), glm::max(object.box->max, meshBox.max)}
                           : meshBox;
        }
    }
}

} // namespace

ParsedModel readGeneralModel(const QString& path)
{
    ParsedModel parsed;
    const AssimpLibrary& ai = assimp();
    if (!ai.error.empty()) {
        parsed.failure = ai.error;
        return parsed;
    }
    // The C interface keeps the last failure's text for the whole process.
    static std::mutex oneAtATime;
    // Held until return, so the error text below is copied before another import can replace it.
    const std::lock_guard lock(oneAtATime);
    const aiScene* scene =
        ai.aiImportFileExWithProperties(path.toStdString().c_str(), drawn::postProcessing, nullptr, nullptr);
    if (!scene || !scene->mRootNode || scene->mNumMeshes == 0) {
        // A null scene is a failed import, explained by Assimp's text; a scene without a root or
        // meshes did load, so it must still be released.
        parsed.failure = scene ? "the file holds no mesh" : ai.aiGetErrorString();
        if (scene)
            ai.aiReleaseImport(scene);
        return parsed;
    }
    convert(ai, scene, path, parsed);
    ai.aiReleaseImport(scene);
    return parsed;
}

bool generalReaderOpened() { return opened; }

const char* generalReaderLibrary() { return ORVEL_ASSIMP_SONAME; }

} // namespace G3D
