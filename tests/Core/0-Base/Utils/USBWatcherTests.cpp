/*
 * Checks where USBWatcher::create gets its watchers: from the factory installed in the platform
 * services, or from a silent fallback when there is none or it returns null. ScopedServices holds
 * each setting for the length of a scope.
 */
#include "PlatformServices.h"
#include "Utils/USBWatcher.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct RecordingWatcher : USBWatcher {
    static inline int made = 0;
    // Public so that the test can play the part of a USB change.
    Callback callback;

    RecordingWatcher() { ++made; }
    void start(Callback onChange) override { callback = std::move(onChange); }
    void stop() override { callback = nullptr; }
};

} // namespace

TEST(USBWatcher, SilentWithoutAFactory)
{
    Platform::ScopedServices platform([](PlatformServices& services) { services.usbWatcher = nullptr; });
    auto watcher = USBWatcher::create();
    ASSERT_NE(watcher, nullptr);
    int calls = 0;
    watcher->start([&] { ++calls; });
    watcher->stop();
    EXPECT_EQ(calls, 0);
}

TEST(USBWatcher, InstalledFactoryMakesTheWatchers)
{
    // The counter is static and outlives each watcher, so it is reset here.
    RecordingWatcher::made = 0;
    // Optional, so that this setting can be ended before the next one is installed.
    std::optional<Platform::ScopedServices> platform;
    platform.emplace(
        [](PlatformServices& services) { services.usbWatcher = [] { return std::make_unique<RecordingWatcher>(); }; });
    auto watcher = USBWatcher::create();
    auto* recording = dynamic_cast<RecordingWatcher*>(watcher.get());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(RecordingWatcher::made, 1);

    int calls = 0;
    watcher->start([&] { ++calls; });
    recording->callback();
    EXPECT_EQ(calls, 1);

    // A factory that makes nothing still gives a usable watcher.
    platform.reset();
    Platform::ScopedServices makesNothing(
        [](PlatformServices& services) { services.usbWatcher = [] { return std::unique_ptr<USBWatcher>(); }; });
    EXPECT_NE(USBWatcher::create(), nullptr);
}
