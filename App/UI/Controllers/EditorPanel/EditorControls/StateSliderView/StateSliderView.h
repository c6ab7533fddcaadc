#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/AssignType.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QMap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class KnobDisc;
class QLabel;
class RotatingView;
class UIEditorStateKnob;

// The faint ring of the stepped knob: a 300-degree band open at the bottom,
// from 240 degrees clockwise over the top to -60, fading from white at 0.1
// at the top to nothing at the bottom. It does not show the value.
class GradientRadialProgressView : public QWidget {
    Q_OBJECT
public:
    explicit GradientRadialProgressView(QWidget* parent = nullptr);

    QColor backgroundColor;
    double lineWidth = 5;
    double startAngle = 240;
    double endAngle = 300;
    double startRad() const;
    double endRad() const;
    double radius() const { return radius_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSubviews();
    double radius_ = 0;
};

// The editor's stepped knob: a knob body with a pointer aimed at the current
// entry of a short list, the list's names on an arc outside the ring (the
// current one bright, the others dim) and the parameter's name. A vertical
// drag steps through the entries, one per 10 points; a click on a name picks it.
// While enabled it takes the focus with Tab or a click; then the arrows, Page
// Up and Page Down, Home and End step through the entries as a drag does.
class StateSliderView : public QWidget, public EditorNodeView, public AccessibleControl {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("StateSliderView"); }

    static constexpr int captionHeight = 14;
    static constexpr double labelFontSize = 10;
    // How far a name sits outside the ring.
    static constexpr double labelGap = 3;

    explicit StateSliderView(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UIEditorStateKnob>& model);
    // Shows an entry: the names' opacities and the pointer; writes nothing.
    void setValue(std::int32_t value);
    // A click at `point` (the view's coordinates): the name there, if any, is chosen.
    void backgroundClick(const QPointF& point);
    void updateEnabledSettings(bool isEnabled);
    void updateName(const QString& text);

    struct TextLayer {
        QString text;
        // Radians, counter-clockwise from +x.
        double angle = 0;
        // The arc point the name hangs on and the name's box, in the view's
        // own coordinates (y down).
        QPointF arcPoint;
        QRectF frame;
        double opacity = 0.3;
    };

    // The outlets.
    KnobDisc* knobTop = nullptr;
    KnobDisc* knobBottom = nullptr;
    GradientRadialProgressView* radialIndicator = nullptr;
    QLabel* name = nullptr;
    RotatingView* needleContainerView = nullptr;
    QLabel* assignTag = nullptr;

    RadialSliterType sliderType = RadialSliterType::DEFAULT;
    std::int32_t value() const { return value_; }
    QMap<int, QString> values;
    QMap<int, TextLayer> textLeyers;
    double normalValue = 0;
    double maxV = 255;
    double minV = 0;
    bool isTrackingEvent = false;
    double startY = -1;
    std::int64_t startValue = 0;
    bool skipFlag = false;
    bool isEnabled() const { return isEnabled_; }
    std::shared_ptr<UIEditorStateKnob> model() const { return model_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Dial; }
    QString accessibleText() const override;
    bool hasAccessibleValue() const override { return true; }
    double accessibleValue() const override { return value_; }
    double accessibleMinimum() const override { return minV; }
    double accessibleMaximum() const override { return maxV; }
    void setAccessibleValue(double value) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutParts();
    void setLabelPoint();
    // The angle of each name, index 0 first: 240 degrees down to -60, or
    // straight up for a single entry.
    std::vector<double> labelAngles() const;
    void updateSliderDefault();
    // Shows an entry the user chose and writes it to the model.
    void choose(std::int32_t index);

    std::shared_ptr<UIEditorStateKnob> model_;
    std::int32_t value_ = 0;
    bool isEnabled_ = true;
    QPointF pressAt_;
    bool moved_ = false;
};
