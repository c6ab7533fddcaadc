/*
 * Builds pedal objects and finishes their setup before returning them. Pedals with a connection
 * get their host first, then their own shared pointer, then their background work. Virtual pedals
 * have no polling started here and come from an installed maker or from createVirtual. That maker
 * is shared by the whole process and guarded by one mutex.
 */
#include "DeviceManager/Discovery/DeviceFactory.h"

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"

#include <mutex>

namespace {

// A function-local static is built on first use, so a maker may be installed even during static
// initialisation.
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
                                                      std::shared_ptr<Process> process, Host host)
{
    if (connection) {
        const unsigned fidpid = connection->fidpid();
        // Has to happen before the connection is moved into the device below, which leaves this
        // pointer empty.
        if (MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Compact17) ||
            MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Compact13))
            connection->channel(0);
    }
    auto device = std::make_shared<DC::DCDevice>(std::move(connection), std::move(process));
    device->setHost(std::move(host));
    // Polling comes last, so its thread finds the host and the shared pointer already set.
    device->setSharedPtr(device);
    // Its passes hold the device by weak pointer: it is owned from here on.
    device->startPolingThread();
    return device;
}

std::shared_ptr<DC::BaseDevice> DeviceFactory::createKavrinth(std::shared_ptr<MidiDevice> connection,
                                                              std::shared_ptr<Process> process, Host host)
{
    auto device = std::make_shared<DC::LegacyPedal>(std::move(connection), std::move(process));
    device->setHost(std::move(host));
    device->setSharedPtr(device);
    device->attachTimeMapper();
    return device;
}

std::shared_ptr<DC::BaseDevice> DeviceFactory::createVirtual(DC::DeviceType type, Host host)
{
    auto device = std::make_shared<DC::LegacyPedal>(type);
    device->setHost(std::move(host));
    return device;
}

std::shared_ptr<DC::BaseDevice> DeviceFactory::createVirtualPedal(DC::DeviceType type, int, Host host)
{
    if (type == DC::None)
        return nullptr;
    // The maker is copied under the lock and called outside it, so a maker that itself calls
    // setVirtualPedalFactory does not deadlock.
    VirtualPedalFactory factory;
    {
        std::lock_guard lock(virtualPedalFactoryMutex());
        factory = virtualPedalFactory();
    }
    auto device = factory ? factory(type) : createVirtual(type);
    if (!device)
        return nullptr;
    // Set here for both sources: createVirtual above was called without a host, and a maker
    // receives the type alone.
    device->setHost(std::move(host));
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

std::shared_ptr<DC::Pedal> DeviceFactory::virtualPedal(DC::DeviceType type, int index, Host host)
{
    return createVirtualPedal(type, index, std::move(host));
}
