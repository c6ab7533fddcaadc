/*
 * Makes OpenGL textures from a bare size, an image or six cube faces, uploads to them and reads
 * them back. A GpuTexture holds its device weakly and makes the device's own context current for
 * its GL work. reserve records only a description, and the storage is made when id, replace or
 * read first needs it. Old GL errors are drained before an upload or allocation, so that
 * glGetError afterwards tells whether it succeeded; failures come back as null, false or an empty
 * image.
 */
#include "Graph3D/GpuTexture.h"

#include "Graph3D/GpuDevice.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLTexture>

#include <algorithm>
#include <bit>
#include <optional>

namespace G3D {

namespace {

QOpenGLTexture::TextureFormat textureFormat(GLenum format)
{
    return static_cast<QOpenGLTexture::TextureFormat>(format);
}

bool isDepthFormat(GLenum format)
{
    switch (format) {
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32:
    case GL_DEPTH_COMPONENT32F:
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH32F_STENCIL8:
        return true;
    default:
        return false;
    }
}

// Drops errors earlier work left in the context, so a check after an upload sees its own.
void clearErrors(QOpenGLFunctions_3_3_Core* f)
{
    // glGetError gives back one error per call, so it is repeated; the bound ends the loop on a
    // context that reports an error every time, as a lost one can.
    for (int i = 0; i < 16 && f->glGetError() != GL_NO_ERROR; ++i) {
    }
}

void setFilters(QOpenGLTexture& texture, bool mipmapped)
{
    texture.setMinificationFilter(mipmapped ? QOpenGLTexture::LinearMipMapLinear : QOpenGLTexture::Linear);
    texture.setMagnificationFilter(QOpenGLTexture::Linear);
    texture.setWrapMode(QOpenGLTexture::ClampToEdge);
}

// Uploads `image` into level 0 (or one cube face) top row first. The
// formats image files decode to go up as they are: 32-bit ARGB words are
// BGRA bytes to the device, so no converted copy of the image is made. Into
// an alpha map (GL_R8) goes the image's alpha alone, a byte a pixel.
void uploadLevel0(QOpenGLTexture& texture, const QImage& image, std::optional<QOpenGLTexture::CubeMapFace> face,
                  GLenum format = GL_RGBA8)
{
    QOpenGLPixelTransferOptions options;
    const auto upload = [&](const QImage& source, QOpenGLTexture::PixelFormat pixels, QOpenGLTexture::PixelType type,
                            int bytesPerPixel) {
        // A row may be longer than its pixels.
        options.setAlignment(bytesPerPixel == 1 ? 1 : 4);
        // Counted in pixels, not bytes: an alpha image 5 pixels wide has rows of 8 bytes, so the
        // length is 8 and GL steps over the 3 bytes of padding.
        options.setRowLength(static_cast<int>(source.bytesPerLine() / bytesPerPixel));
        if (face)
            texture.setData(0, 0, *face, pixels, type, source.constBits(), &options);
        else
            texture.setData(0, pixels, type, source.constBits(), &options);
    };
    if (format == GL_R8) {
        upload(image.format() == QImage::Format_Alpha8 ? image : image.convertToFormat(QImage::Format_Alpha8),
               QOpenGLTexture::Red, QOpenGLTexture::UInt8, 1);
        return;
    }
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
        // An RGB32 word has 255 in its top byte, so such an image goes up opaque.
        upload(image, QOpenGLTexture::BGRA, QOpenGLTexture::UInt32_RGBA8_Rev, 4);
        return;
    case QImage::Format_RGBA8888:
        upload(image, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, 4);
        return;
    default:
        // Other formats, premultiplied ones among them, are converted to plain RGBA bytes first.
        upload(image.convertToFormat(QImage::Format_RGBA8888), QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, 4);
        return;
    }
}

} // namespace

std::shared_ptr<GpuTexture> GpuTexture::make(const std::shared_ptr<GpuDevice>& device, int width, int height,
                                             GLenum format, int samples)
{
    // The description as a reserved texture holds it, its storage made now.
    auto made = reserve(device, width, height, format, samples);
    if (!made)
        return nullptr;
    // Left set, this would have the first id() make a second storage in place of the one made
    // below.
    made->storagePending_ = false;
    GpuDevice::Scope scope(device.get(), true);
    auto* f = scope.active() ? gl() : nullptr;
    if (!f)
        return nullptr;
    made->texture_ =
        std::make_unique<QOpenGLTexture>(samples > 1 ? QOpenGLTexture::Target2DMultisample : QOpenGLTexture::Target2D);
    auto& texture = *made->texture_;
    if (!texture.create())
        return nullptr;
    clearErrors(f);
    texture.setFormat(textureFormat(format));
    texture.setSize(width, height);
    if (samples > 1) {
        texture.setSamples(samples);
    } else {
        texture.setMipLevels(1);
    }
    texture.allocateStorage();
    if (!texture.isStorageAllocated() || f->glGetError() != GL_NO_ERROR)
        return nullptr;
    // Multisample textures have no filter or wrap state; setting it would be a GL error.
    if (samples <= 1) {
        texture.setMinificationFilter(isDepthFormat(format) ? QOpenGLTexture::Nearest : QOpenGLTexture::Linear);
        texture.setMagnificationFilter(isDepthFormat(format) ? QOpenGLTexture::Nearest : QOpenGLTexture::Linear);
        texture.setWrapMode(QOpenGLTexture::ClampToEdge);
    }
    return made;
}

// Touches no GL, so it needs no current context. A sample count of 1 or less means a plain texture
// and is recorded as 1.
std::shared_ptr<GpuTexture> GpuTexture::reserve(const std::shared_ptr<GpuDevice>& device, int width, int height,
                                                GLenum format, int samples)
{
    if (!device || width <= 0 || height <= 0)
        return nullptr;
    std::shared_ptr<GpuTexture> made(new GpuTexture);
    made->device_ = device;
    made->width_ = width;
    made->height_ = height;
    made->format_ = format;
    made->samples_ = samples > 1 ? samples : 1;
    made->kind_ = samples > 1 ? Kind::Multisample2D : Kind::Texture2D;
    made->storagePending_ = true;
    return made;
}

bool GpuTexture::ensureStorage() const
{
    if (storagePending_) {
        // Cleared first, so a failed attempt is not repeated on every call: the texture then stays
        // without storage and id() gives 0.
        storagePending_ = false;
        // make builds a complete temporary, whose QOpenGLTexture is moved here; the temporary's
        // destructor then finds none and frees nothing.
        if (const auto device = device_.lock())
            if (const auto made = make(device, width_, height_, format_, samples_))
                texture_ = std::move(made->texture_);
    }
    return texture_ != nullptr;
}

std::shared_ptr<GpuTexture> GpuTexture::fromImage(const std::shared_ptr<GpuDevice>& device, const QImage& image,
                                                  GLenum format, bool mipmapped, std::string* error, int levelsLeftOut)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return std::shared_ptr<GpuTexture>();
    };
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return fail("the image is empty");
    if (!device)
        return fail("no device");
    if (mipmapped && levelsLeftOut > 0) {
        // The whole chain is made by the device, as for an image uploaded
        // whole, and the level asked for read back from it: the texture made
        // from that level then makes the same levels below it.
        const int most = std::bit_width(static_cast<unsigned>(std::max(image.width(), image.height()))) - 1;
        const int left = std::min(levelsLeftOut, most);
        if (left > 0) {
            const auto whole = fromImage(device, image, format, true, error);
            if (!whole)
                return nullptr;
            const QImage level = whole->read(0, left);
            if (level.isNull())
                return fail("the device did not give the image's level back");
            // An alpha map reads back as black with alpha, which uploadLevel0 turns into one byte
            // a pixel again, so the round trip keeps it.
            return fromImage(device, level, format, true, error);
        }
    }
    GpuDevice::Scope scope(device.get(), true);
    auto* f = scope.active() ? gl() : nullptr;
    if (!f)
        return fail("no OpenGL context");
    std::shared_ptr<GpuTexture> made(new GpuTexture);
    made->device_ = device;
    made->width_ = image.width();
    made->height_ = image.height();
    made->format_ = format;
    made->texture_ = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    auto& texture = *made->texture_;
    if (!texture.create())
        return fail("the texture could not be made");
    clearErrors(f);
    texture.setFormat(textureFormat(format));
    texture.setSize(image.width(), image.height());
    // Depends on the size set just above. The count is kept because read checks levels against it
    // and replace remakes the chain only when it exceeds 1.
    made->mipLevels_ = mipmapped ? texture.maximumMipLevels() : 1;
    texture.setMipLevels(made->mipLevels_);
    const bool alphaMap = format == GL_R8;
    texture.allocateStorage(alphaMap ? QOpenGLTexture::Red : QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
    // An alpha map is sampled as black with its alpha, as the image it was made from.
    if (alphaMap)
        texture.setSwizzleMask(QOpenGLTexture::ZeroValue, QOpenGLTexture::ZeroValue, QOpenGLTexture::ZeroValue,
                               QOpenGLTexture::RedValue);
    // The chain is made once, below, after the upload; left on, every
    // upload would also make it.
    texture.setAutoMipMapGenerationEnabled(false);
    uploadLevel0(texture, image, std::nullopt, format);
    if (mipmapped)
        texture.generateMipMaps();
    setFilters(texture, mipmapped);
    // Submits the upload, so that other contexts of the share group can use the texture.
    f->glFlush();
    if (!texture.isStorageAllocated() || f->glGetError() != GL_NO_ERROR)
        return fail("the device refused the image");
    return made;
}

std::shared_ptr<GpuTexture> GpuTexture::cube(const std::shared_ptr<GpuDevice>& device,
                                             const std::array<QImage, 6>& faces, GLenum format, bool mipmapped,
                                             std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return std::shared_ptr<GpuTexture>();
    };
    // The first face sets the size the other five must match; a null image has width 0 and is
    // refused here.
    const int edge = faces[0].width();
    if (edge <= 0)
        return fail("the first face is empty");
    for (const auto& face : faces)
        if (face.width() != edge || face.height() != edge)
            return fail("the faces are not squares of one size");
    if (!device)
        return fail("no device");
    GpuDevice::Scope scope(device.get(), true);
    auto* f = scope.active() ? gl() : nullptr;
    if (!f)
        return fail("no OpenGL context");
    std::shared_ptr<GpuTexture> made(new GpuTexture);
    made->device_ = device;
    made->kind_ = Kind::Cube;
    made->width_ = made->height_ = edge;
    made->format_ = format;
    made->texture_ = std::make_unique<QOpenGLTexture>(QOpenGLTexture::TargetCubeMap);
    auto& texture = *made->texture_;
    if (!texture.create())
        return fail("the texture could not be made");
    clearErrors(f);
    texture.setFormat(textureFormat(format));
    texture.setSize(edge, edge);
    made->mipLevels_ = mipmapped ? texture.maximumMipLevels() : 1;
    texture.setMipLevels(made->mipLevels_);
    texture.allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
    texture.setAutoMipMapGenerationEnabled(false);
    // The same order as GL's face constants, which read relies on when it adds the face number to
    // GL_TEXTURE_CUBE_MAP_POSITIVE_X: faces[3] is negative Y both here and there.
    static constexpr QOpenGLTexture::CubeMapFace order[6] = {
        QOpenGLTexture::CubeMapPositiveX, QOpenGLTexture::CubeMapNegativeX, QOpenGLTexture::CubeMapPositiveY,
        QOpenGLTexture::CubeMapNegativeY, QOpenGLTexture::CubeMapPositiveZ, QOpenGLTexture::CubeMapNegativeZ,
    };
    for (int i = 0; i < 6; ++i)
        uploadLevel0(texture, faces[static_cast<std::size_t>(i)], order[i]);
    if (mipmapped)
        texture.generateMipMaps();
    setFilters(texture, mipmapped);
    f->glFlush();
    if (!texture.isStorageAllocated() || f->glGetError() != GL_NO_ERROR)
        return fail("the device refused the faces");
    return made;
}

GpuTexture::~GpuTexture()
{
    if (!texture_)
        return;
    // Deleting the GL name needs a context, so the device's own is made current for it.
    if (auto device = device_.lock()) {
        GpuDevice::Scope scope(device.get(), true);
        texture_.reset();
        return;
    }
    // The device and its context have gone, and the texture with them: only
    // the wrapper is left to free, and it has nothing to destroy.
    (void)texture_.release();
}

GLenum GpuTexture::target() const
{
    switch (kind_) {
    case Kind::Cube:
        return GL_TEXTURE_CUBE_MAP;
    case Kind::Multisample2D:
        return GL_TEXTURE_2D_MULTISAMPLE;
    case Kind::Texture2D:
        break;
    }
    return GL_TEXTURE_2D;
}

// On a reserved texture this makes the storage, so the first call can switch contexts for a
// moment. 0 is GL's name for no texture.
GLuint GpuTexture::id() const { return ensureStorage() ? texture_->textureId() : 0; }

bool GpuTexture::replace(const QImage& image)
{
    auto device = device_.lock();
    // The storage keeps its size, so the image must match it exactly; a reserved texture gets its
    // storage here.
    if (!device || !ensureStorage() || kind_ != Kind::Texture2D || image.width() != width_ || image.height() != height_)
        return false;
    GpuDevice::Scope scope(device.get(), true);
    auto* f = scope.active() ? gl() : nullptr;
    if (!f)
        return false;
    clearErrors(f);
    // Off so that the chain is made once, below; make does not turn it off for its textures.
    texture_->setAutoMipMapGenerationEnabled(false);
    uploadLevel0(*texture_, image, std::nullopt, format_);
    if (mipLevels_ > 1)
        texture_->generateMipMaps();
    f->glFlush();
    return f->glGetError() == GL_NO_ERROR;
}

QImage GpuTexture::read(int face, int level) const
{
    auto device = device_.lock();
    // ensureStorage comes last, so a refused request makes no storage. face counts only for cubes,
    // from 0 to 5.
    if (!device || kind_ == Kind::Multisample2D || isDepthFormat(format_) || level < 0 || level >= mipLevels_ ||
        !ensureStorage())
        return {};
    GpuDevice::Scope scope(device.get(), true);
    auto* f = scope.active() ? gl() : nullptr;
    if (!f)
        return {};
    const bool alphaMap = format_ == GL_R8;
    // Each level halves the one above, rounding down but not below 1: 300 by 200 is 37 by 25 at
    // level 3 and 1 by 1 at level 8.
    QImage image(std::max(1, width_ >> level), std::max(1, height_ >> level),
                 alphaMap ? QImage::Format_Alpha8 : QImage::Format_RGBA8888);
    const GLenum target = kind_ == Kind::Cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GLenum(GL_TEXTURE_2D);
    f->glBindTexture(kind_ == Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, texture_->textureId());
    f->glPixelStorei(GL_PACK_ALIGNMENT, alphaMap ? 1 : 4);
    // Alpha8 rows are padded to 4 bytes, so 37 pixels fill 40; the row length makes GL leave the
    // same gap. RGBA rows have no padding.
    if (alphaMap)
        f->glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(image.bytesPerLine()));
    // The sampling swizzle does not apply to this read, so an alpha map's bytes are taken from
    // red.
    f->glGetTexImage(target, level, alphaMap ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // Pack state belongs to the context and would upset later reads, so the row length goes back
    // to its default.
    if (alphaMap)
        f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    f->glBindTexture(kind_ == Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 0);
    // As the sampler gives it: black with the map's alpha.
    return alphaMap ? image.convertToFormat(QImage::Format_RGBA8888) : image;
}

} // namespace G3D
