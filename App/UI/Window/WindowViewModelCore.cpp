/*
 * Turns drag session events into one show-or-hide flag for the window. The start handler reads the
 * dragged presets and backup from the data manager, compares them with the known pedals and calls
 * the owner; the end handler reports false without looking at either.
 */
#include "UI/Window/WindowViewModelCore.h"

#include "BackupRecord/Backup.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "Models/DCPreset.h"

#include <iostream>

void WindowViewModelCore::registerListener()
{
    const auto devices = Core::Instance()->deviceManager.load();
    if (!devices) {
        std::cerr << "The main window cannot follow drag sessions: the engine has no device manager\n";
        return;
    }
    subscription_ = DC::Events::subscribeMessages(
        devices->eventBus, {DC::Events::EventName::DragSessionStarted, DC::Events::EventName::DragSessionEnded},
        [this](const DC::Events::Message& message) {
            if (message.is<DC::Events::EventName::DragSessionStarted>())
                dragSessionStartedSelector(message.record<DC::Events::EventName::DragSessionStarted>());
            else if (message.is<DC::Events::EventName::DragSessionEnded>())
                dragSessionEndSelector(message.record<DC::Events::EventName::DragSessionEnded>());
        },
        DC::Events::Delivery::MainThread);
}

void WindowViewModelCore::dragSessionStartedSelector(const DTO::DragSessionDTO&)
{
    Core* core = Core::Instance();
    const auto devices = core->deviceManager.load();
    const auto data = core->dataManager.load();
    DataManager::Presets presets;
    std::shared_ptr<PresetList::BackupNode> backup;
    if (data) {
        presets = data->getDraggedPresets();
        backup = data->getDraggedBackup();
    }

    // Nothing dragged in the store leaves this true; after that, one mismatch is enough to turn it
    // false.
    bool fits = true;
    if (!presets.empty()) {
        // With no pedal known there is nothing to compare with: the drop
        // area stays as it is.
        if (!devices || devices->pedals().empty())
            return;
        // Presets are measured against the current pedal alone, so one preset of another device
        // type in a selection of five makes the whole selection unfit.
        const auto current = devices->currentPedal();
        for (const auto& preset : presets)
            if (!preset || !current || preset->deviceType != current->deviceType())
                fits = false;
    }
    if (backup) {
        const auto record = backup->getBackup();
        // A backup is matched by its own device type, not by the current pedal, and that pedal
        // must also be connected. A backup without a record, or no device manager, gives a null
        // pedal and so false.
        const auto pedal = record && devices ? devices->pedalOfType(record->deviceType) : nullptr;
        if (!pedal || !pedal->isHardwareConnected())
            fits = false;
    }
    owner_.updateDropdownUI(fits);
}

void WindowViewModelCore::dragSessionEndSelector(const DTO::DragSessionDTO&) { owner_.updateDropdownUI(false); }
