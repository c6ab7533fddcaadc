#pragma once

// A pedal's parameter models and live state as the central panel keeps them:
// models by parameter name, the state with lower-case keys.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <QMap>
#include <QString>

#include <memory>

namespace virtualpedal {

// As the central panel's pedal records hold them: a JQ model's without their channel.
inline ControlParameters parametersOf(const std::shared_ptr<DC::BaseDevice>& device)
{
    return CentralPedalPanelPresenterWrapper::controlParametersOf(device);
}

inline QMap<QString, qint64> lowerCaseState(const std::shared_ptr<DC::BaseDevice>& device)
{
    QMap<QString, qint64> state;
    for (const auto& [name, value] : device->getCurrentState())
        state.insert(QString::fromStdString(name).toLower(), value);
    return state;
}

// The parameter models of a virtual pedal of that model.
inline ControlParameters parametersOf(DC::DeviceType type)
{
    const auto device = DeviceFactory::createVirtual(type);
    const auto parameters = parametersOf(device);
    device->stopInteractions();
    return parameters;
}

// A virtual pedal's parameter models and its live state.
struct Virtual {
    ControlParameters parameters;
    QMap<QString, qint64> state;
};
inline Virtual virtualPedal(DC::DeviceType type)
{
    const auto device = DeviceFactory::createVirtual(type);
    Virtual made{parametersOf(device), lowerCaseState(device)};
    device->stopInteractions();
    return made;
}

} // namespace virtualpedal
