/*
 * Turns resource images into GPU textures and shares them by name. A load runs in three steps:
 * find the path, decode the pixels without OpenGL, then upload on the engine's thread; the library
 * runs them in a row or splits them into worker jobs. It hands out shared Texture holders rather
 * than GPU textures, so reloading or unloading a name changes what all owners of its holder see.
 * The maps beside the cache remember the extension, image width and drawn width, from which the
 * library decides how many large mipmap levels to skip and whether a reload is needed.
 */
#include "Graph3D/Texture.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Report.h"
#include "Graph3D/Util/Workers.h"

#include <QImageReader>
#include <QSysInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace G3D {

namespace {

// The width an image's levels are counted from: one for an image of one
// colour, which goes up as one texel whatever width it is drawn at.
int levelWidth(const QImage& image) { return TextureLoader::isOneColour(image) ? 1 : image.width(); }

} // namespace

Texture::Texture(GpuTexturePtr texture) : texture_(std::move(texture)) {}

// Goes straight to the loader, past the library: nothing is cached, and a width set with
// setDrawnWidth has no effect. The name is recorded even when loading fails and the texture stays
// null.
Texture::Texture(const std::string& name, const std::string& ext, TextureOrigin origin) : textureName_(name)
{
    texture_ = TextureLoader(name, ext, origin).loadTextureFromBundle();
}

Texture::Texture(const std::string& name, GpuTexturePtr texture) : texture_(std::move(texture)), textureName_(name) {}

Texture::Texture(const std::vector<std::string>& names) { texture_ = CubeTextureLoader(names).loadTextureFromBundle(); }

TextureLoader::TextureLoader(std::optional<std::string> name, std::optional<std::string> ext, TextureOrigin origin)
    : _textureName(std::move(name)), _textureExtension(std::move(ext)), _origin(origin)
{
}

std::optional<QString> TextureLoader::imagePath() const
{
    // The engine is checked before the file, so a load made too early is reported as such and not
    // as a missing image.
    if (!EngineInternal::engineDevice()) {
        report("Texture loading before engine started");
        return std::nullopt;
    }
    const std::string name = _textureName.value_or("");
    const QString path = Preferences::resourcePath(QStringLiteral("textures"), QString::fromStdString(name),
                                                   QString::fromStdString(_textureExtension.value_or("")));
    if (path.isEmpty()) {
        report("ERROR::CREATING::TEXTURE::__" + name + " does not exist");
        return std::nullopt;
    }
    return path;
}

TextureLoader::Decoded TextureLoader::allocate(const QString& path)
{
    QImageReader reader(path);
    Decoded decoded;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    // Where the header does not give both size and format the image stays null, and decode() lets
    // the reader make its own.
    if (size.isValid() && format != QImage::Format_Invalid)
        decoded.image = QImage(size, format);
    return decoded;
}

void TextureLoader::decode(const QString& path, Decoded& decoded)
{
    QImageReader reader(path);
    // Into the image made for it where its size and format match, a new one otherwise.
    if (!reader.read(&decoded.image)) {
        // A failed read may leave the prepared image non-null with unfinished pixels. upload()
        // tells failure by a null image, so it is cleared here.
        decoded.image = QImage();
        decoded.error = reader.errorString().toStdString();
    }
}

TextureLoader::Decoded TextureLoader::decode(const QString& path)
{
    Decoded decoded;
    decode(path, decoded);
    return decoded;
}

bool TextureLoader::isOneColour(const QImage& image)
{
    // Pixels are compared as whole bytes, so formats such as 1-bit images are turned down. For an
    // indexed image the indices are compared, not the colours they stand for.
    if (image.isNull() || image.depth() % 8 != 0)
        return false;
    const auto bytes = static_cast<std::size_t>(image.depth() / 8);
    const uchar* first = image.constScanLine(0);
    for (int y = 0; y < image.height(); ++y) {
        // Each row is fetched by its own address because rows can end in padding: three 24-bit
        // pixels take 9 bytes of a 12-byte row, and the last 3 must not be compared.
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (std::memcmp(row + bytes * static_cast<std::size_t>(x), first, bytes) != 0)
                return false;
    }
    return true;
}

bool TextureLoader::isBlack(const QImage& image)
{
    if (image.isNull())
        return false;
    // The colour's bytes of each 32-bit pixel: none in one of ARGB32, the first three of RGBA8888.
    std::uint32_t colour = 0;
    // ARGB32 is defined as a native 32-bit value with alpha on top, so its mask does not depend on
    // byte order. RGBA8888 is defined by its bytes in memory, so alpha is the top byte on a
    // little-endian machine and the lowest on a big-endian one. For example, half-opaque black
    // reads 0x80000000 in ARGB32, and masking leaves 0; a blue of 1 reads 0x80000001 and fails.
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        colour = 0x00FFFFFFu;
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        colour = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 0x00FFFFFFu : 0xFFFFFF00u;
        break;
    // Any other format counts as not black and is uploaded with all its channels.
    default:
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] & colour)
                return false;
    }
    return true;
}

GpuTexturePtr TextureLoader::upload(const Decoded& decoded, int levelsLeftOut) const
{
    const std::string name = _textureName.value_or("");
    std::string error = decoded.error;
    // An image of one colour is drawn the same from one texel, whatever its
    // size and however it is filtered; a black one of many alphas from its alpha alone.
    const bool oneColour = isOneColour(decoded.image);
    // One colour is tested first, so a plain black image becomes a single RGBA texel; GL_R8 is
    // left for black images whose alpha varies. A null image fails both tests and is caught below.
    const GLenum format = !oneColour && isBlack(decoded.image) ? GL_R8 : GL_RGBA8;
    auto texture = decoded.image.isNull()
                       ? nullptr
                       : GpuTexture::fromImage(EngineInternal::engineDevice(),
                                               oneColour ? decoded.image.copy(0, 0, 1, 1) : decoded.image, format, true,
                                               &error, oneColour ? 0 : levelsLeftOut);
    if (!texture) {
        report("ERROR::CREATING::TEXTURE::__" + name + "__::" + error);
        return nullptr;
    }
    texture->setLabel(name);
    return texture;
}

GpuTexturePtr TextureLoader::loadTextureFromBundle() const
{
    const auto path = imagePath();
    return path ? upload(decode(*path)) : nullptr;
}

CubeTextureLoader::CubeTextureLoader(std::vector<std::string> names) : textureNames(std::move(names)) {}

std::vector<unsigned char> CubeTextureLoader::data(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // The buffer is packed at four bytes a pixel, so row y starts at 4 * width * y: in an image 16
    // wide, row 2 starts at byte 128. A null image gives an empty vector.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(4 * rgba.width() * rgba.height()), 0);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(bytes.data() + static_cast<std::size_t>(4 * rgba.width() * y), rgba.constScanLine(y),
                    static_cast<std::size_t>(4 * rgba.width()));
    return bytes;
}

GpuTexturePtr CubeTextureLoader::loadTextureFromBundle() const
{
    const auto device = EngineInternal::engineDevice();
    if (!device) {
        report("Texture loading before engine started");
        return nullptr;
    }
    std::array<QImage, 6> faces;
    // Fewer than six names fail before any file is read; names after the sixth are ignored.
    bool complete = textureNames.size() >= faces.size();
    for (std::size_t i = 0; complete && i < faces.size(); ++i) {
        const QString path =
            Preferences::resourcePath(QStringLiteral("textures"), QString::fromStdString(textureNames[i]),
                                      QString::fromStdString(_textureExtension));
        if (path.isEmpty()) {
            complete = false;
            break;
        }
        // The bytes as data() gives them, uploaded unchanged.
        const QImage read(path);
        if (read.isNull()) {
            complete = false;
            break;
        }
        const QImage premultiplied = read.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        // The premultiplied bytes are relabelled as plain RGBA8888, so a later conversion does not
        // take them for premultiplied and divide by alpha. This QImage only borrows the buffer,
        // which goes at the end of the loop pass, hence the deep copy.
        faces[i] = QImage(premultiplied.constBits(), premultiplied.width(), premultiplied.height(),
                          premultiplied.bytesPerLine(), QImage::Format_RGBA8888)
                       .copy();
    }
    // One bad face gives up the whole cube, and whichever step failed, a single message is
    // reported.
    auto texture = complete ? GpuTexture::cube(device, faces, Preferences::MainPixelFormat, false) : nullptr;
    if (!texture)
        report("Cube map loading failed");
    return texture;
}

TextureLibrary& TextureLibrary::shared()
{
    // Kept for the process; what it holds goes when the application object goes.
    static auto* library = [] {
        auto* made = new TextureLibrary;
        GpuDevice::onApplicationEnd([made] {
            // The holders are emptied before the cache is cleared, because shape objects may still
            // own them: clearing the map alone would leave their GPU textures alive past the
            // application object.
            for (auto& [name, texture] : made->cache)
                texture->setTexture(nullptr);
            made->cache.clear();
            made->extensions.clear();
            made->imageWidths.clear();
            made->drawnWidths.clear();
        });
        return made;
    }();
    return *library;
}

TexturePtr TextureLibrary::getTexture(const std::string& name, const std::string& ext)
{
    // Only the name is the key, and an empty holder from a failed load is a hit too, so a failed
    // name is not tried again until it is unloaded.
    if (const auto found = cache.find(name); found != cache.end())
        return found->second;
    TextureLoader loader(name, ext, TextureOrigin::TopLeft);
    auto texture = std::make_shared<Texture>(name, nullptr);
    if (const auto path = loader.imagePath()) {
        const auto decoded = TextureLoader::decode(*path);
        texture->setTexture(loader.upload(decoded, levelsLeftOut(name, decoded.image.width())));
        // Stored as the width levels are counted from, which is 1 for an image of one colour, so
        // that setDrawnWidth can compare it with the uploaded texture.
        imageWidths[name] = levelWidth(decoded.image);
    }
    cache.emplace(name, texture);
    extensions[name] = ext;
    return texture;
}

int TextureLibrary::levelsLeftOut(const std::string& name, int imageWidth) const
{
    const auto found = drawnWidths.find(name);
    if (found == drawnWidths.end() || found->second <= 0)
        return 0;
    int left = 0;
    // Halves the width while the next level is still wide enough. An image 1024 wide drawn at 200
    // tries 512 and 256, stops at 128 and leaves out 2 levels, so it goes up 256 wide. An image
    // narrower than the drawn width loses none. The loop ends because the drawn width is above 0
    // here and the shifted width falls to 0.
    while ((imageWidth >> (left + 1)) >= found->second)
        ++left;
    return left;
}

void TextureLibrary::setDrawnWidth(const std::string& name, int pixels)
{
    if (pixels > 0)
        drawnWidths[name] = pixels;
    else
        drawnWidths.erase(name);
    // Not loaded yet, the setting waits for the load; loaded, the image is
    // read again only when another level is wanted.
    const auto found = cache.find(name);
    const auto width = imageWidths.find(name);
    if (found == cache.end() || !found->second->texture() || width == imageWidths.end())
        return;
    const int wanted = levelsLeftOut(name, width->second);
    // Compares the level now wanted with the one uploaded. With a 1024-wide image held at 256, a
    // drawn width of 200 changes nothing, while 300 wants 512 and reads the file again. An image
    // of one colour has width 1 on both sides and is not read again.
    if (std::max(1, width->second >> wanted) == found->second->texture()->width())
        return;
    const TextureLoader loader(name, extensions[name], TextureOrigin::TopLeft);
    const auto path = loader.imagePath();
    if (!path)
        return;
    // The pixels were not kept after the first upload, so moving to another level means decoding
    // the whole file again, on the calling thread.
    const auto decoded = TextureLoader::decode(*path);
    // When the new upload fails, the holder keeps the texture it has. On success the same holder
    // is refilled, so its owners need no new pointer.
    if (auto texture = loader.upload(decoded, levelsLeftOut(name, decoded.image.width()))) {
        found->second->setTexture(std::move(texture));
        imageWidths[name] = levelWidth(decoded.image);
    }
}

std::vector<WorkerJob> TextureLibrary::loadJobs(const std::vector<std::string>& names, const std::string& ext)
{
    std::vector<WorkerJob> jobs;
    for (const auto& name : names) {
        if (cache.count(name))
            continue;
        TextureLoader loader(name, ext, TextureOrigin::TopLeft);
        const auto path = loader.imagePath();
        if (!path) {
            // The missing file was just reported by imagePath(); caching an empty holder keeps
            // later requests from reporting it again.
            cache.emplace(name, std::make_shared<Texture>(name, nullptr));
            continue;
        }
        // Held by the cache from now on, so a name listed twice is read once.
        auto texture = std::make_shared<Texture>(name, nullptr);
        cache.emplace(name, texture);
        // The job's three functions share this one buffer: the last fills it with an empty image
        // of the right size, the first decodes into it on a worker, and the second uploads it and
        // then clears it, so the pixels do not live as long as the job list.
        auto decoded = std::make_shared<TextureLoader::Decoded>();
        extensions[name] = ext;
        jobs.push_back({[decoded, path = *path] { TextureLoader::decode(path, *decoded); },
                        [this, decoded, loader, texture, name] {
                            // The levels are worked out at upload and not when the job is made, so
                            // a drawn width set in between still counts.
                            texture->setTexture(loader.upload(*decoded, levelsLeftOut(name, decoded->image.width())));
                            imageWidths[name] = levelWidth(decoded->image);
                            *decoded = {};
                        },
                        false,
                        // The pixels' buffer is made here, on the calling thread.
                        [decoded, path = *path] { *decoded = TextureLoader::allocate(path); }});
    }
    return jobs;
}

void TextureLibrary::unloadTexture(const std::string& name, const std::string&)
{
    const auto found = cache.find(name);
    if (found == cache.end())
        return;
    // Emptying the shared holder drops the texture for its other owners too; erasing the cache
    // entry alone would not. A later getTexture makes a new holder, which the old owners do not
    // see.
    found->second->setTexture(nullptr);
    cache.erase(found);
    extensions.erase(name);
    // The drawnWidths entry is kept on purpose of the next load, which leaves out levels by the
    // same setting.
    imageWidths.erase(name);
}

} // namespace G3D
