#pragma once

// The device events' records with the members the shared event catalogue
// does not carry yet. Each extends the catalogue's record, and the device
// publishes the extension: a subscriber that casts the payload to the
// catalogue's record reads that part, one that casts it on to the extension
// (DeviceEvents::extension) reads all of it.

#include "DeviceManager/CurrentState.h"
#include "EventCenter/DTO.h"
#include "Json/Parsers/EditorInfo.h"
#include "Models/ExpressionParam.h"
#include "PedalHistoryObserver/PedalHistoryObserver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class PresetState : std::int32_t;

namespace DeviceEvents {

using Expressions = std::map<std::string, ExpressionParam>;

struct CurrentStateRecord : DTO::CurrentStateUpdatedDTO { // 2
    using Base = DTO::CurrentStateUpdatedDTO;
    Expressions expressions;
};
struct CurrentPresetRecord : DTO::CurrentPresetUpdatedDTO { // 3
    using Base = DTO::CurrentPresetUpdatedDTO;
    std::map<std::int32_t, ExpressionParam> expressionsByIndex;
};
struct HistoryRecord : DTO::HistoryUpdatedDTO { // 5
    using Base = DTO::HistoryUpdatedDTO;
    std::vector<PedalHistoryModel> history;
};
struct HistoryAddedRecord : DTO::SingleHistoryAddedDTO { // 6
    using Base = DTO::SingleHistoryAddedDTO;
    PedalHistoryModel entry;
};
struct HistoryRewritedRecord : DTO::SingleHistoryRewritedDTO { // 7
    using Base = DTO::SingleHistoryRewritedDTO;
    PedalHistoryModel entry;
};
struct EditorInfoRecord : DTO::EditorInfoDTO { // 11
    using Base = DTO::EditorInfoDTO;
    EditorInfo editorInfo;
    Expressions expressions;
};
struct SingleParameterRecord : DTO::DeviceSingleParameterUpdatedDTO { // 12
    using Base = DTO::DeviceSingleParameterUpdatedDTO;
    Source source = Source::UNKNOWN;
};
struct ExpressionRecord : DTO::ExpresstionParameterUpdatedDTO { // 15
    using Base = DTO::ExpresstionParameterUpdatedDTO;
    ExpressionParam parameter{std::string(), false, 0, 255};
    Expressions parameters;
};
struct PresetStatesRecord : DTO::UpdatePresetStateDTO { // 601
    using Base = DTO::UpdatePresetStateDTO;
    std::map<std::int32_t, PresetState> states;
};

// A device record as the payload it is published as: its catalogue record.
template <class Record>
std::shared_ptr<void> asPayload(const std::shared_ptr<Record>& record)
{
    return std::static_pointer_cast<typename Record::Base>(record);
}

// The extension behind a payload published by a device.
template <class Extension>
const Extension* extension(const std::shared_ptr<void>& payload)
{
    using Base = typename Extension::Base;
    return static_cast<const Extension*>(static_cast<const Base*>(payload.get()));
}

} // namespace DeviceEvents
