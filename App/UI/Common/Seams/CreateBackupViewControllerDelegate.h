#pragma once

#include <QString>

#include <functional>

// What the create backup sheet tells its two delegates: the main window
// (CANCEL, and a result) and the pedal preset list's adapter (create, stop
// and interrupt).
class CreateBackupViewControllerDelegate {
public:
    virtual ~CreateBackupViewControllerDelegate() = default;
    virtual void cancelButtonPressed() = 0;
    virtual void createButtonPressed(const QString& name, const QString& description) = 0;
    virtual void interruptButtonPressed() = 0;
    virtual void backupCreated(bool success) = 0;
    // Keeps `completion` and runs it, on any thread, once the running backup has stopped.
    virtual void stopProcess(std::function<void()> completion) = 0;
};
