#pragma once

#include "Graph3D/GpuTexture.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace G3D {

struct WorkerJob;

// Which way an image's rows go into a texture. Images upload top row first
// either way here: a texture coordinate v of 0 is the image's top.
enum class TextureOrigin { TopLeft, BottomLeft };

// A holder of one GPU texture and the image name it came from. Shared by the
// library's cache and every shape object that lists it; `texture` goes absent
// when the library unloads its name or when loading failed.
class Texture {
public:
    // Wraps a texture made at run time; it has no name and is not cached.
    explicit Texture(GpuTexturePtr texture);
    // Holds `texture` (none for a failed load) under the image name `name`.
    Texture(const std::string& name, GpuTexturePtr texture);
    // Loads the resource image `name`.`ext` (mipmapped) and records `name`.
    Texture(const std::string& name, const std::string& ext, TextureOrigin origin);
    // A cube from the images names[0] … names[5] (".png"), faces +X, −X, +Y, −Y, +Z, −Z; no name.
    explicit Texture(const std::vector<std::string>& names);

    const GpuTexturePtr& texture() const { return texture_; }
    void setTexture(GpuTexturePtr texture) { texture_ = std::move(texture); }
    std::optional<std::string> getTextureName() const { return textureName_; }

private:
    GpuTexturePtr texture_;
    std::optional<std::string> textureName_;
};

using TexturePtr = std::shared_ptr<Texture>;

// Loads one resource image into a texture of the stored colours (GL_RGBA8)
// with a full mipmap chain, labelled with its name.
class TextureLoader {
public:
    TextureLoader(std::optional<std::string> name, std::optional<std::string> ext, TextureOrigin origin);
    // None on failure, reported as "Texture loading before engine started",
    // "ERROR::CREATING::TEXTURE::__<name> does not exist" or
    // "ERROR::CREATING::TEXTURE::__<name>__::<why>".
    GpuTexturePtr loadTextureFromBundle() const;

    // The two halves of loadTextureFromBundle, for loading on worker threads.
    // The image file, checked on the calling thread; none, with the cause
    // reported as above, when it does not exist or no engine is registered.
    std::optional<QString> imagePath() const;
    // The file's pixels, or why it could not be read; no OpenGL, any thread.
    struct Decoded {
        QImage image;
        std::string error;
    };
    static Decoded decode(const QString& path);
    // An image of the file's size and format for decode() to fill, read
    // from its header; a null one when the header cannot be read.
    static Decoded allocate(const QString& path);
    // Decodes into `decoded`'s image, reusing its pixels where it fits.
    static void decode(const QString& path, Decoded& decoded);
    // The decoded image as the texture, without its `levelsLeftOut` largest
    // levels (GpuTexture::fromImage); an image of one colour as one texel of
    // it, a black one as an alpha map. On the engine's thread.
    GpuTexturePtr upload(const Decoded& decoded, int levelsLeftOut = 0) const;
    // Every pixel of `image` holds the same bytes.
    static bool isOneColour(const QImage& image);
    // Every pixel of `image` is black, however opaque (a shadow's image): it
    // goes up as an alpha map, a quarter of the bytes, drawn the same.
    static bool isBlack(const QImage& image);

private:
    std::optional<std::string> _textureName;
    std::optional<std::string> _textureExtension;
    TextureOrigin _origin;
};

// Builds a cube texture in Preferences::MainPixelFormat from six resource
// images of one square size, without mipmaps.
class CubeTextureLoader {
public:
    explicit CubeTextureLoader(std::vector<std::string> names);
    // None on failure ("Texture loading before engine started", or "Cube map
    // loading failed" for a missing or unreadable face).
    GpuTexturePtr loadTextureFromBundle() const;
    // The pixels of `image` as bytes: red, green, blue, alpha (premultiplied),
    // the top row first.
    static std::vector<unsigned char> data(const QImage& image);

private:
    std::vector<std::string> textureNames;
    std::string _textureExtension = "png";
};

// The textures by image name, each loaded on its first request and shared.
// Main thread only.
class TextureLibrary {
public:
    static TextureLibrary& shared();

    // The cached texture of `name`, or a newly loaded one, cached even when
    // loading failed (so the failure is reported once). A name already cached
    // is returned whatever `ext` is asked for.
    TexturePtr getTexture(const std::string& name, const std::string& ext = "png");
    // The loading of every name in `names` not cached yet, as jobs for
    // runOnWorkers: each image is decoded on a worker thread and uploaded on
    // the calling thread. The names are cached at once, as getTexture caches
    // them (a failure too, reported as getTexture reports it); their holders
    // get the texture when its job is ready.
    std::vector<WorkerJob> loadJobs(const std::vector<std::string>& names, const std::string& ext = "png");
    // Releases the GPU texture of a cached name and forgets it; holders keep an empty Texture.
    void unloadTexture(const std::string& name, const std::string& ext = "png");

    // The widest, in pixels, that the image `name` is drawn: it is uploaded
    // from the smallest level of its chain that is at least that wide, and
    // whole where nothing is set. Set for an image already loaded from
    // another level, it is loaded again from the level now asked for (in
    // place: its holders draw the new one); 0 forgets the setting.
    void setDrawnWidth(const std::string& name, int pixels);
    // What setDrawnWidth last set for `name`; 0 when nothing is set.
    int drawnWidth(const std::string& name) const
    {
        const auto found = drawnWidths.find(name);
        return found == drawnWidths.end() ? 0 : found->second;
    }
    // The levels left out of the image `name` as it is uploaded now, for the
    // width it was said to be drawn at and the image's own width.
    int levelsLeftOut(const std::string& name, int imageWidth) const;

    bool isCached(const std::string& name) const { return cache.count(name) != 0; }

private:
    TextureLibrary() = default;
    std::map<std::string, TexturePtr> cache;
    std::map<std::string, int> drawnWidths;
    // The extension each cached name was loaded with and its image's own
    // width, for loading it again.
    std::map<std::string, std::string> extensions;
    std::map<std::string, int> imageWidths;
};

} // namespace G3D
