#pragma once

#include <QDateTime>
#include <QIcon>
#include <QString>

#include <optional>

// The kind of a history entry.
enum class UIHistoryType : int {
    none = -1,
    parameter = 0,
    insertAfter = 1,
    rename = 2,
    applyPreset = 3,
    config = 4,
    misc = 5,
    swapPresets = 6,
};

// The kind of that raw value; none for a number no kind has.
std::optional<UIHistoryType> makeUIHistoryType(int rawValue);

// The view record of one entry of the current pedal's edit history.
class UIHistoryPedalModel {
public:
    QString name;
    QDateTime date = QDateTime::currentDateTimeUtc();
    int presetNumber = -1;
    QString presetNumberStr;
    UIHistoryType type = UIHistoryType::none;
    int startValue = 0;
    int finalValue = 0;
    QString stringStartValue;
    QString stringFinalValue;
    QString stringValue;
    std::optional<QIcon> image;
    bool isStringParameter = false;
    bool isClean = false;

    // Same name, preset number and kind; values, dates and images are not compared.
    bool isEqual(const UIHistoryPedalModel& other) const
    {
        return name == other.name && presetNumber == other.presetNumber && type == other.type;
    }
};
