#pragma once

#include "Graph3D/Constants.h"
#include "Graph3D/Material.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Object.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/Texture.h"
#include "Graph3D/Util/Ray.h"

#include <QImage>
#include <QPointF>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace G3D {

class Camera;
class GpuDevice;
class RenderCommandEncoder;

class ShapeObject;
using ShapeObjectPtr = std::shared_ptr<ShapeObject>;

// A drawable node of a scene: a transform with a mesh loaded by model name,
// the material it is drawn with, the textures it binds by slot, a pick id,
// a place in a tree, the parameters of a progress arc and an optional label
// text drawn into a texture shown on its mesh. Main thread only.
class ShapeObject : public Object {
public:
    // The model whose meshes the label planes use.
    static constexpr const char* AltLabelModel = "AltLabel";
    // The label image's size, and the colour its empty texels hold.
    static constexpr int AltLabelSize = 256;

    // A node of the model `name`, with the next node id.
    explicit ShapeObject(const std::string& name);
    ~ShapeObject() override;

    float id;
    bool isUerInteractionEnabled = false;
    // The node above; it keeps this node through its `childs`.
    std::weak_ptr<ShapeObject> parent;
    std::vector<ShapeObjectPtr> childs;
    // A rest rotation users add to their own; not applied here.
    glm::vec3 rotationOffset{0};
    std::string modelName;
    MeshPtr mesh;
    // Kept for the users; drawing uses customMaterial.
    Material material;
    std::optional<Material> customMaterial;
    std::map<TextureType, TexturePtr> textureList;
    bool castShadow = true;
    Progress progress{0.5f};
    Colors colors{{0.0f, 0.74f, 0.94f, 1.0f}, {1, 1, 1, 1}};
    Angles angles{118, 304, 0.36f, 0.04f};

    // Puts `child` below this node, after the others.
    void addChild(const ShapeObjectPtr& child);

    const std::shared_ptr<GpuDevice>& device() const { return device_; }
    const std::optional<std::string>& altLabelText() const { return altLabelText_; }
    // Rebuilds the label at once when the device is known.
    void setAltLabelText(std::optional<std::string> text);
    // The 256 x 256 texture the label is shown from; none until a text was set with a device.
    const GpuTexturePtr& altLabelTexture() const { return altLabelTexture_; }
    // The label as drawn, RGBA8888: what the next label step uploads when it
    // changed; a null image once that step has uploaded it.
    const QImage& altLabelsStencilTexture() const { return altLabelImage_; }
    // Counts the label images drawn: a frame drawn after another count shows another label.
    std::uint64_t altLabelRevision() const { return altLabelRevision_; }

    // Makes the node drawable on `device`: its mesh, the default textures
    // and material where none were set, and its label.
    virtual void load(const std::shared_ptr<GpuDevice>& device);
    // Two points of the top face of the node's box in world space, or none without a mesh box.
    virtual std::optional<std::pair<glm::vec4, glm::vec4>> getMinMaxPoints() const;
    // The eight corners of the box projected to the camera's drawable (pixels,
    // origin bottom-left, y up); empty without a mesh box.
    virtual std::vector<QPointF> getWorldPoint(const Camera& camera) const;
    // Draws the node with its own textures.
    virtual void draw(RenderCommandEncoder& commandEncoder, RenderPipelineStateTypes renderPipelineStateType);
    // Draws the node with `texture` at the Diffuse unit, its z axis stretched by 1.2.
    virtual void draw(RenderCommandEncoder& commandEncoder, RenderPipelineStateTypes renderPipelineStateType,
                      const GpuTexture* texture);
    // Draws the label image anew and makes the label texture if there is none.
    virtual void createAltLabelTexture(const std::shared_ptr<GpuDevice>& device);
    // The frame's label step: uploads the label image when it changed since.
    virtual void renderLabelsToTexture();

    void updateMatrix() override;

private:
    ModelConstants constants(bool stretched) const;

    std::shared_ptr<GpuDevice> device_;
    std::optional<std::string> altLabelText_;
    GpuTexturePtr altLabelTexture_;
    QImage altLabelImage_;
    bool altLabelChanged_ = false;
    std::uint64_t altLabelRevision_ = 0;
};

// A label quad record: four corners, two triangles.
struct AltLabel {
    glm::mat4 matrix{1};
    std::vector<float> vertices;
    std::vector<float> texCoords{0, 0, 1, 0, 0, 1, 1, 1};
    std::vector<std::uint16_t> indices{0, 3, 2, 0, 1, 3};
    GpuTexturePtr altLabelTexture;

    const glm::vec3& position() const { return position_; }
    // The matrix becomes the identity moved by `position`.
    void setPosition(const glm::vec3& position);

private:
    glm::vec3 position_{0};
};

// What a ray hit.
struct HitResult {
    std::shared_ptr<Object> node;
    Ray ray;
    float parameter = 0;
};

} // namespace G3D
