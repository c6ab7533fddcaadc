#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

#include <glm/vec4.hpp>

// The ring drawn round the knob being edited, filled along an arc by the
// knob's value. It follows a target knob: its place, tilt and size.
class KnobValueIndicator3D : public Control3DObject {
public:
    KnobValueIndicator3D(qint64 min, qint64 max, const std::string& name);
    explicit KnobValueIndicator3D(const std::string& name) : KnobValueIndicator3D(0, 255, name) {}

    qint64 minValue() const { return minValue_; }
    qint64 maxValue() const { return maxValue_; }
    const G3D::ShapeObjectPtr& controlShapeObject() const { return target_; }
    const glm::vec4& foregroundColor() const { return foregroundColor_; }
    const glm::vec4& backgroundColor() const { return backgroundColor_; }
    float startAngle() const { return startAngle_; }
    float rotationAngle() const { return rotationAngle_; }
    PedalType3D pedalType3D() const { return pedalType3D_; }
    const QMap<int, QString>& lastSelectedControlId() const { return lastSelectedControlId_; }

    virtual void setMinMax(qint64 min, qint64 max);
    virtual void setControlShapeObject(G3D::ShapeObjectPtr node) { target_ = std::move(node); }
    virtual void unsetControlShapeObject() { target_.reset(); }
    virtual void setColors(const glm::vec4& foreground, const glm::vec4& background);
    virtual void setAngles(float startAngle, float rotationAngle);
    // Stores the type and takes its colours; nothing is redrawn before update().
    virtual void setPedalType3D(PedalType3D type);
    virtual glm::vec4 getForegroundColor(PedalType3D type) const;
    virtual glm::vec4 getBackgroundColor(PedalType3D type) const;
    // Pushes colours and angles into the node and follows the target; parks
    // the ring at (-1000, 0, 0) without one.
    virtual void update();

    // The filled fraction is the value's place in the range (0 for an empty
    // range); then update().
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

private:
    qint64 minValue_;
    qint64 maxValue_;
    G3D::ShapeObjectPtr target_;
    glm::vec4 foregroundColor_{0, 0.74f, 0.94f, 1};
    glm::vec4 backgroundColor_{1, 1, 1, 1};
    float startAngle_ = 118;
    float rotationAngle_ = 304;
    PedalType3D pedalType3D_ = PedalType3D::Ruvenna;
    QMap<int, QString> lastSelectedControlId_;
};
