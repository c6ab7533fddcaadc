/*
 * Describes the big model with buttons and places its parts without the shared row helpers. The
 * add methods each fill the lists they are handed, Halvorn() then links every button to its lamps
 * by index, scales all lists by a thousandth and files them by kind of control. The lamp list must
 * be complete before the linking, and the scaling must come before the lists are stored in the
 * layout. The order in which buttons and lamps are added is therefore part of the data.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Common/Models/UIPedalType.h"

#include <utility>

using G3D::TextureType;

// The Halvorn on the board: its body, its parts and what its state shows.
const PedalLook3D& Looks3D::halvorn()
{
    static const PedalLook3D look{
        .type = PedalType3D::Halvorn,
        .drawnFor = UIPedalType::halvorn,
        .displayName = "Halvorn",

        .topMesh = "BigPedalTop",
        .bottomMesh = "3FSBottom",
        .topTextures = {{TextureType::Diffuse, "HalvornTopBacked"}},
        .bottomTexture = "HalvornBottomBacked",
        .shadowTexture = "3FSShadow",
        .topRoughness = 0.3f,
        .topMetallic = 1.0f,
        .bottomColor = {0.18353f, 0.27765f, 0.36706f},

        .parts = PartsFamily3D::bigWithButtons,
        .layout = &LayoutFactory3D::Halvorn,
    };
    return look;
}

namespace {

// Takes the id by value and moves it on, so a temporary QString is not copied again. No rotation
// is given, unlike the tilted bodies.
Transform row(QString id, glm::vec3 position) { return Transform(std::move(id), position); }

} // namespace

void LayoutFactory3D::addKnobs(QList<Transform>& knobs)
{
    const std::pair<const char*, glm::vec3> rows[] = {
        {"Speed", {-76.3f, 48.83f, -36.5f}}, {"Depth", {-42.7f, 48.83f, -36.5f}},
        {"Length", {7.2f, 48.83f, -36.5f}},  {"Size/Pitch", {38.4f, 48.83f, -36.5f}},
        {"Low Cut", {-76.3f, 48.83f, -10}},  {"High Cut", {-42.7f, 48.83f, -10}},
        {"Interval", {-16, 48.83f, -10}},    {"Shimmer Level", {25, 48.83f, -10}},
        {"Dry", {76, 48.83f, -10}},          {"Reverb", {76, 48.83f, -36.5f}},
    };
    for (const auto& [id, position] : rows)
        knobs.append(row(QString::fromLatin1(id), position));
}

// Indices 0 to 3 fall in the first row and later ones in the second. With the values passed by
// addButtons, index 5 ("Shimmer") gets x 8, height 2 and z -2.
glm::vec3 LayoutFactory3D::buttonPosition(qint64 index, float x, float firstRowZ, float secondRowZ, float shift,
                                          float height)
{
    return {shift + x, height, index < 4 ? firstRowZ : secondRowZ};
}

void LayoutFactory3D::addButtons(QList<Transform>& buttons)
{
    // The eight x values and the eight ids below are matched by index, and the lamp table in
    // Halvorn() names buttons by the same index: 0 is "Target", 7 is "Drive".
    const float xs[] = {-58, -23, 23, 53, -58, 8, 41, 56.6f};
    QList<glm::vec3> positions;
    for (int i = 0; i < 8; ++i)
        positions.append(buttonPosition(i, xs[i], -26, -2, 0, 2));
    const char* ids[] = {"Target", "Shape", "Texture", "Quantize", "Filter", "Shimmer", "Glimmer", "Drive"};
    for (int i = 0; i < 8; ++i)
        buttons.append(row(QString::fromLatin1(ids[i]), positions[i]));
}

void LayoutFactory3D::addFootswitches(QList<Transform>& actuators, QList<Transform>& nuts)
{
    const glm::vec3 places[] = {{-70, 46, 35.5f}, {0, 46, 35.5f}, {70, 46, 35.5f}};
    // Actuators and nuts share the three places, but each part draws its own id from freeId.
    for (const auto& place : places)
        actuators.append(row(freeId(), place));
    for (const auto& place : places)
        nuts.append(row(freeId(), place));
}

void LayoutFactory3D::addLedButtons(QList<Transform>& ledButtons)
{
    QList<glm::vec3> positions;
    // The row is spaced evenly by 12.6, from x -44 at i = 0 to 44.2 at i = 7.
    for (int i = 0; i < 8; ++i)
        positions.append({12.6f * static_cast<float>(i) - 44, -1, 9.5f});
    for (int i = 0; i < 8; ++i)
        ledButtons.append(row(freeId(), positions[i]));
}

void LayoutFactory3D::addControlLeds(QList<Transform>& leds)
{
    // The order of the appends fixes the lamp numbers used in Halvorn(). The first five columns
    // give 0 to 14, numbered 3 * c + r; column 2, row 1 is lamp 7.
    const float columns[] = {-55, -26, -20, 18.5f, 49, 11.5f, 38, 53.5f};
    const float rows[] = {-43.5f, -38.25f, -33, -14.5f, -9.5f};
    auto add = [&](float x, int r) { leds.append(row(freeId(), {x, 1.5f, rows[r]})); };
    for (int c = 0; c <= 4; ++c)
        for (int r = 0; r <= 2; ++r)
            add(columns[c], r);
    // Lamps 15 and 16 reuse the first column moved one to the right, at x -54.
    for (int r = 3; r <= 4; ++r)
        add(columns[0] + 1, r);
    // Lamps 17 to 22, two to a column: column 6 at x 38 holds 19 and 20.
    for (int c = 5; c <= 7; ++c)
        for (int r = 3; r <= 4; ++r)
            add(columns[c], r);
}

void LayoutFactory3D::addSpereLed(QList<Transform>& sphereLeds)
{
    // The x values are those of the three footswitches, so each round lamp lines up with one.
    for (const float x : {-70.0f, 0.0f, 70.0f})
        sphereLeds.append(row(freeId(), {x, 1.5f, 21}));
}

void LayoutFactory3D::applyCommonTransform(QList<Transform>& list)
{
    // The scale is set outright, but the position is multiplied, so a second pass over a list
    // would shrink its places again. One pass takes x -76.3 to -0.0763.
    for (auto& transform : list) {
        Transform copy = transform;
        copy.setScale({0.001f, 0.001f, 0.001f});
        copy.position = mult(transform.position, 0.001f);
        transform = copy;
    }
}

Layout<ControlType3D> LayoutFactory3D::Halvorn()
{
    QList<Transform> knobs, buttons, actuators, nuts, ledButtons, leds, sphereLeds;
    addKnobs(knobs);
    addButtons(buttons);
    addFootswitches(actuators, nuts);
    addLedButtons(ledButtons);
    addControlLeds(leds);
    addSpereLed(sphereLeds);

    // Each button's lamps, by the button's value: LED rows by their place in the list.
    struct Observed {
        int button;
        std::initializer_list<int> leds; // -1: no lamp for that value
    };
    const Observed observed[] = {
        {0, {0, 1, 2}}, {1, {3, 4, 5, 6, 7, 8}}, {2, {9, 10, 11}},  {3, {12, 13, 14}},
        {4, {15, 16}},  {5, {17, 18}},           {6, {-1, 19, 20}}, {7, {-1, 21, 22}},
    };
    // The key is the button's value as decimal text, counted from "0" in the order of the lamps.
    // For button 6, "0" gets an empty list, "1" gets lamp 19 and "2" lamp 20; the -1 still uses up
    // a key, which keeps the later values in step.
    for (const auto& [button, lamps] : observed) {
        int key = 0;
        for (const int led : lamps) {
            QList<Transform> list;
            if (led >= 0)
                list.append(leds[led]);
            buttons[button].observables[QString::number(key++)] = list;
        }
    }

    // Works through pointers so that the local lists themselves change; looping over the lists by
    // value would scale copies.
    for (auto* list : {&knobs, &buttons, &actuators, &nuts, &ledButtons, &leds, &sphereLeds})
        applyCommonTransform(*list);

    Layout<ControlType3D> layout;
    layout.objects[ControlType3D::knob] = knobs;
    layout.objects[ControlType3D::button] = buttons;
    layout.objects[ControlType3D::footswitchActuator] = actuators;
    layout.objects[ControlType3D::footswitchNut] = nuts;
    layout.objects[ControlType3D::ledbutton] = ledButtons;
    layout.objects[ControlType3D::led] = leds;
    layout.objects[ControlType3D::sphereLed] = sphereLeds;
    return layout;
}
