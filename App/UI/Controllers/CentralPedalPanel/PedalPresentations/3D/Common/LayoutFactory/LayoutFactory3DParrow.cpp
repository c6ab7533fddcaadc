/*
 * Builds the Parrow's placement table on the same shared Kavrinth rows, with its own knob order,
 * caps and labels. The first encoder, "19", drives both the ring and the captions, so its
 * followers are attached once the ring and label lists are filled. The table is assembled last
 * from copies of the lists.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

using namespace LayoutRows;

Layout<ControlType3D> LayoutFactory3D::Parrow()
{
    QList<Transform> encoders, knobs, caps, leds, nuts, actuators, ring, labels;
    const glm::vec3 tilt = xRot(kavrinthTilt);

    kavrinthEncoders(encoders);

    // Places are in millimetres, and place stores metres: x 9 becomes 0.009. The back row at z
    // -37.754 stands 3.5 mm higher than the front row, in keeping with the tilted top.
    place(knobs, QStringLiteral("3"), {9, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("9"), {31.198f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("14"), {53.245f, 48.19f, -37.754f}, tilt);
    place(knobs, QStringLiteral("16"), {20.061f, 44.69f, -9.01f}, tilt);
    place(knobs, QStringLiteral("17"), {42.108f, 44.69f, -9.01f}, tilt);
    place(knobs, QStringLiteral("15"), {-1.986f, 44.69f, -9.01f}, tilt);
    place(knobs, QStringLiteral("18"), {64.995f, 44.69f, -9.01f}, tilt);

    // "3 Cap" stands a little right of its knob, as on the pedal.
    cap(caps, "3", {9.1502f, 48.21f, -37.754f});
    cap(caps, "9", {31.198f, 48.21f, -37.754f});
    cap(caps, "14", {53.245f, 48.21f, -37.754f});
    cap(caps, "16", {20.061f, 44.71f, -9.01f});
    cap(caps, "17", {42.108f, 44.71f, -9.01f});
    cap(caps, "15", {-1.986f, 44.71f, -9.01f});
    cap(caps, "18", {64.995f, 44.71f, -9.01f});
    cap(caps, "19", {-53.2f, 45.01f, -9.5f});
    cap(caps, "1", {-15, 48.51f, -37.553f});

    kavrinthFootswitchLeds(leds);
    // The third actuator is "TAP" here, while its lamp keeps the shared id "C_LED".
    kavrinthFootswitches(*this, nuts, actuators, QStringLiteral("TAP"));
    kavrinthRing(*this, ring);
    // Index 0 is "19", which kavrinthEncoders places first. Its value 0 points to ring entry 5 and
    // value 7 wraps round to entry 0.
    encoders[0].observables = kavrinthRingObservables(ring);

    place(labels, QStringLiteral("AltLabel1"), {-1.4f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel2"), {20.5f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel3"), {42.5f, 41.69f, 14.01f}, tilt);
    place(labels, QStringLiteral("AltLabel4"), {65.5f, 41.69f, 14.01f}, tilt);
    // All four labels have a caption for value 7 alone. The call needs at least as many labels as
    // caption maps, since it indexes the labels by caption position.
    followingLabels(encoders[0], labels,
                    {{{"7", "TAPE AGE"}}, {{"7", "TAPE BIAS"}}, {{"7", "TAPE CRINKLE"}}, {{"7", "WOW & FLUTTER"}}});

    return layoutOf({{ControlType3D::encoder, encoders}, {ControlType3D::knob, knobs},
                     {ControlType3D::knobCap, caps}, {ControlType3D::led, leds},
                     {ControlType3D::footswitchNut, nuts}, {ControlType3D::footswitchActuator, actuators},
                     {ControlType3D::ledRound, ring}, {ControlType3D::altLabel, labels}});
}
