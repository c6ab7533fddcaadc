#pragma once

// A virtual pedal's parameter models by name and its state by lower-case
// name, as the central panel keeps them for a 3D pedal.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Common/DCTypeConverter.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

namespace virtualpedal {

struct Parameters {
    ControlParameters models;
    QMap<QString, qint64> state;
};

inline Parameters of(DC::DeviceType type)
{
    Parameters made;
    const auto device = DeviceFactory::createVirtual(type);
    if (!device)
        return made;
    for (const auto& record : device->getParameterStruct())
        if (const auto model = DCTypeConverter::toControlParameter(record))
            made.models.insert(QString::fromStdString(record->name.empty() ? record->identifier : record->name), model);
    for (const auto& [name, value] : device->getCurrentState())
        made.state.insert(QString::fromStdString(name).toLower(), value);
    device->stopInteractions();
    return made;
}

} // namespace virtualpedal
