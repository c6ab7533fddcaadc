#include "DeviceManager/Discovery/DeviceFactory.h"

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"

#include <mutex>

namespace {

std::mutex& virtualPedalFactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

DeviceFactory::VirtualPedalFactory& virtualPedalFactory()
{
    static DeviceFactory::VirtualPedalFactory factory;
    return factory;
}

} // namespace

std::shared_ptr<DC::BaseDevice> DeviceFactory::create(std::shared_ptr<MidiDevice> connection,
                                                      std::shared_ptr<Process> process)
{
    if (connection) {
        const unsigned fidpid = connection->fidpid();
        if (MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Compact17) ||
            MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Compact13))
            connection->channel(0);
    }
    auto device = std::make_shared<DC::DCDevice>(std::move(connection), std::move(process));
    device->setSharedPtr(device);
    // Its passes hold the device by weak pointer: it is owned from here on.
    device->startPolingThread();
    return device;
}

std::shared_ptr<DC::BaseDevice> DeviceFactory::createKavrinth(std::shared_ptr<MidiDevice> connection,
                                                              std::shared_ptr<Process> process)
{
    auto device = std::make_shared<DC::LegacyPedal>(std::move(connection), std::move(process));
    device->setSharedPtr(device);
    device->attachTimeMapper();
    return device;
}

std::shared_ptr<DC::BaseDevice> DeviceFactory::createVirtual(DC::DeviceType type)
{
    return std::make_shared<DC::LegacyPedal>(type);
}

std::shared_ptr<DC::BaseDevice> DeviceFactory::createVirtualPedal(DC::DeviceType type, int)
{
    if (type == DC::None)
        return nullptr;
    VirtualPedalFactory factory;
    {
        std::lock_guard lock(virtualPedalFactoryMutex());
        factory = virtualPedalFactory();
    }
    auto device = factory ? factory(type) : createVirtual(type);
    if (!device)
        return nullptr;
    device->mIsVirtual = true;
    device->mHistory.setDevice(type, true);
    device->mFidpid = static_cast<std::uint32_t>(type);
    device->setName(DC::DeviceTypes::getName(type, true));
    return device;
}

void DeviceFactory::setVirtualPedalFactory(VirtualPedalFactory factory)
{
    std::lock_guard lock(virtualPedalFactoryMutex());
    virtualPedalFactory() = std::move(factory);
}
