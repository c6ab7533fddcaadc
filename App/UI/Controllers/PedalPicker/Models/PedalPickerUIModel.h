#pragma once

#include "UI/Common/Models/UIPedalType.h"

#include <QString>

#include <cstdint>
#include <memory>

// One tile of the pedal picker, shared by the bridge, the list keeper, the
// strip and the tiles. Two records stand for the same tile when their fidpid
// and model agree; the flags are not compared.
class PedalPickerUIModel {
public:
    PedalPickerUIModel() = default;
    explicit PedalPickerUIModel(bool isAddButton) : isAddButton(isAddButton) {}

    bool isSameTile(const PedalPickerUIModel& other) const
    {
        return fidpid == other.fidpid && pedalType == other.pedalType;
    }

    UIPedalType pedalType = UIPedalType::undefined;
    std::uint32_t fidpid = 0;
    bool isAddButton = false;
    bool isPedalConnected = false;
    bool isVirtualPedal = false;
    bool isUpdateRequired = false;
    // As the right panel shows it (ESN); empty when the pedal has none.
    QString serialNumber;
};

using PedalPickerUIModelPtr = std::shared_ptr<PedalPickerUIModel>;
