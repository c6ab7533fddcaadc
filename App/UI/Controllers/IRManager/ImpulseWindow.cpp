/*
 * Shows the pedal's impulses for one reverb channel and lets the user pick one with a single
 * click. A click on a file passes its uuid to the view model and closes the window, which closes
 * the view model and then tells the delegate. Sorting and filtering go straight to the view model,
 * and the tree is refilled through the base class.
 */
#include "UI/Controllers/IRManager/IRManagerWindow.h"

#include "Controllers/IRManager/IRManagerViewModel.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QVBoxLayout>

ImpulseWindow::ImpulseWindow(QWidget* parent) : IRWindowBase(QStringLiteral("ImpulseWindow"), parent)
{
    resize(360, 480);
    setMinimumSize(300, 320);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    deviceMemorySearchBar = new IRManagerSearchBar(content_);
    deviceMemorySearchBar->setObjectName(QStringLiteral("deviceMemorySearchBar"));
    column->addWidget(deviceMemorySearchBar);
    deviceMemoryOutlineView = new IROutlineView(LibraryStructs::OutlineViewType::deviceMemory, this, content_);
    deviceMemoryOutlineView->setDragDropMode(QAbstractItemView::NoDragDrop);
    deviceMemoryOutlineView->setAcceptDrops(false);
    deviceMemoryOutlineView->setDragEnabled(false);
    column->addWidget(deviceMemoryOutlineView, 1);
}

void ImpulseWindow::setChannelIndex(std::int32_t index)
{
    channelIndex_ = index;
    // Loads even before the window is shown, so the view model must be set before this call. The
    // index goes into the title as it is: 2 gives "Reverb 2: Impulse".
    loadWindowIfNeeded();
    setWindowTitle(QStringLiteral("Reverb %1: Impulse").arg(index));
}

void ImpulseWindow::windowDidLoad()
{
    // The base connects the adapter first, so that it is in place when the view model is asked for
    // data.
    IRWindowBase::windowDidLoad();
    if (viewModel_)
        viewModel_->initialDataLoad(false);
    // Hidden rather than removed, since updateFoldersCount still sets the state of
    // createFolderButton.
    deviceMemorySearchBar->createFolderButton->hide();
    deviceMemorySearchBar->reorderButton->hide();
    deviceMemorySearchBar->setDelegate(this);
    // The name must be set before setupOutlineView, whose reloadData skips reopening folders while
    // it is empty.
    deviceMemoryOutlineView->autosaveName = QStringLiteral("deviceMemoryAutosaveName");
    deviceMemoryOutlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    setupOutlineView(deviceMemoryOutlineView);
    deviceMemoryOutlineView->onClick = [this] { singleClickDeviceMemoryOutlineView(); };
}

void ImpulseWindow::windowWillClose()
{
    routerClose();
    if (delegate)
        delegate->closeImpulseWindow();
}

void ImpulseWindow::singleClickDeviceMemoryOutlineView()
{
    const std::set<int> rows = deviceMemoryOutlineView->selectedRows();
    if (rows.empty())
        return;
    // Single selection leaves at most one row in the set, so the first is the one clicked. A
    // folder leaves the window open.
    const IRManagerNode* node =
        deviceMemoryOutlineView->treeModel()->nodeAt(deviceMemoryOutlineView->indexAtRow(*rows.begin()));
    if (!node || node->isFolder)
        return;
    // The choice is sent before close(), which leads through windowWillClose to the view model's
    // own close.
    if (viewModel_)
        viewModel_->setActiveIRWithNodeUUID(node->uuid.value_or(std::string()), true);
    close();
}

void ImpulseWindow::sort(IRManagerSearchBar* bar)
{
    if (bar == deviceMemorySearchBar && viewModel_)
        viewModel_->sortDeviceMemory();
}

void ImpulseWindow::filter(IRManagerSearchBar* bar, const QString& text)
{
    if (bar == deviceMemorySearchBar && viewModel_)
        viewModel_->filterDeviceMemory(text.toStdString());
}

void ImpulseWindow::showPedalDataError(const QString& error)
{
    showScrollableAlert(QStringLiteral("Information"), error);
}
