// The Tessaly modulation pedal's editor: three front-panel knobs and twelve
// modulation machines; no caption follows the machine.

#include "Editor/KavrinthEditorFrame.h"

namespace Editor {

namespace Kavrinth {

namespace {

// Effect types run from FILTER at 0 to PHASER at 11, in the order of `machines`, and must agree
// with the values of the effect-type list. As `captions` is empty, the trigger does no more than
// switch the view, and SPEED, DEPTH and LEVEL read the same on all twelve. A reordering thus has
// no second table here to keep in step. A knob that should change its name needs an entry under
// its own key, "18" for DEPTH, with the machine's position as the number, such as 9 for ROTARY.
const Layout& tessalyLayout()
{
    // The parameter numbers are this pedal's own, so a row can't be carried over from another
    // layout by its caption: MIDI Clock is "70" here, "71" on the Cendral and "63" on the Parrow.
    // Within the pedal, WAVESHAPE is a separate parameter in each of its six views, and in VIBE a
    // knob instead of a list. In PATTERN TREM the beats run down and then right, odd ones at top
    // 32 and even ones at 110. Their columns start at 90 and step by 80, so the last ends at 330 +
    // 80 = 410 in a width of 420.
    static const auto& layout = *new Layout{
        .logo = "tessaly_editor_logo",
        .logoTop = 0,
        .logoHeight = 41.76f,
        .assignmentToggle = true,
        .heelToeTop = 168,
        .assignmentTop = 136,
        .generalWidth = 274,
        .generalRight = 0,
        .commonWidth = 200,
        .commonRight = 0,
        .general =
            {
                {Kind::Knob, "SPEED", "17", mainKnob, centreLeft(15, 32)},
                {Kind::Knob, "DEPTH", "18", bigKnob, topLeft(10, 164)},
                {Kind::Knob, "LEVEL", "15", bigKnob, topLeft(100, 164)},
            },
        .machines =
            {
                {"FILTER",
                 310,
                 {
                     {Kind::Knob, "FREQUENCY MID", "52", smallKnob, topLeft(32, 20)},
                     {Kind::Knob, "RESONANCE", "50", smallKnob, topLeft(110, 20)},
                     {Kind::Knob, "DRY LEVEL", "51", smallKnob, topLeft(32, 110)},
                     {Kind::List, "MODE", "48", {70, 70}, topLeft(110, 115)},
                     {Kind::List, "WAVESHAPE", "49", {70, 70}, topLeft(32, 210)},
                     {Kind::List, "SPREAD", "69", {70, 70}, topLeft(110, 210)},
                 },
                 std::nullopt},
                {"FORMANT",
                 205,
                 {
                     {Kind::List, "Vowel 1", "65", {80, 75}, topLeft(32, 10)},
                     {Kind::List, "Vowel 2", "66", {80, 75}, topLeft(110, 10)},
                     {Kind::List, "SPREAD", "115", {80, 75}, topLeft(32, 110)},
                     {Kind::List, "WAVESHAPE", "67", {80, 75}, topLeft(110, 110)},
                 },
                 std::nullopt},
                {"VINTAGE TREM",
                 230,
                 {
                     {Kind::List, "MODE", "31", {100, 75}, topLeft(72, 10)},
                     {Kind::List, "PAN", "32", {100, 75}, topLeft(72, 120)},
                 },
                 std::nullopt},
                {"PATTERN TREM",
                 420,
                 {
                     {Kind::List, "Waveshape", "113", {80, 65}, topLeft(36, 10)},
                     {Kind::List, "Pan", "114", {80, 65}, topLeft(115, 10)},
                     {Kind::Knob, "BEAT 1", "105", smallKnob, topLeft(32, 90)},
                     {Kind::Knob, "BEAT 2", "106", smallKnob, topLeft(110, 90)},
                     {Kind::Knob, "BEAT 3", "107", smallKnob, topLeft(32, 170)},
                     {Kind::Knob, "BEAT 4", "108", smallKnob, topLeft(110, 170)},
                     {Kind::Knob, "BEAT 5", "109", smallKnob, topLeft(32, 250)},
                     {Kind::Knob, "BEAT 6", "110", smallKnob, topLeft(110, 250)},
                     {Kind::Knob, "BEAT 7", "111", smallKnob, topLeft(32, 330)},
                     {Kind::Knob, "BEAT 8", "112", smallKnob, topLeft(110, 330)},
                 },
                 std::nullopt},
                {"AUTOSWELL",
                 100,
                 {
                     {Kind::Knob, "RISE TIME", "57", smallKnob, topLeft(32, 10)},
                     {Kind::List, "SHAPE", "58", {80, 75}, topCentre(110)},
                 },
                 std::nullopt},
                {"DESTROYER",
                 390,
                 {
                     {Kind::Knob, "BIT DEPTH", "59", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "SAMPLE RATE", "61", smallKnob, topLeft(105, 10)},
                     {Kind::Knob, "VINYL", "63", smallKnob, topLeft(32, 90)},
                     {Kind::Knob, "MIX", "64", smallKnob, topLeft(105, 90)},
                     {Kind::List, "FILTER SHAPE", "62", {210, 75}, topLeft(72, 165)},
                 },
                 std::nullopt},
                {"QUADRATURE",
                 230,
                 {
                     {Kind::List, "MODE", "53", {100, 70}, topLeft(32, 106)},
                     {Kind::Knob, "SHIFT", "54", smallKnob, topLeft(110, 10)},
                     {Kind::Knob, "MIX", "55", smallKnob, topLeft(32, 10)},
                     {Kind::List, "WAVESHAPE", "56", {100, 70}, topLeft(110, 106)},
                 },
                 std::nullopt},
                {"CHORUS",
                 185,
                 {
                     {Kind::Knob, "MIX", "29", smallKnob, topLeft(110, 10)},
                     {Kind::Knob, "TONE", "30", smallKnob, topLeft(32, 10)},
                     {Kind::List, "MODE", "28", {70, 75}, topLeft(76, 95)},
                 },
                 std::nullopt},
                {"FLANGER",
                 245,
                 {
                     {Kind::Knob, "REGENERATION", "25", smallKnob, topLeft(110, 30)},
                     {Kind::Knob, "MANUAL", "26", smallKnob, topLeft(32, 30)},
                     {Kind::List, "MODE", "24", {70, 75}, topLeft(76, 135)},
                 },
                 std::nullopt},
                {"ROTARY",
                 320,
                 {
                     {Kind::Knob, "HORN LEVEL", "34", smallKnob, topLeft(32, 20)},
                     {Kind::Knob, "PREAMP DRIVE", "35", smallKnob, topLeft(105, 20)},
                     {Kind::Knob, "SLOW SPEED", "36", smallKnob, topLeft(32, 120)},
                     {Kind::Knob, "ACCELERATION", "37", smallKnob, topLeft(105, 120)},
                     {Kind::List, "TAP SWITCH", "39", {80, 75}, topLeft(72, 220)},
                 },
                 std::nullopt},
                {"VIBE",
                 270,
                 {
                     {Kind::Knob, "LOW END CONTOUR", "41", smallKnob, topLeft(32, 40)},
                     {Kind::Knob, "HEADROOM", "42", smallKnob, topLeft(110, 40)},
                     {Kind::List, "MODE", "43", {70, 70}, topLeft(110, 155)},
                     {Kind::Knob, "WAVESHAPE", "40", smallKnob, topLeft(32, 150)},
                 },
                 std::nullopt},
                {"PHASER",
                 320,
                 {
                     {Kind::Knob, "Headroom", "68", smallKnob, topLeft(32, 20)},
                     {Kind::Knob, "Regeneration", "45", smallKnob, topLeft(32, 120)},
                     {Kind::List, "Mode", "44", {70, 75}, topLeft(110, 26)},
                     {Kind::List, "Waveshape", "46", {70, 75}, topLeft(110, 126)},
                     {Kind::List, "SPREAD", "47", {70, 75}, topLeft(72, 220)},
                 },
                 std::nullopt},
            },
        .common =
            {
                {Kind::List, "TAP DIVISION", "21", {75, 65}, topLeft(24, 20), Assign::Yes},
                {Kind::List, "PRE/POST", "22", {75, 65}, topLeft(110, 20), Assign::Yes},
                {Kind::Button, "EP", "60", {100, 65}, topLeft(110, 100)},
                {Kind::Button, "MIDI Clock", "70", {100, 65}, topLeft(24, 100)},
            },
        .captions = {},
    };
    // The tables are made on the first call, once even if two threads arrive together, and are
    // shared from then on, hence the const reference. Two choices above depend on the page: TAP
    // DIVISION and PRE/POST need `Assign::Yes` because the COMMON default would refuse them P1/P2,
    // and EP and MIDI Clock keep that default. In AUTOSWELL the centred list starts at (100 - 80)
    // / 2 = 10, in line with the knob over it; a wider view would move the list but not the knob.
    return layout;
}

} // namespace

} // namespace Kavrinth

// Ties the Tessaly's layout to one model. No further step follows, because the frame itself ends
// by binding the controls and feeding them their values. The tables must therefore be complete
// when they are passed in, and `parameters` must use the same decimal numbers as identifiers that
// the rows have as keys.
void setupTessaly(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions)
{
    // The layout isn't copied here; the same object serves each Tessaly editor. The three tables
    // are handed over for good, so they are not to be used below this call, while `model` stays
    // held by this function's parameter until it returns, which keeps it alive during the build.
    Kavrinth::buildKavrinthEditor(model, Kavrinth::tessalyLayout(), std::move(parameters), std::move(values),
                                  std::move(expressions));
}

} // namespace Editor
