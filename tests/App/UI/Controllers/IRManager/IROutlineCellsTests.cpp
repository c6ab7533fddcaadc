// The rows of the impulse-response trees: what each cell and row shows and
// how a committed rename travels, and the search bar's faces and reports.

#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Controllers/IRManager/IROutlineCells.h"
#include "UI/Controllers/IRManager/IRManagerSearchBar.h"

#include "App/UI/GuiApplicationScope.h"

#include <QLabel>
#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Sends the press and its release straight to the widget, so neither focus nor a running event
// loop is needed and the effect is there when the call returns. The events may live on the stack
// because sendEvent, unlike postEvent, does not take ownership of them.
void press(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

// Sends one key press per character. A letter's key code is its distance from 'A' added to Key_A,
// so 'c' becomes Key_A + 2; other characters use their own code, which matches Qt's for ASCII
// digits and signs. The mapping holds only for the letters A to Z, and the event's text keeps the
// case as given.
void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        press(widget, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), QString(c));
}

TEST(IROutlineCells, FileCellsShowTheirNameIconAndActiveMark)
{
    GuiApplicationScope app;
    FileOutlineCellView pedal;
    pedal.setupCell(QStringLiteral("big room"), QString());
    EXPECT_EQ(pedal.name, QStringLiteral("BIG ROOM"));
    EXPECT_EQ(pedal.nameLabelLeftOffset, 33);
    EXPECT_FALSE(pedal.fileIconHidden);
    EXPECT_TRUE(pedal.extText.isEmpty());
    EXPECT_TRUE(pedal.isCendralJQ && pedal.needFilter && !pedal.isFolderName);
    pedal.setActive(true);
    EXPECT_EQ(pedal.nameColor, OrvelColors::yellowAccent1());
    EXPECT_FALSE(pedal.fileIcon.isNull());
    // The cache key identifies the image data, so a different key after setActive(false) shows
    // that the icon was exchanged, without comparing pixels.
    const qint64 on = pedal.fileIcon.cacheKey();
    pedal.setActive(false);
    EXPECT_EQ(pedal.nameColor, OrvelColors::defaultTextColor());
    EXPECT_NE(pedal.fileIcon.cacheKey(), on);

    FileOutlineCellView computer;
    // A single space as the second argument hides the icon, and the name then starts at 5 instead
    // of 33.
    computer.setupCell(QStringLiteral("Church"), QStringLiteral(" "));
    EXPECT_TRUE(computer.fileIconHidden);
    EXPECT_EQ(computer.nameLabelLeftOffset, 5);
}

TEST(IROutlineCells, FolderCountsReadAgainstTheirLimit)
{
    GuiApplicationScope app;
    struct Case {
        int count;
        bool showLimit;
        const char* text;
        QColor colour;
    };
    // A default QColor is invalid, so the case without a limit checks that countColor carries no
    // valid colour, not even the default text colour.
    const QColor untouched;
    // Reaching the limit already counts as full: 50 of 50 turns red, while 49 of 50 keeps the
    // normal text colour.
    for (const Case& c : {Case{50, true, "50/50", OrvelColors::redCrl9()},
                          Case{49, true, "49/50", OrvelColors::defaultTextColor()}, Case{7, false, "7", untouched}}) {
        FolderOutlineCellView folder;
        folder.setupCell(QStringLiteral("halls"), c.count, c.showLimit, 50);
        EXPECT_EQ(folder.countText, QString::fromLatin1(c.text));
        EXPECT_EQ(folder.countColor, c.colour) << c.text;
        EXPECT_TRUE(folder.isFolderName);
        EXPECT_EQ(folder.name, QStringLiteral("HALLS"));
    }
}

TEST(IROutlineCells, RowsPaintTheirSelectionAndActiveMark)
{
    BackOutlineCellView folder;
    folder.setupCell(true);
    folder.setActive(false);
    // The optional tells a row without a colour, which is nullopt, from one that has a colour.
    // Folder rows carry a background and file rows do not, and their selection colours differ.
    EXPECT_EQ(folder.background, std::optional(OrvelColors::folderCellColor()));
    EXPECT_EQ(folder.selectionColor(), std::optional(QColor(0x40, 0x43, 0x48)));
    EXPECT_EQ(folder.selectionColor(true), std::nullopt);
    EXPECT_TRUE(folder.activeViewHidden);
    BackOutlineCellView file;
    file.setupCell(false);
    file.setActive(true);
    EXPECT_EQ(file.background, std::nullopt);
    EXPECT_EQ(file.selectionColor(), std::optional(QColor(0x3A, 0x3B, 0x3D)));
    EXPECT_FALSE(file.activeViewHidden);
}

// Keeps the reported names in order across all cells of the test, so back() is the latest rename
// and the size tells whether another one arrived.
struct Renames : OutlineCellViewDelegate {
    std::vector<QString> names;
    void nodeDidRename(OutlineCellView*, const QString& name) override { names.push_back(name); }
};

TEST(IROutlineCells, TheRenameEditorKeepsThePedalsNameRules)
{
    GuiApplicationScope app;
    ASSERT_TRUE(app.hasGui());
    // Declared ahead of the editors so that it is destroyed after them. A parent widget deletes
    // the children it still has, which must not happen to an editor on the stack.
    QWidget window;
    Renames renames;
    struct Case {
        bool folder;
        QString typed;
        QString committed;
    };
    // The first case loses its hyphen, underscore and dot, while the last keeps its space, digit
    // and plus sign. A file name stops at 12 characters, so the 13 typed letters end at L; a
    // folder name stops at 10, so 11 letters end at J.
    for (const Case& c : {Case{false, QStringLiteral("ab-c_d.e"), QStringLiteral("ABCDE")},
                          Case{false, QStringLiteral("abcdefghijklm"), QStringLiteral("ABCDEFGHIJKL")},
                          Case{true, QStringLiteral("abcdefghijk"), QStringLiteral("ABCDEFGHIJ")},
                          Case{false, QStringLiteral("room 2+"), QStringLiteral("ROOM 2+")}}) {
        // The two setupCell methods take different arguments, so each cell is set up through its
        // concrete type before it moves into the base pointer.
        std::unique_ptr<OutlineCellView> cell;
        if (c.folder) {
            auto folder = std::make_unique<FolderOutlineCellView>();
            folder->setupCell(QStringLiteral("old"), 0, true, 50);
            cell = std::move(folder);
        } else {
            auto file = std::make_unique<FileOutlineCellView>();
            file->setupCell(QStringLiteral("old"), QString());
            cell = std::move(file);
        }
        cell->delegate = &renames;
        CustomOrvelTextView editor(&window);
        // The cell configures the editor before the rename starts, and the text view is fetched
        // only after startRename, which has to provide it.
        cell->configureEditor(editor);
        editor.setWindow(&window);
        editor.startRename(false);
        ASSERT_NE(editor.textView(), nullptr);
        // Selecting everything lets the first typed character replace the old name. The check
        // before Return then shows that the rules act during typing, not only on commit.
        editor.textView()->selectAll();
        type(editor.textView(), c.typed);
        EXPECT_EQ(editor.textView()->toPlainText(), c.committed) << c.typed.toStdString();
        // A local class cannot use the enclosing function's local variables, so the cell is handed
        // over through a member. The forwarder is installed after the typing, which leaves only
        // the commit to pass through it.
        struct Forward : OrvelTextViewDelegate {
            OutlineCellView* cell;
            void orvelTextViewDidChange(const QString& text) override { cell->orvelTextViewDidChange(text); }
        } forward;
        forward.cell = cell.get();
        editor.setDelegate(&forward);
        press(editor.textView(), Qt::Key_Return);
        // Stops the test here if nothing was reported, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(renames.names.empty());
        EXPECT_EQ(renames.names.back(), c.committed);
        EXPECT_EQ(cell->name, c.committed);
    }
    // Blank names are dropped and reported by no one.
    FileOutlineCellView file;
    file.setupCell(QStringLiteral("old"), QString());
    file.delegate = &renames;
    CustomOrvelTextView editor(&window);
    file.configureEditor(editor);
    editor.setWindow(&window);
    editor.startRename(false);
    editor.textView()->selectAll();
    type(editor.textView(), QStringLiteral("   "));
    // The list still holds the renames of the earlier cases, so the check compares sizes instead
    // of expecting an empty list.
    const std::size_t before = renames.names.size();
    press(editor.textView(), Qt::Key_Return);
    EXPECT_EQ(renames.names.size(), before);
    EXPECT_EQ(editor.textField()->text(), QStringLiteral("OLD"));
}

// Writes all callbacks into one list of strings, so a single comparison checks their order, their
// number and the filter text.
struct BarCalls : IRManagerSearchBarDelegate {
    std::vector<std::string> calls;
    void sort(IRManagerSearchBar*) override { calls.push_back("sort"); }
    void createFolder(IRManagerSearchBar*) override { calls.push_back("create"); }
    void filter(IRManagerSearchBar*, const QString& text) override { calls.push_back("filter:" + text.toStdString()); }
};

TEST(IRManagerSearchBar, ShowsOneOfItsFacesAndReportsOnlyTheUsersEdits)
{
    GuiApplicationScope app;
    IRManagerSearchBar bar;
    EXPECT_EQ(bar.foldersCountTextField->text(), QStringLiteral("-/-"));
    EXPECT_EQ(bar.reorderButton->toolTip(), QStringLiteral("Sort by Name/Creation Date"));
    EXPECT_EQ(bar.createFolderButton->toolTip(), QStringLiteral("New Folder"));
    bar.setShowCreateFolderButton(false);
    // The bar is never shown, so isVisible() would be false for every child; isHidden() still
    // tells which ones were hidden explicitly.
    EXPECT_TRUE(bar.createFolderButton->isHidden());
    EXPECT_FALSE(bar.reorderButton->isHidden());
    EXPECT_TRUE(bar.foldersCountTextField->isHidden());
    EXPECT_EQ(bar.searchTextField->placeholderText(), QStringLiteral("Search Computer"));
    bar.setShowCreateFolderButton(true);
    EXPECT_FALSE(bar.createFolderButton->isHidden());
    EXPECT_TRUE(bar.reorderButton->isHidden());
    EXPECT_EQ(bar.searchTextField->placeholderText(), QStringLiteral("Search Pedal"));

    BarCalls calls;
    bar.reorderButton->click();
    EXPECT_TRUE(calls.calls.empty()) << "no delegate, nothing";
    bar.setDelegate(&calls);
    // Each key reports the whole text so far: "a", "ab", "abc". The setText that follows must add
    // no entry.
    type(bar.searchTextField, QStringLiteral("abc"));
    bar.searchTextField->setText(QStringLiteral("set by code"));
    // With all the text selected, one Backspace clears the field as a single edit and gives one
    // "filter:" entry with nothing after the colon.
    bar.searchTextField->selectAll();
    press(bar.searchTextField, Qt::Key_Backspace);
    // The reorder button is hidden in this state, but click() works on hidden buttons too, so two
    // "sort" entries are expected.
    bar.reorderButton->click();
    bar.reorderButton->click();
    bar.createFolderButton->click();
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"filter:a", "filter:ab", "filter:abc", "filter:", "sort", "sort", "create"}));
}

} // namespace
