/*
 * Runs one sheet through a backup dialogue: it gathers a name and description, hands them to the
 * adapter delegate, then shows progress until a result, a stop or a close. state_ decides which
 * clicks, keys and reports count, and two layouts share one content box by hiding and showing its
 * widgets. User actions arrive on the main thread, while progress and results may come from
 * elsewhere and are moved there before they touch a widget. A file-wide flag, set on construction
 * and cleared when closing starts, tells other code whether a sheet is up.
 */
#include "UI/Controllers/RightPedalPanel/CreateBackupViewController.h"

#include "DispatchQueue/GlobalQueue.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "Utils/ThreadPool.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

using SheetParts::block;
using SheetParts::makeButton;
using SheetParts::makeCaption;
using SheetParts::makeInput;
using SheetParts::setTextColor;
using SheetParts::spaced;

// One flag for the whole process rather than a count: the constructor sets it, and close() or the
// destructor clears it.
bool backupSheetOpen = false;

constexpr int kNameHeight = 36;
constexpr int kDescriptionHeight = 56;

QLabel* makeLine(QWidget* parent, const QFont& font, const QColor& color, const char* name)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFont(font);
    line->setWordWrap(true);
    setTextColor(line, QPalette::WindowText, color);
    return line;
}

} // namespace

CreateBackupViewController::CreateBackupViewController(QWidget* parent)
    : SheetBase(QStringLiteral("CreateBackupViewController"), contentWidth, parent)
{
    setupUI();
    topOffset_ = enteringTopOffset;
    backupSheetOpen = true;
    flagHeld_ = true;
}

// flagHeld_ is false once close() has run, so destroying an already closed sheet late does not
// clear the flag that a newer sheet may have set.
CreateBackupViewController::~CreateBackupViewController()
{
    // A sheet that goes without closing leaves no flag behind.
    if (flagHeld_)
        backupSheetOpen = false;
}

bool CreateBackupViewController::anotherBackupViewIsExist() { return backupSheetOpen; }

void CreateBackupViewController::setupUI()
{
    QWidget* content = contentContainer();

    header_ = makeCaption(content, QStringLiteral("CREATE BACKUP"), spaced(OrvelFontType::bold, 14), "headerTextField");
    header_->setAlignment(Qt::AlignCenter);
    const QFont small = spaced(OrvelFontType::regular, 11);
    nameCaption_ = makeCaption(content, QStringLiteral("BACKUP NAME"), small, "nameTextField");
    descriptionCaption_ = makeCaption(content, QStringLiteral("DESCRIPTION"), small, "descriptionTextField");

    nameView_ = new QWidget(content);
    nameView_->setObjectName(QStringLiteral("nameView"));
    nameView_->setFixedHeight(kNameHeight);
    nameText_ = makeInput(nameView_, QStringLiteral("Backup name (required)"), "nameTextView");
    nameText_->isOneLine = true;
    nameText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nameText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The command travels as an int because the header only forward-declares OrvelTextView and so
    // cannot name its nested enum; nameCommand() casts it back.
    nameText_->doCommandBySelector = [this](OrvelTextView::TextCommand command) {
        return nameCommand(static_cast<int>(command));
    };
    // create_ is still null here. The lambda reads it through this when the text changes, which
    // must not happen before the buttons are made further down.
    connect(nameText_, &QPlainTextEdit::textChanged, this,
            [this] { create_->setEnabled(!nameText_->toPlainText().isEmpty()); });

    descriptionView_ = new QWidget(content);
    descriptionView_->setObjectName(QStringLiteral("descriptionView"));
    descriptionView_->setFixedHeight(kDescriptionHeight);
    descriptionText_ =
        makeInput(descriptionView_, QStringLiteral("Backup description (optional)"), "descriptionTextView");

    info_ = makeLine(content, small, OrvelColors::disabledTextColor(), "infoLabel");
    info_->setText(QStringLiteral("Every preset slot and the settings of the connected pedal go into the backup."));
    inProgress_ = makeLine(content, small, OrvelColors::defaultTextColor(), "inProgressTextField");
    progress_ = new BackupProgressBar(content);
    progress_->setObjectName(QStringLiteral("progressIndicator"));

    cancel_ = makeButton(content, QStringLiteral("CANCEL"), OrvelColors::cancelButtonGray(),
                         OrvelColors::defaultTextColor(), "cancelButton");
    create_ = makeButton(content, QStringLiteral("CREATE"), OrvelColors::yellowAccent1(), OrvelColors::accent2(),
                         "createButton");
    cancelBackup_ = makeButton(content, QStringLiteral("CANCEL BACKUP"), OrvelColors::cancelButtonGray(),
                               OrvelColors::defaultTextColor(), "cancelBackupButton");
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(create_, &QPushButton::clicked, this, [this] { create(); });
    connect(cancelBackup_, &QPushButton::clicked, this, [this] { interruptBackup(); });

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(10);
    column->addWidget(header_);
    column->addLayout(block(nameCaption_, nameView_));
    column->addLayout(block(descriptionCaption_, descriptionView_));
    column->addWidget(info_);
    auto* progressBlock = new QVBoxLayout;
    progressBlock->setSpacing(10);
    progressBlock->addWidget(inProgress_);
    progressBlock->addWidget(progress_);
    column->addLayout(progressBlock);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    buttons->addWidget(cancelBackup_);
    column->addLayout(buttons);

    setTabOrder(nameText_, descriptionText_);
    setTabOrder(descriptionText_, cancel_);
    setTabOrder(cancel_, create_);

    // The starting look is set by hand to match showEnteringLayout(), since the sheet is not
    // presented yet. CREATE needs an explicit disable because textChanged has not fired for the
    // empty name.
    create_->setEnabled(false);
    inProgress_->hide();
    progress_->hide();
    cancelBackup_->hide();
    content->setFixedSize(contentWidth, enteringHeight);
}

// Returns true when the command was used up here. Return with an empty name, or outside the
// entering state, gives false and starts nothing.
bool CreateBackupViewController::nameCommand(int command)
{
    switch (static_cast<OrvelTextView::TextCommand>(command)) {
    case OrvelTextView::TextCommand::insertNewline:
        if (!create_->isEnabled() || state_ != State::entering)
            return false;
        create();
        return true;
    case OrvelTextView::TextCommand::cancelOperation:
        closeAndRemove();
        return true;
    default:
        return false;
    }
}

// Also the way back after a stopped backup. The inputs are only hidden in between, so the name and
// description typed earlier are still there.
void CreateBackupViewController::showEnteringLayout()
{
    for (QWidget* shown :
         {static_cast<QWidget*>(nameCaption_), static_cast<QWidget*>(descriptionCaption_), nameView_, descriptionView_,
          static_cast<QWidget*>(cancel_), static_cast<QWidget*>(create_), static_cast<QWidget*>(info_)})
        shown->show();
    for (QWidget* hidden :
         {static_cast<QWidget*>(inProgress_), static_cast<QWidget*>(progress_), static_cast<QWidget*>(cancelBackup_)})
        hidden->hide();
    contentHeight_ = enteringHeight;
    topOffset_ = enteringTopOffset;
    contentContainer()->setFixedSize(contentWidth, contentHeight_);
    placeContent();
}

void CreateBackupViewController::showProgressLayout()
{
    for (QWidget* hidden :
         {static_cast<QWidget*>(nameCaption_), static_cast<QWidget*>(descriptionCaption_), nameView_, descriptionView_,
          static_cast<QWidget*>(cancel_), static_cast<QWidget*>(create_), static_cast<QWidget*>(info_)})
        hidden->hide();
    for (QWidget* shown :
         {static_cast<QWidget*>(inProgress_), static_cast<QWidget*>(progress_), static_cast<QWidget*>(cancelBackup_)})
        shown->show();
    // Both layouts keep the box centred on the same height: 170 + 320 / 2 = 330 when entering and
    // 254 + 152 / 2 = 330 here. Change an offset and its height together, or the box will jump.
    contentHeight_ = progressHeight;
    topOffset_ = progressTopOffset;
    contentContainer()->setFixedSize(contentWidth, contentHeight_);
    placeContent();
    // The control that had the focus may just have been hidden, so the focus moves to the one
    // button left in this layout.
    cancelBackup_->setFocus(Qt::OtherFocusReason);
}

// Keeps the last progress message if it already begins with failedText, so "Backup failed: no
// reply" stays as it is, while "Reading slot 4" is replaced by the plain "Backup failed". CANCEL,
// hidden by the progress layout, comes back as the way out.
void CreateBackupViewController::showFailure()
{
    state_ = State::failed;
    const QString failed = QString::fromLatin1(failedText);
    inProgress_->setText(lastMessage_.startsWith(failed) ? lastMessage_ : failed);
    cancelBackup_->hide();
    cancel_->show();
    cancel_->setFocus(Qt::OtherFocusReason);
}

void CreateBackupViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    present(container);
    nameText_->setFocus(Qt::OtherFocusReason);
}

// The completion is stored before the state test, so a call made during the slide still gets its
// turn when the slide ends.
void CreateBackupViewController::close(std::function<void()> completion)
{
    if (completion)
        closeCompletions_.push_back(std::move(completion));
    if (state_ == State::closing)
        return;
    state_ = State::closing;
    presentation()->slideOut([this] {
        // The list is moved to a local first: a completion that calls close() again then appends
        // to the member and not to the vector being walked.
        auto completions = std::move(closeCompletions_);
        closeCompletions_.clear();
        for (auto& done : completions)
            done();
    });
    // Already false while the slide runs.
    backupSheetOpen = false;
    flagHeld_ = false;
}

// Detaching does not delete the sheet; it only ends the container's ownership of it.
void CreateBackupViewController::closeAndRemove()
{
    close([this] {
        hide();
        setParent(nullptr);
    });
}

// Only reports the click. The sheet stays open until the delegate's owner closes it, also after a
// failure.
void CreateBackupViewController::cancel()
{
    if (auto* owner = mainWindowControllerDelegate_.get())
        owner->cancelButtonPressed();
}

void CreateBackupViewController::create()
{
    if (state_ != State::entering)
        return;
    const QString name = nameText_->toPlainText();
    const QString description = descriptionText_->toPlainText();
    // The state changes before the adapter is called, because applyResult() drops results that
    // arrive while entering. It also makes a second create() return at once.
    state_ = State::creating;
    // Clears what an earlier, stopped run may have left, so its message cannot show up as the
    // reason for a new failure.
    lastMessage_.clear();
    progress_->setValue(0);
    inProgress_->clear();
    if (auto* adapter = pedalPresetsAdapterDelegate_.get())
        adapter->createButtonPressed(name, description);
    showProgressLayout();
}

// Works in three steps: the state and button change at once, stopProcess() runs on the pedal queue
// so that the main thread is not held up, and its callback returns to the main thread to tell the
// adapter and bring back the entering layout. A failed result arriving meanwhile closes the sheet
// through applyResult(), and the callback then does nothing.
void CreateBackupViewController::interruptBackup()
{
    if (state_ != State::creating)
        return;
    state_ = State::stopping;
    stopRequested_ = true;
    cancelBackup_->setEnabled(false);
    CreateBackupViewControllerDelegate* adapter = pedalPresetsAdapterDelegate_.get();
    if (!adapter)
        return;
    // The callback may run after the sheet is gone; the QPointer then reads null.
    QPointer<CreateBackupViewController> self(this);
    const auto stopped = [self] {
        performOnMainThread([self] {
            if (!self || self->state_ == State::closing)
                return;
            self->cancelBackup_->setEnabled(true);
            if (auto* list = self->pedalPresetsAdapterDelegate_.get())
                list->interruptButtonPressed();
            // The state is tested again because the adapter's handler may itself have started
            // closing the sheet.
            if (self->state_ == State::closing)
                return;
            self->state_ = State::entering;
            self->showEnteringLayout();
        });
    };
    GlobalQueue::pedalInternal.async([adapter, stopped] { adapter->stopProcess(stopped); });
}

// Reports that arrive after a failure are dropped, so they cannot overwrite the reason on show.
void CreateBackupViewController::backupProgressUpdated(float progressValue, const QString& message)
{
    QPointer<CreateBackupViewController> self(this);
    performOnMainThread([self, progressValue, message] {
        if (!self || self->state_ == State::closing || self->state_ == State::failed)
            return;
        // Turns a fraction into whole percent by rounding: 0.29f is stored slightly below 0.29,
        // and truncation would show 28 instead of 29.
        self->progress_->setValue(static_cast<int>(std::lround(static_cast<double>(progressValue) * 100)));
        self->inProgress_->setText(message);
        self->lastMessage_ = message;
    });
}

void CreateBackupViewController::backupCreated(bool success)
{
    QPointer<CreateBackupViewController> self(this);
    performOnMainThread([self, success] {
        if (self)
            self->applyResult(success);
    });
}

// The order of the tests matters. Repeated results are dropped first. A failure after a stop
// request closes the sheet, even if the stop callback has already returned it to entering, so this
// test comes before the one for entering. A success that arrives while still stopping counts as a
// normal success.
void CreateBackupViewController::applyResult(bool success)
{
    if (state_ == State::closing || state_ == State::finished || state_ == State::failed)
        return;
    if (stopRequested_ && !success) {
        closeAndRemove();
        return;
    }
    // A result before this sheet started a backup is not its own.
    if (state_ == State::entering)
        return;
    if (!success) {
        showFailure();
        return;
    }
    state_ = State::finished;
    cancelBackup_->setEnabled(false);
    // With this as the timer's context, the call is dropped if the sheet is destroyed within the
    // two seconds.
    QTimer::singleShot(successCloseMs, this, [this] { closeAndRemove(); });
}

void CreateBackupViewController::keyPressEvent(QKeyEvent* event)
{
    // Keys stay with the sheet: nothing under it reacts while it is shown.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape closes only before a backup has been started; during a run or after a failure it
        // is swallowed without effect.
        if (state_ == State::entering && !stopRequested_)
            closeAndRemove();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return presses the focused button.
        if (auto* button = qobject_cast<SheetButton*>(focusWidget());
            button && contentContainer()->isAncestorOf(button) && button->isEnabled() && button->isVisible())
            button->click();
        return;
    default:
        return;
    }
}

// Lists the controls of both layouts, whether shown or not, in the order set with setTabOrder(),
// with CANCEL BACKUP last.
QList<QWidget*> CreateBackupViewController::focusRing() const
{
    return {nameText_, descriptionText_, cancel_, create_, cancelBackup_};
}
