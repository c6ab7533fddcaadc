#include "Controllers/Updater/UpdaterTexts.h"

#include "Registry/DeviceType.h"
#include "Updater/DeviceInfo.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace UpdaterUI {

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
    return std::nullopt;
}

UpdaterAlertTypes alertKindFor(ConnectionAlertType type)
{
    return type == ConnectionAlertType::chain ? UpdaterAlertTypes::midiChain : UpdaterAlertTypes::invalidConnection;
}

std::optional<DisplayState> displayStateFor(int state)
{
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
    if (progress == -1.0f)
        return std::nullopt;
    char text[48];
    std::snprintf(text, sizeof text, "Firmware loading %d%%", static_cast<int>(std::trunc(progress * 100.0f)));
    return std::string(text);
}

bool badgeShown(long count, bool rightPanelAvailable) { return count >= 1 && rightPanelAvailable; }

bool isEuroRack(unsigned code) { return code == 0x1501 || code == 0x1502; }

std::string deviceImageName(unsigned fidpid)
{
    struct Entry {
        unsigned code;
        const char* name;
    };
    static const Entry table[] = {
        {0x1201, "Parrow_1201"},     {0x1202, "Tessaly_1202"},   {0x1203, "Cendral_1203"},
        {0x1301, "Gallowby_1301"},   {0x1302, "Tindle_1302"},    {0x1303, "Osmuth_1303"},
        {0x1304, "Ruvenna_1304"},    {0x1305, "Halvorn_1305"},   {0x1501, "Rubrix_1501"},
        {0x1502, "Kelvane_1502"},    {0x1503, "1503"},           {0x1601, "Ostrel_1601"},
        {0x1701, "Nimbrel_1701"},    {0x1702, "Dunmarch_1702"},  {0x1703, "Tobb_1703"},
        {0x1704, "Quor_1704"},       {0x1705, "Lirra_1705"},     {0x1706, "Moorvale_1706"},
        {0x1707, "Wexley_1707"},     {0x1801, "CendralJQ_1801"}, {0x1802, "1802"},
        {0x1901, "Hathervane_1901"}, {0x1902, "Holm_1902"},      {0x1903, "Essendra_1903"},
        {0x1904, "Tivik_1904"},      {0x1905, "1905"},           {0x1906, "Zephyl"},
        {0x1907, "Zephyl"},          {0x3001, "Fennix_3001"},
    };
    for (const auto& entry : table)
        if (entry.code == fidpid)
            return entry.name;
    return {};
}

std::string modelName(unsigned fidpid)
{
    return DC::DeviceTypes::getName(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid), false);
}

DeviceRow listRow(const Updater::DeviceInfo& device)
{
    DeviceRow row;
    row.fidpid = static_cast<std::uint16_t>(device.getFidPid2Bytes());
    row.name = modelName(row.fidpid);
    row.isChained = device.isChained;
    row.isConnectionUnsupported = device.isConnectionUnsupported;
    if (device.family == 0x13 && device.product == 0x41) {
        if (device.type == DC::Tindle) {
            row.name = "Tindle";
            row.fidpid = 0x1302;
        } else if (device.type == DC::Gallowby) {
            row.name = "Gallowby";
            row.fidpid = 0x1301;
        }
    }
    return row;
}

bool isLocalFirmwareName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // A name that is all extension (".syx") has none, as a path's extension goes.
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string extension = name.substr(dot + 1);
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
    if (shortVersion && buildVersion)
        version = "Updater v" + *shortVersion + "." + *buildVersion;
}

} // namespace UpdaterUI
