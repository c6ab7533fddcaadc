/*
 * Turns the updater's numeric states, codes and device records into what its window shows. The
 * functions keep no state and work from their arguments and the model profiles; only SplashVersion
 * holds a text between calls. Codes go through the device type to a profile, and from there to a
 * picture, a layout choice or a recovery loader. Input outside a table gives an empty optional or
 * an empty string in several of these functions, so callers have to handle that case.
 */
#include "Controllers/Updater/UpdaterTexts.h"

#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "Updater/DeviceInfo.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace UpdaterUI {

// In each initializer the name outside the parentheses is the member and the one inside is the
// parameter. Several members are const, so a finished description cannot be assigned over; build a
// new one instead.
UpdaterAlertDescription::UpdaterAlertDescription(std::string title, std::string description, std::string explanation,
                                                 bool showExplanation, bool showCloseButton, bool showCancelButton,
                                                 std::string closeButtonTitle, std::string cancelButtonTitle)
    : title(std::move(title)), description(std::move(description)), explanation(std::move(explanation)),
      showExplanation(showExplanation), showCloseButton(showCloseButton), showCancelButton(showCancelButton),
      closeButtonTitle(std::move(closeButtonTitle)), cancelButtonTitle(std::move(cancelButtonTitle))
{
}

namespace {

std::string upper(std::string text)
{
    // Only ASCII bytes change: "Café 2" becomes "CAFé 2". The bytes of a multi-byte UTF-8
    // character are 0x80 or above and must stay whole, and toupper() needs a value in the unsigned
    // char range.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::optional<UpdaterAlertDescription> description(UpdaterAlertTypes kind, const std::string& payload)
{
    switch (kind) {
    case UpdaterAlertTypes::anotherInstanceIsRunning:
        return UpdaterAlertDescription("INFORMATION", "ANOTHER COPY OF " + upper(payload) + " IS ALREADY RUNNING.",
                                       "THIS INSTANCE WILL BE CLOSED.", true, true, false, "CLOSE APPLICATION");
    case UpdaterAlertTypes::orvelIsRunning:
        return UpdaterAlertDescription("INFORMATION", "ORVEL APPLICATION IS RUNNING.",
                                       upper(payload) + " WILL BE CLOSED.", true, true, false, "CLOSE APPLICATION");
    case UpdaterAlertTypes::incmpatibleFirmware:
        return UpdaterAlertDescription("ATTENTION", "FIRMWARE FILE IS NOT COMPATIBLE WITH DEVICE TYPE.",
                                       "Would you like to continue?", true, true, true, "CONTINUE");
    case UpdaterAlertTypes::incmpatibleFirmwareDevelop:
        return UpdaterAlertDescription("ATTENTION", "FIRMWARE FILE IS NOT COMPATIBLE WITH DEVICE TYPE.",
                                       "Please try with a correct firmware file.", true, false, true, "CLOSE");
    case UpdaterAlertTypes::midiChain:
        return UpdaterAlertDescription(
            "RECONNECT PEDALS", "To update this pedal, please disconnect other pedals connected via 5-pin DIN MIDI.",
            "", true, true, false, "CLOSE");
    case UpdaterAlertTypes::invalidConnection:
        return UpdaterAlertDescription(
            "RECONNECT PEDAL", "Please disconnect MIDI cables and connect to computer via USB for firmware updates.",
            "", true, true, false, "CLOSE");
    }
    // Reached only by a value cast from outside the enumerators, as each of the six cases returns.
    return std::nullopt;
}

UpdaterAlertTypes alertKindFor(ConnectionAlertType type)
{
    return type == ConnectionAlertType::chain ? UpdaterAlertTypes::midiChain : UpdaterAlertTypes::invalidConnection;
}

std::optional<DisplayState> displayStateFor(int state)
{
    // The numbers do not follow the order of DisplayState, so a cast would not do: 6 is
    // bootProgress, which the enum places fourth, and 0 and 1 share one state.
    switch (state) {
    case 0:
    case 1:
        return DisplayState::searching;
    case 2:
        return DisplayState::device;
    case 3:
        return DisplayState::progress;
    case 4:
        return DisplayState::resultOk;
    case 5:
        return DisplayState::resultFailed;
    case 6:
        return DisplayState::bootProgress;
    case 7:
        return DisplayState::reconnect;
    case 8:
        return DisplayState::error;
    default:
        return std::nullopt;
    }
}

InstallButtonLook installButtonLook(int code)
{
    // The lowest bit selects the secondary colours and the reinstall wording, and codes below 2
    // are dimmed. So 0 is a dimmed "INSTALL UPDATE", 1 a dimmed "LATEST INSTALLED", 2 a full
    // "INSTALL UPDATE" with the accent on the latest version, and 3 a full "REINSTALL UPDATE".
    const bool odd = code % 2 != 0;
    InstallButtonLook look;
    look.secondaryBackground = odd;
    look.alpha = code < 2 ? 0.4 : 1.0;
    look.text = code == 1 ? "LATEST INSTALLED" : odd ? "REINSTALL UPDATE" : "INSTALL UPDATE";
    look.secondaryText = odd;
    look.latestInAccent = code == 2;
    return look;
}

std::optional<std::string> dfuProgressText(float progress)
{
    // The exact comparison works because -1 is representable in a float; another negative fraction
    // would be printed as a percentage.
    if (progress == -1.0f)
        return std::nullopt;
    char text[48];
    // Truncated, not rounded, so 0.999 shows 99% and 100% appears only once the fraction reaches
    // 1.
    std::snprintf(text, sizeof text, "Firmware loading %d%%", static_cast<int>(std::trunc(progress * 100.0f)));
    return std::string(text);
}

bool badgeShown(long count, bool rightPanelAvailable) { return count >= 1 && rightPanelAvailable; }

namespace {
// The firmware profile of the model whose application reports the code.
const DC::FirmwareTraits& firmwareOf(unsigned code)
{
    return DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(code)).firmware;
}
} // namespace

bool isEuroRack(unsigned code) { return firmwareOf(code).euroRack; }

std::string deviceImageName(unsigned fidpid)
{
    // Codes that map to a device type take the picture directly. The rest are looked up among the
    // profiles' unlisted codes.
    if (DC::DeviceTypes::DeviceTypeFromFidpid(fidpid) != DC::None)
        return firmwareOf(fidpid).picture;
    // Zero marks a profile without an unlisted code; without that test a code of 0 would match the
    // first such profile.
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (profile->firmware.unlistedCode != 0 && profile->firmware.unlistedCode == fidpid)
            return profile->firmware.picture;
    return {};
}

std::string modelName(unsigned fidpid)
{
    return DC::DeviceTypes::getName(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid), false);
}

DeviceRow listRow(const Updater::DeviceInfo& device)
{
    DeviceRow row;
    // The row holds 16 bits, and the name is looked up from the narrowed value so that both
    // describe the same code.
    row.fidpid = static_cast<std::uint16_t>(device.getFidPid2Bytes());
    row.name = modelName(row.fidpid);
    row.isChained = device.isChained;
    row.isConnectionUnsupported = device.isConnectionUnsupported;
    // A recovery loader that models share is shown as the model it serves.
    const auto loader = DC::profileOf(device.type).firmware.sharedRecoveryLoader;
    // Zero means the model has no shared loader. The loader's own code cannot tell which model it
    // serves, so name and code are both taken from the record's type.
    if (loader != 0 && row.fidpid == loader) {
        row.name = DC::DeviceTypes::getName(device.type, false);
        row.fidpid = static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(device.type));
    }
    return row;
}

bool isLocalFirmwareName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // The folder part goes first, so a dot in a folder name cannot count: "/fw.syx/readme" has no
    // extension.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // A name that is all extension (".syx") has none, as a path's extension goes.
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string extension = name.substr(dot + 1);
    // Case matters and only the last extension counts: "a.syx" passes, "a.SYX" and "a.syx.bak" do
    // not.
    return extension == "dfu" || extension == "syx";
}

std::string debugIndicator(bool debugMode, bool debugServer)
{
    if (!debugMode)
        return {};
    return debugServer ? "Debug Mode: Debug Server" : "Debug Mode: Prod Server";
}

void SplashVersion::loaded(const std::optional<std::string>& shortVersion,
                           const std::optional<std::string>& buildVersion)
{
    // Versions "1.2" and "34" give "Updater v1.2.34". With either one absent the earlier text
    // stays, rather than a half-built one.
    if (shortVersion && buildVersion)
        version = "Updater v" + *shortVersion + "." + *buildVersion;
}

} // namespace UpdaterUI
