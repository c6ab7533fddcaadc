#pragma once

#include "UI/Common/UIPedalType.h"

#include <QColor>
#include <QIcon>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

// A row model of the preset library. The search bar keeps its candidates
// typed as nodes and only asks what kind each one is.
class UINode {
public:
    virtual ~UINode() = default;
};

// A pedal folder of the library; also a "BY PEDAL" suggestion.
class UIPedalModel : public UINode {
public:
    UIPedalModel() = default;
    explicit UIPedalModel(UIPedalType type, std::optional<QIcon> logoImage = std::nullopt, QColor pedalColor = {})
        : pedalType(type), logo(std::move(logoImage)), color(pedalColor)
    {
    }

    UIPedalType pedalType = UIPedalType::undefined;
    // The model's logo, when it has one.
    std::optional<QIcon> logo;
    QColor color;
};

// A preset of the library; also a "BY EFFECT" suggestion.
class UIPresetModel : public UINode {
public:
    UIPresetModel() = default;
    UIPresetModel(QString name, QString shortName, QColor engineColor)
        : engineName(std::move(name)), engine(std::move(shortName)), color(engineColor)
    {
    }

    // The name of the preset's engine.
    QString engineName;
    // The engine's short name, shown in its badge.
    QString engine;
    // The engine's colour.
    QColor color;
    // The engine's number in its model's catalogue.
    int engineRawValue = 0;
};

Q_DECLARE_METATYPE(std::shared_ptr<UINode>)

// The search categories the search bar reports.
enum class SearchCategory : int { NONE = 0, BY_NAME = 1, BY_PEDAL = 2, BY_EFFECT = 3 };

// The category with that number; none for any other number.
inline std::optional<SearchCategory> makeSearchCategory(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 3)
        return static_cast<SearchCategory>(rawValue);
    return std::nullopt;
}
