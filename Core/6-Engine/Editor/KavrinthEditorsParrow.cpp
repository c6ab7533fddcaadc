// The Parrow delay's editor: seven front-panel knobs, twelve delay machines,
// and the knobs "15" to "18", whose meaning changes on the dTAPE and dBUCKET
// machines.

#include "Editor/KavrinthEditorFrame.h"

namespace Editor {

namespace Kavrinth {

namespace {

// The eight shapes the FILTER SHAPE knob steps through; the two long names
// wrap under their number.
constexpr const char* filterShapes = "1 - PORTABLE VINTAGE AMP\n"
                                     "2 - VICTROLA PHONOGRAPH\n"
                                     "3 - 70S CLOCK RADIO\n"
                                     "4 - BULLHORN MEGAPHONE\n"
                                     "5 - CHEERLEADER'S PLASTIC\n"
                                     "      MEGAPHONE\n"
                                     "6 - ANTIQUE TELEPHONE\n"
                                     "      EAR PIECE\n"
                                     "7 - CELL PHONE\n"
                                     "8 - APARTMENT INTERCOM";

// The order of `machines` fixes the effect types, REVERSE 0 to PATTERN 11, and `captions` refers
// back to it: 7 is dTAPE and 8 is dBUCKET. Selecting 7 turns FILTER, GRIT, SPEED and DEPTH into
// TAPE AGE, TAPE BIAS, TAPE CRINKLE and WOW & FLUTTER. Selecting 8 changes just "16", to BUCKET
// LOSS; the other three show the first name in their NameMap, which therefore has to match the
// caption of their row in `general`. A machine inserted before dTAPE shifts both numbers.
const Layout& parrowLayout()
{
    // A key may recur, because it names the parameter and not the control: "38" is SMEAR in five
    // views and "47" is HIGH PASS in nine, so those knobs stand for one value each. Equal captions
    // prove nothing: DEPTH is "18" on the GENERAL page, "57" in TREM and "41" in FILTER. REPEAT
    // DYNAMICS carries `Assign::No` because a machine view would otherwise offer it to P1/P2,
    // while the COMMON rows keep the default, which there means never. With `assignmentToggle`
    // false there is no P1/P2 toggle for `assignmentTop` to place.
    static const auto& layout = *new Layout{
        .logo = "parrow_editor_logo",
        .logoTop = 10,
        .logoHeight = 24,
        .assignmentToggle = false,
        .heelToeTop = 140,
        .assignmentTop = 0,
        .generalWidth = 474,
        .generalRight = 0,
        .commonWidth = 280,
        .commonRight = 0,
        .general =
            {
                {Kind::Knob, "TIME", "3", mainKnob, centreLeft(15, 32)},
                {Kind::Knob, "REPEATS", "9", bigKnob, topLeft(10, 164)},
                {Kind::Knob, "MIX", "14", bigKnob, topLeft(10, 264)},
                {Kind::Knob, "FILTER", "15", bigKnob, topLeft(100, 164)},
                {Kind::Knob, "GRIT", "16", bigKnob, topLeft(100, 264)},
                {Kind::Knob, "SPEED", "17", bigKnob, topLeft(10, 364)},
                {Kind::Knob, "DEPTH", "18", bigKnob, topLeft(100, 364)},
            },
        .machines =
            {
                {"REVERSE",
                 210,
                 {
                     {Kind::Knob, "SMEAR", "38", bigKnob, topLeft(58, 5)},
                     {Kind::Knob, "HIGH PASS", "47", bigKnob, topLeft(58, 105)},
                 },
                 std::nullopt},
                {"ICE",
                 280,
                 {
                     {Kind::Knob, "BLEND", "25", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "INTERVAL", "30", smallKnob, topLeft(105, 10)},
                     {Kind::Knob, "SMEAR", "38", smallKnob, topLeft(32, 90)},
                     {Kind::Knob, "HIGH PASS", "47", smallKnob, topLeft(105, 90)},
                     {Kind::List, "SLICE", "46", {80, 75}, topLeft(72, 180)},
                 },
                 std::nullopt},
                {"DUCK",
                 185,
                 {
                     {Kind::Knob, "SENSITIVITY", "37", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "HIGH PASS", "47", smallKnob, topLeft(110, 10)},
                     {Kind::Knob, "RELEASE", "55", smallKnob, topLeft(32, 90)},
                     {Kind::List, "FEEDBACK", "54", {70, 70}, topLeft(110, 95)},
                 },
                 std::nullopt},
                {"SWELL",
                 260,
                 {
                     {Kind::Knob, "SMEAR", "38", bigKnob, topLeft(32, 5)},
                     {Kind::Knob, "RISE TIME", "44", bigKnob, topCentre(96)},
                     {Kind::Knob, "HIGH PASS", "47", bigKnob, topRight(32, 5)},
                 },
                 std::nullopt},
                {"TREM",
                 185,
                 {
                     {Kind::Knob, "HIGH PASS", "47", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "DEPTH", "57", smallKnob, topLeft(110, 10)},
                     {Kind::Knob, "SPEED", "61", smallKnob, topLeft(32, 90)},
                     {Kind::List, "LFO", "29", {70, 70}, topLeft(110, 95)},
                 },
                 std::nullopt},
                {"FILTER",
                 280,
                 {
                     {Kind::Knob, "FILTER Q", "40", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "DEPTH", "41", smallKnob, topLeft(105, 10)},
                     {Kind::Knob, "SPEED", "42", smallKnob, topLeft(32, 90)},
                     {Kind::Knob, "HIGH PASS", "47", smallKnob, topLeft(105, 90)},
                     {Kind::List, "LFO", "28", {80, 70}, topLeft(32, 180)},
                     {Kind::List, "LOCATION", "43", {80, 70}, topLeft(110, 180)},
                 },
                 std::nullopt},
                {"LOFI",
                 440,
                 {
                     {Kind::Knob, "SAMPLE RATE", "49", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "BIT DEPTH", "50", smallKnob, topLeft(105, 10)},
                     {Kind::Knob, "MIX", "51", smallKnob, topLeft(32, 90)},
                     {Kind::Knob, "VINYL", "52", smallKnob, topLeft(105, 90)},
                     {Kind::StateKnob, "FILTER SHAPE", "53", {100, 120}, topLeft(58, 170)},
                 },
                 HelpLabel{filterShapes, {150, 142}, topLeft(32, 280), VLColor{255, 255, 255, 51}}},
                {"dTAPE",
                 120,
                 {
                     {Kind::Knob, "LOW END CONTOUR", "59", smallKnob, topLeft(32, 20)},
                     {Kind::List, "TAPE SPEED", "58", {70, 70}, topLeft(110, 25)},
                 },
                 std::nullopt},
                {"dBUCKET",
                 100,
                 {
                     {Kind::List, "RANGE", "45", {70, 75}, topLeft(45, 15)},
                 },
                 std::nullopt},
                {"DIGITAL",
                 280,
                 {
                     {Kind::Knob, "SMEAR", "38", bigKnob, topLeft(32, 15)},
                     {Kind::Knob, "HIGH PASS", "47", bigKnob, topCentre(96)},
                     {Kind::Button, "REPEAT DYNAMICS", "56", {100, 65}, topLeft(40, 170), Assign::No},
                 },
                 std::nullopt},
                {"DUAL",
                 280,
                 {
                     {Kind::Knob, "TIME 2", "32", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "MIX 2", "33", smallKnob, topLeft(105, 10)},
                     {Kind::Knob, "REPEATS 2", "34", smallKnob, topLeft(32, 90)},
                     {Kind::Knob, "HIGH PASS", "47", smallKnob, topLeft(105, 90)},
                     {Kind::List, "CONFIGURATION", "36", {80, 75}, topLeft(72, 180)},
                 },
                 std::nullopt},
                {"PATTERN",
                 260,
                 {
                     {Kind::Knob, "SMEAR", "38", bigKnob, topLeft(32, 5)},
                     {Kind::Knob, "PATTERN", "39", bigKnob, topCentre(96)},
                     {Kind::Knob, "HIGH PASS", "47", bigKnob, topRight(32, 5)},
                 },
                 std::nullopt},
            },
        .common =
            {
                {Kind::Button, "PERSIST", "22", {100, 65}, topLeft(120, 5)},
                {Kind::Button, "EP", "60", {100, 65}, topLeft(120, 90)},
                {Kind::Button, "MIDI Clock", "63", {100, 65}, topLeft(120, 175)},
                {Kind::List, "TAP DIVISION", "21", {80, 85}, topLeft(32, 20)},
                {Kind::Knob, "BOOST", "23", bigKnob, topLeft(32, 90)},
                {Kind::List, "TAP MODE", "62", {80, 85}, topLeft(32, 185)},
            },
        .captions =
            {
                {"15", NameMap("FILTER", {{7, "TAPE AGE"}})},
                {"16", NameMap("GRIT", {{7, "TAPE BIAS"}, {8, "BUCKET LOSS"}})},
                {"17", NameMap("SPEED", {{7, "TAPE CRINKLE"}})},
                {"18", NameMap("DEPTH", {{7, "WOW & FLUTTER"}})},
            },
    };
    // A row added or widened above usually needs its view's width changed with it. In LOFI the
    // help label starts at 280 and is 150 wide, so it ends at 430 in a view of 440; on the GENERAL
    // page the last column ends at 364 + 100 = 464 of 474. The label's height of 142 has to hold
    // the ten lines of `filterShapes`, eight shapes and two wrapped ends, at about 14 each. The
    // reference returned here stays valid after an editor closes, since the tables are built once
    // and never freed.
    return layout;
}

} // namespace

} // namespace Kavrinth

// What is particular to the Parrow sits in its layout; the tree, the bindings and the listeners
// come from the shared frame, so a change of behaviour made there reaches the Cendral and the
// Tessaly too. `parameters`, `values` and `expressions` have to be those of a Parrow: the keys are
// bare parameter numbers, and "22", PERSIST here, is PRE/POST on the Tessaly, so another pedal's
// tables would match the wrong controls.
void setupParrow(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                 ExpressionMap expressions)
{
    // The first Parrow editor builds the layout while these arguments are evaluated; later ones
    // find it ready. The order of evaluation is left open by the language, which does no harm
    // here, as each `std::move` concerns a different object. Once the call is made, the contents
    // of those three can't be relied on, but `model` is unchanged as a pointer.
    Kavrinth::buildKavrinthEditor(model, Kavrinth::parrowLayout(), std::move(parameters), std::move(values),
                                  std::move(expressions));
}

} // namespace Editor
