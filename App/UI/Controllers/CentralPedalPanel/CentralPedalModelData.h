#pragma once

#include "SystemLayer/AppSettings.h"
#include "UI/Common/UIPedalType.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QRectF>
#include <QtGlobal>

#include <memory>

class UIControlParameter;

// The central panel's record of one pedal, as its presentations read it.
struct CentralPedalModelData {
    UIPedalType pedalType = UIPedalType::undefined;
    // The model code.
    int fidpid = 0;
    QString esn;
    // Parameter key to value.
    QMap<QString, qint64> currentState;
    QMap<QString, std::shared_ptr<UIControlParameter>> controlParameters;
    QString displayText;
};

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
