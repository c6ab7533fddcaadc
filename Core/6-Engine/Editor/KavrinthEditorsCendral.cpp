// The Cendral reverb's editor: five front-panel knobs, twelve reverb machines,
// and four knobs whose meaning changes on the RUBRIX, NONLINEAR and
// REFLECTIONS machines.

#include "Editor/KavrinthEditorFrame.h"

namespace Editor {

namespace Kavrinth {

namespace {

// The list box used by the machine views from RUBRIX on; a list that needs another size states it
// in its row, as SHIMMER does with {110, 75}. The rows are placed by hand around it: in SPRING the
// upper list ends at 32 + 75 = 107, three short of the lower one at 110, and in RUBRIX the left
// list ends at 16 + 70 = 86, before its neighbour at 106. Enlarging it means moving those rows
// too.
const Size listSize{70, 75};

// The position of an entry in `machines` is its effect type: BLOOM is 0, RUBRIX 4, NONLINEAR 5,
// REFLECTIONS 6, SWELL 11. `captions` uses the same numbers, so moving a machine means renumbering
// there as well. With type 4 selected, knob "17" reads DELAY TIME, "18" FEEDBACK and "14" WOW &
// FLUTTER, while "3" has no entry for 4 and stays TONE. "15" is not in the map, so MIX keeps its
// caption on all machines.
const Layout& cendralLayout()
{
    // The static is a reference to a heap object that is never deleted, so no destructor runs at
    // exit and the tables stay valid until the program ends. The designated names must stand in
    // the order Layout declares them; the rows are filled by position, caption before key.
    // `Assign::Yes` on PERSIST, HOLD and BOOST lifts the COMMON page's rule, which still keeps EP
    // and MIDI Clock from P1/P2.
    static const auto& layout = *new Layout{
        .logo = "cendral_editor_logo",
        .logoTop = 0,
        .logoHeight = 50.4f,
        .assignmentToggle = true,
        .heelToeTop = 168,
        .assignmentTop = 136,
        .generalWidth = 374,
        .generalRight = 10,
        .commonWidth = 280,
        .commonRight = 10,
        .general =
            {
                {Kind::Knob, "DECAY", "17", mainKnob, centreLeft(15, 32)},
                {Kind::Knob, "PRE-DELAY", "18", bigKnob, topLeft(10, 164)},
                {Kind::Knob, "MIX", "15", bigKnob, topLeft(10, 264)},
                {Kind::Knob, "TONE", "3", bigKnob, topLeft(100, 164)},
                {Kind::Knob, "MOD", "14", bigKnob, topLeft(100, 264)},
            },
        .machines =
            {
                {"BLOOM",
                 260,
                 {
                     {Kind::Knob, "FEEDBACK", "30", bigKnob, topLeft(32, 5)},
                     {Kind::Knob, "LOW END", "31", bigKnob, topCentre(96)},
                     {Kind::Knob, "LENGTH", "32", bigKnob, topRight(32, 5)},
                 },
                 std::nullopt},
                {"CLOUD",
                 210,
                 {
                     {Kind::Knob, "DIFFUSION", "37", bigKnob, topLeft(58, 5)},
                     {Kind::Knob, "LOW END", "38", bigKnob, topLeft(58, 105)},
                 },
                 std::nullopt},
                {"CHORALE",
                 200,
                 {
                     {Kind::List, "VOWEL", "33", {80, 75}, topLeft(64, 10)},
                     {Kind::List, "RESONANCE", "34", {80, 75}, topLeft(64, 110)},
                 },
                 std::nullopt},
                {"SHIMMER",
                 460,
                 {
                     {Kind::Knob, "SHIFT 1", "25", {120, 105}, topLeft(56, 10)},
                     {Kind::Knob, "SHIFT 2", "26", {120, 105}, topLeft(56, 120)},
                     {Kind::Knob, "AMOUNT", "27", smallKnob, topLeft(32, 240)},
                     {Kind::Knob, "LOW END", "24", smallKnob, topLeft(105, 240)},
                     {Kind::List, "MODE", "28", {110, 75}, topLeft(76, 330)},
                 },
                 std::nullopt},
                {"RUBRIX",
                 200,
                 {
                     {Kind::Knob, "LOW END", "55", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "DIFFUSION", "56", smallKnob, topLeft(32, 100)},
                     {Kind::List, "SPACING", "54", listSize, topLeft(108, 16)},
                     {Kind::List, "#Of heads", "57", listSize, topLeft(108, 106)},
                 },
                 std::nullopt},
                {"NONLINEAR",
                 350,
                 {
                     {Kind::Knob, "Low End", "44", smallKnob, topLeft(32, 10)},
                     {Kind::Knob, "Late decay", "47", smallKnob, topLeft(105, 10)},
                     {Kind::Knob, "Late level", "48", bigKnob, topLeft(64, 80)},
                     {Kind::Knob, "Mod speed", "43", smallKnob, topLeft(32, 170)},
                     {Kind::Knob, "Diffusion", "45", smallKnob, topLeft(105, 170)},
                     {Kind::List, "SHAPE", "46", listSize, topLeft(75, 260)},
                 },
                 std::nullopt},
                {"REFLECTIONS",
                 385,
                 {
                     {Kind::Knob, "Location X", "49", {115, 100}, topLeft(32, 10)},
                     {Kind::Knob, "Location Y", "50", {115, 100}, topLeft(85, 100)},
                     {Kind::Knob, "Low end", "52", {115, 100}, topLeft(85, 255)},
                     {Kind::List, "SHAPE", "51", {90, 75}, topLeft(32, 190)},
                 },
                 std::nullopt},
                {"ROOM",
                 185,
                 {
                     {Kind::Knob, "DIFFUSION", "58", smallKnob, topLeft(110, 10)},
                     {Kind::Knob, "LOW END", "61", smallKnob, topLeft(32, 10)},
                     {Kind::List, "SIZE", "59", listSize, topLeft(75, 95)},
                 },
                 std::nullopt},
                {"HALL",
                 180,
                 {
                     {Kind::Knob, "MID", "42", smallKnob, topLeft(110, 10)},
                     {Kind::Knob, "LOW END", "39", smallKnob, topLeft(32, 10)},
                     {Kind::List, "SIZE", "40", listSize, topLeft(75, 95)},
                 },
                 std::nullopt},
                {"PLATE",
                 100,
                 {
                     {Kind::Knob, "LOW END", "69", smallKnob, topLeft(32, 10)},
                     {Kind::List, "SIZE", "68", listSize, topLeft(110, 15)},
                 },
                 std::nullopt},
                {"SPRING",
                 180,
                 {
                     {Kind::Knob, "LOW END", "64", smallKnob, topLeft(70, 90)},
                     {Kind::List, "DWELL", "63", listSize, topLeft(32, 15)},
                     {Kind::List, "#OF SPRINGS", "62", listSize, topLeft(110, 15)},
                 },
                 std::nullopt},
                {"SWELL",
                 185,
                 {
                     {Kind::Knob, "RISE TIME", "66", smallKnob, topLeft(110, 10)},
                     {Kind::Knob, "LOW END", "65", smallKnob, topLeft(32, 10)},
                     {Kind::List, "MODE", "67", listSize, topLeft(72, 95)},
                 },
                 std::nullopt},
            },
        .common =
            {
                {Kind::Button, "PERSIST", "22", {100, 65}, topLeft(26, 0), Assign::Yes},
                {Kind::Button, "EP", "60", {100, 65}, topLeft(26, 85)},
                {Kind::Button, "MIDI Clock", "71", {100, 65}, topLeft(110, 85)},
                {Kind::List, "HOLD", "70", {75, 65}, topLeft(110, 12), Assign::Yes},
                {Kind::Knob, "BOOST", "23", bigKnob, topLeft(58, 170), Assign::Yes},
            },
        .captions =
            {
                {"3", NameMap("TONE", {{6, "DAMPING"}})},
                {"14", NameMap("MOD", {{4, "WOW & FLUTTER"}, {6, "PRE-DELAY MOD"}})},
                {"17", NameMap("DECAY", {{4, "DELAY TIME"}, {5, "TIME"}, {6, "ROOM SIZE"}})},
                {"18", NameMap("PRE-DELAY", {{4, "FEEDBACK"}, {5, "FEEDBACK"}})},
            },
    };
    // Later calls return the same object without rebuilding it. It is const because all Cendral
    // editors share it: whatever differs between two of them has to live in the model.
    return layout;
}

} // namespace

} // namespace Kavrinth

// The tables come by value, so a caller can move its own in or keep them by passing copies. The
// caller must also keep its own hold on `model`: the frame leaves only weak ones behind, and the
// one in this parameter ends with the call.
void setupCendral(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                  ExpressionMap expressions)
{
    // `model` is passed as it is, since the frame takes it by const reference. The other three are
    // moved from, so code that reads them belongs before this call.
    Kavrinth::buildKavrinthEditor(model, Kavrinth::cendralLayout(), std::move(parameters), std::move(values),
                                  std::move(expressions));
}

} // namespace Editor
