/*
 * Checks which context menu a right click opens, and with which entries enabled, in the library
 * panel, the pedal's preset list, the pedal picker and the impulse response window. The rule
 * functions take a plain description of the click and return an optional choice, empty when no
 * menu opens, so no window is needed. Most tests run a table of clicks through one rule function
 * and compare the results as text. The last test ties the rules to the menu models by matching the
 * number of flags with the number of entries.
 */
#include "Controllers/Common/ContextMenu/ContextMenuModels.h"
#include "Controllers/Common/ContextMenu/ContextMenuRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

using namespace ContextMenuRules;

namespace {

using Kind = LibraryRowKind;
using Menu = ContextMenuKind;
using Flags = std::vector<bool>;

// One-letter names let a flag list be read as a row: the flag at a position belongs to the menu
// entry at the same position.
constexpr bool T = true;
constexpr bool F = false;

LibraryRow row(Kind kind, bool deleted = false) { return LibraryRow{kind, deleted}; }

// The expected result when a menu opens. Without flags it stands for a menu whose choice carries
// an empty list, which differs from std::nullopt, where nothing opens at all.
std::optional<ContextMenuChoice> opens(Menu menu, Flags flags = {}) { return ContextMenuChoice{menu, flags}; }

// Turns a choice into text so that a failed comparison can be read. Flags {T, T, F} give "menu n
// [TTF]", n being the enum's number; a menu without flags gives "menu n []", and an empty optional
// gives "no menu". The three outcomes therefore never compare equal, and a wrong menu with the
// right flags still fails.
std::string describe(const std::optional<ContextMenuChoice>& choice)
{
    if (!choice)
        return "no menu";
    std::string text = "menu " + std::to_string(static_cast<int>(choice->menu)) + " [";
    for (const bool flag : choice->enabledItems)
        text += flag ? "T" : "F";
    return text + "]";
}

} // namespace

// The kinds in the selection decide, not their order: a pedal next to a folder or a backup gives
// the same menu whichever comes first. One unsuitable row is enough to open nothing, for example
// the recycle bin among presets, or a kept row among deleted ones. An open sheet suppresses a menu
// that the same preset would otherwise get.
TEST(ContextMenuRules, LibraryPanelPicksTheFirstRuleThatMatches)
{
    const struct {
        const char* name;
        // Cases list only the leading fields they need: the rows, the tab, presets copied, backup
        // copied, pedal connected, sheet open. What is left out counts as the library tab with
        // nothing copied. For one preset, setting "presets copied" changes the flags from TTFTTT
        // to TTTTTT, so only the third entry follows it. In the backups tab just the fifth entry
        // stays enabled, even with presets copied and a pedal connected.
        LibraryRightClick click;
        std::optional<ContextMenuChoice> expected;
    } cases[] = {
        {"one preset, empty copy buffer", {{row(Kind::preset)}}, opens(Menu::presetMenu, {T, T, F, T, T, T})},
        {"one preset, presets copied",
         {{row(Kind::preset)}, LibraryTab::library, true},
         opens(Menu::presetMenu, {T, T, T, T, T, T})},
        {"two presets: no Rename",
         {{row(Kind::preset), row(Kind::preset)}},
         opens(Menu::multiPresetMenu, {F, T, F, T, T, T})},
        {"presets in the backups tab: all disabled",
         {{row(Kind::preset)}, LibraryTab::backups, true, true, true},
         opens(Menu::presetMenu, {F, F, F, F, T, F})},
        {"several presets in the backups tab",
         {{row(Kind::preset), row(Kind::preset)}, LibraryTab::backups},
         opens(Menu::multiPresetMenu, {F, F, F, F, T, F})},
        {"pedal with a folder", {{row(Kind::pedal), row(Kind::folder)}}, opens(Menu::multiPedalMenu)},
        {"pedal with a backup", {{row(Kind::backup), row(Kind::pedal)}}, opens(Menu::multiPedalMenu)},
        {"folders and presets",
         {{row(Kind::folder), row(Kind::preset), row(Kind::folder)}},
         opens(Menu::folderAndPresetMenu)},
        {"pedals in the library tab", {{row(Kind::pedal)}, LibraryTab::library, true}, opens(Menu::pedalMenu, {T, T})},
        {"pedal, nothing copied", {{row(Kind::pedal), row(Kind::pedal)}}, opens(Menu::pedalMenu, {T, F})},
        {"pedal in the backups tab", {{row(Kind::pedal)}, LibraryTab::backups}, std::nullopt},
        {"folders", {{row(Kind::folder), row(Kind::folder)}}, opens(Menu::folderMenu, {T, F, T, T, T})},
        {"backup with no pedal",
         {{row(Kind::backup)}, LibraryTab::backups, false, true, false},
         opens(Menu::backupMenu, {F, T, T, T, T, T})},
        {"backup, pedal connected, no backup copied",
         {{row(Kind::backup)}, LibraryTab::backups, true, false, true},
         opens(Menu::backupMenu, {T, T, T, F, T, T})},
        {"deleted rows", {{row(Kind::preset, true), row(Kind::folder, true)}}, opens(Menu::deletedNodeMenu)},
        {"deleted and kept rows", {{row(Kind::preset, true), row(Kind::preset)}}, std::nullopt},
        {"the recycle bin", {{row(Kind::recycleBin)}}, std::nullopt},
        {"the recycle bin among deleted rows", {{row(Kind::preset, true), row(Kind::recycleBin)}}, std::nullopt},
        {"the recycle bin with a preset", {{row(Kind::preset), row(Kind::recycleBin)}}, std::nullopt},
        {"a backup with a preset", {{row(Kind::backup), row(Kind::preset)}}, std::nullopt},
        {"nothing selected", {{}}, std::nullopt},
        {"a sheet open", {{row(Kind::preset)}, LibraryTab::library, false, false, false, true}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through describe, because the test library would print a type it does not
        // know as raw bytes.
        EXPECT_EQ(describe(libraryMenu(c.click)), describe(c.expected));
    }
}

// A single slot enables its entries only when it is neither empty nor reserved and a pedal is
// connected; the third entry needs copied presets too. With two slots, only the second entry can
// be enabled. It needs the connection but not full slots, as the pair of a full and an empty slot
// shows.
TEST(ContextMenuRules, PedalPresetListEnablesBySlotAndConnection)
{
    // A default slot is neither empty nor reserved. The first member marks an empty slot, the
    // second a reserved one.
    const PedalSlot full{};
    const PedalSlot empty{true, false};
    const PedalSlot reserved{false, true};
    const struct {
        const char* name;
        // After the slots come three flags: pedal connected, presets copied, and sheet open, which
        // is false when left out.
        PedalPresetsRightClick click;
        std::optional<ContextMenuChoice> expected;
    } cases[] = {
        {"a full slot, nothing copied", {{full}, true, false}, opens(Menu::pedalPresetMenu, {T, T, F, T})},
        {"a full slot, presets copied", {{full}, true, true}, opens(Menu::pedalPresetMenu, {T, T, T, T})},
        {"an empty slot", {{empty}, true, true}, opens(Menu::pedalPresetMenu, {F, F, F, F})},
        {"a reserved slot", {{reserved}, true, true}, opens(Menu::pedalPresetMenu, {F, F, F, F})},
        {"no pedal connected", {{full}, false, true}, opens(Menu::pedalPresetMenu, {F, F, F, F})},
        {"two slots: only Copy", {{full, empty}, true, true}, opens(Menu::pedalMultiPresetMenu, {F, T, F, F})},
        {"two slots, no pedal", {{full, full}, false, true}, opens(Menu::pedalMultiPresetMenu, {F, F, F, F})},
        {"no slot", {{}, true, true}, std::nullopt},
        {"a sheet open", {{full}, true, true, true}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(pedalPresetsMenu(c.click)), describe(c.expected));
    }
    // The picker's rule has a single input: false opens the menu without flags, true opens
    // nothing.
    EXPECT_EQ(pedalPickerMenu(false), opens(Menu::pedalPickerMenu));
    EXPECT_EQ(pedalPickerMenu(true), std::nullopt);
}

// For folders, the first entry needs exactly one row that is not read-only, the second is always
// enabled, and the third needs at least one row that is not read-only. One folder gives TTT, one
// factory folder FTF, and the two together FTT. In a mixed selection the single entry is disabled
// when both rows are read-only.
TEST(ContextMenuRules, ImpulseResponseWindowByTreeRowsAndReadOnlyFlags)
{
    // The first member tells a folder from a file, the second marks the row read-only.
    const IRRow folder{true, false};
    const IRRow factoryFolder{true, true};
    const IRRow file{false, false};
    const IRRow factoryFile{false, true};
    // Builds a click in the device tree. The default of 3 folders is far below the limit of 60, so
    // the count matters only in the two empty-space cases: 59 still enables the entry, 60 disables
    // it.
    const auto device = [](std::vector<IRRow> rows, int folders = 3) {
        return IRRightClick{IRTree::deviceMemory, std::move(rows), folders};
    };
    const struct {
        const char* name;
        IRRightClick click;
        std::optional<ContextMenuChoice> expected;
    } cases[] = {
        {"empty space, 59 folders", device({}, 59), opens(Menu::irRootMenu, {T})},
        {"empty space, 60 folders", device({}, 60), opens(Menu::irRootMenu, {F})},
        {"one folder", device({folder}), opens(Menu::irFolderMenu, {T, T, T})},
        {"one factory folder", device({factoryFolder}), opens(Menu::irFolderMenu, {F, T, F})},
        {"two folders, one factory", device({folder, factoryFolder}), opens(Menu::irFolderMenu, {F, T, T})},
        {"one file", device({file}), opens(Menu::irFileMenu, {T, T, T})},
        {"only read-only files", device({factoryFile, factoryFile}), opens(Menu::irFileMenu, {F, T, F})},
        {"a folder and a file", device({file, folder}), opens(Menu::irMixedMenu, {T})},
        {"read-only folder and file", device({factoryFile, factoryFolder}), opens(Menu::irMixedMenu, {F})},
        {"a computer-tree row", {IRTree::computerMemory, {file, folder}}, opens(Menu::irComputerFolderOrFileMenu)},
        {"computer-tree empty space", {IRTree::computerMemory, {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(irManagerMenu(c.click)), describe(c.expected));
    }

    // The selection when the clicked row is in it, else the clicked row alone.
    EXPECT_EQ(irRowsForMenu(2, {1, 2, 4}), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(irRowsForMenu(3, {1, 2, 4}), (std::vector<int>{3}));
    // With nothing selected, the clicked row still counts.
    EXPECT_EQ(irRowsForMenu(3, {}), (std::vector<int>{3}));
    // No clicked row means no rows, even though two are selected. An empty list is what the cases
    // above treat as a click on empty space.
    EXPECT_TRUE(irRowsForMenu(std::nullopt, {1, 2}).empty());
}

// Opens each menu once through its rule and checks that the flag list is as long as the model's
// entry list. An entry added to a model without a flag in the rule, or the other way round, fails
// here.
TEST(ContextMenuRules, EveryChoiceCarriesOneFlagPerEntryOfItsList)
{
    const auto listOf = [](Menu menu) -> const MenuEntries& {
        switch (menu) {
        case Menu::presetMenu:
            return ContextMenuModels::presetMenuItems();
        case Menu::multiPresetMenu:
            return ContextMenuModels::multiPresetMenuItems();
        case Menu::folderMenu:
            return ContextMenuModels::folderMenuItems();
        case Menu::pedalMenu:
            return ContextMenuModels::pedalMenuItems();
        case Menu::backupMenu:
            return ContextMenuModels::backupMenuItems();
        case Menu::pedalPresetMenu:
            return ContextMenuModels::pedalPresetMenuItems();
        case Menu::pedalMultiPresetMenu:
            return ContextMenuModels::pedalMultiPresetMenuItems();
        case Menu::irFolderMenu:
            return ContextMenuModels::irFolderMenuItems();
        case Menu::irFileMenu:
            return ContextMenuModels::irFileMenuItems();
        case Menu::irMixedMenu:
            return ContextMenuModels::irMixedMenuItems();
        case Menu::irRootMenu:
            return ContextMenuModels::irRootMenuItems();
        case Menu::irComputerFolderOrFileMenu:
            return ContextMenuModels::irComputerFolderOrFileMenuItems();
        default: {
            // Static because the lambda returns a reference, which has to outlive the call. A menu
            // built with flags but not listed above is compared with this empty list, so it fails
            // as soon as it carries a flag.
            static const MenuEntries none;
            return none;
        }
        }
    };
    // One click per menu, with the defaults of the click types. The order is free, since the
    // numbers are sorted before they are counted.
    std::vector<std::optional<ContextMenuChoice>> choices{
        libraryMenu({{row(Kind::preset)}}),
        libraryMenu({{row(Kind::preset), row(Kind::preset)}}),
        libraryMenu({{row(Kind::folder)}}),
        libraryMenu({{row(Kind::pedal)}}),
        libraryMenu({{row(Kind::backup)}}),
        libraryMenu({{row(Kind::pedal), row(Kind::preset)}}),
        libraryMenu({{row(Kind::folder), row(Kind::preset)}}),
        libraryMenu({{row(Kind::preset, true)}}),
        pedalPresetsMenu({{PedalSlot{}}}),
        pedalPresetsMenu({{PedalSlot{}, PedalSlot{}}}),
        pedalPickerMenu(false),
        irManagerMenu({IRTree::deviceMemory, {IRRow{true}}}),
        irManagerMenu({IRTree::deviceMemory, {IRRow{false}}}),
        irManagerMenu({IRTree::deviceMemory, {IRRow{false}, IRRow{true}}}),
        irManagerMenu({IRTree::deviceMemory, {}}),
        irManagerMenu({IRTree::computerMemory, {IRRow{}}}),
    };
    std::vector<int> seen;
    for (const auto& choice : choices) {
        // The choice is dereferenced below, so a click that opens nothing has to end the test
        // here.
        ASSERT_TRUE(choice);
        SCOPED_TRACE(describe(choice));
        seen.push_back(static_cast<int>(choice->menu));
        if (isBuiltWithFlags(choice->menu))
            EXPECT_EQ(choice->enabledItems.size(), listOf(choice->menu).size());
        else
            EXPECT_TRUE(choice->enabledItems.empty());
    }
    // Each of the sixteen menus once.
    std::sort(seen.begin(), seen.end());
    // std::unique only drops equal neighbours, hence the sort before it. The distance is the
    // number of distinct menus: if two of the sixteen clicks opened the same menu, it would be 15.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 16);
}
