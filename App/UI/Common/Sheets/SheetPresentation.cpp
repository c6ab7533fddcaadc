/*
 * Keeps one number, the progress from 0 (out) to 1 (in place), and derives the form's offset and
 * the veil's colour from it. slideIn and slideOut both go through run, which restarts the single
 * animation from the present progress towards the new target. Every animation step, and then the
 * finish, stores the progress and calls the owner's callback so that it can lay out and paint
 * again. Separately, cover ties the sheet's geometry to a container through an event filter.
 */
#include "UI/Common/Sheets/SheetPresentation.h"

#include "UI/Common/Style/Constants.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

SheetPresentation::SheetPresentation(QWidget* sheet, std::function<void()> changed)
    : QObject(sheet), sheet_(sheet), changed_(std::move(changed)), animation_(new QVariantAnimation(this))
{
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        if (changed_)
            changed_();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        progress_ = target_;
        if (changed_)
            changed_();
        // The callback leaves the member before the signals go out, so a slot or the callback
        // itself may start another slide and store a new one without it being cleared here.
        auto done = std::move(done_);
        done_ = nullptr;
        if (target_ > 0)
            Q_EMIT slidIn();
        else
            Q_EMIT slidOut();
        if (done)
            done();
    });
}

SheetPresentation::~SheetPresentation() = default;

void SheetPresentation::slideIn()
{
    if (target_ == 1 && (animation_->state() == QAbstractAnimation::Running || progress_ == 1))
        return;
    run(1, {});
}

void SheetPresentation::slideOut(std::function<void()> done)
{
    // While still going out, a second call does not return here: it restarts from the present
    // progress and its `done` replaces the earlier one.
    if (target_ == 0 && animation_->state() != QAbstractAnimation::Running && progress_ == 0) {
        if (done)
            done();
        return;
    }
    run(0, std::move(done));
}

void SheetPresentation::run(double target, std::function<void()> done)
{
    // Stopping short of the end does not emit finished, so a `done` still waiting is dropped
    // uncalled when the slide turns back.
    animation_->stop();
    target_ = target;
    done_ = std::move(done);
    // The whole way takes the full time; part of it takes its share.
    const double way = std::abs(target - progress_);
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    // From 0.4 to 1 the way is 0.6, so 0.6 * 0.35 * 1000 gives 210 ms; the floor of 1 keeps a tiny
    // way from rounding to no duration.
    animation_->setDuration(
        std::max(1, static_cast<int>(std::lround(way * Constants::AnimationTime::sheetSlideTime * 1000))));
    animation_->start();
}

double SheetPresentation::formOffset() const
{
    // Read at each call, so a resize in mid-slide counts at once: at progress 0.25 and height 400
    // the offset is -300.
    const double height = sheet_ ? sheet_->height() : 0;
    return -(1 - progress_) * height;
}

QColor SheetPresentation::veilColor() const
{
    QColor veil(Qt::black);
    veil.setAlphaF(static_cast<float>(Constants::AnimationTime::sheetVeilAlpha * progress_));
    return veil;
}

void SheetPresentation::cover(QWidget* container)
{
    if (!sheet_ || !container)
        return;
    if (container_)
        container_->removeEventFilter(this);
    container_ = container;
    // Changing the parent hides a widget in Qt, so a sheet already in this container is left as it
    // is.
    if (sheet_->parentWidget() != container)
        sheet_->setParent(container);
    container->installEventFilter(this);
    sheet_->setGeometry(container->rect());
}

bool SheetPresentation::keepsPointerEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        event->accept();
        return true;
    default:
        return false;
    }
}

bool SheetPresentation::eventFilter(QObject* watched, QEvent* event)
{
    // The container already has its new size when this event arrives. The event is not consumed,
    // so the container still handles it.
    if (watched == container_.data() && event->type() == QEvent::Resize && sheet_)
        sheet_->setGeometry(container_->rect());
    return QObject::eventFilter(watched, event);
}
