#pragma once

// The painted parts that the editor's rotary and stepped knobs share: the two
// discs of the knob body, the view that carries a pointer or marker dot and
// turns it about its centre, and the value ring of the rotary knob.

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <functional>

// A view whose drawing may reach its edges; the base of the turning carriers.
class NonClippingView : public QWidget {
    Q_OBJECT
public:
    explicit NonClippingView(QWidget* parent = nullptr);
};

// One disc of a knob body: the lower one a conic grey gradient, the upper one
// an axial gradient with a light ring along its edge.
class KnobDisc : public QWidget {
    Q_OBJECT
public:
    enum class Kind { bottom, top };
    explicit KnobDisc(Kind kind, QWidget* parent = nullptr);

    // The upper disc's gradient spans a square of this size from its origin
    // (the lower disc's size); empty: its own.
    QSizeF gradientSize;
    // The light ring's width; 0 draws none.
    double strokeWidth = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
};

// Carries a dot and turns it about the view's centre. Angles are radians,
// counter-clockwise positive, 0 upright. Until the owner marks the view laid
// out (isInited) a rotation is kept pending (pendedTransform), the latest
// replacing an earlier one; the owner runs it.
class RotatingView : public NonClippingView {
    Q_OBJECT
public:
    explicit RotatingView(QWidget* parent = nullptr);

    double rotationAngle() const { return rotationAngle_; }
    // Applies at once once inited, else keeps the rotation pending.
    void setRotationAngle(double radians);
    bool isInited = false;
    std::function<void()> pendedTransform;
    // The rotation drawn now.
    double appliedAngle() const { return appliedAngle_; }

    // The dot: its diameter, the distance of its centre above the view's
    // centre before turning, its colour and opacity.
    double dotDiameter = 0;
    double dotDistance = 0;
    QColor dotColor = Qt::white;
    QColor dotBorder;
    double dotOpacity() const { return dotOpacity_; }
    void setDotOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateRotationTransform();

    double rotationAngle_ = 0;
    double appliedAngle_ = 0;
    double dotOpacity_ = 1;
};

// The rotary knob's ring: a faint track of 240 degrees, from 210 degrees
// clockwise over the top to 330 (degrees counter-clockwise from +x), and over
// it the value arc between two fractions of the track. Writing a colour or a
// fraction redraws at once unless a batch is open; the batch's commit redraws
// once.
class RadialProgressView : public QWidget {
    Q_OBJECT
public:
    explicit RadialProgressView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    QColor valueColor() const { return valueColor_; }
    void setValueColor(const QColor& color);
    double valueStart() const { return valueStart_; }
    void setValueStart(double fraction);
    double valueEnd() const { return valueEnd_; }
    void setValueEnd(double fraction);
    double startAngle() const { return startAngle_; }
    void setStartAngle(double degrees);
    double endAngle() const { return endAngle_; }
    void setEndAngle(double degrees);
    // Lasts until the next redraw, which sets it to a 32nd of the width.
    double lineWidth = 5;

    double startRad() const;
    double endRad() const;
    double rangeRad() const { return rangeRad_; }
    double valueStartRad() const;
    double valueEndRad() const;

    void startButchUpdate();
    void commitButchUpdate();

    // What the last redraw computed: the arcs' radius, and the value arc's
    // start and sweep in degrees (negative: clockwise).
    double radius() const { return radius_; }
    double valueArcStartDegrees() const { return valueArcStart_; }
    double valueArcSweepDegrees() const { return valueArcSweep_; }
    // How many redraws have run.
    int redrawCount() const { return redraws_; }

    // The whole ring's opacity.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    void updateSubviews();

    QColor backgroundColor_;
    QColor valueColor_;
    double valueStart_ = 0.2;
    double valueEnd_ = 0.5;
    double startAngle_ = 210;
    double endAngle_ = 330;
    double rangeRad_;
    bool realtimeUpdate_ = true;
    double radius_ = 0;
    double valueArcStart_ = 0;
    double valueArcSweep_ = 0;
    int redraws_ = 0;
    double opacity_ = 1;
};
