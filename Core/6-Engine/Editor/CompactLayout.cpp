/*
 * Builds view trees for the compact editors and hands them to the model. An editor first makes its
 * control panel, then tabs, then panels in the tabs and controls in the panels, each helper
 * attaching what it makes to its parent at once. finish() comes last, as it stores the tabs before
 * having the model bind and fill the controls. Ownership runs downward from the model through
 * shared pointers, so the pointers the helpers return serve only for further settings.
 */
#include "Editor/CompactLayout.h"

#include <utility>

namespace Editor::Compact {

void headingStyle(Label& label)
{
    label.fontSize = 12;
    label.weight = 2;
    label.textColor = VLColor{255, 255, 255, 38};
}

// Sets looks only. Whether the switch is inverted is left to the caller, which can set it on the
// button that button() returns.
void switchStyle(Button& button)
{
    button.onColor = VLColor{85, 242, 255, 185};
    button.offColor = VLColor{255, 255, 255, 102};
    button.textOnColor = VLColor{0, 0, 0, 204};
    button.textOffColor = VLColor{255, 255, 255, 102};
    button.cornerRadius = 4;
    button.textOn = "ON";
    button.textOff = "OFF";
}

std::shared_ptr<List> buildControlPanel(const std::shared_ptr<EditorModel>& model, const Frame& frame)
{
    // The outer view gets no size or constraints here. The inner container carries the layout: it
    // spans the full width, is centred vertically and takes its height from the frame.
    auto controlPanel = std::make_shared<View>(randomString(16), ViewType::Container);
    auto container = std::make_shared<View>(randomString(16), ViewType::Container);
    container->size = Size(-1, frame.height);
    container->constraints = {centreY(0), left(0), right(0)};

    auto logo = std::make_shared<ImageView>(randomString(16), frame.logo);
    logo->size = Size(-1, 50.4f);
    logo->constraints = {top(frame.logoTop), centreX(0)};
    container->childs.push_back(logo);

    std::shared_ptr<List> selector;
    // Made between the logo and the toggle, so it also stands between them among the childs.
    // Without a selector in the frame the pointer stays null, and a caller must test it before
    // use.
    if (frame.selector)
        selector = list(*container, Size(70, 75), frame.selector->caption, frame.selector->parameter,
                        {top(frame.selector->top), centreX(0)});

    auto toggle = std::make_shared<ToggleButton>(randomString(16));
    toggle->type = 0;
    toggle->stateFunction = [weak = std::weak_ptr<EditorModel>(model)](State state) {
        if (const auto held = weak.lock())
            held->setState(state);
    };
    toggle->constraints = {centreX(0), frame.toggle};
    toggle->size = Size(-1, -1);
    container->childs.push_back(toggle);

    controlPanel->childs.push_back(container);
    // The model takes the panel only once its tree is complete. The selector remains owned by that
    // tree, so the caller may drop the returned pointer.
    model->controlPanel = controlPanel;
    return selector;
}

std::shared_ptr<Tab> makeTab(std::string title, std::string icon)
{
    auto tab = std::make_shared<Tab>();
    tab->name = std::move(title);
    tab->icon = std::move(icon);
    return tab;
}

std::shared_ptr<Tab> configAndMidiGlobalTab()
{
    // The "CONFIG" panel comes first in the tab though it stands to the right.
    auto global = makeTab("GLOBAL SETUP", "tab_icon_globals");
    // "MIDI" spans 10 to 135, and "CONFIG" starts at 145, after a gap of 10.
    auto globalConfig = panel(*global, 364, 145, 10);
    auto globalMidi = panel(*global, 125, 10);
    heading(*globalConfig, "CONFIG");
    heading(*globalMidi, "MIDI");
    // The four controls run from left to right with gaps of 5: 12 + 55 = 67, then 72; 72 + 80 =
    // 152, then 157; 157 + 110 = 267, then 272.
    button(*globalConfig, {55, 75}, "SPILLOVER", "Spillover", {centreY(11), left(12)});
    list(*globalConfig, {80, 75}, "EXP JACK", "Expression Jack Options", {centreY(10), left(72)});
    list(*globalConfig, {110, 75}, "BYPASS MODE", "Bypass Mode", {centreY(10), left(157)});
    list(*globalConfig, {80, 75}, "INPUT LEVEL", "Input Level", {centreY(10), left(272)});
    list(*globalMidi, {100, 75}, "MIDI CHANNEL", "MIDI Channel", {centreY(-30), centreX(0)});
    list(*globalMidi, {100, 75}, "MIDI OUT MODE", "TRS MIDI Output Mode", {centreY(50), centreX(0)});
    return global;
}

std::shared_ptr<View> panel(Tab& tab, float width, float leftConstant, std::optional<float> rightConstant)
{
    auto made = std::make_shared<View>(randomString(16), ViewType::Container);
    made->constraints = {top(0), bottom(0), left(leftConstant)};
    // Tests whether a value was given, not whether it is nonzero: a right constant of 0 still pins
    // the panel to the tab's right edge.
    if (rightConstant)
        made->constraints.push_back(right(*rightConstant));
    made->size = Size(width, -1);
    panelStyle(*made);
    tab.views.push_back(made);
    return made;
}

std::shared_ptr<Label> heading(View& parent, std::string text, Constraints constraints)
{
    auto label = std::make_shared<Label>(randomString(16), std::move(text));
    label->constraints = std::move(constraints);
    headingStyle(*label);
    parent.childs.push_back(label);
    return label;
}

std::shared_ptr<Knob> knob(View& parent, Size size, std::string caption, std::string parameter, Constraints constraints)
{
    return control<Knob>(parent, size, std::move(caption), std::move(parameter), std::move(constraints));
}

std::shared_ptr<List> list(View& parent, Size size, std::string caption, std::string parameter, Constraints constraints)
{
    return control<List>(parent, size, std::move(caption), std::move(parameter), std::move(constraints));
}

std::shared_ptr<Slider> slider(View& parent, Size size, std::string caption, std::string parameter,
                               Constraints constraints)
{
    return control<Slider>(parent, size, std::move(caption), std::move(parameter), std::move(constraints));
}

// Styling comes after the button has joined its parent, which is harmless because parent and
// caller share the same object. Settings made on the returned pointer therefore reach the view on
// screen.
std::shared_ptr<Button> button(View& parent, Size size, std::string caption, std::string parameter,
                               Constraints constraints)
{
    auto made = control<Button>(parent, size, std::move(caption), std::move(parameter), std::move(constraints));
    switchStyle(*made);
    return made;
}

// Call it once the control panel and all tabs are complete, since a control added later would miss
// the binding. Tabs already stored under higher keys are left in place, so the model should come
// without tabs.
void finish(EditorModel& model, const std::vector<std::shared_ptr<Tab>>& tabs, ParameterList parameters,
            ValueMap values, ExpressionMap expressions)
{
    for (std::size_t key = 0; key < tabs.size(); ++key)
        model.tabs[static_cast<std::int32_t>(key)] = tabs[key];
    // Binding must precede the next two calls: values and expression assignments are of use only
    // to controls that already have their parameters.
    model.fillControlList(paramsToMap(std::move(parameters)));
    model.fillWithValues(values);
    model.fillWithExpression(expressions);
}

} // namespace Editor::Compact
