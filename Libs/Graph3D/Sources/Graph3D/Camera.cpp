/*
 * Recomputes the stored projections inside the setters, so the getters only return them; a new
 * setter has to call each update that reads its field.
 */
#include "Graph3D/Camera.h"

#include "Graph3D/Util/Matrix.h"

namespace G3D {

Camera::Camera()
{
    // Replaces the identity matrices the members start with; the default 480 by 480 screen gives a
    // ratio of 1.
    updatePerspective();
    updateOrthographic();
}

void Camera::setScreenSize(const QSizeF& size)
{
    screenSize_ = size;
    updatePerspective();
}

void Camera::setNear(float near)
{
    near_ = near;
    updatePerspective();
    updateOrthographic();
}

void Camera::setFar(float far)
{
    far_ = far;
    updatePerspective();
    updateOrthographic();
}

void Camera::setFov(float fov)
{
    fov_ = fov;
    updatePerspective();
}

void Camera::setViewSize(double viewSize)
{
    viewSize_ = viewSize;
    updateOrthographic();
}

void Camera::setAspect(double aspect)
{
    aspect_ = aspect;
    updateOrthographic();
}

void Camera::updatePerspective()
{
    // Divided at 64 bits, then narrowed.
    const auto ratio = static_cast<float>(screenSize_.width() / screenSize_.height());
    projectionMatrix_ = matrix::perspective(fov_, ratio, near_, far_);
}

// The width comes from aspect_, not screenSize_, so resizing the view leaves this projection
// unchanged.
void Camera::updateOrthographic() { orthoProjectionMatrix_ = matrix::orthographicRH(viewSize_, aspect_, near_, far_); }

} // namespace G3D
