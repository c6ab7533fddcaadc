/*
 * Only stores the value; no follower is told of it.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/AltLabel3D.h"

void AltLabel3D::setCurrentValue(qint64 value, bool, bool) { setCurrentValueField(value); }
