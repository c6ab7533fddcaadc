#pragma once

// The editor of the Cendral JQ, the two-channel reverb: a control panel with
// the page buttons, and a central view of four pages (the two reverb channels,
// the dual/mixer page and the globals page) of which one shows at a time.
//
// The editor follows its own pedal only: the functions that the machine, the
// routing and the active channel reach belong to one build and are captured by
// that model's triggers, so two editors never switch each other's views.
//
// Threads: a build runs on the thread that asks for the editor, on a tree no
// one else sees yet. Triggers run on the main thread (the model posts them);
// device-change callbacks run on the model's input loop and post their page
// and tab switching to the main thread. Callbacks hold the views, buttons and
// model they act on weakly, so a closed editor and its loops go away.

#include "Registry/DeviceType.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Editor {

// The colours of the editor's on/off buttons.
struct CendralJQEditorFactory {
    static constexpr VLColor buttonOnColor{85, 242, 255, 185};
    static constexpr VLColor buttonOffColor{255, 255, 255, 102};
    static constexpr VLColor buttonOnTextColor{0, 0, 0, 204};
    static constexpr VLColor buttonOffTextColor{255, 255, 255, 102};
};

// What the model's four triggers call, filled by the builders of one editor.
struct CendralJQTriggerLists {
    using Task = std::function<void(std::int32_t)>;

    // "[1]TYPE", "[2]TYPE" and "DUAL": every function in list order.
    std::vector<Task> type1TriggerList;
    std::vector<Task> type2TriggerList;
    std::vector<Task> dualTriggerList;
    // "active channel".
    Task activeChannelTriggerTask;
};

// One reverb channel (0 or 1) into `channelView`, which it appends to
// `centralView`: the GENERAL and EFFECT pages, the tab strip with the two state
// toggles, and the channel's machine switch in the lists.
void createCendralJQChannel(std::int32_t channel, std::shared_ptr<View> channelView,
                            const std::shared_ptr<View>& centralView, const std::shared_ptr<EditorModel>& model,
                            const std::shared_ptr<RadioButton>& reverb1, const std::shared_ptr<RadioButton>& reverb2,
                            CendralJQTriggerLists& lists);

// The DUAL/MIXER page. `onDeviceChange` becomes the device-change callback of
// the six channel knobs; the machine-name and routing updaters join `lists`.
std::shared_ptr<View> createTabMixerMode(const std::shared_ptr<EditorModel>& model,
                                         std::function<void()> onDeviceChange, CendralJQTriggerLists& lists);

// The GLOBALS page with its MIDI, AUDIO and CONFIGS tabs, hidden. A setting
// changed on the pedal selects `globalsButton` and the setting's tab.
std::shared_ptr<View> createGlobalsView(const std::shared_ptr<RadioButton>& globalsButton);
std::shared_ptr<Tab> createTabMidi(std::function<void()> onDeviceChange);
std::shared_ptr<Tab> createTabAudio(std::function<void()> onDeviceChange);
std::shared_ptr<Tab> createTabConfigs(std::function<void()> onDeviceChange);
std::shared_ptr<View> createWideGroupView();
std::shared_ptr<Button> addDefaultSquareButton(std::string parameterName, std::string caption, std::string textOn,
                                               std::string textOff);

// The control sets of the twelve machines: a channel heading, a machine
// heading and the machine's controls, appended to `parent`. Every knob and list
// is assignable and calls `onDeviceChange` when the pedal changes it.
using MachineBuilder = void (*)(const std::string& prefix, std::shared_ptr<View>& parent,
                                std::function<void()> onDeviceChange);
void ImpulseEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void CloudEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void ShimmerEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void BloomEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void ChoraleEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void RubrixEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void NonlinearEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void RoomEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void HallEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void ChamberEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void PlateEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);
void SpringEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange);

// The builders by machine number, 0 to 11.
const std::vector<MachineBuilder>& cendralJQMachineBuilders();

// Small helpers of the layout's own files.
namespace CendralJQLayout {

// The key of a view in the model's state-listener map.
std::int64_t listenerKey(const View& view);
// The two toggles of a strip: each asks the model for the state the user
// chooses and shows the model's state through its listener.
void connectToggle(const std::shared_ptr<ToggleButton>& toggle, const std::shared_ptr<EditorModel>& model);
// Selects a page button as the user's press does: value 1, then its press
// callback. The second form does it on the main thread, where the page
// switching belongs, and then asks the tab bar (if any) for tab `tab` (if
// not negative); it holds both weakly.
void selectPage(const std::shared_ptr<RadioButton>& button);
void selectPageOnMainThread(const std::weak_ptr<RadioButton>& button, const std::weak_ptr<TabBar>& bar,
                            std::int32_t tab);
// The machine word of a number; empty when it names no machine.
std::string machineWord(std::int32_t machine);
// What REVERB 2's button, strip and knobs tell while DUAL ROUTING is off.
inline constexpr const char* reverb2Hint = "Choose a DUAL ROUTING on the DUAL/MIXER page to use REVERB 2";

} // namespace CendralJQLayout

} // namespace Editor
