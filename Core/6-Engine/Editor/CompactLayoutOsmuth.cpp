// The Osmuth's editor: amp and cabinet, patch and global setup.

#include "Editor/CompactLayout.h"

namespace Editor {

void setupOsmuth(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                 ExpressionMap expressions)
{
    using namespace Compact;

    buildControlPanel(model, {"osmuth_editor_logo", 210, 0, Frame::Selector{"Amp", "Amp", 56}, top(136)});

    auto ampAndCab = makeTab("AMP & CAB", "tab_icon_control");
    auto master = panel(*ampAndCab, 190, 10);
    heading(*master, "MASTER");
    button(*master, {100, 65}, "", "Bypass", {top(36), left(0)})->isButtonInverted = true;
    knob(*master, {100, 85}, "LEVEL", "Level", {top(100), left(0)});
    list(*master, {70, 75}, "AMP DISABLE", "Amp Disable", {top(72), left(100)});
    auto tonestack = panel(*ampAndCab, 160, 210);
    heading(*tonestack, "TONESTACK");
    knob(*tonestack, {80, 75}, "DRIVE", "Drive", {top(32), left(0)});
    knob(*tonestack, {80, 75}, "BASS", "Bass", {top(110), left(0)});
    knob(*tonestack, {80, 75}, "MIDDLE", "Middle", {top(32), left(80)});
    knob(*tonestack, {80, 75}, "TREBLE", "Treble", {top(110), left(80)});
    auto room = panel(*ampAndCab, 200, 381, 10);
    heading(*room, "CAB & ROOM");
    list(*room, {70, 75}, "CAB", "Cab", {top(32), left(20)});
    list(*room, {70, 75}, "ROOM SIZE", "Reverb", {left(20), top(110)});
    knob(*room, {100, 85}, "ROOM", "Room", {top(64), left(90)});

    auto patch = makeTab("PATCH SETUP", "patch_tab_icon");
    auto midi = panel(*patch, 120, 10, 10);
    heading(*midi, "MIDI");
    button(*midi, {110, 75}, "MIDI Expression", "MIDI Expression Enable", {centreY(0), centreX(0)});

    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    auto config = panel(*global, 384, 10);
    heading(*config, "CONFIG");
    list(*config, {100, 75}, "EXP JACK", "Expr Jack Input", {top(68), left(12)});
    list(*config, {80, 75}, "OUTPUT MODE", "Output Mode", {top(68), left(120)});
    list(*config, {80, 75}, "INPUT LEVEL", "Input Jack Level", {top(68), left(208)});
    knob(*config, {100, 85}, "LEVEL TRIM", "Level Trim", {top(63), left(280)});
    auto globalMidi = panel(*global, 100, 404, 10);
    heading(*globalMidi, "MIDI");
    list(*globalMidi, {75, 75}, "MIDI CHANNEL", "MIDI Channel", {top(24), centreX(0)});
    list(*globalMidi, {75, 75}, "MIDI OUT MODE", "MIDI Out Config", {top(110), centreX(0)});

    finish(*model, {ampAndCab, patch, global}, std::move(parameters), std::move(values), std::move(expressions));
}

} // namespace Editor
