/*
 * Relays the drag flag from the core it owns to one listener; start creates that core once, so a
 * second call does not subscribe again.
 */
#include "UI/Window/WindowViewModel.h"

WindowViewModel::WindowViewModel(QObject* parent) : QObject(parent) {}

WindowViewModel::~WindowViewModel() = default;

void WindowViewModel::registerDropDownListener(std::function<void(bool)> listener)
{
    dropdownObs_ = std::move(listener);
}

void WindowViewModel::start()
{
    if (core_)
        return;
    core_ = std::make_unique<WindowViewModelCore>(*this);
    core_->registerListener();
}

void WindowViewModel::updateDropdownUI(bool show)
{
    if (dropdownObs_)
        dropdownObs_(show);
}
