#pragma once

#include <QRect>
#include <QSize>

namespace G3D {

class Camera;
class ShapeObject;

// The pixels of a drawable a node can colour: none, a rectangle (GL window
// coordinates, origin bottom-left) or, when its box reaches behind the eye
// or it has no box, all of them.
struct Coverage {
    bool all = false;
    QRect rect;

    bool isEmpty() const { return !all && rect.isEmpty(); }
    bool intersects(const QRect& region) const { return all || rect.intersects(region); }

    // The pixels `node` can colour in a `drawable` seen from `camera`: its
    // mesh's box as the scene draws it, projected, with a margin of two
    // pixels for the samples at its edge; none without a mesh.
    static Coverage of(const ShapeObject& node, const Camera& camera, QSize drawable);
};

} // namespace G3D
