#include "Ports.h"

#include "Timing.h"

namespace Updater {

namespace {
constexpr unsigned inputQueueLimit = 100;
}

Port::Port(std::string name, int index, PortDirection direction)
    : direction(direction), name(std::move(name)), index(index)
{
}

bool Port::lock()
{
    const bool taken = lock_.try_lock_for(Timing::current().portLock);
    locked_ = taken;
    return taken;
}

void Port::unlock()
{
    if (locked_.exchange(false))
        lock_.unlock();
}

MidiPortIn::MidiPortIn(std::string name, int index, PortDirection direction) : Port(std::move(name), index, direction)
{
    std::lock_guard lock(mutex_);
    makeClient();
}

MidiPortIn::~MidiPortIn() { close(); }

void MidiPortIn::makeClient()
{
    if (client_ || closed_)
        return;
    if (auto backend = MidiIO::backend())
        client_ = backend->createInput(std::string(updaterClientName), inputQueueLimit);
    if (!client_)
        return;
    client_->setErrorCallback([](MidiIO::ErrorType, const std::string&) {});
    if (callback_)
        client_->setCallback(callback_);
}

bool MidiPortIn::open()
{
    std::lock_guard lock(mutex_);
    makeClient();
    if (!client_)
        return false;
    if (client_->isPortOpen())
        return true;
    const int at = currentIndex(client_->getPortCount(), [this](unsigned i) { return client_->getPortName(i); });
    if (at < 0 || !client_->openPort(static_cast<unsigned>(at), "Updater Input"))
        return false;
    client_->ignoreTypes(false, false, false);
    return client_->isPortOpen();
}

bool MidiPortIn::close()
{
    std::unique_ptr<MidiIO::Input> client;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        callback_ = nullptr;
        client = std::move(client_);
    }
    if (!client)
        return true;
    client->cancelCallback();
    client->closePort();
    return true;
}

bool MidiPortIn::isOpened()
{
    std::lock_guard lock(mutex_);
    return client_ && client_->isPortOpen();
}

void MidiPortIn::setCallback(MidiIO::InputCallback callback)
{
    std::lock_guard lock(mutex_);
    if (closed_)
        return;
    callback_ = std::move(callback);
    if (client_)
        client_->setCallback(callback_);
}

MidiPortOut::MidiPortOut(std::string name, int index, PortDirection direction) : Port(std::move(name), index, direction)
{
    std::lock_guard lock(mutex_);
    makeClient();
}

MidiPortOut::~MidiPortOut() { close(); }

void MidiPortOut::makeClient()
{
    if (client_ || closed_)
        return;
    if (auto backend = MidiIO::backend())
        client_ = backend->createOutput(std::string(updaterClientName));
    if (client_)
        client_->setErrorCallback([](MidiIO::ErrorType, const std::string&) {});
}

bool MidiPortOut::open()
{
    std::lock_guard lock(mutex_);
    makeClient();
    if (!client_)
        return false;
    if (client_->isPortOpen())
        return true;
    const int at = currentIndex(client_->getPortCount(), [this](unsigned i) { return client_->getPortName(i); });
    if (at < 0 || !client_->openPort(static_cast<unsigned>(at), "Updater Output"))
        return false;
    return client_->isPortOpen();
}

bool MidiPortOut::close()
{
    std::unique_ptr<MidiIO::Output> client;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        client = std::move(client_);
        matchedList_.reset();
    }
    if (client)
        client->closePort();
    return true;
}

bool MidiPortOut::isOpened()
{
    std::lock_guard lock(mutex_);
    return client_ && client_->isPortOpen();
}

bool MidiPortOut::hasClient()
{
    std::lock_guard lock(mutex_);
    return client_ != nullptr;
}

bool MidiPortOut::isListed()
{
    std::lock_guard lock(mutex_);
    if (!client_)
        return false;
    return currentIndex(client_->getPortCount(), [this](unsigned i) { return client_->getPortName(i); }) >= 0;
}

bool MidiPortOut::send(const std::vector<std::uint8_t>& message)
{
    std::lock_guard lock(mutex_);
    if (!client_ || !client_->isPortOpen())
        return false;
    return client_->sendMessage(MidiIO::Bytes(message.data(), message.size()));
}

std::shared_ptr<PortRecords> MidiPortOut::matchedList()
{
    std::lock_guard lock(mutex_);
    return matchedList_;
}

void MidiPortOut::setMatchedList(std::shared_ptr<PortRecords> list)
{
    std::lock_guard lock(mutex_);
    matchedList_ = std::move(list);
}

} // namespace Updater
