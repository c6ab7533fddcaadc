// The Nimbrel's editor: the four-stage and the six-stage phaser, patch and
// global setup.

#include "Editor/CompactLayout.h"

namespace Editor {

// Both phasers have controls of the same kind, so their parameter names carry the ending "4-Stage"
// or "6-Stage". Without it, binding by name in finish() could not tell the two speeds or depths
// apart. "Sweep" exists only in the four-stage section and needs no ending.
void setupNimbrel(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions)
{
    using namespace Compact;

    // The toggle is centred vertically instead of being set below the logo, so its place follows
    // the container's height of 230.
    buildControlPanel(model, {"nimbrel_editor_logo", 230, 0, std::nullopt, centreY(0)});

    auto fourStage = makeTab("4-STAGE PHASER", "tab_icon_control");
    auto master4 = panel(*fourStage, 160, 10);
    auto sweep = panel(*fourStage, 410, 180, 10);
    heading(*master4, "MASTER");
    heading(*sweep, "SWEEP");
    button(*master4, {160, 65}, "", "Bypass 4-Stage", {top(36), left(0)})->isButtonInverted = true;
    // The two knobs are placed from the panel's middle. In a width of 160 their centres fall at 45
    // and 115.
    knob(*master4, {90, 75}, "MIX", "Mix 4-Stage", {top(105), centreX(-35)});
    knob(*master4, {90, 75}, "STEREO SPREAD", "Stereo Spread 4-Stage", {top(105), centreX(35)});
    list(*sweep, {70, 75}, "SWEEP", "Sweep", {centreY(10), left(10)});
    knob(*sweep, {110, 110}, "SPEED", "Speed 4-Stage", {centreY(10), left(80)});
    knob(*sweep, {110, 110}, "DEPTH", "Depth 4-Stage", {centreY(10), left(185)});
    list(*sweep, {105, 75}, "BARBER POLARITY", "Polarity 4-Stage", {centreY(10), left(295)});

    // The six-stage section has no mix of its own.
    auto sixStage = makeTab("6-STAGE PHASER", "tab_icon_control");
    auto master6 = panel(*sixStage, 100, 10);
    // Starts at 120, which is 10 past the end of the "MASTER" panel. Its last knob ends at 310 +
    // 110 = 420 of 430.
    auto phaser = panel(*sixStage, 430, 120, 10);
    heading(*master6, "MASTER");
    heading(*phaser, "PHASER");
    button(*master6, {100, 65}, "", "Bypass 6-Stage", {top(36), left(0)})->isButtonInverted = true;
    knob(*master6, {100, 85}, "STEREO SPREAD", "Stereo Spread 6-Stage", {top(100), left(0)});
    list(*phaser, {70, 75}, "RESONANCE", "Resonance 6-Stage", {centreY(10), left(10)});
    knob(*phaser, {110, 110}, "SPEED", "Speed 6-Stage", {centreY(10), left(90)});
    knob(*phaser, {110, 110}, "DEPTH", "Depth 6-Stage", {centreY(10), left(200)});
    knob(*phaser, {110, 110}, "VOICE", "Voice 6-Stage", {centreY(10), left(310)});

    auto patch = makeTab("PATCH SETUP", "patch_tab_icon");
    auto config = panel(*patch, 115, 10);
    auto midi = panel(*patch, 210, 135, 10);
    heading(*config, "CONFIG");
    heading(*midi, "MIDI");
    // The caption names the choice, while the id lists its settings; the whole string with its
    // slashes is the parameter name.
    list(*config, {100, 75}, "SIGNAL ROUTING", "Series/Parallel/Split", {centreY(0), centreX(0)});
    button(*midi, {110, 75}, "MIDI CLOCK", "MIDI Clock", {centreY(10), left(0)});
    button(*midi, {110, 75}, "MIDI EXPRESSION", "MIDI Expression", {centreY(10), left(100)});

    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    auto globalMidi = panel(*global, 145, 10);
    auto globalConfig = panel(*global, 340, 165, 10);
    heading(*globalMidi, "MIDI");
    heading(*globalConfig, "CONFIG");
    list(*globalMidi, {120, 75}, "MIDI CHANNEL", "MIDI Channel", {top(30), centreX(0)});
    list(*globalMidi, {120, 75}, "MIDI OUT MODE", "TRS MIDI Output Mode", {top(110), centreX(0)});
    // The lists stand 10 apart, at 10 to 120, 130 to 240 and 250 to 330, which leaves 10 to the
    // edge of the 340 wide panel.
    list(*globalConfig, {110, 75}, "EXP JACK", "Expression Jack Options", {centreY(10), left(10)});
    list(*globalConfig, {110, 75}, "BYPASS MODE", "Bypass Mode", {centreY(10), left(130)});
    list(*globalConfig, {80, 75}, "INPUT LEVEL", "Input Level", {centreY(10), left(250)});

    // The order in the braces gives the tabs their keys: four-stage 0, six-stage 1, patch 2,
    // global 3.
    finish(*model, {fourStage, sixStage, patch, global}, std::move(parameters), std::move(values),
           std::move(expressions));
}

} // namespace Editor
