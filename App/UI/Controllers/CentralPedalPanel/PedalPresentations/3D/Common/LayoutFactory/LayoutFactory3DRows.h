#pragma once

// How the model tables write a row and assemble a table; the parts the
// Kavrinth-platform bodies (Cendral, Tessaly, Parrow) share: the two encoders,
// the knobs with their caps, the footswitch lamps, the footswitches, the ring
// of twelve lamps around the effect-type encoder and the labels that follow it;
// the rows of the small body with two footswitches (Nimbrel, Quor, Tobb,
// Dunmarch); and the parts of the flat tops with two footswitches (Wexley,
// Moorvale, Osmuth, Lirra).

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"

#include <glm/vec2.hpp>

#include <initializer_list>
#include <utility>

namespace LayoutRows {

// The tilt of a Kavrinth-platform body's top, in degrees.
inline constexpr float kavrinthTilt = 6.92f;

// Appends a row with its id, then sets its scale (0.001), its position (the
// millimetres times 0.001) and its rotation, in that order.
inline Transform& place(QList<Transform>& list, QString id, glm::vec3 mm, glm::vec3 rotation)
{
    list.append(Transform(std::move(id)));
    Transform& row = list.last();
    row.setScale({0.001f, 0.001f, 0.001f});
    row.position = mult(mm, 0.001f);
    row.rotation = rotation;
    return row;
}

// A row without a rotation: scale, then position.
inline Transform& place(QList<Transform>& list, QString id, glm::vec3 mm)
{
    list.append(Transform(std::move(id)));
    Transform& row = list.last();
    row.setScale({0.001f, 0.001f, 0.001f});
    row.position = mult(mm, 0.001f);
    return row;
}

// The table of the kinds given, in that order.
inline Layout<ControlType3D> layoutOf(std::initializer_list<std::pair<ControlType3D, QList<Transform>>> kinds)
{
    Layout<ControlType3D> layout;
    for (const auto& [kind, list] : kinds)
        layout.objects[kind] = list;
    return layout;
}

// "19", the effect-type selector, then "1".
inline void kavrinthEncoders(QList<Transform>& encoders)
{
    place(encoders, QStringLiteral("19"), {-53.2f, 45, -9.5f}, xRot(kavrinthTilt));
    place(encoders, QStringLiteral("1"), {-15, 48.5f, -37.553f}, xRot(kavrinthTilt));
}

// "A_LED" leans a little less than the rest.
inline void kavrinthFootswitchLeds(QList<Transform>& leds)
{
    place(leds, QStringLiteral("A_LED"), {-66.5f, 40.15f, 22.7f}, xRot(6.47f));
    place(leds, QStringLiteral("B_LED"), {-0.25f, 40.15f, 22.7f}, xRot(kavrinthTilt));
    place(leds, QStringLiteral("C_LED"), {66, 40.15f, 22.7f}, xRot(kavrinthTilt));
}

// Three nuts with generated ids, then the actuators "A", "B" and `third` on them.
inline void kavrinthFootswitches(LayoutFactory3D& factory, QList<Transform>& nuts, QList<Transform>& actuators,
                                 const QString& third)
{
    const glm::vec3 places[] = {{-66.2f, 37.5f, 40}, {0, 37.5f, 40}, {66.2f, 37.5f, 40}};
    for (const auto& mm : places)
        place(nuts, factory.freeId(), mm, xRot(kavrinthTilt));
    const QString ids[] = {QStringLiteral("A"), QStringLiteral("B"), third};
    for (int i = 0; i < 3; ++i)
        place(actuators, ids[i], places[i], xRot(kavrinthTilt));
}

// Twelve lamps around "19", with generated ids.
inline void kavrinthRing(LayoutFactory3D& factory, QList<Transform>& ring)
{
    const glm::vec3 places[] = {
        {-57.06f, 42.489f, 1.7213f},      {-62.42f, 42.886f, -1.3818f},     {-65.498f, 43.57f, -6.7277f},
        {-65.469f, 44.357002f, -12.884f}, {-62.341f, 45.037003f, -18.201f}, {-56.951f, 45.428f, -21.254f},
        {-50.745f, 45.424f, -21.226f},    {-45.384f, 45.027f, -18.122f},    {-42.306f, 44.344f, -12.777f},
        {-42.335f, 43.556f, -6.6202f},    {-45.464f, 42.876f, -1.3031f},    {-50.853f, 42.485f, 1.7501f},
    };
    for (const auto& mm : places)
        place(ring, factory.freeId(), mm, xRot(kavrinthTilt));
}

// The value v of "19" lights the ring lamp (v + 5) mod 12 of the list: copies of the placed lamps.
inline QMap<QString, QList<Transform>> kavrinthRingObservables(const QList<Transform>& ring)
{
    QMap<QString, QList<Transform>> observables;
    for (int value = 0; value < 12; ++value)
        observables[QString::number(value)] = {ring[(value + 5) % 12]};
    return observables;
}

// A knob cap: over its knob, turned -135° about y as well.
inline void cap(QList<Transform>& caps, const char* knob, glm::vec3 mm)
{
    place(caps, QString::fromLatin1(knob) + QStringLiteral(" Cap"), mm, xyRot(kavrinthTilt, -135));
}

// A Kavrinth-platform knob and where its cap stands.
struct KavrinthKnob {
    const char* id;
    glm::vec3 mm;
    glm::vec3 capMm;
};

// The knobs in their order, then the caps of the knobs and of the two encoders.
inline void kavrinthKnobs(QList<Transform>& knobs, QList<Transform>& caps, std::initializer_list<KavrinthKnob> rows)
{
    for (const KavrinthKnob& knob : rows)
        place(knobs, QString::fromLatin1(knob.id), knob.mm, xRot(kavrinthTilt));
    for (const KavrinthKnob& knob : rows)
        cap(caps, knob.id, knob.capMm);
    cap(caps, "19", {-53.2f, 45.01f, -9.5f});
    cap(caps, "1", {-15, 48.51f, -37.553f});
}

// What the Cendral, the Tessaly and the Parrow share after their knobs: the
// lamps and footswitches (`third` names the last), the ring and the ring under "19".
inline void kavrinthLampsAndRing(LayoutFactory3D& factory, QList<Transform>& encoders, QList<Transform>& leds,
                                 QList<Transform>& nuts, QList<Transform>& actuators, QList<Transform>& ring,
                                 const QString& third)
{
    kavrinthFootswitchLeds(leds);
    kavrinthFootswitches(factory, nuts, actuators, third);
    kavrinthRing(factory, ring);
    encoders[0].observables = kavrinthRingObservables(ring);
}

// The kinds the Cendral and the Tessaly have in common, the empty segment list among them.
inline Layout<ControlType3D> kavrinthLayout(const QList<Transform>& encoders, const QList<Transform>& knobs,
                                            const QList<Transform>& caps, const QList<Transform>& leds,
                                            const QList<Transform>& nuts, const QList<Transform>& actuators,
                                            const QList<Transform>& ring)
{
    return layoutOf({{ControlType3D::encoder, encoders},
                     {ControlType3D::knob, knobs},
                     {ControlType3D::knobCap, caps},
                     {ControlType3D::led, leds},
                     {ControlType3D::footswitchNut, nuts},
                     {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::segments, {}},
                     {ControlType3D::ledRound, ring}});
}

// The ids of a small body with two footswitches: six knobs, two footswitches,
// two toggles and two lamps, each lamp with its glow.
struct TwoFootswitchIds {
    const char* knobs[6];
    const char* footswitches[2];
    const char* toggles[2];
    const char* leds[2];
};

// Its eighteen rows: knobs, footswitch actuators, their nuts "90" and "91",
// the toggle nuts "100" and "101", the toggles, the lamps and their glows.
// `nutsFollow` gives each footswitch nut its actuator as an observable, right
// after the second nut.
inline Layout<ControlType3D> twoFootswitchLayout(const TwoFootswitchIds& ids, bool nutsFollow)
{
    QList<Transform> knobs, actuators, nuts, switchNuts, switches, leds, glows;
    const glm::vec3 knobPlaces[] = {{-35, 47.5f, -37.223f}, {34.2f, 47.5f, -37.223f}, {-35, 47.5f, -10.8f},
                                    {-13, 47.5f, -16.5f},   {13, 47.5f, -16.5f},      {34.2f, 47.5f, -10.8f}};
    for (int i = 0; i < 6; ++i)
        place(knobs, QString::fromUtf8(ids.knobs[i]), knobPlaces[i]);
    place(actuators, QString::fromUtf8(ids.footswitches[0]), {-31.7f, 46, 33});
    place(actuators, QString::fromUtf8(ids.footswitches[1]), {31.7f, 46, 33});
    place(nuts, QStringLiteral("90"), {-31.7f, 46, 33});
    place(nuts, QStringLiteral("91"), {31.7f, 46, 33});
    if (nutsFollow)
        for (int i = 0; i < 2; ++i)
            nuts[i].observables[actuators[i].id] = {actuators[i]};
    place(switchNuts, QStringLiteral("100"), {-7.7f, 46.8f, -37.3f});
    place(switchNuts, QStringLiteral("101"), {7.7f, 46.8f, -37.3f});
    place(switches, QString::fromUtf8(ids.toggles[0]), {-7.7f, 49.05f, -37.3f});
    place(switches, QString::fromUtf8(ids.toggles[1]), {7.7f, 49.05f, -37.3f});
    place(leds, QString::fromUtf8(ids.leds[0]), {-31.5f, 0, 19});
    place(leds, QString::fromUtf8(ids.leds[1]), {31.5f, 0, 19});
    place(glows, QString::fromUtf8(ids.leds[0]) + QStringLiteral(" GLOW"), {-31.5f, 46.6f, 19});
    place(glows, QString::fromUtf8(ids.leds[1]) + QStringLiteral(" GLOW"), {31.5f, 46.6f, 19});
    return layoutOf({{ControlType3D::knob, knobs},
                     {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::footswitchNut, nuts},
                     {ControlType3D::switchNut, switchNuts},
                     {ControlType3D::switchActuator, switches},
                     {ControlType3D::led, leds},
                     {ControlType3D::glow, glows}});
}

// Captioned labels that follow the effect type: `selector` gets a copy of
// each under its id, taken before the label receives its captions.
inline void followingLabels(Transform& selector, QList<Transform>& labels,
                            std::initializer_list<QMap<QString, QString>> captions)
{
    for (const Transform& label : labels)
        selector.observables[label.id] = {label};
    qsizetype i = 0;
    for (const auto& caption : captions)
        labels[i++].altValues = caption;
}

// The knobs' angle offset on the flat tops, π × 1.08333 (about 195°).
inline constexpr float flatKnobTurn = LayoutPi * 1.08333f;

// A knob of a flat top, turned by flatKnobTurn, and its unturned cap 0.01 above it.
inline void flatKnob(QList<Transform>& knobs, QList<Transform>& caps, const char* id, float x, float z)
{
    place(knobs, QString::fromLatin1(id), {x, 46.852f, z}, {0, flatKnobTurn, 0});
    place(caps, QString::fromLatin1(id) + QStringLiteral(" Cap"), {x, 46.862f, z});
}

// The ids of the two-footswitch tops' parts, left first.
struct TwoSwitchIds {
    const char* footswitches[2];
    const char* toggles[2];
    const char* leds[2];
    const char* glows[2];
};

// The two footswitches on nuts "90" and "91", the two toggles over nuts "100"
// and "101" (paired by place), and the lamps at height 0 under their glows.
inline void twoSwitchParts(Layout<ControlType3D>& layout, const TwoSwitchIds& ids)
{
    auto& objects = layout.objects;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        place(objects[ControlType3D::footswitchActuator], QString::fromLatin1(ids.footswitches[i]),
              {side * 31.7f, 46, 33});
        place(objects[ControlType3D::footswitchNut], QString::number(90 + i), {side * 31.7f, 46, 33});
        place(objects[ControlType3D::switchActuator], QString::fromLatin1(ids.toggles[i]),
              {side * 7.7f, 49.05f, -37.3f});
        place(objects[ControlType3D::switchNut], QString::number(100 + i), {side * 7.7f, 46.8f, -37.3f});
        place(objects[ControlType3D::led], QString::fromLatin1(ids.leds[i]), {side * 31.5f, 0, 19});
        place(objects[ControlType3D::glow], QString::fromLatin1(ids.glows[i]), {side * 31.5f, 46.6f, 19});
    }
}

// The six knobs with caps of the Moorvale, Osmuth and Lirra, then their two-footswitch parts.
inline Layout<ControlType3D> sixKnobTop(const char* const (&knobs)[6], const TwoSwitchIds& ids)
{
    Layout<ControlType3D> layout;
    auto& knobList = layout.objects[ControlType3D::knob];
    auto& caps = layout.objects[ControlType3D::knobCap];
    const glm::vec2 places[6] = {{-35, -37.223f}, {35, -37.223f}, {-35, -9.9f},
                                 {-13, -16.5f},   {13, -16.5f},   {35, -9.9f}};
    for (int i = 0; i < 6; ++i)
        flatKnob(knobList, caps, knobs[i], places[i].x, places[i].y);
    twoSwitchParts(layout, ids);
    return layout;
}

} // namespace LayoutRows
