/*
 * Carries a scene node from its model name to draw calls. load() must run before drawing has any
 * effect: it fetches the mesh from the shared library and fills in textures and material, and both
 * draw() overloads skip the mesh call while there is no mesh. Each draw sends the model constants
 * and textures to the encoder first and lets the mesh issue its primitives last. Label text takes
 * two steps that share an image and a changed flag: createAltLabelTexture() paints the image on
 * the CPU, and renderLabelsToTexture() later uploads it.
 */
#include "Graph3D/ShapeObject.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/RenderCommandEncoder.h"
#include "Graph3D/Util/Matrix.h"

#include <QFont>
#include <QPainter>

namespace G3D {

namespace {

// The material a node draws with when none was set before loading: unlit,
// from its base, normal and roughness textures.
Material loadedMaterial()
{
    Material m;
    m.isLit = false;
    m.useBaseTexture = true;
    m.useNormalMapTexture = true;
    m.useRoughnessTexture = true;
    m.useMetalicTexture = false;
    m.useEmissiveTexture = false;
    m.color = {0.5f, 0.5f, 0.5f};
    m.subsurface = 0.5f;
    m.metallic = 0;
    m.specularTint = {0, 0, 0};
    m.roughness = 0;
    m.anisotropicRotation = 0;
    m.emissionColor = {0.0f, 0.9f, 0.2f};
    m.isEmit = false;
    return m;
}

} // namespace

// Only the id and the name are settled here; mesh, textures and custom material stay empty until
// load() or the user sets them.
ShapeObject::ShapeObject(const std::string& name) : id(EngineInternal::getObjetID()), modelName(name) {}

ShapeObject::~ShapeObject() = default;

// A null child is ignored. Only the list changes: the child's `parent` is left as it is, and a
// child added twice is listed twice.
void ShapeObject::addChild(const ShapeObjectPtr& child)
{
    if (!child)
        return;
    childs.push_back(child);
}

void ShapeObject::updateMatrix() { Object::updateMatrix(); }

// Before load() the text is just stored, and load() paints it. An empty optional makes
// createAltLabelTexture() return at once, so the image, texture and revision stay as they were.
void ShapeObject::setAltLabelText(std::optional<std::string> text)
{
    altLabelText_ = std::move(text);
    if (device_)
        createAltLabelTexture(device_);
}

void ShapeObject::load(const std::shared_ptr<GpuDevice>& device)
{
    device_ = device;
    mesh = MeshLibrary::shared().getMesh(modelName);
    // Defaults go in only when the list is wholly empty; a list holding just a Diffuse entry is
    // kept as it is, without the other two slots.
    if (textureList.empty()) {
        auto& library = TextureLibrary::shared();
        textureList[TextureType::Diffuse] = library.getTexture("defaultDiffuse", "png");
        textureList[TextureType::MetRoEm] = library.getTexture("defaultMRE", "png");
        textureList[TextureType::Normal] = library.getTexture("defaultNormal", "png");
    }
    if (!customMaterial)
        customMaterial = loadedMaterial();
    if (altLabelText_)
        createAltLabelTexture(device);
}

std::optional<std::pair<glm::vec4, glm::vec4>> ShapeObject::getMinMaxPoints() const
{
    if (!mesh || !mesh->boundingBox())
        return std::nullopt;
    const auto& box = *mesh->boundingBox();
    glm::mat4 m(1);
    m = m * glm::mat4(glm::vec4(scale().x, 0, 0, 0), glm::vec4(0, scale().y, 0, 0), glm::vec4(0, 0, scale().z, 0),
                      glm::vec4(0, 0, 0, 1));
    matrix::translate(m, position());
    matrix::rotate(m, rotation().x, X_AXIS);
    matrix::rotate(m, rotation().y, Y_AXIS);
    matrix::rotate(m, rotation().z, Z_AXIS);
    // These are the diagonal corners of the face at max.y. They are not sorted again after the
    // transform: half a turn about y swaps which of them has the larger x.
    return std::make_pair(m * glm::vec4(box.min.x, box.max.y, box.min.z, 1),
                          m * glm::vec4(box.max.x, box.max.y, box.max.z, 1));
}

std::vector<QPointF> ShapeObject::getWorldPoint(const Camera& camera) const
{
    if (!mesh || !mesh->boundingBox())
        return {};
    const auto& box = *mesh->boundingBox();
    glm::mat4 m(1);
    matrix::translate(m, position());
    m = m * glm::mat4(glm::vec4(scale().x, 0, 0, 0), glm::vec4(0, scale().y, 0, 0), glm::vec4(0, 0, scale().z, 0),
                      glm::vec4(0, 0, 0, 1));
    const glm::vec3 lo = box.min;
    const glm::vec3 hi = box.max;
    const glm::vec4 corners[8] = {
        {lo.x, lo.y, lo.z, 1}, {hi.x, lo.y, lo.z, 1}, {hi.x, hi.y, lo.z, 1}, {lo.x, hi.y, lo.z, 1},
        {lo.x, lo.y, hi.z, 1}, {hi.x, lo.y, hi.z, 1}, {hi.x, hi.y, hi.z, 1}, {lo.x, hi.y, hi.z, 1},
    };
    // Read from the right, a corner passes through the node's matrix, then the camera's, then the
    // projection. The product is built once for all eight corners.
    const glm::mat4 toClip = camera.getProjection() * camera.matrix() * m;
    const double width = camera.screenSize().width();
    const double height = camera.screenSize().height();
    std::vector<QPointF> points;
    points.reserve(8);
    for (const auto& corner : corners) {
        const glm::vec4 p = toClip * corner;
        // Dividing by w gives -1 to 1 across the view, which is halved and shifted to 0 to 1. So x
        // = -w lands at 0, x = 0 at half the width and x = w at the full width.
        points.emplace_back((p.x / (2.0 * p.w) + 0.5) * width, (p.y / (2.0 * p.w) + 0.5) * height);
    }
    return points;
}

ModelConstants ShapeObject::constants(bool stretched) const
{
    glm::mat4 model = matrix();
    // Column 2 is where the node's z axis goes, so scaling it lengthens z alone and leaves the
    // translation in column 3 untouched: a point at z = 10 lands where z = 12 would. The plain
    // matrix is still passed as the second argument below.
    if (stretched)
        model[2] *= 1.2f;
    return ModelConstants::make(model, matrix(), id, isUerInteractionEnabled);
}

void ShapeObject::draw(RenderCommandEncoder& commandEncoder, RenderPipelineStateTypes renderPipelineStateType)
{
    commandEncoder.setModelConstants(constants(false));
    // An entry whose holder is null or has lost its GPU texture still binds nullptr, so the slot
    // does not keep a texture from an earlier node.
    for (const auto& [slot, texture] : textureList)
        commandEncoder.setFragmentTexture(texture ? texture->texture().get() : nullptr, rawValue(slot));
    if (renderPipelineStateType == RenderPipelineStateTypes::CircleProgressBar)
        commandEncoder.setArcConstants(ArcConstants{colors, angles, progress});
    if (mesh)
        mesh->drawPrimitives(commandEncoder, customMaterial, false, renderPipelineStateType);
}

void ShapeObject::draw(RenderCommandEncoder& commandEncoder, RenderPipelineStateTypes renderPipelineStateType,
                       const GpuTexture* texture)
{
    // Only the Diffuse slot is set in this overload; textureList is not read and the other slots
    // are left alone.
    commandEncoder.setModelConstants(constants(true));
    commandEncoder.setFragmentTexture(texture, rawValue(TextureType::Diffuse));
    if (mesh)
        mesh->drawPrimitives(commandEncoder, customMaterial, true, renderPipelineStateType);
}

void ShapeObject::createAltLabelTexture(const std::shared_ptr<GpuDevice>& device)
{
    if (!altLabelText_)
        return;
    QImage image(AltLabelSize, AltLabelSize, QImage::Format_RGBA8888);
    image.fill(QColor(217, 217, 217, 0));
    {
        // The inner block ends the painter before the image is handed to altLabelImage_, so no
        // painter is active on pixels that are then shared.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Roboto Condensed"));
        font.setBold(true);
        font.setPixelSize(35);
        painter.setFont(font);
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.75f));
        // A 512-wide box centred on the image, from 30 below its top; what falls outside is clipped.
        const QRectF box(AltLabelSize / 2.0 - 256, 30, 512, AltLabelSize - 30);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(*altLabelText_));
    }
    altLabelImage_ = image;
    altLabelChanged_ = true;
    // Counts every painting, even one of the same text, so an unchanged count means an unchanged
    // image.
    ++altLabelRevision_;
    // The texture is made once and reused by later texts, so a pointer taken from
    // altLabelTexture() shows the new label after the next upload.
    if (!altLabelTexture_)
        altLabelTexture_ = GpuTexture::make(device, AltLabelSize, AltLabelSize, Preferences::MainPixelFormat);
}

void ShapeObject::renderLabelsToTexture()
{
    if (!altLabelText_ || !altLabelTexture_ || altLabelImage_.isNull() || !altLabelChanged_)
        return;
    // The painted copy goes once the texture holds it.
    if (altLabelTexture_->replace(altLabelImage_)) {
        altLabelChanged_ = false;
        altLabelImage_ = QImage();
    }
}

void AltLabel::setPosition(const glm::vec3& position)
{
    // The position is kept beside the matrix, and the matrix is rebuilt from the identity, so
    // repeated calls do not add up and anything else written into it is lost.
    position_ = position;
    matrix = glm::mat4(1);
    matrix::translate(matrix, position);
}

} // namespace G3D
