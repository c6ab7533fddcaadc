// The save-as sheet on its adapter: the name, SAVE, Return, Escape and
// CANCEL, the storage choice, the destination list that opens and closes,
// and its pictures; the library's row cells drawn side by side.

#include "Registry/DeviceType.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/BackupTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/PedalTableCellView.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/PresetTableCellView.h"
#include "UI/Controllers/SaveAs/DestinationFieldConfigurator.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"

#include "App/UI/ScreenTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using D = DestinationFieldType;

// The reason is joined to the text, so a test sees that the message arrived unaltered.
struct Host : SaveAsViewDelegate {
    void savePressed() override { calls.push_back("save"); }
    void closePressed() override { calls.push_back("close"); }
    void showLibraryNotSaved(const std::string& reason) override { calls.push_back("not saved: " + reason); }
    std::vector<std::string> calls;
};

// Sends both events straight to the widget, so neither focus nor an active window is needed. A key
// that should type something needs its text as well, because a text editor inserts the event's
// text and not its key code.
void press(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

std::shared_ptr<UIPedalModel> pedalFolder()
{
    auto row = std::make_shared<UIPedalModel>(UIPedalType::osmuth, std::nullopt, QColor(Qt::red));
    row->name = QStringLiteral("Osmuth");
    row->count = 3;
    return row;
}

// Tests address these by index: 0 pedal, 1 "Songs", 2 "Lead", 3 bin. ShownSheet puts one more
// pedal at 1, which moves the last three down by one.
std::vector<std::shared_ptr<UINode>> libraryRows()
{
    auto folder = std::make_shared<UIFolderModel>();
    folder->name = QStringLiteral("Songs");
    folder->count = 2;
    auto preset = std::make_shared<UIPresetModel>();
    preset->name = QStringLiteral("Lead");
    preset->engine = QStringLiteral("S");
    return {pedalFolder(), folder, preset, std::make_shared<UIBinModel>()};
}

// The slot number equals the row index, so a label or name on screen tells directly which row was
// chosen: row 5 shows "05" and "Slot 5".
std::vector<PedalPresetCellModelPtr> slots(int count)
{
    std::vector<PedalPresetCellModelPtr> rows;
    for (int i = 0; i < count; ++i) {
        auto row = std::make_shared<PedalPresetCellModel>();
        row->presetNumber = i;
        row->presetName = QStringLiteral("Slot %1").arg(i);
        row->engine = QStringLiteral("R");
        row->color = QColor(Qt::magenta);
        // The type decides the form of the label. An Osmuth slot 5 reads "05", where a Parrow one
        // would read "2B".
        row->pedalType = static_cast<int>(UIPedalType::osmuth);
        rows.push_back(row);
    }
    return rows;
}

// An animation that is missing or already stopped counts as finished. Its signal will not come
// again, so waiting for it would run into the five-second limit and report failure.
bool finished(QVariantAnimation* animation)
{
    if (!animation || animation->state() == QAbstractAnimation::Stopped)
        return true;
    QSignalSpy done(animation, &QAbstractAnimation::finished);
    return done.wait(5000);
}

// A sheet on a bridge without a core: its adapter is fed by hand.
struct SheetFixture {
    // The default height leaves room for the list to open fully; a smaller one makes the sheet cut
    // it short. Links, delegate and size are set before viewDidLoad, and no model is given yet, so
    // a test can look at the sheet before its first report.
    explicit SheetFixture(int height = 900)
    {
        sheet.presenter = &bridge;
        bridge.linkController(&sheet);
        sheet.setDelegate(&host);
        sheet.resize(1200, height);
        sheet.viewDidLoad();
        sheet.show();
    }
    SaveAsAdapter& adapter() { return *bridge.getAdapter(); }
    // Goes to the adapter directly, without the main queue, so the sheet can be checked on the
    // next line. The four library rows are there whichever source is given; slotCount 0 makes a
    // sheet without slots.
    void model(UISource source, const QString& name, int slotCount, int selected)
    {
        adapter().modelUpdated(std::make_shared<SaveInfo>(source, name), libraryRows(), slots(slotCount), selected);
    }
    // Reads the editor, which can differ from the name in SaveInfo until a save succeeds.
    QString name() const { return sheet.presetNameTextView()->toPlainText(); }

    // Members are built in this order and destroyed in reverse. Qt widgets need an application
    // object, so it comes before the sheet and goes after it.
    screentest::Application app;
    SaveAsPresenterWrapper bridge;
    SaveAsViewController sheet;
    Host host;
};

} // namespace

// The store answers a library save after SAVE has closed the sheet: what the
// bridge hands the core to tell of a refusal reaches the window all the same.
TEST(SaveAsSheet, ARefusedLibrarySaveIsToldToTheWindowOnceTheSheetHasClosed)
{
    SheetFixture f;
    // Taken while the bridge is still linked to the sheet, and called after the links are cut: the
    // callable has to carry its own way to the window.
    const auto notice = f.bridge.libraryNotSavedNotice();
    ASSERT_TRUE(notice);
    f.bridge.clearReferences();
    notice("SQLite: database or disk is full");
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"not saved: SQLite: database or disk is full"});
}

TEST(SaveAsSheet, SaveNeedsANameReturnSavesLikeSaveEscapeAndCancelOnlyClose)
{
    SheetFixture f;
    EXPECT_FALSE(f.sheet.saveButton()->isEnabled()) << "until the adapter's first report";
    f.model(UISource::pedal, QStringLiteral("Lead"), 3, 1);
    EXPECT_TRUE(f.sheet.saveButton()->isEnabled());
    EXPECT_EQ(f.name(), QStringLiteral("Lead"));
    EXPECT_TRUE(f.sheet.nameErrorLabel()->isHidden());

    // SAVE with an empty name: the error, nothing saved; the next character hides it.
    f.sheet.presetNameTextView()->clear();
    f.sheet.save();
    EXPECT_FALSE(f.sheet.nameErrorLabel()->isHidden());
    EXPECT_TRUE(f.host.calls.empty());
    // The name check comes before the model is written, so a refused save leaves the earlier name
    // in place.
    EXPECT_EQ(f.adapter().getSaveInfo()->name, QStringLiteral("Lead"));
    press(f.sheet.presetNameTextView(), Qt::Key_X, QStringLiteral("X"));
    EXPECT_TRUE(f.sheet.nameErrorLabel()->isHidden());

    // Return with an empty name neither saves nor shows the error.
    f.sheet.presetNameTextView()->clear();
    press(f.sheet.presetNameTextView(), Qt::Key_Return);
    EXPECT_TRUE(f.host.calls.empty());
    EXPECT_TRUE(f.sheet.nameErrorLabel()->isHidden());
    // With a name it saves as SAVE does.
    f.sheet.presetNameTextView()->setPlainText(QStringLiteral("LEAD 2"));
    press(f.sheet.presetNameTextView(), Qt::Key_Return);
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"save"});
    // The edited text reaches SaveInfo through the save itself; up to then the adapter still held
    // "Lead".
    EXPECT_EQ(f.adapter().getSaveInfo()->name, QStringLiteral("LEAD 2"));
    // The host just records, so the sheet stays open and can save a second time.
    f.sheet.saveButton()->click();
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"save", "save"}));

    // CANCEL at once, Escape on the next turn; neither saves.
    f.host.calls.clear();
    f.sheet.cancelButton()->click();
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"close"});
    press(f.sheet.presetNameTextView(), Qt::Key_Escape);
    // Still the one call from CANCEL: Escape has been taken but its close is waiting for the event
    // loop.
    EXPECT_EQ(f.host.calls.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"close", "close"}));
}

TEST(SaveAsSheet, ANameArrivesWithoutItsNulCharacters)
{
    SheetFixture f;
    // The length is given because a search for the terminator would stop at the embedded NUL and
    // yield "LE". The escape ends before the A, which is no octal digit, so the five units are L,
    // E, NUL, A, D.
    f.model(UISource::pedal, QString::fromUtf16(u"LE\0AD", 5), 1, 0);
    EXPECT_EQ(f.name(), QStringLiteral("LEAD"));
}

TEST(SaveAsSheet, TheStorageChoiceOffersPedalOnlyWithSlotsAndIgnoresTheOneInUse)
{
    SheetFixture f;
    f.model(UISource::library, QStringLiteral("Lead"), 0, 2);
    auto choices = f.sheet.storageChoices();
    // Without slots the pedal entry is still listed, just inactive, so the entries keep their
    // indexes: 0 library, 1 pedal.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_TRUE(choices.at(0).isActive);
    EXPECT_FALSE(choices.at(1).isActive);
    EXPECT_EQ(f.sheet.storageLabel()->stringValue(), QStringLiteral("Library"));

    f.model(UISource::library, QStringLiteral("Lead"), 4, 2);
    EXPECT_TRUE(f.sheet.storageChoices().at(1).isActive);
    // The storage in use: nothing changes, the chosen row stays.
    f.adapter().setSelectedIndex(1);
    f.sheet.newValueSelected(0, nullptr);
    // Row 1 is neither the opening row 2 nor the first row 0, so a reset to either would show up
    // here.
    EXPECT_EQ(f.adapter().getSelectIndex(), 1);
    // Pedal: the label, the list and the field follow.
    f.sheet.newValueSelected(1, nullptr);
    EXPECT_EQ(f.adapter().getSaveInfo()->source, UISource::pedal);
    EXPECT_EQ(f.sheet.storageLabel()->stringValue(), QStringLiteral("Pedal"));
    EXPECT_EQ(f.sheet.tableView()->numberOfRows(), 4);
    // The pedal was not the opening storage, so it starts on its first slot, whose number is 0.
    EXPECT_EQ(f.sheet.destinationFieldConfigurator()->pedalPresetUI().nameLabel->stringValue(),
              QStringLiteral("Slot 0"));
}

TEST(SaveAsSheet, TheListOpensToWhatTheSheetLeavesAndClosesOnTheChosenKind)
{
    // At 900 the list gets its full height; at 520 the room left in the sheet is the limit.
    for (const int height : {900, 520}) {
        SCOPED_TRACE(height);
        SheetFixture f(height);
        f.model(UISource::library, QStringLiteral("Lead"), 2, 0);
        // What remains for the destination once the rest of the panel and the margins above and
        // below it are taken from the sheet's height.
        const double available =
            height - (f.sheet.panelHeightWithoutDestination() + 2 * SaveAsViewController::contentViewVerticalOffsets);
        f.sheet.updateExpandStateView();
        // The field is hidden as soon as opening starts, before the animation has ended.
        EXPECT_TRUE(f.sheet.destinationContainerFieldView()->isHidden());
        EXPECT_EQ(f.sheet.collapseImageName(), QStringLiteral("icon-shevron-up-light"));
        ASSERT_TRUE(finished(f.sheet.destinationAnimation()));
        EXPECT_DOUBLE_EQ(f.sheet.destinationHeight(), std::min(SaveAsViewController::expandedHeightView, available));
        EXPECT_FALSE(f.sheet.tableView()->isHidden());
        // The literal fixes the height itself; the comparison above would follow along if the
        // constants changed.
        if (height == 900)
            EXPECT_DOUBLE_EQ(f.sheet.destinationHeight(), 363);
        else
            EXPECT_LT(f.sheet.destinationHeight(), 363);

        // A folder row chosen: the field changes to a folder only on closing, once.
        f.sheet.singleClickCell(1);
        EXPECT_EQ(f.adapter().getUpdatedDestinationFieldType(), D::libraryFolder);
        // The click has changed the adapter but not the field: the folder's label does not exist
        // until its layout has been configured.
        EXPECT_FALSE(f.sheet.destinationFieldConfigurator()->libraryFolderUI().nameLabel);
        f.sheet.updateExpandStateView();
        ASSERT_TRUE(finished(f.sheet.destinationAnimation()));
        // Closing uses up the pending kind, so closing again without a new choice has no layout to
        // change.
        EXPECT_FALSE(f.adapter().getUpdatedDestinationFieldType());
        ASSERT_TRUE(f.sheet.destinationFieldConfigurator()->libraryFolderUI().nameLabel);
        EXPECT_EQ(f.sheet.destinationFieldConfigurator()->libraryFolderUI().nameLabel->stringValue(),
                  QStringLiteral("Songs"));
        EXPECT_DOUBLE_EQ(f.sheet.destinationHeight(), SaveAsViewController::defaultHeightView);
        EXPECT_TRUE(f.sheet.tableView()->isHidden());
        EXPECT_FALSE(f.sheet.destinationContainerFieldView()->isHidden());
        EXPECT_EQ(f.sheet.collapseImageName(), QStringLiteral("icon-shevron-down-light"));
    }
}

TEST(SaveAsSheet, AQuickOpenAndCloseEndsWithTheFieldShownAndTheListHidden)
{
    SheetFixture f;
    f.model(UISource::pedal, QStringLiteral("Lead"), 3, 1);
    f.sheet.updateExpandStateView();
    // Kept to be compared with its successor and not dereferenced, since the second toggle
    // replaces the animation.
    QVariantAnimation* opening = f.sheet.destinationAnimation();
    // Called without waiting, so the opening is interrupted on its way.
    f.sheet.updateExpandStateView();
    EXPECT_NE(f.sheet.destinationAnimation(), opening);
    ASSERT_TRUE(finished(f.sheet.destinationAnimation()));
    // These are the closing's end state. If the interrupted opening had the last word, the list
    // would be shown and the field hidden.
    EXPECT_TRUE(f.sheet.isCollapsed());
    EXPECT_TRUE(f.sheet.tableView()->isHidden());
    EXPECT_FALSE(f.sheet.destinationContainerFieldView()->isHidden());
}

TEST(SaveAsSheet, RowsHaveTheirKindsHeightAndCellAndClicksReachTheAdapter)
{
    SheetFixture f;
    f.model(UISource::library, QStringLiteral("Lead"), 2, 2);
    // By row: pedal and folder are 42, preset and bin 34.
    const int heights[] = {42, 42, 34, 34};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(f.sheet.heightOfRow(row), heights[row]) << row;
    // An index past the four rows gets the lower height instead of failing.
    EXPECT_EQ(f.sheet.heightOfRow(9), 34);
    f.sheet.updateExpandStateView();
    ASSERT_TRUE(finished(f.sheet.destinationAnimation()));
    OrvelTableView* table = f.sheet.tableView();
    // The list marks the row given with the model.
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{2});
    EXPECT_TRUE(qobject_cast<PresetTableCellView*>(table->viewAtRow(2)));
    EXPECT_TRUE(qobject_cast<FolderTableCellView*>(table->viewAtRow(1)));

    // A click below the rows chooses nothing.
    f.sheet.singleClickCell(-1);
    // The adapter stores -1 as it is, which makes the kind zeroCase and so turns SAVE off.
    EXPECT_EQ(f.adapter().getSelectIndex(), -1);
    EXPECT_FALSE(f.sheet.saveButton()->isEnabled());
    // Reloading takes the selection from the adapter again, so its -1 clears the mark on row 2.
    f.sheet.reloadData();
    EXPECT_TRUE(table->selectedRowIndexes().isEmpty());

    // Pedal: every row a slot cell of 34, a double click does nothing.
    f.sheet.newValueSelected(1, nullptr);
    // Row 0 was 42 as a library pedal; the height follows the storage now in use.
    EXPECT_EQ(f.sheet.heightOfRow(0), 34);
    EXPECT_TRUE(qobject_cast<PedalPresetTableCellView*>(table->viewAtRow(0)));
    // The pedal has just opened on row 0, so the double click on row 1 would be noticed if it
    // chose anything.
    const int chosen = f.adapter().getSelectIndex();
    f.sheet.doubleClickMainTableView(1);
    EXPECT_EQ(f.adapter().getSelectIndex(), chosen);
    EXPECT_EQ(f.adapter().getSaveInfo()->source, UISource::pedal);
}

namespace {

// The sheet over a window of its own, slid in, on a model of `source`.
struct ShownSheet {
    // Unlike SheetFixture, this takes the real route onto the screen through showSelf and waits
    // for the slide. The model arrives after that, so the sheet is already visible when its rows
    // and field are filled.
    explicit ShownSheet(UISource source)
    {
        window.resize(1100, 760);
        window.setAutoFillBackground(true);
        window.show();
        sheet = new SaveAsViewController;
        sheet->presenter = &bridge;
        bridge.linkController(sheet);
        // The spy must exist before showSelf, or a signal sent early would be missed and the wait
        // would time out.
        QSignalSpy slid(sheet->presentation(), &SheetPresentation::slidIn);
        sheet->showSelf(&window);
        // Stored for the test to assert on, because GoogleTest's fatal assertions cannot be used
        // in a constructor.
        ok = slid.wait(10000);
        std::vector<std::shared_ptr<UINode>> rows = libraryRows();
        auto parrow = std::make_shared<UIPedalModel>(
            UIPedalType::parrow, imageNamed(QStringLiteral("logo-parrow")),
            ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(DC::Parrow)));
        parrow->name = QStringLiteral("Parrow");
        parrow->lightContent = true;
        parrow->count = 12;
        // The rows are now Osmuth 0, Parrow 1, "Songs" 2, "Lead" 3 and bin 4. The tests on this
        // sheet count with these indexes.
        rows.insert(rows.begin() + 1, parrow);
        // Valid because rows[0] comes from pedalFolder and the insertion was behind it.
        auto osmuth = std::static_pointer_cast<UIPedalModel>(rows[0]);
        osmuth->logo = imageNamed(QStringLiteral("logo-osmuth"));
        osmuth->color = ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(DC::Osmuth));
        osmuth->isOpen = true;
        osmuth->lightContent = true;
        // Everything after the two pedals is drawn one level in, as the content of a pedal.
        for (std::size_t i = 2; i < rows.size(); ++i)
            rows[i]->levelNode = 1;
        // Opens on slot 5 of twelve for the pedal, or on row 3, the preset "Lead", for the
        // library.
        bridge.getAdapter()->modelUpdated(std::make_shared<SaveInfo>(source, QStringLiteral("LEAD 2")), rows, slots(12),
                                          source == UISource::pedal ? 5 : 3);
    }
    // A destructor's body runs before the members go, so the sheet is deleted while the window and
    // the bridge still exist. A widget deleted this way also leaves its parent, so the window will
    // not delete it again.
    ~ShownSheet() { delete sheet; }

    screentest::Application app;
    QWidget window;
    SaveAsPresenterWrapper bridge;
    SaveAsViewController* sheet = nullptr;
    bool ok = false;
};

} // namespace

TEST(SaveAsSheet, DropsInOverTheVeilOnAPedalSlot)
{
    ShownSheet shown(UISource::pedal);
    ASSERT_TRUE(shown.ok);
    EXPECT_EQ(shown.sheet->presentation()->veilColor(), QColor::fromRgbF(0, 0, 0, 0.7f));
    // The sheet covers the whole window, not just its panel, so the veil reaches the edges.
    EXPECT_EQ(shown.sheet->geometry(), shown.window.rect());
    EXPECT_EQ(shown.sheet->storageLabel()->stringValue(), QStringLiteral("Pedal"));
    EXPECT_EQ(shown.sheet->destinationFieldConfigurator()->pedalPresetUI().slotLabel->stringValue(),
              QStringLiteral("05"));
    EXPECT_TRUE(shown.sheet->saveButton()->isEnabled());
    EXPECT_TRUE(screentest::saveScreen(shown.window, "save-as-pedal"));

    // Closing slides it out, closes the screen through the bridge, then completes.
    bool completed = false;
    // As with sliding in, the spy has to be there before the close begins.
    QSignalSpy out(shown.sheet->presentation(), &SheetPresentation::slidOut);
    // The lambda holds a reference to the local flag; waiting for the slide keeps that flag alive
    // until the callback has run.
    shown.sheet->close([&completed] { completed = true; });
    ASSERT_TRUE(out.wait(10000));
    EXPECT_TRUE(completed);
}

TEST(SaveAsSheet, TheLibraryListOpensUnderTheField)
{
    ShownSheet shown(UISource::library);
    ASSERT_TRUE(shown.ok);
    shown.sheet->updateExpandStateView();
    ASSERT_TRUE(finished(shown.sheet->destinationAnimation()));
    EXPECT_FALSE(shown.sheet->tableView()->isHidden());
    // Four library rows and the added Parrow.
    EXPECT_EQ(shown.sheet->tableView()->numberOfRows(), 5);
    EXPECT_TRUE(screentest::saveScreen(shown.window, "save-as-library-open"));
}

TEST(LibraryCellPictures, OneCellOfEachKindSideBySide)
{
    screentest::Application app;
    QWidget column;
    column.setFixedWidth(320);
    setIbBackgroundColor(&column, OrvelColors::activePanelControl());
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Fixes the height, fills the cell and stacks it in call order. Here the caller gives the
    // height that the list would otherwise give by row, and gets the cell back to change its
    // state.
    const auto add = [&](NodeTableCellView* cell, const std::shared_ptr<UINode>& row, int height) {
        cell->setFixedHeight(height);
        cell->setupCell(row, false);
        layout->addWidget(cell);
        return cell;
    };
    auto parrow =
        std::make_shared<UIPedalModel>(UIPedalType::parrow, imageNamed(QStringLiteral("logo-parrow")),
                                       ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(DC::Parrow)));
    parrow->name = QStringLiteral("Parrow");
    parrow->lightContent = true;
    parrow->isOpen = true;
    // A three-digit count shows whether the number still fits; the next pedal shows how zero is
    // drawn.
    parrow->count = 305;
    add(new PedalTableCellView(&column), parrow, 42);
    auto osmuth =
        std::make_shared<UIPedalModel>(UIPedalType::osmuth, imageNamed(QStringLiteral("logo-osmuth")),
                                       ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(DC::Osmuth)));
    osmuth->name = QStringLiteral("Osmuth");
    osmuth->lightContent = true;
    osmuth->count = 0;
    add(new PedalTableCellView(&column), osmuth, 42);
    auto folder = std::make_shared<UIFolderModel>();
    folder->name = QStringLiteral("Live set");
    folder->levelNode = 1;
    folder->isOpen = true;
    folder->count = 4;
    add(new FolderTableCellView(&column), folder, 42);
    auto numbered = std::make_shared<UIPresetModel>(QStringLiteral("Studio"), QStringLiteral("S"), QColor(Qt::cyan));
    numbered->name = QStringLiteral("Lead 2");
    numbered->pedalType = UIPedalType::parrow;
    // This preset has a number and the next has none, so the picture shows both forms of the row.
    numbered->number = 9;
    numbered->levelNode = 2;
    // One preset is drawn selected and the other not, for comparison.
    add(new PresetTableCellView(&column), numbered, 34)->setSelected(true);
    auto plain = std::make_shared<UIPresetModel>(QStringLiteral("Room"), QStringLiteral("R"), QColor(Qt::magenta));
    plain->name = QStringLiteral("Clean");
    plain->pedalType = UIPedalType::ruvenna;
    plain->levelNode = 2;
    add(new PresetTableCellView(&column), plain, 34);
    auto bin = std::make_shared<UIBinModel>();
    bin->name = QStringLiteral("Recycle Bin");
    bin->count = 2;
    // The bin is drawn by the folder's cell class.
    add(new FolderTableCellView(&column), bin, 42);
    auto backup = std::make_shared<UIBackupModel>();
    backup->name = QStringLiteral("Before the tour");
    backup->descriptionBackup = QStringLiteral("Every slot of the Parrow");
    backup->date = QStringLiteral("03/04/2026");
    add(new BackupTableCellView(&column), backup, 58);
    // Settles the layout before the height is read. Without margins or spacing it is the sum of
    // the fixed heights: four of 42, two of 34 and one of 58, which makes 294.
    column.adjustSize();
    ASSERT_TRUE(screentest::showAndExpose(column, QRect(0, 0, 320, column.sizeHint().height())));
    EXPECT_TRUE(screentest::saveScreen(column, "library-cells"));
}

namespace {

// The sheet shown in a window that has the keys, with a host that hears SAVE.
struct KeyboardSheet : ShownSheet {
    // The base has already slid the sheet in, so resizing here also makes an open sheet follow its
    // window. Activation comes last and its result is kept in active, since Qt gives the keyboard
    // focus to a widget in the active window.
    explicit KeyboardSheet(UISource source, QSize size = QSize(1100, 760)) : ShownSheet(source)
    {
        sheet->setDelegate(&host);
        window.resize(size);
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window, 10000);
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QStringLiteral("<none>"); }
    // Goes to whichever widget has the focus at that moment, so a test has to assert active first
    // and wait for animations that move the focus.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
    }
    // Tab until `name` has the focus; false when it never comes.
    bool tabTo(const QString& name)
    {
        // Eight steps are enough for a full round of the five stops, and the limit ends the loop
        // if the name is not among them. No key is sent when the widget already has the focus.
        for (int step = 0; step < 8 && focusedName() != name; ++step)
            key(Qt::Key_Tab);
        return focusedName() == name;
    }
    QString spoken(QWidget* widget) const
    {
        // A widget may have no accessible interface; the empty text then fails the comparison
        // instead of crashing.
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
        return element ? element->text(QAccessible::Name) : QString();
    }
    Host host;
    bool active = false;
};

} // namespace

TEST(SaveAsSheet, TabGoesRoundEveryFieldInOrderAndTagsIsADisabledArea)
{
    KeyboardSheet shown(UISource::pedal);
    ASSERT_TRUE(shown.ok && shown.active);
    ASSERT_EQ(shown.focusedName(), QStringLiteral("presetNameTextView"));
    QStringList order{shown.focusedName()};
    // Five tabs from the name field record six names. The last is the first again, which proves
    // that the order is a closed ring.
    for (int step = 0; step < 5; ++step) {
        shown.key(Qt::Key_Tab);
        order << shown.focusedName();
    }
    // Nothing fills the tags: the field is no stop.
    EXPECT_EQ(order, (QStringList{"presetNameTextView", "storageFieldContainer", "destinationArea", "cancelButton",
                                  "saveButton", "presetNameTextView"}));
    // From the name field, going backwards has to wrap round to SAVE.
    shown.key(Qt::Key_Backtab);
    EXPECT_EQ(shown.focusedName(), QStringLiteral("saveButton"));

    // A screen reader hears each field with what it holds.
    EXPECT_EQ(shown.spoken(shown.sheet->storageFieldContainer()), QStringLiteral("Storage, Pedal"));
    // Only the start is compared, because the slot's name is spoken after its label.
    EXPECT_TRUE(shown.spoken(shown.sheet->destinationArea()).startsWith(QStringLiteral("Destination, 05")))
        << shown.spoken(shown.sheet->destinationArea()).toStdString();
    QAccessibleInterface* destination = QAccessible::queryAccessibleInterface(shown.sheet->destinationArea());
    EXPECT_EQ(destination->role(), QAccessible::ComboBox);
    EXPECT_TRUE(destination->state().collapsed);

    // The tags are there to be read, as unavailable.
    QAccessibleInterface* tags = QAccessible::queryAccessibleInterface(shown.sheet->tagsView());
    EXPECT_EQ(tags->text(QAccessible::Name), QStringLiteral("Tags"));
    // Disabled but still present: a reader can find the field, while the keyboard skips it.
    EXPECT_TRUE(tags->state().disabled);
    EXPECT_FALSE(tags->state().focusable);
    // The mouse must not give it the focus either.
    QTest::mouseClick(shown.sheet->tagsView(), Qt::LeftButton);
    EXPECT_NE(shown.focused(), shown.sheet->tagsView());
}

TEST(SaveAsSheet, TheKeyboardAloneSavesToAnotherSlot)
{
    KeyboardSheet shown(UISource::pedal);
    ASSERT_TRUE(shown.ok && shown.active);
    ASSERT_TRUE(shown.tabTo(QStringLiteral("destinationArea")));
    // Space opens the list on the chosen slot and hands it the keys.
    shown.key(Qt::Key_Space);
    ASSERT_TRUE(finished(shown.sheet->destinationAnimation()));
    OrvelTableView* list = shown.sheet->tableView();
    ASSERT_FALSE(list->isHidden());
    EXPECT_TRUE(list->hasFocus());
    // The current row matters besides the selection, because the arrows start from it: two steps
    // down from 5 lead to 7.
    EXPECT_EQ(list->currentIndex().row(), 5);
    EXPECT_FALSE(shown.sheet->listHeader()->isHidden()) << "the open list's header prompts for a choice";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(shown.sheet->destinationArea())->state().expanded);
    EXPECT_TRUE(screentest::saveScreen(shown.window, "save-as-keyboard-slots-open"));

    // The arrows move; Return chooses, closes the list and shows the choice.
    shown.key(Qt::Key_Down);
    shown.key(Qt::Key_Down);
    // While the list is open there are two positions: the table's row moves with the arrows, and
    // the adapter's index changes when the row is confirmed.
    EXPECT_EQ(shown.sheet->adapter()->getSelectIndex(), 5) << "moving chooses nothing yet";
    EXPECT_EQ(list->selectedRowIndexes(), QList<int>{7});
    shown.key(Qt::Key_Return);
    ASSERT_TRUE(finished(shown.sheet->destinationAnimation()));
    EXPECT_TRUE(shown.sheet->isCollapsed());
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(shown.sheet->listHeader()->isHidden());
    EXPECT_EQ(shown.sheet->adapter()->getSelectIndex(), 7);
    EXPECT_EQ(shown.sheet->destinationFieldConfigurator()->pedalPresetUI().slotLabel->stringValue(),
              QStringLiteral("07"));
    // The list that had the keys is now hidden, so the focus has to return to the field that
    // opened it; otherwise the next key would go nowhere.
    EXPECT_EQ(shown.focusedName(), QStringLiteral("destinationArea"));
    EXPECT_TRUE(shown.spoken(shown.sheet->destinationArea()).contains(QStringLiteral("Slot 7")));

    // Escape in the list closes it as it was.
    shown.key(Qt::Key_Return);
    // Return opens the list just as Space did.
    ASSERT_TRUE(finished(shown.sheet->destinationAnimation()));
    // Moves the table to row 8, so the 7 expected below shows that Escape threw the move away.
    shown.key(Qt::Key_Down);
    shown.key(Qt::Key_Escape);
    ASSERT_TRUE(finished(shown.sheet->destinationAnimation()));
    EXPECT_TRUE(shown.sheet->isCollapsed());
    EXPECT_EQ(shown.sheet->adapter()->getSelectIndex(), 7);
    // The same key in the name field closes the sheet, so the list has to keep it to itself.
    EXPECT_TRUE(shown.host.calls.empty()) << "Escape in the list leaves the sheet open";

    ASSERT_TRUE(shown.tabTo(QStringLiteral("saveButton")));
    shown.key(Qt::Key_Space);
    EXPECT_EQ(shown.host.calls, std::vector<std::string>{"save"});
    // The name was not edited, so saving writes back the one that came with the model.
    EXPECT_EQ(shown.sheet->adapter()->getSaveInfo()->name, QStringLiteral("LEAD 2"));
    EXPECT_EQ(shown.sheet->adapter()->getSelectIndex(), 7);
}

TEST(SaveAsSheet, ReturnPressesTheFocusedButton)
{
    for (const auto& [button, call] : {std::pair{"cancelButton", "close"}, std::pair{"saveButton", "save"}}) {
        SCOPED_TRACE(button);
        // A fresh sheet for each button keeps the recorded calls apart. Comparing the whole list
        // also catches Return on CANCEL saving as well as closing.
        KeyboardSheet shown(UISource::pedal);
        ASSERT_TRUE(shown.ok && shown.active);
        ASSERT_TRUE(shown.tabTo(QString::fromLatin1(button)));
        shown.key(Qt::Key_Return);
        EXPECT_EQ(shown.host.calls, std::vector<std::string>{call});
    }
}

TEST(SaveAsSheet, TheKeyboardAloneSavesToALibraryFolder)
{
    // The same walk at three window sizes, since the list's height depends on the room in the
    // sheet.
    for (const QSize size : {QSize(1152, 700), QSize(1314, 700), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        KeyboardSheet shown(UISource::pedal, size);
        ASSERT_TRUE(shown.ok && shown.active);
        // The arrows step the storage, as a closed combo box does.
        ASSERT_TRUE(shown.tabTo(QStringLiteral("storageFieldContainer")));
        // Pedal is the second entry and Library the first, so Down from the last entry comes round
        // to the first.
        shown.key(Qt::Key_Down);
        EXPECT_EQ(shown.sheet->adapter()->getSaveInfo()->source, UISource::library);
        EXPECT_EQ(shown.sheet->storageLabel()->stringValue(), QStringLiteral("Library"));
        EXPECT_EQ(shown.spoken(shown.sheet->storageFieldContainer()), QStringLiteral("Storage, Library"));

        shown.key(Qt::Key_Tab);
        ASSERT_EQ(shown.focusedName(), QStringLiteral("destinationArea"));
        shown.key(Qt::Key_Return);
        ASSERT_TRUE(finished(shown.sheet->destinationAnimation()));
        ASSERT_TRUE(shown.sheet->tableView()->hasFocus());
        // Goes to row 0 whichever row the list opened on. Two steps down then pass Parrow and stop
        // at "Songs", row 2.
        shown.key(Qt::Key_Home, Qt::ControlModifier);
        shown.key(Qt::Key_Down);
        shown.key(Qt::Key_Down);
        EXPECT_EQ(shown.sheet->tableView()->currentIndex().row(), 2);
        // Space confirms and closes the list here, where the slot test used Return.
        shown.key(Qt::Key_Space);
        ASSERT_TRUE(finished(shown.sheet->destinationAnimation()));
        EXPECT_EQ(shown.sheet->adapter()->getSaveInfo()->destinationType, D::libraryFolder);
        ASSERT_TRUE(shown.sheet->destinationFieldConfigurator()->libraryFolderUI().nameLabel);
        EXPECT_EQ(shown.sheet->destinationFieldConfigurator()->libraryFolderUI().nameLabel->stringValue(),
                  QStringLiteral("Songs"));
        // The size is part of the file name, so the three pictures do not overwrite one another.
        EXPECT_TRUE(screentest::saveScreen(
            shown.window, QStringLiteral("save-as-keyboard-library-%1x%2").arg(size.width()).arg(size.height())));

        ASSERT_TRUE(shown.tabTo(QStringLiteral("saveButton")));
        shown.key(Qt::Key_Space);
        EXPECT_EQ(shown.host.calls, std::vector<std::string>{"save"});
    }
}
