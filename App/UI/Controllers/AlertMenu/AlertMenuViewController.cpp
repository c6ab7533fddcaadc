#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"

#include "UI/Common/OrvelColors.h"
#include "UI/Common/OrvelFont.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int sheetsOnScreen = 0;

constexpr int kPanelWidth = 440;
constexpr int kPanelPadding = 28;
constexpr int kButtonHeight = 36;
constexpr int kButtonMinWidth = 140;
constexpr double kCornerRadius = 6;
constexpr double kButtonRadius = 4;
constexpr double kLetterSpacing = 0.7;

QFont spaced(OrvelFontType type, double size)
{
    QFont font = OrvelFont::getFont(type, size);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacing);
    return font;
}

// A flat button painted as the design draws it: filled for the confirm
// button (red when it destroys something), outlined for cancel.
class SheetButton : public QPushButton {
public:
    enum class Style { confirm, destructive, cancel };

    SheetButton(Style style, QWidget* parent) : QPushButton(parent), style_(style)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(spaced(OrvelFontType::bold, 12));
        setMinimumSize(kButtonMinWidth, kButtonHeight);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill;
        QColor text;
        switch (style_) {
        case Style::confirm:
            fill = OrvelColors::yellowAccent1();
            text = OrvelColors::accent2();
            break;
        case Style::destructive:
            fill = OrvelColors::redCrl9();
            text = OrvelColors::accent2();
            break;
        case Style::cancel:
            fill = Qt::transparent;
            text = OrvelColors::defaultTextColor();
            break;
        }
        if (isDown())
            fill = fill.darker(125);
        painter.setPen(style_ == Style::cancel || hasFocus() ? QPen(OrvelColors::borderGray(), 1) : Qt::NoPen);
        if (hasFocus())
            painter.setPen(QPen(OrvelColors::defaultTextColor(), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, kButtonRadius, kButtonRadius);
        painter.setPen(text);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, this->text());
    }

private:
    Style style_;
};

// The panel in the middle of the sheet.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(OrvelColors::borderGray(), 1));
        painter.setBrush(OrvelColors::activePanelControl());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    }
};

QLabel* makeLabel(QWidget* parent, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

AlertMenuViewController::AlertMenuViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AlertMenuViewController"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);

    panel_ = new SheetPanel(this);
    panel_->setObjectName(QStringLiteral("alertPanel"));
    panel_->setFixedWidth(kPanelWidth);

    title_ = makeLabel(panel_, spaced(OrvelFontType::bold, 16), OrvelColors::defaultTextColor());
    title_->setObjectName(QStringLiteral("title"));
    description_ = makeLabel(panel_, spaced(OrvelFontType::regular, 13), OrvelColors::defaultTextColor());
    description_->setObjectName(QStringLiteral("description"));
    explanation_ = makeLabel(panel_, spaced(OrvelFontType::regular, 11), OrvelColors::disabledTextColor());
    explanation_->setObjectName(QStringLiteral("explanation"));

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
    column->addLayout(buttons);

    auto* centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(panel_, 0, Qt::AlignHCenter);
    centre->addStretch();
}

AlertMenuViewController::~AlertMenuViewController()
{
    disappeared();
}

void AlertMenuViewController::setup(const AlertTypes& type)
{
    const AlertTypes::Texts texts = type.description();
    title_->setText(QString::fromStdString(texts.title));
    description_->setText(QString::fromStdString(texts.description));
    explanation_->setText(QString::fromStdString(texts.explanation));
    setAccessibleName(title_->text());

    auto* buttons = static_cast<QHBoxLayout*>(panel_->layout()->itemAt(panel_->layout()->count() - 1)->layout());
    delete confirm_;
    delete cancel_;
    confirm_ = nullptr;
    cancel_ = nullptr;
    if (texts.cancel) {
        cancel_ = new SheetButton(SheetButton::Style::cancel, panel_);
        cancel_->setObjectName(QStringLiteral("cancelButton"));
        cancel_->setText(QString::fromStdString(*texts.cancel));
        connect(cancel_, &QPushButton::clicked, this, [this] { runCancel(); });
        buttons->addWidget(cancel_);
    }
    confirm_ = new SheetButton(texts.destructive ? SheetButton::Style::destructive : SheetButton::Style::confirm,
                               panel_);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setText(QString::fromStdString(texts.confirm));
    connect(confirm_, &QPushButton::clicked, this, [this] { runConfirm(); });
    buttons->addWidget(confirm_);
    buttons->addStretch();
}

void AlertMenuViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    if (container_)
        container_->removeEventFilter(this);
    container_ = container;
    if (parentWidget() != container)
        setParent(container);
    container->installEventFilter(this);
    setGeometry(container->rect());

    // The focus of the sheet's window goes back where it was when the sheet goes.
    QWidget* focus = container->window()->focusWidget();
    if (focus != this && !isAncestorOf(focus))
        focusBefore_ = focus;
    if (!onScreen_) {
        onScreen_ = true;
        ++sheetsOnScreen;
    }
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

bool AlertMenuViewController::anotherAlertIsExist()
{
    return sheetsOnScreen > 0;
}

void AlertMenuViewController::disappeared()
{
    if (!onScreen_)
        return;
    onScreen_ = false;
    --sheetsOnScreen;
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

void AlertMenuViewController::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runConfirm();
        return;
    case Qt::Key_Escape:
        runCancel();
        return;
    default:
        break;
    }
    // Other keys stay with the sheet: nothing under it reacts while it is shown.
    event->accept();
}

void AlertMenuViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor cover = OrvelColors::accent2();
    cover.setAlphaF(0.7f);
    painter.fillRect(rect(), cover);
}

void AlertMenuViewController::hideEvent(QHideEvent* event)
{
    // Hidden itself, not only with its window.
    if (testAttribute(Qt::WA_WState_Hidden))
        disappeared();
    QWidget::hideEvent(event);
}

bool AlertMenuViewController::event(QEvent* event)
{
    // Taken out of its container: off screen.
    if (event->type() == QEvent::ParentChange && parentWidget() != container_.data())
        disappeared();
    // Presses and scrolls on the cover stay with the sheet.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool AlertMenuViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == container_.data() && event->type() == QEvent::Resize)
        setGeometry(container_->rect());
    return QWidget::eventFilter(watched, event);
}
