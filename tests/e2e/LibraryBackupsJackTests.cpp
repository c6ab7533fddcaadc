// The library's backups tab on the real engine against two stateful
// pedal-sim Osmuth pedals over JACK: a backup of pedal A uploaded to pedal B
// gives B A's slots, and an upload cancelled midway ends finished.

#include "PlatformServices.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Device/CancelHandle.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

using namespace std::chrono_literals;
// Runs the device manager, the data manager and the library's interactor and presenter in one
// process with two simulated pedals, moved along by a pumped main queue. The test makes the pedals
// differ, backs one up, uploads that to the other and compares slot names, then starts a second
// upload and cancels it. Progress collects the presenter's reports, and a position noted before
// each upload tells its reports from earlier ones. The managers placed in Core are swapped back
// before the test's own manager is terminated.
constexpr auto kLong = std::chrono::milliseconds(180000);

std::string serial(char pedal)
{
    // The low 14 bits of the process id go in as two seven-bit values, so test runs side by side
    // rarely share a serial. Process 1000 gives 07 and 68, hence 2C07687C010A for pedal A: 12
    // characters and the closing zero, well within the 20.
    char text[20];
    std::snprintf(text, sizeof text, "2C%02X%02X7C010%c", (getpid() >> 7) & 0x7F, getpid() & 0x7F, pedal);
    return text;
}

// What the presenter publishes: the upload's progress only.
struct Progress : PresetLibraryViewOutput {
    void updateTripleTree(const PresetList::Columns&) override {}
    void updateDataTree(const PresetList::NodeList&, std::shared_ptr<const Indexes>) override {}
    void updateBackupTree(const PresetList::NodeList&) override {}
    void updateProgress(const std::string& message, float fraction, bool finished) override
    {
        // The same lock is taken by count and finishedSince, so a report may arrive on another
        // thread while the test polls.
        std::lock_guard lock(mutex);
        reports.push_back({message, fraction, finished});
    }
    void showPresetsLoader(bool) override {}
    void showPresetsPlaceholder(bool) override {}
    void showBackupsLoader(bool) override {}
    void showBackupsPlaceholder(bool) override {}

    struct Report {
        std::string message;
        float fraction;
        bool finished;
    };
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return reports.size();
    }
    // Looks at reports from the given position on, which callers take from count() before an
    // upload, so the finished report of an earlier upload is not mistaken for this one's. A
    // position at the end of the list gives false.
    bool finishedSince(std::size_t from)
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = from; i < reports.size(); ++i)
            if (reports[i].finished)
                return true;
        return false;
    }
    std::mutex mutex;
    std::vector<Report> reports;
};

std::vector<std::string> slotNames(const DC::BaseDevice& device)
{
    std::vector<std::string> names;
    // An empty slot pointer gives an empty name, which the loaded check below takes as not yet
    // read.
    for (const auto& [number, slot] : device.getPresetList())
        names.push_back(slot ? slot->getName() : "");
    return names;
}

} // namespace

TEST(LibraryBackupsOnJack, ABackupOfOnePedalUploadedToAnotherGivesItTheSameSlots)
{
    // Every slot of two pedals is read, backed up, written and read again,
    // message after message: on a server cycling each millisecond, as
    // USB-MIDI frames a pedal's messages, each answer comes within one.
    e2e::PrivateJackServer jack("-1ms", 20000, e2e::PrivateJackServer::kOneMsPeriodFrames);
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const auto serialA = serial('A');
    const auto serialB = serial('B');
    // One simulator process serves both pedals; they differ in nothing but the last character of
    // the serial.
    e2e::SimProcess sim({"--stateful", "Osmuth:00:0500:" + serialA, "Osmuth:00:0500:" + serialB});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    TestMainQueue main;
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return main.pumpUntil(
            [&] {
                // The condition is false each time, so this serves as a pause of up to 5 ms
                // between two looks at the real condition.
                sim.waitForOutput([](const std::string&) { return false; }, 5ms);
                return done();
            },
            kLong);
    };
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    // The former manager is kept so that Core can have it back at the end; the same goes for the
    // data manager below.
    auto previous = Core::Instance()->deviceManager.exchange(manager);
    auto data = std::make_shared<DataManager>();
    auto previousData = Core::Instance()->dataManager.exchange(data);
    {
        // The inner block makes the interactor, the presenter and the device pointers go before
        // Core gets its former managers back.
        auto interactor = std::make_shared<PresetLibraryInterractor>();
        auto presenter = std::make_shared<PresetLibraryPresenter>(interactor);
        auto progress = std::make_shared<Progress>();
        // Both ends are joined before start, so that nothing the interactor publishes from then on
        // lacks a receiver.
        interactor->setPresenter(presenter);
        presenter->setOutput(progress);
        interactor->start();

        std::shared_ptr<DC::BaseDevice> a, b;
        const auto loaded = [](const std::shared_ptr<DC::BaseDevice>& device) {
            if (!device || device->getState() != DeviceConnectionState::Connected)
                return false;
            const auto names = slotNames(*device);
            // A list that is long enough may still hold slots without a name, so both the count
            // and the names are checked.
            return names.size() >= 300 &&
                   std::none_of(names.begin(), names.end(), [](const std::string& name) { return name.empty(); });
        };
        // Looked up by serial on each round, since the pedals turn up in their own time and either
        // pointer may be null until then.
        ASSERT_TRUE(pumpUntil([&] {
            a = manager->getDevice(serialA);
            b = manager->getDevice(serialB);
            return a && b && a->getState() == DeviceConnectionState::Connected &&
                   b->getState() == DeviceConnectionState::Connected;
        })) << sim.output();
        // Each pedal's slots are read once it is current.
        for (const auto& device : {a, b}) {
            manager->setCurrentDevice(device);
            ASSERT_TRUE(pumpUntil([&] { return loaded(device); })) << sim.output();
        }
        // The labels count from 1, so the 2 passed to the uploads below means B; the check of the
        // current device after the first upload confirms it.
        ASSERT_EQ(interactor->getActiveDevices(DC::Osmuth), (std::vector<std::string>{"1 - Osmuth", "2 - Osmuth"}));

        // A's slot 3 renamed on the pedal, so that A and B differ.
        manager->setCurrentDevice(a);
        // The rename is made on a copy, so the listed preset stays as it is until the copy takes
        // its place in slot 3.
        auto renamed = PresetOps::copy(*a->getPresetList().at(3));
        renamed->setName("FROM A", true);
        a->updatePresetInList(3, renamed, true);
        a->writeAndUpdatePresetList();
        // The new name alone would show at once in the list; the cleared changed mark tells that
        // the write has been dealt with.
        ASSERT_TRUE(pumpUntil([&] {
            const auto slot = a->getPresetList().at(3);
            return slot->getName() == "FROM A" && !slot->getIsChanged();
        }));
        std::shared_ptr<CancelHandle> cancel;
        const auto backup = a->createBackup([](const std::string&, float) {}, cancel);
        ASSERT_TRUE(backup);
        // Without a difference beforehand, the equal names after the upload would prove nothing.
        ASSERT_NE(slotNames(*b), slotNames(*a));

        // Uploaded with its presets to B (the second label), then read back from B.
        const auto from = progress->count();
        interactor->uploadSelectedBackup(backup, 2, true, false);
        EXPECT_EQ(manager->getCurrentDevice(), b);
        ASSERT_TRUE(pumpUntil([&] { return progress->finishedSince(from); }));
        b->readAndUpdatePresetList();
        ASSERT_TRUE(pumpUntil([&] { return loaded(b) && slotNames(*b) == slotNames(*a); }))
            << "B: " << slotNames(*b)[3];

        // Cancelled at its first report: it ends finished and done runs.
        std::atomic<bool> done{false};
        // Keeps the cancel to a single call, as the condition is looked at many times.
        bool asked = false;
        const auto again = progress->count();
        interactor->uploadSelectedBackup(backup, 2, true, true);
        ASSERT_TRUE(pumpUntil([&] {
            if (!asked && progress->count() > again) {
                asked = true;
                presenter->cancelBackup([&] { done = true; });
            }
            // Both are awaited because the callback and the finished report may come in either
            // order.
            return done.load() && progress->finishedSince(again);
        }));
        interactor->stop();
    }
    // Core gets its former managers back first, so it no longer hands out the one that is
    // terminated next; the simulator stops last, when no manager talks to it.
    Core::Instance()->deviceManager.store(previous);
    Core::Instance()->dataManager.store(previousData);
    manager->terminate();
    sim.stop();
}
