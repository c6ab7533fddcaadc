#include "UI/Controllers/PresetLibrary/RenameBackupViewController.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using SheetParts::makeButton;
using SheetParts::makeCaption;
using SheetParts::spaced;

bool renameSheetOpen = false;

constexpr int kNameHeight = 56;
constexpr int kDescriptionHeight = 56;

} // namespace

RenameBackupViewController::RenameBackupViewController(QWidget* parent)
    : SheetBase(QStringLiteral("RenameBackupViewController"), contentWidth, parent)
{
    setupUI();
}

RenameBackupViewController::~RenameBackupViewController()
{
    if (flagHeld_)
        renameSheetOpen = false;
}

bool RenameBackupViewController::anotherBackupViewIsExist() { return renameSheetOpen; }

void RenameBackupViewController::setupUI()
{
    QWidget* content = contentContainer();
    header_ = makeCaption(content, QStringLiteral("RENAME BACKUP"), spaced(OrvelFontType::bold, 14), "headerTextField");
    header_->setAlignment(Qt::AlignCenter);
    const QFont small = spaced(OrvelFontType::regular, 11);
    nameCaption_ = makeCaption(content, QStringLiteral("NAME"), small, "nameTextField");
    descriptionCaption_ = makeCaption(content, QStringLiteral("DESCRIPTION"), small, "descriptionTextField");

    nameView_ = new QWidget(content);
    nameView_->setObjectName(QStringLiteral("nameView"));
    nameView_->setFixedHeight(kNameHeight);
    nameText_ = SheetParts::makeInput(nameView_, QStringLiteral("Backup name (required)"), "nameTextView");
    nameText_->setAccessibleName(QStringLiteral("NAME"));
    descriptionView_ = new QWidget(content);
    descriptionView_->setObjectName(QStringLiteral("descriptionView"));
    descriptionView_->setFixedHeight(kDescriptionHeight);
    descriptionText_ =
        SheetParts::makeInput(descriptionView_, QStringLiteral("Backup description (optional)"), "descriptionTextView");
    descriptionText_->setAccessibleName(QStringLiteral("DESCRIPTION"));
    for (OrvelTextView* field : {nameText_, descriptionText_})
        field->doCommandBySelector = [this](OrvelTextView::TextCommand command) {
            return textCommand(static_cast<int>(command));
        };
    // Only the name decides RENAME; blanks count as text.
    connect(nameText_, &QPlainTextEdit::textChanged, this,
            [this] { rename_->setEnabled(!nameText_->toPlainText().isEmpty()); });

    cancel_ = makeButton(content, QStringLiteral("CANCEL"), OrvelColors::cancelButtonGray(),
                         OrvelColors::defaultTextColor(), "cancelButton");
    rename_ = makeButton(content, QStringLiteral("RENAME"), OrvelColors::yellowAccent1(), OrvelColors::accent2(),
                         "renameButton");
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(rename_, &QPushButton::clicked, this, [this] { rename(); });

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(10);
    column->addWidget(header_);
    column->addLayout(SheetParts::block(nameCaption_, nameView_));
    column->addLayout(SheetParts::block(descriptionCaption_, descriptionView_));
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(cancel_);
    buttons->addWidget(rename_);
    column->addLayout(buttons);
    content->setFixedSize(contentWidth, contentHeight);
}

void RenameBackupViewController::viewDidLoad()
{
    if (loaded_)
        return;
    loaded_ = true;
    nameText_->setPlainText(backupName);
    nameText_->moveCursor(QTextCursor::End);
    descriptionText_->setPlainText(backupDescription);
    descriptionText_->moveCursor(QTextCursor::End);
    rename_->setEnabled(!backupName.isEmpty());
}

void RenameBackupViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    viewDidLoad();
    present(container);
    nameText_->setFocus(Qt::OtherFocusReason);
    renameSheetOpen = true;
    flagHeld_ = true;
}

bool RenameBackupViewController::textCommand(int command)
{
    switch (static_cast<OrvelTextView::TextCommand>(command)) {
    case OrvelTextView::TextCommand::insertNewline:
        // Disabled, Return puts a line break into the text.
        if (!rename_->isEnabled() || closing_)
            return false;
        rename();
        return true;
    case OrvelTextView::TextCommand::cancelOperation: {
        QPointer<RenameBackupViewController> self(this);
        close([self] {
            if (!self)
                return;
            self->hide();
            self->setParent(nullptr);
        });
        return true;
    }
    default:
        return false;
    }
}

void RenameBackupViewController::rename()
{
    const QString name = nameText_->toPlainText();
    const QString description = descriptionText_->toPlainText();
    if (auto* adapter = presetLibraryAdapterDelegate_.get()) {
        if (importMode)
            adapter->importButtonPressed(name, description);
        else
            adapter->renameButtonPressed(name, description);
    }
    if (auto* owner = mainWindowControllerDelegate_.get()) {
        if (importMode)
            owner->cancelImportButtonPressed();
        else
            owner->cancelRenameButtonPressed();
    }
}

void RenameBackupViewController::cancel()
{
    if (auto* owner = mainWindowControllerDelegate_.get()) {
        if (importMode)
            owner->cancelImportButtonPressed();
        else
            owner->cancelRenameButtonPressed();
    }
}

void RenameBackupViewController::close(std::function<void()> completion)
{
    closing_ = true;
    presentation()->slideOut([completion = std::move(completion)] {
        if (completion)
            completion();
    });
    // Already false while the slide runs.
    if (flagHeld_)
        renameSheetOpen = false;
    flagHeld_ = false;
}

void RenameBackupViewController::keyPressEvent(QKeyEvent* event)
{
    // Keys stay with the sheet: nothing under it reacts while it is shown.
    event->accept();
}

QList<QWidget*> RenameBackupViewController::focusRing() const
{
    return {nameText_, descriptionText_, cancel_, rename_};
}
