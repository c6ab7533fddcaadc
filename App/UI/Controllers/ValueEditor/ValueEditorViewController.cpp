/*
 * Puts a card with one value field over a container, dims what lies behind it and hands the edited
 * text to a view model. showSelf has the field filled once, then starts the slide and the dimming
 * together. Return, Enter and APPLY resolve a fraction before passing the text on, while CLOSE and
 * Escape pass none. These paths end in removeFromContainer, which detaches the view and emits
 * removed(), so the same object can be shown again.
 */
#include "UI/Controllers/ValueEditor/ValueEditorViewController.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Controllers/ValueEditor/ValueEditorViewModel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <charconv>

namespace {

// The popup's own measures, in points, and its slide time in seconds.
constexpr int kCardWidth = 280;
constexpr int kCardTop = 24;
constexpr int kCardPadding = 16;
constexpr int kCardSpacing = 12;
constexpr double kCardRadius = 6;
constexpr int kFieldHeight = 40;
constexpr int kButtonHeight = 28;
constexpr int kButtonWidth = 88;
constexpr int kTimeButtonWidth = 47;
constexpr int kTimeButtonInset = 2;
constexpr double kSlideTime = 0.35;
constexpr double kBackdropAlpha = 0.7;
constexpr float kKern = 0.7f;

// The number a text starts with (blanks skipped), 0 without one.
double leadingDouble(const QString& part)
{
    const QByteArray bytes = part.trimmed().toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // std::from_chars takes no leading plus sign, so it is stepped over here. Parsing stops at the
    // first character that doesn't fit, so "120K" gives 120, and it uses "." as the decimal point
    // whatever the locale.
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() ? value : 0.0;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

ValueEditorViewController::ValueEditorViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ValueEditorViewController"));
    // paintEvent lays a translucent black over the whole view, so Qt must not fill a background
    // first, or the container wouldn't show through.
    setAttribute(Qt::WA_NoSystemBackground);

    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("valueEditorCard"));
    card_->setFixedWidth(kCardWidth);
    LayerStyle& cardStyle = LayerStyle::ensure(card_);
    cardStyle.backgroundColor = OrvelColors::activePanelControl();
    cardStyle.borderColor = OrvelColors::borderGray();
    cardStyle.borderWidth = 1;
    cardStyle.cornerRadius = kCardRadius;

    timeText_ = new OrvelTextField(card_);
    timeText_->setObjectName(QStringLiteral("timeText"));
    timeText_->setFont(OrvelFont::getFont(OrvelFontType::bold, 20));
    timeText_->setAlignment(Qt::AlignCenter);
    timeText_->setFixedHeight(kFieldHeight);
    QPalette fieldPalette = timeText_->palette();
    fieldPalette.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    fieldPalette.setColor(QPalette::Highlight, OrvelColors::yellowAccent1());
    fieldPalette.setColor(QPalette::HighlightedText, OrvelColors::accent2());
    timeText_->setPalette(fieldPalette);
    LayerStyle& fieldStyle = LayerStyle::ensure(timeText_);
    fieldStyle.backgroundColor = OrvelColors::inactivePanelControl();
    fieldStyle.borderColor = OrvelColors::borderGray();
    fieldStyle.borderWidth = 1;
    fieldStyle.cornerRadius = 2;
    // Lets eventFilter see the field's keys and double clicks before the field handles them.
    timeText_->installEventFilter(this);
    // The field shows the value itself; a screen reader names it and tells its unit.
    timeText_->setAccessibleName(QStringLiteral("Value"));

    unitLabel_ = new OrvelTextField(card_);
    unitLabel_->setObjectName(QStringLiteral("unitLabel"));
    unitLabel_->setupAsStaticField();
    unitLabel_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette unitPalette = unitLabel_->palette();
    unitPalette.setColor(QPalette::Text, OrvelColors::disabledTextColor());
    unitLabel_->setPalette(unitPalette);
    unitLabel_->setFixedWidth(48);

    timeSwitchStack_ = new QWidget(card_);
    timeSwitchStack_->setObjectName(QStringLiteral("timeSwitchStack"));
    auto* stackLayout = new QHBoxLayout(timeSwitchStack_);
    stackLayout->setContentsMargins(0, kTimeButtonInset, 0, kTimeButtonInset);
    stackLayout->setSpacing(4);
    // This stretch has to stay the last item: setupButtons inserts in front of it, which keeps the
    // buttons at the left and in order.
    stackLayout->addStretch();

    auto makeButton = [this](const QString& title, bool accent) {
        OrvelButton* button = OrvelButton::createDefaultButton(card_);
        button->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->setKernValue(kKern);
        button->setStringValue(title);
        LayerStyle& style = LayerStyle::ensure(button);
        style.cornerRadius = 4;
        if (accent) {
            style.backgroundColor = OrvelColors::yellowAccent1();
            button->setContentTintColor(OrvelColors::accent2());
        } else {
            style.borderColor = OrvelColors::borderGray();
            style.borderWidth = 1;
            button->setContentTintColor(OrvelColors::defaultTextColor());
        }
        return button;
    };
    OrvelButton* closeButton = makeButton(QStringLiteral("CLOSE"), false);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    OrvelButton* applyButton = makeButton(QStringLiteral("APPLY"), true);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    connect(closeButton, &QPushButton::clicked, this, [this] { closePressed(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { applay(); });

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    fieldRow->addWidget(timeText_, 1);
    fieldRow->addWidget(unitLabel_);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(8);
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);
    buttonRow->addWidget(applyButton);

    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    cardLayout->setSpacing(kCardSpacing);
    cardLayout->addLayout(fieldRow);
    cardLayout->addWidget(timeSwitchStack_);
    cardLayout->addLayout(buttonRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kCardTop, 0, 0);
    layout->addWidget(card_, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch();

    // Created here but given to the field in setupUI, once there is a value to start from.
    numberDelegate_ = new NumberTextFieldDelegate(this);
}

ValueEditorViewController::~ValueEditorViewController() = default;

void ValueEditorViewController::loadViewIfNeeded()
{
    if (loaded_)
        return;
    // Set before setupUI and never cleared here, so the view model has to be in place by the first
    // call; later calls don't fill the field again.
    loaded_ = true;
    setupUI();
}

void ValueEditorViewController::setupUI()
{
    if (!viewModel_)
        return;
    // The value goes in before the delegate attaches, so it becomes the text the first edit is
    // compared with. A value holding letters is therefore kept, and what the user adds is what
    // gets judged.
    timeText_->setStringValue(viewModel_->getText());
    numberDelegate_->attach(timeText_);
    timeText_->setValidator(numberDelegate_);
    // The time display buttons stay folded away.
    setTimeSwitchContainerHeight(0);
    const QString units = viewModel_->getUnits();
    unitLabel_->setStringValue(units);
    unitLabel_->setVisible(!units.isEmpty());
    timeText_->setAccessibleDescription(units);
}

void ValueEditorViewController::setTimeSwitchContainerHeight(int height)
{
    timeSwitchContainerHeight_ = height;
    timeSwitchStack_->setFixedHeight(height);
    // Hiding matters as well as the zero height: the card's layout leaves out a hidden widget
    // together with its spacing, while a visible one of height 0 would still cost a 12 point gap.
    timeSwitchStack_->setVisible(height > 0);
}

void ValueEditorViewController::showSelf(QWidget* container)
{
    if (!container)
        return;
    loadViewIfNeeded();
    setAutoFillBackground(false);
    backdropAlpha_ = 0;

    // One height above its place, then sliding down while the area behind dims.
    if (constraints_)
        constraints_->deactivate();
    // Any earlier constraints are released first, so two sets never hold the view at once. This
    // call also has to come before pos() is read below, as that position is where the slide ends.
    constraints_ = createDefaultConstraints(this, container);
    raise();
    const QPoint home = pos();
    // With home at (0, 0) and a height of 600, the slide starts at (0, -600), just above its
    // place.
    move(home.x(), home.y() - height());
    show();

    // A group left from an earlier showing would go on driving the same two properties; deleting
    // it stops it and takes its child animations along. Deleting null does nothing.
    delete slide_;
    slide_ = new QParallelAnimationGroup(this);
    auto* position = new QPropertyAnimation(this, "pos", slide_);
    position->setDuration(static_cast<int>(kSlideTime * 1000));
    position->setStartValue(pos());
    position->setEndValue(home);
    position->setEasingCurve(QEasingCurve::OutCubic);
    auto* backdrop = new QPropertyAnimation(this, "backdropAlpha", slide_);
    backdrop->setDuration(static_cast<int>(kSlideTime * 1000));
    backdrop->setStartValue(0.0);
    backdrop->setEndValue(kBackdropAlpha);
    slide_->addAnimation(position);
    slide_->addAnimation(backdrop);
    slide_->start();

    // Typing starts at once.
    activateWindow();
    timeText_->setFocus(Qt::OtherFocusReason);
    // With everything selected, the first key replaces the value: typing 5 over "120K" leaves "5",
    // which the validator accepts.
    timeText_->selectAll();
}

void ValueEditorViewController::setBackdropAlpha(double alpha)
{
    backdropAlpha_ = alpha;
    // The alpha is used in paintEvent, so a new value needs a repaint to show.
    update();
}

void ValueEditorViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(Qt::black, backdropAlpha_));
}

QString ValueEditorViewController::resolveFraction(const QString& text)
{
    if (!text.contains(QLatin1Char('/')))
        return text;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return text;
    // Works on the first two parts: "1/8" gives 0.125, "1/2/4" gives 0.5 with the third part
    // ignored, and "/4" gives 0 because an empty part reads as 0.
    const double quotient = leadingDouble(parts.at(0)) / leadingDouble(parts.at(1));
    return QString::number(quotient, 'g', QLocale::FloatingPointShortest);
}

void ValueEditorViewController::applay()
{
    const QString text = resolveFraction(timeText_->text());
    // Empty text leaves the value alone, yet the popup still closes and the callback still runs.
    // enterPressed differs: it returns early and stays open.
    if (!text.isEmpty() && viewModel_)
        viewModel_->apply(text);
    callValueUpdated();
    removeFromContainer();
}

void ValueEditorViewController::enterPressed()
{
    qDebug().noquote() << "value editor: entered" << timeText_->text();
    QString text = resolveFraction(timeText_->text());
    if (text.isEmpty() || !viewModel_)
        return;
    // Takes out no-break spaces, which are not plain blanks, so a text grouped with one, such as 1
    // 200, reaches the view model as "1200".
    text.remove(QChar(0x00A0));
    viewModel_->setValue(text);
    // Read back after setValue, so the field ends up with the view model's own form of the value
    // instead of the typed text.
    const QString shown = viewModel_->getText();
    timeText_->clearFocus();
    timeText_->setStringValue(shown);
    callValueUpdated();
    removeFromContainer();
}

void ValueEditorViewController::closePressed()
{
    // Removal comes first here, so removed() goes out before valueUpdated, the reverse of applay
    // and enterPressed. A handler of removed() must leave this object alive until the call
    // returns; deleteLater does.
    removeFromContainer();
    callValueUpdated();
}

// Unlike closePressed, this doesn't run valueUpdated: Escape leaves without telling that callback.
void ValueEditorViewController::cancelOperation() { removeFromContainer(); }

void ValueEditorViewController::callValueUpdated()
{
    // The callback is optional, and so is the view model; without either, nothing runs.
    if (viewModel_ && viewModel_->valueUpdated)
        viewModel_->valueUpdated();
}

void ValueEditorViewController::removeFromContainer()
{
    // A slide still running would go on moving and dimming a view that has been taken away.
    if (slide_)
        slide_->stop();
    if (constraints_) {
        constraints_->deactivate();
        constraints_.reset();
    }
    hide();
    // From here no parent owns the view, so its holder must keep or delete it. The signal comes
    // last, so its receivers find the view already hidden and detached.
    setParent(nullptr);
    Q_EMIT removed();
}

void ValueEditorViewController::keyPressEvent(QKeyEvent* event)
{
    // Serves Escape when the focus is outside the field; inside it, eventFilter has taken the key
    // already.
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ValueEditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The field takes no multiple clicks: a double click neither selects a
    // word nor starts anything.
    if (watched == timeText_ && event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (watched == timeText_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterPressed();
            // Returning true keeps the key from the field, so the line edit doesn't act on it a
            // second time.
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancelOperation();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ValueEditorViewController::setupButtons(QWidget* buttonContainer, const QStringList& buttonNames, int selected)
{
    // deleteLater keeps the old buttons alive until control is back in the event loop, so a
    // rebuild started from a button's own click doesn't destroy the sender in mid-signal.
    for (OrvelButton* button : buttons_)
        button->deleteLater();
    buttons_.clear();
    auto* layout = qobject_cast<QBoxLayout*>(buttonContainer->layout());
    for (int index = 0; index < buttonNames.size(); ++index) {
        OrvelButton* button = OrvelButton::createDefaultButton(buttonContainer);
        // The index is the button's identity: displayModePressed reads it back to find the chosen
        // button and passes it to the view model.
        button->setProperty("tag", index);
        button->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
        button->setContentTintColor(withAlpha(OrvelColors::defaultTextColor(), 0.4));
        button->setStringValue(buttonNames.at(index));
        button->setFixedWidth(kTimeButtonWidth);
        LayerStyle& style = LayerStyle::ensure(button);
        style.cornerRadius = 2;
        // A selected index outside the list, such as -1, leaves all the buttons without a
        // background.
        style.backgroundColor =
            index == selected ? std::optional<QColor>(OrvelColors::activePanelControl()) : std::nullopt;
        connect(button, &QPushButton::clicked, this, [this, button] { displayModePressed(button); });
        if (layout)
            layout->insertWidget(layout->count() - 1, button);
        buttons_.append(button);
    }
}

void ValueEditorViewController::displayModePressed(OrvelButton* sender)
{
    if (!sender)
        return;
    const int tag = sender->property("tag").toInt();
    // Goes through the whole row, not just the sender, so the previously chosen button loses its
    // background and returns to the 0.4 tint.
    for (OrvelButton* button : buttons_) {
        const bool chosen = button->property("tag").toInt() == tag;
        button->setContentTintColor(withAlpha(OrvelColors::defaultTextColor(), chosen ? 0.8 : 0.4));
        LayerStyle::ensure(button).backgroundColor =
            chosen ? std::optional<QColor>(OrvelColors::yellowAccent1()) : std::nullopt;
        // The background is set on the style object, not through the button, so a repaint is asked
        // for here.
        button->update();
    }
    if (viewModel_)
        viewModel_->setTimeSwitcher(tag);
}
