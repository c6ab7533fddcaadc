/*
 * Turns an alert's kind and text into the wording, buttons and colour of its sheet. description()
 * switches on the kind and builds the result in one of three ways: confirmation() for questions
 * that can be cancelled, information() for notices whose button reads CLOSE APPLICATION, and a
 * direct AlertDescription for failure reports closed with OK. Application names go through
 * capitals(), while versions, paths, reasons and slot names are inserted unchanged. No state is
 * changed here, so the same alert gives the same description each time.
 */
#include "Controllers/Common/AlertTypes.h"

#include "Utils/StringFormatter.h"

namespace {

const char* const kNoUndo = "YOU CAN'T UNDO THIS ACTION";
// Same wording as the constructor's default, but confirmation() has to pass it because the
// background comes after it in the parameter list.
const char* const kCancel = "CANCEL";
constexpr AlertColor kRed = AlertDescription::destructiveCloseButtonBackground;

// The parameter is a copy, so handing its address to uppercase() cannot alter the alert's own
// text.
std::string capitals(std::string text) { return uppercase(&text); }

// A question with a way back.
AlertDescription confirmation(std::string title, std::string description, std::string explanation,
                              std::string closeTitle,
                              AlertColor background = AlertDescription::defaultCloseButtonBackground)
{
    // The three flags are, in order, showExplanation, showCloseButton and showCancelButton. They
    // share one type, so a swapped pair would still compile.
    return {std::move(title),
            std::move(description),
            std::move(explanation),
            true,
            true,
            true,
            std::move(closeTitle),
            kCancel,
            background};
}

// A notice whose only way on is its confirm button.
AlertDescription information(std::string description, std::string explanation)
{
    // The last flag hides the cancel button. The cancel title and the background are left to the
    // constructor's defaults.
    return {"INFORMATION", std::move(description), std::move(explanation), true, true, false, "CLOSE APPLICATION"};
}

} // namespace

std::optional<AlertDescription> AlertTypes::description() const
{
    // There is no default case, so a compiler that checks enum switches can report a kind added
    // without one.
    switch (kind) {
    case Kind::updateRequired:
        // The installed version brings its own trailing space, so an unknown one leaves no double
        // gap: "1.2" gives "Firmware version 1.2 is lower", an empty one "Firmware version is
        // lower".
        return confirmation("FIRMWARE UPDATE REQUIRED",
                            "Firmware version " + (installed.empty() ? std::string() : installed + " ") +
                                "is lower than the minimum supported version. Please update firmware.",
                            "MINIMUM SUPPORTED VERSION " + text, "GO TO UPDATE");
    case Kind::pedalPresetReplace:
        return confirmation("CONFIRM PRESET OVERWRITE", "ARE YOU SURE YOU WANT TO OVERWRITE SELECTED PRESET?", kNoUndo,
                            "REPLACE");
    case Kind::pedalPresetSwap:
        return confirmation("CONFIRM PRESET SWAP", "SWAP - PRESETS WILL CHANGE PLACES WITH EACH OTHER.", kNoUndo,
                            "SWAP");
    case Kind::anotherInstanceIsRunning:
        return information("ANOTHER COPY OF " + capitals(text) + " IS ALREADY RUNNING.", "THIS COPY WILL NOW QUIT");
    case Kind::updaterIsRunning:
        return information("VELMORA UPDATE APPLICATION IS RUNNING.", capitals(text) + " APPLICATION WILL NOW QUIT.");
    case Kind::orvelIsRunning:
        return information("ORVEL APPLICATION IS RUNNING.", capitals(text) + " APPLICATION WILL NOW QUIT.");
    case Kind::pedalPresetsRead:
        return confirmation("CONFIRMATION", "ARE YOU SURE YOU WANT TO DISCARD ALL UNSAVED CHANGES IN PEDAL'S PRESETS?",
                            kNoUndo, "CONFIRM");
    case Kind::pedalPresetsWrite:
        return confirmation("CONFIRMATION", "ARE YOU SURE YOU WANT TO SAVE ALL UNSAVED CHANGES IN PEDAL'S PRESETS?",
                            kNoUndo, "CONFIRM");
    case Kind::backupDeleated:
        return confirmation("CONFIRMATION BACKUP DELETE", "ARE YOU SURE YOU WANT TO DELETE SELECTED BACKUP?", kNoUndo,
                            "DELETE", kRed);
    case Kind::presetDeleated:
        return confirmation("CONFIRMATION PRESET DELETE", "ARE YOU SURE YOU WANT TO DELETE SELECTED PRESET?", kNoUndo,
                            "DELETE", kRed);
    case Kind::irManagerItemDeleted:
        return confirmation("CONFIRMATION ITEM(S) DELETE", "ARE YOU SURE YOU WANT TO DELETE SELECTED ITEM(S)?", kNoUndo,
                            "DELETE", kRed);
    case Kind::quitOrvel:
        return confirmation("CONFIRMATION QUIT ORVEL", "ARE YOU SURE YOU WANT TO QUIT ORVEL?",
                            "ALL UNSAVED CHANGES WILL BE LOST", "QUIT");
    // Built directly because information() fixes both the title INFORMATION and the button CLOSE
    // APPLICATION, and this alert needs its own title and an OK button.
    case Kind::exportFailed:
        return AlertDescription("EXPORT FAILED", "THE FILE COULD NOT BE WRITTEN.", "THE FILE WAS NOT CHANGED", true,
                                true, false, "OK");
    case Kind::importFailed:
        return AlertDescription("IMPORT FAILED", "THE FILE HOLDS NO PRESET THAT CAN BE IMPORTED.",
                                "NOTHING WAS ADDED TO THE LIBRARY", true, true, false, "OK");
    case Kind::libraryNotSaved:
        return AlertDescription("LIBRARY NOT SAVED", "THE LIBRARY COULD NOT BE SAVED: " + text,
                                "THE LIBRARY SHOWS WHAT IS SAVED", true, true, false, "OK");
    case Kind::libraryFileSetAside:
        // The path as it is: file names are not changed to capitals.
        return AlertDescription("LIBRARY NOT READ", "THE LIBRARY FILE COULD NOT BE READ. AN EMPTY LIBRARY WAS STARTED.",
                                "THE FILE WAS KEPT AS " + text, true, true, false, "OK");
    case Kind::libraryNotOpened:
        // Only this kind reads fileKept. Both wordings say that nothing can be saved; the longer
        // one adds that the existing file was left alone.
        return AlertDescription("LIBRARY NOT OPENED", "THE LIBRARY COULD NOT BE OPENED: " + text,
                                fileKept ? "THE FILE WAS KEPT AS IT IS. NOTHING CAN BE SAVED TO THE LIBRARY"
                                         : "NOTHING CAN BE SAVED TO THE LIBRARY",
                                true, true, false, "OK");
    case Kind::backupIndexSetAside:
        // The path as it is, as above.
        return AlertDescription("BACKUPS NOT READ", "THE BACKUP LIST COULD NOT BE READ. AN EMPTY LIST WAS STARTED.",
                                "THE FILE WAS KEPT AS " + text, true, true, false, "OK");
    // The full stop is added here, so the slots come without one: "3A" gives "THE PEDAL DID NOT
    // STORE 3A."
    case Kind::presetsNotWritten:
        // The slots as the list shows them: their names are not changed to capitals.
        return AlertDescription("PRESETS NOT WRITTEN", "THE PEDAL DID NOT STORE " + text + ".",
                                "THE CHANGES STAY MARKED: WRITE SENDS THEM AGAIN", true, true, false, "OK");
    }
    // Reached only when kind holds a value outside the enumerators, since each case above returns.
    return std::nullopt;
}
