/*
 * Loads a model from its prepared binary form beside the OBJ file. readDrawnForm() maps that file,
 * reads its header through Fields, checks that the OBJ file and its material library still have
 * the recorded sizes and digests, and only then builds the mesh. Reading is strictly sequential,
 * so the order of the calls is the file's layout. A failed check gives no model rather than a
 * partial one.
 */
#include "Graph3D/DrawnModelFormat.h"
#include "Graph3D/ParsedModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace G3D {

namespace {

// A file's bytes mapped for reading, unmapped when it goes.
class Mapped {
public:
    explicit Mapped(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            return;
        size_ = static_cast<std::size_t>(file_.size());
        // An empty file is not mapped: bytes_ stays null while ok() is true, and a digest over
        // zero bytes does not touch the pointer.
        if (size_ > 0)
            bytes_ = file_.map(0, file_.size());
        ok_ = size_ == 0 || bytes_;
    }
    bool ok() const { return ok_; }
    const unsigned char* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }
    std::uint64_t digest() const { return drawn::digest(bytes_, size_); }

private:
    // Owns the mapping behind bytes_, so the pointer is valid only as long as this object.
    QFile file_;
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

// Reads the drawn file's fields in order; a read past its end fails every later one.
class Fields {
public:
    Fields(const unsigned char* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}

    template <typename T>
    T next()
    {
        T value{};
        // A failed read returns a zero value, so a caller can read several fields in a row and
        // test failed() once afterwards.
        if (!take(&value, sizeof value))
            failed_ = true;
        return value;
    }
    std::string text()
    {
        const auto length = next<std::uint32_t>();
        // The length is checked against the limit and the bytes left before the string is built,
        // so a damaged length neither allocates much nor reads past the mapping.
        if (failed_ || length > drawn::longestName || std::size_t(end_ - at_) < length) {
            failed_ = true;
            return {};
        }
        std::string read(reinterpret_cast<const char*>(at_), length);
        at_ += length;
        return read;
    }
    // `count` floats into `out`.
    bool floats(float* out, std::size_t count) { return take(out, count * sizeof(float)); }
    std::size_t left() const { return std::size_t(end_ - at_); }
    bool failed() const { return failed_; }

private:
    bool take(void* out, std::size_t size)
    {
        if (failed_ || left() < size) {
            failed_ = true;
            return false;
        }
        // Copied rather than cast, because fields after the variable-length names can lie at
        // unaligned addresses.
        std::memcpy(out, at_, size);
        at_ += size;
        return true;
    }
    const unsigned char* at_;
    const unsigned char* end_;
    bool failed_ = false;
};

// Whether `path` holds the bytes of the given size and digest.
bool sourceMatches(const QString& path, std::uint64_t size, std::uint64_t digest)
{
    // Comparing sizes first spares mapping and digesting a file that has plainly changed.
    if (static_cast<std::uint64_t>(QFileInfo(path).size()) != size)
        return false;
    const Mapped source(path);
    return source.ok() && source.size() == size && source.digest() == digest;
}

} // namespace

std::optional<ParsedModel> ParsedModel::readDrawnForm(const QString& path)
{
    const QFileInfo info(path);
    const QString drawnPath =
        info.absoluteDir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(drawn::extension));
    if (!QFileInfo::exists(drawnPath) || QFileInfo(drawnPath).size() > qint64(drawn::largestFile))
        return std::nullopt;
    const Mapped file(drawnPath);
    if (!file.ok())
        return std::nullopt;
    Fields fields(file.bytes(), file.size());
    char magic[8];
    for (char& c : magic)
        c = fields.next<char>();
    // The tests run left to right: the version is read only once the magic has matched.
    if (fields.failed() || std::string_view(magic, 8) != drawn::magic || fields.next<std::uint32_t>() != drawn::version)
        return std::nullopt;
    const auto objSize = fields.next<std::uint64_t>();
    const auto objDigest = fields.next<std::uint64_t>();
    const auto mtlSize = fields.next<std::uint64_t>();
    const auto mtlDigest = fields.next<std::uint64_t>();
    const std::string library = fields.text();
    std::string name = fields.text();
    // A name holding a slash or backslash is refused, so the library is looked up by a bare name
    // in the model's own directory.
    if (fields.failed() || library.empty() || library.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    // Made from these very files, or not taken.
    if (!sourceMatches(path, objSize, objDigest) ||
        !sourceMatches(info.absoluteDir().filePath(QString::fromStdString(library)), mtlSize, mtlDigest))
        return std::nullopt;

    const auto present = fields.next<std::uint32_t>();
    float values[8];
    fields.floats(values, 8);
    const auto vertexCount = fields.next<std::uint32_t>();
    const auto indexCount = fields.next<std::uint32_t>();
    // The bytes that must follow the counts, box included. For 3 vertices and 3 indices this is (3
    // * 14 + 6) * 4 + 3 * 4 = 204; requiring exactly that rejects truncated files as well as
    // trailing data.
    const std::size_t rest = (std::size_t(vertexCount) * drawn::floatsPerVertex + 6) * sizeof(float) +
                             std::size_t(indexCount) * sizeof(std::uint32_t);
    if (fields.failed() || vertexCount == 0 || indexCount == 0 || indexCount % 3 != 0 || fields.left() != rest)
        return std::nullopt;

    ParsedModel parsed;
    Object& object = parsed.objects.emplace_back();
    object.name = std::move(name);
    object.vertices.resize(vertexCount);
    for (auto& vertex : object.vertices) {
        float v[drawn::floatsPerVertex];
        fields.floats(v, drawn::floatsPerVertex);
        vertex.position = Float3(v[0], v[1], v[2]);
        // The format stores no vertex colour, so opaque white is filled in.
        vertex.color = glm::vec4(1, 1, 1, 1);
        vertex.textureCoordinate = glm::vec2(v[3], v[4]);
        vertex.normal = Float3(v[5], v[6], v[7]);
        vertex.tangent = Float3(v[8], v[9], v[10]);
        vertex.bitangent = Float3(v[11], v[12], v[13]);
    }
    object.indices.resize(indexCount);
    for (auto& index : object.indices) {
        index = fields.next<std::uint32_t>();
        // One index outside the vertices rejects the whole model, so the indices handed on all
        // name an existing vertex.
        if (index >= vertexCount)
            return std::nullopt;
    }
    float box[6];
    fields.floats(box, 6);
    if (fields.failed())
        return std::nullopt;
    object.box = BoundingBox{{box[0], box[1], box[2]}, {box[3], box[4], box[5]}};

    Range& range = object.ranges.emplace_back();
    range.count = indexCount;
    // Absent values are stored as zero, so the mask decides, not the number: with present = 5 only
    // colour and roughness are set, and the others keep the material's defaults.
    if (present & drawn::Diffuse)
        range.material.color = Float3(values[0], values[1], values[2]);
    if (present & drawn::Emissive)
        range.material.emissionColor = Float3(values[3], values[4], values[5]);
    if (present & drawn::Roughness)
        range.material.roughness = values[6];
    if (present & drawn::Metallic)
        range.material.metallic = values[7];
    parsed.readDrawn = true;
    return parsed;
}

} // namespace G3D
