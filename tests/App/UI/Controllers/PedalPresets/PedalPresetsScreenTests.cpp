// The pedal preset list on screen: its cells, the table's rows, drags and
// drops, the favourites' frame, loading, keys and clicks, over the real core
// with a recording pedal.

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Models/PasteboardTypes.h"
#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"

#include "App/UI/ScreenTestSupport.h"
#include "Controllers/PedalPresets/PedalPresetsRig.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace PresetsTest;

struct Host : PedalPresetsViewControllerDelegate {
    void showPresetReplaceConfirmation(QObject*) override { asked.push_back("replace"); }
    void showPresetSwapConfirmation(QObject*) override { asked.push_back("swap"); }
    void showExportFailed() override { asked.push_back("failed"); }
    std::vector<std::string> asked;
};

PedalPresetCellModelPtr record(int number, int type, QString name = {})
{
    auto row = std::make_shared<PedalPresetCellModel>();
    row->presetNumber = number;
    row->pedalType = type;
    row->presetName = name.isEmpty() ? QStringLiteral("Preset %1").arg(number) : name;
    row->engine = QStringLiteral("s");
    row->color = QColor(0x5E, 0xC8, 0x8C);
    return row;
}

// The list in a main window over the core, a pedal of `slots` slots current.
class ListScreen {
public:
    ListScreen(DC::DeviceType type, int slots, bool show = true)
    {
        device = rig.current(type, slots);
        // After the rig's own reports: the bridge's take the presenter's place.
        bridge = std::make_unique<PedalPresetsPresenterWrapper>(rig.presenter.get());
        rig.interactor.updateModel(rig.interactor.getModel().presets, false);
        vc = new PedalPresetsViewController;
        vc->presenter = bridge.get();
        bridge->linkController(vc);
        vc->setDelegate(&host);
        vc->searchBarView = &searchBar;
        window.setCentralWidget(vc);
        if (show)
            shown = screentest::showAndExpose(window, QRect(0, 0, 264, 500));
        else
            vc->loadViewIfNeeded();
        adapter()->currentDeviceConnectionUpdated(true);
    }
    ~ListScreen() { ContextMenuObserver::shared().willOpenContextMenu(nullptr); }

    PedalPresetsAdapter* adapter() { return bridge->getAdapter(); }
    PedalPresetsTableView* table() { return vc->tableView(); }
    // Rows of our own making; the core's list stays as it was.
    void show(PedalPresetsAdapter::Rows rows, bool loading = false)
    {
        adapter()->loadingStateUpdate(loading);
        adapter()->modelUpdated(std::move(rows));
        vc->loadingStateUpdated(loading);
    }
    QPoint centre(int row) { return table()->visualRect(table()->model()->index(row, 0)).center(); }
    // A drag of these rows out of the library or this list.
    static std::unique_ptr<QMimeData> drag(int type, int count, bool fromLeft, bool folder = false)
    {
        std::vector<PasteboardWriter> rows;
        for (int i = 0; i < count; ++i)
            rows.emplace_back(type, QStringLiteral("P%1").arg(i), i, folder && i == count - 1, false, count, fromLeft);
        return std::unique_ptr<QMimeData>(PasteboardWriter::mimeData(rows));
    }

    screentest::Application app;
    screentest::TemporarySettings settings;
    Rig rig;
    std::shared_ptr<Pedal> device;
    std::unique_ptr<PedalPresetsPresenterWrapper> bridge;
    Host host;
    SearchBarView searchBar;
    QMainWindow window;
    PedalPresetsViewController* vc = nullptr;
    bool shown = false;
};

PedalPresetsAdapter::Rows rowsOf(int count, int type)
{
    PedalPresetsAdapter::Rows rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(record(i, type));
    return rows;
}

} // namespace

TEST(PedalPresetCell, LabelsNamesEditorRulesAndReuse)
{
    screentest::Application app;
    struct Label {
        int type, number;
        const char* text;
    };
    for (const Label& c :
         {Label{5, 5, "1C"}, Label{3, 5, "2B"}, Label{20, 5, "2B"}, Label{2, -1, "-"}, Label{5, -1, "-"},
          Label{4, -1, ""}, Label{4, 100, "100"}, Label{4, 7, "07"}, Label{5, 299, "99C"}, Label{99, 3, "03"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PedalPresetTableCellView::slotLabel(c.number, c.type), QString::fromLatin1(c.text));
    }

    QWidget host;
    auto* cell = new PedalPresetTableCellView(&host);
    cell->setGeometry(0, 0, 264, 34);
    ASSERT_TRUE(screentest::showAndExpose(host, QRect(0, 0, 264, 34)));

    // A Cendral JQ slot: no engine tag, the JQ name rule.
    auto jq = record(5, 20);
    cell->setupCell(jq);
    EXPECT_EQ(cell->presetNumberLabel()->text(), "2B");
    EXPECT_FALSE(cell->engineView()->isVisible());
    EXPECT_TRUE(cell->nameTextView()->isCendralJQ);
    EXPECT_FALSE(cell->nameTextView()->isKavrinth);
    EXPECT_EQ(cell->nameTextView()->lengthLimit(), 12);

    // An empty slot reuses the cell: "EMPTY" at 0.4 from x 30, no tag, no
    // favourite, no changed mark, no name rule; its rename starts "Preset 12".
    auto favourite = std::make_shared<UIPresetFavoriteSlot>();
    favourite->setFavoriteNumber(3);
    favourite->setFavoriteColor(Qt::red);
    cell->setupFavoritePreset(*favourite);
    EXPECT_EQ(cell->favoriteNumberLabel()->text(), "3");
    EXPECT_EQ(cell->favoriteNumberLabel()->palette().color(QPalette::Text), QColor(Qt::red));
    // The badge says what its number is, to the pointer and to a screen reader.
    EXPECT_EQ(cell->favoriteNumberContainer()->toolTip(), "Favourite preset 3 of the pedal");
    EXPECT_FALSE(cell->favoriteNumberContainer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(cell->favoriteNumberLabel()->accessibleDescription(), "Favourite preset 3 of the pedal");
    auto empty = record(12, 4);
    empty->isEmpty = true;
    cell->setupCell(empty);
    EXPECT_EQ(cell->nameTextView()->textField()->text(), "EMPTY");
    EXPECT_DOUBLE_EQ(cell->nameOpacity(), 0.4);
    EXPECT_FALSE(cell->engineView()->isVisible());
    EXPECT_FALSE(cell->favoriteNumberContainer()->isVisible());
    EXPECT_TRUE(cell->favoriteNumberContainer()->toolTip().isEmpty());
    EXPECT_FALSE(cell->changedView()->isVisible());
    EXPECT_FALSE(cell->nameTextView()->isCendralJQ || cell->nameTextView()->isKavrinth ||
                 cell->nameTextView()->needFilter);
    EXPECT_FALSE(cell->nameTextView()->lengthLimit());
    EXPECT_EQ(cell->nameTextView()->x(), 30);
    EXPECT_TRUE(cell->nameTextView()->disablePaste);

    struct Renamed : PedalPresetTableCellViewDelegate {
        void nodeDidRename(PedalPresetTableCellView*, const QString& name) override { names.push_back(name); }
        std::vector<QString> names;
    } renamed;
    cell->setDelegate(&renamed);
    cell->nameTextView()->setWindow(&host);
    cell->makeTitleNameFirstResponder();
    ASSERT_TRUE(cell->nameTextView()->textView());
    EXPECT_EQ(cell->nameTextView()->textView()->toPlainText(), "Preset 12");
    // Spaces only: nothing reported, the old name kept; spaces around a name stay.
    cell->nameTextView()->textView()->setPlainText(QStringLiteral("   "));
    cell->nameTextView()->endRename();
    EXPECT_TRUE(renamed.names.empty());
    EXPECT_EQ(cell->nameTextView()->textField()->text(), "EMPTY");
    cell->makeTitleNameFirstResponder();
    cell->nameTextView()->textView()->setPlainText(QStringLiteral(" Lead "));
    cell->nameTextView()->endRename();
    EXPECT_EQ(renamed.names, std::vector<QString>{QStringLiteral(" Lead ")});

    // setupCell closes a rename without a report; a changed slot shows its mark.
    auto changed = record(1, 4);
    changed->isChanged = true;
    cell->makeTitleNameFirstResponder();
    cell->setupCell(changed);
    EXPECT_FALSE(cell->nameTextView()->textView());
    EXPECT_EQ(renamed.names.size(), 1u);
    EXPECT_TRUE(cell->changedView()->isVisible());
    EXPECT_DOUBLE_EQ(cell->nameOpacity(), 1.0);

    // The states: 1 the read spinner, 2 the write one, 0 neither.
    for (int state : {1, 2, 0}) {
        changed->state = state;
        cell->setupCell(changed);
        EXPECT_EQ(cell->readingLabel()->isVisible(), state == 1);
        EXPECT_EQ(cell->writingLabel()->isVisible(), state == 2);
        EXPECT_EQ(cell->defaultView()->isVisible(), state == 0);
    }
    // Selected: white at 0.1 over what lies beneath.
    cell->setSelected(false);
    const QColor under = cell->grab().toImage().pixelColor(cell->width() / 2, 2);
    cell->setSelected(true);
    const QColor over = cell->grab().toImage().pixelColor(cell->width() / 2, 2);
    EXPECT_NEAR(over.red(), under.red() * 0.9 + 25.5, 1.5);
    EXPECT_NEAR(over.blue(), under.blue() * 0.9 + 25.5, 1.5);

    PedalLoaderCellView loader;
    loader.setLoading(true);
    loader.setLoading(false);
    EXPECT_FALSE(loader.spinner()->isAnimating());
}

TEST(PedalPresetsList, PicturesOfTheListLoadingADropAndARename)
{
    ListScreen s(DC::Ruvenna, 12);
    ASSERT_TRUE(s.shown);
    auto rows = rowsOf(12, DC::Ruvenna);
    for (int i = 0; i < 8; ++i) {
        auto favourite = std::make_shared<UIPresetFavoriteSlot>();
        favourite->setFavoriteNumber(i + 1);
        favourite->setFavoriteColor(QColor::fromHsv(i * 40, 160, 240));
        rows[static_cast<std::size_t>(i)]->favoriteSlot = favourite;
    }
    rows[2]->isChanged = true;
    rows[2]->presetName = QStringLiteral("CLEAN ROOM");
    rows[9]->isEmpty = true;
    s.show(rows);
    s.adapter()->selectionUpdated(4);
    EXPECT_EQ(s.vc->topContentInset(), 23);
    // A screen reader reads each row's label and name.
    EXPECT_EQ(s.table()->model()->index(9, 0).data(Qt::AccessibleTextRole).toString(), "09 EMPTY");
    EXPECT_EQ(s.table()->model()->index(2, 0).data(Qt::AccessibleTextRole).toString(), "02 CLEAN ROOM");
    // Run a second time at a scale factor of 2 for the sharp picture.
    if (s.window.devicePixelRatioF() > 1) {
        EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets-x2")));
        return;
    }
    EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets")));

    // Three library presets over row 5: the marker covers rows 5 to 7.
    const auto data = ListScreen::drag(DC::Ruvenna, 3, true);
    EXPECT_EQ(s.vc->validateDrop(s.table(), *data, 5, OrvelDropPosition::on), Qt::CopyAction);
    EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets-drop")));
    s.vc->hideSelector();

    s.table()->selectRowIndexes({3});
    s.adapter()->rename(true);
    ASSERT_TRUE(s.vc->cellAtRow(3)->nameTextView()->textView());
    EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets-rename")));
    s.vc->cellAtRow(3)->nameTextView()->cancelRename();

    s.show(rowsOf(6, DC::Ruvenna), true);
    EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets-loading")));
}

TEST(PedalPresetsList, FavouritesFrameFollowsTheScroll)
{
    ListScreen s(DC::Ruvenna, 4);
    ASSERT_TRUE(s.shown);
    // No favourites: no frame, no inset.
    s.show(rowsOf(40, DC::Ruvenna));
    EXPECT_FALSE(s.vc->favoriteBorderFrame()->isVisible());
    EXPECT_FALSE(s.vc->favoriteHeaderView()->isVisible());
    EXPECT_EQ(s.vc->topContentInset(), 0);
    EXPECT_EQ(s.vc->favoriteHeight(), 0);

    auto rows = rowsOf(40, DC::Ruvenna);
    for (int i = 0; i < 8; ++i)
        rows[static_cast<std::size_t>(i)]->favoriteSlot = std::make_shared<UIPresetFavoriteSlot>();
    s.show(rows);
    EXPECT_TRUE(s.vc->favoriteBorderFrame()->isVisible());
    EXPECT_EQ(s.vc->favoriteLabel()->text(), "FAVORITES");
    EXPECT_EQ(s.vc->topContentInset(), 23);
    EXPECT_EQ(s.vc->favoriteHeight(), 272);
    struct Step {
        int scroll;
        double height, title;
    };
    for (const Step& step : {Step{100, 172, 0}, Step{300, 0, -23}, Step{0, 272, 0}}) {
        s.table()->verticalScrollBar()->setValue(step.scroll);
        EXPECT_EQ(s.vc->favoriteHeight(), step.height) << step.scroll;
        EXPECT_EQ(s.vc->favoriteTitleOffset(), step.title) << step.scroll;
    }
    // A parked marker stays parked while the list scrolls.
    s.table()->verticalScrollBar()->setValue(60);
    EXPECT_EQ(s.vc->dropSelector()->y(), -100);
}

TEST(PedalPresetsList, LoadingPlaceholderAndSearchBar)
{
    ListScreen s(DC::Ruvenna, 4);
    ASSERT_TRUE(s.shown);
    struct Case {
        bool loading, empty, overlay, placeholder, search;
    };
    for (const Case& c : {Case{true, true, true, false, false}, Case{true, false, false, false, false},
                          Case{false, true, false, true, true}, Case{false, false, false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.loading) + std::to_string(c.empty));
        s.show(c.empty ? PedalPresetsAdapter::Rows{} : rowsOf(3, DC::Ruvenna), c.loading);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.vc->loaderOverlay()->isVisible() == c.overlay; }, 5000));
        EXPECT_EQ(s.vc->placeholderText()->isVisible(), c.placeholder);
        EXPECT_EQ(s.searchBar.isEnabled(), c.search);
        // A loading list of three has a fourth row, the spinner's.
        EXPECT_EQ(s.table()->numberOfRows(), c.empty ? 0 : c.loading ? 4 : 3);
    }
    s.show(rowsOf(3, DC::Ruvenna), true);
    EXPECT_TRUE(qobject_cast<PedalLoaderCellView*>(s.table()->viewAtRow(3)));
}

// A slot the pedal reports anew is labelled by the current pedal's model,
// as its display labels it, even when the preset's product name gave no
// model (a pedal that spells it in capitals).
TEST(PedalPresetsList, AReportedSlotKeepsThePedalsLabel)
{
    ListScreen s(DC::CendralJQ, 4);
    ASSERT_TRUE(s.shown);
    const auto slot = s.rig.interactor.getModel().presets.at(0);
    ASSERT_TRUE(slot);
    PresetOps::setDeviceType(*slot, -1);
    slot->setName("HALL", false);
    s.rig.presenter->presetUpdated(slot);
    auto* cell = s.vc->cellAtRow(0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->nameTextView()->textField()->text(), "HALL") << "the row shows the reported slot";
    EXPECT_EQ(cell->presetNumberLabel()->text(), "0A");
    EXPECT_EQ(s.vc->cellAtRow(1)->presetNumberLabel()->text(), "0B");
}

// A READ shows how far it has come: the row after the slots read so far
// counts them against the pedal's slots, through the bridge as the core
// reports them, and has no count while nothing tells the total.
TEST(PedalPresetsList, AReadCountsTheSlotsReadAgainstThePedalsSlots)
{
    EXPECT_EQ(PedalLoaderCellView::progressText(120, 300), "READING 120 / 300");
    EXPECT_EQ(PedalLoaderCellView::progressText(0, 300), "READING 0 / 300");
    EXPECT_EQ(PedalLoaderCellView::progressText(301, 300), "READING 300 / 300");
    EXPECT_EQ(PedalLoaderCellView::progressText(4, 0), "");

    ListScreen s(DC::CendralJQ, 12);
    ASSERT_TRUE(s.shown);
    const auto info = s.device->DeviceInfo();
    ASSERT_TRUE(info);
    info->slotCount = 300;
    const auto all = s.rig.interactor.getModel().presets;
    ASSERT_GE(all.size(), 6u);
    for (const std::size_t read : {std::size_t(2), std::size_t(6)}) {
        s.rig.interactor.updateModel({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(read)}, true);
        ASSERT_EQ(s.table()->numberOfRows(), static_cast<int>(read) + 1);
        auto* loader = qobject_cast<PedalLoaderCellView*>(s.table()->viewAtRow(static_cast<int>(read)));
        ASSERT_TRUE(loader);
        EXPECT_TRUE(loader->progressLabel()->isVisible());
        EXPECT_EQ(loader->progressLabel()->text(), QStringLiteral("READING %1 / 300").arg(read));
        // The count is whole beside the spinner, inside the row.
        const QRect label = loader->progressLabel()->geometry();
        EXPECT_GE(label.width(),
                  QFontMetrics(loader->progressLabel()->font()).horizontalAdvance(loader->progressLabel()->text()));
        EXPECT_LE(label.right(), loader->width() - 1);
        EXPECT_GE(label.left(), loader->spinner()->geometry().right());
    }
    EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets-read-progress")));
}

TEST(PedalPresetsList, KeysClicksRefreshAndTheExportCommand)
{
    ListScreen s(DC::Osmuth, 64);
    ASSERT_TRUE(s.shown);
    ASSERT_EQ(s.table()->numberOfRows(), 64);
    s.table()->setFocus();

    // Ctrl+C copies the selected slot; with Shift, or without Control, nothing.
    s.table()->selectRowIndexes({4});
    s.rig.clear();
    QTest::keyClick(s.table(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(s.table(), Qt::Key_C);
    EXPECT_TRUE(s.rig.publishedOf<EventName::CopyBufferUpdated>(0).empty());
    QTest::keyClick(s.table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(s.rig.publishedOf<EventName::CopyBufferUpdated>(1).size(), 1u);
    // Ctrl+R renames the selected row in place.
    QTest::keyClick(s.table(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(s.vc->cellAtRow(4)->nameTextView()->textView());
    s.vc->cellAtRow(4)->nameTextView()->cancelRename();
    // With no row selected it renames none, not the first.
    s.table()->deselectAll();
    ASSERT_TRUE(s.adapter()->selectedRows() && s.adapter()->selectedRows()->empty());
    QTest::keyClick(s.table(), Qt::Key_R, Qt::ControlModifier);
    for (const int row : s.table()->shownRows())
        EXPECT_FALSE(s.vc->cellAtRow(row)->nameTextView()->textView()) << "row " << row << " opened its rename";
    EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets-rename-no-selection")));

    // Right click on row 5 with rows 1 and 2 selected: the menu's rows are {5};
    // on row 2 they are the selection.
    s.table()->selectRowIndexes({1, 2});
    QTest::mouseClick(s.table()->viewport(), Qt::RightButton, {}, s.centre(5));
    EXPECT_EQ(s.adapter()->getRightClickIndex(), 5);
    EXPECT_EQ(s.adapter()->menuRows(), std::vector<int>{5});
    EXPECT_EQ(s.adapter()->selectedRows(), std::vector<int>{5});
    EXPECT_EQ(s.table()->selectedRowIndexes(), (QList<int>{1, 2})) << "a right click selects nothing";
    EXPECT_TRUE(ContextMenuObserver::shared().openMenu());
    ContextMenuObserver::shared().willOpenContextMenu(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.adapter()->menuRows(); }, 10000)) << "a closed menu forgets its rows";
    s.adapter()->storeSelectedRows({1, 2});
    QTest::mouseClick(s.table()->viewport(), Qt::RightButton, {}, s.centre(2));
    EXPECT_EQ(s.adapter()->getRightClickIndex(), 2);
    EXPECT_EQ(s.adapter()->menuRows(), (std::vector<int>{1, 2}));
    ContextMenuObserver::shared().willOpenContextMenu(nullptr);

    // A refresh keeps rows 7 and 9.
    s.table()->selectRowIndexes({7, 9});
    s.rig.interactor.updateModel(s.rig.interactor.getModel().presets, false);
    EXPECT_EQ(s.table()->selectedRowIndexes(), (QList<int>{7, 9}));

    // The export command is the list's once its selection changed; "left" takes it away.
    auto& center = AppNotificationCenter::defaultCenter();
    s.device->takeAsked();
    center.post(NotificationName::exportPresets);
    EXPECT_TRUE(s.vc->isActivePanel());
    EXPECT_EQ(s.device->takeAsked(), std::vector<std::string>{"export:7,9,"});
    center.post(NotificationName::exportPresetsChangeState, {}, {{QStringLiteral("panel"), QStringLiteral("left")}});
    EXPECT_TRUE(s.table()->selectedRowIndexes().isEmpty());
    EXPECT_FALSE(s.vc->isActivePanel());
    center.post(NotificationName::exportPresets);
    EXPECT_TRUE(s.device->takeAsked().empty());

    // Under a filter a double click loads the slot the row shows.
    s.rig.presenter->searchTextChanged("Slot 42");
    ASSERT_EQ(s.table()->numberOfRows(), 1);
    QTest::mouseDClick(s.table()->viewport(), Qt::LeftButton, {}, s.centre(0));
    EXPECT_TRUE(s.device->called("select:42")) << ::testing::PrintToString(s.device->takeAsked());
}

TEST(PedalPresetsList, TheContextMenuKeysOpenTheFocusedRowsMenuWhichTheKeysWork)
{
    ListScreen s(DC::Osmuth, 64);
    ASSERT_TRUE(s.shown);
    s.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window, 10000));
    s.table()->setFocus();
    s.table()->selectRowIndexes({4});
    s.table()->setCurrentIndex(s.table()->model()->index(4, 0));
    const auto menu = [] { return ContextMenuObserver::shared().openMenu(); };
    const auto focused = [] { return QApplication::focusWidget(); };
    // A menu that fades out ends, as it goes, the rows of the one open then.
    const auto menusGone = [&] {
        return QTest::qWaitFor([&] { return s.window.findChildren<PopupWindowView*>().isEmpty(); }, 10000);
    };

    // Shift+F10 opens the menu of the focused row, on that row, with the keys:
    // the arrows go over its rows, not over the table's.
    QTest::keyClick(s.table(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menu());
    EXPECT_EQ(s.adapter()->menuRows(), std::vector<int>{4});
    EXPECT_EQ(focused(), menu());
    EXPECT_TRUE(s.table()
                    ->visualRect(s.table()->model()->index(4, 0))
                    .contains(s.table()->viewport()->mapFrom(s.window.centralWidget(), menu()->geometry().topLeft())));
    QTest::keyClick(focused(), Qt::Key_Down);
    ASSERT_TRUE(menu()->keyboardRow());
    EXPECT_EQ(qobject_cast<OrvelHoverMenuView*>(menu()->keyboardRow())->titleText(), QStringLiteral("Rename"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(menu()->keyboardRow())->state().focused);
    EXPECT_EQ(s.table()->selectedRowIndexes(), QList<int>{4});
    EXPECT_TRUE(screentest::saveScreen(s.window, QStringLiteral("pedal-presets-menu-by-keys")));
    // Return chooses Rename: the row's name opens for typing.
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.vc->cellAtRow(4)->nameTextView()->textView() != nullptr; }, 10000));
    EXPECT_FALSE(menu());
    s.vc->cellAtRow(4)->nameTextView()->cancelRename();
    ASSERT_TRUE(menusGone());

    // The Menu key, as a key and as the platform's request: Down, Down and
    // Return choose Copy; Escape closes the menu with nothing chosen, and the
    // focus is the table's again.
    s.table()->setFocus();
    s.rig.clear();
    QTest::keyClick(s.table(), Qt::Key_Menu);
    ASSERT_TRUE(menu());
    QTest::keyClick(focused(), Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(qobject_cast<OrvelHoverMenuView*>(menu()->keyboardRow())->titleText(), QStringLiteral("Copy"));
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(menusGone());
    EXPECT_EQ(s.rig.publishedOf<EventName::CopyBufferUpdated>(1).size(), 1u);
    EXPECT_EQ(focused(), s.table());

    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4), s.table()->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(s.table(), &request);
    ASSERT_TRUE(menu());
    // Up from no row comes round to the last.
    QTest::keyClick(focused(), Qt::Key_Up);
    EXPECT_EQ(menu()->keyboardRow(), menu()->keyboardRows().back());
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(menu());
    EXPECT_EQ(focused(), s.table());
    EXPECT_EQ(s.rig.publishedOf<EventName::CopyBufferUpdated>(1).size(), 1u);

    // Without a selected row the keys open nothing.
    s.table()->deselectAll();
    QTest::keyClick(s.table(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(menu());
}

TEST(PedalPresetsList, DragsAndDrops)
{
    ListScreen s(DC::Osmuth, 300);
    ASSERT_TRUE(s.shown);
    PresetOps::setBlank(*s.rig.slot(10), true);
    s.rig.interactor.updateModel(s.rig.interactor.getModel().presets, false);
    const auto own = [](int count) { return ListScreen::drag(DC::Osmuth, count, false); };
    const auto on = OrvelDropPosition::on;

    // The marker: three rows over row 20 cover 20 to 22.
    s.table()->scrollTo(s.table()->model()->index(20, 0));
    EXPECT_EQ(s.vc->validateDrop(s.table(), *own(3), 20, on), Qt::CopyAction);
    QRect rows = s.table()->visualRect(s.table()->model()->index(20, 0));
    rows.setHeight(rows.height() * 3);
    EXPECT_EQ(s.vc->dropSelector()->geometry().top(), s.table()->viewport()->mapTo(s.vc, rows.topLeft()).y());
    EXPECT_EQ(s.vc->dropSelector()->height(), rows.height());

    // An edge leaves the marker; another model's preset hides it.
    EXPECT_EQ(s.vc->validateDrop(s.table(), *own(1), 21, OrvelDropPosition::above), Qt::IgnoreAction);
    EXPECT_GE(s.vc->dropSelector()->y(), 0);
    EXPECT_EQ(s.vc->validateDrop(s.table(), *ListScreen::drag(DC::Cendral, 1, true), 21, on), Qt::IgnoreAction);
    EXPECT_EQ(s.vc->dropSelector()->y(), -100);
    // The reserved rows refuse a compact model's presets; a folder refuses all.
    for (int row : {127, 255})
        EXPECT_EQ(s.vc->validateDrop(s.table(), *own(1), row, on), Qt::IgnoreAction) << row;
    EXPECT_EQ(s.vc->validateDrop(s.table(), *own(1), 126, on), Qt::CopyAction);
    EXPECT_EQ(s.vc->validateDrop(s.table(), *ListScreen::drag(DC::Osmuth, 2, true, true), 30, on), Qt::IgnoreAction);
    QMimeData text;
    text.setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(s.vc->validateDrop(s.table(), text, 30, on), Qt::IgnoreAction);

    // A drop on an empty slot copies at once; on an occupied one it asks.
    EXPECT_TRUE(s.vc->acceptDrop(s.table(), *own(1), 10, on));
    EXPECT_TRUE(s.host.asked.empty());
    EXPECT_EQ(s.vc->pendingDropRow(), -1);
    EXPECT_TRUE(s.vc->acceptDrop(s.table(), *own(1), 11, on));
    EXPECT_TRUE(s.vc->acceptDrop(s.table(), *ListScreen::drag(DC::Osmuth, 1, true), 12, on));
    EXPECT_EQ(s.host.asked, (std::vector<std::string>{"swap", "replace"}));
    EXPECT_EQ(s.vc->pendingDropRow(), 12);
    s.vc->confirmPresetReplace(false);
    EXPECT_EQ(s.vc->pendingDropRow(), -1);

    // The drag of a row: its item, the session started once.
    s.table()->selectRowIndexes({3, 4});
    s.rig.clear();
    std::unique_ptr<QMimeData> drag(s.table()->dragData(3));
    ASSERT_TRUE(drag);
    EXPECT_EQ(PasteboardTypes::itemCount(*drag), 2);
    EXPECT_EQ(PasteboardTypes::integer(*drag, PasteboardTypes::selectionSize, 1), 2);
    EXPECT_EQ(PasteboardTypes::boolean(*drag, PasteboardTypes::fromLeftPanel, 0), false);
    EXPECT_EQ(s.rig.publishedOf<EventName::DragSessionStarted>(1).size(), 1u);
    // The table asks by the pointer's place: the middle of a row is on it, its edge between rows.
    const QRect row30 = s.table()->visualRect(s.table()->model()->index(30, 0));
    EXPECT_EQ(s.table()->dropTarget(row30.center()), std::make_pair(30, on));
    EXPECT_EQ(s.table()->dropTarget(row30.topLeft() + QPoint(5, 2)).second, OrvelDropPosition::above);
    s.table()->scrollTo(s.table()->model()->index(5, 0));
    const QPoint over5 = s.table()->visualRect(s.table()->model()->index(5, 0)).center();
    EXPECT_EQ(s.table()->dragMoved(*drag, over5), Qt::CopyAction);
    EXPECT_EQ(s.table()->dragMoved(*drag, over5 - QPoint(0, 15)), Qt::IgnoreAction) << "on the edge";
    // A drag from another program is not taken in.
    QDragEnterEvent enter(over5, Qt::CopyAction, drag.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s.table()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    s.vc->draggingEnded(nullptr);
    EXPECT_FALSE(s.table()->dragData(10)) << "an empty slot is not dragged";

    // A filter refuses every drop; a Cendral takes its rows 127 and 255.
    s.rig.presenter->searchTextChanged("Slot 1");
    EXPECT_EQ(s.vc->validateDrop(s.table(), *own(1), 0, on), Qt::IgnoreAction);
}

TEST(PedalPresetsList, ACendralTakesDropsOnItsRows127And255)
{
    ListScreen s(DC::Cendral, 300, false);
    for (int row : {127, 255})
        EXPECT_EQ(s.vc->validateDrop(s.table(), *ListScreen::drag(DC::Cendral, 1, true), row, OrvelDropPosition::on),
                  Qt::CopyAction);
}

TEST(PedalPresetsList, DisconnectedCellsDimAndAReservedSlotDisablesExport)
{
    ListScreen s(DC::Osmuth, 300);
    ASSERT_TRUE(s.shown);
    std::vector<QVariant> enabled;
    QObject listener;
    AppNotificationCenter::defaultCenter().addObserver(
        &listener, NotificationName::exportPresetsChangeState,
        [&](const AppNotification& note) { enabled.push_back(note.userInfo.value("enabled")); });
    auto rows = rowsOf(300, DC::Osmuth);
    rows[127]->isReserved = true;
    rows[127]->isEmpty = true;
    s.show(rows);
    enabled.clear();
    s.table()->scrollTo(s.table()->model()->index(127, 0));
    s.table()->selectRowIndexes({127});
    s.table()->selectRowIndexes({126, 127});
    EXPECT_EQ(enabled, (std::vector<QVariant>{false, true}));
    AppNotificationCenter::defaultCenter().removeObserver(&listener);

    s.adapter()->currentDeviceConnectionUpdated(false);
    EXPECT_DOUBLE_EQ(viewAlpha(s.vc->cellAtRow(127)), 0.4);
    EXPECT_FALSE(s.table()->dragData(126));
    EXPECT_EQ(s.vc->validateDrop(s.table(), *ListScreen::drag(DC::Osmuth, 1, true), 126, OrvelDropPosition::on),
              Qt::IgnoreAction);
}
