#pragma once

#include "Graph3D/Object.h"

#include <QSizeF>

namespace G3D {

// A camera: its node matrix is the view matrix as it stands (the transform
// applied to the world before projection, not inverted), with a perspective
// and an orthographic projection kept in step with its fields.
class Camera : public Object {
public:
    Camera();

    // Pixels of the view drawn to; writing it or the field of view rebuilds the perspective.
    const QSizeF& screenSize() const { return screenSize_; }
    void setScreenSize(const QSizeF& size);
    // Writing near or far rebuilds both projections.
    float near() const { return near_; }
    void setNear(float near);
    float far() const { return far_; }
    void setFar(float far);
    // Vertical field of view, in degrees.
    float fov() const { return fov_; }
    void setFov(float fov);
    // Height and width-to-height ratio of the orthographic view volume;
    // writing either rebuilds the orthographic projection only.
    double viewSize() const { return viewSize_; }
    void setViewSize(double viewSize);
    double aspect() const { return aspect_; }
    void setAspect(double aspect);

    const glm::mat4& getProjection() const { return projectionMatrix_; }
    const glm::mat4& getView() const { return matrix(); }
    const glm::mat4& getOrthoProjection() const { return orthoProjectionMatrix_; }

private:
    void updatePerspective();
    void updateOrthographic();

    glm::mat4 projectionMatrix_{1};
    glm::mat4 orthoProjectionMatrix_{1};
    QSizeF screenSize_{480, 480};
    float near_ = 0.01f;
    float far_ = 100;
    float fov_ = 20;
    double viewSize_ = 10;
    double aspect_ = 1;
};

} // namespace G3D
