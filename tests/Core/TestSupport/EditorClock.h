#pragma once

#include "Editor/EditorModelClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// Stands in for the editor's clock while it lives: time stands still until the
// test moves it on.
class ManualEditorClock {
public:
    ManualEditorClock() = default;
    ManualEditorClock(const ManualEditorClock&) = delete;
    ManualEditorClock& operator=(const ManualEditorClock&) = delete;

    void advance(std::chrono::milliseconds step) { offset_ += std::chrono::nanoseconds(step).count(); }

    Editor::TimePoint now() const { return start_ + std::chrono::nanoseconds(offset_.load()); }

private:
    const Editor::TimePoint start_ = Editor::Clock::now();
    std::atomic<std::int64_t> offset_{0};
    Editor::ScopedClock guard_{[this] { return now(); }};
};
