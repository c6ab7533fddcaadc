#include "PeerWatch.h"

#include "Connection.h"

namespace Updater {

bool PeerWatch::goneAfterRefusal(const std::shared_ptr<Connection>& connection)
{
    if (gone_)
        return true;
    if (connection && connection->isPeerPresent())
        return false;
    gone_ = true;
    return true;
}

bool PeerWatch::goneMeanwhile(const std::shared_ptr<Connection>& connection)
{
    if (gone_)
        return true;
    if (++freeSends_ % 16 != 0)
        return false;
    return goneAfterRefusal(connection);
}

void PeerWatch::reset()
{
    gone_ = false;
    freeSends_ = 0;
}

} // namespace Updater
