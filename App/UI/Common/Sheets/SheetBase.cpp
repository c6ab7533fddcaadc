/*
 * Ties a sheet's box to its presentation. Both a resize and a presentation move end in
 * placeContent, which recomputes the position from the current width and slide offset, so no
 * position is stored. Subclasses supply the top offset and may replace the layout step and focus
 * ring.
 */
#include "UI/Common/Sheets/SheetBase.h"

#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"

#include <QPainter>

#include <cmath>

SheetBase::SheetBase(const QString& name, int contentWidth, QWidget* parent)
    : QWidget(parent), contentWidth_(contentWidth)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // The callback uses content_, which is still null here, so it must not run until the box
    // exists below.
    presentation_ = new SheetPresentation(this, [this] {
        placeContent();
        update();
    });
    content_ = new SheetPanel(this);
    content_->setObjectName(QStringLiteral("contentContainer"));
}

SheetBase::~SheetBase() = default;

void SheetBase::present(QWidget* container)
{
    presentation_->cover(container);
    show();
    raise();
    presentation_->slideIn();
}

void SheetBase::placeContent()
{
    const int x = (width() - contentWidth_) / 2;
    // With a top of 80 and an offset of 12.6, the box stands at 80 + 13 = 93.
    const int y = contentTop() + static_cast<int>(std::lround(presentation_->formOffset()));
    content_->setGeometry(x, y, contentWidth_, content_->height());
}

void SheetBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), presentation_->veilColor());
}

void SheetBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

bool SheetBase::event(QEvent* event)
{
    // Presses and scrolls on the cover stay with the sheet.
    return SheetPresentation::keepsPointerEvent(event) || QWidget::event(event);
}

bool SheetBase::focusNextPrevChild(bool next)
{
    const QList<QWidget*> ring = focusRing();
    if (ring.isEmpty())
        return QWidget::focusNextPrevChild(next);
    return SheetParts::moveFocus(this, ring, next);
}
