#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/AssignType.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class DoubleClickableTextField;
class KnobDisc;
class QLabel;
class RadialProgressView;
class RotatingView;
class UIEditorKnob;

// The editor's rotary knob, bound to one knob node's wrapper: two discs, the
// value ring with its rotating pointer, the caption with the P1/P2 tag, the
// value and its unit; in the assignment modes the P1/P2 badge, in the heel and
// toe set-up the expression markers. A vertical drag turns it (255 points
// cross the whole range), a double click opens typed entry. It takes the
// focus with Tab or a click while it takes input; then the arrows, Page Up
// and Page Down, Home and End step it (the heel or toe in their set-up) and
// send the value as a drag does.
//
// Style, enabled and visibility changes may be asked for from any thread:
// they take effect on the next turn of the main queue, in the order asked.
class RadialSliderControlView : public QWidget, public EditorNodeView, public AccessibleControl {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("RadialSliderControlView"); }

    // The caption row's height and font size, the badge's and close button's sides.
    static constexpr int captionHeight = 14;
    static constexpr int captionFontSize = 12;
    static constexpr int badgeSide = 24;
    static constexpr int closeSide = 12;

    explicit RadialSliderControlView(QWidget* parent = nullptr);
    ~RadialSliderControlView() override;

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UIEditorKnob>& model);

    // ---- the value: the control's position in minV..maxV, which the engine
    // maps to and from the device's value; normalValue is its place along
    // the scale, 0 to 1.
    std::int32_t value() const { return value_; }
    double normalValue = 0;
    double maxV = 255;
    double minV = 0;
    std::int32_t heel = 0;
    std::int32_t toe = 0;
    double maxExpV = 255;
    double minExpV = 0;
    int assignInProcess = 0;
    RadialSliterType sliderType = RadialSliterType::DEFAULT;
    RadialSliterType actionState = RadialSliterType::DEFAULT;
    double defaultTextSize = 12;
    double reducedTextSize = 9;
    bool isTrackingEvent = false;
    double startY = -1;
    std::int64_t startValue = 0;
    double dragStartNormPos = 0;

    bool isEnabled() const { return isEnabled_; }
    bool isShown() const { return isShown_; }
    std::shared_ptr<UIEditorKnob> model() const { return model_; }

    // Shows a position: arc and pointer, the zero read-out size.
    void setValue(std::int32_t value);
    // Stores a dragged heel or toe by the style and redraws the markers.
    void setHeelToe(std::int32_t value);
    // Queued: the style's look.
    void setSliderType(RadialSliterType type);
    void updateSliderDefault();
    void updateHeelToeUI();
    void setHeelKnobPosition(double fraction);
    void setToeKnobPosition(double fraction);
    void setAssignType(AssignType type);
    AssignType assignType() const { return assignType_; }
    // Queued: opacity and input.
    void updateEnabledSettings(bool isEnabled);
    void updateVisibilitySettings(bool isVisible);

    // The knob's actions: the set-up overlay, the close button, the badge.
    void setExpression();
    void closeExpression();
    void clickAssign();

    // The entry field ended: Return or focus lost; once per entry.
    void controlTextDidEndEditing();
    bool isEntryOpen() const { return entryOpen_; }

    // The outlets.
    RadialProgressView* radialProgress = nullptr;
    KnobDisc* knobButtom = nullptr;
    KnobDisc* knobTop = nullptr;
    QLabel* valueText = nullptr;
    DoubleClickableTextField* editableValueText = nullptr;
    QLabel* postFix = nullptr;
    QWidget* closeButton = nullptr;
    QWidget* assignContainer = nullptr;
    QLabel* assignImage = nullptr;
    QLabel* assignLinkText = nullptr;
    QLabel* name = nullptr;
    RotatingView* heelNeedleContainerView = nullptr;
    RotatingView* toeNeedleContainerView = nullptr;
    RotatingView* needleContainerView = nullptr;
    QWidget* expressionSetContainer = nullptr;
    QLabel* assignTag = nullptr;

    // The accessible value: the position within the range.
    QAccessible::Role accessibleRole() const override { return QAccessible::Dial; }
    QString accessibleText() const override;
    bool hasAccessibleValue() const override { return true; }
    double accessibleValue() const override { return value_; }
    double accessibleMinimum() const override { return std::min(minV, maxV); }
    double accessibleMaximum() const override { return std::max(minV, maxV); }
    void setAccessibleValue(double value) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupUI();
    void layoutParts();
    // Sizes, fonts and offsets that follow the view's size.
    void updateTextSizes(double ringHeight);
    void prepareForDraw();
    void assignValue(std::int32_t value);
    void showStringValue(const QString& text);
    void showTag();
    void applyStyle(RadialSliterType type);
    void applyEditorState(int state);
    void applyOpacity();
    bool acceptsInput() const { return isEnabled_ && isShown_; }
    void openEntry();
    void setMarkersVisible(bool heelShown, bool toeShown);
    // Runs `work` on the next turn of the main queue while the knob lives.
    void queue(std::function<void()> work);

    std::shared_ptr<UIEditorKnob> model_;
    std::int32_t value_ = 0;
    bool isEnabled_ = true;
    bool isShown_ = true;
    bool entryOpen_ = false;
    AssignType assignType_ = AssignType::Disable;
};

// The window y of a pointer event, growing upward, as the knobs' drag rules count.
double windowYUp(const QWidget* widget, const QMouseEvent* event);
