// The Cendral JQ's DUAL/MIXER page: a strip per reverb channel (its machine,
// PAN, MIX, OUTPUT LEVEL), the routing list, the patch set-up box and the two
// state toggles. The strips follow the channels' machines and the second strip
// is enabled only while the routing runs both channels.

#include "Editor/CendralJQEditor.h"
#include "Editor/EditorLayout.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace Editor {

namespace {

// Centres the label across its parent with its top edge `top` units down. The label is only built
// here: the caller must push it into a view's childs, since nothing else would keep it alive.
std::shared_ptr<Label> mixerLabel(std::string text, const VLColor& colour, std::int32_t fontSize, float top)
{
    auto made = std::make_shared<Label>(randomString(16), std::move(text));
    made->constraints = {Constraint(ConstraintSource::CenterX, 0), Constraint(ConstraintSource::Top, top)};
    made->textColor = colour;
    made->weight = 1;
    made->fontSize = fontSize;
    return made;
}

// At a top offset of 11 the heading sits above the machine label, which channelStrip places at 26.
std::shared_ptr<Label> heading(std::string text)
{
    return mixerLabel(std::move(text), VLColor{255, 255, 255, 38}, 12, 11);
}

// Unlike Compact::knob, this one takes no parent, so a knob belongs to no view until the caller
// adds it. `caption` is the text shown and `parameter` the control id; the two may differ, as with
// "MIX" and "[1]Mix".
std::shared_ptr<Knob> knob(const std::string& caption, const std::string& parameter, Size size,
                           std::vector<Constraint> constraints)
{
    auto made = std::make_shared<Knob>(randomString(16));
    made->name = caption;
    made->controlId = parameter;
    made->size = size;
    made->constraints = std::move(constraints);
    return made;
}

// Gives both switches of the patch box the same size, words and factory colours. Inversion is left
// as the class has it, so a switch whose zero means on must set isButtonInverted on the returned
// button.
std::shared_ptr<Button> onOffButton(const std::string& caption, const std::string& parameter,
                                    std::vector<Constraint> constraints)
{
    auto made = std::make_shared<Button>(randomString(16));
    made->name = caption;
    made->controlId = parameter;
    made->size = Size(80, 70);
    made->constraints = std::move(constraints);
    made->onColor = CendralJQEditorFactory::buttonOnColor;
    made->offColor = CendralJQEditorFactory::buttonOffColor;
    made->textOnColor = CendralJQEditorFactory::buttonOnTextColor;
    made->textOffColor = CendralJQEditorFactory::buttonOffTextColor;
    made->textOn = "ON";
    made->textOff = "OFF";
    made->cornerRadius = 4;
    return made;
}

// The view already holds the knobs among its childs. The separate pointers let createTabMixerMode
// reach them for the hint and the enabling without searching the children.
struct Strip {
    std::shared_ptr<View> view;
    std::shared_ptr<Knob> pan;
    std::shared_ptr<Knob> mix;
    std::shared_ptr<Knob> level;
};

// Strip n of 1 or 2; its machine label follows the channel's machine type.
Strip channelStrip(std::int32_t n, float left, const std::function<void()>& onDeviceChange,
                   CendralJQTriggerLists& lists)
{
    // The two channels' parameters differ only in this prefix: n = 2 gives "[2]PAN", "[2]Mix" and
    // "[2]OUTPUT LEVEL".
    const std::string prefix = "[" + std::to_string(n) + "]";
    Strip strip;
    strip.view = container();
    // The bottom inset of 40 equals the height of the bottom bar, so the strip ends where the bar
    // has its room.
    strip.view->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Bottom, 40),
                               Constraint(ConstraintSource::Left, left)};
    strip.view->size = Size(134, -1);
    panelStyle(*strip.view);

    strip.view->childs.push_back(heading("REVERB " + std::to_string(n)));
    // These words are only the starting text. The trigger below replaces what is shown once a
    // machine value arrives.
    auto machine = mixerLabel(n == 1 ? "HALL" : "CLOUD", VLColor{255, 255, 255, 204}, 14, 26);
    strip.view->childs.push_back(machine);
    // The panel's label shows the word; the label's own text stays.
    (n == 1 ? lists.type1TriggerList : lists.type2TriggerList)
        .push_back([weak = std::weak_ptr<Label>(machine)](std::int32_t v) {
            // The trigger list can outlive the page, so the label is held weakly and a late call
            // on a dropped page does nothing. The callback is tested too, as it may not be set
            // when a value comes in.
            const auto target = weak.lock();
            if (!target || !target->onNameChanged)
                return;
            // A number without a word was already reported by the page button.
            if (auto word = CendralJQLayout::machineWord(v); !word.empty())
                target->onNameChanged(std::move(word));
        });

    strip.pan = knob("PAN", prefix + "PAN", Size(65, 65),
                     {Constraint(ConstraintSource::Top, 55), Constraint(ConstraintSource::Left, 8)});
    strip.pan->isAssignable = true;
    strip.mix = knob("MIX", prefix + "Mix", Size(65, 65),
                     {Constraint(ConstraintSource::Top, 55), Constraint(ConstraintSource::Right, 8)});
    strip.level = knob("OUTPUT LEVEL", prefix + "OUTPUT LEVEL", Size(75, 65),
                       {Constraint(ConstraintSource::Top, 115), Constraint(ConstraintSource::CenterX, 0)});
    strip.level->isAssignable = true;
    // Childs are added in the order PAN, MIX, OUTPUT LEVEL. Each of these knobs gets the
    // device-change callback, while BOOST, the routing list and the buttons on this page are built
    // without it.
    for (const auto& control : {strip.pan, strip.mix, strip.level}) {
        control->onDeviceChange = onDeviceChange;
        strip.view->childs.push_back(control);
    }
    return strip;
}

} // namespace

// Builds the whole page and returns its root, which the caller must keep. Each call also appends
// three triggers to `lists`: one machine trigger per strip and one for the routing. They hold
// their views weakly, so they neither keep the page alive nor break once it is gone.
std::shared_ptr<View> createTabMixerMode(const std::shared_ptr<EditorModel>& model,
                                         std::function<void()> onDeviceChange, CendralJQTriggerLists& lists)
{
    auto root = container();

    // The columns are placed by hand with gaps of 8: strip 1 spans 6 to 140, the routing panel 148
    // to 250, strip 2 258 to 392, and the patch box starts at 400. A change to one width means
    // moving the columns to its right.
    auto strip1 = channelStrip(1, 6, onDeviceChange, lists);

    auto routing = container();
    routing->constraints = {Constraint(ConstraintSource::CenterY, -15), Constraint(ConstraintSource::Left, 148)};
    routing->size = Size(102, 108);
    panelStyle(*routing);
    routing->childs.push_back(heading("DUAL ROUTING"));
    auto dual = std::make_shared<List>(randomString(16));
    dual->name = " ";
    dual->controlId = "DUAL";
    dual->constraints = {Constraint(ConstraintSource::Top, 40), Constraint(ConstraintSource::CenterX, 0)};
    dual->size = Size(94, 75);
    routing->childs.push_back(dual);

    auto strip2 = channelStrip(2, 258, onDeviceChange, lists);
    // The element type is spelled out because the braces mix a View pointer with Knob pointers,
    // from which no common type can be deduced. The hint goes on the strip and on each knob
    // separately.
    for (const std::shared_ptr<View>& view :
         std::initializer_list<std::shared_ptr<View>>{strip2.view, strip2.pan, strip2.mix, strip2.level})
        view->disabledHint = CendralJQLayout::reverb2Hint;
    lists.dualTriggerList.push_back(
        [view = std::weak_ptr<View>(strip2.view),
         knobs = std::array<std::weak_ptr<Knob>, 3>{strip2.pan, strip2.mix, strip2.level}](std::int32_t v) {
            // Zero disables the second strip and every other value enables it, so a routing of 1
            // and one of 2 act alike here.
            const bool enabled = v != 0;
            if (const auto strip = view.lock())
                strip->setEnabled(enabled);
            for (const auto& weak : knobs) {
                const auto target = weak.lock();
                if (!target)
                    continue;
                // The flag is changed before the callback runs, so that a listener reading the
                // knob sees the new state. A knob that is gone is skipped without stopping the
                // others.
                target->setEnabled(enabled);
                if (target->onSettingsChanged)
                    target->onSettingsChanged();
            }
        });

    auto patch = container();
    patch->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Bottom, 40),
                          Constraint(ConstraintSource::Right, 0), Constraint(ConstraintSource::Left, 400)};
    patch->size = Size(164, -1);
    panelStyle(*patch);
    patch->childs.push_back(heading("PATCH SETUP"));
    patch->childs.push_back(knob("BOOST", "BOOST", Size(75, 75),
                                 {Constraint(ConstraintSource::Top, 29), Constraint(ConstraintSource::CenterX, 0)}));
    // The pedal's PERSIST 0 stands for on.
    auto persist = onOffButton("PERSIST", "PERSIST",
                               {Constraint(ConstraintSource::Top, 112), Constraint(ConstraintSource::Left, 0)});
    persist->isButtonInverted = true;
    patch->childs.push_back(persist);
    // The caption is longer than the parameter name "INF LATCH", which is the id the control
    // carries, so the shown text can change freely but the id cannot.
    patch->childs.push_back(
        onOffButton("INFINITE LATCH", "INF LATCH",
                    {Constraint(ConstraintSource::Top, 112), Constraint(ConstraintSource::Right, 10)}));

    auto bottomBar = container();
    bottomBar->constraints = {Constraint(ConstraintSource::Left, 4), Constraint(ConstraintSource::Right, 4),
                              Constraint(ConstraintSource::Top, 198)};
    bottomBar->size = Size(-1, 40);
    auto heelToe = std::make_shared<ToggleButton>(randomString(16));
    heelToe->type = 0;
    heelToe->constraints = {Constraint(ConstraintSource::CenterY, 0), Constraint(ConstraintSource::Right, 0)};
    heelToe->size = Size(118, 24);
    CendralJQLayout::connectToggle(heelToe, model);
    auto assign = std::make_shared<ToggleButton>(randomString(16));
    assign->type = 1;
    assign->param1Label = "P1";
    assign->param2Label = "P2";
    // The other toggle takes 118 from the right edge, so an offset of 136 leaves a gap of 18
    // between the two.
    assign->constraints = {Constraint(ConstraintSource::CenterY, 0), Constraint(ConstraintSource::Right, 136)};
    assign->size = Size(78, 24);
    CendralJQLayout::connectToggle(assign, model);
    bottomBar->childs = {heelToe, assign};

    // From here the root owns the panels and, through them, the knobs. This matters because the
    // Strip locals end with the function and the triggers hold only weak pointers.
    root->childs = {strip1.view, routing, strip2.view, patch, bottomBar};
    return root;
}

} // namespace Editor
