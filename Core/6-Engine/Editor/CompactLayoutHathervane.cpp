// The Hathervane's editor: reverb, patch and global setup. Its "MP ADJUST"
// knob is usable only while the ensemble setting is "mp".

#include "Editor/CompactLayout.h"

namespace Editor {

namespace {

// The value of the "Ensemble" list at which "MP ADJUST" may be used; the trigger below compares
// with it.
constexpr std::int32_t ensembleMp = 1;

} // namespace

// The trigger has to be in the model before finish() queues the pedal's values, so that the first
// "Ensemble" value already finds it and sets the knob's state.
void setupHathervane(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                     ExpressionMap expressions)
{
    using namespace Compact;

    // The selector starts at 66 and is 75 high, so it ends at 141 and leaves 27 free above the
    // toggle at 168.
    buildControlPanel(model, {"hathervane_editor_logo", 210, 0, Frame::Selector{"Ensemble", "Ensemble", 66}, top(168)});

    auto reverb = makeTab("REVERB", "tab_icon_control");
    // Panels are made from left to right with gaps of 8: 10 to 110, 118 to 373, and the last from
    // 381.
    auto master = panel(*reverb, 100, 10);
    auto time = panel(*reverb, 255, 118);
    auto tone = panel(*reverb, 200, 381, 10);
    heading(*master, "MASTER");
    heading(*time, "TIME");
    heading(*tone, "TONE");
    button(*master, {100, 65}, "", "Bypass", {top(36), left(0)})->isButtonInverted = true;
    knob(*master, {100, 85}, "MIX", "Mix", {top(100), left(0)});
    knob(*time, {112.2f, 127.92f}, "PRE-DELAY", "Pre-Delay", {centreY(15), left(10)});
    knob(*time, {112.2f, 127.92f}, "DECAY", "Decay", {centreY(15), left(135)});
    knob(*tone, {100, 85}, "TONE", "Tone", {top(32), left(0)});
    knob(*tone, {100, 85}, "MOD", "Mod", {top(32), left(100)});
    // The knob is 100 wide, so a left offset of 50 centres it below the "TONE" and "MOD" pair,
    // which spans 0 to 200.
    auto mpAdjust = knob(*tone, {100, 85}, "MP ADJUST", "mp adjust", {top(98), left(50)});
    // Starts disabled and stays so until the trigger receives an "Ensemble" value of 1.
    mpAdjust->isEnabled = false;
    mpAdjust->isZeroValueTextReduced = true;

    // Found through the lower-cased name of the "Ensemble" list. The flag is
    // written directly; the settings-changed callback is the panel's notice.
    model->getTriggers()["ensemble"] =
        std::make_shared<Trigger>("ensemble", mpAdjust, [](std::int32_t value, std::shared_ptr<Control> control) {
            // The trigger may be run without a control, in which case there is nothing to switch.
            if (!control)
                return;
            // A value of 1 enables the knob, while 0 or 2 disables it. The flag is written before
            // the callback, so that the listener reads the new state.
            control->isEnabled = value == ensembleMp;
            if (control->onSettingsChanged)
                control->onSettingsChanged();
        });

    auto patch = makeTab("PATCH SETUP", "patch_tab_icon");
    auto midi = panel(*patch, 120, 10, 10);
    heading(*midi, "MIDI");
    button(*midi, {110, 75}, "MIDI Expression", "MIDI Expression", {centreY(0), centreX(0)});

    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    auto config = panel(*global, 260, 10);
    auto globalMidi = panel(*global, 100, 280, 10);
    heading(*config, "CONFIG");
    heading(*globalMidi, "MIDI");
    list(*config, {80, 80}, "EXP JACK", "Expression Jack Options", {top(68), left(12)});
    list(*config, {80, 80}, "DRY SIGNAL", "Dry Signal Mode", {top(68), left(100)});
    // The offset is set on the returned button, which the panel already shares.
    button(*config, {90, 80}, "SPILLOVER", "Spillover", {top(68), left(174)})->bottomOffset = 34;
    list(*globalMidi, {80, 70}, "MIDI CHANNEL", "MIDI Channel", {top(32), left(10)});
    list(*globalMidi, {80, 70}, "MIDI OUT MODE", "TRS MIDI Output Mode", {top(110), centreX(0)});

    finish(*model, {reverb, patch, global}, std::move(parameters), std::move(values), std::move(expressions));
}

} // namespace Editor
