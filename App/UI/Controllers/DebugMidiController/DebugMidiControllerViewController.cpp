/*
 * Builds the console window and carries its traffic both ways. Typed text passes a key filter on
 * its way into the entry field, and the send button hands the field's text and the selected device
 * row to the presenter. Reports come back as delegate calls from the adapter, which reload a
 * table, restore its selection and refresh the log or the entry field. The table models hold no
 * texts of their own but read the adapter's lists by row, so a list that changes needs a reload to
 * show. The widgets exist once viewDidLoad has run with a presenter set, and the actions rely on
 * that.
 */
#include "UI/Controllers/DebugMidiController/DebugMidiControllerViewController.h"

#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Support/StringConverter.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// One column of texts read from the adapter at every reload, which tells the
// rows that came and went as such; the hidden headers read as the column's
// title and each row's text.
class TextListModel : public QAbstractTableModel {
public:
    // shown_ is declared after count_, so the function has already been moved into its member when
    // the last initialiser calls it. The adapter must therefore be readable before a model is
    // made.
    TextListModel(QString title, std::function<int()> count, std::function<QString(int)> text, QObject* parent)
        : QAbstractTableModel(parent), title_(std::move(title)), count_(std::move(count)), text_(std::move(text)),
          shown_(std::max(0, count_()))
    {
    }
    // The table is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The adapter's list can change before reload tells the views, so a row is checked against
        // both counts. With 3 rows shown and 2 left in the list, row 2 reads as empty instead of
        // reaching past the end of the list.
        if (!index.isValid() || index.row() >= shown_ || index.row() >= count_())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return text_(index.row());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section == 0 ? QVariant(title_) : QVariant();
        return section >= 0 && section < shown_ && section < count_() ? QVariant(text_(section)) : QVariant();
    }
    void reload()
    {
        // Rows are told as added or removed at the end, wherever the list really changed. Going
        // from 3 to 5 inserts rows 3 and 4; going from 5 to 3 removes the same two. shown_ has to
        // change between the begin and end calls, because the views ask for the row count around
        // them.
        const int now = std::max(0, count_());
        if (now > shown_) {
            beginInsertRows({}, shown_, now - 1);
            shown_ = now;
            endInsertRows();
        } else if (now < shown_) {
            beginRemoveRows({}, now, shown_ - 1);
            shown_ = now;
            endRemoveRows();
        }
        // A command taken from the middle moves the later texts up by one row, so all the rows
        // that stay are told as changed. An empty table is skipped, as its last row would be -1.
        if (shown_ > 0) {
            Q_EMIT dataChanged(index(0, 0), index(shown_ - 1, 0));
            Q_EMIT headerDataChanged(Qt::Vertical, 0, shown_ - 1);
        }
    }

private:
    QString title_;
    std::function<int()> count_;
    std::function<QString(int)> text_;
    // The row count last told to the views, which may lag behind the adapter's list until the next
    // reload.
    int shown_ = 0;
};

// The size is passed along, so a text with a zero byte inside isn't cut short there.
QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The command's bytes as upper-case pairs, each followed by a blank.
QString spacedPairs(const std::vector<std::uint8_t>& bytes)
{
    const QString hex = fromUtf8(hexEncodedUpper(bytes));
    QString spaced;
    // Steps through the digits two at a time: the bytes F0 and 7E become "F07E" and then "F0 7E ",
    // with the last blank kept. No bytes give an empty text.
    for (int i = 0; i < hex.size(); i += 2)
        spaced += hex.mid(i, 2) + QLatin1Char(' ');
    return spaced;
}

QPushButton* button(const QString& title, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(title, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setAccessibleName(title);
    // Return presses it while it has the focus, as in a dialog.
    made->setAutoDefault(true);
    made->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
    made->setMinimumHeight(26);
    return made;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(OrvelFont::getFont(OrvelFontType::bold, 11));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, OrvelColors::disabledTextColor());
    label->setPalette(colours);
    return label;
}

// Shared by the entry, log and name fields. The palette is copied, changed and set again, so the
// roles not named here keep their colours.
void styleTextView(QPlainTextEdit* view)
{
    view->setFont(OrvelFont::getFont(OrvelFontType::regular, 13));
    view->setFrameShape(QFrame::NoFrame);
    QPalette colours = view->palette();
    colours.setColor(QPalette::Base, OrvelColors::accent2());
    colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    view->setPalette(colours);
}

} // namespace

// --- the entry field --------------------------------------------------------------

CommandTextView::CommandTextView(QWidget* parent) : QPlainTextEdit(parent) {}

// Asks the filter what should become of the text about to replace the selection. False means that
// nothing was inserted here; true means that the text was refused or that the filter's own version
// has already gone in, so the caller must not insert it again.
bool CommandTextView::offer(const QString& replacement)
{
    QTextCursor cursor = textCursor();
    const std::string text = StringConverterCPP::fromNSString(toPlainText());
    // The entry holds only plain ASCII when typed; positions count as characters.
    const QString before = toPlainText().left(cursor.selectionStart());
    // The filter works on the converted string, so the start and length are sizes of converted
    // pieces rather than cursor positions. With "F0 7E" in the field and the caret behind the
    // blank, start is 3 and length is 0.
    const std::size_t start = StringConverterCPP::fromNSString(before).size();
    const QString selected = cursor.selectedText();
    const std::size_t length = StringConverterCPP::fromNSString(selected).size();
    const auto result = CommandKeyFilter::filter(text, start, length, StringConverterCPP::fromNSString(replacement));
    switch (result.verdict) {
    case CommandKeyFilter::Verdict::allow:
        return false;
    case CommandKeyFilter::Verdict::refuse:
        return true;
    case CommandKeyFilter::Verdict::replace:
        // insertText removes the selection first, so the filter's text takes its place. The cursor
        // is a copy, and setting it back leaves the caret behind the new text.
        cursor.insertText(fromUtf8(result.insert));
        setTextCursor(cursor);
        return true;
    }
    return false;
}

void CommandTextView::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Shift is left out of the mask, so a shifted letter still counts as typed. Keys such as
    // Return carry a control character as their text, which isPrint turns down below, so they
    // reach the base class.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Typed characters go through the filter; editing keys, shortcuts and
    // Tab (focus moves on) keep their usual work.
    if (!command && typed.size() == 1 && typed.at(0).isPrint()) {
        offer(typed);
        event->accept();
        return;
    }
    // Handled before the base class, which would put a tab character into the field. Tab moves the
    // focus forward and Backtab moves it back.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CommandTextView::insertFromMimeData(const QMimeData* source)
{
    // The base class gets only what the filter lets through unchanged and sources without text.
    // Going on after a true result would insert the text a second time or let a refused one in.
    if (source && source->hasText() && offer(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void CommandTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // An empty commit string belongs to a composition still under way. It goes to the base class
    // unfiltered, so that input methods can show their unfinished text.
    if (!event->commitString().isEmpty() && offer(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

// --- rows --------------------------------------------------------------------------

QSize DeviceTableRowView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width stays as the style reckons it. The height is the same constant that setupTableView
    // gives the rows, so the two agree.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(DebugMidiControllerViewController::cellHeight);
    return size;
}

void DeviceTableRowView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell is drawn without the base class, so the two colours are the only sign of selection.
    // The view uses one painter for many cells, hence the save and restore. The text keeps 8
    // pixels free on either side: a cell 170 wide leaves it 154.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? OrvelColors::inactivePanelControl() : OrvelColors::accent2());
    painter->setFont(OrvelFont::getFont(OrvelFontType::regular, 13));
    painter->setPen(selected ? OrvelColors::yellowAccent1() : OrvelColors::defaultTextColor());
    painter->drawText(option.rect.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// --- the window ---------------------------------------------------------------------

DebugMidiControllerViewController::DebugMidiControllerViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DebugMidiControllerViewController"));
    setAccessibleName(tr("MIDI Console"));
}

DebugMidiControllerViewController::~DebugMidiControllerViewController()
{
    // The adapter is shared and may outlive the window, so it must not keep a pointer to it. The
    // comparison spares a newer window that has become the delegate since.
    if (adapter_ && adapter_->delegate == this)
        adapter_->delegate = nullptr;
}

void DebugMidiControllerViewController::showEvent(QShowEvent* event)
{
    viewDidLoad();
    QWidget::showEvent(event);
}

void DebugMidiControllerViewController::viewDidLoad()
{
    // Without a presenter, loaded stays false, so a later call can still build the view. Once
    // built, further calls and repeated shows change nothing.
    if (loaded || !presenter)
        return;
    loaded = true;
    // The window keeps its own share of the adapter, because the table models read through
    // adapter_ for as long as the window lives, even when the bridge has gone.
    adapter_ = presenter->getAdapter();
    adapter_->delegate = this;

    textFieldCommand = new CommandTextView(this);
    textFieldCommand->setObjectName(QStringLiteral("textFieldCommand"));
    textFieldCommand->setAccessibleName(tr("Command"));
    textFieldCommand->setPlaceholderText(QStringLiteral("F0 7E 7F 06 01 F7"));
    styleTextView(textFieldCommand);
    textFieldCommand->setFixedHeight(56);
    sendButton = button(QStringLiteral("SEND"), "sendButton", this);

    tableViewDevices = new QTableView(this);
    tableViewDevices->setObjectName(QStringLiteral("tableViewDevices"));
    tableViewDevices->setAccessibleName(tr("Devices"));
    // The functions look the list up at each call, so they stay right when the adapter replaces
    // it. A device without a name shows as "empty name", which keeps its row from looking blank.
    devicesModel_ = new TextListModel(
        tr("Devices"), [this] { return int(adapter_->getDeviceModel().size()); },
        [this](int row) {
            const std::string& name = adapter_->getDeviceModel()[std::size_t(row)].name;
            return name.empty() ? QStringLiteral("empty name") : fromUtf8(name);
        },
        this);
    setupTableView(tableViewDevices, devicesModel_, new DeviceTableRowView(tableViewDevices));
    tableViewDevices->setFixedWidth(170);

    textFieldInfo = new QPlainTextEdit(this);
    textFieldInfo->setObjectName(QStringLiteral("textFieldInfo"));
    textFieldInfo->setAccessibleName(tr("Traffic log"));
    textFieldInfo->setReadOnly(true);
    styleTextView(textFieldInfo);

    tableViewRecentCommands = new QTableView(this);
    tableViewRecentCommands->setObjectName(QStringLiteral("tableViewRecentCommands"));
    tableViewRecentCommands->setAccessibleName(tr("Recent commands"));
    commandsModel_ = new TextListModel(
        tr("Recent commands"), [this] { return int(adapter_->getRecentCommandsModel().size()); },
        [this](int row) { return fromUtf8(adapter_->getRecentCommandsModel()[std::size_t(row)].getName()); }, this);
    setupTableView(tableViewRecentCommands, commandsModel_, new RecentCommandsTableRowView(tableViewRecentCommands));

    // A name may be any text, so this is a plain editor without the key filter. The fixed height
    // and the missing scroll bars make it look like a field of one line.
    textFieldNamingRecentCommands = new QPlainTextEdit(this);
    textFieldNamingRecentCommands->setObjectName(QStringLiteral("textFieldNamingRecentCommands"));
    textFieldNamingRecentCommands->setAccessibleName(tr("Command name"));
    textFieldNamingRecentCommands->setPlaceholderText(tr("Name"));
    textFieldNamingRecentCommands->setTabChangesFocus(true);
    styleTextView(textFieldNamingRecentCommands);
    textFieldNamingRecentCommands->setFixedHeight(30);
    textFieldNamingRecentCommands->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textFieldNamingRecentCommands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    renameButton = button(QStringLiteral("RENAME"), "renameButton", this);
    removeButton = button(QStringLiteral("REMOVE"), "removeButton", this);
    rescanButton = button(QStringLiteral("RESCAN"), "rescanButton", this);
    closeButton = button(QStringLiteral("CLOSE"), "closeButton", this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* entry = new QHBoxLayout;
    entry->addWidget(textFieldCommand, 1);
    entry->addWidget(sendButton, 0, Qt::AlignTop);
    column->addLayout(entry);

    auto* middle = new QHBoxLayout;
    auto* devicesColumn = new QVBoxLayout;
    devicesColumn->addWidget(caption(tr("DEVICES"), this));
    devicesColumn->addWidget(tableViewDevices, 1);
    auto* logColumn = new QVBoxLayout;
    logColumn->addWidget(caption(tr("LOG"), this));
    logColumn->addWidget(textFieldInfo, 1);
    // Why every line of the log reads NOT SENT.
    notSentReason = new QLabel(notSentReasonText(), this);
    notSentReason->setObjectName(QStringLiteral("notSentReason"));
    notSentReason->setWordWrap(true);
    notSentReason->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    {
        QPalette colours = notSentReason->palette();
        colours.setColor(QPalette::WindowText, OrvelColors::placeholderTextColor());
        notSentReason->setPalette(colours);
    }
    // The label's text is repeated on the log itself, so a screen reader can give the reason to
    // someone who goes straight to the log.
    textFieldInfo->setAccessibleDescription(notSentReasonText());
    logColumn->addWidget(notSentReason);
    middle->addLayout(devicesColumn);
    middle->addLayout(logColumn, 1);
    // The stretch factors share the height 3 to 2 with the recent commands below: of 500 pixels
    // for the two, about 300 come here unless a minimum size forbids it.
    column->addLayout(middle, 3);

    column->addWidget(caption(tr("RECENT COMMANDS"), this));
    column->addWidget(tableViewRecentCommands, 2);
    auto* naming = new QHBoxLayout;
    naming->addWidget(textFieldNamingRecentCommands, 1);
    naming->addWidget(renameButton);
    naming->addWidget(removeButton);
    column->addLayout(naming);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(rescanButton);
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    column->addLayout(bottom);

    connect(sendButton, &QPushButton::clicked, this, [this] { sendCommand(); });
    connect(renameButton, &QPushButton::clicked, this, [this] { renameRecentCommand(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeRecentCommand(); });
    connect(rescanButton, &QPushButton::clicked, this, [this] { rescan(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    // A table has its selection model only after setModel, and another setModel would replace it
    // and leave these connections behind, so this must follow setupTableView. An invalid index
    // means that no row is current, and the log is then left as it is.
    connect(tableViewDevices->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    shouldSelectMidiDevice(current.row());
            });
    connect(tableViewRecentCommands->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    shouldSelectRecentCommand(current.row());
            });
}

void DebugMidiControllerViewController::setupTableView(QTableView* table, QAbstractTableModel* model,
                                                       QStyledItemDelegate* rows)
{
    // The table takes ownership of neither the model nor the delegate, so callers pass objects
    // that already have a parent.
    table->setModel(model);
    table->setItemDelegate(rows);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->hide();
    // The hidden headers still lay the table out: the only column is stretched to the full width,
    // and the fixed sections give each row its height.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(cellHeight);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    QPalette colours = table->palette();
    colours.setColor(QPalette::Base, OrvelColors::accent2());
    table->setPalette(colours);
}

int DebugMidiControllerViewController::selectedRow(QTableView* table) const
{
    // At most one row can be selected, so the first is the one. The result is -1 when there is
    // none, and callers test for that before using it as an index.
    const QModelIndexList rows = table->selectionModel() ? table->selectionModel()->selectedRows() : QModelIndexList{};
    return rows.isEmpty() ? -1 : rows.front().row();
}

namespace {

// Tells a screen reader which rows of `table` came, went or changed when its
// rows went from `before` to `after`: the table Qt makes for it says nothing
// of rows its model inserts or removes, and one that listed the rows when it
// opened would list them so for good.
void tellRowChanges(QTableView* table, int before, int after)
{
    const auto tell = [table](QAccessibleTableModelChangeEvent::ModelChangeType type, int first, int last) {
        QAccessibleTableModelChangeEvent change(table, type);
        change.setFirstRow(first);
        change.setLastRow(last);
        change.setFirstColumn(0);
        change.setLastColumn(0);
        QAccessible::updateAccessibility(&change);
    };
    // The rows found both before and after are told as changed, then the difference as inserted or
    // removed. From 4 rows to 3, rows 0 to 2 have changed and row 3 is removed; from 2 to 4, rows
    // 0 and 1 have changed and rows 2 and 3 are inserted. With no common row, the first report is
    // left out.
    if (std::min(before, after) > 0)
        tell(QAccessibleTableModelChangeEvent::DataChanged, 0, std::min(before, after) - 1);
    if (after > before)
        tell(QAccessibleTableModelChangeEvent::RowsInserted, before, after - 1);
    else if (after < before)
        tell(QAccessibleTableModelChangeEvent::RowsRemoved, after, before - 1);
}

// Reloads a table keeping the selected row index while a row has it; the
// selection's own report is held back meanwhile. The row kept, or -1.
int reloadKeepingSelection(QTableView* table, QAbstractTableModel* model, int row)
{
    // Without this, the changes below would run the row handlers connected in viewDidLoad in the
    // middle of the reload, and one of them overwrites the entry field.
    const QSignalBlocker quiet(table->selectionModel());
    const int before = model->rowCount();
    // The cast holds because viewDidLoad makes both models as TextListModel. A model of another
    // type must not be passed here.
    static_cast<TextListModel*>(model)->reload();
    tellRowChanges(table, before, model->rowCount());
    // With row 2 selected out of 3 and one command removed, 2 is no longer a row, so the selection
    // is cleared and the caller gets -1.
    if (row < 0 || row >= model->rowCount()) {
        table->selectionModel()->clear();
        return -1;
    }
    table->selectionModel()->setCurrentIndex(model->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return row;
}

} // namespace

// Hides QWidget's own close. The widget is neither closed nor hidden here; posting the
// notification is all that happens.
void DebugMidiControllerViewController::close() { postNotification(NotificationName::toggleDebugMidiView); }

void DebugMidiControllerViewController::renameRecentCommand()
{
    // The selected row serves directly as the index into the adapter's commands, since the table
    // lists them in the same order. Without a row or a name, nothing is renamed.
    const int row = selectedRow(tableViewRecentCommands);
    if (row < 0)
        return;
    const QString name = textFieldNamingRecentCommands->toPlainText();
    if (name.isEmpty())
        return;
    adapter_->renameCommand(row, StringConverterCPP::fromNSString(name));
}

void DebugMidiControllerViewController::removeRecentCommand()
{
    const int row = selectedRow(tableViewRecentCommands);
    if (row < 0)
        return;
    adapter_->removeCommand(row);
}

void DebugMidiControllerViewController::sendCommand()
{
    // The text goes on as it stands, blanks included, and is not parsed here. Without a selected
    // device there is no index to send it with, so the press does nothing.
    const QString text = textFieldCommand->toPlainText();
    const int row = selectedRow(tableViewDevices);
    if (row < 0)
        return;
    presenter->sendCommand(text, row);
}

void DebugMidiControllerViewController::rescan() { presenter->startScan(); }

void DebugMidiControllerViewController::receiveDevices()
{
    if (!loaded)
        return;
    // The selected row is read as an argument, before the reload can disturb it. The selection's
    // signal is held back meanwhile, so the log of the kept device has to be refreshed by hand
    // afterwards.
    const int row = reloadKeepingSelection(tableViewDevices, devicesModel_, selectedRow(tableViewDevices));
    if (row >= 0)
        shouldSelectMidiDevice(row);
}

void DebugMidiControllerViewController::recentCommandUpdated()
{
    if (!loaded)
        return;
    reloadKeepingSelection(tableViewRecentCommands, commandsModel_, selectedRow(tableViewRecentCommands));
    // The last command goes into the entry field, whichever row is selected: with 3 commands that
    // is index 2. An empty list gives -1, which the callee ignores.
    shouldSelectRecentCommand(int(adapter_->getRecentCommandsModel().size()) - 1);
}

bool DebugMidiControllerViewController::shouldSelectMidiDevice(int row)
{
    // The pointer into the list is used only within this call, because a later device report may
    // replace the list. The row is tested for being negative before the cast, which would turn -1
    // into a huge index.
    const auto& devices = adapter_->getDeviceModel();
    if (row >= 0 && std::size_t(row) < devices.size())
        updateSelectedDeviceLog(&devices[std::size_t(row)]);
    return true;
}

bool DebugMidiControllerViewController::shouldSelectRecentCommand(int row)
{
    const auto& commands = adapter_->getRecentCommandsModel();
    if (row < 0 || std::size_t(row) >= commands.size())
        return true;
    // Setting the text directly goes round the key filter, so the command appears as formatted
    // here. The caret ends up behind the last blank, ready for another pair.
    textFieldCommand->setPlainText(spacedPairs(commands[std::size_t(row)].data));
    textFieldCommand->moveCursor(QTextCursor::End);
    return true;
}

void DebugMidiControllerViewController::updateSelectedDeviceLog(const UIDebugMidiDevice* device)
{
    // The whole text is replaced at each call, and a null device empties the log.
    textFieldInfo->setPlainText(device ? fromUtf8(device->getFlatLog()) : QString());
}
