/*
 * Maps an assignment tag to its text and its badge look, and runs the badge that shows that look.
 * setType() is the one place that changes the look; a resize calls it again for the icon looks,
 * since the icon is drawn for the badge's current size. Mouse, keyboard and accessibility input
 * all end in the `clicked` callback, which may be empty and is checked before each call.
 */
#include "UI/Controllers/EditorPanel/EditorControls/AssignBadge.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

QString assignTagText(std::int32_t tag)
{
    switch (tag) {
    case 1:
        return QStringLiteral("(P1)");
    case 2:
        return QStringLiteral("(P2)");
    case 3:
        return QStringLiteral("(P1/2)");
    default:
        return {};
    }
}

// Tag 0 has a look here though it has no text in assignTagText(): the link text invites a first
// assignment. An empty result lets the caller leave its badge as it is.
std::optional<AssignType> assignTypeForTag(std::int32_t tag)
{
    switch (tag) {
    case 0:
        return AssignType::LINK;
    case 1:
        return AssignType::First_dim;
    case 2:
        return AssignType::Second_dim;
    case 3:
        return AssignType::First_and_second_dim;
    default:
        return std::nullopt;
    }
}

AssignBadge::AssignBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("assignContainer"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setIbBackgroundColor(this, OrvelColors::activePanelControl());
    assignImage = new QLabel(this);
    assignImage->setObjectName(QStringLiteral("assignImage"));
    assignImage->setAlignment(Qt::AlignCenter);
    assignImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    assignLinkText = new QLabel(QStringLiteral("ASSIGN"), this);
    assignLinkText->setObjectName(QStringLiteral("assignLinkText"));
    assignLinkText->setAlignment(Qt::AlignCenter);
    assignLinkText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = OrvelFont::getFont(OrvelFontType::bold, 9);
    font.setPixelSize(9);
    assignLinkText->setFont(font);
    QPalette palette = assignLinkText->palette();
    palette.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    assignLinkText->setPalette(palette);
    hide();
}

void AssignBadge::setType(AssignType type)
{
    type_ = type;
    setVisible(type != AssignType::Disable);
    assignLinkText->setVisible(type == AssignType::LINK);
    assignImage->setVisible(type != AssignType::LINK);
    if (type != AssignType::Disable && type != AssignType::LINK) {
        // Leaves a margin of 2 on each side but asks for at least 8: a badge of 60 by 24 gets an
        // icon of 20, one of 10 by 10 gets 8.
        const int side = std::max(8, std::min(width(), height()) - 4);
        const QImage image = assignBadgeImage(type, QSize(side, side), devicePixelRatioF());
        // Without an image the label keeps the pixmap it had.
        if (!image.isNull())
            assignImage->setPixmap(QPixmap::fromImage(image));
    }
    if (isVisible())
        raise();
}

double AssignBadge::widthFor(double height) const
{
    // The link look needs room for its text plus 12; the other looks are as wide as they are high.
    if (type_ == AssignType::LINK)
        return std::ceil(QFontMetricsF(assignLinkText->font()).horizontalAdvance(assignLinkText->text())) + 12;
    return height;
}

QString AssignBadge::accessibleText() const
{
    return type_ == AssignType::LINK ? assignLinkText->text() : QStringLiteral("Assign");
}

void AssignBadge::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction() && clicked)
        clicked();
}

void AssignBadge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    assignImage->setGeometry(rect());
    assignLinkText->setGeometry(rect());
    setIbCornerRadius(this, height() / 2.0);
    if (type_ != AssignType::Disable && type_ != AssignType::LINK)
        setType(type_);
}

// Accepting the press makes this widget the one that receives the release, and keeps the press
// from reaching the control underneath.
void AssignBadge::mousePressEvent(QMouseEvent* event) { event->accept(); }

void AssignBadge::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (ControlParts::isClickRelease(this, event) && clicked)
        clicked();
}

void AssignBadge::keyPressEvent(QKeyEvent* event)
{
    if (ControlParts::isClickKey(event) && clicked) {
        clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
