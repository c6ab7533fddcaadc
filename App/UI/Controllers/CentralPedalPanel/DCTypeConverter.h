#pragma once

#include "Registry/DeviceType.h"
#include "UI/Common/Models/UIControlParameter.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

struct DCDeviceParameter;
struct ExpressionParam;

// The engine's parameter records as the view layer's parameter models.
class DCTypeConverter {
public:
    // By the record's value kind; none for a record without a usable kind.
    // Continuous bounds come sorted, whatever their order in the record.
    static std::shared_ptr<UIControlParameter> toControlParameter(const std::shared_ptr<DCDeviceParameter>& parameter);
    // Named by the record's description; without `expression` the model keeps
    // its no-data expression (heel -1, toe -1, off).
    static std::shared_ptr<EditorControlParameterNew>
    toEditorParameter(const std::shared_ptr<DCDeviceParameter>& parameter, const ExpressionParam* expression,
                      const VLColor& color);
};

class IntArrayConverter {
public:
    // The numbers in list order; none for an empty pointer.
    static std::optional<QList<int>> fromIntArray(const std::shared_ptr<std::vector<int>>& values);
};
