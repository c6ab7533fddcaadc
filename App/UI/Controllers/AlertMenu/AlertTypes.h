#pragma once

#include <optional>
#include <string>

// The kinds of alert sheet. Every kind carries a text; kinds that need none
// carry an empty one.
struct AlertTypes {
    enum class Kind {
        updateRequired,           // text: the minimum supported firmware version
        pedalPresetReplace,
        pedalPresetSwap,
        anotherInstanceIsRunning, // text: the application's name
        updaterIsRunning,         // text: the application's name
        orvelIsRunning,
        pedalPresetsRead,
        pedalPresetsWrite,
        backupDeleated,
        presetDeleated,
        irManagerItemDeleted,
        quitOrvel,
    };

    // What the sheet shows for a kind.
    struct Texts {
        std::string title;
        std::string description;
        std::string explanation;
        std::string confirm;
        std::optional<std::string> cancel; // none: an information sheet without a way back
        bool destructive = false;          // the confirm button is red
    };

    Kind kind = Kind::quitOrvel;
    std::string text;

    static AlertTypes updateRequired(std::string version) { return {Kind::updateRequired, std::move(version)}; }
    static AlertTypes anotherInstanceIsRunning(std::string name)
    {
        return {Kind::anotherInstanceIsRunning, std::move(name)};
    }
    static AlertTypes updaterIsRunning(std::string name) { return {Kind::updaterIsRunning, std::move(name)}; }

    Texts description() const;
};
