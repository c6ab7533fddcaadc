#include "UI/Common/Widgets/PlaceholderView.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"

#include <QPainter>

namespace {

constexpr double kNameSize = 10;
constexpr int kNameInset = 8;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 420;

} // namespace

PlaceholderView::PlaceholderView(const QString& className, QWidget* parent) : QWidget(parent)
{
    setObjectName(className);
}

void PlaceholderView::paintPlaceholder(QWidget& widget, QPainter& painter)
{
    painter.fillRect(widget.rect(), OrvelColors::activePanelControl());
    QFont font = OrvelFont::getFont(OrvelFontType::regular, kNameSize);
    painter.setFont(font);
    painter.setPen(OrvelColors::disabledTextColor());
    // The text rectangle is inset by 8 on each side, so a 640 by 420 window leaves 624 by 404 for
    // the name.
    painter.drawText(widget.rect().adjusted(kNameInset, kNameInset, -kNameInset, -kNameInset),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, widget.objectName());
}

void PlaceholderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPlaceholder(*this, painter);
}

WindowController::WindowController(const QString& className, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(className);
    setWindowTitle(QStringLiteral("Orvel"));
    resize(kWindowWidth, kWindowHeight);
}

void WindowController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PlaceholderView::paintPlaceholder(*this, painter);
}
