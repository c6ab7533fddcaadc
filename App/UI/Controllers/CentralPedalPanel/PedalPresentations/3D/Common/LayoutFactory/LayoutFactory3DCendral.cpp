/*
 * Builds the Cendral's placement table from its own knob, cap and label rows and the shared
 * Kavrinth rows. The lists are filled first, then the first encoder is given the ring lamps and
 * labels that follow its value, and layoutOf copies the finished lists into the table. Generated
 * ids come from the factory's counter, so the order of the shared calls decides them.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

using namespace LayoutRows;

Layout<ControlType3D> LayoutFactory3D::Cendral()
{
    QList<Transform> encoders, knobs, caps, leds, nuts, actuators, segments, ring, labels;
    const glm::vec3 tilt = xRot(kavrinthTilt);

    kavrinthEncoders(encoders);

    place(knobs, QStringLiteral("17"), {12.287f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("18"), {33.707f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("15"), {55.872f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("9"), {22.375f, 44.69f, -9.01f}, tilt);
    place(knobs, QStringLiteral("16"), {44.108f, 44.69f, -9.01f}, tilt);
    place(knobs, QStringLiteral("3"), {1.268f, 44.69f, -9.01f}, tilt);
    place(knobs, QStringLiteral("14"), {68.25f, 44.69f, -9.01f}, tilt);

    // Each knob's cap has the knob's x and z and stands 0.02 mm higher, 48.21 over 48.19, so move
    // the two together.
    cap(caps, "17", {12.287f, 48.21f, -37.754f});
    cap(caps, "18", {33.707f, 48.21f, -37.754f});
    cap(caps, "15", {55.872f, 48.21f, -37.754f});
    cap(caps, "9", {22.375f, 44.71f, -9.01f});
    cap(caps, "16", {44.108f, 44.71f, -9.01f});
    cap(caps, "3", {1.268f, 44.71f, -9.01f});
    cap(caps, "14", {68.25f, 44.71f, -9.01f});
    cap(caps, "19", {-53.2f, 45.01f, -9.5f});
    cap(caps, "1", {-15, 48.51f, -37.553f});

    kavrinthFootswitchLeds(leds);
    // On a new factory the three nuts take "1000" to "1002" and the ring "1003" to "1014";
    // swapping the two calls would renumber both.
    kavrinthFootswitches(*this, nuts, actuators, QStringLiteral("C"));
    kavrinthRing(*this, ring);
    // This replaces the encoder's whole map, so it must come before followingLabels, which adds
    // its keys to it.
    encoders[0].observables = kavrinthRingObservables(ring);

    place(labels, QStringLiteral("AltLabel1"), {12.5f, 45.19f, -14.754f}, tilt);
    place(labels, QStringLiteral("AltLabel2"), {34, 45.19f, -14.754f}, tilt);
    place(labels, QStringLiteral("AltLabel3"), {1.5f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel4"), {68.25f, 41.69f, 14.01f}, tilt);
    // Captions pair with labels by position: at value 4 the first label reads DELAY TIME and the
    // second FEEDBACK, while the third has no caption for it.
    followingLabels(encoders[0], labels,
                    {{{"4", "DELAY TIME"}, {"5", "TIME"}, {"6", "ROOM SIZE"}, {"7", "TIME"}, {"10", "TIME"}},
                     {{"4", "FEEDBACK"}, {"5", "FEEDBACK"}},
                     {{"6", "DAMPING"}},
                     {{"4", "WOW & FLUTTER"}, {"6", "PRE-DELAY MOD"}}});

    return layoutOf({{ControlType3D::encoder, encoders}, {ControlType3D::knob, knobs},
                     {ControlType3D::knobCap, caps}, {ControlType3D::led, leds},
                     {ControlType3D::footswitchNut, nuts}, {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::segments, segments}, {ControlType3D::ledRound, ring},
                     {ControlType3D::altLabel, labels}});
}
