#pragma once

#include "Controllers/CentralPedalPanel/CentralPedalPanelPresenter.h"
#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelAdapter.h"
#include "UI/Controllers/CentralPedalPanel/Model/CentralPedalModelData.h"

#include <QObject>
#include <QPointer>

#include <memory>

// What the central panel's bridge tells its view controller, on the main thread.
class CentralPedalPanelControllerInput {
public:
    virtual ~CentralPedalPanelControllerInput() = default;
    virtual void setPedalList(const QList<CentralPedalModelData>& list) = 0;
    virtual void setCurrentPedal(int index) = 0;
    virtual void setPedalConnection(int index, bool connected) = 0;
    virtual void setPresentationStyle(PedalPresentationStyle style) = 0;
    virtual void setSingleParameter(const QString& id, qint64 value, int index, bool isSelected) = 0;
    virtual void setCurrentStateForPedal(const QMap<QString, qint64>& state, int index) = 0;
    virtual void setParam12ForPedal(const QStringList& captions, int index) = 0;
    virtual void setPedalDisplay(int index, const QString& text) = 0;
    virtual void setInterfaceInfo(int index, const QMap<QString, qint64>& state) = 0;
    virtual void activeControlUpdated(const QString& id, qint64 value) = 0;
};

// The central panel's bridge: it turns the core's reports into view records
// and hands them to the view controller and the adapter, and it takes the
// view's actions to the presenter. One exists at a time; it sits in a
// process-wide slot while it lives. Main thread, except sendParameterChange.
class CentralPedalPanelPresenterWrapper : public QObject,
                                          public PresenterBridge,
                                          public CentralPedalPanelPresenterOutput,
                                          public CentralPedalPanelAdapterOwner {
    Q_OBJECT
public:
    // initWith: keeps the presenter, makes the adapter, takes the slot and
    // registers the presenter's two callbacks.
    explicit CentralPedalPanelPresenterWrapper(CentralPedalPanelPresenter* presenter, QObject* parent = nullptr);
    ~CentralPedalPanelPresenterWrapper() override;

    // The panel's bridge while it lives.
    static CentralPedalPanelPresenterWrapper* shared();

    void linkController(QObject* owner, CentralPedalPanelControllerInput* controller);
    // A view controller that is itself the input.
    template <class Controller>
    void linkController(Controller* controller)
    {
        linkController(controller, controller);
    }
    CentralPedalPanelControllerInput* controller() const;
    CentralPedalPanelAdapter* getAdapter() const { return adapter; }
    int getSelectedIndex() const;

    // ---- from the view
    void pedalSelectedByUser(std::int32_t index) override;
    void singlePresentationStyleClick();
    void multiPresentationStyleClick();
    // The panel's places of the pedals the board shows now.
    void pedalsInSight(const std::vector<int>& indices);
    // From the parameter queue's worker.
    void sendParameterChange(const QString& id, std::int32_t value, const QString& esn);
    void startEditControl();
    void endEditControl();
    void drop() override;

    // ---- CentralPedalPanelPresenterOutput
    void deviceListUpdated(const std::vector<DevicePtr>& devices) override;
    void currentDeviceUpdated(int index) override;
    void deviceConnectionChanged(int index, bool isConnected) override;
    void presentationStyleUpdated(CentralPanelPresentationStyle style) override;
    void receiveParameterUpdate(const std::string& id, std::int32_t value, int index, bool isSelected) override;
    void receiveCurrentStateUpdated(const Values& state, int index) override;
    void receiveParam12Updated(const std::vector<std::string>& names, int index) override;
    void receiveDisplayUpdated(const std::string& text, int index) override;
    void recieveInterfaceInformationUpdated(const Values& state, int index) override;
    void setCurrentDeviceConnected(bool connected) override;

    void activeControlUpdated(const QString& id, std::int32_t value);
    void dragSessionUpdated(bool active);

    // The record the view gets for a device.
    static CentralPedalModelData makeRecord(const DevicePtr& device);
    // Its parameter models by name, a JQ model's without their channel ("[1]TIME" as "TIME").
    static decltype(CentralPedalModelData::controlParameters) controlParametersOf(const DevicePtr& device);
    static QMap<QString, qint64> convertIntMapToNSNumberDict(const Values& values);
    // The flat presentations' picture of the model; none for a picture the
    // resources lack, and none, with a log line, for a model without one.
    static std::optional<QPixmap> getPedalImage(UIPedalType pedalType);

private:
    CentralPedalPanelPresenter* mPresenter;
    CentralPedalPanelAdapter* adapter = nullptr;
    QPointer<QObject> controllerOwner;
    CentralPedalPanelControllerInput* controller_ = nullptr;
};
