#pragma once

#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Common/Models/LibraryStructs.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySheetDelegates.h"
#include "UI/Common/Widgets/LibraryCells/LibraryCells.h"
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class OrvelTextField;
class PresetLibraryDragAndDrop;
class PresetLibraryPresenterWrapper;
class PresetLibrarySearch;
class QLabel;
class TabButton;
class TabButtonOutletCollection;
struct AppNotification;

// A table of the library panel: Edit > Copy and Paste reach it as slots
// while it has the focus.
class PresetLibraryTableView : public OrvelTableView {
    Q_OBJECT
public:
    using OrvelTableView::OrvelTableView;
    std::function<void()> onCopy, onPaste;

public Q_SLOTS:
    void copy();
    void paste();
};

// The main window's left panel: the preset library and the backups, in two
// tabs. The library shows as one indented table or, from 794 points wide, as
// three tables of successive tree levels side by side; the backups as one
// table. Rows come from the adapter the library bridge made; the tables show
// cells only for the rows in view, reused from row to row. The chosen tab is
// kept between runs. Main thread.
class PresetLibraryViewController : public QWidget,
                                    public OrvelTableViewDataSource,
                                    public OrvelTableViewDelegate,
                                    public NodeTableCellViewDelegate,
                                    public PresetLibraryAdapterDelegate,
                                    public SearchBarViewDelegate,
                                    public UploadBackupViewControllerDelegate,
                                    public PresetLibraryAsker,
                                    public WindowScreen {
    Q_OBJECT
public:
    using SelectedTab = LibraryStructs::SelectedTab;
    using TableViewType = LibraryStructs::TableViewType;
    using LibraryState = LibraryStructs::LibraryState;

    explicit PresetLibraryViewController(QWidget* parent = nullptr);
    ~PresetLibraryViewController() override;

    // Row heights of the library's tables: presets and the bin, folders and
    // pedal folders, backups.
    static constexpr int defaultHeightCell = LibraryCells::defaultHeight;
    static constexpr int folderHeightCell = LibraryCells::folderHeight;
    static constexpr int backupHeightCell = LibraryCells::backupHeight;
    // The content version of the library store this program installs.
    static constexpr int mockBaseVersion = 23;
    static inline const QString mockDataVersionKey = QStringLiteral("MockDataVersion");
    // Search bar height and the two offsets below it, shown and collapsed.
    static constexpr double searchBarVisibleHeight = 48;
    static constexpr double searchBarHiddenOffset = 2;
    static constexpr double separatorHiddenOffset = 6;

    // Set by the screen factory before the view loads.
    PresetLibraryPresenterWrapper* presenter = nullptr;
    void setDelegate(LeftPanelDelegate* delegate) { delegate_.set(delegate); }
    LeftPanelDelegate* delegate() const { return delegate_.get(); }
    // WindowScreen: the window becomes the delegate of the panel and of its
    // presenter's adapter, which asks it for the import preview; then the
    // view loads.
    void placedInWindow(const WindowPlace& place) override;

    // Loads the view once: the saved tab, the bridge's closures, the tables,
    // the adapter, the overlays and the first load of the library.
    void loadView();
    bool isViewLoaded() const { return viewLoaded_; }

    PresetLibraryAdapter* adapter() const { return adapter_.get(); }
    PresetLibraryAdapterAsker* getAdapter() override { return adapter_.get(); }
    std::optional<LibraryState> state() const { return state_; }
    bool isActivePanel = false;
    // The panel's drags and drops, and its search bar and filter popup.
    PresetLibraryDragAndDrop* dragAndDrop() const { return dragAndDrop_.get(); }
    PresetLibrarySearch* search() const { return search_; }

    // ---- tabs
    void showLibrary(TabButton* sender);
    void showBackups(TabButton* sender);
    void tabButtonPressed(int id);
    void updateSelectedTab(SelectedTab tab);
    void showTab(SelectedTab tab);
    void showSearchBar(bool isSearchVisible);

    // ---- layouts and tables
    void updateTableViewLayout(double currentSize);
    void setupPanelThreeTableViews();
    void setupPanelSingleTableView();
    void reloadData(OrvelTableView* table);
    std::optional<TableViewType> defineTypeTableView(const OrvelTableView* table) const;
    // The table whose scroll view holds `point`, in this view's coordinates.
    std::optional<TableViewType> defineTypeTableView(QPoint point) const;
    OrvelTableView* getTableView(TableViewType type) const;
    const PresetLibraryAdapter::Rows& defineDataForCurrent(const OrvelTableView* table) const;
    void hideSelector(OrvelTableView* table);
    static int heightForNode(const UINode* node);
    static int heightForType(UINodeType type);

    // ---- parts, read by the other halves of the panel and by tests
    OrvelTableView* mainTableView() const { return mainTableView_; }
    OrvelTableView* secondTableView() const { return secondTableView_; }
    OrvelTableView* thirdTableView() const { return thirdTableView_; }
    // The tables scroll themselves: each is its own scroll view.
    OrvelTableView* firstScrollViewTableView() const { return mainTableView_; }
    OrvelTableView* secondScrollViewTableView() const { return secondTableView_; }
    OrvelTableView* thirdScrollViewTableView() const { return thirdTableView_; }
    SearchBarView* searchBarView() const { return searchBarView_; }
    QWidget* searchBarContainer() const { return searchBarContainer_; }
    QWidget* stackViewTables() const { return stackViewTables_; }
    QWidget* separateLineTableAndSearchField() const { return separateLineTableAndSearchField_; }
    QWidget* dragSessionBorderView() const { return dragSessionBorderView_; }
    OrvelTextField* presetsPlaceholderText() const { return presetsPlaceholderText_; }
    OrvelTextField* backupsPlaceholderText() const { return backupsPlaceholderText_; }
    OrvelTextField* noMatchText() const { return noMatchText_; }
    TabButton* libraryTabButton() const { return libraryTab_; }
    TabButton* backupsTabButton() const { return backupsTab_; }
    TabButtonOutletCollection* tabButtonsOutletCollection() const { return tabs_; }
    LoaderOverlayView* loaderOverlayPresets() const { return loaderOverlayPresets_; }
    LoaderOverlayView* loaderOverlayBackups() const { return loaderOverlayBackups_; }
    double searchBarHeightConstraint() const { return searchBarHeight_; }
    double searchBarLibraryOffsetConstraint() const { return searchBarOffset_; }
    double separatorLibraryOffsetConstraint() const { return separatorOffset_; }

    // ---- OrvelTableViewDataSource
    int numberOfRows(OrvelTableView* table) override;
    QWidget* viewForRow(OrvelTableView* table, int row) override;
    int heightOfRow(OrvelTableView* table, int row) override;
    // Heights go by the row's kind; a reload keeps the cell of a row still shown.
    const std::vector<std::uint8_t>* rowKinds(OrvelTableView* table) override;
    int heightOfKind(OrvelTableView* table, std::uint8_t kind) override;
    const void* rowIdentity(OrvelTableView* table, int row) override;
    bool refreshViewForRow(OrvelTableView* table, int row, QWidget* cell) override;
    void selectionDidChange(OrvelTableView* table) override;
    void selectionIsChanging(OrvelTableView* table) override;
    QString accessibleText(OrvelTableView* table, int row) override;
    void doubleAction(OrvelTableView* table, int row) override;
    std::optional<PasteboardWriter> pasteboardWriterForRow(OrvelTableView* table, int row) override;
    Qt::DropAction validateDrop(OrvelTableView* table, const QMimeData& data, int row,
                                OrvelDropPosition position) override;
    bool acceptDrop(OrvelTableView* table, const QMimeData& data, int row, OrvelDropPosition position) override;

    // ---- OrvelTableViewDelegate
    Qt::DropActions draggingEntered(QDragEnterEvent* info) override;
    void draggingExited(QDragLeaveEvent* info) override;
    void draggingEnded(QDropEvent* info) override;
    void rightClick(OrvelTableView* sender, int row, QMouseEvent* event) override;
    void contextMenuKey(OrvelTableView* sender, int row, QPoint globalPosition) override;

    // ---- NodeTableCellViewDelegate
    void shevronDidClicked(NodeTableCellView* cell) override;
    void nodeDidRename(NodeTableCellView* cell, const QString& name) override;

    // ---- PresetLibraryAdapterDelegate
    void modelUpdated() override;
    void iconFilterUpdated(bool active) override;
    void unselectTableView(const LibraryStructs::SelectedNodesSet& set) override;
    void startRenameNode(const LibraryStructs::SelectedNode& selectedNode) override;
    void setSelectedNodes(const LibraryStructs::SelectedNodesSet& set) override;
    void dragSessionUpdated(bool dragSessionIsActive) override;
    void applyBackup(const QString& name, UIPedalType pedalType) override;
    void renameBackup(const QString& name, const QString& description) override;
    void dropBackupOnPedal(int backupIndex) override;
    void selectionUpdated(bool selectionIsActive) override;
    void backupDeteted(const QList<int>& selectedIndexes) override;
    void presetDeteted(const QList<int>& selectedIndexes) override;
    void showPresetsPlaceholderText(bool show) override;
    // Shows the no-match text while a search or filter hides every preset.
    void updateNoMatchText();
    void showBackupsPlaceholderText(bool show) override;
    void currentDeviceConnectionUpdated(bool connected) override;
    void autocompleteUpdated(const Rows& pedals, const Rows& effects) override;
    void activateLibraryTab() override;

    // ---- UploadBackupViewControllerDelegate (PresetLibraryViewControllerSheets.cpp)
    void cancelButtonPressed() override {}
    void loadButtonPressed(int selectedPedal, int backupIndex, bool loadPresets, bool loadGlobals) override;
    // Any thread.
    void interruptButtonPressed(std::function<void()> onCancel) override;
    void backupLoaded(bool) override {}
    QStringList pedalList(UIPedalType type) override;

    // ---- SearchBarViewDelegate
    void searchPatternUpdated(const QString& text) override;
    void autocompleteUpdated(const QString& text) override;
    void searchBarWantShowFilter(FilterPopup* popup) override;
    void searchPatternPedalUpdated(std::shared_ptr<UIPedalModel> pedal) override;
    void searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect) override;
    void setCurrentSearchCategory(SearchCategory category) override;

    // ---- menu notifications
    void importPresets();
    void exportPresets();
    void updateExportPresetsMenuItem(const AppNotification& notification);

    // ---- keys and the right button on the tables
    // A key press on a table; true when it ran a command.
    bool keyDown(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list each table showed at its last reload.
    std::map<const OrvelTableView*, std::optional<PresetLibraryAdapter::ShownList>> reloadedLists_;
    // The row a table shows at `row`; none past the end or for an empty row.
    const std::shared_ptr<UINode>* rowOf(const OrvelTableView* table, int row) const;
    // A folder-like row of the library takes the count the library logic gives its node.
    void updateCount(UINode& node) const;
    void viewDidLoad();
    void buildViews();
    void uploadAppSettings();
    void bindPresenter();
    void runContentVersionCheck(int storedVersion);
    void subscribeNotifications();
    void setupAllTableViews();
    void setupTableView(OrvelTableView* table);
    void registerAllLeftPanelTableCells(OrvelTableView* table);
    void setupDoubleClicks();
    void containerResizing(const AppNotification& notification);
    void containerDidResize(const AppNotification& notification);
    // The reported size of the side panel holding this view, but no more than
    // the width the window's layout really gave it.
    double widthAtMost(double reportedSize) const;
    void applySearchBarConstants();
    void refreshCellSelection(OrvelTableView* table);
    void postExportState(bool enabled);
    // A left click on a row's chevron folds or unfolds it.
    void rowClicked(OrvelTableView* table, int row, QPoint viewportPoint);
    // The rows a right click on a table chooses and the menu for them.
    void rightMouseUp(const LibraryStructs::SelectedNode& node, QMouseEvent* event);
    void rightMouseUp(const LibraryStructs::SelectedNode& node, QPoint globalPosition);

    void exportFailed() override;
    void importFailed() override;
    void importProgress(double fraction) override;
    void libraryNotSaved(const QString& reason) override;
    void backupIndexSetAside(const QString& keptAs) override;
    // The cell a table shows at a row, as the drop marker finds it.
    std::function<NodeTableCellView*(int)> cellLookup(OrvelTableView* table) const;

    WeakDelegate<LeftPanelDelegate> delegate_;
    std::unique_ptr<PresetLibraryDragAndDrop> dragAndDrop_;
    PresetLibrarySearch* search_ = nullptr;
    std::shared_ptr<PresetLibraryAdapter> adapter_;
    bool viewLoaded_ = false;
    bool reloading_ = false;
    std::optional<LibraryState> state_;
    double searchBarHeight_ = searchBarVisibleHeight;
    double searchBarOffset_ = 0;
    double separatorOffset_ = 0;

    TabButtonOutletCollection* tabs_ = nullptr;
    TabButton* libraryTab_ = nullptr;
    TabButton* backupsTab_ = nullptr;
    QWidget* searchBarContainer_ = nullptr;
    SearchBarView* searchBarView_ = nullptr;
    QWidget* searchBarOffsetView_ = nullptr;
    QWidget* separateLineTableAndSearchField_ = nullptr;
    QWidget* separatorOffsetView_ = nullptr;
    QWidget* tableArea_ = nullptr;
    QWidget* stackViewTables_ = nullptr;
    OrvelTableView* mainTableView_ = nullptr;
    OrvelTableView* secondTableView_ = nullptr;
    OrvelTableView* thirdTableView_ = nullptr;
    QWidget* dragSessionBorderView_ = nullptr;
    OrvelTextField* presetsPlaceholderText_ = nullptr;
    OrvelTextField* backupsPlaceholderText_ = nullptr;
    OrvelTextField* noMatchText_ = nullptr;
    LoaderOverlayView* loaderOverlayPresets_ = nullptr;
    LoaderOverlayView* loaderOverlayBackups_ = nullptr;
};
