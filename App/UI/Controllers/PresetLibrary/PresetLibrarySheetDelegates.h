#pragma once

#include "UI/Common/Seams/RenameBackupViewControllerDelegate.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the library's sheets tell the screens behind them; the rename sheet's
// requests, which the main window answers too, are in UI/Common.

// The upload backup sheet's requests, answered by the library panel.
class UploadBackupViewControllerDelegate {
public:
    virtual ~UploadBackupViewControllerDelegate() = default;
    virtual void cancelButtonPressed() = 0;
    // Uploads the backup of row `backupIndex` to the pedal of key
    // `selectedPedal` in the pedal list.
    virtual void loadButtonPressed(int selectedPedal, int backupIndex, bool loadPresets, bool loadGlobals) = 0;
    // Stops the running upload; `onCancel` runs, on any thread, once it has stopped.
    virtual void interruptButtonPressed(std::function<void()> onCancel) = 0;
    virtual void backupLoaded(bool success) = 0;
    // The pedal choices, "Not selected" first.
    virtual QStringList pedalList(UIPedalType type) = 0;
};
