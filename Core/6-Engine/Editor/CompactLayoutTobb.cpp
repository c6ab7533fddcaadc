// The Tobb's editor: two delay lines, patch and global setup. The second
// line's time is shown either as a free knob or as a list of rhythmic choices,
// as the pedal's "Sync / Free" setting says.

#include "Editor/CompactLayout.h"

namespace Editor {

namespace {

constexpr std::int32_t freeRunning = 1;

} // namespace

void setupTobb(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values, ExpressionMap expressions)
{
    using namespace Compact;

    buildControlPanel(model, {"tobb_editor_logo", 230, 10, std::nullopt, top(95)});

    auto delay = makeTab("DELAY", "tab_icon_control");
    auto master = panel(*delay, 180, 10);
    auto delay1 = panel(*delay, 180, 200);
    auto delay2 = panel(*delay, 180, 390, 10);
    heading(*master, "MASTER");
    heading(*delay1, "DELAY 1");
    heading(*delay2, "DELAY 2");
    button(*master, {65, 65}, "", "Bypass", {top(35), centreX(-40)})->isButtonInverted = true;
    list(*master, {75, 75}, "TYPE", "Type", {centreY(-30), centreX(40)});
    knob(*master, {70, 75}, "TONE", "Tone", {centreY(50), centreX(-40)});
    list(*master, {75, 75}, "MOD", "Mod", {centreY(50), centreX(40)});
    knob(*delay1, {70, 75}, "MIX", "Mix", {centreY(-30), centreX(-40)});
    knob(*delay1, {70, 75}, "TIME", "Time", {centreY(-30), centreX(40)})
        ->setLayoutMappingStrategy(std::make_shared<TobbTimeMappingStrategy>());
    knob(*delay1, {70, 75}, "REPEATS", "Repeats", {centreY(50), centreX(-40)});
    list(*delay1, {75, 75}, "SUBDIVISION", "Delay 1 Subdivision", {centreY(50), centreX(40)});
    knob(*delay2, {70, 75}, "MIX 2", "Mix 2", {centreY(-30), centreX(-50)});
    auto time2Snap = list(*delay2, {100, 75}, "TIME 2", "Time 2 snap", {centreY(-30), centreX(35)});
    auto time2 = knob(*delay2, {70, 75}, "TIME 2", "Time 2", {centreY(-30), centreX(35)});
    knob(*delay2, {70, 75}, "REPEATS 2", "Delay 2 Repeats", {centreY(50), centreX(-50)});
    list(*delay2, {100, 75}, "SYNC/FREE", "Sync / Free", {centreY(50), centreX(35)});

    // Free-running shows the knob, synchronised the list in its place. The
    // flags are written directly; the settings-changed callbacks are the
    // panel's notice.
    model->getTriggers()["Sync / Free"] = std::make_shared<Trigger>(
        "Sync / Free", time2Snap, [time2, time2Snap](std::int32_t value, std::shared_ptr<Control>) {
            time2->isVisible = value == freeRunning;
            time2Snap->isVisible = !time2->isVisible;
            if (time2->onSettingsChanged)
                time2->onSettingsChanged();
            if (time2Snap->onSettingsChanged)
                time2Snap->onSettingsChanged();
        });

    auto patch = makeTab("PATCH SETUP", "patch_tab_icon");
    auto config = panel(*patch, 120, 10);
    heading(*config, "CONFIG");
    list(*config, {90, 75}, "CONFIG", "Config", {centreY(-30), centreX(0)});
    knob(*config, {75, 70}, "DRY LEVEL", "Dry Level", {top(110), centreX(0)});
    auto midi = panel(*patch, 310, 140, 10);
    heading(*midi, "MIDI");
    button(*midi, {110, 75}, "MIDI CLOCK", "MIDI Clock", {centreY(10), left(0)});
    list(*midi, {70, 75}, "CLOCK DIVISION", "Clock Division", {centreY(10), left(120)});
    button(*midi, {110, 75}, "MIDI EXPRESSION", "MIDI Expression", {centreY(10), left(200)});

    auto global = configAndMidiGlobalTab();

    finish(*model, {delay, patch, global}, std::move(parameters), std::move(values), std::move(expressions));
}

} // namespace Editor
