/*
 * Builds the import sheet's widgets, fills its table from the adapter's importDataModel and turns
 * the user's choice into a call to the presenter. The constructor lays everything out without
 * data; showSelf loads the adapter, the folder name and the summary, then lets the table have
 * rows. import() hands the work to the presenter, after which the adapter's importProgressed and
 * importFinished signals move the bar and end the run. The paths share importing_: showProgress
 * and importFinished do nothing without it, while import, cancel and cancelOperation do nothing
 * with it.
 */
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Models/ViewID.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Common/Widgets/LibraryCells/LibraryCells.h"
#include "UI/Common/Widgets/LibraryCells/NodeTableCellView.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using SheetParts::makeButton;
using SheetParts::makeCaption;
using SheetParts::spaced;

} // namespace

ImportPresetsViewController::ImportPresetsViewController(QWidget* parent)
    : SheetBase(QStringLiteral("ImportPresetsViewController"), contentWidth, parent)
{
    setupUI();
}

ImportPresetsViewController::~ImportPresetsViewController() = default;

// Runs from the constructor, before the presenter and folder name can be set, so the captions that
// depend on them start empty and viewDidLoad fills them.
void ImportPresetsViewController::setupUI()
{
    QWidget* content = contentContainer();
    header_ =
        makeCaption(content, QStringLiteral("IMPORT PRESETS"), spaced(OrvelFontType::bold, 14), "headerTextField");
    header_->setAlignment(Qt::AlignCenter);

    table_ = new OrvelTableView(content);
    table_->setObjectName(QStringLiteral("tableView"));
    table_->setAccessibleName(QStringLiteral("IMPORT PRESETS"));
    table_->setFrameShape(QFrame::NoFrame);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    registerLibraryCells();
    registerCell(table_, ViewID::rawValue(ViewID::LeftPanelTableCell::pedalTableCellView));
    registerCell(table_, ViewID::rawValue(ViewID::LeftPanelTableCell::presetTableCellView));
    table_->setRowHeight(PresetLibraryViewController::defaultHeightCell);
    table_->setDragEnabled(false);
    table_->setDragDropMode(QAbstractItemView::NoDragDrop);
    // Kept out of the focus chain so that Return and Escape are not delivered to the table but can
    // reach keyPressEvent.
    table_->setFocusPolicy(Qt::NoFocus);
    QPalette tablePalette = table_->palette();
    tablePalette.setColor(QPalette::Base, OrvelColors::activePanelControl());
    tablePalette.setColor(QPalette::Highlight, Qt::transparent);
    table_->setPalette(tablePalette);
    // The source can be set this early because numberOfRows answers 0 while adapter_ is null.
    table_->setDataSource(this);

    summary_ = makeCaption(content, QString(), spaced(OrvelFontType::regular, 14), "summaryTextField");
    summary_->setAlignment(Qt::AlignCenter);
    summary_->hide();

    folderRow_ = new QWidget(content);
    folderRow_->setObjectName(QStringLiteral("importAsFolderRow"));
    importAsFolder_ = new SheetCheckBox(QStringLiteral("Import as folder"), folderRow_);
    importAsFolder_->setObjectName(QStringLiteral("importAsFolderButton"));
    folderName_ = makeCaption(folderRow_, QString(), spaced(OrvelFontType::bold, 14), "importAsFolderNameTextField");
    folderName_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // In the folder row's place once IMPORT is pressed.
    progressRow_ = new QWidget(content);
    progressRow_->setObjectName(QStringLiteral("importProgressRow"));
    progressText_ = makeCaption(progressRow_, QString(), spaced(OrvelFontType::regular, 12), "importProgressTextField");
    progressText_->setAlignment(Qt::AlignCenter);
    progressBar_ = new BackupProgressBar(progressRow_);
    progressBar_->setObjectName(QStringLiteral("importProgressBar"));
    auto* progress = new QVBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(6);
    progress->addWidget(progressText_);
    progress->addWidget(progressBar_);
    // A box layout gives hidden widgets no room, so this row and folderRow_ both sit in the column
    // and import() swaps them by hiding one and showing the other.
    progressRow_->hide();

    cancel_ = makeButton(content, QStringLiteral("CANCEL"), OrvelColors::cancelButtonGray(),
                         OrvelColors::defaultTextColor(), "cancelButton");
    import_ = makeButton(content, QStringLiteral("IMPORT"), OrvelColors::yellowAccent1(), OrvelColors::accent2(),
                         "importButton");
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(import_, &QPushButton::clicked, this, [this] { import(); });

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(12);
    column->addWidget(header_);
    // The only stretch in the column: the table takes whatever height the other rows leave inside
    // the fixed content size, so a visible summary shortens the table and does not push the
    // buttons down.
    column->addWidget(table_, 1);
    column->addWidget(summary_);
    auto* folder = new QHBoxLayout(folderRow_);
    folder->setContentsMargins(0, 0, 0, 0);
    folder->setSpacing(12);
    folder->addWidget(importAsFolder_);
    folder->addWidget(folderName_, 1);
    column->addWidget(folderRow_);
    column->addWidget(progressRow_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancel_);
    buttons->addWidget(import_);
    column->addLayout(buttons);
    setTabOrder(importAsFolder_, cancel_);
    setTabOrder(cancel_, import_);
    content->setFixedSize(contentWidth, contentHeight);
}

// loaded_ keeps a second call from connecting the adapter's signals again, which would run each
// handler twice. It also means that a presenter, folder name or summary changed after the first
// call is not picked up.
void ImportPresetsViewController::viewDidLoad()
{
    if (loaded_)
        return;
    loaded_ = true;
    adapter_ = presenter ? presenter->getAdapter() : nullptr;
    if (adapter_) {
        connect(adapter_, &PresetLibraryAdapter::importProgressed, this,
                [this](int placed, int total) { showProgress(placed, total); });
        // The signal's bool is dropped: the sheet ends the run the same way for either value.
        connect(adapter_, &PresetLibraryAdapter::importFinished, this, [this](bool) { importFinished(); });
    }
    importAsFolder_->setChecked(false);
    folderName_->setText(importAsFolderName);
    folderName_->setAccessibleName(importAsFolderName);
    const QString summary = adapter_ ? adapter_->importSummary : QString();
    summary_->setText(summary);
    summary_->setAccessibleName(summary);
    summary_->setVisible(!summary.isEmpty());
}

// A null container returns before anything is loaded, so a later call with a real one still does
// the full setup.
void ImportPresetsViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    viewDidLoad();
    present(container);
    // Raised before reloadData(), which has to ask numberOfRows again: with the flag still false
    // the answer would be 0 and the table would stay empty.
    rowsShown_ = true;
    table_->reloadData();
    setFocus(Qt::OtherFocusReason);
}

void ImportPresetsViewController::close(std::function<void()> completion)
{
    // The completion is moved into the callback, so it lives until the slide ends. It may be
    // empty, and calling an empty std::function throws, hence the test.
    presentation()->slideOut([completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

// Starts the import at most once at a time. The folder choice goes to the presenter, and the
// delegate hears importPressed only through importFinished, except when there is no presenter or
// adapter.
void ImportPresetsViewController::import()
{
    if (importing_)
        return;
    const bool createFolder = importAsFolder_->isChecked();
    // Without an adapter no signal would ever end the run, so the delegate is told straight away
    // and importing_ stays false.
    if (!presenter || !adapter_) {
        if (presenter)
            presenter->importPresetsFromFileWithConfirm(true, createFolder);
        if (auto* owner = delegate_.get())
            owner->importPressed();
        return;
    }
    // The sheet stays, saying how far the import has come, until the
    // library has stored it.
    importing_ = true;
    // The presenter call below may end with the sheet destroyed; this pointer then turns null and
    // keeps the code after the call from touching members.
    QPointer<ImportPresetsViewController> self(this);
    folderRow_->hide();
    // Counts presets only, so the pedal row, folders and null entries do not inflate the total:
    // one pedal row and three preset rows give 3.
    const int total =
        static_cast<int>(std::count_if(adapter_->importDataModel.begin(), adapter_->importDataModel.end(),
                                       [](const auto& row) { return row && row->nodeType() == UINodeType::preset; }));
    // Works only because importing_ is already true; showProgress ignores calls outside a run.
    showProgress(0, total);
    progressRow_->show();
    cancel_->setEnabled(false);
    import_->setEnabled(false);
    // Both buttons have just been disabled and the check box hidden, so the sheet itself takes the
    // focus and goes on receiving keys.
    setFocus(Qt::OtherFocusReason);
    // The order of the operands matters: the call runs first, then self is tested, then importing_
    // is read. A refused import gets no signal to wait for and is ended here, unless
    // importFinished has already run during the call and cleared importing_.
    if (!presenter->importPresetsFromFileWithConfirm(true, createFolder) && self && importing_)
        importFinished();
}

void ImportPresetsViewController::showProgress(int placed, int total)
{
    if (!importing_)
        return;
    const QString text = QStringLiteral("IMPORTING %1 OF %2 PRESETS").arg(placed).arg(total);
    progressText_->setText(text);
    progressText_->setAccessibleName(text);
    // Whole percent, rounded down: 1200 of 3000 gives 40, and 2 of 3 gives 66. A total of 0 shows
    // an empty bar instead of dividing by zero, and the clamp holds a count beyond the total at
    // 100.
    progressBar_->setValue(total > 0 ? std::clamp(placed * 100 / total, 0, 100) : 0);
    progressBar_->setAccessibleName(text);
}

void ImportPresetsViewController::importFinished()
{
    if (!importing_)
        return;
    // Cleared before the delegate is called, so a second finish, from the signal or from import(),
    // returns at the guard and importPressed is not sent twice for one run.
    importing_ = false;
    progressBar_->setValue(100);
    if (auto* owner = delegate_.get())
        owner->importPressed();
}

// The button's way out: presenter and delegate are both told within the click. Escape takes
// cancelOperation instead, which delays the delegate.
void ImportPresetsViewController::cancel()
{
    if (importing_)
        return;
    if (presenter)
        presenter->importPresetsFromFileWithConfirm(false, false);
    if (auto* owner = delegate_.get())
        owner->closeImportPressed();
}

void ImportPresetsViewController::cancelOperation()
{
    // An import under way cannot be taken back.
    if (importing_)
        return;
    if (presenter)
        presenter->importPresetsFromFileWithConfirm(false, false);
    // The delegate call is queued so that keyPressEvent can return before the owner reacts. The
    // delegate is looked up when the call runs, not now, so one that has gone by then is skipped.
    QPointer<ImportPresetsViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (auto* owner = self ? self->delegate_.get() : nullptr)
                owner->closeImportPressed();
        },
        Qt::QueuedConnection);
}

// Also 0 once the adapter has been destroyed, because adapter_ is a QPointer and turns null by
// itself. The other row methods test it for the same reason.
int ImportPresetsViewController::numberOfRows(OrvelTableView*)
{
    return rowsShown_ && adapter_ ? static_cast<int>(adapter_->importDataModel.size()) : 0;
}

// The node chooses its own cell through initPedalCell. A row out of range, a null entry or a cell
// that is not a NodeTableCellView gives null.
QWidget* ImportPresetsViewController::viewForRow(OrvelTableView* table, int row)
{
    if (!adapter_ || row < 0)
        return nullptr;
    const auto& rows = adapter_->importDataModel;
    if (static_cast<std::size_t>(row) >= rows.size() || !rows[row])
        return nullptr;
    auto* cell = qobject_cast<NodeTableCellView*>(rows[row]->initPedalCell(table));
    if (cell)
        cell->setupCell(rows[row], false);
    return cell;
}

QString ImportPresetsViewController::accessibleText(OrvelTableView*, int row)
{
    if (!adapter_ || row < 0 || static_cast<std::size_t>(row) >= adapter_->importDataModel.size())
        return {};
    return LibraryCells::accessibleText(adapter_->importDataModel[row]);
}

// Pedal and folder rows get the folder height; presets, null entries and rows out of range fall
// through to the default height.
int ImportPresetsViewController::heightOfRow(OrvelTableView*, int row)
{
    if (adapter_ && row >= 0) {
        const auto& rows = adapter_->importDataModel;
        if (static_cast<std::size_t>(row) < rows.size() && rows[row]) {
            const UINodeType kind = rows[row]->nodeType();
            if (kind == UINodeType::pedal || kind == UINodeType::folder)
                return PresetLibraryViewController::folderHeightCell;
        }
    }
    return PresetLibraryViewController::defaultHeightCell;
}

void ImportPresetsViewController::keyPressEvent(QKeyEvent* event)
{
    // Accepted before the switch, so keys the sheet has no use for do not travel on to the widgets
    // behind it.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelOperation();
        break;
    // IMPORT is the sheet's default button, wherever the focus is inside it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Going through click() keeps Return on the same path as the mouse. During an import the
        // button is disabled, so Return does nothing.
        if (import_->isEnabled() && import_->isVisible())
            import_->click();
        break;
    default:
        break;
    }
}
