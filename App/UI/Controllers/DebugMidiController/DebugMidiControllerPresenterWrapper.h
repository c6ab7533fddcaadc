#pragma once

#include "Controllers/DebugMidiController/DebugMidiControllerInterractor.h"
#include "UI/Common/Seams/IRouter.h"

#include <QString>

#include <memory>
#include <vector>

class DebugMidiControllerPresenterWrapper;

// What the console window hears from its adapter.
class DebugMidiControllerAdapterDelegate {
public:
    virtual ~DebugMidiControllerAdapterDelegate() = default;
    virtual void receiveDevices() = 0;
    virtual void recentCommandUpdated() = 0;
};

// Holds the data of the console's two tables and passes the core's reports on
// to the window.
class DebugMidiControllerAdapter {
public:
    DebugMidiControllerAdapter();

    const std::vector<UIDebugMidiDevice>& getDeviceModel() const { return debugMidiDevicesModel; }
    const std::vector<DebugConsole::MidiCommand>& getRecentCommandsModel() const { return recentCommandsModel.get(); }
    void link(DebugMidiControllerPresenterWrapper* wrapper) { this->wrapper = wrapper; }
    void modelDidUpdated(std::vector<UIDebugMidiDevice> devices);
    // One number per byte; each byte is its number's low eight bits.
    void midiCommandDidSended(const std::vector<int>& bytes);
    void renameCommand(int row, const std::string& name);
    void removeCommand(int row);

    DebugMidiControllerAdapterDelegate* delegate = nullptr;
    DebugMidiControllerPresenterWrapper* wrapper = nullptr;

private:
    void subscribeRecentCommandChanges();
    void tellRecentCommandUpdated();

    RecentCommandModel recentCommandsModel;
    std::vector<UIDebugMidiDevice> debugMidiDevicesModel;
};

// The console window's only entry into its core half. Becomes the
// process-wide receiver of the console's reports while it is the newest.
class DebugMidiControllerPresenterWrapper : public PresenterBridge, public DebugMidiControllerOutput {
public:
    explicit DebugMidiControllerPresenterWrapper(DebugMidiControllerPresenter* presenter);
    ~DebugMidiControllerPresenterWrapper() override;

    void sendCommand(const QString& text, int index);
    void startScan();
    // Shared with the window, which may outlive the bridge by a turn.
    std::shared_ptr<DebugMidiControllerAdapter> getAdapter() const { return adapter; }

    // DebugMidiControllerOutput
    void modelDidUpdated(const std::vector<UIDebugMidiDevice>& devices) override;
    void midiCommandDidSended(const std::vector<int>& bytes) override;

private:
    DebugMidiControllerPresenter* mPresenter;
    std::shared_ptr<DebugMidiControllerAdapter> adapter;
};
