#pragma once

// The updater's view model on the in-process MIDI service: a simulated pedal,
// a repository that answers what the test tells it, and a record of every
// callback the view model made.

#include "Updater/DFUProgressController.h"
#include "Core/TestSupport/UpdaterFixtures.h"
#include "Core/6-Engine/Updater/UpdateFlowSupport.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "Updater/FirmwareRepository.h"
#include "Controllers/Updater/ModeControllerInfrastructure.h"
#include "Updater/Network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ViewModelTest {

using namespace std::chrono_literals;
using Updater::ViewState;

inline std::shared_ptr<Updater::Version> release(int major, int minor, bool beta = false,
                                                 std::map<std::string, std::string> files = {})
{
    auto v = std::make_shared<Updater::Version>();
    v->appRevision = {major, minor, 0, beta};
    v->firmwareFiles = std::move(files);
    return v;
}

// Answers lookups with `answer`; while held, keeps them until `release`.
// Every lookup is logged with the server address in force.
class FakeRepository final : public Updater::FirmwareRepository {
public:
    FakeRepository() : FirmwareRepository(Options{{}, {}, false, false}) {}

    void getVersion(int fidpid, Callback callback) override
    {
        std::unique_lock lock(mutex_);
        lookups_.push_back({fidpid, Updater::Network::getServerPath()});
        if (held_) {
            pending_.push_back(std::move(callback));
            changed_.notify_all();
            return;
        }
        auto answer = answer_;
        lock.unlock();
        changed_.notify_all();
        if (callback)
            callback(answer);
    }

    void answerWith(std::shared_ptr<Updater::Version> answer)
    {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    void hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void releaseHeld()
    {
        std::vector<Callback> pending;
        std::shared_ptr<Updater::Version> answer;
        {
            std::lock_guard lock(mutex_);
            held_ = false;
            pending.swap(pending_);
            answer = answer_;
        }
        for (auto& callback : pending)
            if (callback)
                callback(answer);
    }
    std::size_t lookups() const
    {
        std::lock_guard lock(mutex_);
        return lookups_.size();
    }
    std::string serverOfLookup(std::size_t index) const
    {
        std::lock_guard lock(mutex_);
        return index < lookups_.size() ? lookups_[index].second : std::string();
    }
    bool waitLookups(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5min, [&] { return lookups_.size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<int, std::string>> lookups_;
    std::vector<Callback> pending_;
    std::shared_ptr<Updater::Version> answer_;
    bool held_ = false;
};

// Everything the view model told its callbacks, in order.
class Recorder {
public:
    void attach(Updater::CoreViewModel& vm)
    {
        vm.registerStateCallback([this](ViewState s) { add([&] { states.push_back(static_cast<int>(s)); }); });
        vm.registerModelCallback([this](std::shared_ptr<Updater::DeviceInfo>) { add([&] { ++models; }); });
        vm.registerListCallback(
            [this](std::vector<Updater::UpdaterDevice> rows, auto) { add([&] { lists.push_back(rows.size()); }); });
        vm.registerUpdateCallback([this](const std::string& text, float fraction) {
            add([&] { texts.push_back({text, fraction}); });
        });
        vm.registerDfuUpdateCallback([this](float fraction) { add([&] { dfu.push_back(fraction); }); });
    }

    // True once the condition holds over the record; the limit only ends a
    // wait for something that never comes.
    bool waitFor(const std::function<bool(const Recorder&)>& condition, std::chrono::milliseconds limit = 60s)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return condition(*this); });
    }
    bool waitForState(ViewState s)
    {
        return waitFor([s](const Recorder& r) {
            return std::find(r.states.begin(), r.states.end(), static_cast<int>(s)) != r.states.end();
        });
    }
    // The states from the first `from` on, as they came.
    std::vector<int> statesAfter(std::size_t from) const
    {
        std::lock_guard lock(mutex_);
        return {states.begin() + static_cast<std::ptrdiff_t>(std::min(from, states.size())), states.end()};
    }
    std::size_t stateCount() const
    {
        std::lock_guard lock(mutex_);
        return states.size();
    }
    std::vector<std::string> textList() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& t : texts)
            out.push_back(t.first);
        return out;
    }
    int countText(const std::string& text) const
    {
        const auto all = textList();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }

    std::vector<int> states;
    int models = 0;
    std::vector<std::size_t> lists;
    std::vector<std::pair<std::string, float>> texts;
    std::vector<float> dfu;

private:
    void add(const std::function<void()>& change)
    {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
};

// A pedal on the in-process service, the view model made for it as the
// openers make it, and a repository of the test's.
struct VmRig : UpdateFlow::FlowRig {
    explicit VmRig(double scale = 0.0005) : FlowRig(scale)
    {
        Updater::ModeControllerInfrastructure::setDebugModeEnabled(false);
        Updater::ModeControllerInfrastructure::setDebugServerEnabled(false);
        Updater::FirmwareRepository::setInstance(repository);
    }
    ~VmRig()
    {
        vm.reset();
        Updater::FirmwareRepository::setInstance(nullptr);
        Updater::ModeControllerInfrastructure::setDebugModeEnabled(false);
        Updater::ModeControllerInfrastructure::setDebugServerEnabled(false);
        DFUProgressController::shared() = nullptr;
    }

    // The view model for the plugged pedal; the callbacks registered at once.
    Updater::CoreViewModel& open(bool allDevices = false)
    {
        Updater::UpdaterSetup setup;
        setup.allDevices = allDevices;
        setup.serialNumber = esn();
        setup.deviceName = pedal ? pedal->config().model.name : "";
        vm = std::make_unique<Updater::CoreViewModel>(&setup, scan.scanner.get());
        record.attach(*vm);
        return *vm;
    }
    // Opens and waits until the pedal is selected and its newest version known.
    Updater::CoreViewModel& openSelected()
    {
        open();
        EXPECT_TRUE(record.waitFor([](const Recorder& r) { return r.models >= 2; }));
        EXPECT_TRUE(waitFor([&] { return vm->getLatestVersion() != "..."; }));
        return *vm;
    }
    // Waits for a condition on the view model, checked at each of its callbacks.
    bool waitFor(const std::function<bool()>& condition)
    {
        return record.waitFor([&](const Recorder&) { return condition(); }) || condition();
    }
    // Returns once everything queued on the update queue so far has run and
    // been let go (a job's finish guard with it).
    void drainQueue()
    {
        std::promise<void> done;
        vm->afterQueued([&done] { done.set_value(); });
        done.get_future().wait();
    }
    // The pedal's messages of the update flows.
    std::size_t updateTraffic() const { return UpdateFlow::count(*pedal, UpdateFlow::isUpdateTraffic); }

    std::shared_ptr<UpdaterFixtures::Folders> folders = std::make_shared<UpdaterFixtures::Folders>();
    std::shared_ptr<UpdaterFixtures::MemorySettings> settings = std::make_shared<UpdaterFixtures::MemorySettings>();
    Platform::ScopedServices services{[this](PlatformServices& s) {
        s.folders = folders;
        s.settings = settings;
    }};
    std::shared_ptr<FakeRepository> repository = std::make_shared<FakeRepository>();
    Recorder record;
    std::unique_ptr<Updater::CoreViewModel> vm;
};

} // namespace ViewModelTest
