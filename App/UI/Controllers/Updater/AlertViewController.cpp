/*
 * Paints a dark veil over its whole area and centres on it a fixed-width panel with three text
 * lines and two buttons. setup() fills the panel from the description of an alert kind and then
 * measures the panel's height for the new text. Mouse presses, Return and Escape take one path:
 * the keys click a button, the button's signal calls close() or cancel(), and these run the
 * callback that the presenter stored.
 */
#include "UI/Controllers/Updater/AlertViewController.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Style/ColorSet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// White at the given opacity sets the rank of a line: 1.0 for the title, then 0.8 and 0.6. Word
// wrap makes a label's height depend on its width, which setup() relies on when it sizes the
// panel.
QLabel* line(QWidget* parent, const char* name, double alpha)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QColor colour = Qt::white;
    colour.setAlphaF(static_cast<float>(alpha));
    SheetParts::setTextColor(label, QPalette::WindowText, colour);
    return label;
}

} // namespace

AlertViewController::AlertViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AlertViewController"));
    setFocusPolicy(Qt::StrongFocus);
    panel_ = new SheetPanel(this);
    // The fixed width gives setup() a known width to wrap the text to, even before the sheet is
    // laid out for the first time.
    panel_->setFixedWidth(520);
    alertTitle = line(panel_, "alertTitle", 1.0);
    alertDescription = line(panel_, "alertDescription", 0.8);
    explanation = line(panel_, "explanation", 0.6);
    closeButton = new SheetButton(ColorSet::Accent(), ColorSet::AccentText(), panel_);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    cancelButton = new SheetButton(ColorSet::Secondary(), ColorSet::SecondaryText(), panel_);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (SheetButton* button : {closeButton, cancelButton})
        button->setFixedHeight(SheetParts::buttonHeight);
    // close() is this class's own method and hides QWidget::close(), so a press runs the callback
    // and leaves the widget open.
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(10);
    column->addWidget(alertTitle);
    column->addWidget(alertDescription);
    column->addWidget(explanation);
    column->addSpacing(10);
    column->addLayout(buttons);

    // Equal stretches above and below keep the panel in the middle at whatever height setup()
    // gives it.
    auto* centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(panel_, 0, Qt::AlignHCenter);
    centre->addStretch();
}

void AlertViewController::setup(UpdaterUI::UpdaterAlertTypes kind, const QString& payload)
{
    // A kind without a description leaves the texts, buttons and height of the previous call as
    // they were.
    const auto description = UpdaterUI::description(kind, payload.toStdString());
    if (!description)
        return;
    alertTitle->setText(QString::fromStdString(description->title));
    alertDescription->setText(QString::fromStdString(description->description));
    explanation->setText(QString::fromStdString(description->explanation));
    // A hidden line or button takes no room in the layout, so visibility has to be settled before
    // the height is measured.
    explanation->setVisible(description->showExplanation);
    closeButton->setVisible(description->showCloseButton);
    cancelButton->setVisible(description->showCancelButton);
    closeButton->setStringValue(QString::fromStdString(description->closeButtonTitle));
    cancelButton->setStringValue(QString::fromStdString(description->cancelButtonTitle));
    closeButton->setAccessibleName(closeButton->text());
    cancelButton->setAccessibleName(cancelButton->text());
    // The fonts also come before the measuring, because the line breaks and thus the height depend
    // on them.
    alertTitle->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    alertDescription->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    explanation->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
    closeButton->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    cancelButton->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
    // Tall enough for the wrapped lines of the message.
    panel_->setFixedHeight(panel_->layout()->heightForWidth(panel_->width()));
}

void AlertViewController::close()
{
    // The callback runs from a local copy, so it may replace closeAction or delete this sheet
    // while it is still running. With no callback set, the press does nothing.
    if (auto action = closeAction)
        action();
}

void AlertViewController::cancel()
{
    // Runs from a copy for the same reason as in close().
    if (auto action = cancelAction)
        action();
}

void AlertViewController::keyPressEvent(QKeyEvent* event)
{
    // Return presses the button that has the focus, else confirms with the
    // button shown; Escape cancels where there is a cancel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // After showEvent() the sheet itself holds the focus, so neither button matches until the
        // user moves the focus to one.
        SheetButton* focused = cancelButton->hasFocus()  ? cancelButton
                               : closeButton->hasFocus() ? closeButton
                                                         : nullptr;
        (focused ? focused : closeButton->isVisibleTo(this) ? closeButton : cancelButton)->click();
        // Returning without the base call leaves the key event accepted, so it does not go on to
        // the view beneath.
        return;
    }
    // In an alert with the close button alone, Escape presses that one.
    if (event->key() == Qt::Key_Escape) {
        (cancelButton->isVisibleTo(this) ? cancelButton : closeButton)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AlertViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor veil = Qt::black;
    veil.setAlphaF(static_cast<float>(Constants::AnimationTime::sheetVeilAlpha));
    painter.fillRect(rect(), veil);
}

void AlertViewController::showEvent(QShowEvent* event)
{
    // The sheet takes the focus on each showing, since key presses reach keyPressEvent() only
    // through the focused widget.
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}
