/*
 * Numbers the generated labels and builds a body type's table through the member function pointer
 * in its look record.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"

QString LayoutFactory3D::freeId()
{
    ++lastId;
    return QString::number(lastId);
}

Layout<ControlType3D> LayoutFactory3D::get(PedalType3D type) { return (this->*pedalLook3D(type).layout)(); }
