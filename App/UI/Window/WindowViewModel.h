#pragma once

#include "UI/Window/WindowViewModelCore.h"

#include <QObject>

#include <functional>
#include <memory>

// The main window's view of drag sessions: whether the presets or the backup
// being dragged fit a known pedal, which shows or hides the window's drop
// area. The listener runs on the main thread.
class WindowViewModel : public QObject, public WindowViewModelOutput {
    Q_OBJECT
public:
    explicit WindowViewModel(QObject* parent = nullptr);
    ~WindowViewModel() override;

    // Replaces any earlier listener.
    void registerDropDownListener(std::function<void(bool)> listener);
    // Starts following drag sessions; nothing is reported before. Once.
    void start();
    // Hands the flag to the listener, when there is one.
    void updateDropdownUI(bool show) override;

private:
    std::unique_ptr<WindowViewModelCore> core_;
    std::function<void(bool)> dropdownObs_;
};
