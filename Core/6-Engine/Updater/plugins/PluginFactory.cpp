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
#include "Profiles/ModelProfile.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <string_view>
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
    const char* name;
    Maker make;
};

// Every plug-in, by the name the profiles give it.
constexpr FactoryCase factoryCases[] = {
    {"GallowbyInterface", make<GallowbyInterface>},
    {"TindleInterface", make<TindleInterface>},
    {"OsmuthInterface", make<OsmuthInterface>},
    {"RuvennaInterface", make<RuvennaInterface>},
    {"HalvornInterface", make<HalvornInterface>},
    {"Boot13Interface", make<Boot13Interface>},
    {"Boot43Interface", make<Boot43Interface>},
    {"Boot44Interface", make<Boot44Interface>},
    {"Boot45Interface", make<Boot45Interface>},
    {"RubrixInterface", make<RubrixInterface>},
    {"KelvaneInterface", make<KelvaneInterface>},
    {"WendleInterface", make<WendleInterface>},
    {"Boot15Interface", make<Boot15Interface>},
    {"KelvaneBootInterface", make<KelvaneBootInterface>},
    {"WendleBootInterface", make<WendleBootInterface>},
    {"OstrelInterface", make<OstrelInterface>},
    {"OstrelBootInterface", make<OstrelBootInterface>},
    {"NimbrelInterface", make<NimbrelInterface>},
    {"DunmarchInterface", make<DunmarchInterface>},
    {"TOBBInterface", make<TOBBInterface>},
    {"QuorInterface", make<QuorInterface>},
    {"LirraInterface", make<LirraInterface>},
    {"MoorvaleInterface", make<MoorvaleInterface>},
    {"WexleyInterface", make<WexleyInterface>},
    {"NimbrelBootInterface", make<NimbrelBootInterface>},
    {"DunmarchBootInterface", make<DunmarchBootInterface>},
    {"TOBBBootInterface", make<TOBBBootInterface>},
    {"QuorBootInterface", make<QuorBootInterface>},
    {"LirraBootInterface", make<LirraBootInterface>},
    {"MoorvaleBootInterface", make<MoorvaleBootInterface>},
    {"WexleyBootInterface", make<WexleyBootInterface>},
    {"CendralJQInterface", make<CendralJQInterface>},
    {"CendralJQBootInterface", make<CendralJQBootInterface>},
    {"HathervaneInterface", make<HathervaneInterface>},
    {"HOLMInterface", make<HOLMInterface>},
    {"EssendraInterface", make<EssendraInterface>},
    {"TivikInterface", make<TivikInterface>},
    {"CaspenInterface", make<CaspenInterface>},
    {"HathervaneBootInterface", make<HathervaneBootInterface>},
    {"HOLMBootInterface", make<HOLMBootInterface>},
    {"EssendraBootInterface", make<EssendraBootInterface>},
    {"TivikBootInterface", make<TivikBootInterface>},
    {"CaspenBootInterface", make<CaspenBootInterface>},
    {"FennixInterface", make<FennixInterface>},
    {"FennixBootInterface", make<FennixBootInterface>},
};
static_assert(std::size(factoryCases) == 45);

// The name of the plug-in for a code: its model's application plug-in or its loader's; empty for a code without one.
std::string_view pluginName(std::uint32_t fidpid)
{
    if (const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid); type != DC::None)
        return DC::profileOf(type).firmware.plugin;
    if (const auto type = DC::DeviceTypes::BootDeviceTypeFromFidpid(fidpid); type != DC::None)
        return DC::profileOf(type).firmware.loaderPlugin;
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (profile->firmware.unlistedLoaderCode != 0 && profile->firmware.unlistedLoaderCode == fidpid)
            return profile->firmware.loaderPlugin;
    return {};
}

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
    const auto name = pluginName(fidpid);
    if (name.empty())
        return nullptr;
    for (const auto& entry : factoryCases)
        if (entry.name == name)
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
