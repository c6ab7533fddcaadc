/*
 * Finds the profile for a device type or for a reported code. A code is first resolved to a type,
 * and the type then picks a pointer from one table that is built on first use and not changed
 * afterwards. Lookups that match no model end at a shared default profile, so callers get a valid
 * reference in every case.
 */
#include "Profiles/ModelProfile.h"

namespace DC {

// The numeric value of a type is its position here, so an entry inserted out of enum order gives
// the types after it another model's profile.
const std::vector<const ModelProfile*>& allProfiles()
{
    // Indexed by device type.
    static const std::vector<const ModelProfile*> profiles{
        &Profiles::ruvenna(),  &Profiles::halvorn(),    &Profiles::tessaly(),
        &Profiles::parrow(),   &Profiles::osmuth(),     &Profiles::cendral(),
        &Profiles::nimbrel(),  &Profiles::wexley(),     &Profiles::quor(),
        &Profiles::dunmarch(), &Profiles::tobb(),       &Profiles::lirra(),
        &Profiles::moorvale(), &Profiles::tindle(),     &Profiles::gallowby(),
        &Profiles::ostrel(),   &Profiles::kelvane(),    &Profiles::rubrix(),
        &Profiles::fennix(),   &Profiles::hathervane(), &Profiles::cendralJQ(),
        &Profiles::holm(),     &Profiles::essendra(),   &Profiles::zephylA(),
        &Profiles::zephylB(),  &Profiles::zephylC(),    &Profiles::zephylD(),
        &Profiles::tivik(),    &Profiles::parrowJQ(),   &Profiles::superWendlePlus(),
        &Profiles::caspen(),
    };
    return profiles;
}

const ModelProfile& profileOf(DeviceType type)
{
    static const ModelProfile none{};
    const auto& profiles = allProfiles();
    const auto index = static_cast<std::int32_t>(type);
    // The signed index lets negative types be refused too: with 31 entries, 30 is the last one
    // found, while 31 or -1 yields `none`.
    return index >= 0 && index < static_cast<std::int32_t>(profiles.size()) ? *profiles[index] : none;
}

const ModelProfile& profileOfFidpid(std::uint32_t fidpid)
{
    const auto type = DeviceTypes::DeviceTypeFromFidpid(fidpid);
    // The bootloader lookup runs only when the application lookup finds nothing; if both give
    // None, profileOf returns the default profile.
    return profileOf(type != None ? type : DeviceTypes::BootDeviceTypeFromFidpid(fidpid));
}

} // namespace DC
