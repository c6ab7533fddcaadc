#pragma once

// The firmware updater window's tables and texts: its alert kinds, the looks
// of its display states and install button, the device list's rows, the
// pictures of the models and the small texts it builds. Plain C++, no view.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Updater {
class DeviceInfo;
}

namespace UpdaterUI {

// The kinds of the updater's alert sheet, numbered 0 to 5 in this order.
enum class UpdaterAlertTypes {
    anotherInstanceIsRunning,
    orvelIsRunning,
    incmpatibleFirmware,
    incmpatibleFirmwareDevelop,
    midiChain,
    invalidConnection,
};

// What one alert says and which of its lines and buttons show.
struct UpdaterAlertDescription {
    UpdaterAlertDescription(std::string title, std::string description, std::string explanation, bool showExplanation,
                            bool showCloseButton, bool showCancelButton, std::string closeButtonTitle,
                            std::string cancelButtonTitle = "CANCEL");

    const std::string title;
    const std::string description;
    const std::string explanation;
    const bool showExplanation;
    const bool showCloseButton;
    const bool showCancelButton;
    std::string closeButtonTitle;
    std::string cancelButtonTitle;
};

// The texts of a kind; `payload` names the program of the first two kinds
// and is shown in capitals.
std::optional<UpdaterAlertDescription> description(UpdaterAlertTypes kind, const std::string& payload = {});

// Why the device list refuses a device.
enum class ConnectionAlertType { chain, unsupported };
UpdaterAlertTypes alertKindFor(ConnectionAlertType type);

// What the main view shows for an engine state.
enum class DisplayState { searching, device, progress, bootProgress, resultOk, resultFailed, reconnect, error };
// None for a state outside 0 to 8.
std::optional<DisplayState> displayStateFor(int state);

// Install, cancel and retry reach the engine from this availability code on.
inline constexpr int kActionAvailability = 2;

// The install button's look for an availability code.
struct InstallButtonLook {
    bool secondaryBackground = false; // else the accent
    double alpha = 1.0;
    std::string text;
    bool secondaryText = false;  // the title in SecondaryText, else AccentText
    bool latestInAccent = false; // the latest-version caption and value in Accent, else dimmed
};
InstallButtonLook installButtonLook(int code);

// "Firmware loading N%" for a boot-code fraction; none for the -1 that opens a step.
std::optional<std::string> dfuProgressText(float progress);

// The device-list badge shows from one device on, and only where the list is offered.
bool badgeShown(long count, bool rightPanelAvailable);

// The models whose picture is laid out as a rack module.
bool isEuroRack(unsigned code);

// The picture name of an application-mode model code; empty for any other.
std::string deviceImageName(unsigned fidpid);

// One row of the device list as the engine's record gives it.
struct DeviceRow {
    std::string name;
    std::uint16_t fidpid = 0;
    bool isChained = false;
    bool isConnectionUnsupported = false;
};
// The model name of a code, empty for a bootloader's or an unknown one.
std::string modelName(unsigned fidpid);
// The list's row: the shared recovery loader (0x1341) is shown as the
// Tindle or Gallowby it serves.
DeviceRow listRow(const Updater::DeviceInfo& device);

// A chosen file is written only with the extension "dfu" or "syx" exactly.
bool isLocalFirmwareName(const std::string& path);

// "Debug Mode: Debug Server" or "Debug Mode: Prod Server"; empty outside the debug mode.
std::string debugIndicator(bool debugMode, bool debugServer);

// The splash's version text: "Updater v" with both bundle versions when
// there are both, else what was set before.
struct SplashVersion {
    static constexpr const char* versionPrefix = "Updater V.";
    std::string version = "Updater v0.14.17.0";
    void setVersion(const std::string& given) { version = versionPrefix + given; }
    void loaded(const std::optional<std::string>& shortVersion, const std::optional<std::string>& buildVersion);
};

} // namespace UpdaterUI
