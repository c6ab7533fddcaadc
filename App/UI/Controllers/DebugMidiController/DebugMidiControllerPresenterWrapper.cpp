/*
 * Links the MIDI debug presenter with the user interface in both directions. Commands and scans go
 * from the wrapper straight to the presenter; its results come back to the wrapper as the
 * presenter's output, pass to the adapter, which updates its models, and end as calls on the
 * adapter's delegate.
 */
#include "UI/Controllers/DebugMidiController/DebugMidiControllerPresenterWrapper.h"

#include "UI/Common/Support/StringConverter.h"

DebugMidiControllerAdapter::DebugMidiControllerAdapter() { subscribeRecentCommandChanges(); }

void DebugMidiControllerAdapter::subscribeRecentCommandChanges()
{
    // The list handed over is ignored; the delegate is only told that something changed.
    recentCommandsModel.commandsUpdated = [this](const std::vector<DebugConsole::MidiCommand>&) {
        tellRecentCommandUpdated();
    };
}

void DebugMidiControllerAdapter::tellRecentCommandUpdated()
{
    if (delegate)
        delegate->recentCommandUpdated();
}

void DebugMidiControllerAdapter::modelDidUpdated(std::vector<UIDebugMidiDevice> devices)
{
    // Stored before the delegate is told, so it can read the new devices during the call.
    debugMidiDevicesModel = std::move(devices);
    if (delegate)
        delegate->receiveDevices();
}

void DebugMidiControllerAdapter::midiCommandDidSended(const std::vector<int>& bytes)
{
    std::vector<std::uint8_t> data;
    data.reserve(bytes.size());
    // Keeps the low eight bits of each number: 400 becomes 144 and -1 becomes 255.
    for (const int number : bytes)
        data.push_back(static_cast<std::uint8_t>(number & 0xFF));
    recentCommandsModel.insert(DebugConsole::MidiCommand(std::move(data)));
    tellRecentCommandUpdated();
}

void DebugMidiControllerAdapter::renameCommand(int row, const std::string& name)
{
    // A negative row would turn into a huge index when cast, so it is skipped; the delegate is
    // told all the same.
    if (row >= 0)
        recentCommandsModel.renameCommand(static_cast<std::size_t>(row), name);
    tellRecentCommandUpdated();
}

void DebugMidiControllerAdapter::removeCommand(int row)
{
    if (row >= 0)
        recentCommandsModel.remove(static_cast<std::size_t>(row));
    tellRecentCommandUpdated();
}

DebugMidiControllerPresenterWrapper::DebugMidiControllerPresenterWrapper(DebugMidiControllerPresenter* presenter)
    : mPresenter(presenter), adapter(std::make_shared<DebugMidiControllerAdapter>())
{
    DebugMidiControllerPresenter::setOutput(this);
    adapter->link(this);
}

DebugMidiControllerPresenterWrapper::~DebugMidiControllerPresenterWrapper()
{
    // The adapter is shared and may outlive the wrapper, so its pointer back is cleared.
    adapter->link(nullptr);
    // The output is one for all presenters; if another wrapper has since taken it over, that
    // registration stays.
    if (DebugMidiControllerPresenter::output() == this)
        DebugMidiControllerPresenter::setOutput(nullptr);
}

void DebugMidiControllerPresenterWrapper::sendCommand(const QString& text, int index)
{
    mPresenter->sendCommand(StringConverterCPP::fromNSString(text), index);
}

void DebugMidiControllerPresenterWrapper::startScan() { mPresenter->startScanMidi(); }

void DebugMidiControllerPresenterWrapper::modelDidUpdated(const std::vector<UIDebugMidiDevice>& devices)
{
    adapter->modelDidUpdated(devices);
}

void DebugMidiControllerPresenterWrapper::midiCommandDidSended(const std::vector<int>& bytes)
{
    adapter->midiCommandDidSended(bytes);
}
