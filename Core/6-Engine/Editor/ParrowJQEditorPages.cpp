// The Parrow JQ editor's DUAL/MIXER page and globals page.

#include "Editor/ParrowJQEditorFactory.h"

#include "ParameterTables/ParrowJQStates.h"
#include "Editor/ParrowJQEditorParts.h"

#include <array>
#include <utility>

namespace Editor {

using namespace ParrowJQParts;

namespace {

// Builds the mixer page and the three-tab globals page out of small helpers for boxes, buttons and
// tabs. On the mixer page, values reach the view through entries appended to the caller's trigger
// lists, which name each channel's machine and grey the second channel when routing is off. On the
// globals page, every control gets an action that brings up the page and then the control's tab.
// Those actions know their tab by number, so the numbers have to follow the order of the tab bar.
// Callbacks hold the views weakly and do nothing for one that is gone.
std::shared_ptr<Label> boxHeading(const std::string& text)
{
    auto heading = label(text);
    heading->constraints = {centerX(0), top(11)};
    heading->fontSize = 12;
    heading->weight = 1;
    heading->textColor = VLColor{255, 255, 255, 38};
    return heading;
}

// Callers that pass -1 as the height also pin both top and bottom, so the constraints settle the
// height.
std::shared_ptr<View> box(Size size, std::vector<Constraint> constraints)
{
    auto made = container();
    placed(*made, size, std::move(constraints));
    panelStyle(*made);
    return made;
}

// Hands the knobs back so that the page can wire them further. The box's children hold them too,
// so dropping this result, as is done for the first channel, loses nothing.
struct ChannelKnobs {
    std::shared_ptr<Knob> pan;
    std::shared_ptr<Knob> mix;
    std::shared_ptr<Knob> input;
    std::shared_ptr<Knob> output;
};

// A channel's box of the mixer: heading, machine name and the four levels.
// The name shows the channel's machine on screen only; the label's own text
// stays empty until the view layer is told a name.
ChannelKnobs channelBox(const std::shared_ptr<View>& channelBox, const std::string& number,
                        std::vector<ParrowJQTriggerLists::Entry>& typeList, const ParrowJQEditorFactory::Action& reveal)
{
    // Channel "1" gives "[1]", and the pan knob's id becomes "[1]PAN". The prefix is all that
    // separates the two channels' ids.
    const std::string prefix = "[" + number + "]";
    channelBox->childs.push_back(boxHeading("DELAY " + number));
    auto machine = label("");
    machine->constraints = {centerX(0), top(26)};
    machine->fontSize = 14;
    machine->weight = 1;
    machine->textColor = VLColor{255, 255, 255, 204};
    channelBox->childs.push_back(machine);
    // The entry stays in the caller's list, so it holds the label weakly and does nothing once the
    // label is gone or has no onNameChanged handler.
    typeList.push_back([weak = std::weak_ptr<Label>(machine)](std::int32_t v) {
        const auto target = weak.lock();
        if (!target || !target->onNameChanged)
            return;
        // A value missing from the table sends no name, so the one shown before stays.
        if (const auto word = ParrowJQStates::TypeReverse.find(v); word != ParrowJQStates::TypeReverse.end())
            target->onNameChanged(word->second);
    });

    ChannelKnobs knobs;
    knobs.pan = control<Knob>("PAN", prefix + "PAN", Size(65, 65), {top(55), left(4)}, true);
    knobs.mix = control<Knob>("MIX", prefix + "MIX", Size(65, 65), {top(55), right(4)});
    // The id is not always the caption: INPUT stands for "[1]DELAY INPUT" and OUTPUT for
    // "[1]OUTPUT LEVEL".
    knobs.input = control<Knob>("INPUT", prefix + "DELAY INPUT", Size(65, 65), {top(125), left(4)}, true);
    knobs.output = control<Knob>("OUTPUT", prefix + "OUTPUT LEVEL", Size(65, 65), {top(125), right(4)}, true);
    for (const auto& knob : {knobs.pan, knobs.mix, knobs.input, knobs.output}) {
        knob->onDeviceChange = reveal;
        channelBox->childs.push_back(knob);
    }
    return knobs;
}

// The caption serves as the control's id as well, so renaming the button would also point it at
// another id.
std::shared_ptr<Button> patchButton(const std::string& caption, Size size, std::vector<Constraint> constraints,
                                    bool inverted)
{
    auto button = control<Button>(caption, caption, size, std::move(constraints));
    button->textOn = "ON";
    button->textOff = "OFF";
    onOffColours(*button);
    button->cornerRadius = 4;
    button->isButtonInverted = inverted;
    return button;
}

std::shared_ptr<Tab> newTab(const std::string& name, const std::string& icon)
{
    auto tab = std::make_shared<Tab>();
    tab->icon = icon;
    tab->name = name;
    // Exactly one view is made here, and it must exist before the tab is used: the label below,
    // fill and createGlobalsView all take views.front(), which is undefined on an empty vector.
    tab->views.push_back(ParrowJQEditorFactory::createWideGroupView());
    tab->views.front()->childs.push_back(ParrowJQEditorFactory::createGroupLabel(name));
    return tab;
}

// Appends the controls to the tab's page, each bringing the page forward.
void fill(const std::shared_ptr<Tab>& tab, std::initializer_list<std::shared_ptr<Control>> controls,
          const ParrowJQEditorFactory::Action& pageAction)
{
    for (const auto& made : controls) {
        // This replaces any onDeviceChange set earlier, so a control that needs its own has to get
        // it after fill.
        made->onDeviceChange = pageAction;
        tab->views.front()->childs.push_back(made);
    }
}

// The key comes before the caption here, the reverse of control<>(), which takes the caption
// first.
std::shared_ptr<Button> squareButton(const std::string& key, const std::string& caption, const std::string& onText,
                                     const std::string& offText, std::vector<Constraint> constraints)
{
    auto button = ParrowJQEditorFactory::addDefaultSquareButton(key, caption, onText, offText);
    button->constraints = std::move(constraints);
    return button;
}

} // namespace

// ---- DUAL/MIXER -------------------------------------------------------------------------

std::shared_ptr<View> ParrowJQEditorFactory::createTabMixerMode(const std::shared_ptr<EditorModel>& model,
                                                                Action pressDualMixer, ParrowJQTriggerLists& lists)
{
    // The action is wrapped once, and the same result goes to all eight channel knobs.
    // pressDualMixer is moved from here and must not be used afterwards.
    const Action reveal = onMainThread(std::move(pressDualMixer));
    auto page = container();

    // The boxes stand side by side with gaps of 8: this one ends at 6 + 134 = 140, routing runs
    // from 148 to 250, the second channel from 258 to 392, and the patch box begins at 400.
    auto delay1 = box(Size(134, -1), {top(0), bottom(40), left(6)});
    channelBox(delay1, "1", lists.type1TriggerListPRJQ, reveal);

    auto routing = box(Size(102, 108), {centerY(-15), left(148)});
    routing->childs.push_back(boxHeading("DUAL ROUTING"));
    // The caption is a blank because the box heading already names the list.
    routing->childs.push_back(control<List>(" ", "DUAL", Size(94, 75), {top(40), centerX(0)}));

    auto delay2 = box(Size(134, -1), {top(0), bottom(40), left(258)});
    // Only the second channel's knobs are kept, as only they react to the routing below.
    const auto second = channelBox(delay2, "2", lists.type2TriggerListPRJQ, reveal);
    // Routing OFF: the second channel's box, its pan, mix and output go grey;
    // its input stays as it is.
    lists.dualTriggerListPRJQ.push_back(
        [box = std::weak_ptr<View>(delay2),
         knobs = std::array<std::weak_ptr<Control>, 3>{second.pan, second.mix, second.output}](std::int32_t v) {
            // Zero is the one value that means OFF; every other routing value enables the channel.
            const bool on = v != 0;
            // Here box is the captured weak pointer, which hides the helper function of that name.
            if (const auto target = box.lock())
                target->setEnabled(on);
            for (const auto& weak : knobs) {
                const auto knob = weak.lock();
                if (!knob)
                    continue;
                // The state is set before onSettingsChanged runs, so a handler that reads the knob
                // finds the new one. The handler may be empty and is tested first.
                knob->setEnabled(on);
                if (knob->onSettingsChanged)
                    knob->onSettingsChanged();
            }
        });

    auto patch = box(Size(164, -1), {top(0), bottom(40), right(0), left(400)});
    patch->childs.push_back(boxHeading("PATCH SETUP"));
    patch->childs.push_back(control<Knob>("BOOST", "BOOST", Size(75, 75), {top(29), left(0)}));
    patch->childs.push_back(control<List>("TAP MODE", "TAP MODE", Size(100, 75), {top(29), right(0)}));
    patch->childs.push_back(patchButton("PERSIST", Size(80, 70), {top(112), left(0)}, true));
    patch->childs.push_back(patchButton("MIDI CLOCK", Size(80, 70), {top(112), right(10)}, false));

    auto assignRow = container();
    placed(*assignRow, Size(-1, 40), {left(4), right(4), top(198)});
    assignRow->childs = {setupToggle(model), assignToggle(model)};

    page->childs = {delay1, routing, delay2, patch, assignRow};
    return page;
}

// ---- Globals ----------------------------------------------------------------------------

std::shared_ptr<View> ParrowJQEditorFactory::createGlobalsView(const std::shared_ptr<RadioButton>& globalsButton)
{
    auto page = container();
    auto pagesArea = container();
    auto barArea = container();
    page->childs = {pagesArea, barArea};
    barArea->size = Size(-1, 40);
    // The 40 kept free at the bottom matches the height given to barArea; change both together.
    pagesArea->constraints = {top(0), right(0), left(0), bottom(40)};
    barArea->constraints = {left(4), right(16), bottom(2)};

    // The bar is created before its tabs because the actions passed to the tabs capture it. Its
    // tab list follows once the tabs exist.
    auto tabBar = node<TabBar>();
    // A global the pedal changed brings the globals page, and the tab that
    // holds it, forward.
    const auto pageAction = [button = std::weak_ptr<RadioButton>(globalsButton),
                             bar = std::weak_ptr<TabBar>(tabBar)](std::int32_t tab) {
        // The captures are by value because the action runs after this method has returned. The
        // globals page is brought up first, then the tab; if the button is gone, the tab is still
        // pressed.
        return onMainThread([button, bar, tab] {
            if (const auto target = button.lock()) {
                target->setValue(1, false);
                if (target->onPressed)
                    target->onPressed(target);
            }
            if (const auto tabs = bar.lock())
                tabs->pressTab(tab);
        });
    };
    // The numbers 0, 1 and 2 must match the order in tabPages and tabBar->tabList. Moving a tab
    // means changing all three, or a change from the pedal would open the wrong one.
    const auto midi = createTabMidi(pageAction(0));
    const auto audio = createTabAudio(pageAction(1));
    const auto configs = createTabConfigs(pageAction(2));

    const std::array<std::shared_ptr<View>, 3> tabPages = {midi->views.front(), audio->views.front(),
                                                           configs->views.front()};
    tabBar->tabList = {midi, audio, configs};
    placed(*tabBar, Size(-1, 40), {left(16), centerY(0)});
    tabBar->setFunctionToTabs(
        [pages = std::array<std::weak_ptr<View>, 3>{tabPages[0], tabPages[1], tabPages[2]}](std::int32_t tab) {
            // A number outside the three tabs is ignored, which keeps the current page; without
            // this test the loop would hide all of them.
            if (tab < 0 || tab > 2)
                return;
            for (std::size_t i = 0; i < pages.size(); ++i)
                if (const auto view = pages[i].lock())
                    view->setVisibility(static_cast<std::size_t>(tab) == i);
        });

    for (const auto& tabPage : tabPages)
        pagesArea->childs.push_back(tabPage);
    // MIDI, the first tab, stays visible, and the other two wait for the bar.
    tabPages[1]->setVisibility(false);
    tabPages[2]->setVisibility(false);
    for (const auto& tabPage : tabPages)
        tabPage->constraints = {left(4), right(16), top(20), bottom(0)};

    barArea->childs.push_back(tabBar);
    page->constraints = {left(0), right(0), top(0), bottom(0)};
    // The whole page starts hidden and nothing in this method shows it; that is left to whoever
    // handles the globals button.
    page->setVisibility(false);
    return page;
}

std::shared_ptr<Tab> ParrowJQEditorFactory::createTabMidi(Action pageAction)
{
    auto tab = newTab("MIDI", "tab_icon_control");
    // The knob is built ahead of the list because its range has to be set on it first. MIDI
    // channels are counted from 1 to 16.
    auto channel = control<Knob>("MIDI CHANNEL", "MIDI CHANNEL", Size(100, 85), {centerY(0), centerX(0)});
    channel->min = 1;
    channel->max = 16;
    fill(tab,
         {control<List>("MIDI THROUGH", "MIDI THRU", Size(100, 75), {centerX(-150), centerY(3)}), channel,
          squareButton("MIDI CC", "MIDI CC", "SEND", "DONT\nSEND", {centerY(-30), centerX(130)}),
          squareButton("MIDI PC", "MIDI PC", "SEND", "DONT\nSEND", {centerY(50), centerX(130)}),
          squareButton("MC SWEEP", "MC SWEEP", "ON", "OFF", {centerX(205), centerY(-30)}),
          squareButton("MC RESET", "MC RESET", "ON", "OFF", {centerX(205), centerY(50)})},
         pageAction);
    return tab;
}

// The six lists form three columns at right offsets 240, 135 and 30, and two rows at -30 and 50.
// Columns are 105 apart for lists 100 wide, which leaves gaps of 5. BYPASS MODE is only a caption;
// its id is "BYPASS".
std::shared_ptr<Tab> ParrowJQEditorFactory::createTabAudio(Action pageAction)
{
    auto tab = newTab("AUDIO", "tab_icon_tape_tremolo");
    const Size list(100, 75);
    fill(tab,
         {squareButton("SPILLOVER", "SPILLOVER", "ON", "OFF", {left(20), top(73)}),
          control<Knob>("LOOPER LEVEL", "LOOPER LEVEL", Size(100, 85), {left(120), top(53)}),
          control<List>("1BTN LOOP FUNC", "1BTN LOOP FUNC", list, {right(240), centerY(-30)}),
          control<List>("LOOPER LOC", "LOOPER LOC", list, {right(30), centerY(-30)}),
          control<List>("LOOPER EXIT", "LOOPER EXIT", list, {right(135), centerY(-30)}),
          control<List>("DRY SIGNAL", "DRY SIGNAL", list, {right(135), centerY(50)}),
          control<List>("BYPASS MODE", "BYPASS", list, {right(240), centerY(50)}),
          control<List>("INPUT LEVEL", "INPUT LEVEL", list, {right(30), centerY(50)})},
         pageAction);
    return tab;
}

// The lists are staggered: the upper row starts at 40, 140, 240 and 340, the lower at 90, 190 and
// 290, half a list width further in. Both brightness knobs share the column at 450 and reuse the
// list size.
std::shared_ptr<Tab> ParrowJQEditorFactory::createTabConfigs(Action pageAction)
{
    auto tab = newTab("CONFIGS", "tab_icon_globals");
    const Size list(100, 75);
    fill(tab,
         {control<List>("EXP MODE", "EXP MODE", list, {left(40), centerY(-30)}),
          control<List>("PRESET NAV", "PRESET NAV", list, {left(90), centerY(50)}),
          control<List>("FOOTSW MODE", "FOOTSW MODE", list, {left(140), centerY(-30)}),
          control<List>("HOME SCREEN", "HOME SCREEN", list, {left(190), centerY(50)}),
          control<List>("I/O CONFIG", "I/O CONFIG", list, {left(240), centerY(-30)}),
          control<List>("MS/BPM", "MS/BPM", list, {left(340), centerY(-30)}),
          control<Knob>("DISP BRIGHT", "DISP BRIGHT", list, {centerY(-30), left(450)}),
          control<Knob>("FS LED BRIGHT", "FS LED BRIGHT", list, {centerY(50), left(450)}),
          control<List>("ACTIVE BANKS", "ACTIVE BANKS", list, {left(290), centerY(50)})},
         pageAction);
    return tab;
}

} // namespace Editor
