// The MULTI machine of the Parrow JQ editor: nine stacked pages (MAIN and one
// per tap), the navigation strip under them, and the rules that cover or free
// the taps' REPEATS knobs by the FDBK routing.
//
// Each channel's MULTI view has its own pages. The strip's callbacks and the
// FDBK list's switch hold those pages weakly: a page's controls hold the
// callbacks, so a strong hold would keep the pages alive past the editor.

#include "Editor/ParrowJQEditorFactory.h"

#include "ParameterTables/ParrowJQStates.h"
#include "Editor/ParrowJQEditorParts.h"
#include "Utils/ParamKeyGrammar.h"

#include <exception>
#include <string>
#include <utility>

namespace Editor {

using namespace ParrowJQParts;

namespace {

// Builds the nine pages of a MULTI view, lays the strip beneath them and connects the two through
// callbacks. MultiEffect puts MAIN and the tap pages into one shared list, where position 0 is
// MAIN and tap index n stands at n + 1. A click on the strip locks that list and leaves one page
// visible. A new FDBK value moves the REPEATS covers on the tap pages at once, while opening a tap
// reads FDBK again and also settles whether that page's REPEATS knob is enabled.
const std::string repeatsOverlayId = "REPEATS OVERLAY";
const std::string tapNavPrefix = "tapNavId";

// The pages of one MULTI view, MAIN first, held weakly.
struct PageRefs {
    // The order carries meaning: shouldShowRepeatsControl looks for FDBK on the first entry, and
    // the strip turns a tap index into a position by adding one.
    std::vector<std::weak_ptr<View>> pages;

    // The pages still there; a page that is gone reads as null.
    ParrowJQEditorFactory::Pages lock() const
    {
        // Pages that are gone keep their slot as null, so the index of every other page stays the
        // same. The strong pointers live only as long as the caller keeps this result.
        ParrowJQEditorFactory::Pages held;
        held.reserve(pages.size());
        for (const auto& page : pages)
            held.push_back(page.lock());
        return held;
    }
};

// The comparison is exact, so both words must be spelled as in ParrowJQStates::FdbkReverse. Any
// other routing word gives false and leaves the covers on.
bool freesRepeats(const std::string& routing) { return routing == "PARALLEL" || routing == "INPUT"; }

// The first control among the view's children with that caption.
std::shared_ptr<Control> childNamed(const std::shared_ptr<View>& view, const std::string& caption)
{
    for (const auto& child : view->childs) {
        // Labels and plain containers sit among the same children. The static cast below does no
        // check at run time, so this test has to come first.
        if (!ParrowJQEditorFactory::viewIsControlType(child))
            continue;
        const auto control = std::static_pointer_cast<Control>(child);
        if (control->name == caption)
            return control;
    }
    // Callers take null as an answer: without FDBK the routing counts as unknown, and without TAP
    // the tap counts as off.
    return nullptr;
}

// Each page gets the same size and constraints, so the nine lie on one another and visibility
// alone decides which is seen.
std::shared_ptr<View> newPage()
{
    auto page = container();
    page->cornerRadius = 10;
    page->background = VLColor{255, 255, 255, 0};
    placed(*page, Size(560, -1), {top(0), bottom(0), left(0), right(0)});
    return page;
}

std::shared_ptr<Label> stripLabel(const std::string& id, const std::string& text, float x)
{
    auto made = label(text);
    made->viewId = id;
    made->constraints = {left(x), bottom(12)};
    return made;
}

// The navigation buttons carry no printable caption.
const std::string tapSelectName = "\x01\x02\x03\x04";
// All eight tap buttons share this name, so a click can only be traced to its tap through
// controlId.
const std::string tapNavName = "\x01\x02\x03\x04\x05";
const std::string mainNavName = "\x01\x02\x03\x04\x05\x05";

} // namespace

void ParrowJQEditorFactory::MultiEffect(const std::string& machineName, const std::string& channelPrefix,
                                        std::shared_ptr<View>& machineView, Action onDeviceChange)
{
    // The callbacks below are created while this list is still empty. They share it through the
    // pointer and so see the pages pushed later; a captured copy of the struct would stay empty.
    const auto refs = std::make_shared<PageRefs>();
    // The argument speaks of the cover, not the knob: true hides the covers and frees REPEATS. The
    // knobs' enabled state is not touched here.
    const RepeatsSwitch repeatsSwitch = [refs](bool hide) {
        for (const auto& page : refs->lock()) {
            if (!page)
                continue;
            for (const auto& child : page->childs)
                if (child && child->viewId == repeatsOverlayId)
                    child->setVisibility(!hide);
        }
    };

    auto mainPage = newPage();
    MultiEffectMainParams(machineName, channelPrefix, mainPage, onDeviceChange, repeatsSwitch);
    machineView->childs.push_back(mainPage);
    // MAIN has to be pushed before the taps, since position 0 is what the back button shows and
    // where the FDBK list is looked up.
    refs->pages.push_back(mainPage);
    for (std::int32_t tap = 0; tap < 8; ++tap) {
        auto page = newPage();
        MultiEffectConfigParams(tap, machineName, channelPrefix, page, onDeviceChange);
        // Tap pages start hidden, so that MAIN is the one seen until a tap is opened.
        page->setVisibility(false);
        machineView->childs.push_back(page);
        refs->pages.push_back(page);
    }

    machineView->childs.push_back(stripLabel("MAIN_PARAMS_LABEL_ID", "MAIN", 10));
    auto back = node<Button>();
    placed(*back, Size(50, 50), {left(35), bottom(-16)});
    // On and off share their colours and text, so the button looks the same whatever value a click
    // leaves in it.
    back->onColor = buttonOnColor;
    back->offColor = buttonOnColor;
    back->textOnColor = buttonOnTextColor;
    back->textOffColor = buttonOnTextColor;
    back->textOn = "<";
    back->textOff = "<";
    back->cornerRadius = 12.5f;
    back->name = mainNavName;
    back->onValueUpdated = [refs](const std::shared_ptr<Control>&) { multiEffectViewVisibility(0, refs->lock()); };
    machineView->childs.push_back(back);
    machineView->childs.push_back(stripLabel("TAP_SELECT_LABEL_ID", "TAP SELECT", 143));

    // The transparent navigation button lies over the tap's select button,
    // which shows whether the tap is on, and takes the click.
    const auto openTap = [refs](const std::shared_ptr<Control>& control) {
        if (!control || control->controlId.find(tapNavPrefix) == std::string::npos)
            return;
        // The ids are the prefix plus a zero-based number: "tapNavId3" loses its first eight
        // characters and gives 3, which opens page 4. If no number can be read, std::stoul throws
        // and the click does nothing.
        std::size_t tap = 0;
        try {
            tap = static_cast<std::size_t>(std::stoul(control->controlId.substr(tapNavPrefix.size())));
        } catch (const std::exception&) {
            return;
        }
        const auto pages = refs->lock();
        // With nine pages, tap 7 asks for page 8 and passes, while tap 8 would ask for page 9 and
        // is dropped.
        if (tap + 1 >= pages.size())
            return;
        multiEffectViewVisibility(tap + 1, pages);
        // The FDBK callback moves only the covers, so the knob's enabled state is brought up to
        // date here, when its page opens.
        showRepeatsControl(tap + 1, pages);
    };
    for (std::int32_t tap = 0; tap < 8; ++tap) {
        const std::vector<Constraint> place = {left(200 + tapSelectButtonOffset(tap)), bottom(-16)};
        const std::string number = std::to_string(tap + 1);
        // The key is the one the TAP button on the tap's own page uses, so both stand for the same
        // parameter. The final false disables this button, leaving it as a display.
        auto select = multiEffectNavButtonFactory(
            tapSelectName, createAbsoluteParamNameForArray(channelPrefix, machineName, "CONFIG", "ON", tap), place,
            buttonOnColor, buttonOffColor, buttonOnTextColor, buttonOffTextColor, number, number, false);
        auto navigate = multiEffectNavButtonFactory(tapNavName, tapNavPrefix + std::to_string(tap), place, nilColor,
                                                    nilColor, nilColor, nilColor, "", "", true);
        navigate->onValueUpdated = openTap;
        machineView->childs.push_back(select);
        machineView->childs.push_back(navigate);
    }
}

void ParrowJQEditorFactory::MultiEffectMainParams(const std::string& machineName, const std::string& channelPrefix,
                                                  std::shared_ptr<View>& page, Action onDeviceChange,
                                                  RepeatsSwitch repeatsSwitch)
{
    CommonEffect(machineName + " - MAIN", channelPrefix, page, onDeviceChange);
    // This white label has the same offsets as the strip's own MAIN label, which marks MAIN as the
    // current page while it is visible.
    auto marker = stripLabel("MAIN_PARAMS_LABEL_ID", "MAIN", 10);
    marker->textColor = VLColor{255, 255, 255, 255};
    page->childs.push_back(marker);
    page->childs.push_back(createMultiTabIndicator(62, 4, 10, 0));

    // The caption is also passed on to build the control's id, and "FDBK" is searched for by name,
    // so changing a caption affects more than the text on screen.
    struct Row {
        bool isKnob;
        const char* caption;
        float x;
        float y;
        bool assignable;
    };
    const Row rows[] = {
        {false, "HIGHPASS", 50, 35, true}, {false, "PTRN", 50, 95, true},      {false, "GRID", 170, 35, true},
        {false, "FDBK", 170, 95, true},    {true, "MOD SPEED", 340, 86, true}, {true, "MOD DEPTH", 423, 86, true},
        {true, "FILTER", 298, 18, false},  {true, "GRIT", 382, 18, false},     {true, "SMEAR", 466, 18, true},
    };
    for (const auto& row : rows) {
        std::string key;
        createAbsoluteControlId(channelPrefix, row.caption, machineName, key);
        std::shared_ptr<Control> made;
        if (row.isKnob)
            made = control<Knob>(row.caption, key, Size(83, 70), {left(row.x), top(row.y)}, row.assignable);
        else
            made = control<List>(row.caption, key, Size(100, 60), {left(row.x), top(row.y)}, row.assignable);
        made->onDeviceChange = onDeviceChange;
        if (made->name == "FDBK") {
            // Every routing value covers or frees the REPEATS of all tap pages.
            made->onValueUpdated = [repeatsSwitch](const std::shared_ptr<Control>& fdbk) {
                if (!fdbk)
                    return;
                // A value without a word in the table leaves the covers as they are. A value that
                // reads "INPUT" calls the switch with true, which hides them.
                const auto word = ParrowJQStates::FdbkReverse.find(fdbk->value);
                if (word == ParrowJQStates::FdbkReverse.end())
                    return;
                if (repeatsSwitch)
                    repeatsSwitch(freesRepeats(word->second));
            };
        }
        page->childs.push_back(std::move(made));
    }
}

void ParrowJQEditorFactory::MultiEffectConfigParams(std::int32_t tapIndex, const std::string& machineName,
                                                    const std::string& channelPrefix, std::shared_ptr<View>& page,
                                                    Action onDeviceChange)
{
    CommonEffect(machineName + " CONFIG TAP " + std::to_string(tapIndex + 1), channelPrefix, page, onDeviceChange);
    // The bar is centred under the tap's 50 wide strip button: 15 + 20 + 15. For tap index 2 the
    // button spans 280 to 330 and the bar 295 to 315.
    page->childs.push_back(createMultiTabIndicator(20, 4, tapSelectButtonOffset(tapIndex) + 200 + 15, 0));

    // Caption and field are separate because they can differ: STEP is stored as TIME and LEVEL as
    // MIX.
    const auto key = [&](const char* field) {
        return createAbsoluteParamNameForArray(channelPrefix, machineName, "CONFIG", field, tapIndex);
    };
    const auto button = [&](const char* caption, const char* field, float x) {
        auto made = control<Button>(caption, key(field), Size(70, 60), {left(x), top(73)});
        onOffColours(*made);
        made->textOn = "ON";
        made->textOff = "OFF";
        made->cornerRadius = 4;
        return made;
    };
    const auto knob = [&](const char* caption, const char* field, float x) {
        auto made = control<Knob>(caption, key(field), Size(70, 70), {left(x), top(64)});
        made->onDeviceChange = onDeviceChange;
        return made;
    };
    auto tap = button("TAP", "ON", 0);
    auto step = knob("STEP", "TIME", 69);
    auto repeats = knob("REPEATS", "REPEATS", 138);
    // The cover has the knob's exact place and size. Its viewId is how repeatsSwitch and
    // showRepeatsControl find it again.
    auto cover = container();
    cover->viewId = repeatsOverlayId;
    placed(*cover, Size(70, 70), {left(138), top(64)});
    cover->background = overlayBackground;
    auto filter = knob("FILTER", "FILTER", 207);
    auto cutoff = knob("CUTOFF", "CUTOFF", 276);
    auto mod = button("MOD", "MOD", 345);
    auto pan = knob("PAN", "PAN", 414);
    auto level = knob("LEVEL", "MIX", 483);
    // The element type is spelled out because the children are pointers to different classes, from
    // which no common type would be deduced.
    for (const std::shared_ptr<View>& child :
         std::initializer_list<std::shared_ptr<View>>{tap, step, repeats, cover, filter, cutoff, mod, pan, level})
        page->childs.push_back(child);

    // A tap switched off greys the rest of its page.
    tap->onValueUpdated = [others =
                               std::vector<std::weak_ptr<Control>>{step, repeats, filter, cutoff, mod, pan, level}](
                              const std::shared_ptr<Control>& control) {
        if (!control)
            return;
        // Any value other than 1 counts as off. TAP itself is not in the list, so it stays usable
        // to switch the tap on again.
        const bool on = control->value == 1;
        for (const auto& weak : others)
            if (const auto other = weak.lock())
                other->setEnabled(on);
    };
}

std::shared_ptr<Button> ParrowJQEditorFactory::multiEffectNavButtonFactory(
    const std::string& caption, const std::string& key, const std::vector<Constraint>& constraints, VLColor onColor,
    VLColor offColor, VLColor onTextColor, VLColor offTextColor, std::string onText, std::string offText, bool enabled)
{
    auto button = node<Button>();
    button->size = Size(50, 50);
    button->cornerRadius = 12.5f;
    button->name = caption;
    button->controlId = key;
    button->constraints = constraints;
    button->onColor = onColor;
    button->offColor = offColor;
    button->textOnColor = onTextColor;
    button->textOffColor = offTextColor;
    button->textOn = std::move(onText);
    button->textOff = std::move(offText);
    button->setEnabled(enabled);
    return button;
}

// Shows the view at the given position and hides the others. With nine pages, position 3 shows tap
// index 2; a position past the last page hides them all.
void ParrowJQEditorFactory::multiEffectViewVisibility(std::size_t position, const Pages& views)
{
    std::size_t shown = 0;
    for (const auto& view : views) {
        if (!view)
            continue;
        view->setVisibility(shown == position);
        ++shown;
    }
}

// Gives three answers: nothing when the routing cannot be read, true when REPEATS is free, false
// when it is covered. A value of zero or more that the table lacks counts as covered.
std::optional<bool> ParrowJQEditorFactory::shouldShowRepeatsControl(const Pages& pages)
{
    std::int32_t value = -1;
    if (!pages.empty() && pages.front())
        if (const auto fdbk = childNamed(pages.front(), "FDBK"))
            value = fdbk->value;
    if (value < 0)
        return std::nullopt;
    const auto word = ParrowJQStates::FdbkReverse.find(value);
    return word != ParrowJQStates::FdbkReverse.end() && freesRepeats(word->second);
}

void ParrowJQEditorFactory::showRepeatsControl(std::size_t pageIndex, const Pages& pages)
{
    const auto freed = shouldShowRepeatsControl(pages);
    // With the routing unknown the page keeps its present state, rather than being covered on a
    // guess.
    if (!freed || pageIndex >= pages.size())
        return;
    const auto& page = pages[pageIndex];
    if (!page)
        return;
    const auto tap = childNamed(page, "TAP");
    const bool tapOn = tap && tap->getValue() == 1;
    for (const auto& child : page->childs) {
        if (!child)
            continue;
        // A freed knob still follows its tap: under PARALLEL with the tap off, the cover goes away
        // but the knob stays grey. When REPEATS is covered, its enabled state is left alone.
        if (*freed && viewIsControlType(child) && std::static_pointer_cast<Control>(child)->name == "REPEATS")
            child->setEnabled(tapOn);
        if (child->viewId == repeatsOverlayId)
            child->setVisibility(!*freed);
    }
}

float ParrowJQEditorFactory::tapSelectButtonOffset(std::int32_t tapIndex)
{
    // Tap index 3 gives 120, which the strip adds to 200 for a left edge of 320. The buttons are
    // 50 wide, so neighbours overlap by 10.
    return static_cast<float>(tapIndex) * 40.0f;
}

std::shared_ptr<View> ParrowJQEditorFactory::createMultiTabIndicator(float width, float height, float leftOffset,
                                                                     float bottomOffset)
{
    auto bar = container();
    bar->size = Size(width, height);
    bar->cornerRadius = 2;
    bar->background = VLColor{255, 255, 255, 255};
    bar->constraints = {left(leftOffset), bottom(bottomOffset)};
    return bar;
}

} // namespace Editor
