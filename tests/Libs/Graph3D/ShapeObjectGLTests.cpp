// Shape objects: what loading gives them, their object constants, the arc
// parameters, their labels and their boxes on screen.

#include "GLTestSupport.h"
#include "RenderSupport.h"

#include "Graph3D/Camera.h"
#include "Graph3D/ShapeObject.h"

#include <QColor>
#include <QPainter>

#include <string>

using namespace G3D;

namespace {

// Loads single nodes and checks what they hold and record afterwards: default textures and
// material, the constants sent with a draw, the label texture and the box projected to the screen.
// Draws go through drawsOf(), which opens a device scope and uses a recorder that issues no GL
// draws, while label tests read the real texture back. Most of what is checked exists only after
// load(), which needs the engine's device.
class Shapes : public graph3dtest::EngineTest {
protected:
    // What drawing `node` with `type` records.
    std::vector<graph3dtest::RecordedDraw> drawsOf(ShapeObject& node, RenderPipelineStateTypes type,
                                                   const GpuTexture* texture = nullptr)
    {
        GpuDevice::Scope scope(engine->device().get(), true);
        graph3dtest::RecordingEncoder recorder;
        // With a texture this takes the label form of draw(), which also stretches the node;
        // without one, the plain form.
        if (texture)
            node.draw(recorder, type, texture);
        else
            node.draw(recorder, type);
        return recorder.draws;
    }
};

} // namespace

TEST_F(Shapes, NodesTakeConsecutiveIdsAndSendThemOnlyWhenTheyTakeInput)
{
    // Made one after the other with no node between them, as ids are handed out in order of
    // construction.
    ShapeObject a("cube"), b("cube"), c("cube");
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(c.id, a.id + 2);
    b.isUerInteractionEnabled = true;
    a.load(engine->device());
    b.load(engine->device());
    const auto drawnA = drawsOf(a, RenderPipelineStateTypes::Instanced);
    const auto drawnB = drawsOf(b, RenderPipelineStateTypes::Instanced);
    ASSERT_EQ(drawnA.size(), 1u);
    ASSERT_EQ(drawnB.size(), 1u);
    // `a` takes no input, so it sends 0 whatever its own id is.
    EXPECT_EQ(drawnA[0].objectId, 0.0f);
    EXPECT_FLOAT_EQ(drawnB[0].objectId, b.id / 255.0f);
}

TEST_F(Shapes, LoadingFillsOnlyWhatWasNotSet)
{
    ShapeObject plain("cube");
    plain.load(engine->device());
    ASSERT_TRUE(plain.mesh);
    ASSERT_EQ(plain.textureList.size(), 3u);
    EXPECT_EQ(plain.textureList.at(TextureType::Diffuse)->getTextureName(), "defaultDiffuse");
    EXPECT_EQ(plain.textureList.at(TextureType::MetRoEm)->getTextureName(), "defaultMRE");
    EXPECT_EQ(plain.textureList.at(TextureType::Normal)->getTextureName(), "defaultNormal");
    ASSERT_TRUE(plain.customMaterial);
    const Material& loaded = *plain.customMaterial;
    EXPECT_FALSE(loaded.isLit);
    EXPECT_TRUE(loaded.useBaseTexture && loaded.useNormalMapTexture && loaded.useRoughnessTexture);
    EXPECT_FALSE(loaded.useMetalicTexture || loaded.useEmissiveTexture || loaded.isEmit);
    EXPECT_EQ(loaded.subsurface, 0.5f);
    EXPECT_EQ(loaded.specularTint, Float3(0, 0, 0));
    EXPECT_EQ(loaded.emissionColor, Float3(0.0f, 0.9f, 0.2f));
    EXPECT_EQ(loaded.gammaCorrection, Material().gammaCorrection);
    // The draw uses the loaded material.
    const auto drawn = drawsOf(plain, RenderPipelineStateTypes::Instanced);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].material, loaded);

    ShapeObject set("cube");
    const auto noise = TextureLibrary::shared().getTexture("NormalNoiseBump");
    // One entry is enough to keep the defaults out: load() fills an empty list, not the gaps in a
    // list already begun, so the size stays 1.
    set.textureList[TextureType::Normal] = noise;
    Material own;
    own.color = {0.1f, 0.2f, 0.3f};
    set.customMaterial = own;
    set.load(engine->device());
    ASSERT_EQ(set.textureList.size(), 1u);
    EXPECT_EQ(set.textureList.at(TextureType::Normal), noise);
    EXPECT_EQ(*set.customMaterial, own);

    // A model that does not load leaves no mesh and no box; it draws nothing.
    ShapeObject missing("no-such-model");
    // Capturing surrounds the failing load() alone, as the message is compared whole, with its
    // line end.
    testing::internal::CaptureStdout();
    missing.load(engine->device());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Asset no-such-model does not exist.\n");
    EXPECT_FALSE(missing.mesh);
    EXPECT_FALSE(missing.getMinMaxPoints());
    EXPECT_TRUE(drawsOf(missing, RenderPipelineStateTypes::Instanced).empty());
}

TEST_F(Shapes, OnlyTheArcPipelineGetsTheArcParameters)
{
    ShapeObject node("cube");
    node.load(engine->device());
    const auto arc = drawsOf(node, RenderPipelineStateTypes::CircleProgressBar);
    const auto plain = drawsOf(node, RenderPipelineStateTypes::Instanced);
    ASSERT_EQ(arc.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    // The recorder clears `arcSet` whenever model constants are set, so it is true only when the
    // arc constants came after them and before the draw.
    EXPECT_TRUE(arc[0].arcSet);
    EXPECT_FALSE(plain[0].arcSet);
}

TEST_F(Shapes, TheLabelDrawStretchesZAndBindsTheGivenTexture)
{
    ShapeObject node("cube");
    node.setPosition({1, 2, 3});
    node.load(engine->device());
    const auto texture = GpuTexture::make(engine->device(), 4, 4, GL_RGBA8);
    const auto drawn = drawsOf(node, RenderPipelineStateTypes::Instanced, texture.get());
    ASSERT_EQ(drawn.size(), 1u);
    glm::mat4 expected = node.matrix();
    // glm stores columns, so [2] is the node's z axis, here made 1.2 times as long. The position
    // is in column 3 and stays (1, 2, 3).
    expected[2] *= 1.2f;
    EXPECT_EQ(drawn[0].modelMatrix, expected);
    EXPECT_EQ(drawn[0].diffuseTexture, texture->id());
}

TEST_F(Shapes, ALabelIsBuiltOnLoadRebuiltOnEachTextAndLightOnlyWhereItsTextIs)
{
    ShapeObject early(ShapeObject::AltLabelModel);
    early.setAltLabelText("EARLY");
    EXPECT_FALSE(early.altLabelTexture()); // no device yet
    // The text given earlier is kept, and the texture is made once there is a device.
    early.load(engine->device());
    ASSERT_TRUE(early.altLabelTexture());

    ShapeObject label(ShapeObject::AltLabelModel);
    label.load(engine->device());
    EXPECT_FALSE(label.altLabelTexture());
    // On a loaded node the text makes the texture at once, without another load(). The painted
    // image is kept beside it until renderLabelsToTexture() uploads it.
    label.setAltLabelText("GAIN");
    ASSERT_TRUE(label.altLabelTexture());
    const auto texture = label.altLabelTexture();
    EXPECT_EQ(texture->width(), 256);
    EXPECT_EQ(texture->format(), Preferences::MainPixelFormat);
    EXPECT_FALSE(label.altLabelsStencilTexture().isNull());
    label.renderLabelsToTexture();
    // The painted copy goes once the texture holds it.
    EXPECT_TRUE(label.altLabelsStencilTexture().isNull());
    const QImage gain = texture->read();
    {
        // Over a dark ground, as a label is seen on a pedal.
        QImage shown(gain.size(), QImage::Format_RGBA8888);
        shown.fill(QColor(40, 42, 46));
        QPainter painter(&shown);
        painter.drawImage(0, 0, gain);
        painter.end();
        graph3dtest::saveScreen(shown, QStringLiteral("graph3d-label"));
    }

    // Text near the top centre, light and partly opaque; clear elsewhere.
    int lit = 0;
    // The region is 136 by 50 pixels. Asking for just over 100 lit ones among 6800 leaves room for
    // differences between fonts.
    for (int y = 30; y < 80; ++y)
        for (int x = 60; x < 196; ++x)
            if (gain.pixelColor(x, y).alpha() > 150 && gain.pixelColor(x, y).red() > 200)
                ++lit;
    EXPECT_GT(lit, 100);
    for (const QPoint clear : {QPoint(2, 2), QPoint(128, 200), QPoint(250, 250), QPoint(128, 10)})
        EXPECT_EQ(gain.pixelColor(clear).alpha(), 0) << clear.x() << "," << clear.y();
    // Clear texels keep a light colour under alpha 0. If they were black, linear filtering would
    // darken the edges of the letters.
    EXPECT_EQ(gain.pixelColor(2, 2).red(), 217);

    // A new text goes into the same texture, uploaded by the next label step.
    label.setAltLabelText("A LONGER TEXT THAT WRAPS ONTO LINES");
    // The same object, not just an equal one, so whoever holds the texture sees the new text after
    // the upload.
    EXPECT_EQ(label.altLabelTexture(), texture);
    // The new text is painted but not yet uploaded, so the texture still reads as before.
    EXPECT_EQ(texture->read(), gain);
    label.renderLabelsToTexture();
    const QImage wrapped = texture->read();
    EXPECT_NE(wrapped, gain);
    EXPECT_TRUE(label.altLabelsStencilTexture().isNull());
    // With nothing new the next step uploads nothing.
    label.renderLabelsToTexture();
    EXPECT_EQ(texture->read(), wrapped);
    int lowerLit = 0;
    // These rows begin where the band searched for the one-line text ended, so pixels lit here
    // belong to further lines. The whole width is searched, as a wrapped line may be wider.
    for (int y = 80; y < 160; ++y)
        for (int x = 0; x < 256; ++x)
            if (wrapped.pixelColor(x, y).alpha() > 150)
                ++lowerLit;
    EXPECT_GT(lowerLit, 50) << "the text wraps onto a second line";
}

TEST_F(Shapes, TheBoxProjectsWithPositionAndScaleOnly)
{
    ShapeObject node("cube"); // a unit cube around the origin
    node.load(engine->device());
    node.setScale({2, 2, 2});
    node.setPosition({1, 0, 0});
    Camera camera;
    camera.setPosition({0, 0, -10});
    camera.setScreenSize({400, 200});
    const auto points = node.getWorldPoint(camera);
    ASSERT_EQ(points.size(), 8u);
    node.setRotation({0.3f, 1.1f, -0.4f});
    // A turned node keeps the same points, so they do not follow its outline once it is rotated.
    EXPECT_EQ(node.getWorldPoint(camera), points);

    // The same corners projected by hand: scaled about the node's origin, then moved.
    const glm::mat4 toClip = camera.getProjection() * camera.matrix();
    // Corner (-0.5, -0.5, -0.5) times 2 plus (1, 0, 0) is (0, -1, -1). Dividing by w gives -1 to
    // 1; halving and adding 0.5 gives 0 to 1, which is then multiplied by the screen's width or
    // height. y is not flipped.
    const glm::vec4 first = toClip * glm::vec4(1 - 1, -1, -1, 1);
    EXPECT_NEAR(points[0].x(), (first.x / (2 * first.w) + 0.5) * 400, 1e-3);
    EXPECT_NEAR(points[0].y(), (first.y / (2 * first.w) + 0.5) * 200, 1e-3);
    // The opposite corner, (0.5, 0.5, 0.5), goes to (2, 1, 1) and is the seventh in the list,
    // index 6.
    const glm::vec4 seventh = toClip * glm::vec4(1 + 1, 1, 1, 1);
    EXPECT_NEAR(points[6].x(), (seventh.x / (2 * seventh.w) + 0.5) * 400, 1e-3);

    // Without load() there is no mesh to take a box from, and the answer is an empty list.
    ShapeObject unloaded("cube");
    EXPECT_TRUE(unloaded.getWorldPoint(camera).empty());
}

TEST_F(Shapes, BothBoxPointsLieOnTheTopFace)
{
    ShapeObject node("cube");
    node.load(engine->device());
    // Moved after loading: the box is placed by the position at the time of the call.
    node.setPosition({0, 3, 0});
    const auto points = node.getMinMaxPoints();
    ASSERT_TRUE(points);
    // S · T: the top at y 0.5 moved up by 3.
    EXPECT_FLOAT_EQ(points->first.y, 3.5f);
    // Both points have the top's height, so their difference gives the box's width and depth but
    // not its height.
    EXPECT_FLOAT_EQ(points->second.y, 3.5f);
    EXPECT_FLOAT_EQ(points->first.x, -0.5f);
    EXPECT_FLOAT_EQ(points->second.x, 0.5f);
    EXPECT_FLOAT_EQ(points->first.z, -0.5f);
    EXPECT_FLOAT_EQ(points->second.z, 0.5f);
}
