#include "UI/Controllers/Updater/UpdaterWidgets.h"

#include "UI/Common/Widgets/AnchoredView.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Style/ColorSet.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

// ---- ClickView

ClickView::ClickView(const QString& title, QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    label_ = new QLabel(title, this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(OrvelFont::getFont(OrvelFontType::bold, 13));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(label_);
}

void ClickView::setTitle(const QString& title) { label_->setText(title); }

QString ClickView::title() const { return label_->text(); }

void ClickView::setRecognizerEnabled(bool enabled) { recognizerEnabled_ = enabled; }

void ClickView::click()
{
    if (!recognizerEnabled_ || !isEnabled())
        return;
    // A copy: the handler may let this view go.
    if (auto handler = onClick)
        handler();
}

QStringList ClickView::accessibleActions() const { return {QAccessibleActionInterface::pressAction()}; }

void ClickView::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction())
        click();
}

void ClickView::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (pressed_ && inside && event->button() == Qt::LeftButton) {
        pressed_ = false;
        click();
        return;
    }
    pressed_ = false;
}

void ClickView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- CloseButton

CloseButton::CloseButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("closeButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(16, 16);
    icon_ = imageNamed(QStringLiteral("icn_window_close"));
    // Without its icon the button has no plate either.
    if (icon_.isNull())
        return;
    setIbCornerRadius(this, 7);
    setIbBackgroundColor(this, ColorSet::Close());
    setIbBorderWidth(this, 0.5);
    QColor border = ColorSet::DefaultBackground();
    border.setAlphaF(0.8f);
    setIbBorderColor(this, border);
}

bool CloseButton::tracking() const { return window() && window()->isActiveWindow(); }

void CloseButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!tracking())
        return;
    isHovered_ = true;
    updateCloseIcon();
}

void CloseButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!tracking())
        return;
    isHovered_ = false;
    updateCloseIcon();
}

void CloseButton::updateCloseIcon()
{
    if (icon_.isNull())
        return;
    iconShown_ = isHovered_;
    update();
}

void CloseButton::click()
{
    // A copy: the handler may let this button go.
    if (auto handler = onClick)
        handler();
}

void CloseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

QStringList CloseButton::accessibleActions() const { return {QAccessibleActionInterface::pressAction()}; }

void CloseButton::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction())
        click();
}

void CloseButton::paintEvent(QPaintEvent*)
{
    // The plate is the layer style's; the icon fills the button.
    if (!iconShown_ || icon_.isNull())
        return;
    QPainter painter(this);
    icon_.paint(&painter, rect());
}

// ---- ConnectionView

ConnectionView::ConnectionView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("connectionView"));
    auto* gears = new QWidget(this);
    gears->setFixedSize(190, 130);
    gearView_r1 = new AnchoredView(gears);
    gearView_r1->setObjectName(QStringLiteral("gearR1View"));
    gearView_r1->setGeometry(14, 14, 100, 100);
    gearView_r2 = new AnchoredView(gears);
    gearView_r2->setObjectName(QStringLiteral("gearR2View"));
    gearView_r2->setGeometry(104, 48, 76, 76);
    caption = new QLabel(QStringLiteral("SEARCHING FOR DEVICES"), this);
    caption->setObjectName(QStringLiteral("searchingCaption"));
    caption->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    caption->setAlignment(Qt::AlignCenter);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, ColorSet::SecondaryText());
    caption->setPalette(palette);
    detail = new QLabel(QStringLiteral("Connect the pedal"), this);
    detail->setObjectName(QStringLiteral("searchingDetail"));
    detail->setFont(OrvelFont::getFont(OrvelFontType::regular, 13));
    detail->setAlignment(Qt::AlignCenter);
    palette.setColor(QPalette::WindowText, ColorSet::Accent());
    detail->setPalette(palette);
    detail->hide();
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(gears, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(caption);
    column->addSpacing(8);
    column->addWidget(detail);
    column->addStretch();
}

// ---- FrameAnimatedImage

FrameAnimatedImage::FrameAnimatedImage(QWidget* parent) : QWidget(parent)
{
    timer_ = new QTimer(this);
    timer_->setInterval(600);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (frames_.isEmpty())
            return;
        frame_ = (frame_ + 1) % static_cast<int>(frames_.size());
        update();
    });
}

void FrameAnimatedImage::setImageNamed(const QString& name)
{
    name_ = name;
    still_ = imageNamed(name);
    frames_.clear();
    for (int i = 1;; ++i) {
        const QIcon frame = imageNamed(name + QStringLiteral("_%1").arg(i));
        if (frame.isNull())
            break;
        frames_.append(frame);
    }
    frame_ = 0;
    update();
}

void FrameAnimatedImage::setAnimates(bool animates)
{
    if (animates && !frames_.isEmpty())
        timer_->start();
    else
        timer_->stop();
    update();
}

bool FrameAnimatedImage::animates() const { return timer_->isActive(); }

void FrameAnimatedImage::paintEvent(QPaintEvent*)
{
    const QIcon& shown = animates() && !frames_.isEmpty() ? frames_[frame_] : still_;
    if (shown.isNull())
        return;
    QPainter painter(this);
    // Scaled proportionally, up or down, into the view.
    shown.paint(&painter, rect(), Qt::AlignCenter);
}

// ---- SpinnerView

SpinnerView::SpinnerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progress"));
    setFixedSize(32, 32);
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(1000);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toDouble();
        update();
    });
}

void SpinnerView::startAnimation()
{
    turn_->start();
    show();
}

void SpinnerView::stopAnimation()
{
    turn_->stop();
    hide();
}

bool SpinnerView::isAnimating() const { return turn_->state() == QAbstractAnimation::Running; }

void SpinnerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    constexpr int spokes = 12;
    for (int i = 0; i < spokes; ++i) {
        QColor colour = ColorSet::SecondaryText();
        colour.setAlphaF(0.15 + 0.85 * i / (spokes - 1));
        painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -7), QPointF(0, -13));
        painter.rotate(360.0 / spokes);
    }
}
