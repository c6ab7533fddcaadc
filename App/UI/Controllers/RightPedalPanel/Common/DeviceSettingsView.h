#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class DeviceSettingsView;
class OrvelButton;
class QGridLayout;
class QVBoxLayout;

class DeviceSettingsViewDelegate {
public:
    virtual ~DeviceSettingsViewDelegate() = default;
    // The UPDATE row was clicked while newer firmware is available.
    virtual void updateLastFirmwareVersion(DeviceSettingsView* view) = 0;
    // The display-mode button at that index was pressed.
    virtual void setDisplayMode(int index) = 0;
};

// A value that is cut in its middle when it is longer than its row.
class MiddleElidedField : public OrvelTextField {
    Q_OBJECT
public:
    using OrvelTextField::OrvelTextField;
    void setFullText(const QString& text);
    QString fullText() const { return full_; }
    // A value kept whole is never shortened and asks its row for its whole
    // text's width: the row's label gives way first.
    void setKeptWhole(bool whole);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString full_;
    bool keptWhole_ = false;
};

// The UPDATE row: a click on it asks for the firmware update.
class UpdateRowView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override { return QStringLiteral("UPDATE"); }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// One labelled row.
struct FieldInfoObject {
    OrvelTextField* keyField = nullptr;
    MiddleElidedField* valueField = nullptr;
    QWidget* contentView = nullptr;
};

// The display-mode row: its label and one button per mode, tagged by index.
struct ButtonArrayInfoObject {
    OrvelTextField* keyField = nullptr;
    std::vector<OrvelButton*> buttons;
    int selected = 0;
    QWidget* contentView = nullptr;
};

// The right panel's settings block: CH, IN, OUT, ESN and FIRMWARE of the
// current pedal, the UPDATE badge with the latest version while newer
// firmware exists, and the DISPLAY MODE buttons of a pedal that has them.
// Passive: it shows the texts it is given and reports the two clicks; its
// owner shows, hides and sizes it. Main thread.
class DeviceSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit DeviceSettingsView(QWidget* parent = nullptr);

    void setDelegate(DeviceSettingsViewDelegate* delegate) { delegate_.set(delegate); }
    DeviceSettingsViewDelegate* delegate() const { return delegate_.get(); }

    // Rebuilds every row with these values.
    void update(const QString& ch, const QString& in, const QString& out, const QString& esn, const QString& firmware,
                const QString& firmwareVersion, bool hasAvailableVersion, const QStringList& displayModes,
                int displayModeSelected);
    void updateChanel(const QString& ch);
    void updateAwailableVersion(const QString& version, bool isNew);
    // The firmware the pedal runs now (written by the updater); the UPDATE
    // row goes when it is the latest version shown.
    void updateFirmware(const QString& firmware);
    // Shows the button of that index selected; nothing without a mode row.
    void displayModeUpdateUI(int index);
    // No pedal: every value "-", no display modes, no UPDATE row.
    void deviceDisconnected();

    // The actions of the mode buttons and of the UPDATE row.
    void displayModePressed(OrvelButton* button);
    void updateFirmwareClick();

    bool isUpdateActive() const { return isUpdateActive_; }
    // The top strip's bottom below the content's top: 12, then 16 or 40.
    int topConstraint() const { return topConstraint_; }
    // The UPDATE hit test's correction: 0, then -4 or 18.
    double displayModesCorrection() const { return displayModesCorrection_; }

    QWidget* contentView() const { return contentView_; }
    QWidget* topStackView() const { return topStack_; }
    QWidget* leftStackView() const { return leftStack_; }
    QWidget* rightStackView() const { return rightStack_; }
    const FieldInfoObject& chField() const { return ch_; }
    const FieldInfoObject& inField() const { return in_; }
    const FieldInfoObject& outField() const { return out_; }
    const FieldInfoObject& esnField() const { return esnTop_; }
    const FieldInfoObject& firmwareField() const { return firmware_; }
    const FieldInfoObject& updateField() const { return update_; }
    const ButtonArrayInfoObject* displayModeField() const { return displayMode_ ? &*displayMode_ : nullptr; }

    static const QString defaultValue;

private:
    void commonInit();
    QWidget* createStackView();
    void makeColumns();
    void makeRows();
    FieldInfoObject addField(const QString& title, QWidget* stack, bool badge = false);
    ButtonArrayInfoObject addButtonArrayField(const QString& title, const QStringList& names, int selected,
                                              QWidget* stack);
    void removeAllFields();
    void setFieldsToDefaultValues();
    void showUpdateRow(bool shown);
    void setTopConstraint(int value);
    void styleModeButton(OrvelButton* button, bool selected);

    WeakDelegate<DeviceSettingsViewDelegate> delegate_;
    QWidget* contentView_ = nullptr;
    QGridLayout* contentLayout_ = nullptr;
    QWidget* topStack_ = nullptr;
    QWidget* leftStack_ = nullptr;
    QWidget* rightStack_ = nullptr;
    FieldInfoObject ch_, in_, out_, esnTop_, firmware_, update_;
    std::optional<ButtonArrayInfoObject> displayMode_;
    bool isUpdateActive_ = false;
    int topConstraint_ = 12;
    double displayModesCorrection_ = 0;
};
