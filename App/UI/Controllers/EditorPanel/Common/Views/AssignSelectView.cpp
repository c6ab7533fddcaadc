#include "UI/Controllers/EditorPanel/Common/Views/AssignSelectView.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kBorderWidth = 1;
constexpr double kCornerRadius = 3;
} // namespace

AssignSelectView::AssignSelectView(const QColor& activeColor, qint64 paramNumber, QWidget* parent)
    : QWidget(parent), activeColor_(activeColor), paramNumber_(paramNumber)
{
    commonInit();
}

AssignSelectView::AssignSelectView(QWidget* parent) : QWidget(parent) { commonInit(); }

void AssignSelectView::commonInit()
{
    setObjectName(QStringLiteral("AssignSelectView"));
    setAccessibleName(QStringLiteral("Assign"));
    addBackgroundView();
    addCentralRingView();
}

void AssignSelectView::addBackgroundView()
{
    // The panel is painted by the view itself (paintEvent), under the ring.
    setAttribute(Qt::WA_NoSystemBackground);
}

void AssignSelectView::addCentralRingView()
{
    ring_ = new QWidget(this);
    ring_->setObjectName(QStringLiteral("ring"));
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ring_->setFixedSize(ringSize);
    // An empty label inside the ring, as the design keeps one there.
    ringLabel_ = new OrvelTextField(ring_);
    ringLabel_->setupAsStaticField();
    createDefaultConstraints(ringLabel_, ring_);
    placeRing();
}

void AssignSelectView::placeRing()
{
    ring_->move((width() - ringSize.width()) / 2, (height() - ringSize.height()) / 2);
}

void AssignSelectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRing();
}

void AssignSelectView::paintEvent(QPaintEvent*)
{
    const double half = kBorderWidth / 2;

    // The panel, fill and border, drawn opaque on a layer of its own that is
    // laid on at the panel's opacity, so that the border does not show the
    // fill through it.
    const qreal ratio = devicePixelRatioF();
    QImage panel((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    panel.setDevicePixelRatio(ratio);
    panel.fill(Qt::transparent);
    {
        QPainter layer(&panel);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.setPen(QPen(OrvelColors::borderGray(), kBorderWidth));
        layer.setBrush(OrvelColors::activePanelControl());
        layer.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kCornerRadius, kCornerRadius);
    }
    QPainter painter(this);
    painter.setOpacity(backgroundAlpha);
    painter.drawImage(QPointF(0, 0), panel);

    // The ring, opaque, above it.
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OrvelColors::borderGray(), kBorderWidth));
    painter.setBrush(OrvelColors::activePanelControl());
    painter.drawEllipse(QRectF(ring_->geometry()).adjusted(half, half, -half, -half));
}

void AssignSelectView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    clickAssign();
}

void AssignSelectView::clickAssign()
{
    if (auto* receiver = delegate())
        receiver->assignViewSelected();
}
