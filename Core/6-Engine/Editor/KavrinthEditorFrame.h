#pragma once

// The frame the editors of the three Kavrinth-platform pedals (Parrow, Tessaly,
// Cendral) share: a control panel with the logo, the effect-type list "19" and
// the setup toggles; the tabs GENERAL (0), EFFECT (1) and COMMON (2); on the
// EFFECT tab one machine view per effect type, held as the states of one
// group; the effect-type trigger that switches the group and re-captions the
// knobs whose meaning follows the machine; and the closing bind and feed.
//
// A layout is given as tables (Layout); buildKavrinthEditor turns them into
// the model's tree. Controls are bound by the pedal's parameter number as
// decimal text (the record's identifier), the one layout family that does not
// bind by parameter name.
//
// Nothing the frame leaves in the model keeps the model alive: the reveal
// callbacks, the toggles' callbacks and the trigger hold it weakly, and each
// state listener holds its toggle weakly. The reveal callbacks run on the
// input loop and post the tab selection to the main thread.

#include "Editor/EditorFactory.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Editor::Kavrinth {

enum class Kind { Knob, List, StateKnob, Button };

// Whether a control can be given to P1/P2; `Page` takes the page's rule:
// never on the GENERAL and COMMON pages, always in a machine view.
enum class Assign { Page, Yes, No };

// Two constraints against the parent, in this order.
struct Place {
    ConstraintSource first;
    float firstConstant;
    ConstraintSource second;
    float secondConstant;
};

struct ControlRow {
    Kind kind;
    const char* caption;
    const char* key;
    Size size;
    Place place;
    Assign assign = Assign::Page;
};

// A label that follows a machine view's heading.
struct HelpLabel {
    const char* text;
    Size size;
    Place place;
    VLColor textColor;
};

struct MachineView {
    const char* heading;
    float width;
    std::vector<ControlRow> rows;
    std::optional<HelpLabel> help;
};

// The captions of the knobs that follow the effect type, by parameter key.
using CaptionMap = std::map<std::string, NameMap>;

struct Layout {
    const char* logo;
    float logoTop;
    float logoHeight;
    // The Tessaly and the Cendral have a P1/P2 toggle beside the heel/toe one.
    bool assignmentToggle;
    float heelToeTop;
    float assignmentTop;
    float generalWidth;
    float generalRight;
    float commonWidth;
    float commonRight;
    std::vector<ControlRow> general;
    // Indexed by effect type, 0 to 11.
    std::vector<MachineView> machines;
    std::vector<ControlRow> common;
    // Empty: the trigger only switches the machine view.
    CaptionMap captions;
};

void buildKavrinthEditor(const std::shared_ptr<EditorModel>& model, const Layout& layout, ParameterList parameters,
                         ValueMap values, ExpressionMap expressions);

// The sizes most controls share: each page's main knob, and the larger and
// smaller knobs.
inline const Size mainKnob{112.2f, 127.92f};
inline const Size bigKnob{100, 85};
inline const Size smallKnob{80, 70};

// Place shorthands.
inline Place topLeft(float top, float left) { return {ConstraintSource::Top, top, ConstraintSource::Left, left}; }
inline Place topRight(float top, float right) { return {ConstraintSource::Top, top, ConstraintSource::Right, right}; }
inline Place topCentre(float top) { return {ConstraintSource::Top, top, ConstraintSource::CenterX, 0}; }
inline Place centreLeft(float centreY, float left)
{
    return {ConstraintSource::CenterY, centreY, ConstraintSource::Left, left};
}

} // namespace Editor::Kavrinth
