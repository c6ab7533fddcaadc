/*
 * Turns a layout's tables into a complete editor on the given model: a control panel with logo,
 * effect-type list and toggles, and three tabs whose controls are made from rows.
 * buildKavrinthEditor first builds the whole view tree and installs the effect-type trigger, and
 * only then has the model bind controls, fill values and fill expressions. Afterwards a device
 * change on a row's control brings its tab forward, and a new effect type switches the machine
 * view and the captions that depend on it. The callbacks hold the model weakly, since the model
 * owns the views and triggers that carry them.
 */
#include "Editor/KavrinthEditorFrame.h"

#include "Utils/ThreadPool.h"

#include <utility>

namespace Editor::Kavrinth {

namespace {

// Shared by page() and the machine group, so all three tabs keep the same look.
constexpr VLColor pageBackground{255, 255, 255, 7};
constexpr float pageCorner = 10;

std::vector<Constraint> constraintsOf(const Place& place)
{
    return {Constraint(place.first, place.firstConstant), Constraint(place.second, place.secondConstant)};
}

// Pins all four edges to the parent. The panel negates the right constant, so a positive value
// leaves a gap of that many points on the right.
std::vector<Constraint> filling(float right)
{
    return {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Bottom, 0),
            Constraint(ConstraintSource::Left, 0), Constraint(ConstraintSource::Right, right)};
}

// The one on/off style of every button of these layouts.
void styleOnOff(Button& button)
{
    button.onColor = VLColor{85, 242, 255, 185};
    button.offColor = VLColor{255, 255, 255, 102};
    button.textOnColor = VLColor{0, 0, 0, 204};
    button.textOffColor = VLColor{255, 255, 255, 102};
    button.textOn = "ON";
    button.textOff = "OFF";
    button.cornerRadius = 4;
}

// A new Kind needs its own case here: addRows uses the result without testing for null.
std::shared_ptr<Control> makeControl(Kind kind)
{
    switch (kind) {
    case Kind::Knob:
        return std::make_shared<Knob>(randomString(16));
    case Kind::List:
        return std::make_shared<List>(randomString(16));
    case Kind::StateKnob:
        return std::make_shared<StateKnob>(randomString(16));
    case Kind::Button: {
        auto button = std::make_shared<Button>(randomString(16));
        styleOnOff(*button);
        return button;
    }
    }
    return nullptr;
}

// A device change brings the control's tab forward. Runs on the input loop;
// the selection is the main thread's, and the model may be gone by then.
std::function<void()> revealOf(const std::weak_ptr<EditorModel>& model, std::int32_t tag)
{
    // The input loop only copies the weak handle; locking it inside the posted task means the
    // model is never kept alive, or destroyed, on that loop.
    return [model, tag] {
        performOnMainThread([model, tag] {
            if (const auto held = model.lock())
                held->selectTab(tag, false);
        });
    };
}

std::shared_ptr<View> page(float width, float right)
{
    auto view = std::make_shared<View>(randomString(16), ViewType::Container);
    view->size = Size(width, -1);
    view->cornerRadius = pageCorner;
    view->background = pageBackground;
    view->constraints = filling(right);
    return view;
}

// Appends one control per row, in row order. The row's key becomes the controlId and must equal
// the parameter's number exactly, because that is how byNumber files the records that binding
// looks up.
void addRows(View& parent, const std::vector<ControlRow>& rows, bool assignableByDefault,
             const std::function<void()>& reveal)
{
    for (const auto& row : rows) {
        auto control = makeControl(row.kind);
        control->name = row.caption;
        control->controlId = row.key;
        control->size = row.size;
        control->constraints = constraintsOf(row.place);
        // Assign::Page defers to the page: false on GENERAL and COMMON, true on the machine views.
        // Yes overrides that default, and any remaining value makes the control not assignable.
        control->isAssignable = row.assign == Assign::Page ? assignableByDefault : row.assign == Assign::Yes;
        control->onDeviceChange = reveal;
        parent.childs.push_back(std::move(control));
    }
}

// Wires both directions: the user's choice goes to the model's setState, and the model's state
// changes come back through a listener. Creating a toggle therefore already registers it with the
// model, before it is placed in any view.
std::shared_ptr<ToggleButton> toggle(const std::shared_ptr<EditorModel>& model, std::int32_t type, float top)
{
    auto made = std::make_shared<ToggleButton>(randomString(16));
    made->type = type;
    // A strong pointer here would form a cycle, as the model owns the toggle through its control
    // panel.
    made->stateFunction = [weak = std::weak_ptr<EditorModel>(model)](State state) {
        if (const auto held = weak.lock())
            held->setState(state);
    };
    // The toggle's address is the key, so the heel/toe and P1/P2 toggles get separate entries. The
    // weak pointer turns an entry whose toggle is gone into a call that does nothing.
    model->stateListeners[reinterpret_cast<std::int64_t>(made.get())] =
        [weak = std::weak_ptr<ToggleButton>(made)](State state) {
            if (const auto held = weak.lock())
                held->updateAccordingState(state);
        };
    made->constraints = {Constraint(ConstraintSource::CenterX, 0), Constraint(ConstraintSource::Top, top)};
    made->size = Size(-1, -1);
    return made;
}

std::shared_ptr<Tab> tab(const char* name, const char* icon)
{
    auto made = std::make_shared<Tab>();
    made->name = name;
    made->icon = icon;
    return made;
}

// Switches the machine view and sets every caption that follows the effect
// type, on every value: a caption that stays the same notifies nobody.
// The records by parameter number: these pedals list each parameter under its
// number, with its description as the name. A later record of a number
// replaces an earlier one; records without a number are left out.
ParameterMap byNumber(ParameterList parameters)
{
    ParameterMap map;
    // The identifier can still be read for the key: std::move is only a cast, and the pointer
    // itself moves when the assignment runs, after the lookup.
    for (auto& parameter : parameters)
        if (parameter && !parameter->identifier.empty())
            map[parameter->identifier] = std::move(parameter);
    return map;
}

// The group is held strongly, which makes no cycle because it knows nothing of the trigger. The
// captions are the function's own copy.
Trigger::Function effectTypeFunction(std::shared_ptr<Group> machines, const std::weak_ptr<EditorModel>& model,
                                     CaptionMap captions)
{
    return [machines = std::move(machines), model, captions = std::move(captions)](std::int32_t type,
                                                                                   std::shared_ptr<Control>) {
        // Comes before the early returns, so the view switches even when the layout has no
        // captions or the model is gone.
        machines->setState(type);
        if (captions.empty())
            return;
        const auto held = model.lock();
        if (!held)
            return;
        auto& controls = held->getControlList();
        for (const auto& [key, names] : captions) {
            const auto filed = controls.find(key);
            if (filed == controls.end())
                continue;
            // With a default of "A" and an entry 2 -> "B", type 2 shows "B" and every other type
            // falls back to "A".
            const auto special = names.names.find(type);
            const std::string& caption = special != names.names.end() ? special->second : names.defaultName;
            // One key can file several controls, for instance the same parameter on more than one
            // machine view; all of them are renamed.
            for (const auto& control : filed->second)
                if (control)
                    control->setName(caption);
        }
    };
}

} // namespace

// The layout is only read during this call: rows, texts and captions are copied into the nodes and
// the trigger, so it need not outlive the build. A null model builds nothing.
void buildKavrinthEditor(const std::shared_ptr<EditorModel>& model, const Layout& layout, ParameterList parameters,
                         ValueMap values, ExpressionMap expressions)
{
    if (!model)
        return;
    const std::weak_ptr<EditorModel> weak = model;
    const ParameterMap numbered = byNumber(std::move(parameters));

    // Control panel: logo, effect-type list, toggles.
    model->controlPanel = std::make_shared<View>(randomString(16), ViewType::Container);
    auto logo = std::make_shared<ImageView>(randomString(16), layout.logo);
    logo->constraints = {Constraint(ConstraintSource::Top, layout.logoTop), Constraint(ConstraintSource::CenterX, 0)};
    logo->size = Size(-1, layout.logoHeight);
    auto body = std::make_shared<View>(randomString(16), ViewType::Container);
    body->childs.push_back(logo);
    // The tops used for the children count from this body's upper edge. The effect-type list
    // starts at 52 and is 75 high, so it ends at 127 and leaves 83 of the 210 points below it.
    body->constraints = {Constraint(ConstraintSource::CenterY, 0), Constraint(ConstraintSource::Left, 0),
                         Constraint(ConstraintSource::Right, 0)};
    body->size = Size(-1, 210);
    model->controlPanel->childs.push_back(body);

    auto effectType = std::make_shared<List>(randomString(16));
    // The same key names the trigger installed further down: the list shows the type while the
    // trigger acts on it. Made by hand instead of by addRows, the list gets no reveal callback, so
    // a type change from the device does not switch tabs on its account.
    effectType->controlId = "19";
    effectType->name = "EFFECT TYPE";
    effectType->constraints = {Constraint(ConstraintSource::CenterX, 0), Constraint(ConstraintSource::Top, 52)};
    effectType->size = Size(136, 75);
    body->childs.push_back(effectType);

    // The P1/P2 toggle is made first but sits after the heel/toe toggle.
    const auto assignment = layout.assignmentToggle ? toggle(model, 1, layout.assignmentTop) : nullptr;
    body->childs.push_back(toggle(model, 0, layout.heelToeTop));
    if (assignment)
        body->childs.push_back(assignment);

    model->tabs[0] = tab("GENERAL", "tab_icon_control");
    model->tabs[1] = tab("EFFECT", "effect_tab_icon");
    model->tabs[2] = tab("COMMON", "tab_icon_globals");
    // The tags match the tab positions above and must change with them. EditorModel::setState also
    // selects 1 when an assignment starts, so the tab with the assignable controls has to stay
    // second.
    const auto revealGeneral = revealOf(weak, 0);
    const auto revealEffect = revealOf(weak, 1);
    const auto revealCommon = revealOf(weak, 2);

    auto general = page(layout.generalWidth, layout.generalRight);
    addRows(*general, layout.general, false, revealGeneral);
    model->tabs[0]->views.push_back(general);

    auto machines = std::make_shared<Group>(randomString(16));
    machines->size = Size(-1, -1);
    machines->cornerRadius = pageCorner;
    machines->background = pageBackground;
    machines->constraints = filling(0);
    for (std::size_t type = 0; type < layout.machines.size(); ++type) {
        const auto& machine = layout.machines[type];
        auto view = std::make_shared<View>(randomString(16), ViewType::Container);
        view->size = Size(machine.width, -1);
        view->constraints = filling(0);
        // The position in layout.machines is the effect type: the fourth entry is filed under "3",
        // the text Group::setState(3) produces. Reordering the table would show the wrong machine
        // for a type.
        machines->states[std::to_string(type)] = view;
        addRows(*view, machine.rows, true, revealEffect);
        auto heading = std::make_shared<Label>(randomString(16), machine.heading);
        labelSetup(heading);
        view->childs.push_back(heading);
        if (machine.help) {
            auto help = std::make_shared<Label>(randomString(16), machine.help->text);
            help->size = machine.help->size;
            help->constraints = constraintsOf(machine.help->place);
            help->textColor = machine.help->textColor;
            help->weight = 2;
            help->fontSize = 12;
            view->childs.push_back(help);
        }
    }
    model->tabs[1]->views.push_back(machines);
    // No control goes with this trigger; the function ignores its second argument and reaches the
    // captions through the model's control list.
    model->setTrigger("19",
                      std::make_shared<Trigger>("19", nullptr, effectTypeFunction(machines, weak, layout.captions)));

    auto common = page(layout.commonWidth, layout.commonRight);
    addRows(*common, layout.common, false, revealCommon);
    model->tabs[2]->views.push_back(common);

    // Keep these last and in this order. Binding needs every row already in its tab, and it sets
    // the ranges and mappings that must be in place before values flow.
    model->fillControlList(numbered);
    model->fillWithValues(values);
    model->fillWithExpression(expressions);
}

} // namespace Editor::Kavrinth
