#pragma once

#include <QString>

// What the open backup sheet is told of the running backup: the pedal presets'
// adapter, which runs it, reports to the sheet the main window opened.
class PedalPresetsBackupAdapterDelegate {
public:
    virtual ~PedalPresetsBackupAdapterDelegate() = default;
    virtual void backupProgressUpdated(float /*progressValue*/, const QString& /*message*/) {}
    virtual void backupCreated(bool /*success*/) {}
};
