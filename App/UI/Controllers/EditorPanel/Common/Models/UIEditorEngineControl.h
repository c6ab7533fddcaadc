#pragma once

#include "UI/Common/Models/UIControlParameter.h"

#include <QMap>
#include <QtGlobal>

#include <memory>
#include <optional>

// Ties an older editor cell's engine-selecting control to the control group
// each engine shows: the control's current value is the current engine.
class UIEditorEngineControl {
public:
    UIEditorEngineControl(std::shared_ptr<EditorControlParameterNew> parameter,
                          QMap<qint64, qint64> groupValueDependency)
        : parameter_(std::move(parameter)), groupValueDependency_(std::move(groupValueDependency))
    {
    }

    const std::shared_ptr<EditorControlParameterNew>& parameter() const { return parameter_; }
    // Engine value to the id of the group shown for it.
    const QMap<qint64, qint64>& groupValueDependency() const { return groupValueDependency_; }

    // The group of the current engine; none when the map has no entry for it
    // or there is no parameter.
    std::optional<qint64> getCurrentGroupID() const
    {
        if (!parameter_)
            return std::nullopt;
        const auto found = groupValueDependency_.constFind(parameter_->currentValue());
        if (found == groupValueDependency_.constEnd())
            return std::nullopt;
        return found.value();
    }

private:
    std::shared_ptr<EditorControlParameterNew> parameter_;
    QMap<qint64, qint64> groupValueDependency_;
};
