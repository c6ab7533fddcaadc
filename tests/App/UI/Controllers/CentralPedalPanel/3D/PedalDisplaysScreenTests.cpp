// The two emulated displays on factory-built pedals shown on the board: the
// JQ screen's texture, its text as the viewer sees it, and the segments of a
// Parrow, read back from the drawn frame.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQIndicator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SegmentIndicator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"

#include "BoardWindow.h"

#include "Graph3D/Mesh.h"
#include "Graph3D/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// The JQ screen window on the body, in millimetres, and its height there.
constexpr float ScreenX0 = -25, ScreenX1 = 39, ScreenZ0 = -42.25f, ScreenZ1 = -26.25f;
float screenHeight(float z) { return 46.9f - std::tan(6.92f * 3.1415927f / 180) * (z + 34.25f) + 0.06f; }

bool isGreen(const QColor& c) { return c.green() > 60 && c.green() > c.red() + 40 && c.green() > c.blue() + 40; }
bool isDark(const QColor& c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; }

std::string describe(const QColor& c) { return c.name().toStdString(); }

class Displays : public boardwindow::BoardTest {
protected:
    // The world point of buffer dot (row, column) of a JQ screen on `pedal`.
    glm::vec3 dotOf(const Pedal3DPtr& pedal, float row, float column) const
    {
        const float x = ScreenX0 + (ScreenX1 - ScreenX0) * (column + 0.5f) / 128;
        const float z = ScreenZ0 + (ScreenZ1 - ScreenZ0) * (row + 0.5f) / 32;
        return pedal->position() + glm::vec3(x, screenHeight(z), z) * 0.001f;
    }
    QColor at(const QImage& frame, glm::vec3 world) const
    {
        const QPointF p = framePixel(world);
        return frame.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
};

} // namespace

TEST_F(Displays, TheDotMatrixScreenShowsItsTextUpright)
{
    auto& b = open();
    const auto pedal = Pedal3DFactory::createPedal(PedalType3D::ParrowJQ, 22, {});
    const auto screen = std::dynamic_pointer_cast<CNJQIndicator>(pedal->display());
    ASSERT_TRUE(screen);

    // From the start the screen's texture is the dark picture, 256 × 64 of one level.
    const auto& diffuse = screen->display()->textureList.at(G3D::TextureType::Diffuse);
    ASSERT_TRUE(diffuse && diffuse->texture());
    EXPECT_FALSE(diffuse->getTextureName());
    const QImage dark = diffuse->texture()->read();
    ASSERT_EQ(dark.size(), QSize(256, 64));
    EXPECT_EQ(diffuse->texture()->mipLevels(), 1);
    EXPECT_EQ(diffuse->texture()->format(), static_cast<GLenum>(GL_RGBA8));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(dark.pixel(x, y), qRgba(0, 0, 0, 255)) << x << ", " << y;

    show({pedal});
    b.setPedalDisplay(0, QStringLiteral("I"));
    // The texture holds the text's bytes, first row first.
    const QImage texture = screen->display()->textureList.at(G3D::TextureType::Diffuse)->texture()->read();
    const auto bytes = CNJQIndicator::pixelBytes(screen->displayBuffer());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), texture.constBits()));
    EXPECT_EQ(texture.pixel(250, 10), qRgba(0, 255, 0, 255));

    QImage shown = frame();
    // Columns 0 to 3 lit, as seen from the left edge; the rest of the screen dark.
    for (const float row : {1.0f, 15.0f, 30.0f}) {
        EXPECT_TRUE(isGreen(at(shown, dotOf(pedal, row, 1.5f))))
            << row << " " << describe(at(shown, dotOf(pedal, row, 1.5f)));
        for (const float column : {8.0f, 40.0f, 120.0f})
            EXPECT_TRUE(isDark(at(shown, dotOf(pedal, row, column)))) << row << ", " << column;
    }
    // "7": its bar on top, its stroke down to the lower left; so the screen is neither turned nor mirrored.
    b.setPedalDisplay(0, QStringLiteral("7"));
    shown = frame();
    EXPECT_TRUE(isGreen(at(shown, dotOf(pedal, 1.5f, 9.5f)))) << describe(at(shown, dotOf(pedal, 1.5f, 9.5f)));
    EXPECT_TRUE(isGreen(at(shown, dotOf(pedal, 29.5f, 1.5f))));
    EXPECT_TRUE(isDark(at(shown, dotOf(pedal, 29.5f, 9.5f))));

    b.setPedalDisplay(0, QStringLiteral("HELLO"));
    shown = frame();
    EXPECT_TRUE(isGreen(at(shown, dotOf(pedal, 20, 1.5f))));
    EXPECT_TRUE(isDark(at(shown, dotOf(pedal, 20, 100))));
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("display-dot-matrix")));

    // The same text announced again draws no frame; another one does.
    const auto drawn = b.engine()->framesDrawn();
    b.setPedalDisplay(0, QStringLiteral("HELLO"));
    frame();
    EXPECT_EQ(b.engine()->framesDrawn(), drawn);
    b.setPedalDisplay(0, QStringLiteral("HELLO!"));
    frame();
    EXPECT_EQ(b.engine()->framesDrawn(), drawn + 1);
}

namespace {

// The world point at the middle of segment `k` (from 0) of position `p`.
glm::vec3 segmentPoint(const SegmentIndicator& display, int p, int k)
{
    const auto& node = display.segments()[p][k];
    const auto mesh = G3D::MeshLibrary::shared().getMesh(node->modelName);
    EXPECT_TRUE(mesh && mesh->boundingBox());
    const glm::vec3 middle = (mesh->boundingBox()->min + mesh->boundingBox()->max) * 0.5f;
    glm::mat4 m = glm::translate(glm::mat4(1), node->position());
    m = glm::rotate(m, node->rotation().x, {1, 0, 0});
    m = glm::scale(m, node->scale());
    return glm::vec3(m * glm::vec4(middle, 1));
}

} // namespace

TEST_F(Displays, TheSegmentsOfAParrowLightTheirText)
{
    auto& b = open();
    const auto pedal = Pedal3DFactory::createPedal(PedalType3D::Parrow, 1, {});
    const auto display = std::dynamic_pointer_cast<SegmentIndicator>(pedal->display());
    ASSERT_TRUE(display);
    show({pedal});
    b.setPedalDisplay(0, QStringLiteral("12.5"));
    const QImage shown = frame();
    EXPECT_TRUE(scene3d::saveScreen(shown, QStringLiteral("display-segments")));

    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 17; ++k) {
            SCOPED_TRACE(std::to_string(p) + " segment " + std::to_string(k + 1));
            const QColor c = at(shown, segmentPoint(*display, p, k));
            if (display->segments()[p][k]->customMaterial->isEmit) {
                EXPECT_TRUE(c.green() > 150 && c.green() > c.blue() + 80) << describe(c);
            } else {
                EXPECT_LT(c.green(), 60) << describe(c);
            }
        }
}
