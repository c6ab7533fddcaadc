#pragma once

#include "UI/Controllers/DebugMidiController/DebugMidiControllerPresenterWrapper.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class QAbstractTableModel;
class QPushButton;
class QTableView;

// The console's command entry field: typed hexadecimal digits go in upper
// case and group themselves in pairs; other typed characters are refused;
// pastes go in as they are.
class CommandTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CommandTextView(QWidget* parent = nullptr);

    // Pastes and drops.
    void insertFromMimeData(const QMimeData* source) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Offers the replacement of the selection (or the caret) to the filter; true when handled.
    bool offer(const QString& replacement);
};

// The rows of the two tables: one line of text, 22 high.
class DeviceTableRowView : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
class RecentCommandsTableRowView : public DeviceTableRowView {
    Q_OBJECT
public:
    using DeviceTableRowView::DeviceTableRowView;
};

// The MIDI command console: a hexadecimal message typed on top is handed to
// the core for the device chosen on the left; the chosen device's traffic log
// shows on the right; the commands handed over so far are listed below, where
// they can be named, removed or loaded back into the entry field.
class DebugMidiControllerViewController : public QWidget, public DebugMidiControllerAdapterDelegate {
    Q_OBJECT
public:
    explicit DebugMidiControllerViewController(QWidget* parent = nullptr);
    ~DebugMidiControllerViewController() override;

    // Set by the screen factory before the view is built.
    DebugMidiControllerPresenterWrapper* presenter = nullptr;

    // Builds the view, once; showing builds it too.
    void viewDidLoad();

    // The actions.
    void close();
    void renameRecentCommand();
    void removeRecentCommand();
    void sendCommand();
    void rescan();

    // DebugMidiControllerAdapterDelegate
    void receiveDevices() override;
    void recentCommandUpdated() override;

    bool shouldSelectMidiDevice(int row);
    bool shouldSelectRecentCommand(int row);

    CommandTextView* textFieldCommand = nullptr;
    QPlainTextEdit* textFieldInfo = nullptr;
    // Under the log: the console logs what is typed and sends it to no pedal.
    QLabel* notSentReason = nullptr;
    static QString notSentReasonText()
    {
        return tr("NOT SENT: this console logs the commands typed here; it sends none of them to the pedal.");
    }
    QTableView* tableViewDevices = nullptr;
    QPlainTextEdit* textFieldNamingRecentCommands = nullptr;
    QTableView* tableViewRecentCommands = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* rescanButton = nullptr;
    QPushButton* closeButton = nullptr;

    static constexpr int cellHeight = 22;
    DebugMidiControllerAdapter* adapter() const { return adapter_.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateSelectedDeviceLog(const UIDebugMidiDevice* device);
    void setupTableView(QTableView* table, QAbstractTableModel* model, QStyledItemDelegate* rows);
    int selectedRow(QTableView* table) const;

    bool loaded = false;
    std::shared_ptr<DebugMidiControllerAdapter> adapter_;
    QAbstractTableModel* devicesModel_ = nullptr;
    QAbstractTableModel* commandsModel_ = nullptr;
};
