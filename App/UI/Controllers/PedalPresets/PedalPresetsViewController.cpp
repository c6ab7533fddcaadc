/*
 * Shows the preset slots in a table and turns keys, clicks, drags and menu commands into calls on
 * the adapter, which holds the row list and does the work. It comes to life in loadViewIfNeeded,
 * once a presenter is set; after that the adapter reports back through the delegate methods, which
 * reload the table or a row. A row is a place in the adapter's list and can differ from the preset
 * number its slot carries. While reloading_ is set, selection changes are not told to the adapter.
 * The favourites' title and frame lie over the table and are moved by hand as it scrolls.
 */
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Seams/MenuManager.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Models/PasteboardTypes.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCells.h"
#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Common/Support/KeyMatch.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

const QString PedalPresetsViewController::idPresetRow = QStringLiteral("PedalPresetRowView");

namespace {

// A frame of one colour around the view; the pointer goes through it.
class BorderView : public QWidget {
public:
    BorderView(QColor color, int width, QWidget* parent) : QWidget(parent), color_(std::move(color)), width_(width)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A pen is centred on its path, so the rectangle shrinks by half the pen's width to keep
        // the whole stroke inside: a width of 1 gives 0.5, a width of 2 gives 1.
        const double half = width_ / 2.0;
        painter.setPen(QPen(color_, width_));
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }

private:
    QColor color_;
    int width_;
};

// The drop marker over the rows a drop will replace.
class DropMarker : public QWidget {
public:
    explicit DropMarker(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor fill = OrvelColors::yellowAccent1();
        fill.setAlphaF(0.15f);
        painter.fillRect(rect(), fill);
        painter.setPen(QPen(OrvelColors::yellowAccent1(), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// The table speaks in QList and the adapter in std::vector; the order of the rows is kept.
std::vector<int> rowsOf(const QList<int>& rows) { return std::vector<int>(rows.begin(), rows.end()); }

} // namespace

// ---- the table

void PedalPresetsTableView::copy()
{
    // Unset until setupTableView has run, and then this is a no-op.
    if (onCopy)
        onCopy();
}

void PedalPresetsTableView::paste()
{
    if (onPaste)
        onPaste();
}

void PedalPresetsTableView::setTopInset(int inset)
{
    // The table keeps its viewport below its column header: an empty header
    // of that height is the room, drawn over by the favourites' title.
    QHeaderView* header = horizontalHeader();
    // With clickable sections, a press on this header would select the whole column.
    header->setSectionsClickable(false);
    header->setStyleSheet(QStringLiteral("QHeaderView, QHeaderView::section { background: %1; border: none; }")
                              .arg(OrvelColors::activePanelControl().name()));
    header->setFixedHeight(inset);
    // An inset of 0 hides the header, so the rows begin at the table's top edge.
    header->setVisible(inset > 0);
}

bool PedalPresetsTableView::event(QEvent* event)
{
    // Control with C, V or R belongs to the list, not to the menu's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int scan = static_cast<int>(key->nativeScanCode());
        const bool ours = keyIs(scan, key->key(), PedalPresetsViewController::scanCodeC, Qt::Key_C) ||
                          keyIs(scan, key->key(), PedalPresetsViewController::scanCodeV, Qt::Key_V) ||
                          keyIs(scan, key->key(), PedalPresetsViewController::scanCodeR, Qt::Key_R);
        if (ours && (key->modifiers() & Qt::ControlModifier)) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which then
            // reaches keyPressEvent, instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    return OrvelTableView::event(event);
}

void PedalPresetsTableView::keyPressEvent(QKeyEvent* event)
{
    // The callback set in setupTableView answers true for C, V and R even when the list does
    // nothing with them, so the base class does not get those while Control is held.
    if ((event->modifiers() & Qt::ControlModifier) && onKey && onKey(event)) {
        event->accept();
        return;
    }
    OrvelTableView::keyPressEvent(event);
}

// ---- the controller

PedalPresetsViewController::PedalPresetsViewController(QWidget* parent) : QWidget(parent)
{
    // The constructor just builds and styles the child widgets; the adapter is not asked for
    // anything before loadViewIfNeeded.
    setObjectName(QStringLiteral("PedalPresetsViewController"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, OrvelColors::activePanelControl());
    setPalette(palette);

    tableView_ = new PedalPresetsTableView(this);
    tableView_->setObjectName(QStringLiteral("pedalPresetsTableView"));
    tableView_->setAccessibleName(tr("Pedal presets"));
    tableView_->setFrameShape(QFrame::NoFrame);
    QPalette tablePalette = tableView_->palette();
    tablePalette.setColor(QPalette::Base, OrvelColors::activePanelControl());
    // The cells are told of the selection through setSelected, so the table's own highlight is
    // kept invisible.
    tablePalette.setColor(QPalette::Highlight, Qt::transparent);
    tablePalette.setColor(QPalette::Window, OrvelColors::activePanelControl());
    tableView_->setPalette(tablePalette);

    favoriteHeaderView_ = new QWidget(this);
    favoriteHeaderView_->setObjectName(QStringLiteral("favoriteHeaderView"));
    favoriteHeaderView_->setAutoFillBackground(true);
    favoriteHeaderView_->setPalette(palette);
    favoriteLabel_ = new OrvelTextField(favoriteHeaderView_);
    favoriteLabel_->setObjectName(QStringLiteral("favoriteLabel"));
    favoriteLabel_->setupAsStaticField();
    favoriteLabel_->setStringValue(QStringLiteral("FAVORITES"));
    favoriteLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    favoriteBorderFrame_ = new BorderView(OrvelColors::borderGray(), 1, this);
    favoriteBorderFrame_->setObjectName(QStringLiteral("favoriteBorderFrame"));

    placeholderText_ = new OrvelTextField(this);
    placeholderText_->setObjectName(QStringLiteral("placeholderText"));
    placeholderText_->setupAsStaticField();
    placeholderText_->setStringValue(QStringLiteral("NO PRESETS"));
    placeholderText_->setAlignment(Qt::AlignCenter);
    placeholderText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeholderText_->hide();
    readFailureText_ = new QLabel(this);
    readFailureText_->setObjectName(QStringLiteral("readFailureText"));
    readFailureText_->setAlignment(Qt::AlignCenter);
    readFailureText_->setWordWrap(true);
    readFailureText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    readFailureText_->hide();

    dropSelector_ = new DropMarker(this);
    dropSelector_->setObjectName(QStringLiteral("dropSelector"));
    dragSessionBorderView_ = new BorderView(OrvelColors::yellowAccent1(), 2, this);
    dragSessionBorderView_->setObjectName(QStringLiteral("dragSessionBorderView"));
    loaderOverlay_ = new LoaderOverlayView(this);
    hideSelector();
}

PedalPresetsViewController::~PedalPresetsViewController()
{
    // The notification centre and the adapter both know this object by address, so both must let
    // go of it before it is destroyed. The adapter is unset if the view was never loaded.
    AppNotificationCenter::defaultCenter().removeObserver(this);
    if (adapter_)
        adapter_->setDelegate(nullptr);
}

void PedalPresetsViewController::showEvent(QShowEvent* event)
{
    // Returns at once if the view is loaded already or has no presenter yet; in the second case a
    // later call can still load it.
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

// ---- PedalPresetsPage

RightPedalPanelDelegate* PedalPresetsViewController::readWriteHandler() const
{
    // Null until a presenter is set. The same adapter object serves here and in backupRunner, in
    // two delegate roles.
    return presenter ? presenter->getAdapter() : nullptr;
}

CreateBackupViewControllerDelegate* PedalPresetsViewController::backupRunner() const
{
    return presenter ? presenter->getAdapter() : nullptr;
}

void PedalPresetsViewController::setBackupSheet(PedalPresetsBackupAdapterDelegate* sheet)
{
    // Without a presenter the sheet is not remembered, so the presenter has to be set before this
    // call.
    if (PedalPresetsAdapter* adapter = presenter ? presenter->getAdapter() : nullptr)
        adapter->setBackupDelegate(sheet);
}

void PedalPresetsViewController::loadViewIfNeeded()
{
    // Loads once. A call that comes before the presenter is set leaves loaded_ false, so it does
    // not use up the one chance.
    if (loaded_ || !presenter)
        return;
    loaded_ = true;
    adapter_ = presenter->getAdapter();
    // The callback is kept outside this object, so it holds a guarded pointer and does nothing
    // once the view is gone.
    QPointer<PedalPresetsViewController> self(this);
    presenter->bindShowLoaderAction([self](bool isLoading) {
        if (self)
            self->loadingStateUpdated(isLoading);
    });
    // Set before the read is requested, so that whatever the read reports has a receiver.
    adapter_->setDelegate(this);
    presenter->pedalPresetReadRequest();
    setupTableView();
    subscribeNotifications();
    // Judged by the whole list for now; updateFavoriteFrame later decides by the number of
    // favourites.
    updateFavoriteFrameVisibility(adapter_->getPresetList().empty());
    loaderOverlay_->setupInto(this);
    dragSessionBorderView_->hide();
    favoriteLabel_->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    QPalette titleColour = favoriteLabel_->palette();
    titleColour.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    favoriteLabel_->setPalette(titleColour);
    placeholderText_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette placeholderColour = placeholderText_->palette();
    placeholderColour.setColor(QPalette::Text, QColor::fromRgbF(1, 1, 1, 0.5f));
    placeholderText_->setPalette(placeholderColour);
    readFailureText_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette failureColour = readFailureText_->palette();
    failureColour.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.5f));
    readFailureText_->setPalette(failureColour);
    // The favourites' title and frame are not part of the table's content, so a scroll does not
    // carry them along by itself.
    connect(tableView_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollViewBoundsChange(); });
    layoutViews();
}

void PedalPresetsViewController::setupTableView()
{
    registerPedalPresetCells();
    // viewForRow asks for cells by these two ids, so both are registered before the data source is
    // set.
    registerCell(tableView_, PedalPresetCells::presetCellId());
    registerCell(tableView_, PedalPresetCells::loaderCellId());
    tableView_->setOrvelDelegate(this);
    tableView_->setRowHeight(defaultHeightCell);
    tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView_->setDataSource(this);
    tableView_->setAcceptDrops(true);
    tableView_->viewport()->setAcceptDrops(true);
    // The filter sees the viewport's mouse events before the table does, which is what lets
    // eventFilter keep right clicks away from the selection.
    tableView_->viewport()->installEventFilter(this);
    // Takes the same steps as Control+C in keyDown: the shown selection is stored first, then the
    // adapter is asked whether these rows may be copied.
    tableView_->onCopy = [this] {
        syncSelection();
        if (adapter_ && adapter_->getShortcutsEnabled(rowsOf(tableView_->selectedRowIndexes())).copy)
            adapter_->copy_();
    };
    tableView_->onPaste = [this] {
        syncSelection();
        if (adapter_ && adapter_->getShortcutsEnabled(rowsOf(tableView_->selectedRowIndexes())).paste)
            adapter_->paste();
    };
    tableView_->onKey = [this](QKeyEvent* key) {
        return keyDown(static_cast<int>(key->nativeScanCode()), key->key(), key->modifiers());
    };
}

void PedalPresetsViewController::subscribeNotifications()
{
    // The subscriptions are all made with this object as the observer, and the destructor's single
    // removeObserver call relies on that.
    auto& center = AppNotificationCenter::defaultCenter();
    for (const QString& name :
         {NotificationName::rightPanelDidResize, NotificationName::rightPanelFrameWasAffectedByLeftPanel})
        center.addObserver(this, name, &PedalPresetsViewController::containerDidResize);
    center.addObserver(this, NotificationName::exportPresetsChangeState,
                       &PedalPresetsViewController::updateExportPresetsMenuItem);
    center.addObserver(this, NotificationName::exportPresets, [this](const AppNotification&) { exportPresets(); });
}

void PedalPresetsViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void PedalPresetsViewController::layoutViews()
{
    // Reads topConstraintFavoriteFrame_ and favoriteHeight_, so whoever changes either must set it
    // first and then call this.
    const int w = width();
    tableView_->setGeometry(rect());
    favoriteHeaderView_->setGeometry(0, static_cast<int>(topConstraintFavoriteFrame_), w, favoriteTitleHeight);
    favoriteLabel_->setGeometry(12, 0, w - 24, favoriteTitleHeight);
    // The frame keeps its top edge under the title and shrinks from below as the list scrolls up.
    favoriteBorderFrame_->setGeometry(0, favoriteTitleHeight, w, static_cast<int>(favoriteHeight_));
    placeholderText_->setGeometry(0, (height() - 30) / 2, w, 30);
    // In a view narrower than 32 the width would turn negative; it is held at 0.
    readFailureText_->setGeometry(16, (height() - 80) / 2, std::max(0, w - 32), 80);
    dragSessionBorderView_->setGeometry(rect());
    // The widget raised last lies on top: the title covers the frame, the drop marker covers both,
    // and the loader covers everything. A new overlay has to take its place in this order.
    favoriteBorderFrame_->raise();
    favoriteHeaderView_->raise();
    dropSelector_->raise();
    dragSessionBorderView_->raise();
    placeholderText_->raise();
    readFailureText_->raise();
    loaderOverlay_->raise();
}

// ---- refresh and favourites

const PedalPresetCellModelPtr* PedalPresetsViewController::entry(int row) const
{
    // Gives null for a row outside the list, such as the loading row at its end, and for a null
    // record, so callers test the result before reading the slot. The pointer leads into the
    // adapter's list and must not be kept while that list changes.
    if (!adapter_)
        return nullptr;
    const auto& rows = adapter_->getPresetList();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || !rows[static_cast<std::size_t>(row)])
        return nullptr;
    return &rows[static_cast<std::size_t>(row)];
}

bool PedalPresetsViewController::loadingRow(int row) const
{
    // The loading row comes right after the last record: with 40 records read it is row 40, and
    // numberOfRows gives 41. An empty list has no such row, because loadingStateUpdated shows the
    // state over the whole view instead.
    return adapter_ && adapter_->getLoadingState() && !adapter_->getPresetList().empty() &&
           row == static_cast<int>(adapter_->getPresetList().size());
}

PedalPresetTableCellView* PedalPresetsViewController::cellAtRow(int row) const
{
    // Null where the row has no preset cell, as with the loading row, so callers test for it.
    return qobject_cast<PedalPresetTableCellView*>(tableView_->viewAtRow(row));
}

int PedalPresetsViewController::getIndexCurrentPreset() { return presenter ? presenter->getIndexCurrentPreset() : -1; }

void PedalPresetsViewController::updateTableView()
{
    QList<int> rows = tableView_->selectedRowIndexes();
    const QList<int> before = rows;
    // The current preset is looked up just when nothing is selected; a selection the user made is
    // not overridden by it. The value -1 stands for no row to add.
    const int current = rows.isEmpty() ? getIndexCurrentPreset() : -1;
    // Reloading and reselecting can both change the selection, so selectionDidChange is held back
    // until both are done and the outcome can be compared with the start.
    reloading_ = true;
    tableView_->reloadData();
    // Checked after the reload, since the list may now have fewer rows than before.
    if (rows.isEmpty() && current >= 0 && current < tableView_->numberOfRows())
        rows.append(current);
    tableView_->selectRowIndexes(rows);
    reloading_ = false;
    // The cells made by the reload learn the selection; a selection that
    // changed is told as the user's would be.
    refreshVisibleCells();
    if (rows != before)
        selectionDidChange(tableView_);
    updateFavoriteFrame();
}

void PedalPresetsViewController::refreshVisibleCells()
{
    const QList<int> selected = tableView_->selectedRowIndexes();
    const int active = adapter_ ? adapter_->getActivePreset() : -1;
    for (int row = 0; row < tableView_->numberOfRows(); ++row)
        if (PedalPresetTableCellView* cell = cellAtRow(row)) {
            cell->setSelected(selected.contains(row));
            // Compared by preset number and not by row, so the mark stays on the right slot when a
            // filter leaves rows out.
            cell->setActive(cell->model() && cell->model()->presetNumber == active);
        }
}

void PedalPresetsViewController::updateFavoriteFrame()
{
    // The frame is sized from this count alone, which needs the favourites to stand together at
    // the top of the list.
    int count = 0;
    if (adapter_)
        for (const auto& row : adapter_->getPresetList())
            if (row && row->favoriteSlot)
                ++count;
    const double height = updateFavoriteHeightFrame(count);
    updateFavoriteTitleFrame(height);
    updateFavoriteFrameVisibility(count == 0);
}

double PedalPresetsViewController::updateFavoriteHeightFrame(int count)
{
    const double base = count * static_cast<double>(defaultHeightCell);
    // With three favourites and rows 30 high, a scroll offset of 50 gives 90 - 50 = 40, the part
    // of the frame still in view. An offset of 100 gives -10: the frame's height stops at 0, but
    // the negative value is returned so that the title can move.
    const double height = base - scrollYOffset_;
    favoriteHeight_ = std::max(height, 0.0);
    layoutViews();
    return height;
}

void PedalPresetsViewController::updateFavoriteTitleFrame(double height)
{
    // A negative height tells how far the last favourite has gone past the title's lower edge, and
    // the title slides up by that much: -10 puts it at y -10. It stops at its own height, where it
    // is fully out of view; 0 or more leaves it in place.
    topConstraintFavoriteFrame_ = height < 0 ? std::max(height, -static_cast<double>(favoriteTitleHeight)) : 0;
    layoutViews();
}

void PedalPresetsViewController::updateFavoriteFrameVisibility(bool isEmpty)
{
    favoriteBorderFrame_->setVisible(!isEmpty);
    favoriteHeaderView_->setVisible(!isEmpty);
    // Without favourites the title's room goes back to the rows.
    setTopInset(isEmpty ? 0 : favoriteTitleHeight);
}

void PedalPresetsViewController::setTopInset(int inset)
{
    // A scroll leads here through updateFavoriteFrame, so an unchanged inset is left alone rather
    // than styling the header anew at each step.
    if (topInset_ == inset)
        return;
    topInset_ = inset;
    tableView_->setTopInset(inset);
}

void PedalPresetsViewController::scrollViewBoundsChange()
{
    // The value is used as pixels, which needs the table to scroll by pixel and not by row.
    const double position = tableView_->verticalScrollBar()->value();
    // Stored before the update below, which works out the frame's height from it.
    scrollYOffset_ = position;
    updateFavoriteFrame();
    // A marker over rows stays on them; a parked one stays parked.
    const double delta = position - scrollViewPrev_;
    scrollViewPrev_ = position;
    if (dropSelector_->y() >= 0)
        dropSelector_->move(0, static_cast<int>(dropSelector_->y() - delta));
}

// The marker is parked above the view with no size. scrollViewBoundsChange takes a negative y to
// mean parked, so another way of hiding it would need a change there too.
void PedalPresetsViewController::hideSelector() { dropSelector_->setGeometry(0, -100, 0, 0); }

void PedalPresetsViewController::loadingStateUpdated(bool isLoading)
{
    // With an empty list exactly one message shows: the loader while reading, the failure text if
    // that read stopped, or the placeholder once loading is over. With rows in the list none of
    // them shows, and the loading row tells the state.
    const bool empty = !adapter_ || adapter_->getPresetList().empty();
    // A read stopped short before its first slot says why in place of the spinner.
    const QString failure = adapter_ && isLoading ? adapter_->getLoadingFailure() : QString();
    readFailureText_->setText(failure);
    loaderOverlay_->setShown(isLoading && empty && failure.isEmpty());
    readFailureText_->setVisible(!failure.isEmpty() && empty);
    placeholderText_->setVisible(!isLoading && empty);
    if (searchBarView)
        searchBarView->setIsEnabled(!isLoading);
}

// ---- keys and mouse

bool PedalPresetsViewController::keyDown(int scanCode, int key, Qt::KeyboardModifiers modifiers)
{
    const bool c = keyIs(scanCode, key, scanCodeC, Qt::Key_C);
    const bool v = keyIs(scanCode, key, scanCodeV, Qt::Key_V);
    const bool r = keyIs(scanCode, key, scanCodeR, Qt::Key_R);
    // False hands the key back to the table's usual handling.
    if (!c && !v && !r)
        return false;
    // Control alone; with Shift or Alt the key does nothing.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier || !adapter_)
        return true;
    // The adapter's copy_, paste and rename(true) are given no rows, so the selection has to be
    // stored before they run.
    syncSelection();
    const auto flags = adapter_->getShortcutsEnabled(rowsOf(tableView_->selectedRowIndexes()));
    if (c && flags.copy)
        adapter_->copy_();
    else if (v && flags.paste)
        adapter_->paste();
    else if (r && flags.rename)
        adapter_->rename(true);
    return true;
}

void PedalPresetsViewController::syncSelection()
{
    // The keys act on the rows the table shows selected, whatever the pedal
    // reported since.
    const QList<int> rows = tableView_->selectedRowIndexes();
    // An empty selection is not stored here, so the rows the adapter already has stay as they are.
    if (adapter_ && !rows.isEmpty())
        adapter_->storeSelectedRows(rowsOf(rows));
}

bool PedalPresetsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The right button opens the menu on release and leaves the selection alone.
    if (watched == tableView_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // A press or double click is swallowed without effect. Below the last row rowAt gives
            // -1, which rightMouseUp ignores.
            if (event->type() == QEvent::MouseButtonRelease)
                rightMouseUp(tableView_->rowAt(static_cast<int>(mouse->position().y())),
                             mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PedalPresetsViewController::rightClick(OrvelTableView*, int row, QMouseEvent* event)
{
    // Without an event the pointer's present position on the screen is used.
    rightMouseUp(row, event ? event->globalPosition().toPoint() : QCursor::pos());
}

void PedalPresetsViewController::contextMenuKey(OrvelTableView*, int row, QPoint globalPosition)
{
    rightMouseUp(row, globalPosition);
}

void PedalPresetsViewController::rightMouseUp(int row, QPoint globalPosition)
{
    if (row < 0 || !adapter_)
        return;
    // A click inside the selection acts on all of it, a click outside on the clicked row alone.
    // With rows 2 and 3 selected, a click on 3 passes 2 and 3, while a click on 7 passes just 7;
    // the table's own selection is not changed here.
    std::vector<int> rows = rowsOf(tableView_->selectedRowIndexes());
    adapter_->setRightClickIndex(row);
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) {
        rows = {row};
        adapter_->storeSelectedRows(rows);
    }
    adapter_->rightClickWithSelected(rows, globalPosition);
}

void PedalPresetsViewController::doubleAction(OrvelTableView*, int row) { doubleClickRow(row); }

QString PedalPresetsViewController::accessibleText(OrvelTableView*, int row)
{
    if (loadingRow(row))
        return tr("Loading");
    const auto* record = entry(row);
    if (!record)
        return {};
    const auto& slot = **record;
    // A reserved slot is read by its name even if it is marked empty; without a name, just the
    // label and a space are left.
    const QString name =
        slot.isEmpty && !slot.isReserved ? QStringLiteral("EMPTY") : slot.presetName.value_or(QString());
    return PedalPresetTableCellView::slotLabel(slot.presetNumber, slot.pedalType) + QLatin1Char(' ') + name;
}

void PedalPresetsViewController::doubleClickRow(int row)
{
    // The adapter is given the preset number here, not the row. A row without a record, such as
    // the loading row, does nothing.
    if (const auto* record = entry(row))
        adapter_->doubleClickRow((*record)->presetNumber);
}

void PedalPresetsViewController::confirmPresetReplace(bool confirmed)
{
    // selectedRow is the row acceptDrop left waiting for an answer. With -1 nothing is waiting, so
    // a second answer has no effect.
    if (selectedRow == -1 || !adapter_)
        return;
    if (confirmed)
        adapter_->copyFromPresetLibrary(selectedRow);
    // Either answer closes the drop: the waiting row is cleared, the drag session ends and the
    // marker is parked.
    selectedRow = -1;
    adapter_->endDragSession();
    hideSelector();
}

void PedalPresetsViewController::exportPresets()
{
    // The flag is set when rows are selected here and cleared when the other panel reports its own
    // selection, so this list leaves the command alone while the other panel holds it.
    if (isActivePanel_ && adapter_)
        adapter_->exportPresets();
}

void PedalPresetsViewController::containerDidResize(const AppNotification& notification)
{
    // Both values must be present and the state must be a number from 0 to 2, otherwise the scroll
    // bar stays as it was. The size is tested for presence but not used further.
    const auto size = notification.userInfo.value(NotificationUserInfoKeys::panelSize);
    const auto state = notification.userInfo.value(NotificationUserInfoKeys::panelState);
    bool isInt = false;
    const int raw = state.toInt(&isInt);
    if (!size.isValid() || !state.isValid() || !isInt || raw < 0 || raw > 2)
        return;
    // State 0 turns the scroll bar off; 1 and 2 let it appear when the rows do not fit.
    tableView_->setVerticalScrollBarPolicy(raw == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void PedalPresetsViewController::updateExportPresetsMenuItem(const AppNotification& notification)
{
    const QVariant panel = notification.userInfo.value(QStringLiteral("panel"));
    // This list posts the same notification with "right" from selectionDidChange and receives it
    // too; without this test it would clear the selection that was just made.
    if (panel.typeId() != QMetaType::QString || panel.toString() == QLatin1String("right"))
        return;
    // The other side panel took the export command.
    tableView_->deselectAll();
    // selectionDidChange returns before posting when no row is selected, so the deselection above
    // sends no notification back to the other panel.
    isActivePanel_ = false;
}

// ---- rows and cells

int PedalPresetsViewController::numberOfRows(OrvelTableView*)
{
    if (!adapter_)
        return 0;
    const int count = static_cast<int>(adapter_->getPresetList().size());
    // The extra row is for the loader and must appear under the same conditions as in loadingRow,
    // or a row would be left without a view.
    return adapter_->getLoadingState() && count > 0 ? count + 1 : count;
}

QWidget* PedalPresetsViewController::viewForRow(OrvelTableView* table, int row)
{
    if (!adapter_)
        return nullptr;
    if (loadingRow(row)) {
        auto* loader = qobject_cast<PedalLoaderCellView*>(table->makeView(PedalPresetCells::loaderCellId()));
        if (loader) {
            const QString& failure = adapter_->getLoadingFailure();
            // A read that stopped may still count as loading, so the failure text decides: it
            // stops the loader's motion and takes the place of the progress.
            loader->setLoading(adapter_->getLoadingState() && failure.isEmpty());
            if (failure.isEmpty())
                loader->setProgress(static_cast<int>(adapter_->getPresetList().size()), adapter_->getSlotCount());
            else
                loader->setFailure(failure);
        }
        return loader;
    }
    const auto* record = entry(row);
    auto* cell =
        record ? qobject_cast<PedalPresetTableCellView*>(table->makeView(PedalPresetCells::presetCellId())) : nullptr;
    // A row without a record gets no view.
    if (!cell)
        return nullptr;
    cell->setupCell(*record);
    cell->setSelected(tableView_->selectedRowIndexes().contains(row));
    cell->setActive(adapter_->getActivePreset() == (*record)->presetNumber);
    if ((*record)->favoriteSlot)
        cell->setupFavoritePreset(*(*record)->favoriteSlot);
    cell->setDelegate(this);
    // Rows are dimmed while the pedal is not connected. currentDeviceConnectionUpdated reloads the
    // table so that this is worked out again.
    setViewAlpha(cell, adapter_->getCurrentDeviceConnected() ? 1.0 : 0.4);
    return cell;
}

std::optional<PasteboardWriter> PedalPresetsViewController::pasteboardWriterForRow(OrvelTableView*, int row)
{
    // Returning no writer refuses the drag: for an empty slot, for a row without a record, and
    // while the pedal is not connected.
    const auto* record = entry(row);
    if (!adapter_ || !adapter_->getCurrentDeviceConnected() || !record || (*record)->isEmpty)
        return std::nullopt;
    const QList<int> selection = tableView_->selectedRowIndexes();
    // A row outside the selection is named to the adapter; for a row inside it the session starts
    // without naming one.
    if (!selection.contains(row))
        adapter_->startDragSession(row);
    else
        adapter_->startDragSession();
    // The size travels with the drag so that validateDrop can tell how many rows to mark; with
    // nothing selected it is 1.
    const auto size = selection.isEmpty() ? 1 : selection.size();
    return PasteboardWriter((*record)->pedalType, (*record)->presetName.value_or(QString()), row, size);
}

Qt::DropAction PedalPresetsViewController::validateDrop(OrvelTableView* table, const QMimeData& data, int row,
                                                        OrvelDropPosition position)
{
    const int items = PasteboardTypes::itemCount(data);
    // A drop must land on a row and not between two, and none is taken under a filter or while the
    // pedal is not connected.
    if (items == 0 || !adapter_ || adapter_->isFilterActive() || !adapter_->getCurrentDeviceConnected() ||
        position == OrvelDropPosition::above)
        return Qt::IgnoreAction;
    // The first item's pedal type speaks for the whole drag; data without one is refused.
    const auto type = PasteboardTypes::integer(data, PasteboardTypes::pedalType, 0);
    const auto* record = entry(row);
    if (!type || !record)
        return Qt::IgnoreAction;
    // A type of -1 fits any row; any other must equal the pedal type of the target slot.
    if (*type != -1 && *type != (*record)->pedalType) {
        hideSelector();
        return Qt::IgnoreAction;
    }
    // Rows count from 0, so these are the 128th and the 256th. For the types isDCDevice accepts,
    // neither can be a drop target; a drag of type -1 is not held to this.
    if (*type != -1 && UIPedalTypeHelper::isDCDevice(uiPedalTypeFromRawValue(static_cast<int>(*type))) &&
        (row == 127 || row == 255)) {
        hideSelector();
        return Qt::IgnoreAction;
    }
    // One folder or backup among the items refuses the whole drag.
    for (int item = 0; item < items; ++item)
        if (PasteboardTypes::boolean(data, PasteboardTypes::isFolder, item).value_or(false) ||
            PasteboardTypes::boolean(data, PasteboardTypes::isBackup, item).value_or(false))
            return Qt::IgnoreAction;
    // The first item that carries a size decides, and a size below 1 counts as 1. A size of 3 over
    // row 5 marks rows 5 to 7, which at 30 a row makes the marker 90 high.
    int covered = 1;
    for (int item = 0; item < items; ++item)
        if (const auto size = PasteboardTypes::integer(data, PasteboardTypes::selectionSize, item)) {
            covered = static_cast<int>(std::max<std::int64_t>(1, *size));
            break;
        }
    // The marker covers the row and the rows below it the drop will fill.
    const QRect rowRect = table->visualRect(table->model()->index(row, 0));
    // The marker is a child of this view and not of the viewport, so the row's position is mapped
    // over; this also takes in the header's height above the rows.
    const QPoint topLeft = table->viewport()->mapTo(this, rowRect.topLeft());
    dropSelector_->setGeometry(0, topLeft.y(), rowRect.width() - 1, rowRect.height() * covered);
    dropSelector_->raise();
    return Qt::CopyAction;
}

bool PedalPresetsViewController::acceptDrop(OrvelTableView*, const QMimeData& data, int row, OrvelDropPosition)
{
    const int items = PasteboardTypes::itemCount(data);
    const auto* record = entry(row);
    if (items == 0 || !record || !adapter_)
        return false;
    bool fromLeft = false;
    for (int item = 0; item < items; ++item)
        fromLeft = fromLeft || PasteboardTypes::boolean(data, PasteboardTypes::fromLeftPanel, item).value_or(false);
    // An empty slot has nothing to lose, so the copy runs at once and the session ends here. An
    // occupied one waits for the user's answer.
    if ((*record)->isEmpty) {
        adapter_->copyFromPresetLibrary(row);
        adapter_->endDragSession();
        hideSelector();
        return true;
    }
    // Set before the host is asked, because confirmPresetReplace reads it and ignores an answer
    // when it is -1.
    selectedRow = row;
    if (PedalPresetsViewControllerDelegate* host = delegate_.get()) {
        // A drag from the left panel asks about replacing the slot, one from elsewhere about
        // swapping.
        if (fromLeft)
            host->showPresetReplaceConfirmation(this);
        else
            host->showPresetSwapConfirmation(this);
    }
    // The drop counts as taken even though nothing has been copied yet.
    return true;
}

void PedalPresetsViewController::selectionDidChange(OrvelTableView*)
{
    // updateTableView calls this itself once its reload is over, so a real change is still told,
    // one time.
    if (reloading_ || !adapter_)
        return;
    const QList<int> rows = tableView_->selectedRowIndexes();
    MenuManager::updateCopyPasteMenu(!rows.isEmpty());
    for (int row = 0; row < tableView_->numberOfRows(); ++row)
        if (PedalPresetTableCellView* cell = cellAtRow(row))
            cell->setSelected(rows.contains(row));
    // An empty selection is stored as well, unlike in syncSelection.
    adapter_->storeSelectedRows(rowsOf(rows));
    adapter_->selectionSessionEnds();
    if (rows.isEmpty())
        return;
    bool enabled = true;
    // A single reserved slot turns the export item off. Several rows keep it on, even with
    // reserved ones among them.
    if (rows.size() == 1)
        if (const auto* record = entry(rows.front()); record && (*record)->isReserved)
            enabled = false;
    AppNotificationCenter::defaultCenter().post(NotificationName::exportPresetsChangeState, {},
                                                {{QStringLiteral("menuItem"), QStringLiteral("exportPresetsMenuItem")},
                                                 {QStringLiteral("enabled"), enabled},
                                                 {QStringLiteral("panel"), QStringLiteral("right")}});
    isActivePanel_ = true;
}

void PedalPresetsViewController::selectionIsChanging(OrvelTableView*)
{
    // While the selection is still being made just the cells follow it; the adapter hears of the
    // outcome in selectionDidChange.
    const QList<int> rows = tableView_->selectedRowIndexes();
    for (int row = 0; row < tableView_->numberOfRows(); ++row)
        if (PedalPresetTableCellView* cell = cellAtRow(row))
            cell->setSelected(rows.contains(row));
}

// ---- drag hooks

Qt::DropActions PedalPresetsViewController::draggingEntered(QDragEnterEvent*) { return Qt::IgnoreAction; }

// The drag may come back over the list, so the marker goes but the session stays open.
void PedalPresetsViewController::draggingExited(QDragLeaveEvent*) { hideSelector(); }

void PedalPresetsViewController::draggingEnded(QDropEvent*)
{
    if (adapter_)
        adapter_->endDragSession();
}

// ---- rename

void PedalPresetsViewController::nodeDidRename(PedalPresetTableCellView* cell, const QString& name)
{
    // The adapter knows rows and not cells. A cell that has no row in the table any more is
    // ignored, and its new name with it.
    const int row = tableView_->rowForView(cell);
    if (row >= 0 && adapter_)
        adapter_->renameCell(row, name);
}

// ---- from the adapter

void PedalPresetsViewController::modelUpdate()
{
    updateTableView();
    iconFilterUpdated(presenter && presenter->isFilterActive());
}

void PedalPresetsViewController::presetUpdated(int index)
{
    // The slot's row: under a filter, the row that shows it.
    int row = index;
    if (adapter_) {
        const auto& rows = adapter_->getPresetList();
        const auto found = std::find_if(
            rows.begin(), rows.end(), [index](const auto& record) { return record && record->presetNumber == index; });
        // Preset number 12 standing third in a filtered list gives row 2. A slot the filter hides
        // gives -1, and nothing is reloaded.
        row = found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
    }
    if (row >= 0)
        tableView_->reloadData(row);
}

void PedalPresetsViewController::startRenameCell(int row)
{
    if (PedalPresetTableCellView* cell = cellAtRow(row))
        cell->makeTitleNameFirstResponder();
}

void PedalPresetsViewController::dragSessionUpdated(bool active) { dragSessionBorderView_->setVisible(active); }

void PedalPresetsViewController::showPresetReplaceConfirmation(PedalPresetsAdapter* asking)
{
    // The adapter passes itself as the one to be answered, unlike acceptDrop, which passes this
    // view. Without a host the question is not shown.
    if (PedalPresetsViewControllerDelegate* host = delegate_.get())
        host->showPresetReplaceConfirmation(asking);
}

void PedalPresetsViewController::selectionUpdated(int number)
{
    // The number belongs to a preset, so its row is sought through the models of the cells; the
    // search stops at the first match.
    int target = -1;
    for (int row = 0; row < tableView_->numberOfRows() && target < 0; ++row)
        if (PedalPresetTableCellView* cell = cellAtRow(row);
            cell && cell->model() && cell->model()->presetNumber == number)
            target = row;
    // Unlike in updateTableView, reloading_ is not set here, so selectionDidChange is not held
    // back.
    if (target >= 0)
        tableView_->selectRowIndexes({target});
    refreshVisibleCells();
    // If no cell shows the preset, the selection stays and the number itself serves as the row to
    // scroll to, provided the table has such a row.
    const int scrollRow = target >= 0 ? target : number;
    if (scrollRow >= 0 && scrollRow < tableView_->numberOfRows())
        tableView_->scrollTo(tableView_->model()->index(scrollRow, 0));
}

void PedalPresetsViewController::clearPresetsList()
{
    // The rows are read from the adapter again, so its list has to be empty already for the table
    // to go blank.
    tableView_->reloadData();
    updateFavoriteFrameVisibility(true);
    placeholderText_->show();
}

void PedalPresetsViewController::selectionUpdatedBool(bool selectionIsActive)
{
    // A value of true changes nothing; rows are selected through selectionUpdated.
    if (!selectionIsActive)
        tableView_->deselectAll();
}

void PedalPresetsViewController::currentDeviceConnectionUpdated(bool connected)
{
    // Stored before the reload, because viewForRow reads it to choose how dim each cell is.
    if (adapter_)
        adapter_->setCurrentDeviceConnected(connected);
    const QList<int> rows = tableView_->selectedRowIndexes();
    // The same rows are selected again after the reload, so the adapter is not told of a change in
    // between.
    reloading_ = true;
    tableView_->reloadData();
    tableView_->selectRowIndexes(rows);
    reloading_ = false;
    refreshVisibleCells();
}

void PedalPresetsViewController::iconFilterUpdated(bool active)
{
    if (searchBarView)
        searchBarView->updateFilterIcon(active);
}

void PedalPresetsViewController::exportFailed()
{
    if (PedalPresetsViewControllerDelegate* host = delegate_.get())
        host->showExportFailed();
}

void PedalPresetsViewController::presetsNotWritten(int pedalType, const QList<QPair<int, QString>>& slots)
{
    // Each slot as its row shows it: its number, then its name.
    QStringList named;
    // A slot without a name gives its label alone, with no space left at the end. The entries are
    // then joined into one line with commas for the host to show.
    for (const auto& [number, name] : slots)
        named.append(name.isEmpty() ? PedalPresetTableCellView::slotLabel(number, pedalType)
                                    : PedalPresetTableCellView::slotLabel(number, pedalType) + QLatin1Char(' ') + name);
    if (PedalPresetsViewControllerDelegate* host = delegate_.get())
        host->showPresetsNotWritten(named.join(QStringLiteral(", ")));
}
