// The library panel's double clicks, keys, right clicks, drags, search and the
// menu's export and import.

#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryDragAndDrop.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySearch.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

// The X11 state bit of Caps Lock.
constexpr quint32 x11LockMask = 0x2;

std::optional<LibraryKeyCommand> commandOf(const QKeyEvent& key)
{
    const bool capsLock =
        QGuiApplication::platformName() == QLatin1String("xcb") && (key.nativeModifiers() & x11LockMask) != 0;
    return libraryKeyCommand(static_cast<int>(key.nativeScanCode()), key.key(), key.modifiers(), capsLock);
}

std::set<int> selectedRows(const OrvelTableView* table)
{
    const QList<int> rows = table->selectedRowIndexes();
    return {rows.begin(), rows.end()};
}

} // namespace

void PresetLibraryTableView::copy()
{
    if (onCopy)
        onCopy();
}

void PresetLibraryTableView::paste()
{
    if (onPaste)
        onPaste();
}

void PresetLibraryViewController::setupDoubleClicks()
{
    // Double clicks reach doubleAction through each table's data source; the
    // tables' keys and right button come through this controller too.
    dragAndDrop_ = std::make_unique<PresetLibraryDragAndDrop>(*adapter_);
    search_ = new PresetLibrarySearch(this, searchBarContainer_);
    search_->bridge = [this]() -> PresetLibraryBridge* { return presenter; };
    for (OrvelTableView* table : {mainTableView_, secondTableView_, thirdTableView_}) {
        table->installEventFilter(this);
        table->viewport()->installEventFilter(this);
        if (auto* own = qobject_cast<PresetLibraryTableView*>(table)) {
            own->onCopy = [this] { adapter_->copy_(); };
            own->onPaste = [this] { adapter_->paste(); };
        }
    }
    mainTableView_->setDropIndicatorShown(false);
}

void PresetLibraryViewController::doubleAction(OrvelTableView* table, int row)
{
    const auto type = defineTypeTableView(table);
    if (!type || row < 0)
        return;
    adapter_->doubleClick(LibraryStructs::SelectedNode(*type, row, false));
}

bool PresetLibraryViewController::keyDown(QKeyEvent* event)
{
    const auto command = commandOf(*event);
    if (!command)
        return false;
    adapter_->runKeyCommand(*command);
    return true;
}

bool PresetLibraryViewController::eventFilter(QObject* watched, QEvent* event)
{
    for (OrvelTableView* table : {mainTableView_, secondTableView_, thirdTableView_}) {
        if (watched == table) {
            // The table's own keys go before the menu's shortcuts.
            if (event->type() == QEvent::ShortcutOverride && commandOf(*static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            if (event->type() == QEvent::KeyPress)
                return keyDown(static_cast<QKeyEvent*>(event));
            return QWidget::eventFilter(watched, event);
        }
        if (watched == table->viewport() &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
             event->type() == QEvent::MouseButtonDblClick)) {
            // The right button opens the menu on release and leaves the table's selection alone.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                return QWidget::eventFilter(watched, event);
            const auto type = defineTypeTableView(table);
            const int row = table->rowAt(static_cast<int>(mouse->position().y()));
            if (event->type() == QEvent::MouseButtonRelease && type && row >= 0)
                rightMouseUp(LibraryStructs::SelectedNode(*type, row, false), mouse);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PresetLibraryViewController::rightMouseUp(const LibraryStructs::SelectedNode& node, QMouseEvent* event)
{
    rightMouseUp(node, event ? event->globalPosition().toPoint() : QCursor::pos());
}

void PresetLibraryViewController::rightMouseUp(const LibraryStructs::SelectedNode& node, QPoint globalPosition)
{
    OrvelTableView* table = getTableView(node.tableViewType);
    if (!table || node.indexRow < 0)
        return;
    adapter_->rightMouseUp(node, selectedRows(table), globalPosition);
}

void PresetLibraryViewController::contextMenuKey(OrvelTableView* sender, int row, QPoint globalPosition)
{
    if (const auto type = defineTypeTableView(sender); type && row >= 0)
        rightMouseUp(LibraryStructs::SelectedNode(*type, row, false), globalPosition);
}

// ---- drag and drop

std::function<NodeTableCellView*(int)> PresetLibraryViewController::cellLookup(OrvelTableView* table) const
{
    return [table](int row) { return qobject_cast<NodeTableCellView*>(table->viewAtRow(row)); };
}

std::optional<PasteboardWriter> PresetLibraryViewController::pasteboardWriterForRow(OrvelTableView* table, int row)
{
    if (!dragAndDrop_ || !defineTypeTableView(table))
        return std::nullopt;
    return dragAndDrop_->pasteboardWriterForRow(defineDataForCurrent(table), selectedRows(table), row);
}

Qt::DropAction PresetLibraryViewController::validateDrop(OrvelTableView* table, const QMimeData& data, int row,
                                                         OrvelDropPosition position)
{
    if (!dragAndDrop_ || table != mainTableView_)
        return Qt::IgnoreAction;
    return dragAndDrop_->validateDrop(defineDataForCurrent(table), data, row, position, adapter_->filterIsActive,
                                      cellLookup(table));
}

bool PresetLibraryViewController::acceptDrop(OrvelTableView* table, const QMimeData& data, int, OrvelDropPosition)
{
    if (!dragAndDrop_ || table != mainTableView_)
        return false;
    const bool taken = dragAndDrop_->acceptDrop(data, cellLookup(table));
    if (taken)
        table->deselectAll();
    return taken;
}

Qt::DropActions PresetLibraryViewController::draggingEntered(QDragEnterEvent*) { return Qt::IgnoreAction; }

void PresetLibraryViewController::draggingExited(QDragLeaveEvent*) { hideSelector(mainTableView_); }

void PresetLibraryViewController::draggingEnded(QDropEvent*)
{
    if (dragAndDrop_)
        dragAndDrop_->draggingEnded();
}

void PresetLibraryViewController::dragSessionUpdated(bool dragSessionIsActive)
{
    dragSessionBorderView_->setVisible(PresetLibraryDragAndDrop::dragSessionBorderShown(dragSessionIsActive));
    if (dragSessionBorderView_->isVisible())
        dragSessionBorderView_->raise();
}

// ---- search and filter

void PresetLibraryViewController::searchPatternUpdated(const QString& text)
{
    if (search_)
        search_->searchPatternUpdated(text);
}

void PresetLibraryViewController::autocompleteUpdated(const QString& text)
{
    if (search_)
        search_->autocompleteUpdated(text);
}

void PresetLibraryViewController::searchBarWantShowFilter(FilterPopup* controller)
{
    if (search_)
        search_->searchBarWantShowFilter(controller);
}

void PresetLibraryViewController::searchPatternPedalUpdated(std::shared_ptr<UIPedalModel> pedal)
{
    if (search_)
        search_->searchPatternPedalUpdated(std::move(pedal));
}

void PresetLibraryViewController::searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect)
{
    if (search_)
        search_->searchPatternEffectUpdated(std::move(effect));
}

void PresetLibraryViewController::setCurrentSearchCategory(SearchCategory category)
{
    if (search_)
        search_->setCurrentSearchCategory(category);
}

// ---- export and import

void PresetLibraryViewController::importPresets() { adapter_->importPresets(); }

void PresetLibraryViewController::exportPresets()
{
    if (isActivePanel)
        adapter_->export_();
}

void PresetLibraryViewController::updateExportPresetsMenuItem(const AppNotification& notification)
{
    if (!PresetLibraryPanelCommands::exportFocusMovedAway(notification.userInfo))
        return;
    // The other side panel took the export command.
    mainTableView_->deselectAll();
    isActivePanel = false;
}

void PresetLibraryViewController::exportFailed()
{
    if (auto* window = delegate_.get())
        window->showExportFailed();
}

void PresetLibraryViewController::importProgress(double fraction)
{
    // The library list waits under its indicator while the file is read.
    if (fraction >= 0.0) {
        loaderOverlayPresets_->setText(
            QStringLiteral("Reading file: %1%").arg(static_cast<int>(std::floor(fraction * 100.0))));
        loaderOverlayPresets_->setShown(true);
        return;
    }
    loaderOverlayPresets_->setText(QString());
    loaderOverlayPresets_->setShown(adapter_->getSelectedTab() == 0 && adapter_->getPresetsLoading());
}

void PresetLibraryViewController::importFailed()
{
    if (auto* window = delegate_.get())
        window->showImportFailed();
}

void PresetLibraryViewController::libraryNotSaved(const QString& reason)
{
    if (auto* window = delegate_.get())
        window->showLibraryNotSaved(reason.toStdString());
}

void PresetLibraryViewController::backupIndexSetAside(const QString& keptAs)
{
    if (auto* window = delegate_.get())
        window->showBackupIndexSetAside(keptAs.toStdString());
}
