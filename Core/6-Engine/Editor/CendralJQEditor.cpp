// The Cendral JQ editor's frame: the control panel with the page buttons, the
// central view with its four pages and the switching between them, the two
// reverb channels, and the triggers that make the editor follow its pedal.

#include "Editor/CendralJQEditor.h"

#include "ParameterTables/CendralJQStates.h"
#include "Editor/EditorLayout.h"
#include "Logger.h"
#include "Utils/ThreadPool.h"

#include <array>
#include <cstdint>
#include <utility>

namespace Editor {

namespace CendralJQLayout {

// The key is the view's address, so it is unique among live views, and registering the same view
// again replaces its earlier listener. Nothing here removes an entry when its view goes, which is
// why the listeners stored under these keys hold their view weakly and do nothing once it is gone.
std::int64_t listenerKey(const View& view) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&view)); }

// Links both ways: the toggle passes its state to the model, and the model's listener brings the
// toggle back in line when the state changes elsewhere. Both ends are weak because the model owns
// the view tree that the toggle sits in; a strong model pointer inside the toggle would close a
// cycle and keep the whole editor alive.
void connectToggle(const std::shared_ptr<ToggleButton>& toggle, const std::shared_ptr<EditorModel>& model)
{
    toggle->stateFunction = [weak = std::weak_ptr<EditorModel>(model)](State state) {
        if (const auto target = weak.lock())
            target->setState(state);
    };
    model->stateListeners[listenerKey(*toggle)] = [weak = std::weak_ptr<ToggleButton>(toggle)](State state) {
        if (const auto target = weak.lock())
            target->updateAccordingState(state);
    };
}

// Acts as a press made from code. The value must be 1 before `onPressed` runs, since the callback
// from `pageSwitch` ignores a button with another value. That callback then decides what happens:
// it switches the page, leaves a page that is already shown alone, or puts a disabled button back
// to 0.
void selectPage(const std::shared_ptr<RadioButton>& button)
{
    button->setValue(1, false);
    if (button->onPressed)
        button->onPressed(button);
}

// Selects a page and then, for `tab` 0 or more, a tab on it. The mixer has no tab bar of its own
// and passes an empty `bar` with -1. The weak pointers are locked inside the task, not before it,
// so an editor closed in the meantime is neither kept alive nor touched.
void selectPageOnMainThread(const std::weak_ptr<RadioButton>& button, const std::weak_ptr<TabBar>& bar,
                            std::int32_t tab)
{
    performOnMainThread([button, bar, tab] {
        if (const auto target = button.lock())
            selectPage(target);
        if (tab < 0)
            return;
        if (const auto target = bar.lock())
            target->pressTab(tab);
    });
}

// An empty result means that the number has no word; `wordOnDisplay` relies on this to tell an
// unknown number from a known one.
std::string machineWord(std::int32_t machine)
{
    const auto found = CendralJQStates::TypeReverse.find(machine);
    return found == CendralJQStates::TypeReverse.end() ? std::string() : found->second;
}

} // namespace CendralJQLayout

namespace {

using CendralJQLayout::selectPage;
using CendralJQLayout::selectPageOnMainThread;

void debugText(const std::string& text) { Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, text); }

// Has the same signature and the same empty result as `machineWord`, so that `wordOnDisplay` can
// take either as a plain function pointer.
std::string routingWord(std::int32_t routing)
{
    const auto found = CendralJQStates::DualReverse.find(routing);
    return found == CendralJQStates::DualReverse.end() ? std::string() : found->second;
}

// Shows the pedal's word for a reported number on a page button's display. A
// number without a word leaves the display as it is.
CendralJQTriggerLists::Task wordOnDisplay(const std::shared_ptr<RadioButton>& button, std::string (*word)(std::int32_t),
                                          const char* what)
{
    // `what` is kept as a bare pointer for as long as the task lives, so callers must pass a
    // string literal or other text that outlasts it.
    return [weak = std::weak_ptr<RadioButton>(button), word, what](std::int32_t v) {
        const auto target = weak.lock();
        if (!target)
            return;
        auto text = word(v);
        if (text.empty()) {
            debugText(std::string("Cendral JQ editor: no ") + what + " word for " + std::to_string(v));
            return;
        }
        if (target->onStringValueChanged)
            target->onStringValueChanged(std::move(text));
    };
}

// `parameter` becomes the control id and `text` the caption for both the on and the off state; the
// two differ for the reverb buttons ("EFFECT 1" against "REVERB 1"). The caller sets the starting
// value and later the press callback.
std::shared_ptr<RadioButton> pageButton(const std::string& parameter, const std::string& text, float top)
{
    auto button = std::make_shared<RadioButton>(randomString(16));
    button->controlId = parameter;
    button->textOn = text;
    button->textOff = text;
    // Sized for the 164 by 126 page box: 5 + 154 leaves 5 free at the right, and the lowest
    // button, at top 90, ends at 90 + 28 = 118. The tops in use, 8, 50 and 90, keep the 28-high
    // buttons apart.
    button->size = Size(154, 28);
    button->constraints = {Constraint(ConstraintSource::Top, top), Constraint(ConstraintSource::Left, 5)};
    button->cornerRadius = 4;
    button->onColor = VLColor{92, 201, 244, 255};
    button->offColor = VLColor{54, 55, 58, 255};
    button->textOnColor = VLColor{255, 255, 255, 255};
    button->textOffColor = VLColor{255, 255, 255, 204};
    return button;
}

// Weak copies for callbacks that are stored in the very buttons they refer to. With shared
// pointers each button would own all four, itself included, and none would be freed.
template <class T, std::size_t N>
std::array<std::weak_ptr<T>, N> weakAll(const std::array<std::shared_ptr<T>, N>& all)
{
    std::array<std::weak_ptr<T>, N> weak;
    for (std::size_t i = 0; i < N; ++i)
        weak[i] = all[i];
    return weak;
}

// The press callback of page button `mine`. Buttons in the order REVERB 1,
// DUAL/MIXER, REVERB 2, GLOBALS; pages in the order channel 1, channel 2,
// mixer, globals.
Control::ControlCallback pageSwitch(std::size_t mine, const std::array<std::shared_ptr<RadioButton>, 4>& buttons,
                                    const std::array<std::shared_ptr<View>, 4>& pages,
                                    const std::shared_ptr<EditorModel>& model)
{
    // The two orders differ in the middle: button 1 (DUAL/MIXER) shows page 2, the mixer, and
    // button 2 (REVERB 2) shows page 1, channel 2. Moving an entry in the button or page array
    // means changing this table too.
    static constexpr std::size_t pageOfButton[] = {0, 2, 1, 3};
    return [mine, buttons = weakAll(buttons), pages = weakAll(pages),
            weakModel = std::weak_ptr<EditorModel>(model)](std::shared_ptr<Control> pressed) {
        // A button that goes to 0 switches nothing; only the one that becomes 1 brings up a page.
        if (!pressed || pressed->value != 1)
            return;
        // A disabled button's page is not the pedal's now (REVERB 2 while
        // DUAL ROUTING is off): a report that selects it leaves the page shown.
        if (!pressed->isEnabled.load()) {
            // Back to 0, or this button would stay lit next to the one whose page is still shown.
            // The other buttons have not been changed yet at this point.
            pressed->setValue(0, false);
            return;
        }
        const std::size_t shown = pageOfButton[mine];
        const auto page = pages[shown].lock();
        // Returning early when the page is already up also leaves the editor state alone, so a
        // repeated report for the shown page does not end a heel or toe setup in progress.
        if (!page || page->isVisible)
            return;
        // The exclusive choice is made here by hand because the buttons do not share a parent:
        // three sit in the page box, GLOBALS directly in the panel's body.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (i != mine)
                if (const auto other = buttons[i].lock())
                    other->setValue(0, false);
        // A real page change drops whatever state the editor was in, so a setup begun on one page
        // is not carried over to the next.
        if (const auto target = weakModel.lock())
            target->setState(State::Normal);
        // Sets all pages, not just the old and the new one, so one page at most is visible
        // whatever was shown before. For DUAL/MIXER, `mine` is 1 and `shown` is 2: the mixer gets
        // true, the other three false.
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (const auto view = pages[i].lock())
                view->setVisibility(i == shown);
    };
}

// Builds a trigger that runs one of the task lists, chosen by member pointer, in the order the
// tasks were added. The list is read when the trigger fires, so tasks added after this call run as
// well. The captured shared pointer keeps the lists alive after the setup returns. A task must not
// add to the list it is running from, as that would invalidate the loop.
std::shared_ptr<Trigger> triggerOf(const std::string& name, const std::shared_ptr<CendralJQTriggerLists>& lists,
                                   std::vector<CendralJQTriggerLists::Task> CendralJQTriggerLists::*list)
{
    return std::make_shared<Trigger>(name, nullptr, [lists, list](std::int32_t v, std::shared_ptr<Control>) {
        // An empty `std::function` throws when called, hence the test before each call.
        for (const auto& task : (*lists).*list)
            if (task)
                task(v);
    });
}

} // namespace

// Fills one reverb channel's page and adds it to the central view. `channel` counts from 0, while
// captions and parameter names count from 1; any value but 0 uses REVERB 2's button and the second
// type list. `lists` is used only during the call, so a plain reference is enough.
void createCendralJQChannel(std::int32_t channel, std::shared_ptr<View> channelView,
                            const std::shared_ptr<View>& centralView, const std::shared_ptr<EditorModel>& model,
                            const std::shared_ptr<RadioButton>& reverb1, const std::shared_ptr<RadioButton>& reverb2,
                            CendralJQTriggerLists& lists)
{
    auto generalTab = std::make_shared<Tab>();
    auto effectTab = std::make_shared<Tab>();
    auto tabBar = std::make_shared<TabBar>(randomString(16), std::vector<std::shared_ptr<Tab>>{generalTab, effectTab});
    // Must agree with the pages' starting visibility: `effectPage` is hidden below and
    // `generalPage` is not.
    generalTab->isSelected = true;

    // Channel 0 gives "[1]" and channel 1 gives "[2]", so the second channel's type list gets the
    // id "[2]TYPE", the same name as the trigger that `setupCendralJQ` registers.
    const std::string prefix = "[" + std::to_string(channel + 1) + "]";
    auto generalPage = container();
    auto effectPage = container();

    const std::weak_ptr<RadioButton> ownButton = channel != 0 ? reverb2 : reverb1;
    const std::weak_ptr<TabBar> weakBar = tabBar;
    // Given to this channel's controls as `onDeviceChange`: it brings up the channel's own page
    // and then the tab that holds the control, 0 for GENERAL and 1 for EFFECT. Both steps are
    // needed, as the control may be on a hidden tab of a hidden page.
    std::function<void()> generalCallback = [ownButton, weakBar] { selectPageOnMainThread(ownButton, weakBar, 0); };
    std::function<void()> effectCallback = [ownButton, weakBar] { selectPageOnMainThread(ownButton, weakBar, 1); };

    auto pageArea = container();
    auto tabStrip = container();
    channelView->childs.push_back(pageArea);
    channelView->childs.push_back(tabStrip);
    tabStrip->size = Size(-1, 40);
    channelView->constraints = {Constraint(ConstraintSource::Top, 16), Constraint(ConstraintSource::Right, 4),
                                Constraint(ConstraintSource::Left, 2), Constraint(ConstraintSource::Bottom, 0)};
    // The 40 left free at the bottom is the height of `tabStrip`; change the two together or the
    // pages and the tabs overlap or drift apart.
    pageArea->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Right, 0),
                             Constraint(ConstraintSource::Left, 0), Constraint(ConstraintSource::Bottom, 40)};
    tabStrip->constraints = {Constraint(ConstraintSource::Left, 4), Constraint(ConstraintSource::Right, 16),
                             Constraint(ConstraintSource::Bottom, 2)};

    generalTab->icon = "tab_icon_control";
    generalTab->name = "GENERAL";

    auto heading = createGroupLabel("REVERB " + std::to_string(channel + 1));
    heading->fontSize = 18;
    heading->opacity = 0.6f;
    generalPage->childs.push_back(heading);
    heading->constraints = {Constraint(ConstraintSource::Left, 24), Constraint(ConstraintSource::Top, 16)};

    generalPage->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Bottom, 0),
                                Constraint(ConstraintSource::Left, 10), Constraint(ConstraintSource::Right, 10)};
    generalPage->size = Size(560, -1);
    panelStyle(*generalPage);

    // Sets what the general controls share and returns them as plain `Control`, so anything
    // specific to a `List` or `Knob` has to be set before the call. Caption and parameter are
    // separate because they can differ: "INFINITE MODE" is shown for "INF MODE". It captures by
    // reference and must not outlive this function.
    const auto common = [&](std::shared_ptr<Control> control, const std::string& caption, const std::string& parameter,
                            Size size, Constraint first, Constraint second) {
        control->size = size;
        control->name = caption;
        control->controlId = prefix + parameter;
        control->constraints = {first, second};
        control->onDeviceChange = generalCallback;
        return control;
    };
    using S = ConstraintSource;
    generalPage->childs.push_back(common(std::make_shared<List>(randomString(16)), "EFFECT TYPE", "TYPE", Size(100, 75),
                                         Constraint(S::Left, 150), Constraint(S::CenterY, -32)));
    generalPage->childs.push_back(common(std::make_shared<List>(randomString(16)), "INFINITE MODE", "INF MODE",
                                         Size(100, 75), Constraint(S::Left, 150), Constraint(S::CenterY, 58)));
    generalPage->childs.push_back(common(std::make_shared<Knob>(randomString(16)), "DECAY", "Decay",
                                         Size(112.2f, 127.92f), Constraint(S::CenterY, 25), Constraint(S::Left, 32)));
    generalPage->childs.push_back(common(std::make_shared<Knob>(randomString(16)), "PRE-DELAY", "Pre-Delay",
                                         Size(100, 85), Constraint(S::Top, 20), Constraint(S::Left, 250)));
    generalPage->childs.push_back(common(std::make_shared<Knob>(randomString(16)), "TONE", "Tone", Size(100, 85),
                                         Constraint(S::Top, 20), Constraint(S::Left, 350)));
    auto lowEnd = common(std::make_shared<Knob>(randomString(16)), "LOW END", "LOW END", Size(100, 85),
                         Constraint(S::Top, 110), Constraint(S::Left, 250));
    lowEnd->isAssignable = true;
    // Hidden while the heel and toe positions are being set up.
    model->stateListeners[CendralJQLayout::listenerKey(*lowEnd)] = [weak = std::weak_ptr<Control>(lowEnd)](State s) {
        const auto knob = weak.lock();
        if (!knob)
            return;
        // Every state other than the two setups shows the knob again, including the `Normal` that
        // a page switch sets. The field is written directly, so `onSettingsChanged` is called by
        // hand afterwards to pass the change on.
        knob->isVisible = s != State::HeelSetup && s != State::ToeSetup;
        if (knob->onSettingsChanged)
            knob->onSettingsChanged();
    };
    generalPage->childs.push_back(lowEnd);
    generalPage->childs.push_back(common(std::make_shared<Knob>(randomString(16)), "MOD", "Mod", Size(100, 85),
                                         Constraint(S::Top, 110), Constraint(S::Left, 350)));
    pageArea->childs.push_back(generalPage);

    effectTab->icon = "tab_icon_control";
    effectTab->name = "EFFECT";
    effectPage->constraints = {Constraint(S::Top, 0), Constraint(S::Bottom, 0)};
    effectPage->isVisible = false;
    effectPage->constraints.emplace_back(S::Left, 10);
    effectPage->constraints.emplace_back(S::Right, 10);
    effectPage->size = Size(560, -1);
    panelStyle(*effectPage);

    auto group = std::make_shared<Group>(randomString(16));
    group->cornerRadius = 10;
    group->constraints = {Constraint(S::Top, 0), Constraint(S::Bottom, 0), Constraint(S::Left, 0),
                          Constraint(S::Right, 0)};
    effectPage->childs.push_back(group);

    const auto& builders = cendralJQMachineBuilders();
    // The builder's index is the machine number: its view is stored under that number as text, and
    // the type task below selects by the reported number. A report of 3 shows what `builders[3]`
    // made, so the builders must stay in the order of the pedal's numbers.
    for (std::size_t k = 0; k < builders.size(); ++k) {
        auto machineView = container();
        machineView->constraints = group->constraints;
        // All machines are built up front, not on first use, so the controls of machines that are
        // not showing exist too when the model is filled.
        builders[k](prefix, machineView, effectCallback);
        group->states[std::to_string(k)] = machineView;
    }
    (channel == 0 ? lists.type1TriggerList : lists.type2TriggerList)
        .push_back([weak = std::weak_ptr<Group>(group)](std::int32_t v) {
            const auto target = weak.lock();
            // `activeState` is text, like the keys of `states`, so the number is converted before
            // comparing. A repeated report of the current machine then does not set the state
            // again.
            if (target && target->activeState != std::to_string(v))
                target->setState(v);
        });

    pageArea->childs.push_back(effectPage);
    centralView->childs.push_back(channelView);

    tabBar->constraints = {Constraint(S::Left, 16), Constraint(S::CenterY, 0)};
    tabBar->size = Size(-1, 40);
    // The indexes follow the order given to the `TabBar` constructor: 0 is GENERAL, 1 is EFFECT.
    // Any other index is ignored, as it would otherwise hide both pages.
    tabBar->setFunctionToTabs(
        [general = std::weak_ptr<View>(generalPage), effect = std::weak_ptr<View>(effectPage)](std::int32_t t) {
            if (t != 0 && t != 1)
                return;
            if (const auto page = general.lock())
                page->setVisibility(t == 0);
            if (const auto page = effect.lock())
                page->setVisibility(t == 1);
        });
    tabStrip->childs.push_back(tabBar);

    auto heelToe = std::make_shared<ToggleButton>(randomString(16));
    heelToe->type = 0;
    // Each channel makes its own pair of toggles, yet all of them are tied to the one state of the
    // model. The listeners are what keeps the pair on the hidden channel in step with the pair
    // being used.
    CendralJQLayout::connectToggle(heelToe, model);
    heelToe->constraints = {Constraint(S::CenterY, 0), Constraint(S::Right, 0)};
    heelToe->size = Size(118, 24);
    auto assign = std::make_shared<ToggleButton>(randomString(16));
    assign->type = 1;
    CendralJQLayout::connectToggle(assign, model);
    // Leaves room for the heel/toe toggle at the right edge: that one is 118 wide, so an offset of
    // 136 puts a gap of 18 between them.
    assign->constraints = {Constraint(S::CenterY, 0), Constraint(S::Right, 136)};
    assign->size = Size(78, 24);
    assign->param1Label = "P1";
    assign->param2Label = "P2";
    tabStrip->childs.push_back(heelToe);
    tabStrip->childs.push_back(assign);
}

// Builds the whole editor into `model` and does nothing for a null one. The order matters: views
// first, then the press callbacks that need all four pages, then the triggers, and the values
// last.
void setupCendralJQ(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                    ExpressionMap expressions)
{
    if (!model)
        return;
    // This editor's own lists: its triggers reach its own views only.
    auto lists = std::make_shared<CendralJQTriggerLists>();

    model->controlPanel = container();

    auto logo = std::make_shared<ImageView>(randomString(16), "cendral_jq_editor_logo");
    logo->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::CenterX, 0)};
    logo->size = Size(-1, 50.4f);
    auto body = container();
    body->childs.push_back(logo);
    body->constraints = {Constraint(ConstraintSource::CenterY, 0), Constraint(ConstraintSource::Left, 0),
                         Constraint(ConstraintSource::Right, 0)};
    body->size = Size(-1, 240);
    auto pageBox = container();
    pageBox->constraints = {Constraint(ConstraintSource::Top, 60), Constraint(ConstraintSource::Left, 10)};
    pageBox->size = Size(164, 126);
    panelStyle(*pageBox);
    body->childs.push_back(pageBox);

    auto reverb1 = pageButton("EFFECT 1", "REVERB 1", 8);
    // Starts lit to match the first channel's page, which is not hidden during the build as
    // channel 2 and the mixer are. Writing the field runs no callback; `onPressed` is not set yet.
    reverb1->value = 1;
    pageBox->childs.push_back(reverb1);
    lists->type1TriggerList.push_back(wordOnDisplay(reverb1, &CendralJQLayout::machineWord, "machine"));

    auto mixerButton = pageButton("DUAL/MIXER", "DUAL/MIXER", 50);
    mixerButton->value = 0;
    pageBox->childs.push_back(mixerButton);
    lists->dualTriggerList.push_back(wordOnDisplay(mixerButton, &routingWord, "routing"));

    auto central = container();
    central->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Left, 0),
                            Constraint(ConstraintSource::Right, 0), Constraint(ConstraintSource::Bottom, 0)};
    // Both channel views are made empty here and filled much later, because the routing task below
    // and the page array need the pointers before `createCendralJQChannel` runs.
    auto channel1 = container();
    auto channel2 = container();

    auto reverb2 = pageButton("EFFECT 2", "REVERB 2", 90);
    reverb2->value = 0;
    reverb2->isEnabled = true;
    reverb2->disabledHint = CendralJQLayout::reverb2Hint;
    pageBox->childs.push_back(reverb2);
    // DUAL ROUTING off: REVERB 2 is greyed, and its page, when shown (a pedal
    // plugged back with the routing off), gives way to REVERB 1's.
    lists->dualTriggerList.push_back([weak = std::weak_ptr<RadioButton>(reverb2),
                                      reverb1 = std::weak_ptr<RadioButton>(reverb1),
                                      page = std::weak_ptr<View>(channel2)](std::int32_t v) {
        const auto target = weak.lock();
        if (!target)
            return;
        // Any routing but 0 enables the button. With 0 it is disabled first, and then REVERB 1 is
        // selected only if channel 2 is the page shown; its press callback clears REVERB 2 and
        // swaps the pages. With the mixer or the globals showing, the page stays as it is.
        target->setEnabled(v != 0);
        const auto shown = page.lock();
        if (v == 0 && shown && shown->isVisible.load())
            if (const auto first = reverb1.lock())
                selectPage(first);
    });
    lists->type2TriggerList.push_back(wordOnDisplay(reverb2, &CendralJQLayout::machineWord, "machine"));

    // The callback selects the mixer's page button only: the empty bar and -1 stand for no tab.
    auto mixer = createTabMixerMode(
        model, [weak = std::weak_ptr<RadioButton>(mixerButton)] { selectPageOnMainThread(weak, {}, -1); }, *lists);

    auto globalsButton = std::make_shared<RadioButton>(randomString(16));
    auto globals = createGlobalsView(globalsButton);

    channel2->setVisibility(false);

    auto irManager = std::make_shared<IRButton>(randomString(16), "IR MANAGER");
    irManager->constraints = {Constraint(ConstraintSource::Left, 8), Constraint(ConstraintSource::Bottom, 2)};
    irManager->size = Size(100, 24);
    body->childs.push_back(irManager);

    body->childs.push_back(globalsButton);
    globalsButton->controlId = "Globals";
    globalsButton->textOn = "GLOBALS";
    globalsButton->textOff = "GLOBALS";
    globalsButton->size = Size(65, 28);
    globalsButton->constraints = {Constraint(ConstraintSource::Right, 5), Constraint(ConstraintSource::Bottom, 0)};
    globalsButton->value = 0;
    globalsButton->cornerRadius = 10;
    globalsButton->onColor = VLColor{92, 201, 244, 255};
    globalsButton->offColor = VLColor{75, 76, 77, 255};
    globalsButton->textOnColor = VLColor{255, 255, 255, 255};
    globalsButton->textOffColor = VLColor{255, 255, 255, 255};
    globalsButton->weight = 1;

    // These two orders are the ones `pageOfButton` translates between. A fifth page would need an
    // entry in both arrays and in that table, and the array sizes in `pageSwitch` changed.
    const std::array<std::shared_ptr<RadioButton>, 4> buttons = {reverb1, mixerButton, reverb2, globalsButton};
    const std::array<std::shared_ptr<View>, 4> pages = {channel1, channel2, mixer, globals};
    // Done only now because each callback refers to all buttons and all pages. Until this loop has
    // run, `selectPage` would light a button without changing the page.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->onPressed = pageSwitch(i, buttons, pages, model);

    model->controlPanel->childs.push_back(body);

    createCendralJQChannel(0, channel1, central, model, reverb1, reverb2, *lists);
    createCendralJQChannel(1, channel2, central, model, reverb1, reverb2, *lists);

    mixer->isVisible = false;
    mixer->constraints = {Constraint(ConstraintSource::Left, 4), Constraint(ConstraintSource::Right, 16),
                          Constraint(ConstraintSource::Top, 16), Constraint(ConstraintSource::Bottom, 0)};
    central->childs.push_back(globals);
    central->childs.push_back(mixer);

    auto& triggers = model->getTriggers();
    // The triggers share one `lists` object and own it from here on; the local pointer goes when
    // the setup returns.
    triggers["[1]TYPE"] = triggerOf("[1]TYPE", lists, &CendralJQTriggerLists::type1TriggerList);
    triggers["[2]TYPE"] = triggerOf("[2]TYPE", lists, &CendralJQTriggerLists::type2TriggerList);
    triggers["DUAL"] = triggerOf("DUAL", lists, &CendralJQTriggerLists::dualTriggerList);

    // The reported channel counts from 1, unlike the `channel` argument above: 1 selects REVERB 1,
    // 2 selects REVERB 2, and other numbers are ignored. A report of 2 while REVERB 2 is disabled
    // changes nothing on screen, since the press callback turns it down.
    lists->activeChannelTriggerTask = [weak1 = std::weak_ptr<RadioButton>(reverb1),
                                       weak2 = std::weak_ptr<RadioButton>(reverb2)](std::int32_t v) {
        if (v != 1 && v != 2)
            return;
        if (const auto button = (v == 1 ? weak1 : weak2).lock())
            selectPage(button);
    };
    triggers["active channel"] =
        std::make_shared<Trigger>("active channel", nullptr, [lists](std::int32_t v, std::shared_ptr<Control>) {
            if (lists->activeChannelTriggerTask)
                lists->activeChannelTriggerTask(v);
        });

    model->centralView = central;
    model->isCustomCentralPanel = true;

    // Filling comes after both panels are attached, the press callbacks set and the triggers
    // registered, so a value that leads to a trigger or a page change finds everything in place.
    // `parameters` is moved from here and must not be read afterwards.
    model->fillControlList(paramsToMap(std::move(parameters)));
    model->fillWithValues(values);
    model->fillWithExpression(expressions);
}

} // namespace Editor
