/*
 * Shows the adapter's history in a one-column table and keeps the marked row in step with the
 * pedal's position. Nothing is loaded until the first show with a presenter set; then the adapter
 * is taken from the bridge and this view becomes its delegate. Delegate calls reset the list model
 * and, except for a clear, put selection and marker back through restoreCellSelection(). The row
 * painter reads marker and opacity from here at paint time. A double-click is caught on the
 * table's viewport and passed to the adapter as a row number.
 */
#include "UI/Controllers/PedalHistory/PedalHistoryViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/OSAL/AnalitycWrapper.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Seams/ResizableCustomView.h"
#include "UI/Controllers/PedalHistory/PedalHistoryPresenterWrapper.h"
#include "UI/Controllers/PedalHistory/TableViewFiles/Cells/HistoryTableRowView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

void HistoryListModel::reload()
{
    // A full reset makes the table ask for everything again and also drops its selection, which is
    // why callers restore it afterwards.
    beginResetModel();
    endResetModel();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() || !adapter_ ? 0 : static_cast<int>(adapter_->getHistory().size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (!adapter_ || !index.isValid() || index.row() >= adapter_->getHistory().size())
        return {};
    const auto& entry = adapter_->getHistory()[index.row()];
    switch (role) {
    case Qt::UserRole:
        // The variant holds a shared pointer, so the record stays alive while a row is painted
        // even if the list changes.
        return QVariant::fromValue(entry);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The delegate paints from Qt::UserRole; this text serves accessibility and the table's
        // keyboard search.
        return entry->isClean ? HistoryTableRowView::cleanText : HistoryTableRowView::setupCell(*entry).title;
    case Qt::ToolTipRole:
        // The clean row has no age.
        if (entry->isClean)
            return {};
        return HistoryTableRowView::stringFromTimeInterval(entry->date, now());
    default:
        return {};
    }
}

PedalHistoryViewController::PedalHistoryViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PedalHistoryViewController"));
    recordSelectHistory = [] { AnalitycWrapper::selectHistory(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("historyTableView"));
    table_->setAccessibleName(tr("History"));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(heightOfCell);
    table_->setShowGrid(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = table_->palette();
    palette.setColor(QPalette::Base, OrvelColors::activePanelControl());
    // The delegate draws its own selection fill, so the table's highlight is made invisible.
    palette.setColor(QPalette::Highlight, Qt::transparent);
    table_->setPalette(palette);
    model_ = new HistoryListModel(this);
    table_->setModel(model_);
    // Marker row and opacity are passed as functions, so a change needs just a repaint. The
    // delegate is parented here because setItemDelegate() does not take ownership.
    rows_ = new HistoryTableRowView([this] { return activeRow_; }, [this] { return rowOpacity(); }, this);
    table_->setItemDelegate(rows_);
    // A scroll area's mouse events go to its viewport, so the filter has to sit there and not on
    // the table.
    table_->viewport()->installEventFilter(this);
    layout->addWidget(table_);
}

PedalHistoryViewController::~PedalHistoryViewController()
{
    // The observers capture this; left registered, they would be called on a destroyed widget.
    AppNotificationCenter::defaultCenter().removeObserver(this);
}

void PedalHistoryViewController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void PedalHistoryViewController::loadViewIfNeeded()
{
    // Without a presenter loaded_ stays false, so a later show can still load the view.
    if (loaded_ || !presenter)
        return;
    loaded_ = true;
    adapter_ = presenter->getAdapter();
    if (!adapter_)
        return;
    adapter_->setDelegate(this);
    model_->setAdapter(adapter_);
    model_->reload();
    restoreCellSelection(adapter_->getSelectedHistoryIndex());
    auto& center = AppNotificationCenter::defaultCenter();
    for (const QString& name :
         {NotificationName::rightPanelDidResize, NotificationName::rightPanelFrameWasAffectedByLeftPanel})
        center.addObserver(this, name,
                           [this](const AppNotification& notification) { containerDidResize(notification); });
}

double PedalHistoryViewController::rowOpacity() const
{
    return adapter_ && adapter_->getCurrentDeviceConnected() ? 1.0 : 0.4;
}

void PedalHistoryViewController::historyListUpdated()
{
    model_->reload();
    restoreCellSelection(adapter_->getSelectedHistoryIndex());
}

void PedalHistoryViewController::historyAdded(int)
{
    model_->reload();
    // The new entry is the last row: with 5 entries, row 4 is marked.
    restoreCellSelection(static_cast<int>(adapter_->getHistory().size()) - 1);
}

void PedalHistoryViewController::historySingleUpdate()
{
    model_->reload();
    // The pedal's own position, not the newest row: a rewrite while the
    // pedal stands at an earlier entry keeps that entry marked.
    restoreCellSelection(adapter_->getSelectedHistoryIndex());
}

void PedalHistoryViewController::clearHistoryList()
{
    model_->reload();
    // Takes the marker away without asking the adapter for its index, so no row is marked until a
    // later update sets one.
    activeRow_ = -1;
}

void PedalHistoryViewController::currentDeviceConnectionUpdated(bool connected)
{
    // Stored before the reload, since rowOpacity() reads it back from the adapter when the rows
    // are repainted.
    adapter_->setCurrentDeviceConnected(connected);
    model_->reload();
    restoreCellSelection(adapter_->getSelectedHistoryIndex());
}

void PedalHistoryViewController::restoreCellSelection(int index)
{
    const int count = adapter_ ? static_cast<int>(adapter_->getHistory().size()) : 0;
    // A negative index stands for the newest entry: with 5 entries, -1 marks row 4 and 2 marks row
    // 2. An index of 5 is out of range and, like an empty list, leaves no marker.
    const int target = index >= 0 ? index : count - 1;
    if (target < 0 || target >= count) {
        activeRow_ = -1;
        return;
    }
    // The table allows several selected rows, so the old ones are cleared before the target is
    // selected.
    table_->clearSelection();
    table_->selectRow(target);
    table_->scrollTo(model_->index(target, 0));
    activeRow_ = target;
    // The table does not know about activeRow_, so the marker moves only once a repaint is asked
    // for.
    table_->viewport()->update();
}

void PedalHistoryViewController::historyCellDoubleClicked(int row)
{
    // Comes before the row check, so a double-click below the last row is recorded as well.
    if (recordSelectHistory)
        recordSelectHistory();
    if (row < 0 || !adapter_)
        return;
    adapter_->historyCellDoubleClicked(row);
}

bool PedalHistoryViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // indexAt() gives an invalid index, with row -1, where no row lies under the pointer.
        historyCellDoubleClicked(table_->indexAt(mouse->position().toPoint()).row());
        // Ends the event here, so the table does not handle the double-click too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PedalHistoryViewController::containerDidResize(const AppNotification& notification)
{
    const auto size = notification.userInfo.value(NotificationUserInfoKeys::panelSize);
    const auto state = notification.userInfo.value(NotificationUserInfoKeys::panelState);
    bool isInt = false;
    const int raw = state.toInt(&isInt);
    // A notification lacking either value, or with a state that is not a number from 0 to 2,
    // leaves the scroll bar as it was. The size needs only to be present; its value is not used.
    if (!size.isValid() || !state.isValid() || !isInt || raw < 0 || raw > 2)
        return;
    // State 0 hides the bar; 1 and 2 show it when the rows overflow.
    table_->setVerticalScrollBarPolicy(raw == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}
