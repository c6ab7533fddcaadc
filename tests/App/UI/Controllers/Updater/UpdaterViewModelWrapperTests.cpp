// The updater window's bridge to the update engine: the reports it passes on,
// the device list it keeps, and what it forwards without a view model.

#include "Controllers/Updater/ViewModelSupport.h"

#include "Updater/DeviceInfo.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using ViewModelTest::VmRig;

std::shared_ptr<Updater::DeviceInfo> device(std::uint8_t family, std::uint8_t product, DC::DeviceType type)
{
    auto record = std::make_shared<Updater::DeviceInfo>(nullptr);
    record->family = family;
    record->product = product;
    record->type = type;
    return record;
}

TEST(UpdaterBridge, ReportsArePassedOnAndTheListIsBuiltWithTheRecoveryLoaderNamed)
{
    auto bridge = UpdaterViewModelWrapper::make();
    std::vector<std::pair<QString, float>> progress;
    bridge->loadProcessUpdated.set([&](const QString& text, float value) { progress.emplace_back(text, value); });
    for (float value : {-1.0f, 0.0f, 0.5f, 0.999f, 1.0f})
        bridge->dfuReported(value);
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress[0].first, QStringLiteral("Firmware loading 0%"));
    EXPECT_EQ(progress[1].first, QStringLiteral("Firmware loading 50%"));
    EXPECT_EQ(progress[2].first, QStringLiteral("Firmware loading 99%"));
    EXPECT_EQ(progress[3].first, QStringLiteral("Firmware loading 100%"));
    EXPECT_FLOAT_EQ(progress[1].second, 0.5f);
    // Bytes that are not UTF-8 come as empty text.
    bridge->updateReported("\xff\xfe", 0.25f);
    EXPECT_TRUE(progress.back().first.isEmpty());

    int lists = 0;
    bridge->deviceListUpdated.set([&lists] { ++lists; });
    auto chained = device(0x13, 0x03, DC::Osmuth);
    chained->isChained = true;
    bridge->listReported({device(0x13, 0x44, DC::Ruvenna), device(0x13, 0x41, DC::Tindle),
                          device(0x13, 0x41, DC::Gallowby), device(0x13, 0x41, DC::None), chained});
    EXPECT_EQ(lists, 1);
    const auto rows = bridge->devices();
    ASSERT_EQ(rows.size(), 5u);
    const std::pair<QString, unsigned> expected[] = {
        {"", 0x1344}, {"Tindle", 0x1302}, {"Gallowby", 0x1301}, {"", 0x1341}, {"Osmuth", 0x1303}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->name, expected[i].first) << i;
        EXPECT_EQ(rows[i]->fidpid, expected[i].second) << i;
    }
    EXPECT_TRUE(rows[4]->isChained);
    EXPECT_FALSE(rows[0]->isChained);
    EXPECT_EQ(bridge->getDevice(-1), nullptr);
    EXPECT_EQ(bridge->getDevice(5), nullptr);
    EXPECT_EQ(bridge->getDevice(1), rows[1]);

    // The connected device's record is its own: not renamed.
    UpdaterDevicePtr reported;
    bridge->deviceDataUpdated.set([&](UpdaterDevicePtr record) { reported = std::move(record); });
    bridge->modelReported(nullptr);
    EXPECT_EQ(reported, nullptr);
    bridge->modelReported(device(0x13, 0x41, DC::Tindle));
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->fidpid, 0x1341u);
    EXPECT_TRUE(reported->name.isEmpty());

    // An empty list still tells the view.
    bridge->listReported({});
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(bridge->deviceCount(), 0u);
}

TEST(UpdaterBridge, WithoutAViewModelItHoldsFiveSampleRowsAndAnswersEmpty)
{
    auto bridge = UpdaterViewModelWrapper::make();
    const auto rows = bridge->devices();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->name, QStringLiteral("Ruvenna"));
    EXPECT_EQ(rows[0]->fidpid, 0x1304u);
    EXPECT_EQ(rows[4]->name, QStringLiteral("Wexley"));
    EXPECT_EQ(rows[4]->fidpid, 0x1707u);
    EXPECT_TRUE(bridge->isCompatible({}));
    EXPECT_EQ(bridge->getState(), 0);
    EXPECT_TRUE(bridge->getName().isEmpty());
    EXPECT_EQ(bridge->isUpdateAvailable(), 0);
    EXPECT_FALSE(bridge->isRightPanelAvailable());
    bridge->performUpdateToLatestVersion();
    bridge->selectDevice(0);
    bridge->close();
}

// The list is rebuilt on the engine's thread while the main thread reads it:
// a reader sees one whole list or the next, never a mix.
TEST(UpdaterBridge, NoReaderSeesHalfARebuild)
{
    auto bridge = UpdaterViewModelWrapper::make();
    const std::vector<std::shared_ptr<Updater::DeviceInfo>> three = {
        device(0x13, 0x03, DC::Osmuth), device(0x13, 0x03, DC::Osmuth), device(0x13, 0x03, DC::Osmuth)};
    const std::vector<std::shared_ptr<Updater::DeviceInfo>> five = {
        device(0x17, 0x07, DC::Wexley), device(0x17, 0x07, DC::Wexley), device(0x17, 0x07, DC::Wexley),
        device(0x17, 0x07, DC::Wexley), device(0x17, 0x07, DC::Wexley)};
    bridge->listReported(five);
    std::atomic<bool> stop{false};
    std::atomic<int> rebuilt{0};
    std::thread engine([&] {
        while (!stop) {
            bridge->listReported(rebuilt % 2 ? three : five);
            ++rebuilt;
        }
    });
    int mixed = 0;
    while (rebuilt < 2000) {
        const auto rows = bridge->devices();
        if (rows.empty())
            continue;
        const bool osmuths = rows.size() == 3;
        for (const auto& row : rows)
            mixed += (row->fidpid == 0x1303) != osmuths;
    }
    stop = true;
    engine.join();
    EXPECT_EQ(mixed, 0);
}

// Install is forwarded from availability 1 on: with no device (0) the engine
// is not asked and stays searching; with a newer release (2) it updates.
TEST(UpdaterBridge, InstallIsForwardedOnlyWithAnAvailability)
{
    VmRig rig;
    {
        Updater::UpdaterSetup setup;
        auto bridge =
            UpdaterViewModelWrapper::make(std::make_unique<Updater::CoreViewModel>(&setup, rig.scan.scanner.get()));
        EXPECT_EQ(bridge->isUpdateAvailable(), 0);
        EXPECT_FALSE(bridge->isCompatible({}) && bridge->viewModel()->selectedDevice());
        bridge->performUpdateToLatestVersion();
        EXPECT_EQ(bridge->getState(), 0);
        EXPECT_EQ(bridge->getName(), QStringLiteral("Not connected"));
    }
    rig.repository->answerWith(
        ViewModelTest::release(1, 13, false, {{"Tivik_0113_fwu.syx", rig.image("Tivik", "0113")}}));
    rig.plug("Tivik");
    rig.waitListed();
    Updater::UpdaterSetup setup;
    setup.serialNumber = rig.esn();
    auto bridge =
        UpdaterViewModelWrapper::make(std::make_unique<Updater::CoreViewModel>(&setup, rig.scan.scanner.get()));
    // Woken by every report; each wait checks the bridge itself first.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> states;
    bridge->viewStateUpdated.set([&](std::int32_t state) {
        std::lock_guard lock(mutex);
        states.push_back(state);
        changed.notify_all();
    });
    bridge->deviceDataUpdated.set([&](UpdaterDevicePtr) { changed.notify_all(); });
    const auto waitUntil = [&](const std::function<bool()>& condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(5), condition);
    };
    const auto seen = [&](int wanted) { return std::find(states.begin(), states.end(), wanted) != states.end(); };
    ASSERT_TRUE(waitUntil([&] { return bridge->isUpdateAvailable() == 2; }));
    EXPECT_EQ(bridge->getName(), QStringLiteral("Tivik"));
    EXPECT_EQ(bridge->getDeviceType(), 0x1904);
    // A device is connected: an empty file list does not fit it.
    EXPECT_FALSE(bridge->isCompatible({}));
    bridge->performUpdateToLatestVersion();
    EXPECT_TRUE(waitUntil([&] { return seen(3); }));
    std::promise<void> drained;
    bridge->viewModel()->afterQueued([&drained] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_TRUE(waitUntil([&] { return seen(4); }));
    bridge->close();
}

} // namespace
