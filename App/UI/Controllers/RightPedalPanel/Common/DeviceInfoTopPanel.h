#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QWidget>

#include <functional>

class DeviceInfoTopPanel;
class OrvelButton;

class DeviceInfoTopPanelDelegate {
public:
    virtual ~DeviceInfoTopPanelDelegate() = default;
    // Start the firmware update.
    virtual void updateLastFirmwareVersion(DeviceInfoTopPanel* panel) = 0;
    // Show (true) or hide (false) the device settings.
    virtual void showDeviceSettingsToggled(bool show) = 0;
};

// The pedal's name: as wide as the whole name asks, shrinking to nothing.
class DeviceNameField : public OrvelTextField {
    Q_OBJECT
public:
    using OrvelTextField::OrvelTextField;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QString fullName;
};

// The SETTINGS chip: a click toggles the device settings. A screen reader
// finds it as a button named by its text.
class DeviceSettingsChip : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit DeviceSettingsChip(QWidget* parent = nullptr);

    std::function<void()> onClick;
    OrvelTextField* label() const { return label_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    OrvelTextField* label_ = nullptr;
};

// The strip at the top of the right panel: the pedal's name ("NO PEDAL"
// when none), a green dot while it is connected, the SETTINGS chip with its
// chevron, and a yellow badge on the chip while newer firmware exists. It
// keeps no device data: it shows what its owner gives it and reports clicks.
class DeviceInfoTopPanel : public QWidget {
    Q_OBJECT
public:
    explicit DeviceInfoTopPanel(QWidget* parent = nullptr);

    void setDelegate(DeviceInfoTopPanelDelegate* delegate) { delegate_.set(delegate); }
    DeviceInfoTopPanelDelegate* delegate() const { return delegate_.get(); }

    void updateView(const QString& name, bool connected, bool updateAvailable);
    void updateFirmwareButton(bool available);
    // Back to the look it is built with.
    void deviceDisconnected();

    // The settings toggle, as a chevron or chip click runs it.
    void toggleSettings();
    bool settingsIsOpen() const { return settingsIsOpen_; }
    // The chevron's image name for the state.
    static QString getShevronImage(bool open);

    // The name as given; the label shows it cut at its end when it is too long.
    QString deviceName() const { return name_; }
    OrvelTextField* deviceLabel() const { return deviceLabel_; }
    QWidget* indicatorDeviceView() const { return indicator_; }
    OrvelButton* shevronButton() const { return shevronButton_; }
    OrvelButton* firmwareButton() const { return firmwareButton_; }
    DeviceSettingsChip* settingsChip() const { return chip_; }
    QWidget* badgeView() const { return badge_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void commonInit();
    void showName();
    void placeBadge();

    WeakDelegate<DeviceInfoTopPanelDelegate> delegate_;
    QString name_;
    DeviceNameField* deviceLabel_ = nullptr;
    QWidget* indicator_ = nullptr;
    OrvelButton* shevronButton_ = nullptr;
    OrvelButton* firmwareButton_ = nullptr;
    DeviceSettingsChip* chip_ = nullptr;
    QWidget* badge_ = nullptr;
    bool settingsIsOpen_ = false;
};
