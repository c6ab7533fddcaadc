// The Wexley's editor: tremolo and reverb, patch and global setup.

#include "Editor/CompactLayout.h"

namespace Editor {

void setupWexley(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                 ExpressionMap expressions)
{
    using namespace Compact;

    buildControlPanel(model, {"wexley_editor_logo", 230, 10, std::nullopt, top(95)});

    auto tremolo = makeTab("TREMOLO", "tab_icon_tape_tremolo");
    auto master = panel(*tremolo, 120, 10);
    auto tremoloPanel = panel(*tremolo, 440, 140, 10);
    heading(*master, "MASTER");
    heading(*tremoloPanel, "TREMOLO");
    button(*master, {120, 65}, "", "Bypass Tremolo", {centreY(-30), centreX(0)})->isButtonInverted = true;
    knob(*master, {120, 85}, "TREMOLO BOOST", "Trem Boost", {centreY(44), centreX(0)});
    list(*tremoloPanel, {90, 75}, "TREMOLO TYPE", "Tremolo Type", {centreY(10), left(10)});
    knob(*tremoloPanel, {110, 110}, "INTESITY", "Intensity", {centreY(10), left(110)});
    auto speed = knob(*tremoloPanel, {110, 110}, "SPEED", "Speed", {centreY(10), left(220)});
    speed->isInverted = true;
    speed->setLayoutMappingStrategy(std::make_shared<WexleySpeedMappingStrategy>());
    list(*tremoloPanel, {90, 75}, "TAP DIVISION", "Tap Division", {centreY(10), left(340)});

    auto reverb = makeTab("REVERB", "tab_icon_tape_reverb");
    auto reverbMaster = panel(*reverb, 165, 10);
    auto reverbPanel = panel(*reverb, 410, 185, 10);
    heading(*reverbMaster, "MASTER");
    heading(*reverbPanel, "REVERB");
    button(*reverbMaster, {170, 65}, "", "Bypass Reverb", {centreY(-30), centreX(0)})->isButtonInverted = true;
    knob(*reverbMaster, {80, 75}, "REVERB BOOST", "Reverb Boost", {centreY(45), centreX(-37)});
    knob(*reverbMaster, {80, 75}, "MIX", "Mix", {centreY(45), centreX(37)});
    list(*reverbPanel, {80, 75}, "REVERB TYPE", "Reverb Type", {centreY(10), left(10)});
    knob(*reverbPanel, {110, 110}, "DECAY", "Decay", {centreY(10), left(95)});
    knob(*reverbPanel, {110, 110}, "COLOR", "Color", {centreY(10), left(195)});
    knob(*reverbPanel, {110, 110}, "PRE-DELAY", "Pre-Delay", {centreY(10), left(295)});

    auto patch = makeTab("PATCH SETUP", "tab_icon_midi");
    auto config = panel(*patch, 110, 10);
    heading(*config, "CONFIG");
    list(*config, {90, 75}, "EFFECT ORDER", "Effect Order", {centreY(10), centreX(0)});
    auto midi = panel(*patch, 310, 130, 10);
    heading(*midi, "MIDI");
    button(*midi, {110, 75}, "MIDI CLOCK", "MIDI Clock", {centreY(10), left(0)});
    list(*midi, {90, 75}, "CLOCK DIVISION", "Clock Division", {centreY(10), left(110)});
    button(*midi, {110, 75}, "MIDI EXPRESSION", "MIDI Expression", {centreY(10), left(200)});

    auto global = configAndMidiGlobalTab();

    finish(*model, {tremolo, reverb, patch, global}, std::move(parameters), std::move(values), std::move(expressions));
}

} // namespace Editor
