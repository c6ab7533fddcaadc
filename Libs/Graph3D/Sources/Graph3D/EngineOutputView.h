#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace G3D {

class ViewEngine;

// The view an engine's frames are shown in: a plain widget that keeps the
// last frame as an image. The engine draws offscreen in its device's own
// context and reads back only the pixels that changed; a paint copies the
// image over the area it repaints, so the window flushes no more than that.
// Paints and size changes go to its engine (ViewEngine.h); a press is left
// to the parent, moves and releases stop here.
class EngineOutputView : public QWidget {
    Q_OBJECT

public:
    explicit EngineOutputView(QWidget* parent = nullptr);
    ~EngineOutputView() override;

    ViewEngine* engine() const { return engine_; }
    void setEngine(ViewEngine* engine) { engine_ = engine; }

    // What the view shows, in the drawable's pixels (top row first), once
    // the engine has drawn what it has pending.
    QImage grabFrame();

    // The engine's side. The kept frame, made `size` pixels (black) when it
    // is not; opaque 32-bit RGB.
    QImage& frame(const QSize& size);
    QSize frameSize() const { return frame_.size(); }
    // The pixels of `pixels` (top-left origin) changed in the frame: asks
    // for a paint of the points that cover them.
    void frameChanged(const QRect& pixels);

Q_SIGNALS:
    // A paint has put the view's frame on screen (whether or not it drew).
    void frameShown();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The view's points that cover `pixels` of the frame.
    QRect pointsOf(const QRect& pixels) const;

    ViewEngine* engine_ = nullptr;
    QImage frame_;
    // While a paint runs, the region it shows.
    bool painting_ = false;
    QRegion paintedRegion_;
};

} // namespace G3D
