/*
 * Gives the impulse-response windows their shared life cycle, tree handling and error alert. The
 * first show, or an earlier loadWindowIfNeeded, runs windowDidLoad once, which joins the view
 * model to the window through the adapter. New data then enters at fillDeviceDataModelWithRoot,
 * goes into the tree's model, and brings the folder count, open folders and selection up to date.
 * Trees have to pass through setupOutlineView, since lookups by type and the building of cells
 * search only the trees registered there. Closing ends in windowWillClose, which runs once.
 */
#include "UI/Controllers/IRManager/IRManagerWindow.h"

#include "Controllers/IRManager/IRManagerViewModel.h"
#include "UI/Common/Sheets/AlertSheet.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/IRManager/IRWindowAdapter.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using LibraryStructs::OutlineViewType;

namespace {

// The error alert laid over a window: the title, the text in a read-only
// scrolling area and "OK"; Return or Escape close it too.
class ScrollableAlert : public QWidget {
public:
    // The alert is a child of the container but not part of its layout, so it has to size itself,
    // here and at each later resize of the container.
    ScrollableAlert(const QString& title, const QString& text, QWidget* container) : QWidget(container)
    {
        setObjectName(QStringLiteral("irScrollableAlert"));
        setAccessibleName(title);
        setGeometry(container->rect());
        container->installEventFilter(this);
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("alertPanel"));
        // A child widget doesn't paint its palette's Window colour by itself; without this the
        // cover would show through the panel.
        panel->setAutoFillBackground(true);
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, OrvelColors::activePanelControl());
        panel->setPalette(colours);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(20, 16, 20, 16);
        column->setSpacing(12);
        auto* heading = new QLabel(title, panel);
        heading->setObjectName(QStringLiteral("alertTitle"));
        heading->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
        column->addWidget(heading);
        textView = new QPlainTextEdit(panel);
        textView->setObjectName(QStringLiteral("alertText"));
        textView->setReadOnly(true);
        textView->setPlainText(text);
        // As wide as the window leaves room for, up to 400 (see place).
        textView->setFixedHeight(200);
        textView->setMinimumWidth(0);
        textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        textView->setAccessibleName(title);
        column->addWidget(textView);
        ok = OrvelButton::createDefaultButton(panel);
        ok->setObjectName(QStringLiteral("alertOkButton"));
        ok->setText(QStringLiteral("OK"));
        ok->setAccessibleName(QStringLiteral("OK"));
        ok->setFixedHeight(30);
        ok->setMinimumWidth(100);
        column->addWidget(ok, 0, Qt::AlignRight);
        connect(ok, &QPushButton::clicked, this, [this] { dismiss(); });
        panel->adjustSize();
        panel_ = panel;
        place();
        show();
        raise();
        // Focus moves into the alert, so that keys the read-only text doesn't use travel up
        // through its parents to keyPressEvent instead of going to the window below.
        textView->setFocus(Qt::OtherFocusReason);
    }

    // Hides at once but deletes later, because it is called from the button's own click signal and
    // from the alert's key handler, both still running at this point.
    void dismiss()
    {
        hide();
        deleteLater();
    }
    QPlainTextEdit* textView = nullptr;
    OrvelButton* ok = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor cover = OrvelColors::accent2();
        cover.setAlphaF(0.7f);
        painter.fillRect(rect(), cover);
    }
    // An accepted press goes no further; an ignored one would be passed on to the container under
    // the cover.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
            dismiss();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The container already has its new size when the resize event arrives, so place can read
        // it here. The event itself is passed on untouched.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        return QWidget::eventFilter(watched, event);
    }

private:
    void place()
    {
        // The filter is installed before panel_ is set, hence the test for null.
        if (!parentWidget() || !panel_)
            return;
        setGeometry(parentWidget()->rect());
        // The panel fits inside the window that shows it: 440 wide where
        // there is room, else the window's width less a margin each side.
        constexpr int widest = 440;
        constexpr int margin = 16;
        // In a container 360 wide the panel gets min(440, 360 - 32) = 328 and sits at x = 16; in
        // one 600 wide it gets 440 and sits at x = 80. The panel's own minimum wins if it is
        // larger. The width is fixed first, so that adjustSize works out the height for it.
        panel_->setFixedWidth(std::max(panel_->minimumSizeHint().width(), std::min(widest, width() - 2 * margin)));
        panel_->adjustSize();
        panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
    }
    QWidget* panel_ = nullptr;
};

} // namespace

IRWindowBase::IRWindowBase(const QString& className, QWidget* parent) : WindowController(className, parent)
{
    scheduleAfter = [this](int milliseconds, std::function<void()> task) {
        // With the window as the timer's context, a task still waiting when the window is
        // destroyed is dropped.
        QTimer::singleShot(milliseconds, this, std::move(task));
    };
    // Subclasses lay out their widgets in content_, and alerts cover it; the outer layout keeps it
    // as large as the window.
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("mainView"));
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content_);
}

IRWindowBase::~IRWindowBase() = default;

void IRWindowBase::loadWindowIfNeeded()
{
    if (loaded_)
        return;
    // Set before the call, so that a nested call made while loading returns at once. Loading isn't
    // done in the constructor, where a subclass's windowDidLoad would not yet be reached.
    loaded_ = true;
    windowDidLoad();
}

void IRWindowBase::windowDidLoad()
{
    // The view model has to be in place before the first load: loaded_ is already set, so
    // loadWindowIfNeeded won't come back here to connect one that is set later.
    if (!viewModel_)
        return;
    // The window holds the bridge, while the bridge holds only a QPointer to the window, so the
    // two don't keep each other alive.
    bridge_ = std::make_shared<IRWindows::WindowAdapter>(this);
    viewModel_->getAdapter().setDelegate(bridge_);
}

void IRWindowBase::showEvent(QShowEvent* event)
{
    loadWindowIfNeeded();
    WindowController::showEvent(event);
}

void IRWindowBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), OrvelColors::inactivePanelControl());
}

void IRWindowBase::closeEvent(QCloseEvent* event)
{
    // The user's close waits while an upload is shown; the main window's
    // toggle closes all the same.
    if (event->spontaneous() && !closable_) {
        // Only a close from the window system is spontaneous; a call of close() in the program
        // isn't, and passes even while closable_ is false.
        ++refusedCloses_;
        event->ignore();
        return;
    }
    event->accept();
    // A further close is accepted too, but windowWillClose, which tells the view model and others,
    // isn't run a second time.
    if (closed_)
        return;
    closed_ = true;
    windowWillClose();
}

void IRWindowBase::routerClose()
{
    if (viewModel_)
        viewModel_->close();
}

// Registers a tree and connects its saved state. The view needs its model by now, because Qt gives
// a view a new selection model with each new model, and the connection below would stay with the
// old one. Set autosaveName before this call, as the closing reloadData reads it to reopen
// folders.
void IRWindowBase::setupOutlineView(IROutlineView* view)
{
    trees_.push_back(view);
    view->autosaveExpandedItems = true;
    view->persistentKey = [view](const QModelIndex& index) -> std::optional<QString> {
        // The url serves as the key that outlives a reload; a node without one is not remembered.
        const IRManagerNode* node = view->treeModel()->nodeAt(index);
        if (!node || !node->url)
            return std::nullopt;
        return QString::fromStdString(*node->url);
    };
    // Keeps the stored rows equal to the selection, so that reloadData can put it back. Trees
    // without a store of their own are passed over.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, view] {
        if (auto* stored = selectedNodesFor(view))
            *stored = view->selectedRows();
    });
    reloadData(view);
}

std::optional<OutlineViewType> IRWindowBase::defineTypeOutlineView(const QObject* view) const
{
    // The test for null matters: while no tree exists the member is null as well, and a null
    // argument would otherwise count as the pedal's tree.
    if (view && view == deviceMemoryOutlineView)
        return OutlineViewType::deviceMemory;
    return std::nullopt;
}

std::optional<OutlineViewType> IRWindowBase::defineTypeSearchBar(const IRManagerSearchBar* bar) const
{
    if (bar && bar == deviceMemorySearchBar)
        return OutlineViewType::deviceMemory;
    return std::nullopt;
}

IROutlineView* IRWindowBase::getOutlineView(OutlineViewType type) const
{
    // A tree of unknown type yields nullopt, which equals no type, so it is skipped.
    for (IROutlineView* view : trees_)
        if (defineTypeOutlineView(view) == type)
            return view;
    return nullptr;
}

std::optional<std::set<int>>* IRWindowBase::selectedNodesFor(const IROutlineView* view)
{
    return view && view == deviceMemoryOutlineView ? &deviceMemorySelectedNodes : nullptr;
}

IRManagerNodeList IRWindowBase::getIRManagerNodeData(const IROutlineView* view, const std::set<int>& rows) const
{
    IRManagerNodeList nodes;
    if (!view)
        return nodes;
    // The set is sorted, so the nodes come in rising row order. Rows without a node are left out,
    // and the result can be shorter than the set.
    for (const int row : rows)
        if (auto node = view->treeModel()->sharedNodeAt(view->indexAtRow(row)))
            nodes.push_back(std::move(node));
    return nodes;
}

void IRWindowBase::fillDeviceDataModelWithRoot(IRManagerNodePtr root)
{
    if (!deviceMemoryOutlineView)
        return;
    deviceMemoryOutlineView->treeModel()->setRoot(std::move(root));
    deviceDataModelUpdated();
}

void IRWindowBase::deviceDataModelUpdated()
{
    updateFoldersCount();
    reloadData(deviceMemoryOutlineView);
}

void IRWindowBase::updateFoldersCount()
{
    if (!deviceMemoryOutlineView || !deviceMemorySearchBar)
        return;
    // Only the top level is counted; folders further down don't use up the limit.
    int folders = 0;
    for (const auto& node : deviceMemoryOutlineView->treeModel()->topLevel())
        if (node->isFolder)
            ++folders;
    deviceMemoryFoldersCount = folders;
    QLabel* count = deviceMemorySearchBar->foldersCountTextField;
    count->setText(QStringLiteral("%1/%2").arg(folders).arg(deviceMemoryMaxFoldersCount));
    // With a limit of 10, nine folders show "9/10" and leave the button enabled; the tenth shows
    // "10/10", turns the text red and disables it.
    const bool room = folders < deviceMemoryMaxFoldersCount;
    deviceMemorySearchBar->createFolderButton->setEnabled(room);
    QPalette colours = count->palette();
    colours.setColor(QPalette::WindowText, room ? OrvelColors::defaultTextColor() : OrvelColors::redCrl9());
    count->setPalette(colours);
}

void IRWindowBase::expandAllInDeviceOutlineView()
{
    if (deviceMemoryOutlineView)
        deviceMemoryOutlineView->expandEverything();
}

// Restores the open folders first and the selection second. Rows are stored as numbers, not nodes,
// so they point at the same entries only once the tree has its former shape again.
void IRWindowBase::reloadData(IROutlineView* view)
{
    if (!view)
        return;
    if (view->autosaveExpandedItems && !view->autosaveName.isEmpty()) {
        const IRTreeModel* model = view->treeModel();
        for (const QString& key : view->rememberedExpandedItems()) {
            // Only folders of the top level come back open.
            for (const auto& node : model->topLevel())
                if (node->url && QString::fromStdString(*node->url) == key) {
                    view->expand(model->indexOf(node.get()));
                    break;
                }
        }
    }
    if (!defineTypeOutlineView(view))
        return;
    if (auto* stored = selectedNodesFor(view); stored && *stored) {
        // Copied because selectRows can fire selectionChanged, whose handler overwrites the stored
        // set while its rows are still being selected.
        const std::set<int> rows = **stored;
        view->selectRows(rows);
    }
}

std::unique_ptr<OutlineCellView> IRWindowBase::cellFor(const QModelIndex& index)
{
    IROutlineView* view = nullptr;
    // An index knows only its model, so the tree is found by comparing models. An index from
    // elsewhere gets no cell.
    for (IROutlineView* candidate : trees_)
        if (candidate->treeModel() == index.model())
            view = candidate;
    if (!view)
        return nullptr;
    const IRManagerNode* node = view->treeModel()->nodeAt(index);
    const auto type = defineTypeOutlineView(view);
    if (!node || !type)
        return nullptr;
    const bool pedal = *type == OutlineViewType::deviceMemory;
    const QString name = QString::fromStdString(node->name);
    std::unique_ptr<OutlineCellView> cell;
    if (node->isFolder) {
        auto folder = std::make_unique<FolderOutlineCellView>();
        folder->setupCell(name, static_cast<int>(node->childrens.size()), pedal, deviceMemoryMaxFilesInFolderCount);
        cell = std::move(folder);
    } else {
        auto file = std::make_unique<FileOutlineCellView>();
        if (!pedal) {
            file->setupCell(name, QStringLiteral(" "));
        } else {
            file->setupCell(name, QString());
            file->isFinal = node->isFinal;
            // A file shows as active only if the window displays such marks at all and the node is
            // marked.
            file->setActive(filesShowActiveMark() && node->isActive);
        }
        cell = std::move(file);
    }
    cell->delegate = this;
    cell->outlineViewType = type;
    cell->outlineView = view;
    cell->index = index;
    cell->uuid = node->uuid;
    return cell;
}

std::optional<BackOutlineCellView> IRWindowBase::rowViewFor(const QModelIndex& index)
{
    // The cast gives null for an invalid index and for another kind of model, and both end in
    // nullopt. Folders are never drawn active, whatever their node says.
    const auto* model = qobject_cast<const IRTreeModel*>(index.model());
    const IRManagerNode* node = model ? model->nodeAt(index) : nullptr;
    if (!node)
        return std::nullopt;
    BackOutlineCellView row;
    row.setupCell(node->isFolder);
    row.setActive(node->isFolder ? false : node->isActive);
    return row;
}

void IRWindowBase::showPedalDataError(const QString& error)
{
    showScrollableAlert(QStringLiteral("Error Information"), error);
}

// Clears alerts and sheets in all windows of the application, not just this one. The scrollable
// alert is found by its object name, which must match the one set in its constructor, as the class
// has no Q_OBJECT to search by type.
void IRWindowBase::closeAllAlertOrSheetWindows()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (auto* sheet : top->findChildren<AlertSheet*>()) {
            sheet->hide();
            sheet->deleteLater();
        }
        for (auto* alert : top->findChildren<QWidget*>(QStringLiteral("irScrollableAlert"))) {
            alert->hide();
            alert->deleteLater();
        }
    }
}

void IRWindowBase::showScrollableAlert(const QString& title, const QString& text)
{
    // Must come before the new alert is made, which would otherwise be found by its name and
    // removed too.
    closeAllAlertOrSheetWindows();
    // The parent, content_, owns the alert, which goes with it unless dismissed earlier.
    new ScrollableAlert(title, text, content_);
}
