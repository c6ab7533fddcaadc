// The Dunmarch's editor: tape echo, patch and global setup.

#include "Editor/CompactLayout.h"

namespace Editor {

// Makes the control panel first, then three tabs, and ends with finish(), which binds by parameter
// name. The strings in the fourth argument of each control must therefore match the pedal's
// parameter names exactly as the list gives them, while the captions before them are free.
void setupDunmarch(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                   ExpressionMap expressions)
{
    using namespace Compact;

    // The frame's fields go by position: logo, container height 210, logo offset 0, no selector,
    // and the toggle 95 below the top.
    buildControlPanel(model, {"dunmarch_editor_logo", 210, 0, std::nullopt, top(95)});

    auto echo = makeTab("ECHO", "tab_icon_tape_echo");
    // The four panels stand 8 apart: 0 to 150, 158 to 243, 251 to 401, and the last from 409.
    auto master = panel(*echo, 150, 0);
    heading(*master, "MASTER");
    // The parameter counts bypassing, the opposite of a switch that shows the effect running, so
    // the button is inverted and 0 reads as ON.
    button(*master, {80, 56}, "", "Bypass", {top(40), left(0)})->isButtonInverted = true;
    knob(*master, {75, 75}, "MIX", "Mix", {top(35), left(73)});
    knob(*master, {75, 75}, "BOOST/CUT", "Boost", {top(110), left(5)});
    knob(*master, {75, 75}, "SPRING", "Spring", {top(110), left(73)});
    auto mode = panel(*echo, 85, 158);
    heading(*mode, "MODE");
    list(*mode, {70, 75}, "TAPE HEAD", "Tape Head", {top(35), centreX(0)});
    list(*mode, {70, 75}, "MODE", "Mode", {top(110), centreX(0)});
    auto echoPanel = panel(*echo, 150, 251);
    heading(*echoPanel, "ECHO");
    knob(*echoPanel, {70, 75}, "TIME", "Time", {top(35), left(5)});
    knob(*echoPanel, {70, 75}, "REPEATS", "Repeats", {top(35), left(80)});
    knob(*echoPanel, {96, 75}, "LOW END CONTOUR", "Low End Contour", {top(110), centreX(0)});
    // The closing 0 is the right constant and ties this last panel to the tab's edge.
    auto mechanics = panel(*echo, 180, 409, 0);
    heading(*mechanics, "MECHANICS");
    knob(*mechanics, {75, 75}, "TAPE BIAS", "Tape Bias", {top(35), left(10)});
    knob(*mechanics, {75, 75}, "TAPE CRINKLE", "Tape Crinkle", {top(35), right(10)});
    knob(*mechanics, {75, 75}, "TAPE AGE", "Tape Age", {top(110), left(10)});
    knob(*mechanics, {85, 75}, "WOW & FLUTTER", "Wow & Flutter", {top(110), right(5)});

    auto patch = makeTab("PATCH SETUP", "tab_icon_midi");
    auto midi = panel(*patch, 220, 0, 10);
    heading(*midi, "MIDI");
    button(*midi, {110, 75}, "MIDI CLOCK", "MIDI Clock", {top(65), left(5)});
    button(*midi, {110, 75}, "MIDI EXPRESSION", "MIDI Expression", {top(65), right(5)});

    // Built by hand instead of with configAndMidiGlobalTab(), because here "MIDI" comes first, its
    // lists are placed from the top, and "INPUT LEVEL" stands before "BYPASS MODE".
    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    auto globalMidi = panel(*global, 125, 0);
    heading(*globalMidi, "MIDI");
    list(*globalMidi, {100, 75}, "MIDI CHANNEL", "MIDI Channel", {top(24), centreX(0)});
    list(*globalMidi, {100, 75}, "MIDI OUT MODE", "TRS MIDI Output Mode", {top(110), centreX(0)});
    auto config = panel(*global, 364, 135, 10);
    heading(*config, "CONFIG");
    button(*config, {55, 75}, "SPILLOVER", "Spillover", {centreY(11), left(12)});
    list(*config, {80, 75}, "EXP JACK", "Expression Jack Options", {centreY(10), left(72)});
    list(*config, {80, 75}, "INPUT LEVEL", "Input Level", {centreY(10), left(157)});
    list(*config, {110, 75}, "BYPASS MODE", "Bypass Mode", {centreY(10), left(242)});

    finish(*model, {echo, patch, global}, std::move(parameters), std::move(values), std::move(expressions));
}

} // namespace Editor
