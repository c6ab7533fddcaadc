#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

using namespace LayoutRows;

Layout<ControlType3D> LayoutFactory3D::Tessaly()
{
    QList<Transform> encoders, knobs, caps, leds, nuts, actuators, ring;

    kavrinthEncoders(encoders);
    kavrinthKnobs(knobs, caps,
                  {{"17", {11.973f, 48.19f, -37.754f}, {11.973f, 48.21f, -37.754f}},
                   {"18", {34.021f, 48.19f, -37.754f}, {34.021f, 48.21f, -37.754f}},
                   {"15", {56.068f, 48.19f, -37.754f}, {56.068f, 48.21f, -37.754f}},
                   {"9", {22.884f, 44.69f, -9.01f}, {22.884f, 44.71f, -9.01f}},
                   {"16", {44.931f, 44.69f, -9.01f}, {44.931f, 44.71f, -9.01f}}});
    kavrinthLampsAndRing(*this, encoders, leds, nuts, actuators, ring, QStringLiteral("TAP"));

    return kavrinthLayout(encoders, knobs, caps, leds, nuts, actuators, ring);
}
