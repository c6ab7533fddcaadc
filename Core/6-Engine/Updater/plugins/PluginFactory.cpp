#include "PluginFactory.h"

#include "gallowby/GallowbyInterface.h"
#include "tindle/TindleInterface.h"
#include "osmuth/OsmuthInterface.h"
#include "ruvenna/RuvennaInterface.h"
#include "halvorn/HalvornInterface.h"
#include "rubrix/RubrixInterface.h"
#include "kelvane/KelvaneInterface.h"
#include "wendle/WendleInterface.h"
#include "ostrel/OstrelInterface.h"
#include "nimbrel/NimbrelInterface.h"
#include "dunmarch/DunmarchInterface.h"
#include "tobb/TOBBInterface.h"
#include "quor/QuorInterface.h"
#include "lirra/LirraInterface.h"
#include "moorvale/MoorvaleInterface.h"
#include "wexley/WexleyInterface.h"
#include "cendraljq/CendralJQInterface.h"
#include "hathervane/HathervaneInterface.h"
#include "holm/HOLMInterface.h"
#include "essendra/EssendraInterface.h"
#include "tivik/TivikInterface.h"
#include "caspen/CaspenInterface.h"
#include "fennix/FennixInterface.h"
#include "recovery/Boot13Interface.h"
#include "osmuth/Boot43Interface.h"
#include "ruvenna/Boot44Interface.h"
#include "halvorn/Boot45Interface.h"
#include "recovery/Boot15Interface.h"
#include "kelvane/KelvaneBootInterface.h"
#include "wendle/WendleBootInterface.h"
#include "ostrel/OstrelBootInterface.h"
#include "nimbrel/NimbrelBootInterface.h"
#include "dunmarch/DunmarchBootInterface.h"
#include "tobb/TOBBBootInterface.h"
#include "quor/QuorBootInterface.h"
#include "lirra/LirraBootInterface.h"
#include "moorvale/MoorvaleBootInterface.h"
#include "wexley/WexleyBootInterface.h"
#include "cendraljq/CendralJQBootInterface.h"
#include "hathervane/HathervaneBootInterface.h"
#include "holm/HOLMBootInterface.h"
#include "essendra/EssendraBootInterface.h"
#include "tivik/TivikBootInterface.h"
#include "caspen/CaspenBootInterface.h"
#include "fennix/FennixBootInterface.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <vector>

namespace Updater {

namespace {

struct Override {
    std::uint64_t id;
    std::uint32_t fidpid;
    ScopedPluginOverride::Maker make;
};

std::mutex overridesMutex;
std::vector<Override>& overrides()
{
    static std::vector<Override> list;
    return list;
}
std::atomic<std::uint64_t> nextOverrideId{1};

// The plug-in class of a code.
using Maker = std::shared_ptr<DeviceInterface> (*)();

// A new plug-in owned as its own class: the base has no virtual destructor.
template <typename Plugin>
std::shared_ptr<DeviceInterface> make()
{
    return std::make_shared<Plugin>();
}

struct FactoryCase {
    std::uint32_t fidpid;
    Maker make;
};

// Every code the updater serves.
constexpr FactoryCase factoryCases[] = {
    {0x1301, make<GallowbyInterface>},       {0x1302, make<TindleInterface>},
    {0x1303, make<OsmuthInterface>},         {0x1304, make<RuvennaInterface>},
    {0x1305, make<HalvornInterface>},        {0x1341, make<Boot13Interface>},
    {0x1343, make<Boot43Interface>},         {0x1344, make<Boot44Interface>},
    {0x1345, make<Boot45Interface>},         {0x1501, make<RubrixInterface>},
    {0x1502, make<KelvaneInterface>},        {0x1503, make<WendleInterface>},
    {0x1541, make<Boot15Interface>},         {0x1542, make<KelvaneBootInterface>},
    {0x1543, make<WendleBootInterface>},     {0x1601, make<OstrelInterface>},
    {0x1641, make<OstrelBootInterface>},     {0x1701, make<NimbrelInterface>},
    {0x1702, make<DunmarchInterface>},       {0x1703, make<TOBBInterface>},
    {0x1704, make<QuorInterface>},           {0x1705, make<LirraInterface>},
    {0x1706, make<MoorvaleInterface>},       {0x1707, make<WexleyInterface>},
    {0x1741, make<NimbrelBootInterface>},    {0x1742, make<DunmarchBootInterface>},
    {0x1743, make<TOBBBootInterface>},       {0x1744, make<QuorBootInterface>},
    {0x1745, make<LirraBootInterface>},      {0x1746, make<MoorvaleBootInterface>},
    {0x1747, make<WexleyBootInterface>},     {0x1801, make<CendralJQInterface>},
    {0x1802, make<CendralJQInterface>},      {0x1841, make<CendralJQBootInterface>},
    {0x1842, make<CendralJQBootInterface>},  {0x1901, make<HathervaneInterface>},
    {0x1902, make<HOLMInterface>},           {0x1903, make<EssendraInterface>},
    {0x1904, make<TivikInterface>},          {0x1905, make<CaspenInterface>},
    {0x1941, make<HathervaneBootInterface>}, {0x1942, make<HOLMBootInterface>},
    {0x1943, make<EssendraBootInterface>},   {0x1944, make<TivikBootInterface>},
    {0x1945, make<CaspenBootInterface>},     {0x3001, make<FennixInterface>},
    {0x3041, make<FennixBootInterface>},
};
static_assert(std::size(factoryCases) == 47);

} // namespace

std::shared_ptr<DeviceInterface> getDeviceInterfaceFromFidPid(std::uint32_t fidpid)
{
    ScopedPluginOverride::Maker overridden;
    {
        std::lock_guard lock(overridesMutex);
        const auto& list = overrides();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->fidpid == fidpid) {
                overridden = it->make;
                break;
            }
    }
    if (overridden)
        return overridden();
    for (const auto& entry : factoryCases)
        if (entry.fidpid == fidpid)
            return entry.make();
    return nullptr;
}

ScopedPluginOverride::ScopedPluginOverride(std::uint32_t fidpid, Maker make) : fidpid_(fidpid), id_(nextOverrideId++)
{
    std::lock_guard lock(overridesMutex);
    overrides().push_back(Override{id_, fidpid_, std::move(make)});
}

ScopedPluginOverride::~ScopedPluginOverride()
{
    std::lock_guard lock(overridesMutex);
    std::erase_if(overrides(), [this](const Override& o) { return o.id == id_; });
}

} // namespace Updater
