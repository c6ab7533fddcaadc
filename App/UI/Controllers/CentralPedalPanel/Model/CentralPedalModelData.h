#pragma once

#include "SystemLayer/AppSettings.h"
#include "UI/Common/Models/UIPedalType.h"

#include <QMap>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <optional>

class UIControlParameter;

// The central panel's record of one pedal, made empty by the bridge and
// filled field by field. Its place in the list the bridge sends is the
// pedal's index everywhere in the panel.
struct CentralPedalModelData {
    UIPedalType pedalType = UIPedalType::undefined;
    bool isPedalConnected = false;
    // The model code; -1 until filled.
    int fidpid = -1;
    QString esn;
    bool isVirtualPedal = false;
    QString pedalName;
    // The picture of the flat presentations; none without one.
    std::optional<QPixmap> image;
    // Parameter key to value.
    QMap<QString, qint64> currentState;
    // Parameter key (for the JQ models the name after its channel prefix) to its model.
    QMap<QString, std::shared_ptr<UIControlParameter>> controlParameters;
    // The lamps the pedal's blinker switches, by control id.
    QStringList blinkingLamps;
    // The emulated display's text of a connected Cendral, Tessaly or Parrow.
    QString displayText;
};

// A presentation style from its stored number: exactly 0, 1 and -1 name one.
std::optional<PedalPresentationStyle> makePedalPresentationStyle(int rawValue);

// How the central panel feeds a presentation of its pedals.
class CentralPedalPanelInteractionProtocol {
public:
    virtual ~CentralPedalPanelInteractionProtocol() = default;
    virtual void setPresentationStyle(PedalPresentationStyle style) = 0;
    virtual void setPedalList(const QList<CentralPedalModelData>& list) = 0;
    virtual void setCurrentPedal(int index) = 0;
    virtual void setPedalConnection(int index, bool connected) = 0;
    virtual void setUpdatedPedalData(int index, const CentralPedalModelData& data) = 0;
    virtual void setInterfaceInfo(int index, const QMap<QString, qint64>& state) = 0;
    virtual void setPedalDisplay(int index, const QString& text) = 0;
    virtual void setSingleParameter(const QString& id, qint64 value, int index, bool isSelected) = 0;
    virtual void setCurrentStateForPedal(const QMap<QString, qint64>& state, int index) = 0;
    virtual void setParam12ForPedal(const QStringList& captions, int index) = 0;
    virtual void userSelectedPedal(int index) = 0;
    virtual void userUpdateValueParameter(const QString& id, int index, qint64 value) = 0;
    virtual void viewPortSizeUpdated(const QRectF& rect) = 0;
};

// A flat presentation of the pedals.
class PedalPresentationView {
public:
    virtual ~PedalPresentationView() = default;
    virtual void selectPedal(int index, bool animated) = 0;
    virtual void updatePedal(int index, const CentralPedalModelData& record) = 0;
};

// What a flat presentation reports: the user picked a pedal in it.
class PedalPresentationViewDelegate {
public:
    virtual ~PedalPresentationViewDelegate() = default;
    virtual void pedalSelectedByPedalPresentationView(int index) = 0;
};
