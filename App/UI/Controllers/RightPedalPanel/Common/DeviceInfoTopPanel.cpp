/*
 * Lays out the pedal's name, a connection dot, a firmware button, the settings chip and a chevron
 * in one row, and floats a badge over the chip outside the layout. The owner pushes state in
 * through updateView, updateFirmwareButton and deviceDisconnected, and clicks go to the delegate
 * if there is one. The chip and the chevron both end in toggleSettings, which keeps the open flag.
 * The text that fits and the badge's place depend on the laid-out geometry, so both are worked out
 * again after a resize, a layout request or a show.
 */
#include "UI/Controllers/RightPedalPanel/Common/DeviceInfoTopPanel.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

const QString kNoPedal = QStringLiteral("NO PEDAL");
const QString kSettings = QStringLiteral("SETTINGS");

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

DeviceSettingsChip::DeviceSettingsChip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsChip"));
    setIbCornerRadius(this, 2);
    setIbBackgroundColor(this, withAlpha(Qt::white, 0.4));
    setFixedHeight(15);
    setCursor(Qt::PointingHandCursor);
    label_ = new OrvelTextField(this);
    label_->setupAsStaticField();
    label_->setFont(OrvelFont::getFont(OrvelFontType::bold, 10));
    label_->setKernValue(0.5f);
    label_->setStringValue(kSettings);
    label_->setAlignment(Qt::AlignCenter);
    // Lets a click on the text through to the chip, whose mousePressEvent does the work.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Text, OrvelColors::activePanelControl());
    palette.setColor(QPalette::Base, Qt::transparent);
    label_->setPalette(palette);
    // The label may not be compressed: it sets the chip's least width.
    const int width = QFontMetrics(label_->font()).horizontalAdvance(kSettings) + 8;
    label_->setFixedWidth(width);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString DeviceSettingsChip::accessibleText() const { return kSettings; }

void DeviceSettingsChip::doAccessibleAction(const QString& action)
{
    // A press from a screen reader runs the same callback as the mouse; other actions are ignored.
    if (action == QAccessibleActionInterface::pressAction() && onClick)
        onClick();
}

void DeviceSettingsChip::mousePressEvent(QMouseEvent* event)
{
    // Acts on the press, not the release. Accepting the event keeps it from going on to the
    // parent, while other buttons, or a chip without a callback, get the default handling.
    if (event->button() == Qt::LeftButton && onClick) {
        onClick();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

DeviceInfoTopPanel::DeviceInfoTopPanel(QWidget* parent) : QWidget(parent) { commonInit(); }

QString DeviceInfoTopPanel::getShevronImage(bool open) { return Constants::Image::shevronIconName(open, true, true); }

void DeviceInfoTopPanel::commonInit()
{
    setObjectName(QStringLiteral("deviceInfoTopPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 12, 0);
    // The gaps differ, so each is added by hand. A hidden dot or button gives up its own width,
    // but the gap after it stays.
    layout->setSpacing(0);

    deviceLabel_ = new DeviceNameField(this);
    deviceLabel_->setObjectName(QStringLiteral("deviceLabel"));
    deviceLabel_->setupAsStaticField();
    deviceLabel_->setFont(OrvelFont::getFont(OrvelFontType::bold, 18));
    deviceLabel_->setKernValue(0.9f);
    QPalette palette = deviceLabel_->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, Qt::transparent);
    deviceLabel_->setPalette(palette);
    // As wide as the name; it gives way first when space runs short.
    deviceLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(deviceLabel_, 0, Qt::AlignVCenter);
    layout->addSpacing(4);

    indicator_ = new QWidget(this);
    indicator_->setObjectName(QStringLiteral("indicatorDeviceView"));
    indicator_->setFixedSize(7, 7);
    setIbBackgroundColor(indicator_, OrvelColors::greenCrl10());
    setIbCornerRadius(indicator_, 3.5);
    indicator_->setAccessibleName(tr("Connected"));
    layout->addWidget(indicator_, 0, Qt::AlignVCenter);
    layout->addSpacing(8);

    firmwareButton_ = OrvelButton::createDefaultButton(this);
    firmwareButton_->setObjectName(QStringLiteral("firmwareButton"));
    firmwareButton_->setIcon(imageNamed(QStringLiteral("icon-firmware-download")));
    firmwareButton_->setFixedSize(16, 16);
    firmwareButton_->setAccessibleName(tr("Update Firmware"));
    connect(firmwareButton_, &QPushButton::clicked, this, [this] {
        // The delegate is looked up at the click, so it can be set or changed after the panel is
        // built.
        if (auto* owner = delegate_.get())
            owner->updateLastFirmwareVersion(this);
    });
    layout->addWidget(firmwareButton_, 0, Qt::AlignVCenter);
    layout->addSpacing(8);
    layout->addStretch(1);

    chip_ = new DeviceSettingsChip(this);
    chip_->onClick = [this] { toggleSettings(); };
    layout->addWidget(chip_, 0, Qt::AlignVCenter);
    layout->addSpacing(12);

    shevronButton_ = OrvelButton::createDefaultButton(this);
    shevronButton_->setObjectName(QStringLiteral("shevronButton"));
    shevronButton_->setFixedSize(16, 24);
    shevronButton_->setIconSize(QSize(16, 16));
    shevronButton_->setFocusPolicy(Qt::NoFocus);
    shevronButton_->setAccessibleName(tr("Device Settings"));
    connect(shevronButton_, &QPushButton::clicked, this, [this] { toggleSettings(); });
    layout->addWidget(shevronButton_, 0, Qt::AlignVCenter);

    // The badge overlaps the chip, which a row layout cannot do, so it is not added to the layout
    // and placeBadge moves it.
    badge_ = new QWidget(this);
    badge_->setObjectName(QStringLiteral("badgeView"));
    badge_->setFixedSize(8, 8);
    setIbBackgroundColor(badge_, OrvelColors::yellowAccent1());
    setIbCornerRadius(badge_, 4);
    // A click on the badge goes to what lies beneath it, so the covered corner of the chip still
    // works.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setAccessibleName(tr("New Firmware"));
    badge_->hide();

    const QString image = getShevronImage(false);
    shevronButton_->setIcon(imageNamed(image));
    // The property carries the name of the image beside the icon itself. The two must change
    // together, as in toggleSettings.
    shevronButton_->setProperty("imageName", image);
    // Comes last because it uses the label, the dot, the button, the chip and the badge, which
    // must exist by then.
    deviceDisconnected();
}

void DeviceInfoTopPanel::updateView(const QString& name, bool connected, bool updateAvailable)
{
    name_ = name;
    showName();
    indicator_->setVisible(connected);
    updateFirmwareButton(updateAvailable);
}

void DeviceInfoTopPanel::updateFirmwareButton(bool available)
{
    badge_->setVisible(available);
    // Placed even while hidden, so that it is in the right spot when it appears.
    placeBadge();
}

void DeviceInfoTopPanel::deviceDisconnected()
{
    // The placeholder is stored as the name itself, so deviceName() returns it too while no pedal
    // is there.
    name_ = kNoPedal;
    showName();
    indicator_->hide();
    firmwareButton_->hide();
    updateFirmwareButton(false);
}

void DeviceInfoTopPanel::toggleSettings()
{
    // Flipped before the owner is told, so an owner that asks settingsIsOpen() gets the new state.
    // The image is chosen after the call from the flag as it then stands, so it is right even if
    // the owner toggles again.
    settingsIsOpen_ = !settingsIsOpen_;
    if (auto* owner = delegate_.get())
        owner->showDeviceSettingsToggled(settingsIsOpen_);
    const QString image = getShevronImage(settingsIsOpen_);
    shevronButton_->setIcon(imageNamed(image));
    shevronButton_->setProperty("imageName", image);
}

QSize DeviceNameField::sizeHint() const
{
    const QSize base = OrvelTextField::sizeHint();
    // Measured from the full name, not the text shown. Otherwise a name once cut would ask only
    // for its cut width and never grow back. A name 100 wide asks for 106, and showName then has
    // 102 for it, so it fits.
    return {QFontMetrics(font()).horizontalAdvance(fullName) + 6, base.height()};
}

QSize DeviceNameField::minimumSizeHint() const { return {0, OrvelTextField::sizeHint().height()}; }

void DeviceInfoTopPanel::showName()
{
    // updateGeometry leads to a layout request, and event() answers that with showName again.
    // Calling it only for a changed name ends that circle.
    if (deviceLabel_->fullName != name_) {
        deviceLabel_->fullName = name_;
        deviceLabel_->updateGeometry();
    }
    // With a label 104 wide the room is 100, so a name 130 wide is cut at its right end. A label
    // of 4 or less, as before the first layout, takes the name whole.
    const int width = deviceLabel_->width() - 4;
    QString shown = name_;
    if (width > 0 && QFontMetrics(deviceLabel_->font()).horizontalAdvance(name_) > width)
        shown = QFontMetrics(deviceLabel_->font()).elidedText(name_, Qt::ElideRight, width);
    deviceLabel_->setStringValue(shown);
    deviceLabel_->setAccessibleName(name_);
    // The tool tip appears only when the name is cut, as it would otherwise repeat the label.
    deviceLabel_->setToolTip(shown == name_ ? QString() : name_);
}

void DeviceInfoTopPanel::placeBadge()
{
    // Centred on the chip's top-right corner.
    const QRect chip = chip_->geometry();
    // QRect::right() is one less than the true edge, hence the + 1. For a chip at x 200, 60 wide,
    // with its top at 10, right() is 259 and the badge goes to x 256, y 6. Being 8 by 8, it has
    // its centre at 260, 10, which is the corner.
    badge_->move(chip.right() + 1 + 4 - badge_->width(), chip.top() - 4);
    badge_->raise();
}

void DeviceInfoTopPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showName();
    placeBadge();
}

bool DeviceInfoTopPanel::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The row can move the label and the chip without the panel changing size, for example when
    // the dot is hidden, and then no resize event comes to the panel.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        showName();
        placeBadge();
    }
    return handled;
}
