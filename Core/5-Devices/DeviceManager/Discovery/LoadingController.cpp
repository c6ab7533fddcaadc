/*
 * Creates and looks up gates by key under one lock; getProcess returns an empty pointer for a key
 * that has no gate.
 */
#include "DeviceManager/Discovery/LoadingController.h"

std::shared_ptr<Process> LoadingController::createProcess(const std::string& key)
{
    auto process = std::make_shared<Process>();
    std::lock_guard lock(mutex_);
    processes_.emplace(key, process);
    return process;
}

std::shared_ptr<Process> LoadingController::getProcess(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = processes_.find(key);
    return it == processes_.end() ? nullptr : it->second;
}
