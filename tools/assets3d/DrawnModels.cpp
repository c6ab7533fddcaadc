/*
 * Turns generated OBJ models into a compact binary form by importing each with Assimp and
 * flattening the result into a byte stream. A folder pass calls the single-model writer, which
 * asks drawnForm for the bytes and touches the disk only if that succeeds. Failure travels as
 * text: an empty string means success, anything else is the reason shown to the caller. The stream
 * has no field names or padding, so the order of the put calls is itself the layout and a reader
 * has to follow it step by step.
 */
#include "DrawnModels.h"

#include "Graph3D/DrawnModelFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>

namespace {

using namespace G3D;

class Writer {
public:
    // Appends the value's in-memory bytes, so both width and byte order come from the type and the
    // machine. Callers cast counts to fixed-width integers first, since a changed argument type
    // would silently shift everything after it.
    template <typename T>
    void put(T value)
    {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // A 32-bit byte count comes first and no terminator follows, so "cup" takes 4 + 3 = 7 bytes.
    void text(const std::string& value)
    {
        put(static_cast<std::uint32_t>(value.size()));
        bytes_.append(value.data(), static_cast<qsizetype>(value.size()));
    }
    // With parts == 2 the z component is dropped, which suits texture coordinates that Assimp
    // keeps in three-component vectors.
    void vector(const aiVector3D& v, int parts = 3)
    {
        put(v.x);
        put(v.y);
        if (parts == 3)
            put(v.z);
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// The material library an OBJ file names, from its one "mtllib" line.
QString libraryOf(const QByteArray& obj)
{
    // The first match wins. Skipping 7 characters passes "mtllib " and trimming also removes the
    // '\r' of a CRLF line; a file without such a line gives an empty string, which drawnForm
    // refuses.
    for (const QByteArray& line : obj.split('\n'))
        if (line.startsWith("mtllib "))
            return QString::fromUtf8(line.mid(7).trimmed());
    return {};
}

bool readSource(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

// Records size and digest rather than the content, which ties the drawn form to the exact OBJ and
// MTL bytes it was made from.
void putSource(Writer& out, const QByteArray& bytes)
{
    out.put(static_cast<std::uint64_t>(bytes.size()));
    out.put(drawn::digest(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size())));
}

// The drawn form of one model, or why it has none: a model the generator
// writes is one object of one triangle mesh with normals, texture
// coordinates and a material of colours and factors.
QString drawnForm(const QString& objPath, QByteArray& drawnBytes)
{
    QByteArray obj, mtl;
    if (!readSource(objPath, obj))
        return QStringLiteral("it cannot be read");
    const QString library = libraryOf(obj);
    // A separator in the name could lead to another folder, so only a plain file name is accepted
    // and then looked up next to the OBJ file.
    if (library.isEmpty() || library.contains(QLatin1Char('/')) || library.contains(QLatin1Char('\\')))
        return QStringLiteral("it names no material library beside it");
    if (!readSource(QFileInfo(objPath).absoluteDir().filePath(library), mtl))
        return QStringLiteral("its material library cannot be read");

    // The importer owns the scene and everything reached from it, so it has to stay alive until
    // the last vertex and index has been copied out.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(objPath.toStdString(), drawn::postProcessing);
    if (!scene || !scene->mRootNode)
        return QStringLiteral("Assimp cannot read it: ") + QString::fromUtf8(importer.GetErrorString());
    const aiNode* object = nullptr;
    // Meshes hung directly on the root count as an object but leave the pointer null, so such a
    // model is refused below whether or not it also has children.
    int objects = scene->mRootNode->mNumMeshes > 0 ? 1 : 0;
    for (unsigned i = 0; i < scene->mRootNode->mNumChildren; ++i) {
        const aiNode* child = scene->mRootNode->mChildren[i];
        if (child->mNumMeshes > 0 || child->mNumChildren > 0) {
            object = child;
            ++objects;
        }
    }
    if (objects != 1 || !object || object->mNumMeshes != 1 || object->mNumChildren != 0)
        return QStringLiteral("it is not one object of one mesh");
    const aiMesh* mesh = scene->mMeshes[object->mMeshes[0]];
    // mPrimitiveTypes is a bit mask; testing for equality rather than for the bit also refuses
    // meshes that mix triangles with points or lines. Tangents are required too because they are
    // written for each vertex.
    if (mesh->mPrimitiveTypes != aiPrimitiveType_TRIANGLE || !mesh->HasNormals() || !mesh->HasTextureCoords(0) ||
        !mesh->HasTangentsAndBitangents() || mesh->mNumVertices == 0 || mesh->mNumFaces == 0)
        return QStringLiteral("its mesh is not of triangles with normals and texture coordinates");
    const aiMaterial* material =
        mesh->mMaterialIndex < scene->mNumMaterials ? scene->mMaterials[mesh->mMaterialIndex] : nullptr;
    if (!material)
        return QStringLiteral("its mesh has no material");
    for (int type = aiTextureType_NONE; type <= AI_TEXTURE_TYPE_MAX; ++type)
        if (material->GetTextureCount(static_cast<aiTextureType>(type)) > 0)
            return QStringLiteral("its material has an image");

    Writer out;
    for (const char c : drawn::magic)
        out.put(c);
    out.put(drawn::version);
    putSource(out, obj);
    putSource(out, mtl);
    out.text(library.toStdString());
    out.text(object->mName.C_Str());
    // Each bit records that the material really had the property. All eight floats are written
    // regardless, which keeps the block at a fixed size, and the bits let a reader tell an absent
    // factor from one that is 0.
    std::uint32_t present = 0;
    aiColor3D diffuse, emissive;
    ai_real roughness = 0, metallic = 0;
    if (material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
        present |= drawn::Diffuse;
    if (material->Get(AI_MATKEY_COLOR_EMISSIVE, emissive) == AI_SUCCESS)
        present |= drawn::Emissive;
    if (material->Get(AI_MATKEY_ROUGHNESS_FACTOR, roughness) == AI_SUCCESS)
        present |= drawn::Roughness;
    if (material->Get(AI_MATKEY_METALLIC_FACTOR, metallic) == AI_SUCCESS)
        present |= drawn::Metallic;
    out.put(present);
    for (const float value : {diffuse.r, diffuse.g, diffuse.b, emissive.r, emissive.g, emissive.b,
                              static_cast<float>(roughness), static_cast<float>(metallic)})
        out.put(value);
    out.put(static_cast<std::uint32_t>(mesh->mNumVertices));
    // Counts indices, not faces: 12 triangles give 36. The total is written before the faces are
    // visited, so the loop below must emit exactly three indices for each.
    out.put(static_cast<std::uint32_t>(3 * mesh->mNumFaces));
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        out.vector(mesh->mVertices[v]);
        out.vector(mesh->mTextureCoords[0][v], 2);
        out.vector(mesh->mNormals[v]);
        out.vector(mesh->mTangents[v]);
        out.vector(mesh->mBitangents[v]);
    }
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        // Leaving here discards the partly filled writer; drawnBytes is assigned only at the end,
        // so the caller never receives a truncated stream.
        if (mesh->mFaces[f].mNumIndices != 3)
            return QStringLiteral("a face is not a triangle");
        for (unsigned i = 0; i < 3; ++i)
            out.put(static_cast<std::uint32_t>(mesh->mFaces[f].mIndices[i]));
    }
    // Assimp fills this box only when bounding boxes are among the requested post-processing
    // steps, so drawn::postProcessing has to keep that one.
    out.vector(mesh->mAABB.mMin);
    out.vector(mesh->mAABB.mMax);
    drawnBytes = out.bytes();
    return {};
}

} // namespace

bool assets3d::writeDrawnModel(const QString& objPath, QString* why)
{
    QByteArray bytes;
    QString failure = drawnForm(objPath, bytes);
    if (failure.isEmpty()) {
        // completeBaseName drops only the last suffix, so "cup.v2.obj" keeps "cup.v2" as its base.
        // Opening the file this late means a refused model leaves an earlier drawn file as it was.
        const QFileInfo info(objPath);
        QFile file(
            info.absoluteDir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(drawn::extension)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            failure = QStringLiteral("its drawn form cannot be written");
    }
    // Also assigned on success, which clears any text left in the caller's string.
    if (why)
        *why = failure;
    return failure.isEmpty();
}

void assets3d::writeDrawnModels(const QString& folder, QStringList& failures)
{
    const QDir meshes(folder);
    // Subfolders are not entered, and sorting by name keeps the order of failures steady. A
    // refused model adds an entry such as "/m/cup.obj (it cannot be read)" and the loop goes on;
    // the list is appended to, not cleared.
    for (const QFileInfo& obj : meshes.entryInfoList({QStringLiteral("*.obj")}, QDir::Files, QDir::Name)) {
        QString why;
        if (!writeDrawnModel(obj.absoluteFilePath(), &why))
            failures << obj.absoluteFilePath() + QStringLiteral(" (") + why + QLatin1Char(')');
    }
}
