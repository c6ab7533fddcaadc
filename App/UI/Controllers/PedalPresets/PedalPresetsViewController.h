#pragma once

#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Seams/PedalPresetsPage.h"
#include "UI/Common/Seams/PedalPresetsViewControllerDelegate.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCells.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class LoaderOverlayView;
class OrvelTextField;
class PedalPresetsPresenterWrapper;
class SearchBarView;
struct AppNotification;

// The table of the preset list: Edit > Copy and Paste reach it as slots
// while it has the focus, and its copy, paste and rename keys go by the
// key's place on the keyboard, whatever the layout.
class PedalPresetsTableView : public OrvelTableView {
    Q_OBJECT
public:
    using OrvelTableView::OrvelTableView;
    std::function<void()> onCopy, onPaste;
    // A key press with Control; true when taken.
    std::function<bool(QKeyEvent*)> onKey;
    // Room above the rows, the rows' content starting below it.
    void setTopInset(int inset);

public Q_SLOTS:
    void copy();
    void paste();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The presets tab of the right panel: the current pedal's slots, the
// favourites framed under their title, loading shown by a spinner, NO
// PRESETS for an empty pedal; double click (or Return) loads a slot, Ctrl+C,
// Ctrl+V and Ctrl+R copy, paste and rename, a right click opens the slot
// menu, and slots are dragged to and from the library and within the list.
// Main thread.
class PedalPresetsViewController : public QWidget,
                                   public OrvelTableViewDataSource,
                                   public OrvelTableViewDelegate,
                                   public PedalPresetTableCellViewDelegate,
                                   public PedalPresetsAdapterDelegate,
                                   public PresetReplaceConfirming,
                                   public PedalPresetsPage {
    Q_OBJECT
public:
    explicit PedalPresetsViewController(QWidget* parent = nullptr);
    ~PedalPresetsViewController() override;

    static const QString idPresetRow;
    static constexpr int defaultHeightCell = PedalPresetCells::rowHeight;
    static constexpr int favoriteTitleHeight = 23;
    // Key positions (X11 key codes) of C, V and R.
    static constexpr int scanCodeC = 54, scanCodeV = 55, scanCodeR = 27;

    // Set by the screen factory before the view loads.
    PedalPresetsPresenterWrapper* presenter = nullptr;
    PedalPresetsViewControllerDelegate* delegate() const { return delegate_.get(); }
    // The search bar the list shares with the right panel, which owns it.
    QPointer<SearchBarView> searchBarView;

    // ---- PedalPresetsPage: the right panel's hold on the list; the last three
    // hand out the bridge's adapter, whether the view has loaded or not
    void setDelegate(PedalPresetsViewControllerDelegate* value) override { delegate_.set(value); }
    void setSearchBar(SearchBarView* searchBar) override { searchBarView = searchBar; }
    RightPedalPanelDelegate* readWriteHandler() const override;
    CreateBackupViewControllerDelegate* backupRunner() const override;
    void setBackupSheet(PedalPresetsBackupAdapterDelegate* sheet) override;

    // Takes the adapter, asks for the pedal's list and sets the table up; once.
    void loadViewIfNeeded();

    // ---- table refresh, favourites and the drop marker
    void updateTableView();
    int getIndexCurrentPreset();
    void updateFavoriteFrame();
    double updateFavoriteHeightFrame(int count);
    void updateFavoriteTitleFrame(double height);
    void updateFavoriteFrameVisibility(bool isEmpty);
    void hideSelector();
    void scrollViewBoundsChange();
    void loadingStateUpdated(bool isLoading);

    // ---- the user's input
    // A key with Control; true when it was one of the three shortcuts'.
    bool keyDown(int scanCode, int key, Qt::KeyboardModifiers modifiers);
    void rightMouseUp(int row, QPoint globalPosition);
    void doubleClickRow(int row);
    void confirmPresetReplace(bool confirmed) override;
    void exportPresets();
    void containerDidResize(const AppNotification& notification);
    void updateExportPresetsMenuItem(const AppNotification& notification);

    // ---- OrvelTableViewDataSource
    int numberOfRows(OrvelTableView* table) override;
    QWidget* viewForRow(OrvelTableView* table, int row) override;
    std::optional<PasteboardWriter> pasteboardWriterForRow(OrvelTableView* table, int row) override;
    Qt::DropAction validateDrop(OrvelTableView* table, const QMimeData& data, int row,
                                OrvelDropPosition position) override;
    bool acceptDrop(OrvelTableView* table, const QMimeData& data, int row, OrvelDropPosition position) override;
    void selectionDidChange(OrvelTableView* table) override;
    void selectionIsChanging(OrvelTableView* table) override;
    void doubleAction(OrvelTableView* table, int row) override;
    QString accessibleText(OrvelTableView* table, int row) override;

    // ---- OrvelTableViewDelegate
    Qt::DropActions draggingEntered(QDragEnterEvent* info) override;
    void draggingExited(QDragLeaveEvent* info) override;
    void draggingEnded(QDropEvent* info) override;
    void rightClick(OrvelTableView* sender, int row, QMouseEvent* event) override;
    void contextMenuKey(OrvelTableView* sender, int row, QPoint globalPosition) override;

    // ---- PedalPresetTableCellViewDelegate
    void nodeDidRename(PedalPresetTableCellView* cell, const QString& name) override;

    // ---- PedalPresetsAdapterDelegate
    void modelUpdate() override;
    void presetUpdated(int index) override;
    void startRenameCell(int row) override;
    void dragSessionUpdated(bool dragSessionIsActive) override;
    void showPresetReplaceConfirmation(PedalPresetsAdapter* adapter) override;
    void selectionUpdated(int number) override;
    void clearPresetsList() override;
    void selectionUpdatedBool(bool selectionIsActive) override;
    void currentDeviceConnectionUpdated(bool connected) override;
    void iconFilterUpdated(bool active) override;
    void exportFailed() override;
    void presetsNotWritten(int pedalType, const QList<QPair<int, QString>>& slots) override;

    // ---- views and state, read by the right panel and tests
    PedalPresetsTableView* tableView() const { return tableView_; }
    PedalPresetsAdapter* adapter() const { return adapter_; }
    QWidget* favoriteHeaderView() const { return favoriteHeaderView_; }
    QWidget* favoriteBorderFrame() const { return favoriteBorderFrame_; }
    OrvelTextField* favoriteLabel() const { return favoriteLabel_; }
    OrvelTextField* placeholderText() const { return placeholderText_; }
    // Why a read of the slots stopped short before its first slot, in place of the spinner.
    QLabel* readFailureText() const { return readFailureText_; }
    QWidget* dragSessionBorderView() const { return dragSessionBorderView_; }
    QWidget* dropSelector() const { return dropSelector_; }
    LoaderOverlayView* loaderOverlay() const { return loaderOverlay_; }
    double favoriteHeight() const { return favoriteHeight_; }
    double favoriteTitleOffset() const { return topConstraintFavoriteFrame_; }
    int topContentInset() const { return topInset_; }
    double scrollYOffset() const { return scrollYOffset_; }
    int pendingDropRow() const { return selectedRow; }
    bool isActivePanel() const { return isActivePanel_; }
    PedalPresetTableCellView* cellAtRow(int row) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupTableView();
    void subscribeNotifications();
    void layoutViews();
    void setTopInset(int inset);
    void refreshVisibleCells();
    void syncSelection();
    bool loadingRow(int row) const;
    const PedalPresetCellModelPtr* entry(int row) const;

    WeakDelegate<PedalPresetsViewControllerDelegate> delegate_;
    PedalPresetsAdapter* adapter_ = nullptr;
    bool loaded_ = false;

    PedalPresetsTableView* tableView_ = nullptr;
    QWidget* favoriteHeaderView_ = nullptr;
    QWidget* favoriteBorderFrame_ = nullptr;
    OrvelTextField* favoriteLabel_ = nullptr;
    OrvelTextField* placeholderText_ = nullptr;
    QLabel* readFailureText_ = nullptr;
    QWidget* dragSessionBorderView_ = nullptr;
    QWidget* dropSelector_ = nullptr;
    LoaderOverlayView* loaderOverlay_ = nullptr;

    double favoriteHeight_ = 0;
    double topConstraintFavoriteFrame_ = 0;
    int topInset_ = 0;
    double scrollYOffset_ = 0;
    double scrollViewPrev_ = 0;
    int selectedRow = -1;
    bool isActivePanel_ = false;
    bool reloading_ = false;
};
