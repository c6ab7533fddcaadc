/*
 * Places and scales pedals as they join the list, then derives camera positions from the results.
 * Each append runs placement, which also picks the scale divisor, and then scaling, which shrinks
 * the pedal and its children. The camera methods read those final positions and share the current
 * index.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalLayoutCustomizer.h"

#include "Graph3D/Camera.h"

void PedalLayoutCustomizer::appendPedal(const Pedal3DPtr& pedal)
{
    pedals_.append(pedal);
    const int index = static_cast<int>(pedals_.size()) - 1;
    // Must precede scaling: it sets scaleCoef_, and the position it writes is divided afterwards.
    positionCorrection(pedal, index);
    scaleCorrection(pedal);
}

Pedal3DPtr PedalLayoutCustomizer::getPedalShape(int index) const
{
    if (index < 0 || index >= pedals_.size())
        return nullptr;
    return pedals_[index];
}

void PedalLayoutCustomizer::positionCorrection(const Pedal3DPtr& pedal, int index)
{
    switch (style_) {
    case PedalPresentationStyle::none:
        // The pedal keeps its place, but scaleCorrection still divides by the scaleCoef_ left from
        // before.
        return;
    case PedalPresentationStyle::single:
        scaleCoef_ = 1;
        setNewPosForPedal(pedal, xOrigin + static_cast<float>(index) * step(), std::nullopt);
        return;
    case PedalPresentationStyle::allPedals:
        scaleCoef_ = 2;
        setPositionMultiStyle(pedal, index);
        return;
    }
}

void PedalLayoutCustomizer::setPositionMultiStyle(const Pedal3DPtr& pedal, int index)
{
    // Index 3 gives column 1, so x = 0.275 and z = 0.07; scaling then halves these to 0.1375 and
    // 0.035.
    const int column = index / 2;
    const float x = static_cast<float>(column) * step();
    const float z = index % 2 == 0 ? -0.07f : 0.07f;
    setNewPosForPedal(pedal, x, z);
}

void PedalLayoutCustomizer::setNewPosForPedal(const Pedal3DPtr& pedal, float x, std::optional<float> z)
{
    pedal->setPosition(G3D::Axis::x, x);
    if (z)
        pedal->setPosition(G3D::Axis::z, *z);
    // Children are shifted by the pedal's whole position, y included, on top of their own, so a
    // second pass would shift them again.
    for (const auto& child : pedal->childs)
        child->setPosition(child->position() + pedal->position());
}

void PedalLayoutCustomizer::scaleCorrection(const Pedal3DPtr& pedal) const
{
    const float k = scaleCoef_;
    pedal->setScale(pedal->scale() / k);
    pedal->setPosition(pedal->position() / k);
    for (const auto& child : pedal->childs) {
        child->setScale(child->scale() / k);
        child->setPosition(child->position() / k);
    }
}

glm::vec3 PedalLayoutCustomizer::calculateCameraPosition(int index)
{
    currentIndex_ = index;
    if (index < 0 || index >= pedals_.size())
        return {0, 0, 0};
    const Pedal3DPtr& pedal = pedals_[index];
    // x is negated: a pedal at x = 0.275 with no offset puts the camera at -0.275.
    return {xOffset_ - pedal->position().x, pedal->position().y + yOffset_,
            (pedal->scale().z * 0.02f - comfortCameraDistanceFromPedal()) + zOffset_};
}

glm::vec3 PedalLayoutCustomizer::update(G3D::Camera& camera)
{
    if (pedals_.isEmpty())
        return {0, 0, 0};
    // An index outside a non-empty list, such as the initial -1, moves the camera to the origin.
    const glm::vec3 target = calculateCameraPosition(currentIndex_);
    camera.setPosition(target);
    return target;
}

void PedalLayoutCustomizer::setOffset(const glm::vec3& offset)
{
    // offset.x is ignored; xOffset_ keeps its value.
    yOffset_ = offset.y;
    zOffset_ = offset.z;
}
