#include "Updater/Network.h"

#include <atomic>

namespace Updater {

namespace {
std::atomic<std::shared_ptr<Network>>& current()
{
    static std::atomic<std::shared_ptr<Network>> network;
    return network;
}
} // namespace

void Network::startNetwork() { current().store(std::make_shared<Network>()); }

std::shared_ptr<Network> Network::shared() { return current().load(); }

} // namespace Updater
