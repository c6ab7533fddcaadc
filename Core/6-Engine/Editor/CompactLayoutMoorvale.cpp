// The Moorvale's editor: reverb, patch and global setup.

#include "Editor/CompactLayout.h"

namespace Editor {

// Control names are given twice, as caption and as parameter. Even where both read the same, as
// with "Verb", finish() binds by the second, so a new caption must not be copied into it.
void setupMoorvale(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                   ExpressionMap expressions)
{
    using namespace Compact;

    buildControlPanel(model, {"moorvale_editor_logo", 210, 0, std::nullopt, top(95)});

    // These panels reach the tab's edges.
    auto reverb = makeTab("REVERB", "tab_icon_control");
    // The panels stand 10 apart: 0 to 180, 190 to 290, 300 to 400 and 410 to 510.
    auto master = panel(*reverb, 180, 0);
    auto time = panel(*reverb, 100, 190);
    auto tone = panel(*reverb, 100, 300);
    auto mod = panel(*reverb, 100, 410, 0);
    heading(*master, "MASTER");
    heading(*time, "TIME");
    heading(*tone, "TONE");
    heading(*mod, "MOD");
    // Inverted because the parameter is set when the reverb is bypassed: 0 reads as ON.
    button(*master, {100, 56}, "", "Bypass", {top(40), left(0)})->isButtonInverted = true;
    list(*master, {70, 75}, "Verb", "Verb", {top(105), left(15)});
    knob(*master, {75, 90}, "Mix", "Mix", {top(64), left(95)});
    // "TIME" and "TONE" share two rows of controls 75 high. The upper one ends at 30 + 75 = 105
    // and the lower starts at 110.
    knob(*time, {75, 75}, "Pre-Delay", "Pre-Delay", {top(30), centreX(0)});
    knob(*time, {75, 75}, "Decay", "Decay", {top(110), centreX(0)});
    knob(*tone, {75, 75}, "Low", "Low", {top(30), centreX(0)});
    knob(*tone, {75, 75}, "High", "High", {centreX(0), top(110)});
    list(*mod, {75, 70}, "Mod", "Mod", {top(30), centreX(0)});
    knob(*mod, {75, 75}, "Shimmer", "Shimmer", {top(110), centreX(0)});

    auto patch = makeTab("PATCH SETUP", "tab_icon_midi");
    auto midi = panel(*patch, 120, 10, 10);
    heading(*midi, "MIDI");
    button(*midi, {100, 65}, "MIDI Expression", "MIDI Expression", {centreY(10), centreX(0)});

    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    auto config = panel(*global, 232, 10);
    auto globalMidi = panel(*global, 125, 252, 10);
    heading(*config, "CONFIG");
    heading(*globalMidi, "MIDI");
    // A grid of two by two: the columns start at 12 and 120 with controls 100 wide, so the right
    // column ends at 220 and leaves the same margin of 12 in a panel of 232.
    list(*config, {100, 75}, "EXP JACK", "Expression Jack Options", {top(30), left(12)});
    list(*config, {100, 75}, "BYPASS MODE", "Bypass Mode", {top(110), left(12)});
    list(*config, {100, 75}, "INPUT LEVEL", "Input Level", {top(30), left(120)});
    button(*config, {100, 75}, "SPILLOVER", "Spillover", {top(110), left(120)});
    list(*globalMidi, {100, 75}, "MIDI CHANNEL", "MIDI Channel", {top(30), centreX(0)});
    list(*globalMidi, {100, 75}, "MIDI OUT MODE", "TRS MIDI Output Mode", {top(110), centreX(0)});

    finish(*model, {reverb, patch, global}, std::move(parameters), std::move(values), std::move(expressions));
}

} // namespace Editor
