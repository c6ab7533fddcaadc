#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"

QString LayoutFactory3D::freeId()
{
    ++lastId;
    return QString::number(lastId);
}

Layout<ControlType3D> LayoutFactory3D::get(PedalType3D type)
{
    switch (type) {
    case PedalType3D::Halvorn:
        return Halvorn();
    case PedalType3D::Tessaly:
        return Tessaly();
    case PedalType3D::Cendral:
        return Cendral();
    case PedalType3D::ParrowJQ:
        return ParrowJQ();
    case PedalType3D::Nimbrel:
        return Nimbrel();
    case PedalType3D::Quor:
        return Quor();
    case PedalType3D::Tobb:
        return Tobb();
    case PedalType3D::Dunmarch:
        return Dunmarch();
    case PedalType3D::Hathervane:
        return Hathervane();
    case PedalType3D::CendralJQ:
        return CendralJQ();
    case PedalType3D::Parrow:
        return Parrow();
    case PedalType3D::Ruvenna:
        return Ruvenna();
    case PedalType3D::Wexley:
        return Wexley();
    case PedalType3D::Moorvale:
        return Moorvale();
    case PedalType3D::Osmuth:
        return Osmuth();
    case PedalType3D::Lirra:
        return Lirra();
    default:
        return Halvorn();
    }
}
