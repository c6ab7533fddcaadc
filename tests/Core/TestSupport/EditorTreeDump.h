/*
 * Turns an editor model or a single view into text by walking the views depth first and appending
 * to one string stream. Both dumpTree overloads create the stream and hand it to dumpView, which
 * writes a node's line, then recurses into its children and, for a group, into its states. The
 * small helpers turn one value each into text and keep no state. Many fields are written only when
 * they differ from a fixed default, so changing a default, a label or the field order here changes
 * the text that stored golden files are compared with.
 */
#pragma once

// A deterministic text form of an editor's view tree, for comparing layouts
// with golden files: one line per node, indented by depth, with its kind,
// parameter name, caption, size, constraints and style fields. View ids are
// random and left out; so are callbacks and live values.

#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace TestSupport {

namespace detail {

inline const char* kindName(Editor::ViewType type)
{
    static const char* const names[] = {"container", "image",    "group",     "button",   "list",
                                        "toggle",    "knob",     "stateKnob", "switcher", "label",
                                        "slider",    "irButton", "radio",     "tabBar",   "impulseSelector"};
    // The enumerator's value is the index, so the table has to follow the order of
    // Editor::ViewType: value 2 gives "group", while 15 or a negative value gives "unknown". A new
    // kind needs its name in the same place and the bound of 15 raised with it.
    const auto index = static_cast<int>(type);
    return index >= 0 && index < 15 ? names[index] : "unknown";
}

inline std::string number(float v)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 12.0f becomes "12" and 0.3333333f
    // becomes "0.333333". Sizes that differ only beyond the sixth digit therefore give the same
    // text.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

inline std::string colour(const VLColor& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The quotes keep an empty text visible as "" instead of leaving a gap after the equals sign.
inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The mapping a layout gave a control, by its kind.
inline std::string layoutMappingName(const IValueMappingStrategy* strategy)
{
    // A dynamic_cast of a null pointer gives null, so a missing strategy passes all three tests
    // and ends as "none"; a strategy of another class ends as "other".
    if (dynamic_cast<const LirraLagTimeMappingStrategy*>(strategy))
        return "lirra-lag-time";
    if (dynamic_cast<const WexleySpeedMappingStrategy*>(strategy))
        return "wexley-speed";
    if (dynamic_cast<const TobbTimeMappingStrategy*>(strategy))
        return "tobb-time";
    return strategy ? "other" : "none";
}

// Recursion ends at null views and at views without children or states, so the views must form a
// tree: a view that contained itself would never finish.
inline void dumpView(std::ostringstream& out, const std::shared_ptr<Editor::View>& view, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    // A null child still gets its own line, so an empty slot shows up in a comparison.
    if (!view) {
        out << indent << "null\n";
        return;
    }
    out << indent << kindName(view->viewType);
    // The object's class, not its viewType, decides which fields follow. The casts are separate
    // tests rather than alternatives, so one object can add the fields of several classes.
    if (const auto control = std::dynamic_pointer_cast<Editor::Control>(view)) {
        out << " id=" << detail::quoted(control->controlId) << " caption=" << detail::quoted(control->name);
        if (control->isAssignable)
            out << " assignable";
        if (control->isInverted)
            out << " inverted";
        if (control->hasLayoutMappingStrategy())
            out << " mapping=" << detail::layoutMappingName(control->getMappingStrategy().get());
        if (control->isZeroValueTextReduced)
            out << " zeroReduced";
    }
    out << " size=" << number(view->size.width) << "x" << number(view->size.height);
    // -1 in both coordinates counts as unset. If only one differs, both are written: x -1 and y 5
    // give "position=-1,5".
    if (view->position.x != -1 || view->position.y != -1)
        out << " position=" << number(view->position.x) << "," << number(view->position.y);
    if (view->positioning != 0)
        out << " positioning=" << view->positioning;
    if (!view->constraints.empty()) {
        out << " constraints=[";
        for (std::size_t i = 0; i < view->constraints.size(); ++i) {
            const auto& c = view->constraints[i];
            // Source value 3 with constant 8 reads "3:8" against the parent and "3:8@box" against
            // a view with id "box". Entries keep their stored order, so reordering constraints
            // changes the text.
            out << (i ? " " : "") << static_cast<int>(c.source) << ":" << number(c.constant);
            if (c.viewId != "parent")
                out << "@" << c.viewId;
        }
        out << "]";
    }
    if (!view->isVisible)
        out << " hidden";
    if (!view->isEnabled)
        out << " disabled";
    // A value equal to the default is left out, so setting it explicitly reads the same as never
    // setting it.
    if (view->background != VLColor{})
        out << " background=" << colour(view->background);
    if (view->opacity != 1.0f)
        out << " opacity=" << number(view->opacity);
    if (view->cornerRadius != 0)
        out << " corner=" << number(view->cornerRadius);
    // The border colour is written only with a nonzero width; a colour change on a view without a
    // border leaves the text as it was.
    if (view->borderWidth != 0)
        out << " border=" << number(view->borderWidth) << "/" << colour(view->borderColor);

    if (const auto label = std::dynamic_pointer_cast<Editor::Label>(view))
        out << " text=" << detail::quoted(label->text) << " font=" << label->fontSize << "/" << label->weight
            << " colour=" << colour(label->textColor);
    if (const auto image = std::dynamic_pointer_cast<Editor::ImageView>(view))
        out << " image=" << detail::quoted(image->name);
    if (const auto ir = std::dynamic_pointer_cast<Editor::IRButton>(view))
        out << " text=" << detail::quoted(ir->text);
    if (const auto button = std::dynamic_pointer_cast<Editor::Button>(view))
        out << " texts=" << detail::quoted(button->textOn) << "/" << detail::quoted(button->textOff)
            << " on=" << colour(button->onColor) << " off=" << colour(button->offColor)
            << " textOn=" << colour(button->textOnColor) << " textOff=" << colour(button->textOffColor)
            << (button->isButtonInverted ? " buttonInverted" : "") << " bottom=" << button->bottomOffset;
    if (const auto radio = std::dynamic_pointer_cast<Editor::RadioButton>(view))
        out << " texts=" << detail::quoted(radio->textOn) << "/" << detail::quoted(radio->textOff)
            << " value=" << detail::quoted(radio->textValue) << " on=" << colour(radio->onColor)
            << " off=" << colour(radio->offColor) << " textOn=" << colour(radio->textOnColor)
            << " textOff=" << colour(radio->textOffColor) << " weight=" << radio->weight;
    if (const auto toggle = std::dynamic_pointer_cast<Editor::ToggleButton>(view))
        out << " type=" << toggle->type << " labels=" << detail::quoted(toggle->param1Label) << "/"
            << detail::quoted(toggle->param2Label);
    if (const auto switcher = std::dynamic_pointer_cast<Editor::Switcher>(view)) {
        out << " items=[";
        for (std::size_t i = 0; i < switcher->items.size(); ++i)
            out << (i ? " " : "") << detail::quoted(switcher->items[i].name) << ":"
                << detail::quoted(switcher->items[i].icon);
        out << "]";
    }
    if (const auto bar = std::dynamic_pointer_cast<Editor::TabBar>(view)) {
        out << " tabs=[";
        // A null tab is a bare null, which stays distinct from a tab named "null", written in
        // quotes.
        for (std::size_t i = 0; i < bar->tabList.size(); ++i)
            out << (i ? " " : "") << (bar->tabList[i] ? detail::quoted(bar->tabList[i]->name) : std::string("null"));
        out << "]";
    }
    const auto group = std::dynamic_pointer_cast<Editor::Group>(view);
    if (group)
        out << " active=" << detail::quoted(group->activeState);
    // The node's line must end here, before the recursion writes lines of its own.
    out << "\n";
    for (const auto& child : view->childs)
        dumpView(out, child, depth + 1);
    if (group) {
        // Each state is written, not just the active one. For a group at depth 1 the key is
        // indented by four spaces and the state's view by six.
        for (const auto& [key, state] : group->states) {
            out << indent << "  state " << detail::quoted(key) << "\n";
            dumpView(out, state, depth + 2);
        }
    }
}

} // namespace detail

inline std::string dumpTree(const std::shared_ptr<Editor::View>& root)
{
    std::ostringstream out;
    detail::dumpView(out, root, 0);
    return out.str();
}

// The tabs in tag order, then the control panel and the central view.
inline std::string dumpTree(const Editor::EditorModel& model)
{
    std::ostringstream out;
    for (const auto& [tag, tab] : model.tabs) {
        // The tag is still written for a null tab, so it differs from a tag that is absent from
        // the model.
        if (!tab) {
            out << "tab " << tag << " null\n";
            continue;
        }
        out << "tab " << tag << " name=" << detail::quoted(tab->name) << " icon=" << detail::quoted(tab->icon)
            << (tab->isSelected ? " selected" : "") << "\n";
        for (const auto& view : tab->views)
            detail::dumpView(out, view, 1);
    }
    // A missing panel writes nothing at all, unlike a null view inside a tab, which dumpView
    // writes as a null line.
    if (model.controlPanel) {
        out << "controlPanel\n";
        detail::dumpView(out, model.controlPanel, 1);
    }
    if (model.centralView) {
        out << "centralView" << (model.isCustomCentralPanel ? " custom" : "") << "\n";
        detail::dumpView(out, model.centralView, 1);
    }
    return out.str();
}

} // namespace TestSupport
