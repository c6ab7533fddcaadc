// The library's row cells: what a row shows, how it is indented, which
// rename rules its editor keeps, and what a recycled cell forgets.

#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/BackupTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/PedalTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/PresetTableCellView.h"

#include "App/UI/GuiApplicationScope.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Records calls in the order they arrive, so a test can check both how many came and what they
// carried. The rename list leaves out the cell, so it fits tests that rename in a single cell. The
// cell pointers are borrowed and serve for comparison.
struct Listener : NodeTableCellViewDelegate {
    void shevronDidClicked(NodeTableCellView* cell) override { chevrons.push_back(cell); }
    void nodeDidRename(NodeTableCellView*, const QString& name) override { renames.push_back(name); }
    std::vector<NodeTableCellView*> chevrons;
    QStringList renames;
};

// sendEvent delivers synchronously, so a check right after this call already sees the effect, with
// no event loop running. The release goes to the same pointer as the press, so the widget has to
// survive its own key press, even when that key ends an edit.
void press(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &up);
}

// Sends one press and release per character. The key code carries no case and no modifier is set,
// so capitals reach the widget through the event's text. The letter arithmetic is meant for A to
// Z; an accented letter would land outside that range of key codes.
void type(QWidget* widget, const QString& text)
{
    // For 'd', toUpper gives 'D', 'D' - 'A' is 3, and Key_A + 3 is Key_D. A space or digit goes in
    // as its own code, which is also its Qt key code.
    for (const QChar c : text)
        press(widget, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), QString(c));
}

// Each call makes a fresh row, so a test may alter it without touching another case. The default
// number of -1 stands for a preset without a slot number. The engine is filled in so that the
// badge has text unless a test clears it.
std::shared_ptr<UIPresetModel> preset(UIPedalType type, std::int64_t number = -1, std::int64_t level = 0)
{
    auto row = std::make_shared<UIPresetModel>();
    row->pedalType = type;
    row->number = number;
    row->levelNode = level;
    row->name = QStringLiteral("Lead");
    row->engine = QStringLiteral("S");
    return row;
}

// The level stays at the model's default here; a test that needs indentation sets levelNode on the
// returned row before setupCell.
std::shared_ptr<UIFolderModel> folder(bool open, UIFolderType kind = UIFolderType::namedFolder, std::int64_t count = 0)
{
    auto row = std::make_shared<UIFolderModel>();
    row->isOpen = open;
    row->folderType = kind;
    row->count = count;
    row->name = QStringLiteral("Songs");
    return row;
}

// Asks for the widget's own hidden flag rather than isVisible(), because the cells here are never
// put on screen and isVisible() would be false for every child of theirs.
bool shown(QWidget* view) { return !view->isHidden(); }

} // namespace

TEST(LibraryCells, IndentationFollowsTheLevelExceptInThreeTables)
{
    // Widgets need a living QApplication, so the scope is declared before the cell and, by reverse
    // destruction order, outlives it. The other tests keep the same order.
    GuiApplicationScope app;
    FolderTableCellView cell;
    const struct {
        std::int64_t level;
        bool threeTables;
        // The expected value is 4 + 16 * level: level 1 gives 20 and level 3 gives 52. With three
        // tables the level is ignored, so level 3 falls back to 4.
        double left;
    } cases[] = {{0, false, 4}, {1, false, 20}, {3, false, 52}, {3, true, 4}};
    for (const auto& c : cases) {
        auto row = folder(false);
        row->levelNode = c.level;
        cell.setupCell(row, c.threeTables);
        EXPECT_DOUBLE_EQ(cell.leftConstraint(), c.left) << c.level << " " << c.threeTables;
        EXPECT_EQ(cell.isShevronActive, !c.threeTables);
    }
}

TEST(LibraryCells, SetupHidesTheOverlaysAndSelectionShowsOnlyItsOwn)
{
    GuiApplicationScope app;
    PresetTableCellView cell;
    // All three overlays are switched on first, so that setupCell has something to clear; on an
    // untouched cell the checks below could pass without any reset.
    cell.setSelected(true);
    cell.setDragOver(true);
    cell.setDragOverFrame(true);
    cell.setupCell(preset(UIPedalType::ruvenna), false);
    EXPECT_FALSE(shown(cell.selectedView()));
    EXPECT_FALSE(shown(cell.selectorView()));
    EXPECT_FALSE(shown(cell.selectorFrameView()));
    cell.setSelected(true);
    EXPECT_TRUE(shown(cell.selectedView()));
    EXPECT_FALSE(shown(cell.selectorView()));
    EXPECT_FALSE(shown(cell.selectorFrameView()));
    // A row without a name reads "EMPTY".
    auto nameless = preset(UIPedalType::ruvenna);
    // The name is removed altogether rather than set to blank text, so this covers a missing name.
    nameless->name.reset();
    cell.setupCell(nameless, false);
    EXPECT_EQ(cell.shownName(), QStringLiteral("EMPTY"));
}

TEST(LibraryCells, RenamesReportWhatWasTypedAndNothingBlankOrCancelled)
{
    GuiApplicationScope app;
    FolderTableCellView cell;
    Listener listener;
    cell.setDelegate(&listener);
    cell.setupCell(folder(false), false);
    CustomOrvelTextView* editor = cell.titleNameLabel();

    // Runs one whole edit: open the editor, replace the text, end with the given key. ASSERT_NE
    // leaves just this lambda when it fails, not the test, so the checks after the call still run.
    const auto rename = [&](const QString& typed, int endKey) {
        cell.makeTitleNameFirstResponder();
        ASSERT_NE(editor->textView(), nullptr);
        // Selecting everything makes the first typed character replace the old name; otherwise
        // "Other" would be added to "Songs".
        editor->textView()->selectAll();
        type(editor->textView(), typed);
        press(editor->textView(), endKey);
    };
    // A name of spaces alone counts as blank: even though Return confirms it, nothing is reported
    // and the old name comes back.
    rename(QStringLiteral("   "), Qt::Key_Return);
    EXPECT_TRUE(listener.renames.isEmpty());
    EXPECT_EQ(cell.shownName(), QStringLiteral("Songs"));
    rename(QStringLiteral("Other"), Qt::Key_Escape);
    EXPECT_TRUE(listener.renames.isEmpty());
    EXPECT_EQ(cell.shownName(), QStringLiteral("Songs"));
    // Blankness is judged without changing the text, so the outer spaces are kept in both the
    // report and the row. Comparing the whole list also proves that the two edits before added
    // nothing.
    rename(QStringLiteral("  Lead "), Qt::Key_Return);
    EXPECT_EQ(listener.renames, QStringList{QStringLiteral("  Lead ")});
    EXPECT_EQ(cell.shownName(), QStringLiteral("  Lead "));
}

TEST(LibraryCells, PresetRowsHoldTheirNamesToTheirModel)
{
    GuiApplicationScope app;
    PresetTableCellView cell;
    const struct {
        UIPedalType type;
        // The isCendralJQ flag is expected for both JQ models, Parrow JQ included, while
        // needFilter also covers Tessaly. Paste is off for all four presets.
        bool filter, jq, noPaste;
    } cases[] = {{UIPedalType::parrowJQ, true, true, true},
                 {UIPedalType::cendralJQ, true, true, true},
                 {UIPedalType::tessaly, true, false, true},
                 {UIPedalType::ruvenna, false, false, true}};
    // One cell goes through all cases, so each setup has to write every flag anew. Ruvenna comes
    // right after Tessaly, so its false needFilter must overwrite a true one.
    for (const auto& c : cases) {
        cell.setupCell(preset(c.type), false);
        CustomOrvelTextView* editor = cell.titleNameLabel();
        EXPECT_EQ(editor->needFilter, c.filter) << static_cast<int>(c.type);
        EXPECT_EQ(editor->isCendralJQ, c.jq);
        EXPECT_EQ(editor->disablePaste, c.noPaste);
    }
    // Folders take pastes and no rule.
    FolderTableCellView folderCell;
    folderCell.setupCell(folder(true), false);
    EXPECT_FALSE(folderCell.titleNameLabel()->needFilter);
    EXPECT_FALSE(folderCell.titleNameLabel()->disablePaste);

    // A JQ preset's name stops at 12 characters; a Tessaly's has no limit.
    cell.setupCell(preset(UIPedalType::parrowJQ), false);
    // The text box is asked for once editing has begun, and checked for null before it is used.
    cell.makeTitleNameFirstResponder();
    OrvelTextView* box = cell.titleNameLabel()->textView();
    ASSERT_NE(box, nullptr);
    box->selectAll();
    // Thirteen letters are typed; the thirteenth, M, must be dropped while the first twelve stay
    // as they are.
    type(box, QStringLiteral("ABCDEFGHIJKLM"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ABCDEFGHIJKL"));
    // The edit is ended without a rename before the cell is given its next row, so no half-typed
    // name is carried into it.
    cell.titleNameLabel()->cancelRename();
    cell.setupCell(preset(UIPedalType::tessaly), false);
    cell.makeTitleNameFirstResponder();
    // Fetched again for the new edit instead of relying on the pointer from the cancelled one.
    box = cell.titleNameLabel()->textView();
    box->selectAll();
    // Twenty letters go well past the JQ limit of 12, so a limit left over from the row before
    // would show here.
    type(box, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // Paste into a preset's name does nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    // Calls the box's paste directly, so the refusal has to hold in the box itself and not just in
    // a keyboard shortcut.
    box->paste();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    cell.titleNameLabel()->cancelRename();

    // Recycled from a Parrow JQ preset to a Ruvenna one, the rules go.
    cell.setupCell(preset(UIPedalType::parrowJQ), false);
    cell.setupCell(preset(UIPedalType::ruvenna), false);
    EXPECT_FALSE(cell.titleNameLabel()->needFilter);
    EXPECT_FALSE(cell.titleNameLabel()->isCendralJQ);
}

TEST(LibraryCells, FolderRowsShowTheirChevronIconAndCount)
{
    GuiApplicationScope app;
    FolderTableCellView cell;
    Listener listener;
    cell.setDelegate(&listener);
    const struct {
        bool open, threeTables;
        // The arrow points down for an open folder outside the three-table layout. The second case
        // is open too, yet points right, because three tables override the open state.
        const char* image;
    } chevrons[] = {{true, false, "icon-shevron-down-light"},
                    {true, true, "icon-shevron-right-light"},
                    {false, false, "icon-shevron-right-light"},
                    {false, true, "icon-shevron-right-light"}};
    for (const auto& c : chevrons) {
        cell.setupCell(folder(c.open), c.threeTables);
        EXPECT_EQ(cell.shevronImageName().toStdString(), c.image) << c.open << c.threeTables;
        EXPECT_EQ(cell.shevronButton()->isEnabled(), !c.threeTables);
    }
    const struct {
        // Held as the folder type so that a UIBinModel can sit in the same table: it converts to a
        // folder row and differs by its icon.
        std::shared_ptr<UIFolderModel> row;
        const char* icon;
    } icons[] = {{folder(false, UIFolderType::plainFolder), "icon-cube"},
                 {folder(false, UIFolderType::rootFolder), "icon-collections"},
                 {folder(false, UIFolderType::binFolder), "icon-collections"},
                 {folder(false, UIFolderType::namedFolder), "icon-folder"},
                 {folder(false, UIFolderType::pedalFolder), ""},
                 {std::make_shared<UIBinModel>(), "icon-bin"}};
    for (const auto& c : icons) {
        cell.setupCell(c.row, false);
        EXPECT_EQ(cell.imageFolderName().toStdString(), c.icon);
        EXPECT_EQ(cell.imageFolderIcon()->hasImage(), *c.icon != '\0');
    }
    // Zero must appear as "0" rather than as an empty label.
    for (const std::int64_t count : {0, 305}) {
        cell.setupCell(folder(true, UIFolderType::namedFolder, count), false);
        EXPECT_EQ(cell.labelCountItems()->stringValue(), QString::number(count));
    }
    EXPECT_EQ(cell.backgroundColor(), OrvelColors::folderCellColor());
    // The last setup was without three tables, which leaves the button enabled; click() does
    // nothing on a disabled button.
    cell.shevronButton()->click();
    EXPECT_EQ(listener.chevrons, std::vector<NodeTableCellView*>{&cell});
}

TEST(LibraryCells, PedalRowsFollowTheirModelsLogoColourAndContent)
{
    GuiApplicationScope app;
    PedalTableCellView cell;
    Listener listener;
    cell.setDelegate(&listener);
    const struct {
        bool open, light, threeTables;
        const char* image;
    } cases[] = {{true, true, false, "icon-shevron-down-light"},
                 {true, false, false, "icon-shevron-down-dark"},
                 {true, true, true, "icon-shevron-right-light"},
                 {false, false, false, "icon-shevron-right-dark"}};
    // Two independent choices are checked: open and threeTables pick the arrow's direction, while
    // lightContent picks its light or dark image and the colour of the count.
    for (const auto& c : cases) {
        auto row = std::make_shared<UIPedalModel>(UIPedalType::osmuth, QIcon(), QColor(Qt::red));
        row->isOpen = c.open;
        row->lightContent = c.light;
        row->count = 12;
        cell.setupCell(row, c.threeTables);
        EXPECT_EQ(cell.shevronImageName().toStdString(), c.image);
        EXPECT_EQ(cell.labelCount()->stringValue(), QStringLiteral("12"));
        EXPECT_EQ(cell.labelCount()->palette().color(QPalette::Text),
                  c.light ? OrvelColors::defaultTextColor() : OrvelColors::accent2());
        EXPECT_EQ(cell.backgroundColor(), QColor(Qt::red));
    }
    // A logo from the row before never stays.
    auto logo = std::make_shared<UIPedalModel>(UIPedalType::osmuth, QIcon(QPixmap(8, 8)));
    // The row with a logo comes first on purpose, so that the next one, built without an icon, has
    // a picture to remove.
    cell.setupCell(logo, false);
    EXPECT_TRUE(cell.imagePedalLogo()->hasImage());
    cell.setupCell(std::make_shared<UIPedalModel>(UIPedalType::osmuth), false);
    EXPECT_FALSE(cell.imagePedalLogo()->hasImage());
    cell.shevronButton()->click();
    // A single entry also shows that none of the setups above reported a chevron click.
    EXPECT_EQ(listener.chevrons.size(), 1u);
}

TEST(LibraryCells, PresetRowsShowSlotTextsAndBadgesByModel)
{
    GuiApplicationScope app;
    const struct {
        UIPedalType type;
        int number;
        // Ruvenna pads the number to two digits. Parrow and Tessaly count in pairs: 9 is 4 * 2 +
        // 1, hence "4B". Cendral counts in threes, so 5 is 1 * 3 + 2, "1C", and 6 starts "2A".
        // Cendral JQ goes back to pairs: 3 is 1 * 2 + 1, "1B".
        const char* text;
    } slots[] = {{UIPedalType::ruvenna, 0, "00"}, {UIPedalType::ruvenna, 7, "07"},  {UIPedalType::ruvenna, 12, "12"},
                 {UIPedalType::parrow, 0, "0A"},  {UIPedalType::parrow, 1, "0B"},   {UIPedalType::parrow, 2, "1A"},
                 {UIPedalType::parrow, 9, "4B"},  {UIPedalType::tessaly, 4, "2A"},  {UIPedalType::cendral, 5, "1C"},
                 {UIPedalType::cendral, 6, "2A"}, {UIPedalType::cendralJQ, 3, "1B"}};
    PresetTableCellView cell;
    for (const auto& c : slots) {
        cell.setupCell(preset(c.type, c.number, 3), false);
        EXPECT_EQ(cell.presetNumberLabel()->stringValue().toStdString(), c.text);
        EXPECT_TRUE(shown(cell.presetNumberLabel()));
        // Level 3 alone would indent to 52; with a slot number the row stands at 60 instead, and
        // the badge starts at 40 to leave room for the number.
        EXPECT_DOUBLE_EQ(cell.leftConstraint(), 60);
        EXPECT_DOUBLE_EQ(cell.leftConstraintEngine(), 40);
        EXPECT_EQ(shown(cell.engineView()), !UIPedalTypeHelper::isJQDevice(c.type)) << c.text;
    }
    // Recycled to a preset without a number: no number, the badge back at 6
    // and the level's indentation.
    cell.setupCell(preset(UIPedalType::ruvenna, -1, 1), false);
    EXPECT_FALSE(shown(cell.presetNumberLabel()));
    // The text is emptied as well as hidden, so the slot of the row before cannot linger in the
    // label.
    EXPECT_TRUE(cell.presetNumberLabel()->stringValue().isEmpty());
    EXPECT_DOUBLE_EQ(cell.leftConstraintEngine(), 6);
    EXPECT_DOUBLE_EQ(cell.leftConstraint(), 20);
    // An empty engine folds the badge to its thin mark.
    auto plain = preset(UIPedalType::ruvenna);
    plain->engine.clear();
    cell.setupCell(plain, false);
    // The badge stays shown without an engine; what changes is its width, which drops below 2.
    // This differs from JQ presets, where it is hidden.
    EXPECT_TRUE(shown(cell.engineView()));
    EXPECT_LT(cell.engineView()->containerSize().width(), 2);
}

TEST(LibraryCells, BackupRowsShowTheirTextsAndChevron)
{
    GuiApplicationScope app;
    BackupTableCellView cell;
    auto backup = std::make_shared<UIBackupModel>();
    backup->name = QStringLiteral("Gig");
    backup->descriptionBackup = QStringLiteral("Before the tour");
    backup->date = QStringLiteral("03/04/2026");
    backup->isOpen = true;
    cell.setupCell(backup, false);
    EXPECT_EQ(cell.nameLabel()->stringValue(), QStringLiteral("Gig"));
    EXPECT_EQ(cell.descriptionLabel()->stringValue(), QStringLiteral("Before the tour"));
    EXPECT_EQ(cell.dateLabel()->stringValue(), QStringLiteral("03/04/2026"));
    EXPECT_EQ(cell.shevronImageName(), QStringLiteral("icon-shevron-down-light"));
    EXPECT_EQ(cell.backgroundColor(), OrvelColors::folderCellColor());
    // In a backup row both lines are as tall as their text needs, so that
    // descenders ("Before gig") are whole, and they stay inside the row.
    cell.resize(264, 58);
    // Set up again after the resize, so that the label positions read below belong to a cell of
    // 264 x 58.
    cell.setupCell(backup, false);
    for (OrvelTextField* label : {cell.nameLabel(), cell.descriptionLabel(), cell.dateLabel()}) {
        // Adds the label's object name to any failure in this pass, since the same checks run for
        // three labels.
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->height(), label->fontMetrics().height() + 2);
        EXPECT_GE(label->geometry().top(), 0);
        // QRect::bottom() is the last row of pixels inside the rectangle, so in a cell 58 high the
        // lowest allowed value is 57.
        EXPECT_LE(label->geometry().bottom(), cell.height() - 1);
    }
    // Strictly less, so the name and the description do not share even one row of pixels.
    EXPECT_LT(cell.nameLabel()->geometry().bottom(), cell.descriptionLabel()->geometry().top());
    // The backup is still open, so the arrow turning right comes from the three-table layout
    // alone.
    cell.setupCell(backup, true);
    EXPECT_EQ(cell.shevronImageName(), QStringLiteral("icon-shevron-right-light"));
    // Without a name or description, both labels are empty.
    cell.setupCell(std::make_shared<UIBackupModel>(), false);
    EXPECT_TRUE(cell.nameLabel()->stringValue().isEmpty());
    EXPECT_TRUE(cell.descriptionLabel()->stringValue().isEmpty());
    EXPECT_EQ(cell.shevronImageName(), QStringLiteral("icon-shevron-right-light"));
    // Without a delegate the chevron does nothing; with one it reports once.
    cell.shevronButton()->click();
    Listener listener;
    cell.setDelegate(&listener);
    cell.shevronButton()->click();
    EXPECT_EQ(listener.chevrons.size(), 1u);
    EXPECT_TRUE(cell.hasNestedNodes());
}
