/*
 * Draws a loading overlay and a flat progress bar, and builds small styled labels. The overlay
 * stacks a spinner over an optional text; setShown posts to the overlay's thread, where visibility
 * and the spinner change together. The spinner keeps its started state apart from the timer that
 * drives it, so hiding pauses the timer and showing resumes it. Painting reads only the current
 * phase, which the animation's value advances.
 */
#include "UI/Common/Widgets/LoaderOverlayView.h"

#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kIndicatorSide = 24;
constexpr int kSpokes = 12;
// One turn of the spinner, in milliseconds.
constexpr int kTurnTime = 1000;
constexpr double kFillHeight = 6;
constexpr double kFillRadius = 3;
constexpr float kKern = 0.7f;

} // namespace

// ---- spinner ----

SpinningIndicator::SpinningIndicator(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this))
{
    setFixedSize(kIndicatorSide, kIndicatorSide);
    setAttribute(Qt::WA_TranslucentBackground);
    // Integer end points make the animation step through whole spokes, about 83 ms each (1000 /
    // 12).
    animation_->setStartValue(0);
    animation_->setEndValue(kSpokes);
    animation_->setDuration(kTurnTime);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The end value 12 wraps to phase 0, the same spoke as the start value, so the seam
        // between two turns causes no extra repaint.
        const int phase = value.toInt() % kSpokes;
        if (phase != phase_) {
            phase_ = phase;
            update();
        }
    });
}

void SpinningIndicator::startAnimation()
{
    // While the spinner is not visible only the wish to turn is stored; showEvent starts the timer
    // later.
    turning_ = true;
    if (isVisible() && animation_->state() != QAbstractAnimation::Running)
        animation_->start();
    update();
}

void SpinningIndicator::stopAnimation()
{
    // Cleared so that a later showEvent does not restart the timer. The phase is kept, and a
    // spinner drawn while stopped stands at its last position.
    turning_ = false;
    animation_->stop();
    update();
}

// Tells whether the spinner was started, not whether its timer runs: it stays true while the
// widget is hidden.
bool SpinningIndicator::isAnimating() const { return turning_; }

void SpinningIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Resumes a spinner that was started while hidden, or that hideEvent paused.
    if (turning_ && animation_->state() != QAbstractAnimation::Running)
        animation_->start();
}

void SpinningIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden spinner wakes nobody: its animation's timer ticks at the frame rate.
    animation_->stop();
}

void SpinningIndicator::setDisplayedWhenStopped(bool shown)
{
    displayedWhenStopped_ = shown;
    update();
}

void SpinningIndicator::paintEvent(QPaintEvent*)
{
    if (!isAnimating() && !displayedWhenStopped_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // The spokes reach from 11 * 0.45 = 4.95 to 11 pixels from the centre.
    const double outer = kIndicatorSide / 2.0 - 1;
    const double inner = outer * 0.45;
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is brightest, the ones behind it fade.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        QColor color = OrvelColors::defaultTextColor();
        // The opacity falls evenly from 0.9 at the phase to 0.9 - 0.7 = 0.2 at the spoke 11 steps
        // behind.
        color.setAlphaF(static_cast<float>(0.9 - 0.7 * behind / (kSpokes - 1)));
        QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // The quarter turn taken off puts spoke 0 at the top; since y grows downwards, higher
        // indices follow clockwise, with spoke 3 pointing right.
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        painter.drawLine(QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
}

// ---- overlay ----

LoaderOverlayView::LoaderOverlayView(QWidget* parent) : QWidget(parent), progressIndicator_(new SpinningIndicator(this))
{
    commonInit();
}

void LoaderOverlayView::commonInit()
{
    setObjectName(QStringLiteral("LoaderOverlayView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(progressIndicator_, 0, Qt::AlignHCenter);
    text_ = CommonViewFactory::createClearLabel(this);
    text_->setObjectName(QStringLiteral("loaderText"));
    text_->setAlignment(Qt::AlignCenter);
    // Starts without a text, which hides the label and gives it its default accessible name.
    setText(QString());
    // The gap above the text is the text's own: without a text the indicator
    // stands in the middle.
    text_->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(text_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Nothing is on screen yet, so this only marks the spinner as started; its timer begins with
    // the first showEvent.
    progressIndicator_->startAnimation();
    progressIndicator_->setDisplayedWhenStopped(true);
}

void LoaderOverlayView::setupInto(QWidget* continer)
{
    if (!continer)
        return;
    // The container becomes the owner and deletes the overlay with its other children. A null
    // container leaves the overlay where it was.
    setParent(continer);
    createDefaultConstraints(this, continer, true, 0);
    raise();
    hide();
}

void LoaderOverlayView::setShown(bool isVisible)
{
    // Queued to the overlay's own thread, the main one, even from there.
    QMetaObject::invokeMethod(
        this,
        [this, isVisible] {
            // The overlay is the context object of the queued call, so a call still waiting when
            // the overlay is destroyed is dropped.
            setVisible(isVisible);
            if (isVisible) {
                // Views added to the container since setupInto would otherwise lie above the
                // overlay.
                raise();
                progressIndicator_->startAnimation();
            } else {
                // Hiding has already paused the timer through hideEvent; this also clears the
                // started state, so the spinner does not turn again until it is started.
                progressIndicator_->stopAnimation();
            }
        },
        Qt::QueuedConnection);
}

void LoaderOverlayView::setText(const QString& text)
{
    text_->setText(text);
    // Without a text of its own it is the loader's, which a screen reader
    // lists all the same (hidden).
    text_->setAccessibleName(text.isEmpty() ? tr("Loading") : text);
    text_->setVisible(!text.isEmpty());
}

// ---- progress bar ----

OrvelProgressIndicator::OrvelProgressIndicator(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

// For bounds of 200 x 20 at 45 percent the result is y = 10 - 3 = 7, width 90 and height 6. The
// left edge is fixed at 0 and the percentage is not clamped, so the bounds should start at the
// origin and a value above 100 reaches past them.
QRectF OrvelProgressIndicator::fillRect(const QRectF& bounds, double percent)
{
    const double y = bounds.height() * 0.5 - kFillHeight / 2;
    const double w = bounds.width() * (percent / 100.0);
    return {0, y, w, kFillHeight};
}

void OrvelProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dim track the full width under the fill.
    const QRectF track = fillRect(rect(), 100);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kFillRadius, kFillRadius);
    painter.fillPath(trackPath, OrvelColors::underLineColor());
    const QRectF fill = fillRect(rect(), value());
    // A reset bar holds one less than its minimum, -1 for a minimum of 0, which gives a negative
    // width; then only the track is drawn.
    if (fill.width() <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(fill, kFillRadius, kFillRadius);
    painter.fillPath(path, ColorConversion::nsColor(ColorConversion::initFrom(QStringLiteral("F0C91F"))));
}

// ---- factory ----

OrvelTextField* CommonViewFactory::createClearLabel(QWidget* parent)
{
    auto* label = new OrvelTextField(parent);
    label->setupAsStaticField();
    QPalette palette = label->palette();
    // A transparent base lets whatever lies behind the label show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    label->setPalette(palette);
    label->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    label->setKernValue(kKern);
    return label;
}

std::pair<QWidget*, OrvelTextField*> CommonViewFactory::Preset::createPresetEngineContainer(QWidget* parent)
{
    // The parent owns the container, and the container owns the label and the layout. Without a
    // parent the caller has to take ownership of the container, while the label goes with it.
    auto* container = new QWidget(parent);
    container->setObjectName(QStringLiteral("presetEngineContainer"));
    setIbCornerRadius(container, 2);
    setIbBorderColor(container, ColorConversion::nsColor(OrvelColors::borderGray()));
    setIbBorderWidth(container, 1);
    container->setFixedSize(engineSize, engineSize);

    auto* label = new OrvelTextField(container);
    label->setupAsStaticField();
    label->setAlignment(Qt::AlignCenter);
    label->setFont(OrvelFont::getFont(OrvelFontType::bold, 10));
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label, 0, Qt::AlignCenter);
    return {container, label};
}
