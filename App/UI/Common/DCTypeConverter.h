#pragma once

#include "DataManager/DeviceType.h"
#include "UI/Controllers/EditorPanel/UIControlParameter.h"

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
    static std::shared_ptr<UIControlParameter> toControlParameter(const std::shared_ptr<DCDeviceParameter>& parameter);
    static std::shared_ptr<EditorControlParameterNew> toEditorParameter(const std::shared_ptr<DCDeviceParameter>& parameter,
                                                                        const ExpressionParam* expression,
                                                                        const VLColor& color);
};

class IntArrayConverter {
public:
    // The numbers in list order; none for an empty pointer.
    static std::optional<QList<int>> fromIntArray(const std::shared_ptr<std::vector<int>>& values);
};
