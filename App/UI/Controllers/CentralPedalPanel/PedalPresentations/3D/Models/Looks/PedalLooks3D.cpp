/*
 * Finds a pedal's look either by its body type, with the raw value as index into one table, or by
 * the UI pedal type it is drawn for, with a scan of that same table.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"

#include <array>
#include <cstddef>

namespace {

// Every model's look, in the order of the body types' raw values.
constexpr std::array<const PedalLook3D& (*)(), 16> looks{
    &Looks3D::halvorn,  &Looks3D::ruvenna,    &Looks3D::osmuth,    &Looks3D::parrow,
    &Looks3D::tessaly,  &Looks3D::cendral,    &Looks3D::nimbrel,   &Looks3D::wexley,
    &Looks3D::quor,     &Looks3D::dunmarch,   &Looks3D::tobb,      &Looks3D::lirra,
    &Looks3D::moorvale, &Looks3D::hathervane, &Looks3D::cendralJQ, &Looks3D::parrowJQ,
};
// Stops the build when the table and the list of body types differ in length; a wrong order would
// still compile.
static_assert(looks.size() == allCases<PedalType3D>.size());

} // namespace

const PedalLook3D& pedalLook3D(PedalType3D type)
{
    const auto raw = static_cast<std::size_t>(type);
    // A raw value of 16 or more gets the Halvorn look instead of a read past the table.
    return raw < looks.size() ? looks[raw]() : Looks3D::halvorn();
}

const PedalLook3D* pedalLook3DFor(UIPedalType type)
{
    // The first match wins; null tells the caller that no look is drawn for this type.
    for (const auto look : looks)
        if (look().drawnFor == type)
            return &look();
    return nullptr;
}
