#pragma once

#include <QSizeF>

namespace G3D {

class EngineOutputView;

// What an output view asks of the engine that draws for it (Graph3D.h): its
// frame, on a paint or a grab; a new size of its drawable, in pixels; and
// word that the view is going. Main thread only.
class ViewEngine {
public:
    virtual ~ViewEngine() = default;

    virtual void drawableSizeWillChange(const QSizeF& size) = 0;
    virtual void draw() = 0;
    virtual void outputGone(const EngineOutputView* view) = 0;
};

} // namespace G3D
