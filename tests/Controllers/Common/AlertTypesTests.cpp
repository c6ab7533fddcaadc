/*
 * Checks the wording, buttons and button colour of the application's alerts. One table pairs an
 * alert, made from a kind and a name or by a named factory function, with the tag and strings it
 * must give; a single loop then reads tag() and description() and compares them field by field.
 * The expected strings are written out in full, so a change of wording, letter case or punctuation
 * fails the row it belongs to. The rows share no state, so their order does not matter.
 */
#include "Controllers/Common/AlertTypes.h"

#include <gtest/gtest.h>

namespace {

using Kind = AlertTypes::Kind;
constexpr AlertColor kYellow{241, 201, 31};
// Expected only for the three delete confirmations, tags 8, 9 and 10. Overwriting a preset cannot
// be undone either, yet that alert stays yellow.
constexpr AlertColor kRed{242, 85, 111};
// Used by the overwrite, swap, read, write and delete confirmations. The quit confirmation also
// asks first, but explains itself with a text of its own.
const char* const kNoUndo = "YOU CAN'T UNDO THIS ACTION";

} // namespace

// The rows also fix how the argument is used. Kinds with a constant text ignore the name, as
// "ignored" and "x" show. The name of a running application is put in capitals, "abc" becoming
// "ABC", while error messages, file paths and preset names keep their letter case. An empty name
// leaves its place empty, so the explanation for tag 4 begins with a blank.
TEST(AlertTypes, EveryKindHasItsTextsButtonsAndColours)
{
    // Rows are filled by position. Title, description, explanation and close share one type, so
    // two of them swapped still compile and show up only as failed comparisons.
    const struct {
        AlertTypes type;
        // Not unique in the table: 0 and 16 occur twice, because their texts depend on a further
        // argument. Tag 0 names the installed version when it is given, and tag 16 mentions the
        // kept file only when the flag is true.
        int tag;
        const char* title;
        const char* description;
        const char* explanation;
        const char* close;
        // False for alerts that only report something, such as a failed import or a second running
        // copy; these leave just the close button to press.
        bool cancel;
        AlertColor background;
    } cases[] = {
        {AlertTypes::updateRequired("2.1.0"), 0, "FIRMWARE UPDATE REQUIRED",
         "Firmware version is lower than the minimum supported version. Please update firmware.",
         "MINIMUM SUPPORTED VERSION 2.1.0", "GO TO UPDATE", true, kYellow},
        {AlertTypes::updateRequired("2.1.0", "1.05"), 0, "FIRMWARE UPDATE REQUIRED",
         "Firmware version 1.05 is lower than the minimum supported version. Please update firmware.",
         "MINIMUM SUPPORTED VERSION 2.1.0", "GO TO UPDATE", true, kYellow},
        {{Kind::pedalPresetReplace, "ignored"},
         1,
         "CONFIRM PRESET OVERWRITE",
         "ARE YOU SURE YOU WANT TO OVERWRITE SELECTED PRESET?",
         kNoUndo,
         "REPLACE",
         true,
         kYellow},
        {{Kind::pedalPresetSwap, ""},
         2,
         "CONFIRM PRESET SWAP",
         "SWAP - PRESETS WILL CHANGE PLACES WITH EACH OTHER.",
         kNoUndo,
         "SWAP",
         true,
         kYellow},
        {AlertTypes::anotherInstanceIsRunning("abc"), 3, "INFORMATION", "ANOTHER COPY OF ABC IS ALREADY RUNNING.",
         "THIS COPY WILL NOW QUIT", "CLOSE APPLICATION", false, kYellow},
        {AlertTypes::updaterIsRunning(""), 4, "INFORMATION", "VELMORA UPDATE APPLICATION IS RUNNING.",
         " APPLICATION WILL NOW QUIT.", "CLOSE APPLICATION", false, kYellow},
        {{Kind::orvelIsRunning, "Velmora Updater"},
         5,
         "INFORMATION",
         "ORVEL APPLICATION IS RUNNING.",
         "VELMORA UPDATER APPLICATION WILL NOW QUIT.",
         "CLOSE APPLICATION",
         false,
         kYellow},
        {{Kind::pedalPresetsRead, "x"},
         6,
         "CONFIRMATION",
         "ARE YOU SURE YOU WANT TO DISCARD ALL UNSAVED CHANGES IN PEDAL'S PRESETS?",
         kNoUndo,
         "CONFIRM",
         true,
         kYellow},
        {{Kind::pedalPresetsWrite, ""},
         7,
         "CONFIRMATION",
         "ARE YOU SURE YOU WANT TO SAVE ALL UNSAVED CHANGES IN PEDAL'S PRESETS?",
         kNoUndo,
         "CONFIRM",
         true,
         kYellow},
        {{Kind::backupDeleated, ""},
         8,
         "CONFIRMATION BACKUP DELETE",
         "ARE YOU SURE YOU WANT TO DELETE SELECTED BACKUP?",
         kNoUndo,
         "DELETE",
         true,
         kRed},
        {{Kind::presetDeleated, ""},
         9,
         "CONFIRMATION PRESET DELETE",
         "ARE YOU SURE YOU WANT TO DELETE SELECTED PRESET?",
         kNoUndo,
         "DELETE",
         true,
         kRed},
        {{Kind::irManagerItemDeleted, "y"},
         10,
         "CONFIRMATION ITEM(S) DELETE",
         "ARE YOU SURE YOU WANT TO DELETE SELECTED ITEM(S)?",
         kNoUndo,
         "DELETE",
         true,
         kRed},
        {{Kind::quitOrvel, "z"},
         11,
         "CONFIRMATION QUIT ORVEL",
         "ARE YOU SURE YOU WANT TO QUIT ORVEL?",
         "ALL UNSAVED CHANGES WILL BE LOST",
         "QUIT",
         true,
         kYellow},
        {{Kind::exportFailed, ""},
         12,
         "EXPORT FAILED",
         "THE FILE COULD NOT BE WRITTEN.",
         "THE FILE WAS NOT CHANGED",
         "OK",
         false,
         kYellow},
        {{Kind::importFailed, ""},
         13,
         "IMPORT FAILED",
         "THE FILE HOLDS NO PRESET THAT CAN BE IMPORTED.",
         "NOTHING WAS ADDED TO THE LIBRARY",
         "OK",
         false,
         kYellow},
        {AlertTypes::libraryNotSaved("SQLite: database or disk is full"), 14, "LIBRARY NOT SAVED",
         "THE LIBRARY COULD NOT BE SAVED: SQLite: database or disk is full", "THE LIBRARY SHOWS WHAT IS SAVED", "OK",
         false, kYellow},
        {AlertTypes::libraryFileSetAside("/home/me/.local/share/Orvel/defaultStorage.realm.bak-20260101T000000Z"), 15,
         "LIBRARY NOT READ", "THE LIBRARY FILE COULD NOT BE READ. AN EMPTY LIBRARY WAS STARTED.",
         "THE FILE WAS KEPT AS /home/me/.local/share/Orvel/defaultStorage.realm.bak-20260101T000000Z", "OK", false,
         kYellow},
        {AlertTypes::libraryNotOpened("SQLite: database is locked", true), 16, "LIBRARY NOT OPENED",
         "THE LIBRARY COULD NOT BE OPENED: SQLite: database is locked",
         "THE FILE WAS KEPT AS IT IS. NOTHING CAN BE SAVED TO THE LIBRARY", "OK", false, kYellow},
        // No file was there to keep.
        {AlertTypes::libraryNotOpened("SQLite: unable to open database file", false), 16, "LIBRARY NOT OPENED",
         "THE LIBRARY COULD NOT BE OPENED: SQLite: unable to open database file", "NOTHING CAN BE SAVED TO THE LIBRARY",
         "OK", false, kYellow},
        {AlertTypes::backupIndexSetAside("/home/me/.local/share/Orvel/backup.vbki.unreadable-17"), 17,
         "BACKUPS NOT READ", "THE BACKUP LIST COULD NOT BE READ. AN EMPTY LIST WAS STARTED.",
         "THE FILE WAS KEPT AS /home/me/.local/share/Orvel/backup.vbki.unreadable-17", "OK", false, kYellow},
        {AlertTypes::presetsNotWritten("07 From library"), 18, "PRESETS NOT WRITTEN",
         "THE PEDAL DID NOT STORE 07 From library.", "THE CHANGES STAY MARKED: WRITE SENDS THEM AGAIN", "OK", false,
         kYellow},
    };
    for (const auto& c : cases) {
        // Adds the tag to a failure message. For tags 0 and 16 the compared strings are needed as
        // well to tell the two rows apart.
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.type.tag(), c.tag);
        const auto description = c.type.description();
        // Has to be an ASSERT, because the lines below dereference the optional. A missing
        // description ends the whole test, and the rows after it are not checked.
        ASSERT_TRUE(description.has_value());
        EXPECT_EQ(description->title, c.title);
        EXPECT_EQ(description->description, c.description);
        EXPECT_EQ(description->explanation, c.explanation);
        // Explanation and close button are expected in every row, so the table has no column for
        // them.
        EXPECT_TRUE(description->showExplanation);
        EXPECT_TRUE(description->showCloseButton);
        EXPECT_EQ(description->showCancelButton, c.cancel);
        EXPECT_EQ(description->closeButtonTitle, c.close);
        // The title is "CANCEL" even in rows where the button is hidden, so it must not be made to
        // depend on showCancelButton.
        EXPECT_EQ(description->cancelButtonTitle, "CANCEL");
        EXPECT_EQ(description->closeButtonBackground, c.background);
    }
}
