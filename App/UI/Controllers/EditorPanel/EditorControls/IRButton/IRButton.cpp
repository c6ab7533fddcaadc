/*
 * Shows one push button across the whole widget and, on a press, posts a notification instead of
 * opening anything itself. setup() only sets the font, so the button already works, in its default
 * font, before a node is given.
 */
#include "UI/Controllers/EditorPanel/EditorControls/IRButton/IRButton.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"

IRButton::IRButton(QWidget* parent) : QWidget(parent)
{
    irButton = OrvelButton::createDefaultButton(this);
    irButton->setObjectName(QStringLiteral("irButton"));
    irButton->setText(QStringLiteral("IR MANAGER"));
    irButton->setFocusPolicy(Qt::TabFocus);
    irButton->setContentTintColor(OrvelColors::defaultTextColor());
    setIbBackgroundColor(irButton, OrvelColors::activePanelControl());
    setIbBorderColor(irButton, OrvelColors::borderGray());
    setIbBorderWidth(irButton, 1);
    setIbCornerRadius(irButton, 4);
    connect(irButton, &QPushButton::clicked, this, &IRButton::btnPressed);
}

void IRButton::setup(const std::shared_ptr<UIEditorView>&)
{
    // setPixelSize() replaces whatever size getFont() put in the font, so the text is 12 pixels
    // high rather than 12 points.
    QFont font = OrvelFont::getFont(OrvelFontType::regular, 12);
    font.setPixelSize(12);
    irButton->setFont(font);
}

void IRButton::btnPressed() { postNotification(NotificationName::showIRManager); }

void IRButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the button, so without this line it would keep its old size when the
    // widget changes.
    irButton->setGeometry(rect());
}

// Initialising this constant is what registers the class.
const bool NibLoadable::Registered::irButton = NibLoadable::registerClass<IRButton>();
