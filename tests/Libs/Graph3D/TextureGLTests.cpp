// Textures: the library's cache by name, unloading, wrapped textures, cubes
// from six images, mipmaps of library images and the level an image goes up from.

#include "GLTestSupport.h"

#include "Graph3D/GpuTexture.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/ResourceLoading.h"
#include "Graph3D/Texture.h"

#include <QColor>
#include <QFile>

#include <array>
#include <string>

using namespace G3D;

namespace {

// Loads images through the shared TextureLibrary or hands them straight to GpuTexture, then judges
// the result by size, level count, format and the pixels read back. The library gives out a
// holder, a Texture, whose GpuTexture can be emptied or swapped while the holder stays the same,
// so several tests compare pointers to tell a cached answer from a new load. Cache and drawn
// widths live in that one library and outlast a test, so what a test sets or loads has to be
// undone by the test itself or by TearDown. A drawn width has to be set before the load it is
// meant to shape; set on a texture already loaded, it can load that texture again.
class Textures : public graph3dtest::EngineTest {
protected:
    // Runs after a failed ASSERT too, so a test that stops early leaves no cached texture or drawn
    // width of these three names to the next one. The tests that expect the message for
    // "nothing-here" depend on it: a holder still cached would print nothing.
    void TearDown() override
    {
        TextureLibrary::shared().setDrawnWidth("NormalNoiseBump", 0);
        for (const char* name : {"defaultDiffuse", "NormalNoiseBump", "nothing-here"})
            TextureLibrary::shared().unloadTexture(name);
        // Comes last, so the textures are given up before the base fixture does its own teardown.
        EngineTest::TearDown();
    }
};

// Writes a one-colour square image into the test resources' textures.
void writeFace(const std::string& name, QColor colour, int side = 8)
{
    // Expects to be called from a test that can go on without the file: a failing ASSERT here
    // returns from this helper, not from the test that called it.
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(colour);
    const QString folder = Preferences::resourceFolder() + QStringLiteral("/textures/");
    // QImage::save creates no folders, so the path has to exist first.
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(folder + QString::fromStdString(name) + QStringLiteral(".png")));
}

} // namespace

TEST_F(Textures, ANameIsLoadedOnceWhateverExtensionIsAskedFor)
{
    auto& library = TextureLibrary::shared();
    const auto first = library.getTexture("defaultDiffuse", "png");
    ASSERT_TRUE(first && first->texture());
    EXPECT_EQ(first->getTextureName(), "defaultDiffuse");
    EXPECT_EQ(first->texture()->label(), "defaultDiffuse");
    // The same holder comes back for another extension, so the name alone is the cache key.
    EXPECT_EQ(library.getTexture("defaultDiffuse", "jpg"), first);
    // Stored as the image holds it.
    EXPECT_EQ(first->texture()->format(), GLenum(GL_RGBA8));
    // QColor compares alpha as well, so this also expects the pixel to be opaque.
    EXPECT_EQ(first->texture()->read().pixelColor(0, 0), QColor(128, 128, 128));
}

TEST_F(Textures, UnloadingEmptiesTheHoldersAndTheNextRequestLoadsAnew)
{
    auto& library = TextureLibrary::shared();
    const auto held = library.getTexture("defaultDiffuse");
    ASSERT_TRUE(held->texture());
    // A second holder around the same GpuTexture, made outside the library and therefore without a
    // name.
    const auto wrapped = std::make_shared<Texture>(held->texture());
    EXPECT_EQ(wrapped->getTextureName(), std::nullopt);

    // Unloads by name as well: the extension differs from that of the request above, and the entry
    // still goes.
    library.unloadTexture("defaultDiffuse", "jpg");
    // The library empties its own holder, so everyone who kept it sees the texture gone, while the
    // wrapper keeps the GpuTexture it was given.
    EXPECT_FALSE(held->texture());
    EXPECT_TRUE(wrapped->texture());
    const auto again = library.getTexture("defaultDiffuse");
    // The old holder is still alive in held, so a new one can't happen to get its address.
    EXPECT_NE(again, held);
    EXPECT_TRUE(again->texture());

    // Unloading an unknown name leaves the other entries alone.
    library.unloadTexture("never asked for");
    EXPECT_TRUE(again->texture());
}

TEST_F(Textures, AMissingImageIsReportedOnceAndCachedEmpty)
{
    auto& library = TextureLibrary::shared();
    // Capture starts before the first request and ends after the second, and the whole output is
    // compared, so a message printed twice would fail.
    testing::internal::CaptureStdout();
    const auto missing = library.getTexture("nothing-here");
    const auto again = library.getTexture("nothing-here");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "ERROR::CREATING::TEXTURE::__nothing-here does not exist\n");
    EXPECT_FALSE(missing->texture());
    // The empty holder is cached like a loaded one, which is why the second request doesn't look
    // for the file again.
    EXPECT_EQ(again, missing);
}

TEST_F(Textures, LibraryImagesAreMipmapped)
{
    const auto noise = TextureLibrary::shared().getTexture("NormalNoiseBump");
    ASSERT_TRUE(noise->texture());
    EXPECT_EQ(noise->texture()->width(), 256);
    // 256, 128, … 1.
    EXPECT_EQ(noise->texture()->mipLevels(), 9);
}

TEST_F(Textures, ACubeShowsEachFaceInItsPlace)
{
    // Six different colours, so two faces in each other's place would show.
    const QColor colours[6] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back("face" + std::to_string(i));
        writeFace(names.back(), colours[i]);
    }
    const Texture cube(names);
    ASSERT_TRUE(cube.texture());
    EXPECT_EQ(cube.getTextureName(), std::nullopt);
    EXPECT_EQ(cube.texture()->kind(), GpuTexture::Kind::Cube);
    EXPECT_EQ(cube.texture()->format(), Preferences::MainPixelFormat);
    EXPECT_EQ(cube.texture()->mipLevels(), 1);
    // Faces are read in the order their names were given. One pixel is enough because each face
    // has a single colour; it tells which face this is, not which way up it lies.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(cube.texture()->read(face).pixelColor(4, 4), colours[face]) << face;
}

TEST_F(Textures, ACubeWithAMissingOrOddFaceFails)
{
    // A face 4 pixels wide among faces of 8: the file loads, but its size doesn't fit the others.
    writeFace("odd", Qt::white, 4);
    for (const auto* last : {"no-such-face", "odd"}) {
        std::vector<std::string> names{"face0", "face1", "face2", "face3", "face4", last};
        // The good faces are written before the capture begins, so the captured text is the
        // constructor's alone.
        for (int i = 0; i < 5; ++i)
            writeFace(names[static_cast<std::size_t>(i)], Qt::gray);
        testing::internal::CaptureStdout();
        const Texture cube(names);
        // Both causes give the same single message, and the cube is left without a texture.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cube map loading failed\n") << last;
        EXPECT_FALSE(cube.texture()) << last;
    }
}

// The formats images arrive in, with and without mipmaps and as cube faces,
// each stored with its own colours (read back as RGBA8888).
TEST_F(Textures, EveryImageFormatIsStoredInItsOwnColours)
{
    QImage source(4, 4, QImage::Format_RGBA8888);
    // The channels differ within the colours, so swapped red and blue would show, and the last one
    // is half transparent to exercise the formats with alpha.
    const QColor colours[] = {QColor(250, 5, 60, 255), QColor(10, 200, 30, 255), QColor(0, 40, 220, 255),
                              QColor(255, 255, 0, 128)};
    // Row 0 takes colours 0 1 2 3 and row 1 takes 2 3 0 1, then both repeat, so mirroring along
    // either axis gives a different image.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixelColor(x, y, colours[(x + 2 * y) % 4]);
    const QImage::Format formats[] = {QImage::Format_ARGB32,   QImage::Format_RGB32,
                                      QImage::Format_RGBA8888, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGB888,   QImage::Format_Grayscale8};
    for (const auto format : formats) {
        const QImage image = source.convertToFormat(format);
        // Made from the converted image, not from source, because the conversion itself loses
        // something: RGB32 drops the alpha and Grayscale8 the colour.
        const QImage expected = image.convertToFormat(QImage::Format_RGBA8888);
        for (const bool mipmapped : {false, true}) {
            std::string error;
            const auto texture = GpuTexture::fromImage(engine->device(), image, GL_RGBA8, mipmapped, &error);
            ASSERT_TRUE(texture) << format << ": " << error;
            // 4, 2 and 1 pixels make three levels.
            EXPECT_EQ(texture->mipLevels(), mipmapped ? 3 : 1) << format;
            EXPECT_EQ(texture->read(), expected) << format << (mipmapped ? " mipmapped" : "");
            // A replaced image goes the same way.
            const QImage flipped = image.mirrored(true, false);
            ASSERT_TRUE(texture->replace(flipped)) << format;
            EXPECT_EQ(texture->read(), flipped.convertToFormat(QImage::Format_RGBA8888)) << format;
        }
        std::array<QImage, 6> faces;
        faces.fill(image);
        // One face differs from the other five, so a cube that used one image for all faces would
        // fail at face 3.
        faces[3] = image.mirrored(false, true);
        const auto cube = GpuTexture::cube(engine->device(), faces, GL_RGBA8, true);
        ASSERT_TRUE(cube) << format;
        EXPECT_EQ(cube->read(0), expected) << format;
        EXPECT_EQ(cube->read(3), faces[3].convertToFormat(QImage::Format_RGBA8888)) << format;
    }
}

// A reserved texture has its description at once and its storage at first
// use: filled and read back like one made at once, in each kind it is made of.
TEST_F(Textures, AReservedTextureGetsItsStorageAtFirstUse)
{
    // A zero side or a missing device gives a null result instead of a texture.
    EXPECT_FALSE(GpuTexture::reserve(engine->device(), 0, 4, GL_RGBA8));
    EXPECT_FALSE(GpuTexture::reserve(nullptr, 4, 4, GL_RGBA8));

    const auto multisampled = GpuTexture::reserve(engine->device(), 16, 8, GL_RGBA8, 4);
    ASSERT_TRUE(multisampled);
    EXPECT_EQ(multisampled->kind(), GpuTexture::Kind::Multisample2D);
    EXPECT_EQ(multisampled->samples(), 4);
    // Zero is no texture's name in OpenGL, so any other value shows that an object exists.
    EXPECT_NE(multisampled->id(), 0u);

    const auto plain = GpuTexture::reserve(engine->device(), 4, 2, GL_RGBA8);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width(), 4);
    EXPECT_EQ(plain->height(), 2);
    QImage image(4, 2, QImage::Format_RGBA8888);
    image.fill(QColor(10, 200, 30, 255));
    // The odd pixel sits in the last corner of an image wider than high, so swapped sides or a
    // flipped row order would show.
    image.setPixelColor(3, 1, QColor(250, 5, 60, 255));
    // The first call here that needs the storage; the size checks above are answered from the
    // description.
    ASSERT_TRUE(plain->replace(image));
    EXPECT_EQ(plain->read(), image);
}

// A batch decodes on worker threads what getTexture loads name by name: the
// same texels and chain, each name cached once, a missing one reported once.
TEST_F(Textures, ABatchLoadsWhatLoadingNameByNameLoads)
{
    auto& library = TextureLibrary::shared();
    // The capture spans the batch and the getTexture after it, so the single message also shows
    // that the batch cached the missing name.
    testing::internal::CaptureStdout();
    loadResources({}, {"defaultDiffuse", "nothing-here", "NormalNoiseBump", "defaultDiffuse"});
    const auto missing = library.getTexture("nothing-here");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR::CREATING::TEXTURE::__nothing-here does not exist\n");
    EXPECT_FALSE(missing->texture());

    for (const char* name : {"defaultDiffuse", "NormalNoiseBump"}) {
        // Asked before getTexture, which would load a name the batch had left out and so hide the
        // gap.
        ASSERT_TRUE(library.isCached(name)) << name;
        const auto batched = library.getTexture(name);
        ASSERT_TRUE(batched->texture()) << name;
        EXPECT_EQ(batched->getTextureName(), name);
        EXPECT_EQ(batched->texture()->label(), name);
        // Read before the unload, which empties this holder.
        const QImage fromBatch = batched->texture()->read();
        const int levels = batched->texture()->mipLevels();
        library.unloadTexture(name);
        const auto single = library.getTexture(name);
        ASSERT_TRUE(single->texture()) << name;
        EXPECT_EQ(single->texture()->mipLevels(), levels) << name;
        EXPECT_EQ(single->texture()->read(), fromBatch) << name;
    }
}

// An image drawn no wider than one of its levels goes up from that level:
// the same pixels, level for level, as the whole chain below it, in a batch
// and name by name; drawn wider later, it is loaded again in place, whole.
TEST_F(Textures, AnImageGoesUpFromTheLevelItIsDrawnAt)
{
    auto& library = TextureLibrary::shared();
    const auto whole = library.getTexture("NormalNoiseBump");
    ASSERT_TRUE(whole->texture());
    std::array<QImage, 3> levels;
    for (int level = 0; level < 3; ++level)
        levels[static_cast<std::size_t>(level)] = whole->texture()->read(0, level);
    // The levels of a 256 pixel image run from 0 to 8, so 9 is one past the end and gives a null
    // image.
    EXPECT_TRUE(whole->texture()->read(0, 9).isNull());
    library.unloadTexture("NormalNoiseBump");

    // The level chosen is the smallest one still at least as wide as drawn: 100 gets 128, while
    // 255 gets 256 because 128 would be too narrow. 0 sets no limit, and 1000 gets the full image,
    // not an enlarged one.
    const struct {
        int drawn;
        int width;
    } cases[] = {{0, 256}, {256, 256}, {255, 256}, {128, 128}, {100, 128}, {64, 64}, {1000, 256}};
    for (const bool batched : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.drawn) + (batched ? " in a batch" : ""));
            library.setDrawnWidth("NormalNoiseBump", c.drawn);
            EXPECT_EQ(library.drawnWidth("NormalNoiseBump"), c.drawn);
            if (batched)
                loadResources({}, {"NormalNoiseBump"});
            const auto held = library.getTexture("NormalNoiseBump");
            ASSERT_TRUE(held->texture());
            EXPECT_EQ(held->texture()->width(), c.width);
            EXPECT_EQ(held->texture()->height(), c.width);
            // The number of levels left out at the top. A width of 128 leaves out one, so 8 of the
            // 9 remain and its level 0 has to equal level 1 of the whole image.
            const int left = c.width == 256 ? 0 : c.width == 128 ? 1 : 2;
            EXPECT_EQ(held->texture()->mipLevels(), 9 - left);
            for (int level = 0; level + left < 3; ++level)
                EXPECT_EQ(held->texture()->read(0, level), levels[static_cast<std::size_t>(level + left)]) << level;
            // Without this the next case would find this case's texture cached instead of loading
            // by its own width.
            library.unloadTexture("NormalNoiseBump");
        }

    library.setDrawnWidth("NormalNoiseBump", 64);
    const auto held = library.getTexture("NormalNoiseBump");
    // Keeps the GpuTexture itself, so a second load would show as a different pointer.
    const auto small = held->texture();
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 64);
    // Asking for the level it has already loads nothing.
    library.setDrawnWidth("NormalNoiseBump", 40);
    EXPECT_EQ(held->texture(), small);
    // 200 is wider than the 128 pixel level, so the full image is needed. The holder taken earlier
    // shows the new texture, and the cache still returns that holder.
    library.setDrawnWidth("NormalNoiseBump", 200);
    ASSERT_TRUE(held->texture());
    EXPECT_EQ(held->texture()->width(), 256);
    EXPECT_EQ(held->texture()->read(), levels[0]);
    EXPECT_EQ(library.getTexture("NormalNoiseBump"), held);
    library.setDrawnWidth("NormalNoiseBump", 0);
}

// An image of one colour goes up as one texel of it, in a batch and name by
// name, and a drawn width loads it no more; one pixel of another colour keeps
// the image whole.
TEST_F(Textures, AnImageOfOneColourGoesUpAsOneTexel)
{
    auto& library = TextureLibrary::shared();
    const QColor colour(200, 40, 90, 160);
    writeFace("OneColour", colour, 16);
    QImage odd(16, 16, QImage::Format_RGBA8888);
    odd.fill(colour);
    // One step of blue in the very last pixel: the check for a single colour has to read to the
    // end and allow no tolerance.
    odd.setPixelColor(15, 15, QColor(200, 40, 91, 160));
    const QString folder = Preferences::resourceFolder() + QStringLiteral("/textures/");
    ASSERT_TRUE(odd.save(folder + QStringLiteral("OneOdd.png")));

    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in a batch" : "by name");
        if (batched)
            loadResources({}, {"OneColour", "OneOdd"});
        const auto one = library.getTexture("OneColour");
        ASSERT_TRUE(one->texture());
        EXPECT_EQ(one->texture()->width(), 1);
        EXPECT_EQ(one->texture()->height(), 1);
        EXPECT_EQ(one->texture()->mipLevels(), 1);
        EXPECT_EQ(one->texture()->read().pixelColor(0, 0), colour);
        const auto kept = one->texture();
        // The texture is 1 pixel wide, less than the 4 asked for, so going by width alone would
        // load it again; the unchanged pointer shows that it doesn't.
        library.setDrawnWidth("OneColour", 4);
        EXPECT_EQ(one->texture(), kept) << "loaded again for a drawn width";

        const auto whole = library.getTexture("OneOdd");
        ASSERT_TRUE(whole->texture());
        EXPECT_EQ(whole->texture()->width(), 16);
        // 16, 8, 4, 2 and 1 pixels make five levels.
        EXPECT_EQ(whole->texture()->mipLevels(), 5);
        EXPECT_EQ(whole->texture()->read().pixelColor(15, 15), QColor(200, 40, 91, 160));
        EXPECT_EQ(whole->texture()->read().pixelColor(0, 0), colour);
        library.setDrawnWidth("OneColour", 0);
        // TearDown doesn't know these names. Left cached, they would leave the batch round nothing
        // to load.
        library.unloadTexture("OneColour");
        library.unloadTexture("OneOdd");
    }
    QFile::remove(folder + QStringLiteral("OneColour.png"));
    QFile::remove(folder + QStringLiteral("OneOdd.png"));
}

// An image black wherever it is goes up as its alpha alone, and gives back
// what the whole image gives, every level, from the level it is drawn at and
// replaced; one pixel of another colour keeps the image whole.
TEST_F(Textures, ABlackImageGoesUpAsItsAlphaAlone)
{
    auto& library = TextureLibrary::shared();
    QImage cover(16, 16, QImage::Format_RGBA8888);
    // The alpha varies from pixel to pixel, for instance 0 at (0, 0) and 315 % 256 = 59 at (15,
    // 15), so this image isn't of one colour and can't go up as one texel.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            cover.setPixelColor(x, y, QColor(0, 0, 0, (x * 16 + y * 5) % 256));
    QImage tinted = cover;
    // The smallest step away from black, in a pixel that isn't fully transparent.
    tinted.setPixelColor(3, 3, QColor(1, 0, 0, 40));
    const QString folder = Preferences::resourceFolder() + QStringLiteral("/textures/");
    ASSERT_TRUE(cover.save(folder + QStringLiteral("BlackCover.png")));
    ASSERT_TRUE(tinted.save(folder + QStringLiteral("TintedCover.png")));
    EXPECT_TRUE(TextureLoader::isBlack(cover.convertToFormat(QImage::Format_ARGB32)));
    EXPECT_FALSE(TextureLoader::isBlack(tinted.convertToFormat(QImage::Format_ARGB32)));
    // An image without pixels doesn't count as black.
    EXPECT_FALSE(TextureLoader::isBlack(QImage()));

    // The reference to compare with: made as RGBA8 without the library, so it holds the four
    // channels and every level.
    const auto whole = GpuTexture::fromImage(engine->device(), cover, GL_RGBA8, true);
    ASSERT_TRUE(whole);
    for (const int drawn : {0, 4}) {
        SCOPED_TRACE(drawn);
        library.setDrawnWidth("BlackCover", drawn);
        const auto alpha = library.getTexture("BlackCover")->texture();
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->format(), static_cast<GLenum>(GL_R8));
        // Drawn 4 wide, the 16 pixel image skips its levels of 16 and 8. The texture is then 16 >>
        // 2 = 4 wide with 5 - 2 = 3 levels.
        const int left = drawn ? 2 : 0;
        EXPECT_EQ(alpha->width(), 16 >> left);
        EXPECT_EQ(alpha->mipLevels(), whole->mipLevels() - left);
        // read gives whole RGBA pixels for the one-channel texture too, so black and alpha are
        // both compared with the reference.
        for (int level = 0; level < alpha->mipLevels(); ++level)
            EXPECT_EQ(alpha->read(0, level), whole->read(0, level + left)) << level;
        library.unloadTexture("BlackCover");
    }
    library.setDrawnWidth("BlackCover", 0);

    // Asks for the one-channel format directly, to show that replace also takes a full RGBA image
    // into it.
    const auto replaced = GpuTexture::fromImage(engine->device(), cover, GL_R8, true);
    ASSERT_TRUE(replaced);
    const QImage flipped = cover.mirrored(true, false);
    ASSERT_TRUE(replaced->replace(flipped));
    EXPECT_EQ(replaced->read(), flipped);

    const auto kept = library.getTexture("TintedCover")->texture();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->format(), static_cast<GLenum>(GL_RGBA8));
    // The near-black pixel comes back exactly, which a texture of alpha alone couldn't give.
    EXPECT_EQ(kept->read().pixelColor(3, 3), QColor(1, 0, 0, 40));
    library.unloadTexture("TintedCover");
    QFile::remove(folder + QStringLiteral("BlackCover.png"));
    QFile::remove(folder + QStringLiteral("TintedCover.png"));
}
