#pragma once

#include "DeviceManager/Device/BaseDevice.h"
#include "EventCenter/Events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace KavrinthDisplayTest {

// A bus of the test's own that records every display event pushed on it.
class DisplayCapture {
public:
    struct Shown {
        std::string text;
        std::weak_ptr<DC::BaseDevice> device; // weak: a record keeps no pedal alive
        bool named = false;                   // the record named a pedal
    };

    DisplayCapture()
    {
        subscription = DC::Events::subscribe<DC::Events::EventName::DisplayUpdate>(
            bus,
            [this](const DTO::EventDisplayDTO& record) {
                std::lock_guard lock(mutex);
                if (record.text == marker)
                    ++markers;
                else
                    shown.push_back({record.text, DC::deviceOf(record.device), record.device != nullptr});
                changed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
    }

    // Everything delivered since the last call, once every push made before
    // this call has been delivered.
    std::vector<Shown> take()
    {
        const int expected = ++sent;
        DC::Events::publish<DC::Events::EventName::DisplayUpdate>(bus, DTO::EventDisplayDTO{nullptr, marker});
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return markers >= expected; }))
            << "the bus did not deliver";
        auto out = std::move(shown);
        shown.clear();
        return out;
    }

    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (auto& item : take())
            out.push_back(std::move(item.text));
        return out;
    }

    DC::Events::EventBus bus;

private:
    static constexpr const char* marker = "\x01marker";
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Shown> shown;
    int markers = 0;
    int sent = 0;
    DC::Events::Subscription subscription; // last: cancelled before the rest goes
};

} // namespace KavrinthDisplayTest
