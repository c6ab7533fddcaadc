// Textures: the library's cache by name, unloading, wrapped textures, cubes
// from six images, and mipmaps of library images.

#include "GLTestSupport.h"

#include "Graph3D/Preferences.h"
#include "Graph3D/Texture.h"

#include <QColor>

#include <string>

using namespace G3D;

namespace {

class Textures : public graph3dtest::EngineTest {
protected:
    void TearDown() override
    {
        for (const char* name : {"defaultDiffuse", "NormalNoiseBump", "nothing-here"})
            TextureLibrary::shared().unloadTexture(name);
        EngineTest::TearDown();
    }
};

// Writes a one-colour square image into the test resources' textures.
void writeFace(const std::string& name, QColor colour, int side = 8)
{
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(colour);
    const QString folder = Preferences::resourceFolder() + QStringLiteral("/textures/");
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
    EXPECT_EQ(library.getTexture("defaultDiffuse", "jpg"), first);
    // Stored as the image holds it.
    EXPECT_EQ(first->texture()->format(), GLenum(GL_RGBA8));
    EXPECT_EQ(first->texture()->read().pixelColor(0, 0), QColor(128, 128, 128));
}

TEST_F(Textures, UnloadingEmptiesTheHoldersAndTheNextRequestLoadsAnew)
{
    auto& library = TextureLibrary::shared();
    const auto held = library.getTexture("defaultDiffuse");
    ASSERT_TRUE(held->texture());
    const auto wrapped = std::make_shared<Texture>(held->texture());
    EXPECT_EQ(wrapped->getTextureName(), std::nullopt);

    library.unloadTexture("defaultDiffuse", "jpg");
    EXPECT_FALSE(held->texture());
    EXPECT_TRUE(wrapped->texture());
    const auto again = library.getTexture("defaultDiffuse");
    EXPECT_NE(again, held);
    EXPECT_TRUE(again->texture());

    library.unloadTexture("never asked for");
    EXPECT_TRUE(again->texture());
}

TEST_F(Textures, AMissingImageIsReportedOnceAndCachedEmpty)
{
    auto& library = TextureLibrary::shared();
    testing::internal::CaptureStdout();
    const auto missing = library.getTexture("nothing-here");
    const auto again = library.getTexture("nothing-here");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "ERROR::CREATING::TEXTURE::__nothing-here does not exist\n");
    EXPECT_FALSE(missing->texture());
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
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(cube.texture()->read(face).pixelColor(4, 4), colours[face]) << face;
}

TEST_F(Textures, ACubeWithAMissingOrOddFaceFails)
{
    writeFace("odd", Qt::white, 4);
    for (const auto* last : {"no-such-face", "odd"}) {
        std::vector<std::string> names{"face0", "face1", "face2", "face3", "face4", last};
        for (int i = 0; i < 5; ++i)
            writeFace(names[static_cast<std::size_t>(i)], Qt::gray);
        testing::internal::CaptureStdout();
        const Texture cube(names);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cube map loading failed\n") << last;
        EXPECT_FALSE(cube.texture()) << last;
    }
}

// A reserved texture has its description at once and its storage at first
// use: filled and read back like one made at once, in each kind it is made of.
TEST_F(Textures, AReservedTextureGetsItsStorageAtFirstUse)
{
    EXPECT_FALSE(GpuTexture::reserve(engine->device(), 0, 4, GL_RGBA8));
    EXPECT_FALSE(GpuTexture::reserve(nullptr, 4, 4, GL_RGBA8));

    const auto multisampled = GpuTexture::reserve(engine->device(), 16, 8, GL_RGBA8, 4);
    ASSERT_TRUE(multisampled);
    EXPECT_EQ(multisampled->kind(), GpuTexture::Kind::Multisample2D);
    EXPECT_EQ(multisampled->samples(), 4);
    EXPECT_NE(multisampled->id(), 0u);

    const auto plain = GpuTexture::reserve(engine->device(), 4, 2, GL_RGBA8);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width(), 4);
    EXPECT_EQ(plain->height(), 2);
    QImage image(4, 2, QImage::Format_RGBA8888);
    image.fill(QColor(10, 200, 30, 255));
    image.setPixelColor(3, 1, QColor(250, 5, 60, 255));
    ASSERT_TRUE(plain->replace(image));
    EXPECT_EQ(plain->read(), image);
}
