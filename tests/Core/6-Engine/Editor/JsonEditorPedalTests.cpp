// Editors of the JSON-protocol pedals against the simulator's pedals, on the
// in-process back end, with the test hookup standing in for the panel.

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "Editor/EditorModel.h"
#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorPedalHookup.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace std::chrono_literals;
using PresetFlow::Frame;
namespace J = PedalSim::JsonSysex;

namespace {

struct EditorOnThePedal {
    explicit EditorOnThePedal(const char* model)
        : rig(model), editor(TestSupport::EditorPedalHookup::openEditor(rig.device)),
          hookup(rig.events.manager->eventBus, rig.device, editor)
    {
    }

    // Polls the pedal as it does once its state and slots are read, with
    // another pedal current in the device manager (the live state is then
    // announced), the current slot holding the pedal's live state.
    void pollLikeALoadedPedal()
    {
        other = DC::DCDevice::createVirtualPedal(DC::Halvorn, 0);
        rig.events.manager->setCurrentDevice(other);
        auto& device = *rig.device;
        device.mAllPresetsLoaded = true;
        device.mStorageState = DC::DeviceStorageState::LOADED;
        std::string live;
        rig.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { live = store.text(PresetFlow::kState); });
        const std::string head = R"({"state":)";
        rig.putSlot(3, "Three", false, live.substr(head.size(), live.size() - head.size() - 1));
        device.getCurrentStatePtr()->mCurrentPresetNumber = 3;
        rig.rig.responder->withStore(
            [](PedalSim::JsonPedalStore& store) { store.setMember(PresetFlow::kUser, "Current Preset", "3"); });
        device.startPolling();
    }

    std::shared_ptr<Editor::Control> control(const std::string& key) const
    {
        const auto& list = editor->getControlList();
        const auto it = list.find(key);
        EXPECT_TRUE(it != list.end() && !it->second.empty()) << key;
        return it == list.end() || it->second.empty() ? nullptr : it->second.front();
    }

    PresetFlow::PresetFlowRig rig;
    TestMainQueue main;
    std::shared_ptr<Editor::EditorModel> editor;
    TestSupport::EditorPedalHookup hookup;
    std::shared_ptr<DC::BaseDevice> other;
};

} // namespace

TEST(JsonEditorOnThePedal, TheTobbConfigSwitchArrivesAsAControlChangeAlone)
{
    EditorOnThePedal tobb("Tobb");
    const auto config = tobb.control("Config");
    ASSERT_TRUE(config);
    config->setValueToDevice(130, true);
    ASSERT_TRUE(tobb.rig.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 22, 2}, EditorTest::generous))
        << "the pedal received:" << [&] {
               std::string text;
               for (const auto& r : tobb.rig.rig.pedal->received()) {
                   text += "\n ";
                   for (const auto b : r.bytes)
                       text += " " + std::to_string(b);
               }
               return text;
           }();
    for (const auto& frame : tobb.rig.frames())
        EXPECT_NE(frame.cmd, J::Set) << "no JSON write";
}

TEST(JsonEditorOnThePedal, TheOsmuthRoomSizeListIsWrittenAsReverb)
{
    EditorOnThePedal osmuth("Osmuth");
    const auto room = osmuth.control("Reverb");
    ASSERT_TRUE(room);
    room->setValueToDevice(1, true);
    ASSERT_TRUE(osmuth.rig.waitForFrames([](const Frame& f) {
        return f.cmd == J::Set && std::string(f.data.begin(), f.data.end()).find("\"Reverb\"") != std::string::npos;
    }));
}

// Turned on the pedal: the pedal reports it, polling finds the live state
// changed and announces it, and the control bound to it shows the value.
TEST(JsonEditorOnThePedal, AValueChangedOnThePedalReachesTheBoundControl)
{
    const struct {
        const char* model;
        const char* parameter;
        const char* reported;
        std::int32_t shown;
    } cases[] = {
        {"Ruvenna", "Spring", "123", 123},
        // The Osmuth's amplifier list: the pedal names the choice, the list shows its number.
        {"Osmuth", "Amp", R"("punch")", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EditorOnThePedal pedal(c.model);
        const auto bound = pedal.control(c.parameter);
        ASSERT_TRUE(bound);
        pedal.pollLikeALoadedPedal();
        ASSERT_TRUE(pedal.main.pumpUntil([&] { return pedal.hookup.reportsForwarded() > 0; }, EditorTest::generous))
            << "the first live state reaches the editor";
        ASSERT_NE(bound->getValue(), c.shown);
        ASSERT_TRUE(pedal.rig.rig.responder->turnKnob(*pedal.rig.rig.pedal, c.parameter, c.reported));
        EXPECT_TRUE(pedal.main.pumpUntil([&] { return bound->getValue() == c.shown; }, EditorTest::generous))
            << c.parameter << " shows " << bound->getValue();
        pedal.rig.device->stopInteractions();
    }
}
