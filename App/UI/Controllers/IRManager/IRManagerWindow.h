#pragma once

#include "UI/Common/PlaceholderView.h"

#include <cstdint>

class IRManagerViewModel;

// The impulse-response manager's window. Its own views come with the screen
// itself; until then it is an empty window that shows what it is.
class IRManagerWindow : public WindowController {
public:
    explicit IRManagerWindow(QWidget* parent = nullptr) : WindowController(QStringLiteral("IRManagerWindow"), parent) {}

    void setViewModel(IRManagerViewModel* viewModel) { viewModel_ = viewModel; }
    IRManagerViewModel* viewModel() const { return viewModel_; }

private:
    IRManagerViewModel* viewModel_ = nullptr;
};

// The window in which one reverb channel's impulse is chosen.
class ImpulseWindow : public WindowController {
public:
    explicit ImpulseWindow(QWidget* parent = nullptr) : WindowController(QStringLiteral("ImpulseWindow"), parent) {}

    void setViewModel(IRManagerViewModel* viewModel) { viewModel_ = viewModel; }
    IRManagerViewModel* viewModel() const { return viewModel_; }
    void setChannelIndex(std::int32_t index) { channelIndex_ = index; }
    std::int32_t getChannelIndex() const { return channelIndex_; }

private:
    IRManagerViewModel* viewModel_ = nullptr;
    std::int32_t channelIndex_ = 0;
};
