#pragma once

#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/PedalPicker/Models/PedalPickerUIModel.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>

class PedalPickerPedalView;
class QGraphicsOpacityEffect;
class QLabel;

class PedalPickerPedalViewDelegate {
public:
    virtual ~PedalPickerPedalViewDelegate() = default;
    // The face of this tile was clicked.
    virtual void pedalSelected(PedalPickerPedalView* view) = 0;
    // A right click that may open the tile's close menu; `location` is where
    // the button came up, in the tile.
    virtual void pedalRightClicked(PedalPickerPedalView* view, QPointF location) = 0;
};

// The tile's face: the model-colour face image with the logo over it, a
// button. A screen reader finds it unavailable while its pedal is not
// connected; it can still be chosen, and closed from its menu.
class PedalFace : public QAbstractButton, public AccessibleControl {
    Q_OBJECT
public:
    explicit PedalFace(PedalPickerPedalView* tile);

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleStates(QAccessible::State& state) const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    // The context menu keys open the tile's menu in its middle.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PedalPickerPedalView* tile_;
};

// One pedal's tile: the model's logo on a face in the model's colour, dimmed
// with a marker while the pedal is disconnected, a mark for a virtual pedal
// and a badge for a pedal that needs a firmware update. The tile keeps no
// list state; the strip sizes it and turns it into a list position.
class PedalPickerPedalView : public QWidget {
    Q_OBJECT
public:
    static constexpr double deviceDisconnectedAlpha = 0.4;

    explicit PedalPickerPedalView(QWidget* parent = nullptr);

    void setDelegate(PedalPickerPedalViewDelegate* delegate) { delegate_.set(delegate); }
    PedalPickerPedalViewDelegate* delegate() const { return delegate_.get(); }

    // Shows one record.
    void setupCell(const PedalPickerUIModel& pedal);
    void setupImages(UIPedalType type);
    void setIsPedalConnected(bool connected);
    void setIsPedalVirtual(bool isVirtual) { isVirtual_ = isVirtual; }

    // What the tile shows.
    QAbstractButton* pedalButton() const { return pedalButton_; }
    // The face image: none for a model without a face.
    const std::optional<QImage>& faceImage() const { return face_; }
    // The logo's image name; empty without a logo.
    const QString& logoName() const { return logoName_; }
    double topContainerOpacity() const;
    QWidget* imageViewDisconnected() const { return disconnected_; }
    QWidget* virtualLabelContainer() const { return virtualMark_; }
    QWidget* updateNotifyContainer() const { return updateBadge_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class PedalFace;
    void pedalSelect();
    // The tile's menu at `location` (the tile's points): only a disconnected
    // or virtual pedal has one, to close it.
    void openMenu(QPointF location);
    // The face's name: the model's, the serial number, and what keeps the
    // pedal from use (an update it needs, or that it is not connected).
    void nameFace();
    void placeMarks();

    WeakDelegate<PedalPickerPedalViewDelegate> delegate_;
    QWidget* topContainer_ = nullptr;
    QGraphicsOpacityEffect* dimming_ = nullptr;
    QAbstractButton* pedalButton_ = nullptr;
    QWidget* disconnected_ = nullptr;
    QWidget* virtualMark_ = nullptr;
    QWidget* updateBadge_ = nullptr;
    std::optional<QImage> face_;
    QIcon logo_;
    QString logoName_;
    UIPedalType type_ = UIPedalType::undefined;
    bool isConnected_ = false;
    bool isVirtual_ = false;
    bool isUpdateRequired_ = false;
    QString modelName_;
};

class AddPedalPickerViewDelegate {
public:
    virtual ~AddPedalPickerViewDelegate() = default;
    virtual void addPedalPickerPressed() = 0;
};

// The tile after the pedals that asks for a new virtual pedal.
class AddPedalPickerView : public QWidget {
    Q_OBJECT
public:
    explicit AddPedalPickerView(QWidget* parent = nullptr);

    void setDelegate(AddPedalPickerViewDelegate* delegate) { delegate_.set(delegate); }
    QAbstractButton* addButton() const { return button_; }
    // Names the model the next press adds ("Add Virtual Cendral JQ"), on the
    // tile's tooltip and for a screen reader.
    void setNextModel(std::uint32_t fidpid);

private:
    WeakDelegate<AddPedalPickerViewDelegate> delegate_;
    QAbstractButton* button_ = nullptr;
};
