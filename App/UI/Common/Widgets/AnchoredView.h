#pragma once

#include <QIcon>
#include <QPointF>
#include <QWidget>

// Unit points of a drawing layer, origin at the bottom left, y upward.
namespace AnchorPoints {
const QPointF& topLeftAnchor();
const QPointF& bottomLeftAnchor();
const QPointF& topRightAnchor();
const QPointF& bottomRightAnchor();
const QPointF& centerAnchor();
} // namespace AnchorPoints

// A drawing layer that keeps the anchor the program chose: whatever anchor
// layout assigns is ignored and the chosen one taken instead. Rotations and
// scalings of the layer act about its anchor.
class AnchoredLayer {
public:
    AnchoredLayer() = default;
    AnchoredLayer(const AnchoredLayer&) = default;
    AnchoredLayer& operator=(const AnchoredLayer&) = default;

    QPointF customAnchorPoint = AnchorPoints::topLeftAnchor();

    QPointF anchorPoint() const { return customAnchorPoint; }
    // The value given is ignored: the layer is anchored at the chosen point.
    void setAnchorPoint(const QPointF&) { realAnchor_ = customAnchorPoint; }
    // The anchor the layer is drawn about.
    QPointF realAnchorPoint() const { return realAnchor_; }

private:
    QPointF realAnchor_ = AnchorPoints::bottomLeftAnchor();
};

// A view drawing its image through a rotation and scale about its layer's
// chosen anchor. Layout assigns the layer's anchor each time it places the
// view, so a new chosen anchor takes effect with the next layout.
class AnchoredView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)
public:
    explicit AnchoredView(QWidget* parent = nullptr);
    // An all-zero frame, anchored at `anchor`.
    static AnchoredView* anchoredTo(const QPointF& anchor, QWidget* parent = nullptr);

    // The chosen anchor of the layer.
    QPointF anchorPoint() const { return layer_.anchorPoint(); }
    void setAnchorPoint(const QPointF& anchor) { layer_.customAnchorPoint = anchor; }
    AnchoredLayer& layer() { return layer_; }
    const AnchoredLayer& layer() const { return layer_; }

    void setImage(const QIcon& image);
    // Degrees, clockwise on the screen, and a uniform scale, about the anchor.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double scale() const { return scale_; }
    void setScale(double scale);

    // The widget point of the layer's anchor (y downward).
    QPointF anchorInView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AnchoredLayer layer_;
    QIcon image_;
    double rotation_ = 0;
    double scale_ = 1;
};
