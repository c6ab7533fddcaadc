/*
 * Both stages of the sheet live in one content box whose widgets are built once and then shown or
 * hidden. Control runs from viewDidLoad(), which reads the inputs, through upload(), which hands
 * the choice to the delegate, to applyReport(), which draws the reports and schedules the close
 * after the final one. Work that comes back later holds a QPointer to the sheet; closes and
 * interrupt answers also carry the closeTicket_ they started with, so a stale one does nothing.
 * The flags closing_, ended_ and interruptPending_ decide which late events still count.
 */
#include "UI/Controllers/PresetLibrary/UploadBackupViewController.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"
#include "Utils/ThreadPool.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

using SheetParts::makeButton;
using SheetParts::makeCaption;
using SheetParts::setTextColor;
using SheetParts::spaced;

// One flag shared by all instances. The sheet that raised it remembers so in flagHeld_ and gives
// up both on closing: if sheet A closes, B opens and A is destroyed afterwards, B's flag stays up.
bool uploadSheetOpen = false;

} // namespace

UploadBackupViewController::UploadBackupViewController(QWidget* parent)
    : SheetBase(QStringLiteral("UploadBackupViewController"), contentWidth, parent)
{
    // With `context` given, QTimer drops the call if the sheet is destroyed before the 2000 ms are
    // over.
    closeDelay_ = [](QObject* context, std::function<void()> work) {
        QTimer::singleShot(closeDelayMs, context, std::move(work));
    };
    setupUI();
}

UploadBackupViewController::~UploadBackupViewController()
{
    // A sheet that goes without closing leaves no flag behind.
    if (flagHeld_)
        uploadSheetOpen = false;
}

bool UploadBackupViewController::anotherBackupViewIsExist() { return uploadSheetOpen; }

// Asked at set-up and again in showForm(), so a Globals box the model does not offer stays hidden
// when the form comes back.
bool UploadBackupViewController::hidesGlobals(UIPedalType type)
{
    return UIPedalTypeHelper::backupWithoutGlobals(type);
}

// `width` measures a string in the label's font. The name is upper-cased before it is fitted,
// because the limit must hold for the capitals that are shown. Only the name is cut, not the
// question around it.
QString UploadBackupViewController::questionText(const QString& name,
                                                 const std::function<double(const QString&)>& width)
{
    return QStringLiteral("ARE YOU SURE YOU WANT TO UPLOAD\n\u201C") +
           LibrarySheets::truncateString(name.toUpper(), width, nameWidthLimit) +
           QStringLiteral("\u201D TO THE PEDAL?");
}

QString UploadBackupViewController::progressText(const QString& message, float progress)
{
    const float percent = progress * 100.0f;
    // Casting NaN or infinity to an integer is undefined, so such a value becomes 0 instead. A
    // progress of 0.425 gives 42.5 and is shown as 42%.
    const long whole = std::isfinite(percent) ? static_cast<long>(std::trunc(percent)) : 0;
    return message + QLatin1Char(' ') + QString::number(whole) + QLatin1Char('%');
}

// Builds the widgets of both stages into one column. Hidden widgets take no room in a Qt layout,
// so changing the stage needs only show, hide and a new box size.
void UploadBackupViewController::setupUI()
{
    QWidget* content = contentContainer();

    header_ = makeCaption(content, QStringLiteral("UPLOAD BACKUP"), spaced(OrvelFontType::bold, 14), "headerTextField");
    header_->setAlignment(Qt::AlignCenter);
    message_ = new QLabel(content);
    message_->setObjectName(QStringLiteral("messageTitle"));
    message_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    message_->setAlignment(Qt::AlignCenter);
    // Its two lines, never squeezed.
    message_->setMinimumHeight(2 * QFontMetrics(message_->font()).lineSpacing());
    setTextColor(message_, QPalette::WindowText, OrvelColors::defaultTextColor());
    const QFont small = spaced(OrvelFontType::regular, 11);
    pedalLabel_ = makeCaption(content, QStringLiteral("PEDAL"), small, "pedalLabel");
    pedalDropdown_ = new ChoiceField(content);
    pedalDropdown_->setObjectName(QStringLiteral("pedalDropdown"));
    pedalDropdown_->setFixedHeight(32);
    pedalDropdown_->setAccessibleName(QStringLiteral("PEDAL"));
    presets_ = new SheetCheckBox(QStringLiteral("Presets"), content);
    presets_->setObjectName(QStringLiteral("presetsCheckbox"));
    presets_->setChecked(true);
    globals_ = new SheetCheckBox(QStringLiteral("Globals"), content);
    globals_->setObjectName(QStringLiteral("globalsCheckbox"));
    description_ = makeCaption(content, QString(), small, "descriptionTextField");
    description_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    description_->setMinimumWidth(160);
    setTextColor(description_, QPalette::Text, OrvelColors::redCrl9());
    description_->hide();
    // clicked is not sent by setChecked(), so code that sets a box itself must call
    // updateUploadEnabled() afterwards, as viewDidLoad() does.
    connect(presets_, &QCheckBox::clicked, this, [this] { presetsClicked(); });
    connect(globals_, &QCheckBox::clicked, this, [this] { globalsClicked(); });

    inProgress_ = new QLabel(content);
    inProgress_->setObjectName(QStringLiteral("inProgressTextField"));
    inProgress_->setFont(small);
    setTextColor(inProgress_, QPalette::WindowText, OrvelColors::defaultTextColor());
    progress_ = new BackupProgressBar(content);
    progress_->setObjectName(QStringLiteral("progressIndicator"));

    cancel_ = makeButton(content, QStringLiteral("CANCEL"), OrvelColors::cancelButtonGray(),
                         OrvelColors::defaultTextColor(), "cancelButton");
    create_ = makeButton(content, QStringLiteral("UPLOAD"), OrvelColors::yellowAccent1(), OrvelColors::accent2(),
                         "createButton");
    // Reads CANCEL like cancel_ but asks to stop the running upload, while cancel_ leaves the
    // sheet. They share a row, and each stage shows just one of them.
    cancelBackup_ = makeButton(content, QStringLiteral("CANCEL"), OrvelColors::cancelButtonGray(),
                               OrvelColors::defaultTextColor(), "cancelBackupButton");
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(create_, &QPushButton::clicked, this, [this] { upload(); });
    connect(cancelBackup_, &QPushButton::clicked, this, [this] { interruptBackup(); });

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);
    column->addWidget(header_);
    column->addWidget(message_);
    // The interrupt's notice stands at the end of the pedal's caption.
    auto* caption = new QHBoxLayout;
    caption->setContentsMargins(0, 0, 0, 0);
    caption->addWidget(pedalLabel_);
    caption->addStretch();
    caption->addWidget(description_);
    auto* pedalBlock = new QVBoxLayout;
    pedalBlock->setSpacing(6);
    pedalBlock->addLayout(caption);
    pedalBlock->addWidget(pedalDropdown_);
    column->addLayout(pedalBlock);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(24);
    boxes->addWidget(presets_);
    boxes->addWidget(globals_);
    boxes->addStretch();
    column->addLayout(boxes);
    column->addWidget(inProgress_);
    column->addWidget(progress_);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    buttons->addWidget(cancelBackup_);
    column->addLayout(buttons);

    // The starting state is set here to match the defaults of stage_, topOffset_ and
    // contentHeight_; showForm() runs only when an interrupt brings the form back.
    inProgress_->hide();
    progress_->hide();
    cancelBackup_->hide();
    content->setFixedSize(contentWidth, formHeight);
}

void UploadBackupViewController::viewDidLoad()
{
    if (loaded_)
        return;
    loaded_ = true;
    std::map<int, QString> choices;
    // Key 0 counts as no pedal; pedals start at key 1. Three texts give keys 0, 1 and 2 with 1
    // chosen, while a single text gives key 0 and leaves UPLOAD disabled. Without a delegate the
    // list is empty and UPLOAD is disabled too.
    int chosen = 0;
    if (auto* receiver = delegate_.get()) {
        const QStringList texts = receiver->pedalList(deviceType);
        for (int key = 0; key < texts.size(); ++key)
            choices.emplace(key, texts.at(key));
        chosen = choices.size() > 1 ? 1 : 0;
        // No pedal or exactly one: nothing to choose.
        if (choices.size() <= 2)
            pedalDropdown_->setIsEnabled(false);
    }
    pedalDropdown_->setupChoiceControl(choices, chosen);
    pedalDropdown_->setDelegate(this);
    message_->setText(questionText(backupName, LibrarySheets::widthIn(message_->font())));
    message_->setAccessibleName(message_->text());
    // The field gets its delegate only after the choices are set, so the first selection is taken
    // from `chosen` and not from choiceFieldSelectValue().
    pedalConnected_ = chosen > 0;
    const bool withGlobals = !hidesGlobals(deviceType);
    // For a model without globals the box is unchecked as well as hidden, because upload() passes
    // on its checked state whether or not it can be seen.
    globals_->setChecked(withGlobals);
    globals_->setVisible(withGlobals);
    updateUploadEnabled();
    listening_ = true;
    uploadSheetOpen = true;
    flagHeld_ = true;
}

void UploadBackupViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    // Set-up comes first so that texts and choices are in place before the box appears. The sheet
    // then takes the focus itself, so Return and Escape reach keyPressEvent() without a click.
    viewDidLoad();
    present(container);
    setFocus(Qt::OtherFocusReason);
}

void UploadBackupViewController::updateUploadEnabled()
{
    // Needs a pedal and at least one part: Globals alone is enough, but with both boxes unchecked
    // UPLOAD goes off even when a pedal is chosen.
    create_->setEnabled(pedalConnected_ && (presets_->isChecked() || globals_->isChecked()));
}

void UploadBackupViewController::presetsClicked() { updateUploadEnabled(); }
void UploadBackupViewController::globalsClicked() { updateUploadEnabled(); }

void UploadBackupViewController::choiceFieldSelectValue(int value)
{
    pedalConnected_ = value > 0;
    updateUploadEnabled();
}

void UploadBackupViewController::choceFieldClicked(QWidget* anchor, const std::map<int, QString>& choices,
                                                   int currentValue, ChoiceField* field)
{
    if (!anchor || !field)
        return;
    ChoiceListExpandMenu::Choices rows;
    for (const auto& [key, text] : choices)
        rows.emplace(key, ChoiceListExpandMenu::Choice{text, true, nullptr});
    // The selection is given as row positions, not keys, so the current key is looked up first. A
    // key without a row leaves nothing selected.
    std::set<int> selected;
    if (const auto at = ChoiceListExpandMenu::positionOfKey(rows, currentValue))
        selected.insert(*at);
    // With no pedal or only one there is nothing to open.
    if (choices.size() <= 2)
        return;
    auto* menu = new ChoiceListExpandMenu(anchor->width(), std::move(rows), selected, false, this);
    menu->setObjectName(QStringLiteral("pedalMenu"));
    // The menu answers to the field, not to the sheet; the sheet's own part is
    // choiceFieldSelectValue(), as the field's delegate.
    menu->setDelegate(field);
    // The anchor's lower left corner in the sheet's coordinates, so the menu hangs directly under
    // the field.
    const QPoint at = anchor->mapTo(this, QPoint(0, anchor->height()));
    menu->showMenu(QPointF(at), this);
    menu->move(at);
}

// The check boxes and the dropdown keep their values, so the same upload can be started again.
// description_ is left alone: showProgress() hid it, and the interrupt's answer fills and shows it
// after this call.
void UploadBackupViewController::showForm()
{
    stage_ = Stage::form;
    // The casts give the braced list one element type; the widgets' own pointer types differ and
    // could not be deduced together.
    for (QWidget* shown :
         {static_cast<QWidget*>(cancel_), static_cast<QWidget*>(create_), static_cast<QWidget*>(presets_),
          static_cast<QWidget*>(message_), static_cast<QWidget*>(pedalLabel_), static_cast<QWidget*>(pedalDropdown_)})
        shown->show();
    globals_->setVisible(!hidesGlobals(deviceType));
    for (QWidget* hidden :
         {static_cast<QWidget*>(inProgress_), static_cast<QWidget*>(progress_), static_cast<QWidget*>(cancelBackup_)})
        hidden->hide();
    // interruptBackup() disabled this button; without this line the next upload could not be
    // stopped with it.
    cancelBackup_->setEnabled(true);
    progressValue_ = 0;
    progress_->setValue(0);
    contentHeight_ = formHeight;
    // contentTop() returns this value, so it must be set before placeContent().
    topOffset_ = formTopOffset;
    contentContainer()->setFixedSize(contentWidth, contentHeight_);
    placeContent();
}

void UploadBackupViewController::showProgress()
{
    stage_ = Stage::progress;
    for (QWidget* hidden :
         {static_cast<QWidget*>(message_), static_cast<QWidget*>(pedalLabel_), static_cast<QWidget*>(pedalDropdown_),
          static_cast<QWidget*>(presets_), static_cast<QWidget*>(globals_), static_cast<QWidget*>(cancel_),
          static_cast<QWidget*>(create_), static_cast<QWidget*>(description_)})
        hidden->hide();
    for (QWidget* shown :
         {static_cast<QWidget*>(inProgress_), static_cast<QWidget*>(progress_), static_cast<QWidget*>(cancelBackup_)})
        shown->show();
    contentHeight_ = progressHeight;
    topOffset_ = progressTopOffset;
    contentContainer()->setFixedSize(contentWidth, contentHeight_);
    placeContent();
    // The button just pressed is hidden now, so the sheet takes the focus to go on receiving keys.
    setFocus(Qt::OtherFocusReason);
}

// Does not test whether UPLOAD is enabled: a disabled button sends no click, and keyDown() tests
// it before calling. Any other caller must do the same.
void UploadBackupViewController::upload()
{
    if (stage_ != Stage::form || closing_)
        return;
    // A close or an answer still on its way belongs to the upload before.
    ++closeTicket_;
    interruptPending_ = false;
    ended_ = false;
    description_->clear();
    inProgress_->clear();
    progressValue_ = 0;
    progress_->setValue(0);
    // The stage changes before the delegate is called, because applyReport() drops reports outside
    // the progress stage and the first one may come early.
    showProgress();
    const int pedal = pedalDropdown_->value();
    if (auto* receiver = delegate_.get())
        receiver->loadButtonPressed(pedal, backupIndex, presets_->isChecked(), globals_->isChecked());
}

UploadBackupViewController::ProgressCallback UploadBackupViewController::getUpdateCallback()
{
    // The pointer is tested inside the posted work, on the main thread where widgets live, not on
    // the reporter's thread. The callback may outlive the sheet and then does nothing.
    QPointer<UploadBackupViewController> self(this);
    return [self](const QString& message, float progress, bool isFinished) {
        performOnMainThread([self, message, progress, isFinished] {
            if (self)
                self->applyReport(message, progress, isFinished);
        });
    };
}

void UploadBackupViewController::applyReport(const QString& message, float progress, bool finished)
{
    // In the form no upload runs: a report now is the interrupted one's. One
    // after the end is not this upload's either.
    if (closing_ || stage_ != Stage::progress || ended_)
        return;
    // While an interrupt waits for its answer the upload goes on, and what it
    // reports is shown: an upload that ends before it is stopped, done or
    // failed, shows its end and closes as any other.
    const double percent = static_cast<double>(progress) * 100.0;
    progressValue_ = std::isfinite(percent) ? percent : 0.0;
    // Clamped before the cast, so the bar stays within 0 to 100. A progress of 0.425 sets it to
    // 42, while progressValue_ keeps the fraction.
    progress_->setValue(static_cast<int>(std::clamp(std::floor(progressValue_), 0.0, 100.0)));
    inProgress_->setText(progressText(message, progress));
    inProgress_->setAccessibleName(inProgress_->text());
    if (finished) {
        // Set before the close is scheduled: a repeated final report then returns early, so only
        // one close is asked for. The `finished` flag decides the end, not a progress of 100%.
        ended_ = true;
        scheduleClose();
    }
}

void UploadBackupViewController::scheduleClose()
{
    QPointer<UploadBackupViewController> self(this);
    const int ticket = closeTicket_;
    closeDelay_(this, [self, ticket] {
        if (!self || self->closing_ || self->closeTicket_ != ticket)
            return;
        // Raised before the slide, so that reports and button presses arriving during it are
        // refused.
        self->closing_ = true;
        self->listening_ = false;
        self->presentation()->slideOut([self] {
            if (self)
                self->removeSelf();
        });
    });
}

void UploadBackupViewController::interruptBackup()
{
    if (stage_ != Stage::progress || interruptPending_ || closing_)
        return;
    // Set before the request leaves, so a second click cannot send another.
    interruptPending_ = true;
    cancelBackup_->setEnabled(false);
    UploadBackupViewControllerDelegate* receiver = delegate_.get();
    if (!receiver)
        return;
    QPointer<UploadBackupViewController> self(this);
    // The answer counts only for the upload it was asked for. If the ticket is 1 here, a confirmed
    // stop raises it to 2 and the next upload to 3, so a repeated answer carrying 1 is dropped.
    const int ticket = closeTicket_;
    auto onCancel = [self, ticket] {
        performOnMainThread([self, ticket] {
            // An upload that reported its end was not stopped: its end stays shown.
            if (!self || self->closing_ || self->closeTicket_ != ticket || !self->interruptPending_ || self->ended_)
                return;
            // Stopped: the form comes back as it was, and a close the end of
            // the stopped upload asked for is called off.
            self->interruptPending_ = false;
            ++self->closeTicket_;
            // What the stopped upload last reported is no longer under way.
            self->inProgress_->clear();
            self->progressValue_ = 0;
            self->progress_->setValue(0);
            self->showForm();
            self->description_->setText(QString::fromLatin1(interruptedText));
            self->description_->setAccessibleName(self->description_->text());
            self->description_->show();
        });
    };
    // Never on the main thread: the core may take its time to answer.
    QThreadPool::globalInstance()->start([receiver, onCancel = std::move(onCancel)]() mutable {
        receiver->interruptButtonPressed(std::move(onCancel));
    });
}

void UploadBackupViewController::cancel()
{
    if (closing_)
        return;
    listening_ = false;
    // The owner hears of it before removeSelf() takes the sheet out of its container. No slide is
    // played on this path.
    if (auto* owner = mainWindowControllerDelegate_.get())
        owner->cancelButtonPressed();
    removeSelf();
}

void UploadBackupViewController::close(std::function<void()> completion)
{
    listening_ = false;
    closing_ = true;
    QPointer<UploadBackupViewController> self(this);
    // The callback owns `completion` and does not touch the sheet, so it can run after the sheet
    // has gone.
    presentation()->slideOut([completion = std::move(completion)] {
        if (completion)
            completion();
    });
    // Already false while the slide runs.
    uploadSheetOpen = false;
    flagHeld_ = false;
}

void UploadBackupViewController::removeSelf()
{
    closing_ = true;
    listening_ = false;
    hide();
    // Without a parent the sheet is no longer deleted along with the container, and it is not
    // deleted here either.
    setParent(nullptr);
    if (flagHeld_)
        uploadSheetOpen = false;
    flagHeld_ = false;
}

bool UploadBackupViewController::keyDown(int key)
{
    if (!listening_)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A Return that cannot upload is reported as not handled and leaves listening on, so it
        // works once UPLOAD is enabled.
        if (stage_ != Stage::form || !create_->isEnabled())
            return false;
        upload();
        listening_ = false;
        return true;
    case Qt::Key_Escape:
        listening_ = false;
        if (stage_ == Stage::form)
            cancel();
        return true;
    default:
        return false;
    }
}

void UploadBackupViewController::keyPressEvent(QKeyEvent* event)
{
    // Keys stay with the sheet: nothing under it reacts while it is shown.
    event->accept();
    // The result is not needed, as the event is accepted either way.
    keyDown(event->key());
}

QList<QWidget*> UploadBackupViewController::focusRing() const
{
    // Holds the controls of both stages, so some of them are hidden at any time.
    return {presets_, globals_, cancel_, create_, cancelBackup_};
}
