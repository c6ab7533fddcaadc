// Editors of the JSON-protocol pedals against the simulator's pedals, on the
// in-process back end, with the test hookup standing in for the panel.

#include "Editor/EditorModel.h"
#include "Core/DeviceManager/DCDevice/PresetFlowRig.h"
#include "Core/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorPedalHookup.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace std::chrono_literals;
using PresetFlow::Frame;
namespace J = PedalSim::JsonSysex;

namespace {

// Members are built in declaration order: the editor and the hookup both take rig.device, and the
// hookup also takes the editor, so rig must stay first and hookup last. Destruction runs the other
// way and drops the hookup while the editor and the rig still exist.
struct EditorOnThePedal {
    explicit EditorOnThePedal(const char* model)
        : rig(model), editor(TestSupport::EditorPedalHookup::openEditor(rig.device)),
          hookup(rig.events.manager->eventBus, rig.device, editor)
    {
    }

    // Returns the first control listed under the key. A missing key or an empty list records a
    // failure and gives null, because ASSERT cannot leave a function that returns a value; callers
    // assert the pointer instead.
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
};

} // namespace

TEST(JsonEditorOnThePedal, TheTobbConfigSwitchArrivesAsAControlChangeAlone)
{
    EditorOnThePedal tobb("Tobb");
    const auto config = tobb.control("Config");
    ASSERT_TRUE(config);
    // The value byte expected on the wire is 130 - 128 = 2, in a control change (0xB0) for
    // controller 22.
    config->setValueToDevice(130, true);
    ASSERT_TRUE(tobb.rig.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 22, 2}, EditorTest::generous));
    for (const auto& frame : tobb.rig.frames())
        EXPECT_NE(frame.cmd, J::Set) << "no JSON write";
}

TEST(JsonEditorOnThePedal, TheOsmuthRoomSizeListIsWrittenAsReverb)
{
    EditorOnThePedal osmuth("Osmuth");
    const auto room = osmuth.control("Reverb");
    ASSERT_TRUE(room);
    room->setValueToDevice(1, true);
    // The quotes belong to the search text, so a longer key that merely contains Reverb does not
    // match.
    ASSERT_TRUE(osmuth.rig.waitForFrames([](const Frame& f) {
        return f.cmd == J::Set && std::string(f.data.begin(), f.data.end()).find("\"Reverb\"") != std::string::npos;
    }));
}
