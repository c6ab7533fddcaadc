#pragma once

// How the model tables write a row, and the parts the Kavrinth-platform
// bodies (Cendral, Tessaly) share: the two encoders, the footswitch lamps, the
// footswitches and the ring of twelve lamps around the effect-type encoder.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"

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
        {-57.06f, 42.489f, 1.7213f},     {-62.42f, 42.886f, -1.3818f},    {-65.498f, 43.57f, -6.7277f},
        {-65.469f, 44.357002f, -12.884f}, {-62.341f, 45.037003f, -18.201f}, {-56.951f, 45.428f, -21.254f},
        {-50.745f, 45.424f, -21.226f},   {-45.384f, 45.027f, -18.122f},   {-42.306f, 44.344f, -12.777f},
        {-42.335f, 43.556f, -6.6202f},   {-45.464f, 42.876f, -1.3031f},   {-50.853f, 42.485f, 1.7501f},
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

} // namespace LayoutRows
