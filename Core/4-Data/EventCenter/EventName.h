#pragma once

namespace DC::Events {

// Numbers of the events carried by the event buses. Numbers not listed here
// are not used.
enum class EventName : int {
    DeviceListUpdate = 0,
    DeviceConnectionUpdated = 1,
    CurrentStateUpdate = 2,
    CurrentPresetUpdate = 3,
    PresetListUpdate = 4,
    PedalHistoryUpdate = 5,
    SingleHistoryAdded = 6,
    SingleHistoryRewrited = 7,
    CurrentDeviceChanges = 8,
    DeviceStartLoadPreset = 9,
    EditorInfoUpdated = 11,
    SingleParamaterUpdated = 12,
    NodeListUpdate = 13,  // library bus
    SetNodeSelected = 14, // library bus
    SingleExpressionParamaterUpdated = 15,
    DisplayUpdate = 17,
    InterfaceInformationUpdate = 18,
    BackupListUpdate = 19,
    PresetSelection = 33,
    ProfileEvent100 = 100, // profiler bus
    ProfileEvent102 = 102, // profiler bus
    EventPrompt = 200,
    PedalPanelEvent202 = 202,
    DragSessionStarted = 301,
    DragSessionEnded = 302,
    LRPanelGotFocus = 303,
    DropBackupOnPedalEvent = 304,
    DropPresetOnPedal = 305,
    CopyBufferUpdated = 306,
    PresetChangedBadgeUpdated = 401,
    EditorPanelClearCache = 402,
    TimeFormatUpdated = 501,
    ActiveControlUpdated = 502,
    WriteButtonState = 503,
    PresetStateUpdate = 601,
    DevicePresetLoadedToVector = 602,
    PresetLoadedToVector = 603,
    PresetsLoadedFromFile = 604,
    PresetsNotWritten = 605,
    DeviceChannelChanged = 700,
    Param12Updated = 701,
};

} // namespace DC::Events
