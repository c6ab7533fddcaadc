#pragma once

// A Cendral JQ on the simulated pedal with the impulse-response model over
// it, for the tests of the model.

#include "Controllers/IRManager/IRManagerCoreViewModel.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "ParameterTables/CendralJQStates.h"
#include "Json/RapidJson.h"

#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"
#include "Core/5-Devices/DeviceManager/Inbox.h"

#include <gtest/gtest.h>

#include <future>

namespace IRTest {

using namespace std::chrono_literals;
using NodePtr = std::shared_ptr<PresetList::Node>;
using PresetFlow::PresetFlowRig;

constexpr auto kWait = 30s;

inline NodePtr find(const NodePtr& node, const std::string& path)
{
    if (!node)
        return nullptr;
    if (node->path == path)
        return node;
    for (const auto& child : node->children)
        if (auto found = find(child, path))
            return found;
    return nullptr;
}

inline std::vector<std::string> namesIn(const NodePtr& node)
{
    std::vector<std::string> names;
    for (const auto& child : node->children)
        names.push_back(child->getName());
    return names;
}

inline std::vector<std::string> activePaths(const NodePtr& node)
{
    std::vector<std::string> paths;
    if (node->isActive)
        paths.push_back(node->path);
    for (const auto& child : node->children)
        for (auto& path : activePaths(child))
            paths.push_back(std::move(path));
    return paths;
}

inline std::string uuidOf(const NodePtr& root, const std::string& path)
{
    const auto node = find(root, path);
    EXPECT_TRUE(node) << path;
    return node ? node->uuid.getString() : std::string();
}

// A file-system request the pedal received, read back.
struct FileRequest {
    std::string cmd, src, dst;
};

// A Cendral JQ on the simulated pedal, current in the device manager, with
// the model over it recording what it reports. On the pedal: FACTORY/PLATE
// and hall from the start, Factory/COPY, ROOMS/SMALL and ROOMS/HALL.
struct IRPedal {
    explicit IRPedal(std::int32_t channel = 0)
    {
        files()->addFile("/ir/Factory/COPY");
        files()->addFile("/ir/ROOMS/SMALL");
        files()->addFile("/ir/ROOMS/HALL");
        // Current, with its presets counted as read: nothing else is read from the pedal.
        rig.device->mAllPresetsLoaded = true;
        rig.device->mStorageState = DC::DeviceStorageState::LOADED;
        rig.events.manager->setCurrentDevice(rig.device);
        model = std::make_shared<IRManagerCoreViewModel>(rig.device);
        model->channelIndex = channel;
        model->registerDeviceMemoryUpdatedCallback([this](NodePtr root) { trees.put(std::move(root)); });
        model->registerDeviceMemoryErrorCallback([this](const std::string& error) { errors.put(error); });
        model->registerDeviceMemoryNodeCreatedCallback([this](NodePtr node, bool isFolder) {
            created.put({std::move(node), isFolder});
        });
    }
    ~IRPedal()
    {
        model.reset();
        PresetLoadingManager::shared().setDeviceCurrent(nullptr);
    }

    std::shared_ptr<PedalSim::JsonFileSystem> files() const { return rig.rig.responder->fileSystem(); }

    // The tree the model reports after `action`.
    NodePtr treeAfter(const std::function<void()>& action)
    {
        const std::size_t before = trees.all().size();
        action();
        if (!trees.waitFor(before + 1, kWait)) {
            ADD_FAILURE() << "no tree reported";
            return std::make_shared<PresetList::FolderNode>("none");
        }
        return trees.all()[before];
    }
    NodePtr load()
    {
        return treeAfter([this] { model->loadDeviceMemory(); });
    }
    std::size_t treeCount() const { return trees.all().size(); }

    // Returns once the device's file-operation queue has run everything
    // queued on it before, completions included. A path the device refuses
    // to send goes through that queue and sends nothing.
    void settleFileSystem()
    {
        std::promise<void> done;
        rig.device->remove("", [&](bool) { done.set_value(); });
        ASSERT_EQ(done.get_future().wait_for(kWait), std::future_status::ready);
    }
    // Returns once the pedal has answered everything sent to it before.
    void settleConnection()
    {
        WireTest::Completion completion;
        auto probe = std::make_shared<MidiCommand>(CMD::GET, TGT::INFO, IDX::ALL);
        probe->callback = completion.callback();
        rig.rig.device->send(probe);
        EXPECT_TRUE(completion.wait());
    }

    std::string createFolder(const std::string& name, const std::string& uuid = {}, bool notify = true)
    {
        std::promise<std::string> made;
        model->createFolderOnDevice(name, uuid, notify, [&](const std::string& id) { made.set_value(id); });
        auto future = made.get_future();
        EXPECT_EQ(future.wait_for(kWait), std::future_status::ready);
        return future.get();
    }

    std::vector<FileRequest> fileRequests() const
    {
        std::vector<FileRequest> out;
        for (const auto& r : rig.rig.pedal->received()) {
            const auto& m = r.bytes;
            if (m.size() <= 12 || m[4] != 0x18 || m[5] != 0x01 || m[6] != 0x39 || m[8] != 0x05 || m[9] != 0x08)
                continue;
            rapidjson::Document request;
            const std::string text(m.begin() + 11, m.end() - 1);
            request.Parse(text.c_str(), text.size());
            if (request.HasParseError() || !request.IsObject())
                continue;
            const auto member = [&](const char* key) {
                const auto it = request.FindMember(key);
                return it != request.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString())
                                                                         : std::string();
            };
            out.push_back({member("cmd"), member("src"), member("dst")});
        }
        return out;
    }
    long requestsOf(const std::string& cmd) const
    {
        const auto requests = files()->requests();
        return std::count(requests.begin(), requests.end(), cmd);
    }

    // The IR paths of the reverb channels, on the pedal and in the device's state alike.
    void setImpulse(int channel, const std::string& path)
    {
        const std::string name = "[" + std::to_string(channel) + "]IMPULSE";
        rig.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { store.setLive(name, "\"" + path + "\""); });
        const auto state = rig.device->getCurrentStatePtr();
        if (channel == 1)
            state->setCh1ImpulsePath(path, true);
        else
            state->setCh2ImpulsePath(path, true);
    }
    // The pedal's own record of a channel's IR.
    std::string pedalImpulse(int channel)
    {
        std::string text;
        rig.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { text = store.text(PresetFlow::kState); });
        rapidjson::Document state;
        state.Parse(text.c_str(), text.size());
        const auto& channels = state["state"]["channel"];
        const auto& impulse = channels[static_cast<rapidjson::SizeType>(channel - 1)]["IMPULSE"];
        return impulse.IsString() ? impulse.GetString() : std::string();
    }
    // The machine types the device writes with each channel's values, as on the pedal.
    void setMachineTypes()
    {
        const auto state = rig.device->getCurrentStatePtr();
        for (const auto& [name, word] : {std::pair{"[1]TYPE", "HALL"}, std::pair{"[2]TYPE", "ROOM"}}) {
            for (const auto& [number, text] : CendralJQStates::statesReverseMaps().at("TYPE"))
                if (text == word)
                    state->setParameterValue(name, number, false);
        }
    }

    PresetFlowRig rig{"Cendral JQ"};
    Inbox<NodePtr> trees;
    Inbox<std::string> errors;
    Inbox<std::pair<NodePtr, bool>> created;
    std::shared_ptr<IRManagerCoreViewModel> model;
};

} // namespace IRTest
