#pragma once

#include "UI/Controllers/PedalHistory/PedalHistoryAdapter.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class HistoryTableRowView;
class PedalHistoryPresenterWrapper;
class QTableView;
struct AppNotification;

Q_DECLARE_METATYPE(std::shared_ptr<UIHistoryPedalModel>)

// The history list's rows: one per entry of the adapter, oldest first; the
// entry under Qt::UserRole, the row's age as its tooltip.
class HistoryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HistoryListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setAdapter(PedalHistoryAdapter* adapter) { adapter_ = adapter; }
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    PedalHistoryAdapter* adapter_ = nullptr;
};

// The history tab: the current pedal's edits, oldest at the top, the entry
// the pedal stands at marked and selected, the rows dimmed while the pedal is
// disconnected, and a double-click that returns the pedal to an entry.
class PedalHistoryViewController : public QWidget, public PedalHistoryAdapterDelegate {
    Q_OBJECT
public:
    explicit PedalHistoryViewController(QWidget* parent = nullptr);
    ~PedalHistoryViewController() override;

    // Set by the screen factory before the view loads.
    PedalHistoryPresenterWrapper* presenter = nullptr;
    // Records the usage event of a double-click (AnalitycWrapper by default).
    std::function<void()> recordSelectHistory;

    // Takes the adapter from the bridge and sets the table up; once.
    void loadViewIfNeeded();

    // ---- PedalHistoryAdapterDelegate
    void historyListUpdated() override;
    void historyAdded(int index) override;
    void historySingleUpdate() override;
    void clearHistoryList() override;
    void currentDeviceConnectionUpdated(bool connected) override;

    // The table's double action; `row` -1 below the last row.
    void historyCellDoubleClicked(int row);
    void restoreCellSelection(int index);
    void containerDidResize(const AppNotification& notification);

    QTableView* historyTableView() const { return table_; }
    HistoryListModel* listModel() const { return model_; }
    PedalHistoryAdapter* adapter() const { return adapter_; }
    // The row with the marker; -1 for none.
    int activeRow() const { return activeRow_; }
    double rowOpacity() const;

    static constexpr int heightOfCell = 32;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PedalHistoryAdapter* adapter_ = nullptr;
    QTableView* table_ = nullptr;
    HistoryListModel* model_ = nullptr;
    HistoryTableRowView* rows_ = nullptr;
    int activeRow_ = -1;
    bool loaded_ = false;
};
