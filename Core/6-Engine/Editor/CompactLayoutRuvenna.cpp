// The Ruvenna's editor: delay and reverb, the four playback heads with their
// pan sliders, SOS, patch and global setup.

#include "Editor/CompactLayout.h"

#include <string>

namespace Editor {

void setupRuvenna(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions)
{
    using namespace Compact;

    buildControlPanel(model, {"ruvenna_editor_logo", 230, 0, Frame::Selector{"TYPE", "Type", 75}, top(160)});

    auto delay = makeTab("DELAY & REVERB", "tab_icon_control");
    auto master = panel(*delay, 240, 10);
    auto time = panel(*delay, 100, 260);
    auto tone = panel(*delay, 170, 370, 10);
    heading(*master, "MASTER", {centreX(0), top(5)});
    heading(*time, "TIME", {centreX(0), top(5)});
    heading(*tone, "TONE", {centreX(0), top(5)});
    button(*master, {65, 65}, "", "Bypass", {centreY(10), left(10)})->isButtonInverted = false;
    knob(*master, {70, 75}, "REC LEVEL", "Rec Level", {centreY(-30), left(80)});
    knob(*master, {70, 75}, "ECHO LEVEL", "Echo Level", {centreY(-30), left(160)});
    knob(*master, {70, 75}, "SPRING", "Spring", {centreY(50), left(80)});
    knob(*master, {80, 75}, "SPRING DECAY", "Reverb Decay", {centreY(50), left(155)});
    knob(*time, {70, 75}, "TIME", "Time", {centreY(-30), centreX(0)});
    list(*time, {70, 75}, "SPEED", "Speed", {centreY(50), centreX(0)});
    knob(*tone, {70, 75}, "MECHANICS", "Mechanics", {centreY(-30), left(10)});
    knob(*tone, {70, 75}, "LOW CUT", "Low Cut", {centreY(-30), left(90)});
    knob(*tone, {70, 75}, "WEAR", "Wear", {centreY(50), left(10)});

    // Four head panels at a pitch of 110, then the configuration panel.
    auto heads = makeTab("HEAD CONFIG", "tab_icon_control");
    std::vector<std::shared_ptr<View>> headPanels;
    for (int n = 1; n <= 4; ++n)
        headPanels.push_back(panel(*heads, 100, static_cast<float>(10 + 110 * (n - 1))));
    auto config = panel(*heads, 120, 450, 10);
    for (int n = 1; n <= 4; ++n) {
        auto label = heading(*headPanels[n - 1], "HEAD " + std::to_string(n), {left(8), top(4)});
        label->fontSize = 10;
    }
    heading(*config, "HEAD CONFIG", {centreX(0), top(4)});
    for (int n = 1; n <= 4; ++n) {
        auto& head = *headPanels[n - 1];
        const std::string number = std::to_string(n);
        knob(head, {70, 65}, "LEVEL", "Playback Level " + number, {top(22), centreX(0)});
        button(head, {55, 52}, "Feedback", "Feedback " + number, {top(92), centreX(0)});
        slider(head, {70, 38}, "PAN", "Head Pan " + number, {top(156), centreX(0)});
    }
    knob(*config, {70, 75}, "REPEATS", "Repeats", {centreY(-30), centreX(0)});
    knob(*config, {70, 75}, "SPACING", "Spacing", {top(110), centreX(0)});

    auto sos = makeTab("SOS", "tab_icon_control");
    auto sosPanel = panel(*sos, 350, 10, 10);
    heading(*sosPanel, "SOS");
    knob(*sosPanel, {110, 110}, "SOS REPEAT LEVEL", "SOS Repeat Level", {centreY(10), left(10)});
    knob(*sosPanel, {110, 110}, "SOS LOOP LEVEL", "SOS Loop Level", {centreY(10), left(120)});
    knob(*sosPanel, {110, 110}, "PAUSE RAMP SPEED", "Ramp Speed", {centreY(10), left(230)});

    auto patch = makeTab("PATCH SETUP", "patch_tab_icon");
    auto patchMidi = panel(*patch, 210, 10, 10);
    heading(*patchMidi, "MIDI");
    button(*patchMidi, {110, 75}, "MIDI CLOCK", "MIDI Clock", {centreY(10), left(0)});
    button(*patchMidi, {110, 75}, "MIDI EXPRESSION", "MIDI Expression", {centreY(10), left(100)});

    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    auto midi = panel(*global, 315, 10);
    auto globalConfig = panel(*global, 255, 335, 10);
    heading(*midi, "MIDI");
    heading(*globalConfig, "CONFIG");
    list(*midi, {100, 75}, "MIDI CHANNEL", "MIDI Channel", {centreY(-30), left(5)});
    list(*midi, {105, 75}, "DIN MIDI THROUGH", "DIN MIDI Through Mode", {centreY(-30), left(102)});
    list(*midi, {100, 75}, "TRS MIDI OUT", "TRS MIDI Output Mode", {centreY(-30), left(205)});
    button(*midi, {75, 75}, "SEND MIDI CC", "Send MIDI CC", {centreY(50), left(10)});
    button(*midi, {75, 75}, "SEND MIDI PC", "Send MIDI PC", {centreY(50), left(90)});
    list(*globalConfig, {115, 75}, "EXP JACK", "Expression Jack Options", {centreY(-30), left(10)});
    list(*globalConfig, {115, 75}, "BYPASS MODE", "Bypass Mode", {centreY(-30), left(130)});
    button(*globalConfig, {75, 75}, "SPILLOVER", "Spillover", {centreY(50), left(0)});
    button(*globalConfig, {75, 75}, "KILL DRY", "Kill dry", {centreY(50), left(62)});
    list(*globalConfig, {120, 75}, "OUTPUT SUM ON/OFF", "Output Sum", {centreY(50), left(130)});

    finish(*model, {delay, heads, sos, patch, global}, std::move(parameters), std::move(values),
           std::move(expressions));
}

} // namespace Editor
