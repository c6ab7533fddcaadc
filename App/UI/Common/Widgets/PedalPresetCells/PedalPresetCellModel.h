#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// The favourite marker of one slot: its number in its colour.
struct UIPresetFavoriteSlot {
    QColor favoriteColor = QColor(0, 0, 0, 0);
    int favoriteNumber = 0;

    void setFavoriteColor(const QColor& color) { favoriteColor = color; }
    void setFavoriteNumber(int number) { favoriteNumber = number; }
};

// The view record of one pedal slot, shared by the adapter's list, the cell
// that shows it and the bridge that fills it.
struct PedalPresetCellModel {
    std::optional<QString> engine;
    std::optional<QColor> color;
    std::optional<QString> presetName;
    std::int32_t presetNumber = 0;
    bool isChanged = false;
    std::shared_ptr<UIPresetFavoriteSlot> favoriteSlot;
    bool isEmpty = false;
    // With isEmpty: the cell shows presetName instead of "EMPTY".
    bool isReserved = false;
    // The pedal model's device type number; -1 none.
    std::int32_t pedalType = -1;
    // 0 idle, 1 being read from the pedal, 2 being written to it.
    int state = 0;
};

using PedalPresetCellModelPtr = std::shared_ptr<PedalPresetCellModel>;
