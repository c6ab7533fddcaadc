#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Pedal3DObject.h"

#include "SystemLayer/AppSettings.h"

#include <QList>

#include <glm/vec3.hpp>

namespace G3D {
class Camera;
}

// Arranges the board's pedals for the presentation style (one row of
// full-size pedals, or two rows at half size), works out where the camera
// frames a pedal and remembers which pedal it frames.
class PedalLayoutCustomizer {
public:
    static constexpr float xOrigin = 0;

    // Pedals already arranged keep their places; the style counts for those appended later.
    void updateStyle(PedalPresentationStyle style) { style_ = style; }
    PedalPresentationStyle style() const { return style_; }
    // Empties the list; the current index stays.
    void removeAll() { pedals_.clear(); }
    // Appends, places and scales the pedal.
    void appendPedal(const Pedal3DPtr& pedal);
    void insertPedal(int, const G3D::ShapeObjectPtr&) {}
    // The pedal at `index`, or none outside the list.
    Pedal3DPtr getPedalShape(int index) const;
    int getCurrentSelectedIndex() const { return currentIndex_; }
    const QList<Pedal3DPtr>& pedals() const { return pedals_; }

    // The camera position that frames pedal `index` ((0, 0, 0) outside the
    // list); the index becomes the current one in any case.
    glm::vec3 calculateCameraPosition(int index);
    // Puts the camera where it frames the current pedal and gives that place;
    // (0, 0, 0) and the camera untouched without pedals.
    glm::vec3 update(G3D::Camera& camera);

    // The second and third lanes become the y and z offsets.
    void setOffset(const glm::vec3& offset);
    void setXOffset(float offset) { xOffset_ = offset; }
    void setYOffset(float offset) { yOffset_ = offset; }
    void setZOffset(float offset) { zOffset_ = offset; }
    float xOffset() const { return xOffset_; }
    float yOffset() const { return yOffset_; }
    float zOffset() const { return zOffset_; }
    float scaleCoef() const { return scaleCoef_; }
    // The pitch of the pedals and the camera's distance from them.
    float step() const { return scaleCoef_ * 0.275f / scaleCoef_; }
    float comfortCameraDistanceFromPedal() const { return scaleCoef_ * 0.5f / scaleCoef_; }

private:
    void positionCorrection(const Pedal3DPtr& pedal, int index);
    void setPositionMultiStyle(const Pedal3DPtr& pedal, int index);
    static void setNewPosForPedal(const Pedal3DPtr& pedal, float x, std::optional<float> z);
    void scaleCorrection(const Pedal3DPtr& pedal) const;

    float xOffset_ = 0;
    float yOffset_ = 0;
    float zOffset_ = 0;
    float scaleCoef_ = 1;
    int currentIndex_ = -1;
    QList<Pedal3DPtr> pedals_;
    PedalPresentationStyle style_ = PedalPresentationStyle::single;
};
