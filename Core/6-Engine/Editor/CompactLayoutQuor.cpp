// The Quor's editor: rotary speaker, patch and global setup.

#include "Editor/CompactLayout.h"

namespace Editor {

void setupQuor(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values, ExpressionMap expressions)
{
    using namespace Compact;

    buildControlPanel(model, {"quor_editor_logo", 230, 0, std::nullopt, centreY(0)});

    auto rotary = makeTab("ROTARY", "tab_icon_control");
    auto master = panel(*rotary, 170, 10);
    heading(*master, "MASTER");
    button(*master, {65, 65}, "", "Bypass", {top(34), left(10)})->isButtonInverted = true;
    list(*master, {70, 75}, "MIC", "Mic", {top(33), left(90)});
    knob(*master, {70, 85}, "DRY", "Dry", {top(110), left(10)});
    knob(*master, {70, 85}, "MIC DISTANCE", "Mic Distance", {top(110), left(90)});
    auto amp = panel(*rotary, 110, 190);
    heading(*amp, "AMP");
    knob(*amp, {90, 75}, "HORN LEVEL", "Horn Level", {top(29), centreX(0)});
    knob(*amp, {90, 75}, "PREAMP DRIVE", "Preamp Drive", {top(109), centreX(0)});
    auto speed = panel(*rotary, 170, 310, 10);
    heading(*speed, "SPEED");
    list(*speed, {70, 75}, "SLOW/FAST", "Slow / Fast", {top(33), left(10)});
    list(*speed, {70, 75}, "RAMP", "Ramp", {top(33), left(90)});
    knob(*speed, {70, 85}, "SLOW SPEED", "Slow Speed", {top(110), left(10)});
    knob(*speed, {70, 85}, "FAST SPEED", "Fast Speed", {top(110), left(90)});

    auto patch = makeTab("PATCH SETUP", "patch_tab_icon");
    auto midi = panel(*patch, 210, 10, 10);
    heading(*midi, "MIDI");
    button(*midi, {110, 75}, "MIDI CLOCK", "MIDI Clock", {centreY(10), left(0)});
    button(*midi, {110, 75}, "MIDI EXPRESSION", "MIDI Expression", {centreY(10), left(100)});

    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    auto globalMidi = panel(*global, 125, 10);
    heading(*globalMidi, "MIDI");
    list(*globalMidi, {100, 75}, "MIDI CHANNEL", "MIDI Channel", {top(30), centreX(0)});
    list(*globalMidi, {100, 75}, "MIDI OUT MODE", "TRS MIDI Output Mode", {top(110), centreX(0)});
    auto config = panel(*global, 310, 145, 10);
    heading(*config, "CONFIG");
    list(*config, {80, 75}, "EXP JACK", "Expression Jack Options", {top(30), left(10)});
    list(*config, {110, 75}, "BYPASS MODE", "Bypass Mode", {top(30), left(100)});
    list(*config, {80, 75}, "INPUT LEVEL", "Input Level", {top(30), left(220)});
    list(*config, {80, 75}, "CAB FILTER", "Cab Filter", {top(110), left(10)});
    list(*config, {80, 75}, "BIAMP", "Bi-Amp", {top(110), left(100)});

    finish(*model, {rotary, patch, global}, std::move(parameters), std::move(values), std::move(expressions));
}

} // namespace Editor
