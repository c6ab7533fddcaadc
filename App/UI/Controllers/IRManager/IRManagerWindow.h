#pragma once

#include "Controllers/IRManager/IRManagerNodeModel.h"
#include "UI/Common/Widgets/PlaceholderView.h"
#include "UI/Controllers/IRManager/IROutlineCells.h"
#include "UI/Controllers/IRManager/IROutlineView.h"
#include "UI/Controllers/IRManager/IRManagerSearchBar.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"
#include "UI/Common/Models/LibraryStructs.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class AlertSheet;
class IRManagerViewModel;
class IRManagerWindowDelegate;
class ImpulseWindowDelegate;
class MouseIgnoreView;
class OrvelButton;
class OrvelContextMenu;
class QLabel;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;

namespace IRWindows {
class WindowAdapter;
}

// What both impulse-response windows share: the view model and its
// adapter's events on the main thread, the pedal tree with its remembered
// expansion, selection and folder count, the rows' records and the error alert.
class IRWindowBase : public WindowController,
                     public IROutlineDataSource,
                     public IRManagerSearchBarDelegate,
                     public OutlineCellViewDelegate {
    Q_OBJECT
public:
    static constexpr int deviceMemoryMaxFoldersCount = 60;
    static constexpr int deviceMemoryMaxFilesInFolderCount = 50;

    IRWindowBase(const QString& className, QWidget* parent);
    ~IRWindowBase() override;

    void setViewModel(IRManagerViewModel* viewModel) { viewModel_ = viewModel; }
    IRManagerViewModel* viewModel() const { return viewModel_; }
    // Runs `windowDidLoad` the first time.
    void loadWindowIfNeeded();
    bool isWindowLoaded() const { return loaded_; }
    // How many closes of the user's were refused while an upload showed.
    int refusedCloses() const { return refusedCloses_; }

    IROutlineView* deviceMemoryOutlineView = nullptr;
    IRManagerSearchBar* deviceMemorySearchBar = nullptr;
    std::optional<std::set<int>> deviceMemorySelectedNodes;
    int deviceMemoryFoldersCount = 0;

    // The adapter's events, on the main thread; each does nothing unless a
    // window shows it.
    virtual void fillDeviceDataModelWithRoot(IRManagerNodePtr root);
    virtual void fillComputerDataModelWithRoot(IRManagerNodePtr) {}
    virtual void showPedalDataError(const QString& error);
    virtual void expandAllInDeviceOutlineView();
    virtual void expandAllInComputerOutlineView() {}
    virtual void updateButtonEnabled(bool, bool) {}
    virtual void uploadFileNameUpdated(const QString&) {}
    virtual void uploadFileProgressUpdated(float, const QString&) {}
    virtual void uploadFileCompleted(bool) {}
    virtual void computerCurrentFolderUpdated(const QString&) {}
    virtual void nodeCreated(IRManagerNodePtr, bool, IRManagerNodePtr) {}
    virtual void convertResultUpdated(const QString&, const QString&) {}
    virtual void copyToRootUpdated(const QString&) {}
    virtual void computerChildrenFilled(const std::string&, IRManagerNodeList) {}

    // Which tree a view or bar is; none for any other.
    virtual std::optional<LibraryStructs::OutlineViewType> defineTypeOutlineView(const QObject* view) const;
    virtual std::optional<LibraryStructs::OutlineViewType> defineTypeSearchBar(const IRManagerSearchBar* bar) const;
    IROutlineView* getOutlineView(LibraryStructs::OutlineViewType type) const;
    // The stored selection of the tree, applied again by every reload.
    virtual std::optional<std::set<int>>* selectedNodesFor(const IROutlineView* view);
    // The nodes of `rows`, in row order; rows without a node skipped.
    IRManagerNodeList getIRManagerNodeData(const IROutlineView* view, const std::set<int>& rows) const;

    // Reloads the tree, then its remembered expansion and stored selection.
    void reloadData(IROutlineView* view);
    void deviceDataModelUpdated();
    // The count of the pedal's top-level folders into the bar.
    void updateFoldersCount();

    std::unique_ptr<OutlineCellView> cellFor(const QModelIndex& index) override;
    std::optional<BackOutlineCellView> rowViewFor(const QModelIndex& index) override;
    void nodeDidRename(OutlineCellView*, const QString&) override {}

    // Closes every alert sheet of the application's windows.
    static void closeAllAlertOrSheetWindows();
    // The error alert: `title`, the text scrolling in 400 by 200 points, "OK".
    void showScrollableAlert(const QString& title, const QString& text);

    // Runs `task` after `milliseconds` on the main thread; tests step it.
    std::function<void(int milliseconds, std::function<void()> task)> scheduleAfter;

protected:
    virtual void windowDidLoad();
    void setupOutlineView(IROutlineView* view);
    void routerClose();
    // The file cells of this window show the active mark themselves.
    virtual bool filesShowActiveMark() const { return false; }
    QWidget* contentView() const { return content_; }
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window is going: tell the main window.
    virtual void windowWillClose() = 0;

    IRManagerViewModel* viewModel_ = nullptr;
    QWidget* content_ = nullptr;
    bool closable_ = true;
    std::vector<IROutlineView*> trees_;

private:
    friend class IRWindows::WindowAdapter;
    std::shared_ptr<IRWindows::WindowAdapter> bridge_;
    bool loaded_ = false;
    int refusedCloses_ = 0;
    bool closed_ = false;
};

// The impulse-response manager: the computer's folders and WAV files beside
// the pedal's IR folders and files, uploads by drag and drop with their
// progress, and the pedal's folders and files made, renamed, moved and deleted.
class IRManagerWindow : public IRWindowBase, public OrvelContextMenuDelegate {
    Q_OBJECT
public:
    explicit IRManagerWindow(QWidget* parent = nullptr);
    ~IRManagerWindow() override;

    IRManagerWindowDelegate* delegate = nullptr;

    // The computer side.
    IROutlineView* computerMemoryOutlineView = nullptr;
    IRManagerSearchBar* computerMemorySearchBar = nullptr;
    QLabel* computerMemoryTextField = nullptr;
    QLabel* deviceMemoryTextField = nullptr;
    QWidget* computerFileTreeContainer = nullptr;
    QWidget* deviceFileTreeContainer = nullptr;
    QWidget* deviceFileTreeBorder = nullptr;
    OrvelButton* undoButton = nullptr;
    OrvelButton* redoButton = nullptr;
    // To the open folder's parent; off at the file system's root.
    OrvelButton* upButton = nullptr;
    // The open folder's path, and what is wrong with a path typed there.
    QLineEdit* computerPathField = nullptr;
    QLabel* computerPathErrorTextField = nullptr;
    QLabel* folderIsEmptyPlaceholderTextField = nullptr;
    QLabel* noFilesPlaceholderTextField = nullptr;
    // The three panels.
    MouseIgnoreView* uploadFileView = nullptr;
    QLabel* uploadFileHeaderTextField = nullptr;
    QLabel* uploadFileTextField = nullptr;
    QLabel* uploadFileNameTextField = nullptr;
    QProgressBar* uploadFileProgressIndicator = nullptr;
    QLabel* uploadFileProgressTextField = nullptr;
    OrvelButton* uploadFileCancelButton = nullptr;
    MouseIgnoreView* convertFileView = nullptr;
    QLabel* convertFileHeaderTextField = nullptr;
    QLabel* convertFileTextField = nullptr;
    QLabel* convertFileNameTextField = nullptr;
    QLabel* convertFileMessageTextField = nullptr;
    OrvelButton* convertFileOkButton = nullptr;
    MouseIgnoreView* copyToRootView = nullptr;
    QLabel* copyToRootHeaderTextField = nullptr;
    QLabel* copyToRootNameTextField = nullptr;
    OrvelButton* copyToRootNoButton = nullptr;
    OrvelButton* copyToRootYesButton = nullptr;

    std::optional<std::set<int>> computerMemorySelectedNodes;
    int prevDragOverIndex = -1;
    // The context menu's state.
    QPointer<IROutlineView> selectedOutlineView;
    std::optional<std::set<int>> selectedNodesForMenu;
    // The window's own open menu; its closing clears the state above.
    const QObject* openMenu = nullptr;

    bool isClosable() const { return closable_; }

    // ---- adapter events
    void fillDeviceDataModelWithRoot(IRManagerNodePtr root) override;
    void fillComputerDataModelWithRoot(IRManagerNodePtr root) override;
    void expandAllInComputerOutlineView() override;
    void updateButtonEnabled(bool undoEnabled, bool redoEnabled) override;
    void uploadFileNameUpdated(const QString& fileName) override;
    void uploadFileProgressUpdated(float progress, const QString& message) override;
    void uploadFileCompleted(bool success) override;
    void computerCurrentFolderUpdated(const QString& name) override;
    void nodeCreated(IRManagerNodePtr node, bool isFolder, IRManagerNodePtr parent) override;
    void convertResultUpdated(const QString& fileName, const QString& message) override;
    void copyToRootUpdated(const QString& question) override;
    void computerChildrenFilled(const std::string& folderPath, IRManagerNodeList children) override;

    std::optional<LibraryStructs::OutlineViewType> defineTypeOutlineView(const QObject* view) const override;
    std::optional<LibraryStructs::OutlineViewType> defineTypeSearchBar(const IRManagerSearchBar* bar) const override;
    std::optional<std::set<int>>* selectedNodesFor(const IROutlineView* view) override;
    void computerDataModelUpdated();

    // ---- navigation and the bars
    void undoAction();
    void redoAction();
    // Opens the parent of the open folder, as a double click on it would.
    void upAction();
    // Opens the folder typed in the path field; says so when it is none.
    void openTypedPath();
    void doubleClickComputerMemoryOutlineView();
    void doubleClickDeviceMemoryOutlineView();
    void sort(IRManagerSearchBar* bar) override;
    void createFolder(IRManagerSearchBar* bar) override;
    void filter(IRManagerSearchBar* bar, const QString& text) override;
    void nodeDidRename(OutlineCellView* cell, const QString& name) override;

    // ---- drag and drop
    // How long what is typed after asking for a new folder waits for its
    // name field: the pedal makes the folder first, a round trip to it.
    static constexpr std::chrono::milliseconds pedalFolderPatience{3000};
    // Whether a drop at `proposed` is taken; the pedal tree's outline shows only when it is.
    bool validateDrop(const QModelIndex& proposed, const QMimeData& data);
    bool dropIsTaken(const QModelIndex& proposed, const QMimeData& data);
    bool acceptDrop(const QModelIndex& target, const QMimeData& data);
    void hideSelector();
    void dragFeedback(bool on);

    // ---- keys and menus
    void deleteKeyPressed();
    void rightMouseUp(IROutlineView* view, QPoint windowPoint);
    OrvelContextMenu* defineContextMenu(const std::optional<IRManagerNodeList>& nodes, IROutlineView* view);
    void contextMenuDidClose();
    // The Edit menu's commands on the focused tree.
    void copySelection(IROutlineView* view);
    void pasteToSelection(IROutlineView* view);

    void uploadTo(OrvelMenuItem*) override {}
    void rename(OrvelMenuItem* item) override;
    void copy(OrvelMenuItem* item) override;
    void paste(OrvelMenuItem* item) override;
    void duplicate(OrvelMenuItem*) override {}
    void deleteItem(OrvelMenuItem* item) override;
    void deleteAll(OrvelMenuItem*) override {}
    void deletePermanently(OrvelMenuItem*) override {}
    void restore(OrvelMenuItem*) override {}
    void createNewFolder(OrvelMenuItem* item) override;
    void closePedal(OrvelMenuItem*) override {}
    void readFromPedal(OrvelMenuItem*) override {}

    // ---- panels and confirmations
    void cancelUploadFileAction();
    void okConvertFileAction();
    void copyToRootNoAction();
    void copyToRootYesAction();
    void showDeleteConfirmation(const std::vector<std::optional<std::string>>& ids,
                                LibraryStructs::OutlineViewType type);
    // Makes the delete confirmation's alert sheet (the shell hands it over);
    // none: deletes are not confirmed and so not made.
    void setAlertSheet(std::function<AlertSheet*()> make) { alertSheet_ = std::move(make); }

protected:
    void windowDidLoad() override;
    void windowWillClose() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildViews();
    void setupLabels();
    void setupSearchbars();
    void setupButtons();
    void placePanels();
    void setClosable(bool closable);
    void copyRows(IROutlineView* view, const std::set<int>& rows);
    void pasteAtRows(IROutlineView* view, const std::set<int>& rows);

    std::function<AlertSheet*()> alertSheet_;
};

// The window in which a file of the pedal becomes one reverb channel's IR.
class ImpulseWindow : public IRWindowBase {
    Q_OBJECT
public:
    explicit ImpulseWindow(QWidget* parent = nullptr);

    ImpulseWindowDelegate* delegate = nullptr;

    // Stores the channel, loads the window and titles it.
    void setChannelIndex(std::int32_t index);
    std::int32_t getChannelIndex() const { return channelIndex_; }

    void showPedalDataError(const QString& error) override;
    void singleClickDeviceMemoryOutlineView();
    void sort(IRManagerSearchBar* bar) override;
    void createFolder(IRManagerSearchBar*) override {}
    void filter(IRManagerSearchBar* bar, const QString& text) override;

protected:
    void windowDidLoad() override;
    void windowWillClose() override;
    bool filesShowActiveMark() const override { return true; }

private:
    std::int32_t channelIndex_ = 0;
};
