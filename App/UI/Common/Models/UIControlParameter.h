#pragma once

#include "UI/Common/Models/UIPedalType.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// The kind of value a parameter model describes. Path and placeholder are
// numbered 3 and 100 here, unlike the device records' kinds (path 4,
// placeholder 3).
enum class ControlType : qint64 {
    undefined = -1,
    boolean = 0,
    choice = 1,
    continuous = 2,
    path = 3,
    placeholder = 100,
};

// The case with that raw value; none for any number outside the six above.
std::optional<ControlType> makeControlType(qint64 rawValue);

// The view layer's description of one device parameter's values: what kind of
// value a control edits and within which bounds, never the current value. The
// converter makes one per device parameter record; its holders share it and
// nobody changes it afterwards, so it carries no lock.
class UIControlParameter {
public:
    explicit UIControlParameter(ControlType type) : type_(type) {}
    // A raw value outside ControlType's table gives `undefined`.
    explicit UIControlParameter(qint64 rawValue) : type_(makeControlType(rawValue).value_or(ControlType::undefined)) {}
    virtual ~UIControlParameter() = default;

    ControlType type() const { return type_; }
    void setType(ControlType type) { type_ = type; }
    const QMap<QString, QString>& assinableParams() const { return assinableParams_; }
    void setAssinableParams(QMap<QString, QString> params) { assinableParams_ = std::move(params); }
    qint64 assignedTag() const { return assignedTag_; }
    void setAssignedTag(qint64 tag) { assignedTag_ = tag; }
    UIPedalType pedlaType() const { return pedlaType_; }
    void setPedlaType(UIPedalType type) { pedlaType_ = type; }

private:
    ControlType type_;
    QMap<QString, QString> assinableParams_;
    qint64 assignedTag_ = 0;
    UIPedalType pedlaType_ = UIPedalType::undefined;
};

class BooleanParameter : public UIControlParameter {
public:
    BooleanParameter(qint64 on, qint64 off) : UIControlParameter(ControlType::boolean), on_(on), off_(off) {}
    static std::shared_ptr<BooleanParameter> createParameterOn(qint64 on, qint64 off);

    qint64 on() const { return on_; }
    void setOn(qint64 on) { on_ = on; }
    qint64 off() const { return off_; }
    void setOff(qint64 off) { off_ = off; }

private:
    qint64 on_;
    qint64 off_;
};

class ChoiceParameter : public UIControlParameter {
public:
    explicit ChoiceParameter(QMap<qint64, QString> choices)
        : UIControlParameter(ControlType::choice), choiceList_(std::move(choices))
    {
    }
    static std::shared_ptr<ChoiceParameter> createParameterWithChoices(QMap<qint64, QString> choices);

    // Device value to the text shown for it.
    const QMap<qint64, QString>& choiceList() const { return choiceList_; }
    void setChoiceList(QMap<qint64, QString> choices) { choiceList_ = std::move(choices); }

private:
    QMap<qint64, QString> choiceList_;
};

// The device values from `lower()` to `upper()`, both included; lower <= upper
// always holds.
class ContinuousParameter : public UIControlParameter {
public:
    // The bounds in either order; not inverted.
    ContinuousParameter(qint64 lower, qint64 upper, float skew = 1.0f);
    // Bounds given in falling order are sorted; they do not make the model
    // inverted, only `isInverted` does.
    static std::shared_ptr<ContinuousParameter> createParameterWithLower(qint64 lower, qint64 upper, float skew = 1.0f,
                                                                         bool isInverted = false);

    qint64 lower() const { return lower_; }
    qint64 upper() const { return upper_; }
    float skew() const { return skew_; }
    // The control runs from the upper bound to the lower.
    bool isInverted() const { return isInverted_; }
    void setIsInverted(bool inverted) { isInverted_ = inverted; }

private:
    qint64 lower_;
    qint64 upper_;
    float skew_;
    bool isInverted_ = false;
};

class PlaceholderParameter : public UIControlParameter {
public:
    PlaceholderParameter() : UIControlParameter(ControlType::placeholder) {}
    static std::shared_ptr<PlaceholderParameter> createParameter();
};

class PathParameter : public UIControlParameter {
public:
    explicit PathParameter(QString fullPath) : UIControlParameter(ControlType::path), fullPath_(std::move(fullPath)) {}
    static std::shared_ptr<PathParameter> createParameterWithFullPath(QString fullPath);

    const QString& fullPath() const { return fullPath_; }
    void setFullPath(QString fullPath) { fullPath_ = std::move(fullPath); }

private:
    QString fullPath_;
};

// What a pedal's 3D knob, button or toggle takes from the model of its
// control. The kinds are told apart by class, not by `type()`.
struct ParameterKnobRange {
    qint64 minimum;
    qint64 maximum;
    bool isInverted;
    bool operator==(const ParameterKnobRange&) const = default;
};

// A continuous model gives its bounds and direction; a choice model 0 to the
// number of its choices minus one, not inverted. None for no model, another
// kind, or a choice model without choices: the control keeps its own range.
std::optional<ParameterKnobRange> knobRangeOf(const UIControlParameter* parameter);
// The number of a choice model's choices; none for anything else and for an
// empty list: the control keeps its own number of states.
std::optional<qint64> stateCountOf(const UIControlParameter* parameter);

// An expression pedal's assignment as the view layer copies it: the device
// values at the heel and at the toe, and whether the assignment is on.
class ExpressionParameterUI {
public:
    ExpressionParameterUI(qint64 heel, qint64 toe) : heelValue_(heel), toeValue_(toe) {}
    ExpressionParameterUI(qint64 heel, qint64 toe, bool enabled) : heelValue_(heel), toeValue_(toe), enabled_(enabled)
    {
    }

    // Heel -1, toe -1, off: a control without expression data.
    static std::shared_ptr<ExpressionParameterUI> makeEmpty()
    {
        return std::make_shared<ExpressionParameterUI>(-1, -1);
    }

    qint64 heelValue() const { return heelValue_; }
    void setHeelValue(qint64 value) { heelValue_ = value; }
    qint64 toeValue() const { return toeValue_; }
    void setToeValue(qint64 value) { toeValue_ = value; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    qint64 heelValue_;
    qint64 toeValue_;
    bool enabled_ = false;
};

// The model of one control of an older editor control cell: the parameter it
// stands for, its value description and colour, and what the cell edits.
class EditorControlParameterNew {
public:
    EditorControlParameterNew(QString idParameter, QString name, qint64 defaultValue,
                              std::shared_ptr<UIControlParameter> parameterControl, QColor color);
    virtual ~EditorControlParameterNew() = default;

    const QString& idParameter() const { return idParameter_; }
    qint64 defaultValue() const { return defaultValue_; }
    const std::shared_ptr<UIControlParameter>& parameterControl() const { return parameterControl_; }
    const QColor& color() const { return color_; }

    const QString& name() const { return name_; }
    void setName(QString name) { name_ = std::move(name); }
    // Never null: heel -1, toe -1 and off stand for no expression data, and
    // setting none sets that.
    const std::shared_ptr<ExpressionParameterUI>& expressionParameter() const { return expression_; }
    void setExpressionParameter(std::shared_ptr<ExpressionParameterUI> expression);
    qint64 currentValue() const { return currentValue_; }
    void setCurrentValue(qint64 value) { currentValue_ = value; }
    const std::optional<QString>& assignedControl() const { return assignedControl_; }
    void setAssignedControl(std::optional<QString> control) { assignedControl_ = std::move(control); }
    qint64 hostParameterId() const { return hostParameterId_; }
    void setHostParameterId(qint64 id) { hostParameterId_ = id; }

private:
    QString idParameter_;
    qint64 defaultValue_;
    std::shared_ptr<UIControlParameter> parameterControl_;
    QColor color_;
    QString name_;
    std::shared_ptr<ExpressionParameterUI> expression_ = ExpressionParameterUI::makeEmpty();
    qint64 currentValue_ = 0;
    std::optional<QString> assignedControl_;
    qint64 hostParameterId_ = -1;
};
