/*
 * Reads a narrow form of OBJ file and builds the Assimp scene for it, in place of Assimp's own OBJ
 * importer. PlainObjImporter takes the text line by line through forEachLine and Line, then reads
 * the material library beside it, and fills the scene only after every check has passed. Whatever
 * does not fit the form throws NotPlain; Assimp's BaseImporter catches it, so the read yields no
 * scene and an error text. usePlainObjReader must run on an importer before that importer reads a
 * file.
 */
#include "Graph3D/PlainObjReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/fast_atof.h>
#include <assimp/importerdesc.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace G3D {

namespace {

// A file outside the plain form: the general reader reads it instead.
struct NotPlain : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What Assimp's number parser throws here: the words it was given are dropped.
struct NotANumber : NotPlain {
    template <typename... Words>
    explicit NotANumber(Words&&...) : NotPlain("a number cannot be read")
    {
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One line of the text, without its end.
class Line {
public:
    // Points into the text without owning it, so a Line and the views word() returns are valid
    // only while the text lives. Reading moves at_ forward; nothing moves it back.
    Line(const char* begin, const char* end) : at_(begin), end_(end) {}

    // Skips blanks first, so trailing blanks do not count as content.
    bool done()
    {
        skipBlanks();
        return at_ == end_;
    }
    // Gives an empty view at the line's end instead of throwing; the callers that need a word
    // check for that.
    std::string_view word()
    {
        skipBlanks();
        const char* start = at_;
        while (at_ != end_ && !isBlank(*at_))
            ++at_;
        return {start, static_cast<std::size_t>(at_ - start)};
    }
    // The line's only word after its keyword.
    std::string name()
    {
        const auto found = word();
        // Refuses both a missing name and a second word: "usemtl a b" is not plain.
        if (found.empty() || !done())
            throw NotPlain("a name is not one word");
        return std::string(found);
    }
    // A number as Assimp's reader reads it, which must end at a blank or the line's end.
    ai_real real()
    {
        skipBlanks();
        if (at_ == end_)
            throw NotPlain("a number is missing");
        // Assimp's parser stops at the first character that is not part of
        // a number; it reads from a copy of the word, which ends with a zero.
        const auto text = std::string(word());
        ai_real value = 0;
        const char* stop = Assimp::fast_atoreal_move<ai_real, NotANumber>(text.c_str(), value);
        // "1.5x" stops at the x and is refused, not read as 1.5.
        if (*stop != '\0')
            throw NotPlain("a number is followed by other characters");
        return value;
    }
    // A one-based index, positive and written in digits only.
    unsigned index(char terminator)
    {
        unsigned value = 0;
        const char* start = at_;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') {
            // Tested before the multiplication: a value that passes is at most 100000000, so the
            // result is at most 1000000009 and fits 32 bits.
            if (value > 100000000u)
                throw NotPlain("an index is too large");
            value = value * 10 + static_cast<unsigned>(*at_ - '0');
            ++at_;
        }
        // "-1" stops before its first digit and "0" leaves the value zero. OBJ's relative,
        // negative indices are therefore refused here.
        if (at_ == start || value == 0)
            throw NotPlain("an index is not a positive number");
        // With a terminator the character must follow and is consumed, ready for the next index.
        // Zero marks a corner's last index, which must end at a blank or the line's end. "3/4"
        // fails for want of the second slash, "3//5" because the middle index has no digits.
        if (terminator) {
            if (at_ == end_ || *at_ != terminator)
                throw NotPlain("a corner does not give all three indices");
            ++at_;
        } else if (at_ != end_ && !isBlank(*at_)) {
            throw NotPlain("a corner does not give all three indices");
        }
        return value;
    }
    // Does not skip blanks: call done() or skipBlanks() first.
    bool startsWith(char c) const { return at_ != end_ && *at_ == c; }
    void skipBlanks()
    {
        while (at_ != end_ && isBlank(*at_))
            ++at_;
    }

private:
    const char* at_;
    const char* end_;
};

// Calls `each` with every line of `text` that is neither blank nor a comment.
template <typename Each>
void forEachLine(const QByteArray& text, Each&& each)
{
    const char* at = text.constData();
    const char* const end = at + text.size();
    while (at != end) {
        const char* lineEnd = at;
        while (lineEnd != end && *lineEnd != '\n')
            ++lineEnd;
        // Found before the carriage return is cut off, so the next line starts behind the newline.
        // A last line without a newline ends the loop in the same way.
        const char* next = lineEnd == end ? end : lineEnd + 1;
        // Accepts CRLF files. The first test keeps an empty line from looking at the character
        // before it.
        if (lineEnd != at && lineEnd[-1] == '\r')
            --lineEnd;
        Line line(at, lineEnd);
        // done() also moves to the first character that is not blank, which startsWith() then
        // tests, so indented comments are skipped too. A comment behind values is not cut off: "v
        // 1 2 3 # x" reaches the callback whole and is refused there.
        if (!line.done() && !line.startsWith('#'))
            each(line);
        at = next;
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NotPlain("the file cannot be opened");
    return file.readAll();
}

// The values are optional so that readMaterial can tell one not given from one given as zero, and
// refuse both repeats and gaps.
struct PlainMaterial {
    std::string name;
    std::optional<aiColor3D> diffuse, emissive;
    std::optional<ai_real> roughness, metallic;
};

// Accepts a library of exactly one material: newmtl first, then Kd, Ke, Pr and Pm once each, in
// any order.
PlainMaterial readMaterial(const QString& path)
{
    PlainMaterial material;
    bool named = false;
    const auto colour = [](Line& line, std::optional<aiColor3D>& into) {
        if (into)
            throw NotPlain("a colour is given twice");
        // Filled completely before it is stored, so `into` never holds part of a colour.
        aiColor3D value;
        value.r = line.real();
        value.g = line.real();
        value.b = line.real();
        if (!line.done())
            throw NotPlain("a colour has more than three parts");
        into = value;
    };
    const auto factor = [](Line& line, std::optional<ai_real>& into) {
        if (into)
            throw NotPlain("a factor is given twice");
        into = line.real();
        if (!line.done())
            throw NotPlain("a factor has more than one part");
    };
    // The temporary text lives until forEachLine returns. What must outlast it is copied, as
    // name() does.
    forEachLine(readAll(path), [&](Line& line) {
        const auto keyword = line.word();
        if (keyword == "newmtl") {
            if (named)
                throw NotPlain("the library holds more than one material");
            named = true;
            material.name = line.name();
        } else if (!named) {
            throw NotPlain("a material's value before its name");
        } else if (keyword == "Kd") {
            colour(line, material.diffuse);
        } else if (keyword == "Ke") {
            colour(line, material.emissive);
        } else if (keyword == "Pr") {
            factor(line, material.roughness);
        } else if (keyword == "Pm") {
            factor(line, material.metallic);
        } else {
            // Refusing an unknown keyword, a texture map for instance, keeps a property from being
            // lost without notice.
            throw NotPlain("the library holds more than colours and factors");
        }
    });
    // InternReadFile dereferences the four optionals without a test and relies on this check.
    if (!named || !material.diffuse || !material.emissive || !material.roughness || !material.metallic)
        throw NotPlain("the material lacks a colour or a factor");
    return material;
}

class PlainObjImporter : public Assimp::BaseImporter {
public:
    bool CanRead(const std::string& file, Assimp::IOSystem*, bool) const override
    {
        // Goes by the name alone, in lower case: "a.obj" is taken, "a.OBJ" is not. The length test
        // also keeps size() - 4 from wrapping around. Whether the content is plain shows only
        // during the read.
        return file.size() > 4 && file.compare(file.size() - 4, 4, ".obj") == 0;
    }

    const aiImporterDesc* GetInfo() const override
    {
        // Static, because the caller gets a pointer to it. The last field, the extension, is what
        // Assimp finds an importer by.
        static const aiImporterDesc description = {"Plain OBJ reader",
                                                   "",
                                                   "",
                                                   "The OBJ form the project's asset generator writes",
                                                   aiImporterFlags_SupportTextFlavour,
                                                   0,
                                                   0,
                                                   0,
                                                   0,
                                                   "obj"};
        return &description;
    }

protected:
    void InternReadFile(const std::string& file, aiScene* scene, Assimp::IOSystem*) override
    {
        // The contents are read with QFile, not through the IOSystem Assimp passes in.
        const QString path = QString::fromStdString(file);
        // Moves forward only, and each keyword is accepted in one part: mtllib, o, then the v, vt
        // and vn lines, usemtl, and the faces. A second object or material, or a vertex after
        // usemtl, thus ends in the last branch. The lists are also complete before the first face,
        // so its indices can be checked at once.
        enum class Part { Library, Object, Data, Faces } part = Part::Library;
        std::string library, objectName, materialName;
        std::vector<aiVector3D> positions, coordinates, normals;
        // Every corner's position, texture coordinate and normal, a face after another.
        std::vector<unsigned> corners;
        forEachLine(readAll(path), [&](Line& line) {
            const auto keyword = line.word();
            if (keyword == "mtllib" && part == Part::Library) {
                library = line.name();
                part = Part::Object;
            } else if (keyword == "o" && part == Part::Object) {
                objectName = line.name();
                part = Part::Data;
            } else if ((keyword == "v" || keyword == "vn") && part == Part::Data) {
                aiVector3D value;
                value.x = line.real();
                value.y = line.real();
                value.z = line.real();
                if (!line.done())
                    throw NotPlain("a vector has more than three parts");
                (keyword == "v" ? positions : normals).push_back(value);
            } else if (keyword == "vt" && part == Part::Data) {
                aiVector3D value;
                value.x = line.real();
                value.y = line.real();
                if (!line.done())
                    throw NotPlain("a texture coordinate has more than two parts");
                // The third component stays at the zero aiVector3D starts with.
                coordinates.push_back(value);
            } else if (keyword == "usemtl" && part == Part::Data) {
                materialName = line.name();
                part = Part::Faces;
            } else if (keyword == "f" && part == Part::Faces) {
                for (int corner = 0; corner < 3; ++corner) {
                    // index() does not skip blanks itself, so they are allowed between corners but
                    // not inside one: "1/ 2/3" is refused.
                    line.skipBlanks();
                    const unsigned position = line.index('/');
                    const unsigned coordinate = line.index('/');
                    const unsigned normal = line.index(0);
                    // The indices are still one-based here, so one equal to the list's size names
                    // its last entry.
                    if (position > positions.size() || coordinate > coordinates.size() || normal > normals.size())
                        throw NotPlain("an index lies outside the file's list");
                    // Stored zero-based, three numbers to a corner: "f 1/1/1 2/2/1 3/3/1" adds 0 0
                    // 0, 1 1 0, 2 2 0.
                    corners.insert(corners.end(), {position - 1, coordinate - 1, normal - 1});
                }
                // A fourth corner is left over here and refused; a face with fewer than three has
                // already failed in index().
                if (!line.done())
                    throw NotPlain("a face is not a triangle");
            } else {
                throw NotPlain("a line outside the plain form");
            }
        });
        // Also catches a file that ends before its faces, including an empty one, so the names
        // used below have been read.
        if (corners.empty())
            throw NotPlain("the file holds no face");
        // QDir::filePath returns an absolute path unchanged, so a name with separators is refused
        // before it is joined to the folder.
        if (library.find_first_of("/\\") != std::string::npos)
            throw NotPlain("the material library lies outside the model's folder");
        const PlainMaterial material =
            readMaterial(QFileInfo(path).absoluteDir().filePath(QString::fromStdString(library)));
        if (material.name != materialName)
            throw NotPlain("the face's material is not the library's");

        // As Assimp's reader builds it: a root named after the file, holding
        // the object's node, whose one mesh has a vertex for every corner.
        auto mesh = std::make_unique<aiMesh>();
        mesh->mName = objectName;
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        // One triangle gives nine numbers, hence three vertices. Vertices are not shared: two
        // triangles with a common edge give six, and merging them is left to post-processing.
        const auto vertexCount = static_cast<unsigned>(corners.size() / 3);
        mesh->mNumVertices = vertexCount;
        // The arrays come from new[] because aiMesh deletes them itself.
        mesh->mVertices = new aiVector3D[vertexCount];
        mesh->mNormals = new aiVector3D[vertexCount];
        mesh->mTextureCoords[0] = new aiVector3D[vertexCount];
        mesh->mNumUVComponents[0] = 2;
        for (unsigned v = 0; v < vertexCount; ++v) {
            mesh->mVertices[v] = positions[corners[3 * v]];
            mesh->mTextureCoords[0][v] = coordinates[corners[3 * v + 1]];
            mesh->mNormals[v] = normals[corners[3 * v + 2]];
        }
        mesh->mNumFaces = vertexCount / 3;
        mesh->mFaces = new aiFace[mesh->mNumFaces];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            aiFace& face = mesh->mFaces[f];
            face.mNumIndices = 3;
            // The corners were stored in face order, so face 2 simply takes vertices 6, 7 and 8.
            face.mIndices = new unsigned[3]{3 * f, 3 * f + 1, 3 * f + 2};
        }
        mesh->mMaterialIndex = 0;

        auto made = std::make_unique<aiMaterial>();
        const aiString name(material.name);
        // AddProperty copies the value, so the material does not depend on the locals it is filled
        // from.
        made->AddProperty(&name, AI_MATKEY_NAME);
        made->AddProperty(&*material.diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        made->AddProperty(&*material.emissive, 1, AI_MATKEY_COLOR_EMISSIVE);
        made->AddProperty(&*material.roughness, 1, AI_MATKEY_ROUGHNESS_FACTOR);
        made->AddProperty(&*material.metallic, 1, AI_MATKEY_METALLIC_FACTOR);

        auto root = std::make_unique<aiNode>(QFileInfo(path).fileName().toStdString());
        // A plain pointer until it is put into the root's children; from then on the root deletes
        // it.
        auto* object = new aiNode(objectName);
        object->mParent = root.get();
        object->mNumMeshes = 1;
        object->mMeshes = new unsigned[1]{0};
        root->mNumChildren = 1;
        root->mChildren = new aiNode* [1] { object };

        // The scene takes ownership here, after the last check that can refuse the file, so a
        // refused file leaves it untouched. Each count must match its array, as the scene's
        // destructor goes by the counts.
        scene->mRootNode = root.release();
        scene->mNumMeshes = 1;
        scene->mMeshes = new aiMesh* [1] { mesh.release() };
        scene->mNumMaterials = 1;
        scene->mMaterials = new aiMaterial* [1] { made.release() };
    }
};

} // namespace

void usePlainObjReader(Assimp::Importer& importer)
{
    // Assimp asks its importers in order, so its own OBJ importer has to go first or it would take
    // the file. Unregistering hands the importer back to the caller, hence the delete.
    if (auto* general = importer.GetImporter("obj")) {
        importer.UnregisterLoader(general);
        delete general;
    }
    // The Importer owns what is registered and deletes it with itself. Other Importer objects keep
    // their own OBJ reader.
    importer.RegisterLoader(new PlainObjImporter);
}

} // namespace G3D
