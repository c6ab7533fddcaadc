#pragma once

#include "UI/Common/Models/UIControlParameter.h"

#include <QString>

#include <memory>
#include <optional>

// A control that carries an assignment: a value text and the model of the
// control it is assigned to.
class AssignControlProtocol {
public:
    virtual ~AssignControlProtocol() = default;
    virtual std::optional<QString> getAssignValue() const = 0;
    // The empty text clears the value.
    virtual void setAssignValue(const QString& value) = 0;
    virtual const std::shared_ptr<UIControlParameter>& assignControl() const = 0;
    virtual void setAssignControl(std::shared_ptr<UIControlParameter> control) = 0;
};

// A control cell's model with an assignment; both parts start as none.
class AssignEditorControlParameterNew : public EditorControlParameterNew, public AssignControlProtocol {
public:
    using EditorControlParameterNew::EditorControlParameterNew;

    std::optional<QString> getAssignValue() const override { return assignValue_; }
    // The value, or the empty text when there is none.
    QString getAssignValueOrEmpty() const { return assignValue_.value_or(QString()); }
    void setAssignValue(const QString& value) override;

    const std::shared_ptr<UIControlParameter>& assignControl() const override { return assignControl_; }
    void setAssignControl(std::shared_ptr<UIControlParameter> control) override { assignControl_ = std::move(control); }

private:
    std::optional<QString> assignValue_;
    std::shared_ptr<UIControlParameter> assignControl_;
};
