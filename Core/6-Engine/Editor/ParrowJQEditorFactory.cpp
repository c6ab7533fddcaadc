// The Parrow JQ editor's frame: the control panel with its selector buttons,
// the central view's four pages and their switching, the channel pages with
// their GENERAL controls and machine groups, the triggers, and the shared
// helpers of the layout.

#include "Editor/ParrowJQEditorFactory.h"

#include "ParameterTables/ParrowJQStates.h"
#include "Editor/EditorLayout.h"
#include "Editor/ParrowJQEditorParts.h"
#include "Logger.h"
#include "Utils/StringFormatter.h"

#include <array>
#include <map>
#include <utility>

namespace Editor {

using namespace ParrowJQParts;

namespace {

// The four pages of the central view, in the order their visibility is set,
// and the selector button that names each.
enum Target : std::size_t { Channel1 = 0, Channel2 = 1, Mixer = 2, Globals = 3 };

// What the selection handlers, the reveals and the toggles reach: held weakly,
// so that no callback in the tree keeps the tree or the model alive.
struct Selectors {
    std::weak_ptr<EditorModel> model;
    // Both arrays are indexed by Target, so slot i of the buttons and slot i of the pages must
    // belong together: 0 and 1 for the channels, 2 for the mixer, 3 for the globals.
    std::array<std::weak_ptr<Control>, 4> buttons;
    std::array<std::weak_ptr<View>, 4> pages;
};

// A click on a selector, or a reveal: the button's page alone is shown, the
// other buttons are cleared and any assignment in progress ends. Nothing
// happens unless the button reads selected and its page is not shown yet.
void select(const Selectors& selectors, Target target, const std::shared_ptr<Control>& pressed)
{
    // The value must already be 1 when the handler runs; reveal() sets it before it calls
    // onPressed for this reason.
    if (!pressed || pressed->value != 1)
        return;
    const auto page = selectors.pages[target].lock();
    // A run of device changes for a page that is already open ends here, so it neither clears the
    // buttons again nor interrupts an assignment the user has started on that page.
    if (!page || page->isVisible)
        return;
    // The pressed button is left out because it already reads 1. Buttons that no longer exist are
    // passed over, and the rest are still cleared.
    for (std::size_t i = 0; i < selectors.buttons.size(); ++i)
        if (i != target)
            if (const auto other = selectors.buttons[i].lock())
                other->setValue(0, false);
    if (const auto model = selectors.model.lock())
        model->setState(State::Normal);
    // All four pages are set, not just the old and the new one, so the loop needs no record of
    // which page was open. For Mixer, page 2 gets true and pages 0, 1 and 3 get false.
    for (std::size_t i = 0; i < selectors.pages.size(); ++i)
        if (const auto view = selectors.pages[i].lock())
            view->setVisibility(i == target);
}

// As if the user had clicked the target's selector button.
void reveal(const Selectors& selectors, Target target)
{
    // The slot is empty until setup() has filled the arrays and again once the tree is gone; in
    // both cases the reveal does nothing.
    const auto button = selectors.buttons[target].lock();
    if (!button)
        return;
    // The order matters: select() returns at once unless the button reads 1, so calling onPressed
    // first would leave the page hidden.
    button->setValue(1, false);
    if (button->onPressed)
        button->onPressed(button);
}

// With "machine name" and 42 the line reads "Parrow JQ editor: no machine name for 42".
void logMissingWord(const char* what, std::int32_t value)
{
    Util::Logger::getInstance().addLog(Util::LoggerTag::Debug,
                                       std::string("Parrow JQ editor: no ") + what + " for " + std::to_string(value));
}

// The text feed of a selector button: the word of v on the button's face.
ParrowJQTriggerLists::Entry textFeed(const std::shared_ptr<Control>& button, const StatesNumbers& words)
{
    // The table is captured by reference and not copied, so it has to outlive the trigger lists.
    // Passing a temporary map here would leave the entry with a dangling reference.
    return [weak = std::weak_ptr<Control>(button), &words](std::int32_t v) {
        const auto target = weak.lock();
        if (!target || !target->onStringValueChanged)
            return;
        // A number without a word keeps the last text. It is not logged here, because one trigger
        // can run several entries for the same number and the trigger itself logs it once.
        if (const auto word = words.find(v); word != words.end())
            target->onStringValueChanged(word->second);
    };
}

// The caller picks the starting value, and exactly one selector may start at 1: the one whose page
// is visible after the build. The box is 126 high, so the lowest selector, at offset 90 with a
// height of 28, ends at 118.
std::shared_ptr<RadioButton> selectorButton(const std::string& text, const std::string& key, float topOffset,
                                            std::int32_t value)
{
    auto button = node<RadioButton>();
    // Both states carry the same text, so only the colours tell a selected button from a cleared
    // one.
    button->textOn = text;
    button->textOff = text;
    button->controlId = key;
    placed(*button, Size(154, 28), {top(topOffset), left(5)});
    button->cornerRadius = 4;
    button->onColor = VLColor{92, 201, 244, 255};
    button->offColor = VLColor{54, 55, 58, 255};
    button->textOnColor = VLColor{255, 255, 255, 255};
    button->textOffColor = VLColor{255, 255, 255, 204};
    button->value = value;
    return button;
}

using MachineBuilder = void (*)(const std::string&, const std::string&, std::shared_ptr<View>&,
                                ParrowJQEditorFactory::Action);

// Looks up a machine's builder by its name in ParrowJQStates::Type. The keys must match those
// names letter for letter, case included: "dBUCK" is the key even though that machine's heading
// reads "dBUCKET".
const std::map<std::string, MachineBuilder>& machineBuilders()
{
    // The map is created on the first call and stays until the process ends. Only the reference is
    // static, so no destructor runs for the map at exit.
    static const auto& builders = *new std::map<std::string, MachineBuilder>{
        {"SPECTR", &ParrowJQEditorFactory::SpectralEffect}, {"REVERS", &ParrowJQEditorFactory::ReverseEffect},
        {"ICE", &ParrowJQEditorFactory::IceEffect},         {"LO-FI", &ParrowJQEditorFactory::LoFiEffect},
        {"FILTER", &ParrowJQEditorFactory::FilterEffect},   {"REVERB", &ParrowJQEditorFactory::ReverbEffect},
        {"dTAPE", &ParrowJQEditorFactory::DTapeEffect},     {"dBUCK", &ParrowJQEditorFactory::DBucketEffect},
        {"DIGITAL", &ParrowJQEditorFactory::DigitalEffect}, {"DRUM", &ParrowJQEditorFactory::DrumEffect},
        {"OILCAN", &ParrowJQEditorFactory::OilCanEffect},   {"MULTI", &ParrowJQEditorFactory::MultiEffect},
    };
    return builders;
}

// One channel's page: its header, its GENERAL page and its EFFECT page with
// the machine group, appended to `central`.
void buildChannel(std::size_t index, const std::shared_ptr<EditorModel>& model,
                  const std::shared_ptr<const Selectors>& selectors, const std::shared_ptr<View>& channelView,
                  const std::shared_ptr<View>& central, ParrowJQTriggerLists& lists)
{
    // Index 0 gives "1" and "[1]", index 1 gives "2" and "[2]"; the prefix starts the key of the
    // channel's controls.
    const std::string number = std::to_string(index + 1);
    const std::string prefix = "[" + number + "]";
    const Target target = index == 0 ? Channel1 : Channel2;

    // The position in the bar's vector is the tab's number: GENERAL is 0 and EFFECT is 1. The
    // show() calls and the tab function below count on that order.
    auto general = std::make_shared<Tab>();
    general->name = "GENERAL";
    general->icon = "tab_icon_control";
    general->isSelected = true;
    auto effect = std::make_shared<Tab>();
    effect->name = "EFFECT";
    effect->icon = "tab_icon_control";
    auto tabBar = std::make_shared<TabBar>(randomString(16), std::vector<std::shared_ptr<Tab>>{general, effect});

    // The channel and the tab of a control the pedal changed come forward.
    // Channel 2's selector is left alone while the routing disables it; the
    // tab is pressed either way.
    const auto show = [selectors, target, bar = std::weak_ptr<TabBar>(tabBar)](std::int32_t tab) {
        // show() only builds the action; the work inside runs later on the main thread, when the
        // device change arrives. Holding the selectors strongly makes no cycle, since they hold
        // buttons, pages and model weakly.
        return onMainThread([selectors, target, bar, tab] {
            const auto button = selectors->buttons[target].lock();
            // The enabled state follows the routing through the entry setup() adds to the dual
            // list. Channel 1 needs no such test, as nothing here disables its selector.
            if (button && (target == Channel1 || button->isEnabled))
                reveal(*selectors, target);
            if (const auto tabs = bar.lock())
                tabs->pressTab(tab);
        });
    };
    const auto showGeneral = show(0);
    const auto showEffect = show(1);

    auto generalPage = container();
    auto effectPage = container();
    auto body = container();
    auto header = container();
    channelView->childs = {body, header};

    placed(*channelView, Size(), {top(16), right(4), left(2), bottom(0)});
    // The body stops 40 above the bottom to leave room for the header with the tabs and the two
    // toggles.
    placed(*body, Size(), {top(0), right(0), left(0), bottom(40)});
    placed(*header, Size(-1, 40), {left(4), right(16), bottom(2)});
    for (const auto& page : {generalPage, effectPage}) {
        placed(*page, Size(560, -1), {top(0), bottom(0), left(10), right(10)});
        panelStyle(*page);
    }
    // This must agree with the tab marked isSelected above, or the bar would highlight one page
    // while the other is shown.
    effectPage->setVisibility(false);

    auto heading = ParrowJQEditorFactory::createGroupLabel("DELAY " + number);
    heading->fontSize = 18;
    heading->opacity = 0.6f;
    heading->constraints = {left(24), top(16)};
    generalPage->childs.push_back(heading);
    // Gives each GENERAL control the reveal of tab 0, so a change made on the pedal brings this
    // page forward. The reference captures are fine only because the lambda is not kept beyond
    // this function.
    const auto addGeneral = [&](std::shared_ptr<Control> made) {
        made->onDeviceChange = showGeneral;
        generalPage->childs.push_back(std::move(made));
    };
    // GENERAL keys are the channel prefix and a word with no machine name between them, such as
    // "[1]TYPE". That key is also the name setup() registers the channel's type trigger under. The
    // trailing true on other rows marks a control as assignable; EFFECT TYPE, TIME and REPEATS go
    // without it.
    addGeneral(control<List>("EFFECT TYPE", prefix + "TYPE", Size(100, 75), {left(155), centerY(-32)}));
    addGeneral(control<List>("TAP DIV", prefix + "TAP DIV", Size(100, 75), {left(270), centerY(-32)}, true));
    addGeneral(control<List>("SWELL", prefix + "SWELL", Size(100, 75), {left(155), centerY(50)}, true));
    addGeneral(control<List>("DUCK RELEASE", prefix + "DUCK RELEASE", Size(100, 75), {left(270), centerY(50)}, true));
    addGeneral(control<Knob>("TIME", prefix + "TIME", Size(112.2f, 127.92f), {centerY(25), left(32)}));
    addGeneral(control<Knob>("REPEATS", prefix + "REPEATS", Size(100, 85), {centerY(0), left(375)}));
    addGeneral(control<Knob>("DUCK", prefix + "DUCK", Size(100, 85), {centerY(0), left(460)}, true));
    body->childs.push_back(generalPage);

    // The group holds one view for each machine and shows one at a time. The views are built up
    // front, so changing the machine only switches the group's state.
    auto machines = node<Group>();
    machines->cornerRadius = 10;
    machines->constraints = {top(0), bottom(0), left(0), right(0)};
    effectPage->childs.push_back(machines);

    // Type maps a machine's name to its number. The name selects the builder and goes into the
    // control keys, while the number becomes the group's state.
    for (const auto& [name, type] : ParrowJQStates::Type) {
        auto machineView = container();
        machineView->constraints = machines->constraints;
        // A machine in the table without a builder still gets its empty view, so the group has a
        // state for each number the table lists.
        if (const auto builder = machineBuilders().find(name); builder != machineBuilders().end())
            builder->second(name, prefix, machineView, showEffect);
        machines->states[std::to_string(type)] = machineView;
    }

    // The machine switch: the group shows the view of the channel's machine.
    auto& typeList = index == 0 ? lists.type1TriggerListPRJQ : lists.type2TriggerListPRJQ;
    typeList.push_back([weak = std::weak_ptr<Group>(machines)](std::int32_t v) {
        const auto group = weak.lock();
        // The states are keyed by the number as text, hence the conversion. A trigger that repeats
        // the current machine is dropped here and does not set the state again.
        if (group && group->activeState != std::to_string(v))
            group->setState(v);
    });

    body->childs.push_back(effectPage);
    central->childs.push_back(channelView);

    placed(*tabBar, Size(-1, 40), {left(16), centerY(0)});
    tabBar->setFunctionToTabs(
        [general = std::weak_ptr<View>(generalPage), effect = std::weak_ptr<View>(effectPage)](std::int32_t tab) {
            // Numbers other than 0 and 1 leave both pages untouched.
            if (tab != 0 && tab != 1)
                return;
            const auto generalView = general.lock();
            const auto effectView = effect.lock();
            // Both pages are checked before either is changed, so the switch cannot hide one page
            // without showing the other.
            if (!generalView || !effectView)
                return;
            if (tab == 0) {
                generalView->setVisibility(true);
                effectView->setVisibility(false);
            } else {
                generalView->setVisibility(false);
                effectView->setVisibility(true);
            }
        });
    header->childs.push_back(tabBar);
    header->childs.push_back(setupToggle(model));
    header->childs.push_back(assignToggle(model));
}

} // namespace

// ---- Triggers ----------------------------------------------------------------------------

void ParrowJQListTrigger::operator()(std::int32_t value, const std::shared_ptr<Control>&) const
{
    if (!lists)
        return;
    // The active channel has one task rather than a list, and no word table applies to it, so this
    // case returns before the lookup below.
    if (which == Which::ActiveChannel) {
        // Calling an empty std::function throws, so a task that has not been set is skipped.
        if (lists->activeChannelTriggerTaskPRJQ)
            lists->activeChannelTriggerTaskPRJQ(value);
        return;
    }
    // A number the pedal's tables have no word for leaves the texts as they
    // are; it is logged here, once for the whole list.
    const bool dual = which == Which::Dual;
    // Both channels share the machine table; only the routing has its own.
    const auto& words = dual ? ParrowJQStates::DualReverse : ParrowJQStates::TypeReverse;
    // The entries still run after the log line, because not all of them need a word. For a
    // non-zero routing the table lacks, the DUAL/MIXER text stays as it was but the DELAY 2
    // selector is still enabled.
    if (words.find(value) == words.end())
        logMissingWord(dual ? "routing word" : "machine name", value);
    // This is a reference to the live list, so an entry must not add to the same list while it
    // runs: growing the vector would invalidate the loop's iterators.
    const auto& entries = which == Which::Type1   ? lists->type1TriggerListPRJQ
                          : which == Which::Type2 ? lists->type2TriggerListPRJQ
                                                  : lists->dualTriggerListPRJQ;
    for (const auto& entry : entries)
        if (entry)
            entry(value);
}

// ---- Helpers -----------------------------------------------------------------------------

void ParrowJQEditorFactory::createAbsoluteControlId(const std::string& channelPrefix, const std::string& caption,
                                                    const std::string& machineName, std::string& out)
{
    // The caption comes before the machine in this function's parameters but after it in the call
    // below; swapping the two yields a wrong key that still compiles. For "[1]", "GRIT" and "ICE"
    // the result is "[1]ICE GRIT". The output is overwritten, so one string can serve several
    // calls.
    std::string key;
    createAbsoluteParamName(machineName, caption, key);
    out = channelPrefix + key;
}

std::shared_ptr<Label> ParrowJQEditorFactory::createGroupLabel(std::string text)
{
    // The qualification is needed: inside the class the bare name finds this very member, which
    // would then call itself without end.
    return Editor::createGroupLabel(std::move(text));
}

std::shared_ptr<Button> ParrowJQEditorFactory::addDefaultSquareButton(std::string key, std::string caption,
                                                                      std::string onText, std::string offText)
{
    auto button = node<Button>();
    button->size = Size(100, 65);
    button->cornerRadius = 4;
    onOffColours(*button);
    button->controlId = std::move(key);
    button->name = std::move(caption);
    button->textOn = std::move(onText);
    button->textOff = std::move(offText);
    return button;
}

std::shared_ptr<View> ParrowJQEditorFactory::createWideGroupView()
{
    auto view = container();
    placed(*view, Size(560, -1), {top(0), bottom(0), left(10), right(10)});
    panelStyle(*view);
    return view;
}

bool ParrowJQEditorFactory::viewIsControlType(const std::shared_ptr<View>& view)
{
    // A null view counts as not being a control. Children are not looked at, so a container full
    // of knobs gives false.
    return view && isControlKind(view->viewType);
}

// ---- The build ---------------------------------------------------------------------------

void setupParrowJQ(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                   ExpressionMap expressions)
{
    ParrowJQEditorFactory::setup(std::move(model), std::move(parameters), std::move(values), std::move(expressions));
}

void ParrowJQEditorFactory::setup(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                                  ExpressionMap expressions)
{
    if (!model)
        return;
    // Shared by the four triggers registered below. Entries run in the order they are added: for a
    // channel's type, the selector's text first and the machine switch from buildChannel last.
    auto lists = std::make_shared<ParrowJQTriggerLists>();
    auto selectors = std::make_shared<Selectors>();
    selectors->model = model;

    model->controlPanel = container();

    auto frame = container();
    placed(*frame, Size(-1, 240), {centerY(0), left(0), right(0)});
    auto logo = std::make_shared<ImageView>(randomString(16), "parrow_jq_editor_logo");
    placed(*logo, Size(-1, 50.4f), {top(0), centerX(0)});
    auto selectorBox = container();
    placed(*selectorBox, Size(164, 126), {top(60), left(10)});
    panelStyle(*selectorBox);
    frame->childs = {logo, selectorBox};

    // DELAY 1 alone starts at 1, matching channel 1 as the page left visible by this build.
    auto delay1 = selectorButton("DELAY 1", "EFFECT 1", 8, 1);
    selectorBox->childs.push_back(delay1);
    lists->type1TriggerListPRJQ.push_back(textFeed(delay1, ParrowJQStates::TypeReverse));

    auto dualMixer = selectorButton("DUAL/MIXER", "DUAL/MIXER", 50, 0);
    selectorBox->childs.push_back(dualMixer);
    lists->dualTriggerListPRJQ.push_back(textFeed(dualMixer, ParrowJQStates::DualReverse));

    auto delay2 = selectorButton("DELAY 2", "EFFECT 2", 90, 0);
    selectorBox->childs.push_back(delay2);
    // Routing OFF leaves channel 2 nothing to do: its selector goes grey.
    lists->dualTriggerListPRJQ.push_back([weak = std::weak_ptr<Control>(delay2)](std::int32_t v) {
        if (const auto button = weak.lock())
            button->setEnabled(v != 0);
    });
    lists->type2TriggerListPRJQ.push_back(textFeed(delay2, ParrowJQStates::TypeReverse));

    auto central = container();
    central->constraints = {top(0), left(0), right(0), bottom(0)};
    auto channel1 = container();
    auto channel2 = container();

    // The action is made before the selectors are filled. It holds the shared object and not a
    // copy, so it sees the buttons and pages once they are stored further down.
    const Action pressDualMixer = [selectors] { reveal(*selectors, Mixer); };
    auto mixer = createTabMixerMode(model, pressDualMixer, *lists);

    // The button has to exist before its page, since the page's controls come forward through it.
    // Its looks and place can follow later because both sides share the same object.
    auto globalsButton = node<RadioButton>();
    auto globals = createGlobalsView(globalsButton);
    // Channel 2, the globals and the mixer are all hidden before the build ends. If one stayed
    // visible, its first click would be ignored, because select() returns when the page already
    // shows.
    channel2->setVisibility(false);

    frame->childs.push_back(globalsButton);
    placed(*globalsButton, Size(170, 28), {left(8), bottom(0)});
    globalsButton->textOn = "GLOBALS";
    globalsButton->textOff = "GLOBALS";
    globalsButton->controlId = "Globals";
    globalsButton->cornerRadius = 10;
    globalsButton->onColor = VLColor{92, 201, 244, 255};
    globalsButton->offColor = VLColor{75, 76, 77, 255};
    globalsButton->textOnColor = VLColor{255, 255, 255, 255};
    globalsButton->textOffColor = VLColor{255, 255, 255, 255};
    globalsButton->value = 0;

    // Both lists follow Target and not the order on screen: DELAY 2 is slot 1 although DUAL/MIXER
    // sits above it in the box. A swap here would open the wrong page without any error.
    selectors->buttons = {delay1, delay2, dualMixer, globalsButton};
    selectors->pages = {channel1, channel2, mixer, globals};
    const auto handler = [selectors](Target target) {
        return [selectors, target](std::shared_ptr<Control> pressed) { select(*selectors, target, pressed); };
    };
    delay1->onPressed = handler(Channel1);
    dualMixer->onPressed = handler(Mixer);
    delay2->onPressed = handler(Channel2);
    globalsButton->onPressed = handler(Globals);

    model->controlPanel->childs.push_back(frame);

    buildChannel(0, model, selectors, channel1, central, *lists);
    buildChannel(1, model, selectors, channel2, central, *lists);

    mixer->setVisibility(false);
    mixer->constraints = {left(4), right(16), top(16), bottom(0)};
    central->childs.push_back(globals);
    central->childs.push_back(mixer);

    using Which = ParrowJQListTrigger::Which;
    // The model and the lists are captured by reference for use within this function. The trigger
    // itself receives its own shared pointer to the lists, which keeps them alive after the build.
    const auto trigger = [&model, &lists](const std::string& name, Which which) {
        model->setTrigger(name, std::make_shared<Trigger>(name, nullptr, ParrowJQListTrigger{lists, which}));
    };
    trigger("[1]TYPE", Which::Type1);
    trigger("[2]TYPE", Which::Type2);
    trigger("DUAL", Which::Dual);
    // The pedal's active channel comes forward; the routing is not asked.
    lists->activeChannelTriggerTaskPRJQ = [selectors](std::int32_t v) {
        // Values other than 1 and 2 leave the current page open.
        if (v == 1)
            reveal(*selectors, Channel1);
        else if (v == 2)
            reveal(*selectors, Channel2);
    };
    trigger("active channel", Which::ActiveChannel);

    model->centralView = central;
    model->isCustomCentralPanel = true;

    // The fills come after the views, handlers and triggers are in place, so whatever they set off
    // meets a complete editor. The parameters are moved from here and must not be read afterwards.
    model->fillControlList(paramsToMap(std::move(parameters)));
    model->fillWithValues(values);
    model->fillWithExpression(expressions);
}

} // namespace Editor
