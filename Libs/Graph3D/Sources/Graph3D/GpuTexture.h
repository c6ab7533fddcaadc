#pragma once

#include <QImage>
#include <QtGui/qopengl.h>

#include <array>
#include <memory>
#include <string>

class QOpenGLTexture;

namespace G3D {

class GpuDevice;

// A texture of the device's share group: a 2D image, a cube of six faces or
// a multisampled render target. It is made in the device's own context, so
// it can be released whenever the device still exists; one left over after
// the device has gone went with its context. Main thread only.
class GpuTexture {
public:
    enum class Kind { Texture2D, Cube, Multisample2D };

    // An empty texture of `format`; none when the size is not positive or the
    // device cannot make it. `samples` above 1 makes a multisampled one.
    static std::shared_ptr<GpuTexture> make(const std::shared_ptr<GpuDevice>& device, int width, int height,
                                            GLenum format, int samples = 1);
    // As make(), but the storage is allocated when the texture is first
    // used (its id asked for, or read): a target no pass draws into costs no
    // memory. None when the size is not positive or there is no device; one
    // whose storage the device then cannot give has the id 0.
    static std::shared_ptr<GpuTexture> reserve(const std::shared_ptr<GpuDevice>& device, int width, int height,
                                               GLenum format, int samples = 1);
    // `image` (any format, converted to RGBA8888) uploaded top row first into
    // a texture of `format`, with a full mipmap chain when asked. None, with
    // the reason in `error`, when the device cannot make it. GL_R8 makes an
    // alpha map: the image's alpha alone, a byte a texel, which samples as
    // black with that alpha (the image itself where its colour is black).
    // A mipmapped one may leave out the `levelsLeftOut` largest levels of
    // the chain (as many as leave a level of one pixel or more): its level 0
    // is then the device's own level `levelsLeftOut` of the image, and the
    // levels below it are those the whole chain has, so that the image
    // looks the same wherever it is drawn no larger than that level.
    static std::shared_ptr<GpuTexture> fromImage(const std::shared_ptr<GpuDevice>& device, const QImage& image,
                                                 GLenum format, bool mipmapped, std::string* error = nullptr,
                                                 int levelsLeftOut = 0);
    // A cube from six square faces of one size, in the order +X, −X, +Y, −Y, +Z, −Z.
    static std::shared_ptr<GpuTexture> cube(const std::shared_ptr<GpuDevice>& device,
                                            const std::array<QImage, 6>& faces, GLenum format, bool mipmapped,
                                            std::string* error = nullptr);

    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    Kind kind() const { return kind_; }
    GLenum target() const;
    // Allocates a reserved texture's storage first.
    GLuint id() const;
    // The texture has its storage: a made one always, a reserved one once used.
    bool hasStorage() const { return texture_ != nullptr && !storagePending_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    int mipLevels() const { return mipLevels_; }
    GLenum format() const { return format_; }
    const std::string& label() const { return label_; }
    void setLabel(const std::string& label) { label_ = label; }

    // Replaces level 0 of a 2D texture with `image`, which must have its size
    // (converted to RGBA8888, top row first). False when it cannot.
    bool replace(const QImage& image);
    // What a level holds now (0 unless asked), as RGBA8888 rows top first (an
    // alpha map as it samples); a
    // null image for a multisampled texture, a level it does not have or
    // without a device.
    QImage read(int face = 0, int level = 0) const;

private:
    GpuTexture() = default;
    // Gives a reserved texture its storage; false when it has none.
    bool ensureStorage() const;

    std::weak_ptr<GpuDevice> device_;
    mutable std::unique_ptr<QOpenGLTexture> texture_;
    mutable bool storagePending_ = false;
    Kind kind_ = Kind::Texture2D;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 1;
    int mipLevels_ = 1;
    GLenum format_ = GL_RGBA8;
    std::string label_;
};

using GpuTexturePtr = std::shared_ptr<GpuTexture>;

} // namespace G3D
