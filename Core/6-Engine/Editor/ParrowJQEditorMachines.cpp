// The delay-machine views of the Parrow JQ editor's EFFECT pages, MULTI apart.
//
// Every machine control is keyed "[n]" + machine + " " + key word (the
// caption unless a row says otherwise) and carries the channel's reveal of
// its EFFECT page as onDeviceChange, unless a row says it has none.

#include "Editor/ParrowJQEditorFactory.h"

#include "ParameterTables/ParrowJQStates.h"
#include "Editor/ParrowJQEditorParts.h"
#include "Utils/ParamKeyGrammar.h"

#include <utility>

namespace Editor {

using namespace ParrowJQParts;

namespace {

// Selects the control class that addRows creates; a new kind also needs its own branch there,
// since anything but Knob becomes a List.
enum class Kind { Knob, List };

// One control of a machine page as plain data. The caption is both the visible text and the last
// part of the key, so rewording it also changes which parameter the control is tied to.
struct Row {
    Kind kind;
    const char* caption;
    Size size;
    std::vector<Constraint> constraints;
    // Rows that leave this out are not assignable, which is how the FILTER and GRIT rows are
    // written.
    bool assignable = false;
};

// Appends the rows to `parent` in order, keyed by the machine rule.
void addRows(const std::string& machineName, const std::string& channelPrefix, const std::shared_ptr<View>& parent,
             const ParrowJQEditorFactory::Action& onDeviceChange, const std::vector<Row>& rows)
{
    for (const auto& row : rows) {
        // With channel "[2]", machine "DIGITAL" and caption "SMEAR" the key becomes "[2]DIGITAL
        // SMEAR".
        std::string key;
        ParrowJQEditorFactory::createAbsoluteControlId(channelPrefix, row.caption, machineName, key);
        std::shared_ptr<Control> made;
        if (row.kind == Kind::Knob)
            made = control<Knob>(row.caption, key, row.size, row.constraints, row.assignable);
        else
            made = control<List>(row.caption, key, row.size, row.constraints, row.assignable);
        // Each control gets its own copy of the reveal, so a control that must not bring the page
        // forward has to be built outside this function.
        made->onDeviceChange = onDeviceChange;
        parent->childs.push_back(std::move(made));
    }
}

// The two-row grid of most machines: 100 x 75 controls, assignable unless the
// row is FILTER or GRIT.
Row knob(const char* caption, float y, float x)
{
    // The conversion makes the tests below compare text; comparing the bare pointers with literals
    // would compare addresses.
    const std::string name = caption;
    // The vertical offset comes first in the arguments: knob("GRIT", -22, 94) sits 22 above the
    // middle, 94 from the left, and is not assignable.
    return {Kind::Knob, caption, Size(100, 75), {centerY(y), left(x)}, name != "FILTER" && name != "GRIT"};
}

// Unlike knob(), this takes the horizontal offset first and measures it from the centre, not the
// left edge. Lists made here are always assignable.
Row list(const char* caption, float x, float y)
{
    return {Kind::List, caption, Size(100, 75), {centerX(x), centerY(y)}, true};
}

// A knob over which a covering view shows one of two captions of one parameter.
std::shared_ptr<View> overlay(const std::string& caption, const std::string& key,
                              const ParrowJQEditorFactory::Action& onDeviceChange)
{
    auto view = container();
    // Both overlays carry this same id, so it cannot tell one from the other; the code that
    // switches them keeps pointers instead.
    view->viewId = "REPEATS OVERLAY";
    // The place is fixed to the gap in the dTAPE top row: FILTER starts at 14, the overlay at 98
    // and LOW CONTOUR at 182, in steps of 84.
    placed(*view, Size(100, 75), {left(98), centerY(-22)});
    view->background = ParrowJQEditorFactory::overlayBackground;
    // The knob is as large as its view and needs no constraints. It is not assignable, in line
    // with the GRIT controls of other machines.
    auto knob = control<Knob>(caption, key, Size(100, 75), {});
    knob->onDeviceChange = onDeviceChange;
    view->childs.push_back(knob);
    return view;
}

} // namespace

void ParrowJQEditorFactory::CommonEffect(const std::string& title, const std::string& channelPrefix,
                                         std::shared_ptr<View>& machineView, Action)
{
    // Only an exact "[1]" gives "1:"; any other prefix reads as channel 2.
    auto heading = createGroupLabel(std::string("DELAY ") + (channelPrefix == "[1]" ? "1:" : "2:"));
    heading->constraints = {left(24), top(16)};
    heading->fontSize = 18;
    heading->opacity = 0.6f;
    machineView->childs.push_back(heading);
    // The title is for display only and plays no part in the keys, so it may differ from the
    // machine's name.
    auto name = createGroupLabel(title);
    name->constraints = {left(104), top(20)};
    name->fontSize = 14;
    name->textColor = VLColor{255, 255, 255, 204};
    machineView->childs.push_back(name);
}

// The machine name passed in is "SPECTR", so the keys begin "[1]SPECTR " while the heading spells
// the word out.
void ParrowJQEditorFactory::SpectralEffect(const std::string& machineName, const std::string& channelPrefix,
                                           std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect("SPECTRAL", channelPrefix, machineView, onDeviceChange);
    // The knobs fill three columns at 10, 94 and 178 from the left, and the lists two columns to
    // the right of the centre, at 89 and 191. Both use the rows at -22 and 58. The order of the
    // entries decides only the order of the children, not where they appear.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {list("HIGHPASS", 89, -22), list("GRAIN SHAPE", 191, -22), list("DIRECTION", 89, 58),
             list("DENSITY SYNC", 191, 58), knob("FILTER", -22, 10), knob("GRIT", -22, 94), knob("DENSITY", -22, 178),
             knob("SPREAD", 58, 10), knob("OCTAVE", 58, 94), knob("STRETCH", 58, 178)});
}

void ParrowJQEditorFactory::ReverseEffect(const std::string& machineName, const std::string& channelPrefix,
                                          std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect("REVERSE", channelPrefix, machineView, onDeviceChange);
    // The only list stands at 140, halfway between the usual list columns 89 and 191, and at
    // height 16 between the two knob rows.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {knob("FILTER", -22, 14), knob("GRIT", -22, 98), knob("SMEAR", -22, 182), knob("MOD SPEED", 58, 52),
             knob("MOD DEPTH", 58, 136), list("HIGHPASS", 140, 16)});
}

void ParrowJQEditorFactory::IceEffect(const std::string& machineName, const std::string& channelPrefix,
                                      std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect("ICE", channelPrefix, machineView, onDeviceChange);
    // The knob grid is the one SPECTRAL uses. SLICE, the third list, is centred at 140 beneath the
    // pair at 89 and 191.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {knob("MOD SPEED", 58, 10), knob("MOD DEPTH", 58, 94), knob("BLEND", -22, 178), knob("FILTER", -22, 10),
             knob("GRIT", -22, 94), knob("SMEAR", 58, 178), list("HIGHPASS", 89, -22), list("INTERVAL", 191, -22),
             list("SLICE", 140, 58)});
}

void ParrowJQEditorFactory::LoFiEffect(const std::string& machineName, const std::string& channelPrefix,
                                       std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect("LO-FI", channelPrefix, machineView, onDeviceChange);
    // The machine is spelled "LO-FI" and the caption "LOFI", so the mix knob's key is "[1]LO-FI
    // LOFI MIX". The two spellings must stay different for the key to hold.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {knob("MOD SPEED", 58, 10), knob("MOD DEPTH", 58, 94), knob("LOFI MIX", -22, 178), knob("FILTER", -22, 10),
             knob("GRIT", -22, 94), knob("VINYL", 58, 178), list("SAMPLE RATE", 89, -22), list("BIT DEPTH", 191, -22),
             list("FLT SHAPE", 140, 58)});
}

void ParrowJQEditorFactory::FilterEffect(const std::string& machineName, const std::string& channelPrefix,
                                         std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect("FILTER", channelPrefix, machineView, onDeviceChange);
    // Six lists take three columns, 102 apart, and the knobs start at 0 instead of 10 to make
    // room. The machine shares its name with a knob, which gives the key "[1]FILTER FILTER". The
    // assignable test in knob() looks at the caption alone, so MOD SPEED and the others stay
    // assignable here.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {knob("MOD SPEED", 58, 0), knob("MOD DEPTH", 58, 84), knob("FILTER", -22, 0), knob("GRIT", -22, 84),
             knob("TREM DEPTH", -22, 168), knob("FILT DEPTH", 58, 168), list("HIGHPASS", 24, -22),
             list("TREM LFO", 126, -22), list("TREM SPEED", 228, -22), list("FILT Q", 24, 59),
             list("FILT LFO", 126, 59), list("FILT SPEED", 228, 59)});
}

void ParrowJQEditorFactory::ReverbEffect(const std::string& machineName, const std::string& channelPrefix,
                                         std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect(machineName, channelPrefix, machineView, onDeviceChange);
    // The four knobs form a single row and are 85 high, so they bypass knob(), and each states for
    // itself whether it is assignable. The columns 80, 185, 290 and 395 are 105 apart, and the
    // last one ends at 495.
    const auto row = [](const char* caption, float x, bool assignable) {
        return Row{Kind::Knob, caption, Size(100, 85), {centerY(10), left(x)}, assignable};
    };
    addRows(
        machineName, channelPrefix, machineView, onDeviceChange,
        {row("MOD SPEED", 290, true), row("MOD DEPTH", 395, true), row("FILTER", 80, false), row("GRIT", 185, false)});
}

void ParrowJQEditorFactory::DTapeEffect(const std::string& machineName, const std::string& channelPrefix,
                                        std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect(machineName, channelPrefix, machineView, onDeviceChange);
    std::string key;
    createAbsoluteControlId(channelPrefix, "VOICE", machineName, key);
    // VOICE is built by hand instead of through addRows because the pointer is needed at the end,
    // to attach the callback that switches the overlays.
    auto voice = control<List>("VOICE", key, Size(100, 75), {centerX(140), centerY(16)}, true);
    voice->onDeviceChange = onDeviceChange;
    machineView->childs.push_back(voice);
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {{Kind::Knob, "FILTER", Size(100, 75), {centerY(-22), left(14)}}});

    // REC LEVEL and TAPE BIAS are one parameter, captioned by the voice.
    createAbsoluteControlId(channelPrefix, "GRIT", machineName, key);
    // Both knobs are given the same key, "[1]dTAPE GRIT" on channel 1, and differ only in their
    // caption.
    const auto recLevel = overlay("REC LEVEL", key, onDeviceChange);
    const auto tapeBias = overlay("TAPE BIAS", key, onDeviceChange);
    // Neither overlay's visibility is set here; the voice callback decides between them when a
    // known value arrives.
    machineView->childs.push_back(recLevel);
    machineView->childs.push_back(tapeBias);
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {{Kind::Knob, "LOW CONTOUR", Size(100, 75), {centerY(-22), left(182)}, true},
             {Kind::Knob, "CRINKLE", Size(100, 75), {centerY(58), left(56)}, true},
             {Kind::Knob, "WOW FLUTTER", Size(100, 75), {centerY(58), left(140)}, true}});

    // A voice without a word (none yet, or one the table lacks) leaves both.
    voice->onValueUpdated = [recLevel = std::weak_ptr<View>(recLevel),
                             tapeBias = std::weak_ptr<View>(tapeBias)](const std::shared_ptr<Control>& control) {
        if (!control)
            return;
        // The table is searched by number for the word, and the choice below rests on the word, so
        // renumbering the voices in the table needs no change here.
        const auto word = ParrowJQStates::VoiceReverse.find(control->value);
        if (word == ParrowJQStates::VoiceReverse.end())
            return;
        // CLASSIC selects TAPE BIAS and every other known voice selects REC LEVEL. A changed
        // spelling in the table would silently leave REC LEVEL showing for all voices.
        const bool classic = word->second == "CLASSIC";
        // The two calls use opposite values, so exactly one overlay is visible after a known voice
        // while both exist.
        if (const auto view = recLevel.lock())
            view->setVisibility(!classic);
        if (const auto view = tapeBias.lock())
            view->setVisibility(classic);
    };
}

void ParrowJQEditorFactory::DBucketEffect(const std::string& machineName, const std::string& channelPrefix,
                                          std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect("dBUCKET", channelPrefix, machineView, onDeviceChange);
    // The lower knobs stand straight under the upper ones, at 56 and 140, as each row has just
    // two.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {{Kind::Knob, "MOD SPEED", Size(100, 75), {centerY(58), left(56)}, true},
             {Kind::Knob, "MOD DEPTH", Size(100, 75), {centerY(58), left(140)}, true},
             {Kind::Knob, "FILTER", Size(100, 75), {centerY(-22), left(56)}}});
    // The bucket loss is the machine's GRIT; a change of it on the pedal
    // leaves the page where it is.
    std::string key;
    createAbsoluteControlId(channelPrefix, "GRIT", machineName, key);
    // addRows would derive the key from the caption and look for "BUCKET LOSS", so the control is
    // made directly with the GRIT key, "[1]dBUCK GRIT" on channel 1. That also keeps the reveal
    // off it, which addRows would have attached.
    machineView->childs.push_back(control<Knob>("BUCKET LOSS", key, Size(100, 75), {centerY(-22), left(140)}));
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {{Kind::List, "VOICE", Size(100, 75), {centerX(140), centerY(10)}, true}});
}

void ParrowJQEditorFactory::DigitalEffect(const std::string& machineName, const std::string& channelPrefix,
                                          std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect(machineName, channelPrefix, machineView, onDeviceChange);
    // The two lower knobs sit midway between the three above: 56 lies between 14 and 98, and 140
    // between 98 and 182. FILTER and GRIT omit the last field and so are not assignable.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {{Kind::Knob, "MOD SPEED", Size(100, 75), {centerY(58), left(56)}, true},
             {Kind::Knob, "MOD DEPTH", Size(100, 75), {centerY(58), left(140)}, true},
             {Kind::Knob, "SMEAR", Size(100, 75), {centerY(-22), left(182)}, true},
             {Kind::Knob, "FILTER", Size(100, 75), {centerY(-22), left(14)}},
             {Kind::Knob, "GRIT", Size(100, 75), {centerY(-22), left(98)}},
             {Kind::List, "HIGHPASS", Size(100, 75), {centerX(89), centerY(-22)}, true},
             {Kind::List, "REPEAT DYN", Size(100, 75), {centerX(187), centerY(-22)}, true},
             {Kind::List, "VOICE", Size(100, 75), {centerX(140), centerY(58)}, true}});
}

void ParrowJQEditorFactory::DrumEffect(const std::string& machineName, const std::string& channelPrefix,
                                       std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    // Four tape-head panels and the settings panel; no headings.
    std::vector<std::shared_ptr<View>> heads;
    for (int i = 0; i < 4; ++i)
        heads.push_back(container());
    auto settings = container();
    for (std::size_t i = 0; i < heads.size(); ++i) {
        // The panels start at 10, 95, 180 and 265, each 75 wide with a gap of 10. The last one
        // ends at 340, which is why the settings panel starts at 350; changing the width or the
        // step means moving that panel too.
        placed(*heads[i], Size(75, -1), {top(0), bottom(0), left(10 + 85 * static_cast<float>(i))});
        panelStyle(*heads[i]);
        machineView->childs.push_back(heads[i]);
    }
    settings->constraints = {top(0), bottom(0), left(350), right(10)};
    panelStyle(*settings);
    machineView->childs.push_back(settings);

    for (std::size_t i = 0; i < heads.size(); ++i) {
        auto heading = label("HEAD " + std::to_string(i + 1));
        heading->constraints = {left(8), top(4)};
        heading->fontSize = 10;
        heading->weight = 2;
        heading->textColor = VLColor{255, 255, 255, 38};
        heads[i]->childs.push_back(heading);
    }
    for (std::size_t i = 0; i < heads.size(); ++i) {
        // The key's member has no space, "HEAD1", while the heading on screen reads "HEAD 1". The
        // loop index counts from 0 and the heads from 1.
        const std::string member = "HEAD" + std::to_string(i + 1);
        const auto key = [&](const char* leaf) {
            // Head controls are keyed through the HEAD EDIT object and the head's member name, not
            // by the machine and caption rule of addRows. The same three leaf words can therefore
            // serve all four heads without clashing.
            return createAbsoluteParamNameForObjType(channelPrefix, machineName, "HEAD EDIT", member, leaf);
        };
        // The three controls are stacked by hand: this one spans 19 to 79, the feedback button 82
        // to 138 and the pan knob 140 to 200. Making one taller means shifting those below it.
        auto playback = control<Knob>("PLAYBACK", key("PLAYBACK"), Size(65, 60), {centerX(0), top(19)});
        playback->onDeviceChange = onDeviceChange;
        // A feedback switched on the pedal leaves the page where it is.
        auto feedback = control<Button>("FEEDBACK", key("FEEDBACK"), Size(56, 56), {centerX(0), top(82)});
        feedback->textOn = "ON";
        feedback->textOff = "OFF";
        onOffColours(*feedback);
        feedback->cornerRadius = 4;
        auto pan = control<Knob>("PAN", key("PAN"), Size(65, 60), {centerX(0), top(140)});
        pan->onDeviceChange = onDeviceChange;
        heads[i]->childs.push_back(playback);
        heads[i]->childs.push_back(feedback);
        heads[i]->childs.push_back(pan);
    }
    // The parent here is the settings panel, so the offsets count from that panel and not from the
    // page. The rows start at 8, 74 and 135, and with knobs 60 high each ends before the next
    // begins. The keys have no head part, as in "[1]DRUM SPACING".
    addRows(machineName, channelPrefix, settings, onDeviceChange,
            {{Kind::Knob, "MOD SPEED", Size(82, 60), {centerX(-40), top(74)}, true},
             {Kind::Knob, "MOD DEPTH", Size(82, 60), {centerX(40), top(74)}, true},
             {Kind::Knob, "LO CUT", Size(65, 60), {centerX(-70), top(8)}, true},
             {Kind::Knob, "FILTER", Size(65, 60), {centerX(0), top(8)}},
             {Kind::Knob, "GRIT", Size(65, 60), {centerX(70), top(8)}},
             {Kind::List, "SPACING", Size(100, 65), {centerX(0), top(135)}, true}});
}

void ParrowJQEditorFactory::OilCanEffect(const std::string& machineName, const std::string& channelPrefix,
                                         std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    CommonEffect(machineName, channelPrefix, machineView, onDeviceChange);
    // The layout is that of the dBUCK page, but GRIT keeps its own caption here, so it can go
    // through addRows and does bring the page forward when it changes on the pedal.
    addRows(machineName, channelPrefix, machineView, onDeviceChange,
            {{Kind::Knob, "MOD SPEED", Size(100, 75), {centerY(58), left(56)}, true},
             {Kind::Knob, "MOD DEPTH", Size(100, 75), {centerY(58), left(140)}, true},
             {Kind::Knob, "FILTER", Size(100, 75), {centerY(-22), left(56)}},
             {Kind::Knob, "GRIT", Size(100, 75), {centerY(-22), left(140)}},
             {Kind::List, "HEAD SELECT", Size(100, 75), {centerX(140), centerY(10)}, true}});
}

} // namespace Editor
