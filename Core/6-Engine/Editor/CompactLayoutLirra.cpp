// The Lirra's editor: tape saturation and doubletracker, patch and global
// setup.

#include "Editor/CompactLayout.h"

namespace Editor {

// Tape saturation and doubletracker each get a tab with their own bypass, bound to separate
// parameters, so one can be switched without the other. The tabs take the keys 0 to 3 in the order
// passed to finish().
void setupLirra(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                ExpressionMap expressions)
{
    using namespace Compact;

    buildControlPanel(model, {"lirra_editor_logo", 230, 0, std::nullopt, top(95)});

    auto saturation = makeTab("TAPE SATURATION", "tab_icon_tape_saturation");
    auto master = panel(*saturation, 100, 10);
    auto tone = panel(*saturation, 430, 120, 10);
    heading(*master, "MASTER");
    heading(*tone, "TONE");
    // The vertical constants are distances from the panel's middle. The button's centre and the
    // volume knob's lie 74 apart, and half their heights add up to 70.5, which leaves a gap of
    // 3.5.
    button(*master, {100, 56}, "", "Bypass Tape", {centreY(-30), left(0)})->isButtonInverted = true;
    knob(*master, {100, 85}, "VOLUME", "Volume", {centreY(44), left(0)});
    list(*tone, {70, 75}, "VOICE", "Voice", {centreY(10), left(10)});
    // The three knobs, each 110 wide, stand edge to edge at 90, 200 and 310 and end at 420, inside
    // the panel's 430.
    knob(*tone, {110, 110}, "TONE", "Tone", {centreY(10), left(90)});
    knob(*tone, {110, 110}, "SATURATION", "Saturation", {centreY(10), left(200)});
    knob(*tone, {110, 110}, "LOW TRIM", "Low Trim", {centreY(10), left(310)});

    auto doubletracker = makeTab("DOUBLETRACKER", "tab_icon_tape_doubletracker");
    auto trackerMaster = panel(*doubletracker, 100, 10);
    auto tracker = panel(*doubletracker, 290, 120, 10);
    heading(*trackerMaster, "MASTER");
    heading(*tracker, "DOUBLETRACKER");
    button(*trackerMaster, {100, 56}, "", "Bypass Doubletracker", {centreY(-30), left(0)})->isButtonInverted = true;
    knob(*trackerMaster, {100, 85}, "BOOST/CUT", "Doubletracker Boost", {centreY(44), centreX(0)});
    list(*tracker, {70, 75}, "TYPE", "Type", {centreY(-30), left(10)});
    // States plainly that this switch is not inverted, unlike the bypass button above it: a set
    // "Wide Stereo" reads as ON.
    button(*tracker, {90, 65}, "Wide Stereo", "Wide Stereo", {centreY(55), left(0)})->isButtonInverted = false;
    knob(*tracker, {100, 75}, "BLEND", "Blend", {centreY(-28), left(90)});
    // The one control of this editor with a mapping strategy of its own. It is put in place before
    // finish() so that the knob has it when its value is filled in.
    knob(*tracker, {100, 75}, "LAG TIME", "Lag Time", {centreY(-28), left(180)})
        ->setLayoutMappingStrategy(std::make_shared<LirraLagTimeMappingStrategy>());
    knob(*tracker, {100, 75}, "WOBBLE", "Wobble", {centreY(52), left(90)});
    knob(*tracker, {100, 75}, "AUTO-FLANGE TIME", "Auto-Flange Time", {centreY(52), left(180)});

    auto patch = makeTab("PATCH SETUP", "tab_icon_midi");
    auto midi = panel(*patch, 310, 10, 10);
    heading(*midi, "MIDI");
    // The three controls fill the panel's width of 310 exactly: 0 to 110, 110 to 200 and 200 to
    // 310. Widening one of them means widening the panel.
    button(*midi, {110, 75}, "MIDI CLOCK", "MIDI Clock", {centreY(10), left(0)});
    list(*midi, {90, 75}, "CLOCK DIVISION", "Clock Division", {centreY(10), left(110)});
    button(*midi, {110, 75}, "MIDI EXPRESSION", "MIDI Expression", {centreY(10), left(200)});

    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    // This pedal's "CONFIG" panel has no "SPILLOVER" button and is narrower than the shared one,
    // so configAndMidiGlobalTab() does not fit and both panels are made here.
    auto globalMidi = panel(*global, 125, 10);
    auto config = panel(*global, 310, 145, 10);
    heading(*globalMidi, "MIDI");
    heading(*config, "CONFIG");
    list(*globalMidi, {100, 75}, "MIDI CHANNEL", "MIDI Channel", {centreY(-30), centreX(0)});
    list(*globalMidi, {100, 75}, "MIDI OUT MODE", "TRS MIDI Output Mode", {centreY(50), centreX(0)});
    list(*config, {80, 75}, "EXP JACK", "Expression Jack Options", {centreY(10), left(12)});
    list(*config, {110, 75}, "BYPASS MODE", "Bypass Mode", {centreY(10), left(100)});
    list(*config, {80, 75}, "INPUT LEVEL", "Input Level", {centreY(10), left(220)});

    finish(*model, {saturation, doubletracker, patch, global}, std::move(parameters), std::move(values),
           std::move(expressions));
}

} // namespace Editor
