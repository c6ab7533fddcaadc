#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An opaque colour as its three bytes.
struct AlertColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const AlertColor&) const = default;
};

// Everything an alert sheet shows for one kind of alert.
struct AlertDescription {
    // The confirm button's usual background, F1C91F.
    static constexpr AlertColor defaultCloseButtonBackground{241, 201, 31};
    // The confirm button of the alerts that delete something, F2556F.
    static constexpr AlertColor destructiveCloseButtonBackground{242, 85, 111};

    AlertDescription(std::string title, std::string description, std::string explanation, bool showExplanation,
                     bool showCloseButton, bool showCancelButton, std::string closeButtonTitle,
                     std::string cancelButtonTitle = "CANCEL",
                     AlertColor closeButtonBackground = defaultCloseButtonBackground)
        : title(std::move(title)), description(std::move(description)), explanation(std::move(explanation)),
          showExplanation(showExplanation), showCloseButton(showCloseButton), showCancelButton(showCancelButton),
          closeButtonTitle(std::move(closeButtonTitle)), cancelButtonTitle(std::move(cancelButtonTitle)),
          closeButtonBackground(closeButtonBackground)
    {
    }

    const std::string title;
    const std::string description;
    const std::string explanation;
    const bool showExplanation;
    const bool showCloseButton;
    const bool showCancelButton;
    // The confirm button is called the close button.
    std::string closeButtonTitle;
    std::string cancelButtonTitle;
    AlertColor closeButtonBackground;
};

// The kinds of alert sheet, each with one text; kinds that use none carry an
// empty one. The kinds' order is their tag, 0 to 17.
struct AlertTypes {
    enum class Kind {
        updateRequired, // text: the minimum supported firmware version, shown as it is
        pedalPresetReplace,
        pedalPresetSwap,
        anotherInstanceIsRunning, // text: the application's name
        updaterIsRunning,         // text: the application's name
        orvelIsRunning,           // text: an application's name
        pedalPresetsRead,
        pedalPresetsWrite,
        backupDeleated,
        presetDeleated,
        irManagerItemDeleted,
        quitOrvel,
        exportFailed,
        importFailed,
        libraryNotSaved,     // text: what the store said
        libraryFileSetAside, // text: where the unreadable library file was kept
        libraryNotOpened,    // text: what the store said
        backupIndexSetAside, // text: where the unreadable backup index was kept
        presetsNotWritten,   // text: the slots a write did not store, as the list shows them
    };

    Kind kind = Kind::quitOrvel;
    std::string text;
    // updateRequired: the version the pedal runs, named in the message when known.
    std::string installed = {};
    // libraryNotOpened: a library file is there, and was left as it was.
    bool fileKept = false;

    static AlertTypes updateRequired(std::string version, std::string installed = {})
    {
        return {Kind::updateRequired, std::move(version), std::move(installed)};
    }
    static AlertTypes anotherInstanceIsRunning(std::string name)
    {
        return {Kind::anotherInstanceIsRunning, std::move(name)};
    }
    static AlertTypes updaterIsRunning(std::string name) { return {Kind::updaterIsRunning, std::move(name)}; }
    static AlertTypes libraryNotSaved(std::string reason) { return {Kind::libraryNotSaved, std::move(reason)}; }
    static AlertTypes libraryFileSetAside(std::string path) { return {Kind::libraryFileSetAside, std::move(path)}; }
    static AlertTypes libraryNotOpened(std::string reason, bool fileKept)
    {
        return {Kind::libraryNotOpened, std::move(reason), {}, fileKept};
    }
    static AlertTypes backupIndexSetAside(std::string path) { return {Kind::backupIndexSetAside, std::move(path)}; }
    static AlertTypes presetsNotWritten(std::string slots) { return {Kind::presetsNotWritten, std::move(slots)}; }

    int tag() const { return static_cast<int>(kind); }

    // What the sheet shows; every kind has a description.
    std::optional<AlertDescription> description() const;
};
