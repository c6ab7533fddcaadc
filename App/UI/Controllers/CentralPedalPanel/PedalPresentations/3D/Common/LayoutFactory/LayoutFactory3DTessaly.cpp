/*
 * Builds the 3D part layout of one board: helpers and literal coordinates fill one transform list
 * for each kind of part, and layoutOf joins the lists into the returned Layout. The ring has to be
 * placed before the first encoder gets its observables, since those are made from it.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

using namespace LayoutRows;

Layout<ControlType3D> LayoutFactory3D::Tessaly()
{
    QList<Transform> encoders, knobs, caps, leds, nuts, actuators, segments, ring;
    const glm::vec3 tilt = xRot(kavrinthTilt);

    kavrinthEncoders(encoders);

    place(knobs, QStringLiteral("17"), {11.973f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("18"), {34.021f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("15"), {56.068f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("9"), {22.884f, 44.69f, -9.01f}, tilt);
    place(knobs, QStringLiteral("16"), {44.931f, 44.69f, -9.01f}, tilt);

    // Each cap that belongs to a knob above repeats its x and z with y 0.02 higher: knob "17" is
    // at 48.19, its cap at 48.21. "19" and "1" have no knob in this list.
    cap(caps, "17", {11.973f, 48.21f, -37.754f});
    cap(caps, "18", {34.021f, 48.21f, -37.754f});
    cap(caps, "15", {56.068f, 48.21f, -37.754f});
    cap(caps, "9", {22.884f, 44.71f, -9.01f});
    cap(caps, "16", {44.931f, 44.71f, -9.01f});
    cap(caps, "19", {-53.2f, 45.01f, -9.5f});
    cap(caps, "1", {-15, 48.51f, -37.553f});

    kavrinthFootswitchLeds(leds);
    kavrinthFootswitches(*this, nuts, actuators, QStringLiteral("TAP"));
    kavrinthRing(*this, ring);
    // Indexing needs a non-empty list, so kavrinthEncoders has to run before this.
    encoders[0].observables = kavrinthRingObservables(ring);

    return layoutOf({{ControlType3D::encoder, encoders}, {ControlType3D::knob, knobs},
                     {ControlType3D::knobCap, caps}, {ControlType3D::led, leds},
                     {ControlType3D::footswitchNut, nuts}, {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::segments, segments}, {ControlType3D::ledRound, ring}});
}
