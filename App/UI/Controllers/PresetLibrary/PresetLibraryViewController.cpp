/*
 * Runs the library panel: two tabs, a search bar, and one or three tables whose rows come from an
 * adapter. Construction builds the widgets; loading happens once, at the first show or on
 * placement in a window, and needs the presenter set by then, because the panel becomes the
 * delegate of the presenter's adapter. Clicks and selections go to that adapter, and its changes
 * come back through modelUpdated, which reloads the tables. The panel's width picks the layout.
 * While a reload runs, reloading_ keeps its selection changes from being stored as the user's.
 */
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/AppSettings.h"
#include "SystemLayer/OSAL/AnalitycWrapper.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Seams/FilterPopup.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Seams/MenuManager.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Seams/ResizableCustomView.h"
#include "UI/Common/Widgets/TabButton.h"
#include "UI/Common/Models/ViewID.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryDragAndDrop.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySearch.h"
#include "UI/Common/Widgets/LibraryCells/LibraryCells.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLibraryInset = 8;
constexpr int kTabHeight = 24;

// Made anew at each call. QSettings objects of the same names share their values within the
// process, so what one call writes the next one reads.
QSettings userDefaults() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")); }

// The number a notification's user info holds under `key`; none for any other value.
std::optional<double> numberIn(const QVariantMap& info, const QString& key)
{
    // The type is checked instead of letting QVariant convert, so the text "300" or a boolean
    // gives none, as does a missing key. The integer 300 gives 300.0.
    const QVariant value = info.value(key);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

// The row AppKit calls a table's selected row: the current one when it is
// selected, else the last of the selection; -1 for none.
int lastSelectedRow(const OrvelTableView* table, const QList<int>& selected)
{
    if (selected.isEmpty())
        return -1;
    // With rows 2, 5 and 7 selected, a current row of 5 gives 5 and a current row of 4 gives the
    // list's last, 7. A missing current row becomes -1, which no selection contains, so it takes
    // the last one too.
    const int current = table->currentIndex().isValid() ? table->currentIndex().row() : -1;
    return selected.contains(current) ? current : selected.back();
}

OrvelTextField* makePlaceholder(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new OrvelTextField(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setupAsStaticField();
    label->setAlignment(Qt::AlignCenter);
    label->setStringValue(text);
    label->hide();
    return label;
}

} // namespace

// The panel starts with an adapter of its own, so methods that run before loading find one to ask;
// viewDidLoad swaps it for the presenter's. The overlays are made without a parent and join the
// table area only then.
PresetLibraryViewController::PresetLibraryViewController(QWidget* parent)
    : QWidget(parent), adapter_(std::make_shared<PresetLibraryAdapter>()), loaderOverlayPresets_(new LoaderOverlayView),
      loaderOverlayBackups_(new LoaderOverlayView)
{
    setObjectName(QStringLiteral("PresetLibraryViewController"));
    loaderOverlayPresets_->setObjectName(QStringLiteral("loaderOverlayPresets"));
    loaderOverlayBackups_->setObjectName(QStringLiteral("loaderOverlayBackups"));
    buildViews();
}

PresetLibraryViewController::~PresetLibraryViewController()
{
    // Goes first, so that no notification reaches a panel that is being taken apart.
    AppNotificationCenter::defaultCenter().removeObserver(this);
    // The adapter is shared and can outlive the panel, so it must not keep a pointer to it.
    // Another delegate set in the meantime is left in place.
    if (adapter_ && adapter_->delegate() == this)
        adapter_->setDelegate(nullptr);
    // Not yet installed, the overlays are no child of the view.
    if (!loaderOverlayPresets_->parent())
        delete loaderOverlayPresets_;
    if (!loaderOverlayBackups_->parent())
        delete loaderOverlayBackups_;
}

void PresetLibraryViewController::buildViews()
{
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kLibraryInset, 0, 0);
    column->setSpacing(0);

    tabs_ = new TabButtonOutletCollection(this);
    auto makeTab = [this](const QString& title, SelectedTab tab) {
        auto* button = new TabButton(this);
        button->setObjectName(title.toLower() + QStringLiteral("TabButton"));
        button->setStringValue(title);
        button->setAccessibleName(title);
        // The id is the tab's raw value; a click carries it back to tabButtonPressed, which turns
        // it into a tab again.
        button->setId(static_cast<int>(tab));
        button->setContainer(tabs_);
        button->setFixedHeight(kTabHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return button;
    };
    libraryTab_ = makeTab(QStringLiteral("LIBRARY"), SelectedTab::library);
    backupsTab_ = makeTab(QStringLiteral("BACKUPS"), SelectedTab::backups);
    connect(libraryTab_, &QPushButton::clicked, this, [this] { showLibrary(libraryTab_); });
    connect(backupsTab_, &QPushButton::clicked, this, [this] { showBackups(backupsTab_); });
    auto* tabRow = new QHBoxLayout();
    tabRow->setContentsMargins(kLibraryInset, 0, kLibraryInset, 0);
    tabRow->setSpacing(2);
    tabRow->addWidget(libraryTab_);
    tabRow->addWidget(backupsTab_);
    column->addLayout(tabRow);
    // Until a saved tab is restored or a button pressed, the library's is shown.
    tabs_->selectButton(static_cast<int>(SelectedTab::library));

    searchBarContainer_ = new QWidget(this);
    searchBarContainer_->setObjectName(QStringLiteral("searchBarContainer"));
    auto* searchLayout = new QVBoxLayout(searchBarContainer_);
    searchLayout->setContentsMargins(kLibraryInset, kLibraryInset, kLibraryInset, kLibraryInset);
    searchBarView_ = new SearchBarView(searchBarContainer_);
    searchBarView_->setObjectName(QStringLiteral("searchBarView"));
    // The filter popup comes from the shell, through the screen's bridge.
    searchBarView_->setFilterScreens(FilterPopup::searchBarScreens(
        [this]() -> const SubScreens* { return presenter ? &presenter->subScreens() : nullptr; }));
    searchLayout->addWidget(searchBarView_);
    column->addWidget(searchBarContainer_);
    // This and separatorOffsetView_ are empty spacers on either side of the line:
    // applySearchBarConstants gives them their height, which is 0 while the search bar shows.
    searchBarOffsetView_ = new QWidget(this);
    column->addWidget(searchBarOffsetView_);
    separateLineTableAndSearchField_ = new QWidget(this);
    separateLineTableAndSearchField_->setObjectName(QStringLiteral("separateLineTableAndSearchField"));
    separateLineTableAndSearchField_->setFixedHeight(1);
    column->addWidget(separateLineTableAndSearchField_);
    separatorOffsetView_ = new QWidget(this);
    column->addWidget(separatorOffsetView_);

    tableArea_ = new QWidget(this);
    tableArea_->setObjectName(QStringLiteral("tableArea"));
    stackViewTables_ = new QWidget(tableArea_);
    stackViewTables_->setObjectName(QStringLiteral("stackViewTables"));
    auto* stack = new QHBoxLayout(stackViewTables_);
    stack->setContentsMargins(0, 0, 0, 0);
    // The one-pixel gaps let the stack's accent background, set in viewDidLoad, show through as
    // dividing lines between the tables.
    stack->setSpacing(1);
    auto makeTable = [this, stack](const char* name, const QString& accessible) {
        auto* table = new PresetLibraryTableView(stackViewTables_);
        table->setObjectName(QString::fromLatin1(name));
        table->setAccessibleName(accessible);
        table->setFrameShape(QFrame::NoFrame);
        QPalette palette = table->palette();
        palette.setColor(QPalette::Base, OrvelColors::activePanelControl());
        palette.setColor(QPalette::Window, OrvelColors::activePanelControl());
        // The table's own highlight is made invisible because the cells show the selection
        // themselves, through setSelected.
        palette.setColor(QPalette::Highlight, Qt::transparent);
        table->setPalette(palette);
        // Equal stretch, so the tables that are shown share the width evenly.
        stack->addWidget(table, 1);
        return table;
    };
    mainTableView_ = makeTable("mainTableView", tr("Preset library"));
    secondTableView_ = makeTable("secondTableView", tr("Preset library, second level"));
    thirdTableView_ = makeTable("thirdTableView", tr("Preset library, third level"));
    // One table until a width report asks for three.
    secondTableView_->hide();
    thirdTableView_->hide();
    createDefaultConstraints(stackViewTables_, tableArea_);

    presetsPlaceholderText_ = makePlaceholder(tableArea_, QStringLiteral("NO PRESETS"), "presetsPlaceholderText");
    backupsPlaceholderText_ = makePlaceholder(tableArea_, QStringLiteral("NO BACKUPS"), "backupsPlaceholderText");
    // A search or filter that matches nothing says so over the empty lists.
    noMatchText_ = makePlaceholder(tableArea_, QStringLiteral("NO MATCHING PRESETS"), "noMatchText");
    createDefaultConstraints(presetsPlaceholderText_, tableArea_);
    createDefaultConstraints(backupsPlaceholderText_, tableArea_);
    createDefaultConstraints(noMatchText_, tableArea_);
    presetsPlaceholderText_->hide();
    backupsPlaceholderText_->hide();
    // The text lies over the whole table area and would otherwise take the clicks meant for the
    // tables; the same holds for the drag border below.
    noMatchText_->setAttribute(Qt::WA_TransparentForMouseEvents);

    dragSessionBorderView_ = new QWidget(tableArea_);
    dragSessionBorderView_->setObjectName(QStringLiteral("dragSessionBorderView"));
    dragSessionBorderView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIbBorderColor(dragSessionBorderView_, OrvelColors::yellowAccent1());
    setIbBorderWidth(dragSessionBorderView_, 1);
    createDefaultConstraints(dragSessionBorderView_, tableArea_);
    column->addWidget(tableArea_, 1);

    applySearchBarConstants();
}

void PresetLibraryViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadView();
}

// The host is set before loading, so anything that loading sets off can already reach the window.
// The presenter must be there by now too, or viewDidLoad stops the program.
void PresetLibraryViewController::placedInWindow(const WindowPlace& place)
{
    setDelegate(place.host);
    if (PresetLibraryAdapter* imports = presenter ? presenter->getAdapter() : nullptr)
        imports->setImportDelegate(place.host);
    loadView();
}

void PresetLibraryViewController::loadView()
{
    // Each show and each placement comes through here, and only the first one loads. A second load
    // would connect the tables and add the observers twice.
    if (viewLoaded_)
        return;
    // Set before the call, so a show event raised during loading returns at once.
    viewLoaded_ = true;
    viewDidLoad();
}

// The order matters. The saved tab and the tables are set up against the panel's own adapter; then
// the presenter's takes its place, with the panel as its delegate and the loader overlays
// installed. Only after that does the content check start the data load, whose rows and loader
// calls need all of these.
void PresetLibraryViewController::viewDidLoad()
{
    if (!presenter)
        qFatal("The preset library's panel was loaded without its presenter");
    uploadAppSettings();
    bindPresenter();
    const int storedVersion = userDefaults().value(mockDataVersionKey, 0).toInt();
    setIbBackgroundColor(separateLineTableAndSearchField_, OrvelColors::accent2());
    setupAllTableViews();
    for (OrvelTableView* scroll : {firstScrollViewTableView(), secondScrollViewTableView(), thirdScrollViewTableView()})
        setIbBackgroundColor(scroll, OrvelColors::activePanelControl());
    subscribeNotifications();
    const auto linked = presenter->getSharedAdapter();
    if (!linked)
        qFatal("The preset library's presenter has no adapter");
    // The adapter about to be let go must not go on pointing at the panel, in case something else
    // still holds it.
    if (adapter_ && adapter_->delegate() == this)
        adapter_->setDelegate(nullptr);
    adapter_ = linked;
    adapter_->setDelegate(this);
    // Over the lists only: the tab row and the search bar above them take
    // clicks while a list waits for its rows.
    loaderOverlayPresets_->setupInto(tableArea_);
    loaderOverlayBackups_->setupInto(tableArea_);
    runContentVersionCheck(storedVersion);
    setIbBackgroundColor(stackViewTables_, OrvelColors::accent2());
    setupDoubleClicks();
    searchBarView_->setDelegate(this);
    dragSessionBorderView_->hide();
    for (OrvelTextField* text : {presetsPlaceholderText_, backupsPlaceholderText_, noMatchText_}) {
        text->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
        QPalette palette = text->palette();
        palette.setColor(QPalette::Text, OrvelColors::placeholderTextColor());
        text->setPalette(palette);
        text->hide();
    }
    // The panel had its size before it loaded: that is its first size report.
    if (!state_ && width() > 0)
        updateTableViewLayout(width());
}

// The stored tab is another enum with the same raw values, hence the cast through int. With
// nothing saved, the library tab chosen in buildViews stays.
void PresetLibraryViewController::uploadAppSettings()
{
    if (const auto saved = AppSettings::LeftPanel::getSelectedTab())
        updateSelectedTab(static_cast<SelectedTab>(static_cast<int>(*saved)));
}

void PresetLibraryViewController::bindPresenter()
{
    // The presenter keeps these callbacks and may call them after the panel is gone; the guarded
    // pointer is null by then and the call does nothing.
    QPointer<PresetLibraryViewController> self(this);
    presenter->bindShowPresetsLoaderAction([self](bool shown) {
        if (!self)
            return;
        // The overlay shows only on its own tab, but the adapter is told of the loading either
        // way. A load that starts while BACKUPS is open shows nothing at first; on a switch to
        // LIBRARY, showTab reads the flag and brings the overlay up.
        self->loaderOverlayPresets_->setShown(shown && self->adapter_->getSelectedTab() == 0);
        self->adapter_->setPresetsLoading(shown);
    });
    presenter->bindShowBackupsLoaderAction([self](bool shown) {
        if (!self)
            return;
        self->loaderOverlayBackups_->setShown(shown && self->adapter_->getSelectedTab() == 1);
        self->adapter_->setBackupsLoading(shown);
    });
    presenter->bindShowPresetsPlaceholderAction([self](bool shown) {
        if (self)
            self->showPresetsPlaceholderText(shown && self->adapter_->getSelectedTab() == 0);
    });
    presenter->bindShowBackupsPlaceholderAction([self](bool shown) {
        if (self)
            self->showBackupsPlaceholderText(shown && self->adapter_->getSelectedTab() == 1);
    });
}

// Starts the first data load. Settings without a stored version read as 0, so they count as older
// content whenever mockBaseVersion is above 0.
void PresetLibraryViewController::runContentVersionCheck(int storedVersion)
{
    if (storedVersion >= mockBaseVersion) {
        presenter->initialDataLoad();
        return;
    }
    // An older content version replaces the library's content, but only while
    // the store holds none of the user's presets: settings lost beside a
    // library keep the library.
    QPointer<PresetLibraryViewController> self(this);
    // The answer comes through a callback, by which time the panel may have been destroyed, so it
    // is looked up again before use.
    presenter->storeHoldsPresets([self](bool holdsPresets) {
        if (!self)
            return;
        if (holdsPresets) {
            // Recorded here too, so the next start takes the short way above and does not ask the
            // store again.
            userDefaults().setValue(mockDataVersionKey, mockBaseVersion);
            self->presenter->initialDataLoad();
            return;
        }
        self->adapter_->resetDataBase();
        // Written after the reset has been asked for: a program that ends before that point finds
        // the old version at its next start and checks again.
        userDefaults().setValue(mockDataVersionKey, mockBaseVersion);
    });
}

void PresetLibraryViewController::subscribeNotifications()
{
    // Handlers are tied to the panel as observer, and the destructor's single removeObserver call
    // ends them all, which the lambdas holding a bare this depend on.
    auto& center = AppNotificationCenter::defaultCenter();
    center.addObserver(this, NotificationName::leftPanelDidResize, &PresetLibraryViewController::containerDidResize);
    center.addObserver(this, NotificationName::leftPanelFrameWasAffectedByRightPanel,
                       &PresetLibraryViewController::containerDidResize);
    center.addObserver(this, NotificationName::panelWillResizeToSize, &PresetLibraryViewController::containerResizing);
    center.addObserver(this, NotificationName::importPresets, [this](const AppNotification&) { importPresets(); });
    center.addObserver(this, NotificationName::exportPresetsChangeState,
                       &PresetLibraryViewController::updateExportPresetsMenuItem);
    center.addObserver(this, NotificationName::exportPresets, [this](const AppNotification&) { exportPresets(); });
}

// ---- tabs ----

void PresetLibraryViewController::showLibrary(TabButton* sender)
{
    // A missing sender becomes -1, an id that buildViews gives to neither tab.
    tabButtonPressed(sender ? sender->id() : -1);
    AnalitycWrapper::clickButton(QStringLiteral("left_panel_tab_library"));
}

void PresetLibraryViewController::showBackups(TabButton* sender)
{
    tabButtonPressed(sender ? sender->id() : -1);
    AnalitycWrapper::clickButton(QStringLiteral("left_panel_tab_backup"));
}

// The way for choices that are to be remembered: the tab is saved, then shown. Restoring the saved
// tab goes straight to updateSelectedTab, so it writes nothing back. An id that is no tab changes
// nothing.
void PresetLibraryViewController::tabButtonPressed(int id)
{
    const auto tab = LibraryStructs::makeSelectedTab(id);
    if (!tab)
        return;
    AppSettings::LeftPanel::saveSelectedTab(static_cast<AppSettings::LeftPanel::SelectedTab>(id));
    updateSelectedTab(*tab);
}

void PresetLibraryViewController::updateSelectedTab(SelectedTab tab)
{
    showTab(tab);
    tabs_->selectButton(static_cast<int>(tab));
    searchBarView_->setIsEnabled(tab == SelectedTab::library);
}

// Tells the presenter first, then sets both overlays from the adapter's loading flags, so that a
// load still running on the tab being left does not cover the one being opened.
void PresetLibraryViewController::showTab(SelectedTab tab)
{
    const bool library = tab == SelectedTab::library;
    showSearchBar(library);
    if (presenter) {
        if (library)
            presenter->controllerPressedShowLibrary();
        else
            presenter->controllerPressedShowBackups();
    }
    loaderOverlayPresets_->setShown(library && adapter_->getPresetsLoading());
    loaderOverlayBackups_->setShown(!library && adapter_->getBackupsLoading());
    updateNoMatchText();
}

// The bar and the two spacers trade places: with the search shown the bar has its full height and
// the spacers 0; with it hidden the bar has 0 and the spacers their hidden offsets.
void PresetLibraryViewController::showSearchBar(bool isSearchVisible)
{
    searchBarHeight_ = isSearchVisible ? searchBarVisibleHeight : 0;
    searchBarOffset_ = isSearchVisible ? 0 : searchBarHiddenOffset;
    separatorOffset_ = isSearchVisible ? 0 : separatorHiddenOffset;
    applySearchBarConstants();
}

void PresetLibraryViewController::applySearchBarConstants()
{
    searchBarContainer_->setFixedHeight(static_cast<int>(searchBarHeight_));
    // Hiding it as well takes the bar out of the layout and out of keyboard focus, which a height
    // of 0 alone would not do.
    searchBarContainer_->setVisible(searchBarHeight_ > 0);
    searchBarOffsetView_->setFixedHeight(static_cast<int>(searchBarOffset_));
    separatorOffsetView_->setFixedHeight(static_cast<int>(separatorOffset_));
}

void PresetLibraryViewController::showPresetsPlaceholderText(bool show)
{
    presetsPlaceholderText_->setVisible(show);
    if (show)
        presetsPlaceholderText_->raise();
    // With no presets there is nothing to search, so the bar is off for as long as the text shows.
    searchBarView_->setIsEnabled(!show);
    // Must follow the visibility change above, because it reads whether the presets text is
    // hidden.
    updateNoMatchText();
}

void PresetLibraryViewController::updateNoMatchText()
{
    // isHidden tells whether the text itself was hidden, whatever its parents do; isVisible would
    // also be false while the whole panel is off screen. "NO PRESETS" wins, so the two texts do
    // not lie on top of each other.
    const bool show = adapter_ && adapter_->filterShowsNothing() && presetsPlaceholderText_->isHidden();
    noMatchText_->setVisible(show);
    if (show)
        noMatchText_->raise();
}

void PresetLibraryViewController::showBackupsPlaceholderText(bool show)
{
    // Queued, so it runs on the panel's own thread once control is back in the event loop. With
    // the panel as context, the call is dropped if the panel has been destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, show] {
            // Decided as it is shown, not as it was asked for: rows that came
            // in between, or the other tab, leave no "NO BACKUPS" under or over them.
            const bool empty = adapter_ && adapter_->backupTree().empty() && !adapter_->getBackupsLoading() &&
                               adapter_->getSelectedTab() == static_cast<int>(SelectedTab::backups);
            const bool shown = show && empty;
            backupsPlaceholderText_->setVisible(shown);
            if (shown)
                backupsPlaceholderText_->raise();
        },
        Qt::QueuedConnection);
}

// ---- tables ----

void PresetLibraryViewController::setupAllTableViews()
{
    for (OrvelTableView* table : {mainTableView_, secondTableView_, thirdTableView_})
        setupTableView(table);
}

void PresetLibraryViewController::setupTableView(OrvelTableView* table)
{
    table->setDataSource(this);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    registerAllLeftPanelTableCells(table);
    reloadData(table);
    // The table is captured because the signal brings only the row and the point.
    connect(table, &OrvelTableView::rowClicked, this,
            [this, table](int row, QPoint point) { rowClicked(table, row, point); });
    // Drops are taken by the main table alone. The viewport is set along with the table, since it
    // is the widget that receives a scroll area's drop events.
    if (table == mainTableView_) {
        table->setOrvelDelegate(this);
        table->setAcceptDrops(true);
        table->viewport()->setAcceptDrops(true);
    } else {
        table->setAcceptDrops(false);
        table->viewport()->setAcceptDrops(false);
    }
}

void PresetLibraryViewController::registerAllLeftPanelTableCells(OrvelTableView* table)
{
    registerLibraryCells();
    for (const auto cell : ViewID::allCases<ViewID::LeftPanelTableCell>())
        registerCell(table, ViewID::rawValue(cell));
}

// Refills one table and puts a selection back: the adapter's if it names this table, else the rows
// selected before, less the one lastSelectedRow picks. With 2, 5 and 7 selected and 5 current,
// rows 2 and 7 come back.
void PresetLibraryViewController::reloadData(OrvelTableView* table)
{
    if (!table)
        return;
    const auto selection = adapter_->getCurrentSelectedNodes();
    // Read now, because both ways of reloading below clear the selection.
    QList<int> kept = table->selectedRowIndexes();
    kept.removeAll(lastSelectedRow(table, kept));
    // From here to the end of the reselection the selection handlers return early; without this
    // the clearing would be stored in the adapter as an empty selection.
    reloading_ = true;
    const auto type = defineTypeTableView(table);
    // A table whose list has not changed since its last reload (a letter
    // typed that narrows the search no further) keeps its rows: its
    // selection is cleared as a reload clears it, and its shown rows take
    // their counts anew.
    const auto shown = type ? adapter_->shownListIn(*type) : std::nullopt;
    // A table's first reload makes an empty entry here, which matches no list, so the rows are
    // loaded in full.
    auto& reloaded = reloadedLists_[table];
    if (shown && reloaded == shown) {
        // reset clears the selection and the current row without emitting signals.
        if (QItemSelectionModel* rows = table->selectionModel())
            rows->reset();
        // A cell that cannot be kept for its row is reloaded singly, so the others stay as they
        // are.
        for (const int row : table->shownRows())
            if (!refreshViewForRow(table, row, table->viewAtRow(row)))
                table->reloadData(row);
    } else {
        table->reloadData();
        reloaded = shown;
    }
    if (selection && type && selection->tableViewType == *type)
        table->selectRowIndexes(QList<int>(selection->indexes.begin(), selection->indexes.end()));
    else
        table->selectRowIndexes(kept);
    reloading_ = false;
    // The handlers that repaint the cells were held off during the reload, so the cells take their
    // selected look here.
    refreshCellSelection(table);
}

// Goes over the shown rows only; a cell made later takes its state in viewForRow.
void PresetLibraryViewController::refreshCellSelection(OrvelTableView* table)
{
    QItemSelectionModel* selection = table->selectionModel();
    for (const int row : table->shownRows())
        if (auto* cell = qobject_cast<NodeTableCellView*>(table->viewAtRow(row)))
            cell->setSelected(selection && selection->isRowSelected(row, QModelIndex()));
}

// Follows the left panel while it changes size. A notification that lacks a text key, a number or
// an integer state is ignored, and so are other panels, state 0 and states outside 0 to 2. For the
// left panel, size 640 in state 1 lays the tables out for 640, while state 0 or 3 changes nothing.
void PresetLibraryViewController::containerResizing(const AppNotification& notification)
{
    const QVariantMap& info = notification.userInfo;
    const QVariant key = info.value(NotificationUserInfoKeys::panelKey);
    const auto size = numberIn(info, NotificationUserInfoKeys::panelSize);
    const QVariant rawState = info.value(NotificationUserInfoKeys::panelState);
    if (key.typeId() != QMetaType::QString || !size || rawState.typeId() != QMetaType::Int)
        return;
    const int state = rawState.toInt();
    if (state < 0 || state > 2)
        return;
    if (key.toString() != AppSettings::rawValue(AppSettings::PanelType::left) || state == 0)
        return;
    updateTableViewLayout(*size);
}

void PresetLibraryViewController::containerDidResize(const AppNotification& notification)
{
    if (const auto size = numberIn(notification.userInfo, NotificationUserInfoKeys::panelSize))
        updateTableViewLayout(widthAtMost(*size));
}

double PresetLibraryViewController::widthAtMost(double reportedSize) const
{
    // The panels report their size setting, which a window without room for
    // it squeezes: the tables go by the frame the panel has.
    const auto* panel = qobject_cast<const ResizableCustomView*>(parentWidget());
    // A panel that is not visible has no settled frame yet, so the reported size has to do.
    if (!panel || !panel->isVisible())
        return reportedSize;
    // A report of 600 for a panel squeezed to 480 gives 480, so three tables are not opened in a
    // space too narrow for them.
    return std::min(reportedSize, panel->resizableSideSize());
}

void PresetLibraryViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window's layout sets the panel's width as it first shows, and
    // narrows it for the other panels, without a size report: the tables
    // follow the width itself. A running size animation reports its end.
    const auto* panel = qobject_cast<const ResizableCustomView*>(parentWidget());
    // A change of height alone is of no interest, and before loading there is no layout to follow:
    // viewDidLoad takes the width itself.
    if (!viewLoaded_ || !panel || panel->isAnimating() || event->size().width() == event->oldSize().width())
        return;
    updateTableViewLayout(event->size().width());
}

// Switches the layout only when the width crosses the limit, so dragging the edge does not reload
// the tables at every step. A width equal to the limit gives three tables and one below it gives
// one. state_ is empty at first, so the first call sets a layout up either way.
void PresetLibraryViewController::updateTableViewLayout(double currentSize)
{
    // A collapsed panel of width 0 would otherwise still have a scroll bar to show.
    firstScrollViewTableView()->setVerticalScrollBarPolicy(currentSize > 0 ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff);
    if (currentSize >= Constants::LayoutMainWindow::leftPanelFullExpandWidth) {
        if (state_ != LibraryState::tripleTable) {
            state_ = LibraryState::tripleTable;
            setupPanelThreeTableViews();
        }
    } else if (state_ != LibraryState::defaultState) {
        state_ = LibraryState::defaultState;
        setupPanelSingleTableView();
    }
}

void PresetLibraryViewController::setupPanelThreeTableViews()
{
    secondScrollViewTableView()->show();
    thirdScrollViewTableView()->show();
    adapter_->updateLibraryTableState(LibraryState::tripleTable);
}

void PresetLibraryViewController::setupPanelSingleTableView()
{
    secondScrollViewTableView()->hide();
    thirdScrollViewTableView()->hide();
    // Both selections are read before the adapter changes its state, since the reload that follows
    // clears them.
    const QList<int> second = secondTableView_->selectedRowIndexes();
    const QList<int> third = thirdTableView_->selectedRowIndexes();
    adapter_->updateLibraryTableState(LibraryState::defaultState);
    // The reload has emptied both tables; each of their rows that was selected
    // is reported deselected, one at a time.
    for (const auto& [table, rows] : {std::pair{secondTableView_, second}, std::pair{thirdTableView_, third}}) {
        deselectRows(table, QSet<int>(rows.begin(), rows.end()));
        for (int i = 0; i < rows.size(); ++i)
            selectionDidChange(table);
    }
}

// A null table or one that is not the panel's gives none, and callers take that as nothing to do.
std::optional<LibraryStructs::TableViewType>
PresetLibraryViewController::defineTypeTableView(const OrvelTableView* table) const
{
    if (table && table == mainTableView_)
        return TableViewType::main;
    if (table && table == secondTableView_)
        return TableViewType::second;
    if (table && table == thirdTableView_)
        return TableViewType::third;
    return std::nullopt;
}

// Takes a point in the panel's coordinates, so each table's frame is mapped there first. The main
// table is tested first: a hidden table keeps its last frame, and in the single layout that could
// overlap the main one.
std::optional<LibraryStructs::TableViewType> PresetLibraryViewController::defineTypeTableView(QPoint point) const
{
    const std::pair<OrvelTableView*, TableViewType> order[] = {{firstScrollViewTableView(), TableViewType::main},
                                                               {secondScrollViewTableView(), TableViewType::second},
                                                               {thirdScrollViewTableView(), TableViewType::third}};
    for (const auto& [scroll, type] : order) {
        const QRect frame(scroll->mapTo(this, QPoint(0, 0)), scroll->size());
        if (frame.contains(point))
            return type;
    }
    return std::nullopt;
}

OrvelTableView* PresetLibraryViewController::getTableView(TableViewType type) const
{
    switch (type) {
    case TableViewType::second:
        return secondTableView_;
    case TableViewType::third:
        return thirdTableView_;
    case TableViewType::main:
        break;
    }
    // Anything but second or third ends here, so the result is one of the three tables built in
    // buildViews.
    return mainTableView_;
}

const PresetLibraryAdapter::Rows& PresetLibraryViewController::defineDataForCurrent(const OrvelTableView* table) const
{
    // The result is a reference, so the empty list has to outlive the call.
    static const PresetLibraryAdapter::Rows none;
    const auto type = defineTypeTableView(table);
    return type ? adapter_->getModelForTableViewType(*type) : none;
}

void PresetLibraryViewController::hideSelector(OrvelTableView* table)
{
    if (table && dragAndDrop_)
        dragAndDrop_->hideSelector(cellLookup(table));
}

int PresetLibraryViewController::heightForNode(const UINode* node)
{
    return node ? heightForType(node->nodeType()) : defaultHeightCell;
}

// Heights by node and heights by kind both come from here, so the two ways of measuring a row
// agree. Types not named, such as presets and the bin, get the default height.
int PresetLibraryViewController::heightForType(UINodeType type)
{
    switch (type) {
    case UINodeType::pedal:
    case UINodeType::folder:
        return folderHeightCell;
    case UINodeType::backup:
        return backupHeightCell;
    default:
        return defaultHeightCell;
    }
}

// Gives a pointer to the adapter's own shared pointer, so use it before the rows change. A foreign
// table, a row the adapter does not have and an empty entry all give null, and callers need only
// one test.
const std::shared_ptr<UINode>* PresetLibraryViewController::rowOf(const OrvelTableView* table, int row) const
{
    const auto type = defineTypeTableView(table);
    const auto* node = type ? adapter_->rowIn(*type, row) : nullptr;
    return node && *node ? node : nullptr;
}

// ---- data source ----

int PresetLibraryViewController::numberOfRows(OrvelTableView* table)
{
    const auto type = defineTypeTableView(table);
    return type ? static_cast<int>(adapter_->rowCountIn(*type)) : 0;
}

// Writes the fresh count into the record itself, so it has to run before a cell is set up or kept
// from that record.
void PresetLibraryViewController::updateCount(UINode& node) const
{
    // In the library each folder asks for its own node's count; the bin shows its own.
    if (adapter_->getSelectedTab() != 0)
        return;
    const auto type = node.nodeType();
    if (type == UINodeType::folder || type == UINodeType::pedal)
        if (auto* folder = dynamic_cast<UIFolderNodeProtocol*>(&node))
            folder->count = adapter_->getCounterForNode(node);
}

// The cell gets its table before setupCell and its selected state after it, because a row scrolled
// into view may have been selected while it had no cell. A row without a node, or whose view is no
// node cell, gives null.
QWidget* PresetLibraryViewController::viewForRow(OrvelTableView* table, int row)
{
    const auto* found = rowOf(table, row);
    if (!found)
        return nullptr;
    const auto& node = *found;
    auto* cell = qobject_cast<NodeTableCellView*>(node->initPedalCell(table));
    if (!cell)
        return nullptr;
    cell->tableViewType = defineTypeTableView(table);
    updateCount(*node);
    cell->setupCell(node, adapter_->getLibraryState() == LibraryState::tripleTable);
    QItemSelectionModel* selection = table->selectionModel();
    cell->setSelected(selection && selection->isRowSelected(row, QModelIndex()));
    cell->setDelegate(this);
    return cell;
}

// The record's address stands for the row: the same record at another row number is still the same
// row, and a newly made record is a new one.
const void* PresetLibraryViewController::rowIdentity(OrvelTableView* table, int row)
{
    const auto* node = rowOf(table, row);
    return node ? node->get() : nullptr;
}

// Tries to keep a cell that is already there. False means that the caller must rebuild the row, as
// reloadData does; that happens when the cell belongs to another table, the row has no node, or
// keepFor declines.
bool PresetLibraryViewController::refreshViewForRow(OrvelTableView* table, int row, QWidget* view)
{
    // The same row in the same table and layout shows as it did; its count
    // may have changed.
    auto* cell = qobject_cast<NodeTableCellView*>(view);
    const auto* node = rowOf(table, row);
    if (!cell || !node || cell->tableViewType != defineTypeTableView(table))
        return false;
    updateCount(**node);
    if (!cell->keepFor(*node, adapter_->getLibraryState() == LibraryState::tripleTable))
        return false;
    QItemSelectionModel* selection = table->selectionModel();
    cell->setSelected(selection && selection->isRowSelected(row, QModelIndex()));
    cell->setDelegate(this);
    return true;
}

int PresetLibraryViewController::heightOfRow(OrvelTableView* table, int row)
{
    const auto* node = rowOf(table, row);
    return heightForNode(node ? node->get() : nullptr);
}

const std::vector<std::uint8_t>* PresetLibraryViewController::rowKinds(OrvelTableView* table)
{
    const auto type = defineTypeTableView(table);
    return type ? &adapter_->rowKindsIn(*type) : nullptr;
}

// Works from the kind byte alone, so a row's height can be had without touching its node. A byte
// that is no type gives the default height.
int PresetLibraryViewController::heightOfKind(OrvelTableView*, std::uint8_t kind)
{
    const auto type = LibraryDataModel::typeOfKind(kind);
    return type ? heightForType(*type) : defaultHeightCell;
}

QString PresetLibraryViewController::accessibleText(OrvelTableView* table, int row)
{
    const auto* node = rowOf(table, row);
    return node ? LibraryCells::accessibleText(*node) : QString();
}

// In the triple layout a single selected row is opened at once, so its contents can appear beside
// it. Two or more rows open nothing, and in the single layout only the cells are repainted.
void PresetLibraryViewController::selectionIsChanging(OrvelTableView* table)
{
    const auto type = defineTypeTableView(table);
    if (!type || reloading_)
        return;
    refreshCellSelection(table);
    if (state_ != LibraryState::tripleTable)
        return;
    const QList<int> rows = table->selectedRowIndexes();
    if (rows.size() != 1)
        return;
    adapter_->openNode(LibraryStructs::SelectedNode(*type, rows.front(), false));
    // Opening the node can reload this table and lose the selection, so the row is selected again.
    table->selectRowIndexes({rows.front()});
}

void PresetLibraryViewController::selectionDidChange(OrvelTableView* table)
{
    const auto type = defineTypeTableView(table);
    if (!type || reloading_)
        return;
    refreshCellSelection(table);
    const QList<int> rows = table->selectedRowIndexes();
    adapter_->storeSelectedRows(std::set<int>(rows.begin(), rows.end()), *type);
    MenuManager::updateCopyPasteMenu(!rows.isEmpty());
    // An empty selection leaves the export state and isActivePanel as they were; modelUpdated is
    // where export can be switched off.
    if (!rows.isEmpty()) {
        postExportState(true);
        isActivePanel = true;
    }
}

// The panel listens to this notification too, so its own updateExportPresetsMenuItem is among the
// handlers of each post.
void PresetLibraryViewController::postExportState(bool enabled)
{
    AppNotificationCenter::defaultCenter().post(NotificationName::exportPresetsChangeState, {},
                                                {{QStringLiteral("menuItem"), QStringLiteral("exportPresetsMenuItem")},
                                                 {QStringLiteral("enabled"), enabled},
                                                 {QStringLiteral("panel"), QStringLiteral("left")}});
}

// Passes a click that the table received on to the chevron button under it. Rows without nested
// nodes and disabled chevrons ignore it.
void PresetLibraryViewController::rowClicked(OrvelTableView* table, int row, QPoint viewportPoint)
{
    auto* cell = qobject_cast<NodeTableCellView*>(table->viewAtRow(row));
    if (!cell || !cell->hasNestedNodes())
        return;
    auto* chevron = cell->findChild<QPushButton*>(QStringLiteral("shevronButton"), Qt::FindDirectChildrenOnly);
    if (!chevron || !chevron->isEnabled())
        return;
    // The point comes in the viewport's coordinates and the button's geometry is in the cell's, so
    // it is converted before the test.
    const QPoint inCell = cell->mapFrom(table->viewport(), viewportPoint);
    if (chevron->geometry().contains(inCell))
        chevron->click();
}

void PresetLibraryViewController::rightClick(OrvelTableView* sender, int row, QMouseEvent* event)
{
    if (!sender || !event)
        return;
    // The event's position is relative to the sender's viewport, while the lookup by point expects
    // the panel's coordinates.
    const QPoint inView = sender->viewport()->mapTo(this, event->position().toPoint());
    const auto type = defineTypeTableView(inView);
    if (!type)
        return;
    rightMouseUp(LibraryStructs::SelectedNode(*type, row, false), event);
}

// ---- cells ----

void PresetLibraryViewController::shevronDidClicked(NodeTableCellView* cell)
{
    if (!cell || !cell->hasNestedNodes() || !cell->tableViewType || !cell->_model)
        return;
    // Sends the record's order, which the conversion takes from the node's sort index, and not the
    // row's place on screen.
    adapter_->chevronClicked(static_cast<int>(cell->_model->order), *cell->tableViewType);
}

void PresetLibraryViewController::nodeDidRename(NodeTableCellView* cell, const QString& name)
{
    if (!cell || !cell->tableViewType)
        return;
    // Looked up when the edit ends, because rows may have moved since it began.
    const int row = getTableView(*cell->tableViewType)->rowForView(cell);
    adapter_->renameNode(row, name, *cell->tableViewType);
}

// ---- adapter delegate ----

void PresetLibraryViewController::modelUpdated()
{
    // The tables are reloaded before anything else, so the texts, the restored selection and the
    // export state below are worked out from the new rows.
    for (OrvelTableView* table : {mainTableView_, secondTableView_, thirdTableView_})
        reloadData(table);
    updateNoMatchText();
    if (state_ == LibraryState::tripleTable && adapter_->restoreSelectedNodeInTripleTableState) {
        // Copied, because selecting the row calls back into the adapter and may change the value
        // it holds.
        const auto restore = *adapter_->restoreSelectedNodeInTripleTableState;
        getTableView(restore.tableViewType)->selectRowIndexes({restore.indexRow}, true);
    }
    postExportState(!mainTableView_->selectedRowIndexes().isEmpty());
}

void PresetLibraryViewController::iconFilterUpdated(bool active) { searchBarView_->updateFilterIcon(active); }

void PresetLibraryViewController::unselectTableView(const LibraryStructs::SelectedNodesSet& set)
{
    deselectRows(getTableView(set.tableViewType), QSet<int>(set.indexes.begin(), set.indexes.end()));
}

void PresetLibraryViewController::startRenameNode(const LibraryStructs::SelectedNode& selectedNode)
{
    // A row that has no cell of this kind at the moment is left alone and no edit starts.
    if (auto* cell = qobject_cast<NodeTableCellView*>(
            getTableView(selectedNode.tableViewType)->viewAtRow(selectedNode.indexRow)))
        cell->makeTitleNameFirstResponder();
}

void PresetLibraryViewController::setSelectedNodes(const LibraryStructs::SelectedNodesSet& set)
{
    OrvelTableView* table = getTableView(set.tableViewType);
    table->selectRowIndexes(QList<int>(set.indexes.begin(), set.indexes.end()));
    // Brings the first of the selected rows into view; an empty set clears the selection and
    // leaves the scroll position.
    if (!set.indexes.empty() && table->model())
        table->scrollTo(table->model()->index(*set.indexes.begin(), 0));
}

void PresetLibraryViewController::applyBackup(const QString&, UIPedalType)
{
    // Without a window nothing happens, and the same goes for the rename and the two deletions
    // below. The panel passes itself along, so the window knows who asked.
    if (auto* window = delegate_.get())
        window->uploadBackupButtonPressed(this);
}

void PresetLibraryViewController::renameBackup(const QString&, const QString&)
{
    if (auto* window = delegate_.get())
        window->renameBackupButtonPressed(this);
}

void PresetLibraryViewController::dropBackupOnPedal(int backupIndex) { adapter_->uploadTo(backupIndex); }

void PresetLibraryViewController::selectionUpdated(bool selectionIsActive)
{
    if (!selectionIsActive)
        mainTableView_->deselectAll();
}

// Nothing is deleted here: the rows are handed to the window, which takes the request from there.
void PresetLibraryViewController::backupDeteted(const QList<int>& selectedIndexes)
{
    if (auto* window = delegate_.get())
        window->deleteBackupEvent(this, selectedIndexes);
}

void PresetLibraryViewController::presetDeteted(const QList<int>& selectedIndexes)
{
    if (auto* window = delegate_.get())
        window->presetBackupEvent(this, selectedIndexes);
}

void PresetLibraryViewController::currentDeviceConnectionUpdated(bool connected)
{
    adapter_->setCurrentDeviceConnected(connected);
}

void PresetLibraryViewController::autocompleteUpdated(const Rows& pedals, const Rows& effects)
{
    searchBarView_->updateSuggested(pedals, effects);
}

// Goes the way of a click, so the choice is saved, but it is not counted as a button press.
void PresetLibraryViewController::activateLibraryTab() { tabButtonPressed(static_cast<int>(SelectedTab::library)); }
