/*
 * Maps an alert kind to the wording and buttons of its sheet. Each return fills Texts by position:
 * title, description, explanation, confirm, cancel, destructive; a list that stops at cancel
 * leaves destructive false. The carried `text` is worked in where the wording needs a version or a
 * name.
 */
#include "UI/Controllers/AlertMenu/AlertTypes.h"

#include "Utils/StringFormatter.h"

namespace {
const char* const kNoUndo = "YOU CAN'T UNDO THIS ACTION";
const char* const kCancel = "CANCEL";

// Takes a copy because uppercase() is given a pointer, which keeps it away from the caller's
// `text`.
std::string capitals(std::string text)
{
    return uppercase(&text);
}
} // namespace

AlertTypes::Texts AlertTypes::description() const
{
    switch (kind) {
    case Kind::updateRequired:
        // With `text` "2.1" the explanation reads "MINIMUM SUPPORTED VERSION 2.1".
        return {"FIRMWARE UPDATE REQUIRED",
                "Firmware version is lower than the minimum supported version. Please update firmware.",
                "MINIMUM SUPPORTED VERSION " + text, "GO TO UPDATE", kCancel};
    case Kind::pedalPresetReplace:
        return {"CONFIRM PRESET OVERWRITE", "ARE YOU SURE YOU WANT TO OVERWRITE SELECTED PRESET?", kNoUndo,
                "REPLACE", kCancel};
    case Kind::pedalPresetSwap:
        return {"CONFIRM PRESET SWAP", "SWAP - PRESETS WILL CHANGE PLACES WITH EACH OTHER.", kNoUndo, "SWAP",
                kCancel};
    // nullopt in the cancel place makes this a sheet with a single way out.
    case Kind::anotherInstanceIsRunning:
        return {"INFORMATION", "ANOTHER COPY OF " + capitals(text) + " IS ALREADY RUNNING.",
                "THIS COPY WILL NOW QUIT", "CLOSE APPLICATION", std::nullopt};
    // orvelIsRunning ignores `text` and uses a fixed name; updaterIsRunning names the application
    // from `text`.
    case Kind::updaterIsRunning:
    case Kind::orvelIsRunning:
        return {"INFORMATION", "VELMORA UPDATE APPLICATION IS RUNNING.",
                capitals(kind == Kind::orvelIsRunning ? std::string("Orvel") : text) +
                    " APPLICATION WILL NOW QUIT.",
                "CLOSE APPLICATION", std::nullopt};
    case Kind::pedalPresetsRead:
        return {"CONFIRMATION", "ARE YOU SURE YOU WANT TO DISCARD ALL UNSAVED CHANGES IN PEDAL'S PRESETS?",
                kNoUndo, "CONFIRM", kCancel};
    case Kind::pedalPresetsWrite:
        return {"CONFIRMATION", "ARE YOU SURE YOU WANT TO SAVE ALL UNSAVED CHANGES IN PEDAL'S PRESETS?", kNoUndo,
                "CONFIRM", kCancel};
    case Kind::backupDeleated:
        return {"CONFIRMATION BACKUP DELETE", "ARE YOU SURE YOU WANT TO DELETE SELECTED BACKUP?", kNoUndo, "DELETE",
                kCancel, true};
    case Kind::presetDeleated:
        return {"CONFIRMATION PRESET DELETE", "ARE YOU SURE YOU WANT TO DELETE SELECTED PRESET?", kNoUndo, "DELETE",
                kCancel, true};
    case Kind::irManagerItemDeleted:
        return {"CONFIRMATION", "ARE YOU SURE YOU WANT TO DELETE SELECTED ITEM?", kNoUndo, "DELETE", kCancel, true};
    // Leaves for the return after the switch, which a kind without a case of its own would also
    // reach.
    case Kind::quitOrvel:
        break;
    }
    return {"CONFIRMATION QUIT ORVEL", "ARE YOU SURE YOU WANT TO QUIT ORVEL?", "ALL UNSAVED CHANGES WILL BE LOST",
            "QUIT", kCancel};
}
