#pragma once

// Payload records of the event buses, one per event number that carries one,
// each with every member its event carries. A record is created for every
// push and shared by all its deliveries; EventCenter/Events.h pairs each event
// with its record, and code publishes and subscribes through it.
//
// Events without a record (an empty payload pointer): 9 DeviceStartLoadPreset,
// 19 BackupListUpdate, 304 DropBackupOnPedalEvent,
// 402 EditorPanelClearCache.

#include "Parsers/EditorInfo.h"
#include "Parsers/ExpressionParam.h"
#include "PedalHistoryObserver/PedalHistoryObserver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DC {
class Pedal;
enum class DeviceStorageState : std::int32_t;
} // namespace DC
namespace PresetList {
class Node;
}
class Preset;
class PedalPreset;
class DCDeviceParameter;
class ProfilerEvent;
class ProfilerPort;
enum class PresetState : std::int32_t;
enum class Source : std::int32_t;

namespace DTO {

// The pedal a record tells of, as a screen may reach it.
using DevicePtr = std::shared_ptr<DC::Pedal>;
using Expressions = std::map<std::string, ExpressionParam>;

// ---- Device manager: events 0, 1, 8, 700 ----

// 0 DeviceListUpdate
struct DeviceListUpdatedDTO {
    std::map<std::string, DevicePtr> devices; // by key (serial number text)
    std::vector<DevicePtr> deviceList;        // earliest created first
};

// 1 DeviceConnectionUpdated
struct DeviceConnectionUpdatedDTO {
    DevicePtr device;
};

// 8 CurrentDeviceChanges
struct CurrentDeviceChangedDTO {
    DevicePtr device; // empty when there is no current device
};

// 700 DeviceChannelChanged
struct DeviceChannelChangedDTO {
    DevicePtr device;
    std::int32_t channel = 0; // counted from 1
};

// ---- Device objects ----

// 2 CurrentStateUpdate
struct CurrentStateUpdatedDTO {
    DevicePtr device;
    std::map<std::string, std::int32_t> state;
    std::uint32_t fidpid = 0;
    std::shared_ptr<Preset> preset;
    bool isChanged = false;
    bool needReload = false;
    bool ignoreEditor = false;
    // The device's count of changes it had taken when the state was copied
    // (BaseDevice::changesTaken).
    std::uint64_t copiedAt = 0;
    std::string impulsePath1;
    std::string impulsePath2;
    std::string impulseName1;
    std::string impulseName2;
    Expressions expressions; // the expression assignments by name
};

// 3 CurrentPresetUpdate, 305 DropPresetOnPedal
struct CurrentPresetUpdatedDTO {
    DevicePtr device;
    std::shared_ptr<Preset> preset;
    bool isChanged = false;
    std::map<std::int32_t, ExpressionParam> expressionsByIndex;
};

// 4 PresetListUpdate
struct DevicePresetListUpdatedDTO {
    std::uint16_t firstSlot = 0;
    std::uint16_t slotCount = 0;
    std::map<std::uint16_t, std::shared_ptr<PedalPreset>> presets;
    DevicePtr device;
    std::vector<std::uint16_t> reservedSlots;
    // The device's storage state when it published the list (0 UNDEFINED).
    DC::DeviceStorageState storageState = static_cast<DC::DeviceStorageState>(0);
};

// 5 PedalHistoryUpdate
struct HistoryUpdatedDTO {
    DevicePtr device;
    std::function<void()> completion; // may be empty
    std::vector<PedalHistoryModel> history;
};

// 6 SingleHistoryAdded
struct SingleHistoryAddedDTO {
    DevicePtr device;
    PedalHistoryModel entry;
};

// 7 SingleHistoryRewrited
struct SingleHistoryRewritedDTO {
    DevicePtr device;
    std::int32_t index = 0;
    PedalHistoryModel entry;
};

// 11 EditorInfoUpdated
struct EditorInfoDTO {
    DevicePtr device;
    std::vector<std::shared_ptr<DCDeviceParameter>> parameters;
    std::map<std::string, std::int32_t> state;
    EditorInfo editorInfo;
    Expressions expressions;
};

// 12 SingleParamaterUpdated
struct DeviceSingleParameterUpdatedDTO {
    DevicePtr device;
    std::string name;
    std::int32_t value = 0;
    std::int32_t fidpid = 0;
    bool isMirrored = false;
    std::shared_ptr<Preset> preset;
    Source source = static_cast<Source>(-1); // Source::UNKNOWN (DeviceManager/Device/Source.h)
    // The device's count of changes it had taken when this was sent
    // (BaseDevice::changesTaken).
    std::uint64_t copiedAt = 0;
};

// 15 SingleExpressionParamaterUpdated
// One assignment (name and parameter) or, with an empty name, all of them.
struct ExpresstionParameterUpdatedDTO {
    std::string name;
    DevicePtr device;
    ExpressionParam parameter{std::string(), false, 0, 255};
    Expressions parameters;
};

// 17 DisplayUpdate
struct EventDisplayDTO {
    DevicePtr device;
    std::string text;
};

// 18 InterfaceInformationUpdate
struct InterfaceInformationUpdatedDTO {
    DevicePtr device;
    std::map<std::string, std::int32_t> values;
};

// 33 PresetSelection
struct PresetSelectedDTO {
    DevicePtr device;
    std::int32_t index = 0; // slot number
};

// 401 PresetChangedBadgeUpdated
struct PresetChangedBadgeDTO {
    bool isChanged = false;
    DevicePtr device;
};

// 501 TimeFormatUpdated
struct TimeFormatUpdated {
    DevicePtr device;
    int displayModeIndex = 0;
};

// 502 ActiveControlUpdated
struct ActiveControlDTO {
    std::string controlName;
    int value = 0;
    int deviceType = 0;
    std::string deviceSerial;
};

// 503 WriteButtonState
struct WriteButtonStateDTO {
    DevicePtr device;
    bool isEnabled = false;
};

// 601 PresetStateUpdate
struct UpdatePresetStateDTO {
    DevicePtr device;
    std::map<std::int32_t, PresetState> states; // by slot number
};

// 605 PresetsNotWritten: a write of slots (WRITE, a save) that did not
// complete, refused by the pedal or cut by its going; the slots keep their marks.
struct PresetsNotWrittenDTO {
    DevicePtr device;
    std::vector<std::int32_t> numbers; // the slots not written, in the order tried
    std::vector<std::string> names;    // their names, in the same order
};

// 602 DevicePresetLoadedToVector, 603 PresetLoadedToVector
struct PatchOrBackupLoadedToVectorDTO {
    std::string fileName;
};

// ---- Library ----

// 13 NodeListUpdate (library bus)
struct NodeListUpdatedDTO {
    std::shared_ptr<PresetList::Node> root;
    std::shared_ptr<PresetList::Node> bin;
};

// 14 SetNodeSelected (library bus)
struct SetNodeSelectedDTO {
    std::shared_ptr<PresetList::Node> node;
};

// 604 PresetsLoadedFromFile
struct PatchOrBackupLoadedFromFileDTO {
    std::string path;
    std::shared_ptr<PresetList::Node> root;
    // Of the file's messages of the maker, those left out; of the presets read,
    // those whose names were cleaned.
    int skipped = 0;
    int renamed = 0;
};

// ---- Screens ----

// 200 EventPrompt
struct EventPromptDTO {
    DevicePtr device;
    std::function<void()> action; // run on confirmation
};

// 202 PedalPanelEvent202: open the firmware updater for the device.
struct ShowUpdaterDTO {
    DevicePtr device;
};

// 301 DragSessionStarted, 302 DragSessionEnded
struct DragSessionDTO {
    bool hasFolders = false;
    bool hasBackup = false;
};

// 303 LRPanelGotFocus
struct LRGotFocusDTO {
    std::string panel; // "left" or "right"
    int index = -1;
    std::string nodeId;
};

// 306 CopyBufferUpdated
struct CopyBufferUpdatedDTO {
    bool notEmpty = false;
};

// 701 Param12Updated
struct Param12UpdatedDTO {
    DevicePtr device;
    std::vector<std::string> names = std::vector<std::string>(4);
};

// ---- Profiler bus ----

// 100 ProfileEvent100
struct ProfilerEventDTO {
    std::shared_ptr<ProfilerEvent> event;
};

// 102 ProfileEvent102
struct ProfilerPortDTO {
    std::shared_ptr<ProfilerPort> port;
};

} // namespace DTO
