/*
 * Turns the node tree into a flat pre-order list and draws from that list rather than from the
 * tree. load() builds the list with each node's subtree end, loads the resources in one batch,
 * then the nodes, and publishes the list last; draw() reads it, so changes to the roots stay
 * unseen until load() runs again. A draw region set beforehand narrows what draw() visits, either
 * by projecting each node or by a ready set of places.
 */
#include "Graph3D/Scene.h"

#include "Graph3D/Coverage.h"
#include "Graph3D/RenderCommandEncoder.h"
#include "Graph3D/ResourceLoading.h"
#include "Graph3D/Report.h"
#include "Graph3D/SamplerLibrary.h"

namespace G3D {

namespace {

// Appends the descendants of `node` in pre-order; with `ends`, gives each
// node appended the place one past the last node below it there.
void appendDescendants(const ShapeObject& node, std::vector<ShapeObjectPtr>& list, std::vector<std::size_t>* ends)
{
    for (const auto& child : node.childs) {
        if (!child)
            continue;
        // The end is known only after the recursion, so 0 holds the slot and keeps both vectors in
        // step. For root A with child B, B with child C, then root D, the list is A B C D and the
        // ends are 3, 3, 3, 4. The slot is reached by index because the recursion may move the
        // vector's storage.
        const std::size_t place = list.size();
        list.push_back(child);
        if (ends)
            ends->push_back(0);
        appendDescendants(*child, list, ends);
        if (ends)
            (*ends)[place] = list.size();
    }
}

// Starts at 1, so 0 marks a scene whose list was never set. The counter is shared by all scenes
// and takes no lock.
std::uint64_t nextDrawingListNumber()
{
    static std::uint64_t last = 0;
    return ++last;
}

} // namespace

Scene::Scene(std::shared_ptr<GpuDevice> device) : device_(std::move(device))
{
    noiseTexture_ = std::make_shared<Texture>("NormalNoiseBump", "png", TextureOrigin::TopLeft);
    lightCamera_.setFar(10);
    lightCamera_.setViewSize(0.5);
    lightCamera_.setPosition({0.2f, 0.4f, -0.2f});
    ninePatch_ = std::make_unique<NinePatch>(device_, 0.15f, 0.15f, 1);
}

Scene::~Scene() = default;

std::vector<ShapeObjectPtr> Scene::getChilds(const ShapeObject& node)
{
    std::vector<ShapeObjectPtr> list;
    appendDescendants(node, list, nullptr);
    return list;
}

void Scene::removeAll()
{
    objects.clear();
    setDrawingList({}, {});
}

void Scene::setDrawingList(std::vector<ShapeObjectPtr> list, std::vector<std::size_t> ends)
{
    flatObjects_ = std::move(list);
    subtreeEnds_ = std::move(ends);
    places_.clear();
    places_.reserve(flatObjects_.size());
    listsANodeTwice_ = false;
    // emplace keeps the first place of a repeated node, so places_ alone cannot describe the
    // others; the flag makes drawingListRange() fall back on the whole list.
    for (std::size_t place = 0; place < flatObjects_.size(); ++place)
        if (!places_.emplace(flatObjects_[place].get(), place).second)
            listsANodeTwice_ = true;
    drawingListNumber_ = nextDrawingListNumber();
}

std::optional<std::pair<std::size_t, std::size_t>> Scene::drawingListRange(const ShapeObject& node) const
{
    if (listsANodeTwice_)
        return std::pair<std::size_t, std::size_t>(0, flatObjects_.size());
    const auto found = places_.find(&node);
    if (found == places_.end())
        return std::nullopt;
    // With the ends 3, 3, 3, 4, the node at place 1 gives (1, 3): itself and the one below it.
    return std::pair(found->second, subtreeEnds_[found->second]);
}

void Scene::load()
{
    // The old list goes first, so flatObjects() is empty while the nodes load.
    setDrawingList({}, {});
    std::vector<ShapeObjectPtr> list;
    std::vector<std::size_t> ends;
    for (const auto& root : objects) {
        if (!root)
            continue;
        const std::size_t place = list.size();
        list.push_back(root);
        ends.push_back(0);
        appendDescendants(*root, list, &ends);
        ends[place] = list.size();
    }
    // What the nodes will ask the libraries for, read in one batch first.
    std::vector<std::string> meshes;
    std::vector<std::string> textures;
    for (const auto& node : list) {
        meshes.push_back(node->modelName);
        // Assigned, not appended: however many nodes lack textures, the three default names are
        // asked for once.
        if (node->textureList.empty())
            textures = {"defaultDiffuse", "defaultMRE", "defaultNormal"};
    }
    if (knobValueIndicator)
        meshes.push_back(knobValueIndicator->modelName);
    loadResources(meshes, textures);
    for (const auto& node : list)
        node->load(device_);
    // Moves the list away, so it has to follow the loop above.
    setDrawingList(std::move(list), std::move(ends));
    if (knobValueIndicator)
        knobValueIndicator->load(device_);
}

void Scene::setCamera(int index)
{
    if (index >= 0 && index < static_cast<int>(cameras.size()))
        currentCamera = cameras[static_cast<std::size_t>(index)];
}

void Scene::setWorldTexture(GpuTexturePtr texture) { worldTexture_ = std::move(texture); }

std::optional<SceneConstants> Scene::getSceneConstants() const
{
    if (!currentCamera)
        return std::nullopt;
    const LightSource light = lightSources.empty() ? LightSource{} : lightSources.front();
    SceneConstants constants;
    constants.cameraMatrix = currentCamera->matrix();
    constants.identityMatrix = glm::mat4(1);
    constants.projectionMatrix = currentCamera->getProjection();
    constants.cameraPosition = currentCamera->position();
    constants.lightPosition = light.position;
    constants.lightInvertedDirection = light.invertedDirection;
    constants.worldAngle = worldAngle;
    return constants;
}

LightConstants Scene::getLightConstants() const
{
    LightConstants constants;
    constants.position = lightCamera_.position();
    return constants;
}

void Scene::draw(RenderCommandEncoder& commandEncoder)
{
    // A value here also proves that currentCamera is set, which the Coverage test below
    // dereferences.
    const auto sceneConstants = getSceneConstants();
    if (!sceneConstants) {
        report("Camera not set");
        return;
    }
    const LightConstants lightConstants = getLightConstants();
    commandEncoder.setSceneConstants(*sceneConstants);
    commandEncoder.setLightConstants(lightConstants);
    if (worldTexture_) {
        commandEncoder.setFragmentTexture(worldTexture_.get(), WorldTextureUnit);
        const auto* cube = SamplerLibrary::samplerState(SamplerType::cube);
        commandEncoder.setFragmentSamplerState(cube ? cube->samplerState() : nullptr, WorldTextureUnit);
    }

    // The meshes are closed or seen from their front only, their triangles
    // facing out: those turned away are hidden behind the ones facing the camera.
    commandEncoder.setCullMode(CullMode::Back);
    std::vector<ShapeObject*> secondPass;
    // Holds back raw shadows until the rest is drawn, and leaves out alt labels that lack a text
    // or a texture.
    const auto drawFirst = [&](ShapeObject& node) {
        if (node.customMaterial && node.customMaterial->isRawShadow) {
            secondPass.push_back(&node);
            return;
        }
        if (node.modelName == ShapeObject::AltLabelModel) {
            if (node.altLabelText() && node.altLabelTexture())
                node.draw(commandEncoder, RenderPipelineStateTypes::Instanced, node.altLabelTexture().get());
            return;
        }
        node.draw(commandEncoder, RenderPipelineStateTypes::Instanced);
    };
    // Given places win over the region test. A place past the end of the list, as after a reload
    // to fewer nodes, is skipped.
    if (drawPlaces_) {
        for (const std::size_t place : *drawPlaces_)
            if (place < flatObjects_.size())
                drawFirst(*flatObjects_[place]);
    } else {
        for (const auto& node : flatObjects_)
            if (!drawRegion_ || Coverage::of(*node, *currentCamera, drawRegionDrawable_).intersects(*drawRegion_))
                drawFirst(*node);
    }

    commandEncoder.setSceneConstants(*sceneConstants);
    commandEncoder.setLightConstants(lightConstants);
    for (auto* node : secondPass)
        node->draw(commandEncoder, RenderPipelineStateTypes::Instanced);
    commandEncoder.setCullMode(CullMode::None);
}

void Scene::setDrawRegion(std::optional<QRect> region, QSize drawable)
{
    drawRegion_ = region;
    drawRegionDrawable_ = drawable;
    // Drops the places of an earlier call, which draw() would otherwise prefer to this region.
    drawPlaces_.reset();
}

void Scene::setDrawRegion(QRect region, std::vector<std::size_t> places)
{
    drawRegion_ = region;
    // Not needed: draw() projects nothing while places are set.
    drawRegionDrawable_ = {};
    drawPlaces_ = std::move(places);
}

void Scene::updateSelectedRectanglePosition(const glm::vec3& position)
{
    if (ninePatch_)
        ninePatch_->setPosition(position);
}

void Scene::updateSelectedRectangleSize(float width, float height)
{
    if (ninePatch_)
        ninePatch_->updateSize(width, height);
}

} // namespace G3D
