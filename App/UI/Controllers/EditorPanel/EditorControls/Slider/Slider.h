#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class UISliderControl;

// The editor's horizontal slider, referenced to its middle: a caption over a
// pill-shaped track, the handle (dot) and a fill from the middle of the track
// to the handle. A press on the dot grabs it, a press on the track jumps
// there; a drag moves the handle point for point. Values run 0 to 255. It
// takes the focus with Tab or a click; then the arrows, Page Up and Page Down,
// Home and End step the value and send it as a drag does.
class Slider : public QWidget, public EditorNodeView, public AccessibleControl {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("Slider"); }

    static constexpr int captionHeight = 14;
    static constexpr int trackHeight = 4;
    static constexpr int dotSide = 10;

    explicit Slider(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UISliderControl>& model);
    // Measures the track: half the travel, the travel, the fill's right end.
    void updateUIFromState();
    // Places the handle `x` points along the track and, with `send`, gives the model its value.
    void setValue(double x, bool send = false);
    // Places the handle at `value` and gives the model that value.
    void sendValue(std::int32_t value);

    std::shared_ptr<UISliderControl> model() const { return model_; }

    // The outlets.
    QLabel* nameLabel = nullptr;
    QWidget* dot = nullptr;
    QWidget* progress = nullptr;
    QWidget* background = nullptr;
    double progressRightConstraint = 0;
    double progressLeftConstraint = 0;
    // Which edge of the fill the dot is pinned to: false its left, true its right.
    bool switchFlag = false;

    std::int32_t values = 0;
    double maxV = 255;
    double maxSliderV = 0;
    double minSliderV = 0;
    double startX = -1;
    std::int64_t startValue = 0;
    double constConstant = 0;
    bool isTrackingEvent = false;

    QAccessible::Role accessibleRole() const override { return QAccessible::Slider; }
    QString accessibleText() const override;
    bool hasAccessibleValue() const override { return true; }
    double accessibleValue() const override { return values; }
    double accessibleMinimum() const override { return 0; }
    double accessibleMaximum() const override { return maxV; }
    void setAccessibleValue(double value) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The track's rect; the fill and the dot follow the constants.
    QRectF trackRect() const;
    void placeParts();
    // The handle's position for a value, 0 while there is no travel.
    double positionOf(double value) const;

    std::shared_ptr<UISliderControl> model_;
};
