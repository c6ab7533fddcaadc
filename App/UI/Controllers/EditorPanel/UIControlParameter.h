/*
 * Describes an editor control's parameter as plain data: a base class with one subclass for each
 * form of value, and EditorControlParameterNew, which joins one of them to an id, a name, a
 * default and a colour. The parameter is held by its base pointer, so a reader has to find out the
 * subclass before it can use the values. The expression assignment and the host id are the parts
 * that can be set afterwards.
 */
#pragma once

#include <QColor>
#include <QMap>
#include <QString>

#include <memory>

// The view layer's models of an editor control's parameter. Each is made by
// its create function and holds exactly the values it was given.
class UIControlParameter {
public:
    // Being virtual, it also makes the type polymorphic, so dynamic_cast can tell the subclass
    // from a base pointer.
    virtual ~UIControlParameter() = default;

protected:
    // Protected, so that only subclasses can be made and a bare base object cannot exist.
    UIControlParameter() = default;
};

class BooleanParameter : public UIControlParameter {
public:
    static std::shared_ptr<BooleanParameter> createParameterOn(int on, int off);
    int on() const { return on_; }
    int off() const { return off_; }

private:
    int on_ = 1;
    int off_ = 0;
};

class ChoiceParameter : public UIControlParameter {
public:
    static std::shared_ptr<ChoiceParameter> createParameterWithChoices(QMap<int, QString> choices);
    const QMap<int, QString>& choices() const { return choices_; }

private:
    // QMap keeps its keys sorted and unique, so the choices are walked by rising value, one text
    // to a value.
    QMap<int, QString> choices_;
};

class ContinuousParameter : public UIControlParameter {
public:
    static std::shared_ptr<ContinuousParameter> createParameterWithLower(int lower, int upper, float skew,
                                                                         bool isInverted);
    int lower() const { return lower_; }
    int upper() const { return upper_; }
    float skew() const { return skew_; }
    bool isInverted() const { return inverted_; }

private:
    int lower_ = 0;
    int upper_ = 0;
    float skew_ = 1;
    bool inverted_ = false;
};

class PlaceholderParameter : public UIControlParameter {
public:
    static std::shared_ptr<PlaceholderParameter> createParameter();
};

class PathParameter : public UIControlParameter {
public:
    static std::shared_ptr<PathParameter> createParameterWithFullPath(QString fullPath);
    const QString& fullPath() const { return fullPath_; }

private:
    QString fullPath_;
};

// An expression pedal's assignment as the editor shows it; off until enabled.
class ExpressionParameterUI {
public:
    // Heel may be greater than toe; nothing here orders the two.
    ExpressionParameterUI(int heel, int toe) : heel_(heel), toe_(toe) {}
    int heel() const { return heel_; }
    int toe() const { return toe_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    int heel_;
    int toe_;
    bool enabled_ = false;
};

// The view model of one editor control.
class EditorControlParameterNew {
public:
    EditorControlParameterNew(QString idParameter, QString name, int defaultValue,
                              std::shared_ptr<UIControlParameter> parameterControl, QColor color);

    const QString& idParameter() const { return idParameter_; }
    const QString& name() const { return name_; }
    int defaultValue() const { return defaultValue_; }
    const std::shared_ptr<UIControlParameter>& parameterControl() const { return parameterControl_; }
    const QColor& color() const { return color_; }

    // Null until one is set. The object is shared, so a setEnabled through this pointer is seen by
    // every holder.
    const std::shared_ptr<ExpressionParameterUI>& expressionParameter() const { return expression_; }
    void setExpressionParameter(std::shared_ptr<ExpressionParameterUI> expression) { expression_ = std::move(expression); }
    int hostParameterId() const { return hostParameterId_; }
    void setHostParameterId(int id) { hostParameterId_ = id; }

private:
    QString idParameter_;
    QString name_;
    int defaultValue_;
    std::shared_ptr<UIControlParameter> parameterControl_;
    QColor color_;
    std::shared_ptr<ExpressionParameterUI> expression_;
    // Stays -1 until setHostParameterId is called.
    int hostParameterId_ = -1;
};
