// The Cendral JQ's GLOBALS page: the pedal's MIDI, audio and configuration
// settings on three tabs. A setting the pedal reports as changed brings the
// page and the setting's tab to the front.

#include "Editor/CendralJQEditor.h"
#include "Editor/EditorLayout.h"

#include <array>
#include <utility>

namespace Editor {

namespace {

// Builds a hidden view tree of three settings pages above a tab bar, whose controls are tied to
// the pedal's settings by parameter name. createGlobalsView makes the tab bar before the tabs,
// because the callbacks it hands to the three tab builders need a weak reference to that bar. Each
// builder gives every control on its page the same callback. A change on the pedal thus runs from
// a control through selectPageOnMainThread to the page button and the tab bar, whose function
// shows one page and hides the other two.
std::vector<Constraint> centred(ConstraintSource first, float a, ConstraintSource second, float b)
{
    return {Constraint(first, a), Constraint(second, b)};
}

// The caption is what the user reads, while `parameter` becomes the controlId. The two may differ:
// the list captioned "BYPASS MODE" belongs to the parameter "BYPASS".
void addList(const std::shared_ptr<View>& page, const std::string& caption, const std::string& parameter, float x,
             float y, const std::function<void()>& onDeviceChange)
{
    auto list = std::make_shared<List>(randomString(16));
    list->controlId = parameter;
    list->name = caption;
    list->onDeviceChange = onDeviceChange;
    list->constraints = centred(ConstraintSource::CenterX, x, ConstraintSource::CenterY, y);
    list->size = Size(100, 75);
    page->childs.push_back(std::move(list));
}

// Returns the knob after the page has taken shared ownership of it, so a caller can still adjust
// it, as createTabMidi does with the range, or drop the result, as createTabConfigs does.
std::shared_ptr<Knob> addKnob(const std::shared_ptr<View>& page, const std::string& caption,
                              const std::string& parameter, float x, float y,
                              const std::function<void()>& onDeviceChange)
{
    auto knob = std::make_shared<Knob>(randomString(16));
    knob->controlId = parameter;
    knob->name = caption;
    knob->onDeviceChange = onDeviceChange;
    knob->constraints = centred(ConstraintSource::CenterY, y, ConstraintSource::CenterX, x);
    knob->size = Size(100, 85);
    page->childs.push_back(knob);
    return knob;
}

void addSquareButton(const std::shared_ptr<View>& page, const std::string& caption, const std::string& parameter,
                     const std::string& textOn, const std::string& textOff, float x, float y,
                     const std::function<void()>& onDeviceChange)
{
    auto button = addDefaultSquareButton(parameter, caption, textOn, textOff);
    // addDefaultSquareButton sets neither callback nor place, so both are filled in here. Without
    // the callback, a change on the pedal would not bring this button's page to the front.
    button->onDeviceChange = onDeviceChange;
    button->constraints = centred(ConstraintSource::CenterY, y, ConstraintSource::CenterX, x);
    page->childs.push_back(std::move(button));
}

// A tab whose only view is a wide panel headed by its name.
std::pair<std::shared_ptr<Tab>, std::shared_ptr<View>> pageTab(const std::string& name, const std::string& icon)
{
    auto tab = std::make_shared<Tab>();
    tab->icon = icon;
    tab->name = name;
    auto page = createWideGroupView();
    // createGlobalsView takes the page back with views.front(), so a tab must hold its page as the
    // first view.
    tab->views.push_back(page);
    page->childs.push_back(createGroupLabel(name));
    return {tab, page};
}

} // namespace

std::shared_ptr<View> createWideGroupView()
{
    auto view = container();
    // These are starting constraints only: createGlobalsView replaces the whole list for the pages
    // it lays out.
    view->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Bottom, 0),
                         Constraint(ConstraintSource::Left, 10), Constraint(ConstraintSource::Right, 10)};
    view->size = Size(560, -1);
    panelStyle(*view);
    return view;
}

std::shared_ptr<Button> addDefaultSquareButton(std::string parameterName, std::string caption, std::string textOn,
                                               std::string textOff)
{
    auto button = std::make_shared<Button>(randomString(16));
    // The controlId names the parameter; the random string given to the constructor has no part in
    // that.
    button->controlId = std::move(parameterName);
    button->name = std::move(caption);
    button->textOn = std::move(textOn);
    button->textOff = std::move(textOff);
    button->size = Size(100, 65);
    button->onColor = CendralJQEditorFactory::buttonOnColor;
    button->offColor = CendralJQEditorFactory::buttonOffColor;
    button->textOnColor = CendralJQEditorFactory::buttonOnTextColor;
    button->textOffColor = CendralJQEditorFactory::buttonOffTextColor;
    button->cornerRadius = 4;
    return button;
}

std::shared_ptr<Tab> createTabMidi(std::function<void()> onDeviceChange)
{
    auto [tab, page] = pageTab("MIDI", "tab_icon_control");
    addList(page, "MIDI THROUGH", "MIDI THRU", -120, 10, onDeviceChange);
    // Until binding gives it the parameter's own range.
    auto channel = addKnob(page, "MIDI CHANNEL", "MIDI CHANNEL", 0, 10, onDeviceChange);
    // MIDI has sixteen channels, numbered from 1 for users.
    channel->min = 1;
    channel->max = 16;
    // The two buttons share a column with centres 80 apart. At a height of 65 each, that leaves a
    // gap of 15 between them.
    addSquareButton(page, "MIDI CC", "MIDI CC", "SEND", "DONT\nSEND", 100, -30, onDeviceChange);
    addSquareButton(page, "MIDI PC", "MIDI PC", "SEND", "DONT\nSEND", 100, 50, onDeviceChange);
    return tab;
}

std::shared_ptr<Tab> createTabAudio(std::function<void()> onDeviceChange)
{
    auto [tab, page] = pageTab("AUDIO", "tab_icon_tape_tremolo");
    addSquareButton(page, "SPILLOVER", "SPILLOVER", "ON", "OFF", -110, 10, onDeviceChange);
    // The four lists form a grid: columns 120 apart for a width of 100, rows 80 apart for a height
    // of 75. A taller list would close the gap of 5 between the rows.
    addList(page, "CAB FILTER", "CAB FILTER", 0, -30, onDeviceChange);
    addList(page, "DRY SIGNAL", "DRY SIGNAL", 0, 50, onDeviceChange);
    addList(page, "BYPASS MODE", "BYPASS", 120, -30, onDeviceChange);
    addList(page, "INPUT LEVEL", "INPUT LEVEL", 120, 50, onDeviceChange);
    return tab;
}

std::shared_ptr<Tab> createTabConfigs(std::function<void()> onDeviceChange)
{
    auto [tab, page] = pageTab("CONFIGS", "tab_icon_globals");
    addList(page, "EXP MODE", "EXP MODE", -180, -30, onDeviceChange);
    addList(page, "PRESET NAV", "PRESET NAV", -180, 50, onDeviceChange);
    addList(page, "FOOTSW MODE", "FOOTSW MODE", -60, -30, onDeviceChange);
    addList(page, "HOME SCREEN", "HOME SCREEN", -60, 50, onDeviceChange);
    // The two knobs, 100 wide and centred at 60 and 160, meet at 110, which is also the centre of
    // the ACTIVE BANKS list.
    addKnob(page, "DISP BRIGHT", "DISP BRIGHT", 60, -30, onDeviceChange);
    addKnob(page, "FS LED BRIGHT", "FS LED BRIGHT", 160, -30, onDeviceChange);
    addList(page, "ACTIVE BANKS", "ACTIVE BANKS", 110, 50, onDeviceChange);
    return tab;
}

// The caller gets a hidden root and decides when to show it. Only a weak reference to
// `globalsButton` is kept here, so the button has to be owned elsewhere for the jumps to reach it.
std::shared_ptr<View> createGlobalsView(const std::shared_ptr<RadioButton>& globalsButton)
{
    auto root = container();
    auto content = container();
    auto holder = container();
    root->childs = {content, holder};
    holder->size = Size(-1, 40);
    holder->constraints = {Constraint(ConstraintSource::Left, 4), Constraint(ConstraintSource::Right, 16),
                           Constraint(ConstraintSource::Bottom, 2)};
    // The bottom inset of 40 matches the height of the holder with the tab bar; change the two
    // together.
    content->constraints = {Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Right, 0),
                            Constraint(ConstraintSource::Left, 0), Constraint(ConstraintSource::Bottom, 40)};

    auto tabBar = std::make_shared<TabBar>(randomString(16));
    // Runs on the input loop and hands the switching to the main thread. It
    // holds the bar and the button weakly, as the bar's own pages hold it.
    const auto jumpTo = [bar = std::weak_ptr<TabBar>(tabBar),
                         button = std::weak_ptr<RadioButton>(globalsButton)](std::int32_t index) {
        return [bar, button, index] { CendralJQLayout::selectPageOnMainThread(button, bar, index); };
    };
    // The number given to jumpTo must equal the tab's position in this array, because the same
    // number later picks the page to show. For example, a changed CAB FILTER runs the callback
    // with index 1, which selects the AUDIO tab and so shows pages[1].
    const std::array<std::shared_ptr<Tab>, 3> tabs = {createTabMidi(jumpTo(0)), createTabAudio(jumpTo(1)),
                                                      createTabConfigs(jumpTo(2))};
    const std::array<std::shared_ptr<View>, 3> pages = {tabs[0]->views.front(), tabs[1]->views.front(),
                                                        tabs[2]->views.front()};
    tabBar->tabList = {tabs.begin(), tabs.end()};
    tabBar->constraints = {Constraint(ConstraintSource::Left, 16), Constraint(ConstraintSource::CenterY, 0)};
    tabBar->size = Size(-1, 40);

    // The function holds the pages weakly, so it does not prolong their life; a page that is
    // already gone is skipped.
    tabBar->setFunctionToTabs(
        [weakPages = std::array<std::weak_ptr<View>, 3>{pages[0], pages[1], pages[2]}](std::int32_t index) {
            // An index outside 0 to 2 leaves the view as it is. Without this test, -1 would match
            // no page and the loop would hide all three.
            if (index < 0 || index > 2)
                return;
            for (std::int32_t i = 0; i < 3; ++i)
                if (const auto page = weakPages[static_cast<std::size_t>(i)].lock())
                    page->setVisibility(i == index);
        });

    for (const auto& page : pages) {
        content->childs.push_back(page);
        // Assigning a new list drops the constraints from createWideGroupView, so the two sets
        // never mix.
        page->constraints = {Constraint(ConstraintSource::Left, 4), Constraint(ConstraintSource::Right, 16),
                             Constraint(ConstraintSource::Top, 20), Constraint(ConstraintSource::Bottom, 0)};
    }
    // The starting state equals what the tab function gives for index 0: MIDI visible, the other
    // two hidden.
    pages[1]->isVisible = false;
    pages[2]->isVisible = false;

    holder->childs.push_back(tabBar);
    root->constraints = {Constraint(ConstraintSource::Left, 0), Constraint(ConstraintSource::Right, 0),
                         Constraint(ConstraintSource::Top, 0), Constraint(ConstraintSource::Bottom, 0)};
    root->isVisible = false;
    return root;
}

} // namespace Editor
