/*
 * Checks how context menus are built from lists of entries: the split of shortcut texts, the
 * estimated size, the colours, the enabled state and the rows of each catalogue menu. The
 * fixture's build() passes an entry list through MenuConstructor, with or without flags, and the
 * tests read the resulting rows. One recording screen is handed to the menus, so a test can also
 * show that a press caused no action. Most row comparisons go through shown(), which turns a row
 * into a short text.
 */
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"

#include "App/UI/Common/Widgets/ContextMenu/ContextMenuTestSupport.h"
#include "App/UI/GuiApplicationScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using contextmenutest::rowTitled;
using contextmenutest::Screen;
using contextmenutest::shown;

namespace {

using Rows = std::vector<std::string>;

// The fitted width of a key text label with `text`, measured apart from the menu.
double fittedKeyWidth(const QString& text)
{
    // Margins and indent are cleared so that the size hint covers the text alone. The font has to
    // be the one the menu's key labels use, or the width sums below would not match.
    QLabel label(text);
    label.setContentsMargins(0, 0, 0, 0);
    label.setMargin(0);
    label.setIndent(0);
    label.setFont(OrvelFont::getFont(OrvelFontType::compactRegular, 14));
    return label.sizeHint().width();
}

// Supplies the application object that labels and fonts need, and a screen that records the
// actions menus send to it.
class ContextMenuBuild : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.hasGui()); }

    // Builds without flags, so the enabled state comes from the entries themselves. The caller
    // owns the menu.
    std::unique_ptr<OrvelContextMenu> build(const MenuEntries& list) const
    {
        return std::unique_ptr<OrvelContextMenu>(MenuConstructor::createMenu(list, &screen, &screen));
    }
    // Builds with one flag per entry, separators included. An empty flag list is not the same as
    // none: it disables the titled rows.
    std::unique_ptr<OrvelContextMenu> build(const MenuEntries& list, const std::vector<bool>& flags) const
    {
        return std::unique_ptr<OrvelContextMenu>(MenuConstructor::createMenu(list, &screen, &screen, flags));
    }

    // Declared before the screen, so the application object outlives it.
    GuiApplicationScope app;
    // Mutable because build() is const but has to hand out a pointer through which menus can call
    // the screen.
    mutable Screen screen;
};

} // namespace

TEST(ContextMenuKeyText, SplitsAtTheLastPlus)
{
    // The plus stays with the modifier part. "Shift+Ctrl+C" is cut at its second plus into
    // "Shift+Ctrl+" and "C", while "R" has no plus and is all key. An empty text gives two empty
    // parts.
    const struct {
        QString text;
        QString modifier;
        QString key;
    } cases[] = {
        {"Ctrl+R", "Ctrl+", "R"}, {"Shift+Ctrl+C", "Shift+Ctrl+", "C"}, {"", "", ""},
        {"R", "", "R"},           {"\u2318+R", "\u2318+", "R"},         {"\u21E7+\u2318+R", "\u21E7+\u2318+", "R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto [modifier, key] = OrvelContextMenu::splitKeyEquivalent(c.text);
        EXPECT_EQ(modifier, c.modifier);
        EXPECT_EQ(key, c.key);
    }
    // Titles spell modifiers as words, with shift put in front of what is already there; the
    // shared command sign checked below remains a symbol.
    EXPECT_EQ(Titles::cmd("R"), "Ctrl+R");
    EXPECT_EQ(Titles::shift(Titles::cmd("R")), "Shift+Ctrl+R");
    // The shared key signs keep their values.
    EXPECT_EQ(Constants::Strings::cmd, QStringLiteral("\u2318"));
    EXPECT_EQ(Titles::backspace(), Constants::Strings::backspace.toStdString());
}

TEST_F(ContextMenuBuild, EstimatesItsSizeFromItsRows)
{
    OrvelContextMenu empty;
    EXPECT_EQ(empty.getEstimatedWidth(), 0);
    // 8 is the fixed part of the height, present even without rows.
    EXPECT_EQ(empty.getEstimatedHeight(), 8);

    const auto menuOf = [](std::vector<OrvelMenuItem*> rows) {
        auto menu = std::make_unique<OrvelContextMenu>();
        for (OrvelMenuItem* row : rows)
            menu->addItem(row);
        return menu;
    };
    // Makes a "Rename" row that differs only in its key text, so differences in width come from
    // the right side alone. It has no target, as these rows are never pressed.
    const auto row = [](const QString& key) {
        return OrvelContextMenu::createMenuItem(&OrvelContextMenuDelegate::rename, nullptr, QStringLiteral("Rename"),
                                                key, true);
    };
    auto oneAndSeparator = menuOf({row(QString()), OrvelContextMenu::createSeparator()});
    // The fixed 8, one row of 32 and a separator of 1 make 41.
    EXPECT_EQ(oneAndSeparator->getEstimatedHeight(), 41);

    const auto withKeys = menuOf({row(QStringLiteral("Ctrl+R"))});
    const double t = fittedTitleWidth(withKeys->items()[0]->titleLabel());
    // Guards the sums below: a title measured as almost nothing would make them meaningless.
    ASSERT_GT(t, 20);
    // Only the modifier "Ctrl+" is measured; the key letter "R" has no measured term of its own in
    // the sum.
    EXPECT_DOUBLE_EQ(withKeys->getEstimatedWidth(), t + 40 + 12 + fittedKeyWidth(QStringLiteral("Ctrl+")));
    EXPECT_EQ(shown(withKeys->items()[0]), "Rename Ctrl+R");

    // The backspace sign is drawn as an image instead of text. Neither key label is created, and
    // the width is just the title's plus 40.
    const auto withIcon = menuOf({row(Constants::Strings::backspace)});
    EXPECT_DOUBLE_EQ(withIcon->getEstimatedWidth(), t + 40);
    const OrvelMenuItemRightSideView* iconArea = withIcon->items()[0]->rightSideView();
    ASSERT_TRUE(iconArea && iconArea->imageView);
    EXPECT_TRUE(iconArea->imageView->hasImage());
    EXPECT_FALSE(iconArea->textFieldKey);
    EXPECT_FALSE(iconArea->textFieldKeyModificator);
    EXPECT_FALSE(iconArea->estimatedWidth);

    const auto emptyKey = menuOf({row(QString())});
    // An empty key text still gets its labels, so the row is wider than the one with an icon, by
    // 12 and the width of an empty label.
    EXPECT_DOUBLE_EQ(emptyKey->getEstimatedWidth(), t + 40 + 12 + fittedKeyWidth(QString()));
    EXPECT_EQ(emptyKey->items()[0]->rightSideView()->textFieldKey->text(), QString());

    // The widest row counts; separators add no width.
    const auto mixed = menuOf({row(QString()), OrvelContextMenu::createSeparator(), row(QStringLiteral("Ctrl+R"))});
    EXPECT_DOUBLE_EQ(mixed->getEstimatedWidth(), withKeys->getEstimatedWidth());
    // Two rows and a separator: 8 + 32 + 1 + 32 = 73.
    EXPECT_EQ(mixed->getEstimatedHeight(), 8 + 32 + 1 + 32);
}

TEST_F(ContextMenuBuild, RightSideAreasTakeTheirColour)
{
    // Built without flags, which is why the title of Delete is red further down.
    auto menu = build(ContextMenuModels::presetMenuItems());
    OrvelMenuItemRightSideView* keys = rowTitled(*menu, QStringLiteral("Rename"))->rightSideView();
    OrvelMenuItemRightSideView* icon = rowTitled(*menu, QStringLiteral("Delete"))->rightSideView();
    EXPECT_EQ(keyTextColor(keys->textFieldKey), OrvelColors::disabledTextColor());
    EXPECT_EQ(icon->imageView->contentTintColor(), OrvelColors::disabledTextColor());

    // One call recolours both key labels, or the image where the area has one.
    keys->setContentColor(OrvelColors::greenCrl10());
    EXPECT_EQ(keyTextColor(keys->textFieldKey), OrvelColors::greenCrl10());
    EXPECT_EQ(keyTextColor(keys->textFieldKeyModificator), OrvelColors::greenCrl10());
    icon->setContentColor(OrvelColors::greenCrl10());
    EXPECT_EQ(icon->imageView->contentTintColor(), OrvelColors::greenCrl10());
    // The title is not part of the area.
    EXPECT_EQ(titleColor(rowTitled(*menu, QStringLiteral("Delete"))->titleLabel()), OrvelColors::redCrl9());

    // A row without a right area still keeps and recolours the view it is given.
    OrvelMenuItem bare(nullptr, nullptr, nullptr, OrvelColors::defaultTextColor(), OrvelColors::accent2(),
                       OrvelColors::yellowAccent1());
    // Created as a child of the row, which therefore deletes it; the test does not.
    auto* given = new OrvelMenuItemRightSideView(&bare);
    // Only the key label is filled in, so the insertion runs on an area with a key but no modifier
    // text or icon.
    given->textFieldKey = new QLabel(QStringLiteral("X"), given);
    bare.insertRightSideContainer(given);
    EXPECT_EQ(bare.rightSideView(), given);
}

TEST_F(ContextMenuBuild, FlagsSetEnabledStateAndTitleColourOnly)
{
    // An empty entry list gives a menu without rows rather than a null pointer.
    EXPECT_TRUE(build(MenuEntries{})->items().empty());

    using K = MenuItemKind;
    const MenuEntries renameSeparatorDelete{{K::Rename}, {K::Separator}, {K::Delete}};
    // Flags are matched by index and the separator uses one up: the false in the middle belongs to
    // it, and Delete takes the third.
    const auto both = build(renameSeparatorDelete, {true, false, true});
    ASSERT_EQ(both->items().size(), 3u);
    EXPECT_TRUE(both->items()[0]->isActive);
    EXPECT_TRUE(both->items()[1]->isSeparator);
    EXPECT_TRUE(both->items()[2]->isActive);
    // An enabled Delete: default title, red highlight.
    EXPECT_EQ(titleColor(both->items()[2]->titleLabel()), OrvelColors::defaultTextColor());
    EXPECT_EQ(both->items()[2]->selectingColor, OrvelColors::redCrl9());
    // Without flags: a red title.
    const auto unflagged = build(renameSeparatorDelete);
    // Passing flags is what changes the title: Delete is red when built without them and has the
    // default colour when enabled by one. The highlight is red either way.
    EXPECT_EQ(titleColor(unflagged->items()[2]->titleLabel()), OrvelColors::redCrl9());
    EXPECT_EQ(unflagged->items()[2]->selectingColor, OrvelColors::redCrl9());

    // Two builds differ only in enabled state and title colour.
    const auto on = build(ContextMenuModels::presetMenuItems(), {true, true, true, true, true, true});
    // Switches off Rename, Paste and Delete, at indexes 0, 2 and 5. Index 4 is the separator.
    const auto off = build(ContextMenuModels::presetMenuItems(), {false, true, false, true, true, false});
    EXPECT_EQ(shown(*on), shown(*off));
    for (std::size_t index = 0; index < on->items().size(); ++index) {
        SCOPED_TRACE(index);
        const OrvelMenuItem* a = on->items()[index];
        const OrvelMenuItem* b = off->items()[index];
        EXPECT_EQ(a->selectingColor, b->selectingColor);
        EXPECT_EQ(a->estimatedWidth, b->estimatedWidth);
        // A separator has no title to compare, so only its colour and width are checked.
        if (a->isSeparator)
            continue;
        EXPECT_TRUE(a->isActive);
        EXPECT_EQ(titleColor(a->titleLabel()), OrvelColors::defaultTextColor());
        // The indexes that are true in the second flag list. Delete, at 5, is off and so has the
        // grey title, while its highlight colour still equals that of the enabled one.
        const bool enabled = index == 1 || index == 3 || index == 4;
        EXPECT_EQ(b->isActive, enabled);
        EXPECT_EQ(titleColor(b->titleLabel()),
                  enabled ? OrvelColors::defaultTextColor() : OrvelColors::disabledTextColor());
    }
    // The shared entries are unchanged.
    for (const MenuEntry& entry : ContextMenuModels::presetMenuItems())
        EXPECT_TRUE(entry.isActive);

    // A short list disables the rest; flags past the end are ignored.
    const auto shortList = build(ContextMenuModels::presetMenuItems(), {true, true});
    std::vector<bool> active;
    for (const OrvelMenuItem* row : shortList->items())
        active.push_back(row->isActive);
    // Two flags for six entries: Rename and Copy are on, Paste, Duplicate and Delete fall off the
    // end and are disabled. The separator at index 4 stays active.
    EXPECT_EQ(active, (std::vector<bool>{true, true, false, false, true, false}));
    EXPECT_EQ(titleColor(shortList->items()[5]->titleLabel()), OrvelColors::disabledTextColor());
    // This list has a single entry, so only the first flag is used and the two false values have
    // no effect.
    const auto longList = build(ContextMenuModels::irRootMenuItems(), {true, false, false});
    ASSERT_EQ(longList->items().size(), 1u);
    EXPECT_TRUE(longList->items()[0]->isActive);
    // The empty braces select the overload with flags, so Rename and Delete are disabled although
    // their entries were not changed.
    const auto none = build(ContextMenuModels::irFileMenuItems(), {});
    EXPECT_FALSE(none->items()[0]->isActive);
    EXPECT_FALSE(none->items()[2]->isActive);

    // An entry made inactive, built without flags: grey, and a click does nothing.
    const auto allTypes = build(ContextMenuModels::allTypesMenuItem());
    OrvelMenuItem* copy = allTypes->items()[0];
    EXPECT_FALSE(copy->isActive);
    EXPECT_EQ(titleColor(copy->titleLabel()), OrvelColors::disabledTextColor());
    // The press is called directly, so it is the row itself that has to refuse it: it neither
    // blinks nor reaches the screen.
    copy->buttonPressed();
    EXPECT_FALSE(copy->isBlinking());
    EXPECT_TRUE(screen.calls.empty());
    // Its title stays grey when the pointer passes.
    copy->mouseEntered();
    EXPECT_TRUE(copy->selectedAreaView()->isHidden());
    EXPECT_EQ(titleColor(copy->titleLabel()), OrvelColors::disabledTextColor());
}

TEST_F(ContextMenuBuild, TheCatalogueGivesEachListItsRowsInOrder)
{
    using M = MenuConstructor;
    // The count passed in covers separators as well: the preset menu has five titled rows and one
    // separator, hence 6.
    const auto flags = [](std::size_t count) { return std::vector<bool>(count, true); };
    const struct {
        // Names the case in the failure output, as all menus are checked in one loop.
        const char* name;
        // Returns a plain pointer that the loop below takes into a unique_ptr, so each menu is
        // deleted before the next is made.
        std::function<OrvelContextMenu*(Screen*)> make;
        Rows rows;
    } cases[] = {
        {"preset",
         [&](Screen* s) { return M::createPresetMenu(s, s, flags(6)); },
         {"Rename Ctrl+R", "Copy Ctrl+C", "Paste Ctrl+V", "Duplicate", "---", "Delete [icon]"}},
        {"multi preset",
         [&](Screen* s) { return M::createMultiPresetMenu(s, s, flags(6)); },
         {"Rename Ctrl+R", "Copy Ctrl+C", "Paste Ctrl+V", "Duplicate", "---", "Delete [icon]"}},
        {"folder",
         [&](Screen* s) { return M::createFolderMenu(s, s, flags(5)); },
         {"Rename Ctrl+R", "Paste Ctrl+V", "Duplicate", "---", "Delete [icon]"}},
        {"pedal", [&](Screen* s) { return M::createPedalMenu(s, s, flags(2)); }, {"Create new folder", "Paste Ctrl+V"}},
        {"backup",
         [&](Screen* s) { return M::createBackupMenu(s, s, flags(6)); },
         {"Upload to", "Rename Ctrl+R", "Copy Ctrl+C", "Paste Ctrl+V", "---", "Delete [icon]"}},
        {"folder and preset",
         [&](Screen* s) { return M::createFolderAndPresetMenu(s, s); },
         {"Copy Ctrl+C", "Duplicate", "Paste Ctrl+V", "Rename Ctrl+R", "---", "Delete [icon]"}},
        {"multi pedal",
         [&](Screen* s) { return M::createMultiPedalMenu(s, s); },
         {"Copy Ctrl+C", "Paste Ctrl+V", "---", "Delete [icon]"}},
        {"deleted",
         [&](Screen* s) { return M::createDeletedNodeMenu(s, s); },
         {"Restore", "---", "Delete permanently", "---", "Delete All"}},
        {"pedal preset",
         [&](Screen* s) { return M::createPedalPresetMenu(s, s, flags(4)); },
         {"Rename Ctrl+R", "Copy Ctrl+C", "Paste Ctrl+V", "Read from pedal"}},
        {"pedal multi preset",
         [&](Screen* s) { return M::createPedalMultiPresetMenu(s, s, flags(4)); },
         {"Rename Ctrl+R", "Copy Ctrl+C", "Paste Ctrl+V", "Read from pedal"}},
        {"pedal picker", [&](Screen* s) { return M::createPedalPickerMenu(s, s); }, {"Close"}},
        {"IR folder",
         [&](Screen* s) { return M::createIRFolderMenu(s, s, flags(3)); },
         {"Rename Ctrl+R", "---", "Delete [icon]"}},
        {"IR file",
         [&](Screen* s) { return M::createIRFileMenu(s, s, flags(3)); },
         {"Rename Ctrl+R", "---", "Delete [icon]"}},
        {"IR mixed", [&](Screen* s) { return M::createIRMixedMenu(s, s, flags(1)); }, {"Delete [icon]"}},
        {"IR root", [&](Screen* s) { return M::createIRRootMenu(s, s, flags(1)); }, {"Create new folder"}},
        {"IR computer", [&](Screen* s) { return M::createIRComputerFolderOrFileMenu(s, s); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OrvelContextMenu> menu(c.make(&screen));
        // The whole list is compared at once, so a missing, extra or misplaced row fails, as does
        // a changed shortcut. An empty list, as for the last case, means a menu without rows.
        EXPECT_EQ(shown(*menu), c.rows);
    }

    // Inactive entries of the menus built without flags; red titles of the delete entries.
    const auto folderAndPreset = build(ContextMenuModels::folderAndPresetMenuItems());
    std::vector<bool> active;
    for (const OrvelMenuItem* row : folderAndPreset->items())
        active.push_back(row->isActive);
    // Paste and Rename, at indexes 2 and 3, are inactive in the entries themselves, since no flags
    // were given.
    EXPECT_EQ(active, (std::vector<bool>{true, true, false, false, true, true}));
    const auto deleted = build(ContextMenuModels::deletedPresetMenuItems());
    // Indexes 1 and 3 are separators, so the titles are read at 0, 2 and 4. Both delete rows are
    // red, while Restore keeps the default title and the yellow highlight.
    EXPECT_EQ(titleColor(deleted->items()[0]->titleLabel()), OrvelColors::defaultTextColor());
    EXPECT_EQ(titleColor(deleted->items()[2]->titleLabel()), OrvelColors::redCrl9());
    EXPECT_EQ(titleColor(deleted->items()[4]->titleLabel()), OrvelColors::redCrl9());
    EXPECT_EQ(deleted->items()[4]->selectingColor, OrvelColors::redCrl9());
    EXPECT_EQ(deleted->items()[0]->selectingColor, OrvelColors::yellowAccent1());

    // A rule's answer builds the menu it names.
    const auto chosen = std::unique_ptr<OrvelContextMenu>(M::createMenu(
        *ContextMenuRules::libraryMenu({{{ContextMenuRules::LibraryRowKind::preset, false}}}), &screen, &screen));
    EXPECT_EQ(shown(*chosen),
              (Rows{"Rename Ctrl+R", "Copy Ctrl+C", "Paste Ctrl+V", "Duplicate", "---", "Delete [icon]"}));
    // The rows equal those of the preset menu; the difference lies in the state, with Paste
    // inactive and Rename active.
    EXPECT_FALSE(chosen->items()[2]->isActive);
    EXPECT_TRUE(chosen->items()[0]->isActive);
}
