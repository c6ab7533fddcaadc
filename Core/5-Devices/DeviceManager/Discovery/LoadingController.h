#pragma once

#include "Timer/Timer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// A gate that a pedal's preset-list answers pass through.
class Process : public Semaphore {
public:
    Process() : Semaphore(1) {}
};

// One gate per connected pedal, by serial-number text.
class LoadingController {
public:
    std::shared_ptr<Process> createProcess(const std::string& key);
    std::shared_ptr<Process> getProcess(const std::string& key) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Process>> processes_;
};
