/*
 * Builds a scrolling page around a container laid out by EditorNodeLayout. The constructor nests
 * container, scroll area and page; once the views are in, contentBuilt() caps the container's
 * width. The scroll area then stretches the container only up to that cap and centres it in what
 * is left.
 */
#include "UI/Controllers/EditorPanel/EditorPage.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

namespace {

constexpr int kMiniScrollerExtent = 6;

} // namespace

CenteredClipView::CenteredClipView(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The controls inside take the focus, each in turn; the area itself is
    // no stop (it scrolls to the control that has the focus).
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

InvisibleGridScroller::InvisibleGridScroller(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    setFixedSize(0, 0);
}

void InvisibleGridScroller::paintEvent(QPaintEvent*) {}

MiniLightScroller::MiniLightScroller(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    // QScrollBar declares that it paints all its pixels. Here only the knob is drawn, so Qt has to
    // paint what lies behind the rest.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize MiniLightScroller::sizeHint() const
{
    return orientation() == Qt::Vertical ? QSize(kMiniScrollerExtent, 40) : QSize(40, kMiniScrollerExtent);
}

void MiniLightScroller::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRectF knob = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (knob.isEmpty())
        return;
    // A knob of 6 by 30 becomes 4 by 28 with radius 2, which rounds its ends fully.
    knob.adjust(1, 1, -1, -1);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double radius = std::min(knob.width(), knob.height()) / 2;
    path.addRoundedRect(knob, radius, radius);
    painter.fillPath(path, OrvelColors::disabledTextColor());
}

EditorPage::EditorPage(QWidget* parent) : QWidget(parent)
{
    scrollView = new CenteredClipView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    // Mini scrollers with a light knob.
    scrollView->setVerticalScrollBar(new MiniLightScroller(Qt::Vertical));
    scrollView->setHorizontalScrollBar(new MiniLightScroller(Qt::Horizontal));
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    container = new QWidget;
    container->setObjectName(QStringLiteral("container"));
    EditorNodeLayout::of(container);
    scrollView->setWidget(container);
    // Has to follow setWidget(), which turns the background fill on for the widget it takes.
    container->setAutoFillBackground(false);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scrollView);
}

// With a hint of 300 in a viewport of 500 the container stays at 300, with 100 free on either
// side. The cap is a snapshot: views added later do not raise it until this is called again. An
// empty container gets 1.
void EditorPage::contentBuilt() { container->setMaximumWidth(std::max(1, container->layout()->sizeHint().width())); }

const bool NibLoadable::Registered::editorPage = NibLoadable::registerClass<EditorPage>();
