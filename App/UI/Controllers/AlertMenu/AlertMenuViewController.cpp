/*
 * Covers a container with a veil and a centred panel, and turns clicks and keys into two stored
 * actions. The constructor builds the widgets; setup() fills in the texts of a kind, setActions()
 * stores what the buttons run, and showSelf() puts the sheet on screen and starts the slide. From
 * then on onScreen_ records that the sheet is counted, and disappeared() takes the count back and
 * returns the focus, whether the sheet is hidden, reparented or deleted. Return and Escape are
 * answered once per showing, tracked by listening_.
 */
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Sheets/SheetPresentation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPanelWidth = 440;
constexpr int kPanelPadding = 28;
constexpr int kButtonHeight = 36;
constexpr int kButtonMinWidth = 140;
constexpr double kLetterSpacing = 0.7;

QFont spaced(OrvelFontType type, double size)
{
    QFont font = OrvelFont::getFont(type, size);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacing);
    return font;
}

QLabel* makeLabel(QWidget* parent, const QFont& font, const QColor& color, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QColor colorOf(const AlertColor& color) { return QColor(color.red, color.green, color.blue); }

} // namespace

AlertMenuViewController::AlertMenuViewController(QWidget* parent) : AlertSheet(parent)
{
    setObjectName(QStringLiteral("AlertMenuViewController"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent() fills the cover itself, so Qt paints no background first.
    setAttribute(Qt::WA_NoSystemBackground);

    panel_ = new SheetPanel(this);
    panel_->setObjectName(QStringLiteral("alertPanel"));
    panel_->setFixedWidth(kPanelWidth);

    title_ = makeLabel(panel_, spaced(OrvelFontType::bold, 14), OrvelColors::defaultTextColor(), "title");
    description_ =
        makeLabel(panel_, spaced(OrvelFontType::regular, 14), OrvelColors::defaultTextColor(), "description");
    explanation_ =
        makeLabel(panel_, spaced(OrvelFontType::regular, 11), OrvelColors::disabledTextColor(), "explanation");

    auto* cancel = new SheetButton(OrvelColors::cancelButtonGray(), OrvelColors::defaultTextColor(), panel_);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFont(spaced(OrvelFontType::bold, 12));
    cancel->setMinimumSize(kButtonMinWidth, kButtonHeight);
    // The action is looked up at click time, so setActions() may come after construction and may
    // replace earlier actions.
    connect(cancel, &QPushButton::clicked, this, [this] { runCancel(); });
    cancel_ = cancel;
    auto* confirm =
        new SheetButton(colorOf(AlertDescription::defaultCloseButtonBackground), OrvelColors::accent2(), panel_);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setFont(spaced(OrvelFontType::bold, 12));
    confirm->setMinimumSize(kButtonMinWidth, kButtonHeight);
    connect(confirm, &QPushButton::clicked, this, [this] { runConfirm(); });
    confirm_ = confirm;

    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addSpacing(4);
    column->addWidget(description_);
    column->addWidget(explanation_);
    column->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    buttons->addStretch();
    column->addLayout(buttons);

    // Made last, as its callback moves the finished panel; until presentation_ is set,
    // placePanel() takes the offset as 0.
    presentation_ = new SheetPresentation(this, [this] {
        placePanel();
        update();
    });
}

// Deleting a sheet that is still shown must also take back its count and return the focus.
AlertMenuViewController::~AlertMenuViewController() { disappeared(); }

void AlertMenuViewController::setup(const AlertTypes& type)
{
    const std::optional<AlertDescription> texts = type.description();
    if (!texts)
        return;
    title_->setText(QString::fromStdString(texts->title));
    description_->setText(QString::fromStdString(texts->description));
    explanation_->setText(QString::fromStdString(texts->explanation));
    // The hidden flag belongs to the widget itself, even while the sheet is off screen. The layout
    // gives hidden widgets no room, and keyPressEvent() later reads the cancel button's flag.
    explanation_->setHidden(!texts->showExplanation);
    confirm_->setHidden(!texts->showCloseButton);
    // The cast relies on the constructor having made confirm_ as a SheetButton.
    static_cast<SheetButton*>(confirm_)->setFill(colorOf(texts->closeButtonBackground));
    cancel_->setHidden(!texts->showCancelButton);
    confirm_->setText(QString::fromStdString(texts->closeButtonTitle));
    cancel_->setText(QString::fromStdString(texts->cancelButtonTitle));
    setAccessibleName(title_->text());
    panel_->adjustSize();
    placePanel();
}

void AlertMenuViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    // Set before cover(), so that a parent change during that call is compared with the new
    // container in event() and not taken for a removal.
    container_ = container;
    presentation_->cover(container);

    // The focus of the sheet's window goes back where it was when the sheet goes.
    QWidget* focus = container->window()->focusWidget();
    // On a repeated showSelf() the focus may already be in the sheet; the widget remembered
    // earlier is then kept.
    if (focus != this && !isAncestorOf(focus))
        focusBefore_ = focus;
    // Counted once however often showSelf() is called, to match the single step back in
    // disappeared().
    if (!onScreen_) {
        onScreen_ = true;
        countOnScreen(true);
    }
    listening_ = true;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    presentation_->slideIn();
}

void AlertMenuViewController::setActions(std::function<void()> confirm, std::function<void()> cancel)
{
    closeAction = std::move(confirm);
    cancelAction = std::move(cancel);
}

bool AlertMenuViewController::anotherAlertIsExist() { return anyOnScreen(); }

// Reached from hideEvent(), event() and the destructor, possibly more than once for one removal;
// clearing onScreen_ first lets just the first call act.
void AlertMenuViewController::disappeared()
{
    if (!onScreen_)
        return;
    onScreen_ = false;
    countOnScreen(false);
    if (focusBefore_)
        focusBefore_->setFocus(Qt::OtherFocusReason);
    focusBefore_ = nullptr;
}

void AlertMenuViewController::runConfirm()
{
    // A copy: the action may remove and delete the sheet.
    if (auto action = closeAction)
        action();
}

void AlertMenuViewController::runCancel()
{
    if (auto action = cancelAction)
        action();
}

// In a 1000 by 700 sheet a panel 300 high with an offset of -50 lands at x (1000 - 440) / 2 = 280
// and y 200 - 50 = 150.
void AlertMenuViewController::placePanel()
{
    const QSize size = panel_->sizeHint().expandedTo(panel_->minimumSizeHint());
    const int x = (width() - kPanelWidth) / 2;
    const int y = (height() - size.height()) / 2 + static_cast<int>(presentation_ ? presentation_->formOffset() : 0);
    panel_->setGeometry(x, y, kPanelWidth, size.height());
}

void AlertMenuViewController::keyPressEvent(QKeyEvent* event)
{
    // Other keys stay with the sheet: nothing under it reacts while it is shown.
    event->accept();
    if (!listening_)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Cleared before the action runs: a held key then cannot run it twice, and no member is
        // touched after an action that may have deleted the sheet.
        listening_ = false;
        runConfirm();
        return;
    case Qt::Key_Escape:
        // Without a way back Escape answers nothing, and the keys end all the same.
        listening_ = false;
        if (!cancel_->isHidden())
            runCancel();
        return;
    default:
        break;
    }
}

void AlertMenuViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), presentation_->veilColor());
}

void AlertMenuViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout of the sheet manages the panel, so it is centred again by hand.
    placePanel();
}

void AlertMenuViewController::hideEvent(QHideEvent* event)
{
    // Hidden itself, not only with its window.
    if (testAttribute(Qt::WA_WState_Hidden))
        disappeared();
    QWidget::hideEvent(event);
}

// Qt sends ParentChange after the move, so parentWidget() is already the new parent here.
bool AlertMenuViewController::event(QEvent* event)
{
    // Taken out of its container: off screen.
    if (event->type() == QEvent::ParentChange && parentWidget() != container_.data())
        disappeared();
    // Presses and scrolls on the cover stay with the sheet.
    if (SheetPresentation::keepsPointerEvent(event))
        return true;
    return QWidget::event(event);
}
