/*
 * Carries calls both ways between the central panel's presenter and its view controller. View
 * actions go straight to the presenter and are dropped when there is none. Reports come back
 * through the output interface or two registered callbacks, have their strings, maps and devices
 * converted to Qt types, and reach the controller only while its owner exists. Connection and drag
 * session reports for the panel go to the adapter instead. The presenter is held by raw pointer,
 * so it must outlive this object, whose destructor still calls it.
 */
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"

#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "Profiles/ModelProfile.h"
#include "UI/Controllers/CentralPedalPanel/DCTypeConverter.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelAdapter.h"
#include "UI/Common/Support/StringConverter.h"

#include <QtDebug>

namespace {

// A function-local static is built on first use. Since it is a QPointer, it also turns null by
// itself once the object it points to is destroyed.
QPointer<CentralPedalPanelPresenterWrapper>& sharedSlot()
{
    static QPointer<CentralPedalPanelPresenterWrapper> slot;
    return slot;
}

using BridgeText::text;

} // namespace

CentralPedalPanelPresenterWrapper::CentralPedalPanelPresenterWrapper(CentralPedalPanelPresenter* presenter,
                                                                     QObject* parent)
    : QObject(parent), mPresenter(presenter), adapter(new CentralPedalPanelAdapter(this))
{
    adapter->link(this);
    // The slot is filled before the callbacks are registered, because they find the bridge only
    // through it. It is taken even when the presenter is null.
    sharedSlot() = this;
    if (!mPresenter)
        return;
    mPresenter->setOutput(this);
    // initCallbacks: both reach the bridge through the process-wide slot.
    mPresenter->registerDragSessionUpdatedCallback([](bool active) {
        // The lambda captures nothing and looks the bridge up on each call, so a report that comes
        // when the slot is empty is dropped.
        if (auto* wrapper = shared())
            wrapper->dragSessionUpdated(active);
    });
    mPresenter->registerActiveControlUpdatedCallback([](const std::string& id, std::int32_t value) {
        if (auto* wrapper = shared())
            wrapper->activeControlUpdated(text(id), value);
    });
}

CentralPedalPanelPresenterWrapper::~CentralPedalPanelPresenterWrapper()
{
    // The presenter lives on after this object, so its output pointer and both callbacks are
    // cleared here; otherwise it would go on reporting to a destroyed bridge.
    if (mPresenter) {
        mPresenter->setOutput(nullptr);
        mPresenter->registerDragSessionUpdatedCallback(nullptr);
        mPresenter->registerActiveControlUpdatedCallback(nullptr);
    }
    controller_ = nullptr;
    controllerOwner = nullptr;
    // Cleared only if the slot still holds this object. If a second bridge has taken it since,
    // that one stays reachable through shared().
    if (sharedSlot() == this)
        sharedSlot() = nullptr;
}

CentralPedalPanelPresenterWrapper* CentralPedalPanelPresenterWrapper::shared() { return sharedSlot().data(); }

void CentralPedalPanelPresenterWrapper::linkController(QObject* owner, CentralPedalPanelControllerInput* controller)
{
    controllerOwner = owner;
    controller_ = controller;
}

CentralPedalPanelControllerInput* CentralPedalPanelPresenterWrapper::controller() const
{
    // The input interface is not a QObject, so its raw pointer cannot show that the controller is
    // gone. The QPointer to the owner does that: once the owner is destroyed this gives null, and
    // the reports below are dropped.
    return controllerOwner.isNull() ? nullptr : controller_;
}

int CentralPedalPanelPresenterWrapper::getSelectedIndex() const
{
    // -1 stands for no selection when there is no presenter to ask.
    return mPresenter ? mPresenter->getSelectedIndex() : -1;
}

// ---- from the view ------------------------------------------------------------

void CentralPedalPanelPresenterWrapper::pedalSelectedByUser(std::int32_t index)
{
    if (mPresenter)
        mPresenter->pedalSelectedByUser(index);
}

void CentralPedalPanelPresenterWrapper::singlePresentationStyleClick()
{
    if (mPresenter)
        mPresenter->singlePresentationStyleClick();
}

void CentralPedalPanelPresenterWrapper::multiPresentationStyleClick()
{
    if (mPresenter)
        mPresenter->multiPresentationStyleClick();
}

void CentralPedalPanelPresenterWrapper::pedalsInSight(const std::vector<int>& indices)
{
    if (mPresenter)
        mPresenter->pedalsInSight(indices);
}

void CentralPedalPanelPresenterWrapper::sendParameterChange(const QString& id, std::int32_t value, const QString& esn)
{
    // Runs on the parameter queue's worker, so it uses the presenter alone and leaves the
    // controller, the adapter and the slot untouched.
    if (mPresenter)
        mPresenter->sendParameterChange(id.toStdString(), value, esn.toStdString());
}

void CentralPedalPanelPresenterWrapper::startEditControl()
{
    if (mPresenter)
        mPresenter->startEditControl();
}

void CentralPedalPanelPresenterWrapper::endEditControl()
{
    if (mPresenter)
        mPresenter->endEditControl();
}

void CentralPedalPanelPresenterWrapper::drop()
{
    if (mPresenter)
        mPresenter->drop();
}

// ---- from the presenter -------------------------------------------------------

QMap<QString, qint64> CentralPedalPanelPresenterWrapper::convertIntMapToNSNumberDict(const Values& values)
{
    // The result is ordered by name, not by the order of the input. Should two names convert to
    // the same text, the later value replaces the earlier one.
    QMap<QString, qint64> dictionary;
    for (const auto& [name, value] : values)
        dictionary.insert(text(name), value);
    return dictionary;
}

std::optional<QPixmap> CentralPedalPanelPresenterWrapper::getPedalImage(UIPedalType pedalType)
{
    const QString name = UIPedalTypeHelper::pictureName(pedalType);
    if (name.isEmpty()) {
        qWarning().noquote() << "No picture of the pedal for the model" << UIPedalTypeHelper::getName(pedalType);
        return std::nullopt;
    }
    // Loading a missing or unreadable file gives a null pixmap rather than an error. It is turned
    // into an empty optional, so a record's image is either absent or drawable.
    const QPixmap picture(QStringLiteral(":/images/%1.png").arg(name));
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

CentralPedalModelData CentralPedalPanelPresenterWrapper::makeRecord(const DevicePtr& device)
{
    // A null device yields this default record instead of being skipped; deviceListUpdated relies
    // on that to keep its places in line.
    CentralPedalModelData record;
    if (!device)
        return record;
    const auto type = device->deviceType();
    record.fidpid = static_cast<int>(device->fidpid());
    record.esn = text(device->getSerialNumber());
    // The core's type is converted by its number alone, so both enums must give a model the same
    // value. Adding or moving a model in just one of them would give pedals the wrong type, and
    // with it the wrong picture.
    record.pedalType = static_cast<UIPedalType>(static_cast<int>(type));
    record.isPedalConnected = device->isHardwareConnected();
    record.pedalName = text(device->getName());
    record.isVirtualPedal = device->isVirtual();
    record.image = getPedalImage(record.pedalType);
    // Text is read only for a real pedal whose model profile shows a display, and only if the
    // display and its observer both exist. In all other cases displayText keeps its default. The
    // as_const picks the const display() accessor.
    if (DC::profileOf(type).screens.showsPedalDisplay && !device->isVirtual()) {
        if (const auto* display = std::as_const(*device).display())
            if (const auto observer = display->getDisplayObserver())
                record.displayText = text(observer->getDisplayText());
    }
    record.controlParameters = controlParametersOf(device);
    if (const auto info = device->DeviceInfo())
        for (const auto& lamp : info->blinkingLeds)
            record.blinkingLamps.append(text(lamp));
    record.currentState = convertIntMapToNSNumberDict(device->getCurrentStateIDs());
    return record;
}

decltype(CentralPedalModelData::controlParameters)
CentralPedalPanelPresenterWrapper::controlParametersOf(const DevicePtr& device)
{
    decltype(CentralPedalModelData::controlParameters) parameters;
    if (!device)
        return parameters;
    const bool jq = DC::DeviceTypes::isJQDevice(device->deviceType());
    for (const auto& parameter : device->getParameterStruct()) {
        if (!parameter)
            continue;
        std::string key = parameter->name;
        // Only what follows the first ']' is kept: in "[1]TIME" it is found at 2, and substr(3)
        // gives "TIME". A name without a bracket stays whole. "[1]TIME" and "[2]TIME" come out
        // with the same key.
        if (jq) {
            const auto close = key.find(']');
            if (close != std::string::npos)
                key = key.substr(close + 1);
        }
        // A parameter for which the converter returns no model is left out, so the map holds no
        // null models.
        if (auto model = DCTypeConverter::toControlParameter(parameter))
            parameters.insert(text(key), model);
    }
    return parameters;
}

void CentralPedalPanelPresenterWrapper::deviceListUpdated(const std::vector<DevicePtr>& devices)
{
    // One record is made per device, in the presenter's order and with nulls included. The other
    // reports name a pedal by its index in this list, so leaving an entry out would shift every
    // later pedal.
    QList<CentralPedalModelData> records;
    for (const auto& device : devices)
        records.append(makeRecord(device));
    if (auto* receiver = controller())
        receiver->setPedalList(records);
}

void CentralPedalPanelPresenterWrapper::currentDeviceUpdated(int index)
{
    if (auto* receiver = controller())
        receiver->setCurrentPedal(index);
}

void CentralPedalPanelPresenterWrapper::deviceConnectionChanged(int index, bool isConnected)
{
    if (auto* receiver = controller())
        receiver->setPedalConnection(index, isConnected);
}

void CentralPedalPanelPresenterWrapper::presentationStyleUpdated(CentralPanelPresentationStyle style)
{
    // Another conversion by number: the two style enums must agree in their values.
    if (auto* receiver = controller())
        receiver->setPresentationStyle(static_cast<PedalPresentationStyle>(static_cast<int>(style)));
}

void CentralPedalPanelPresenterWrapper::receiveParameterUpdate(const std::string& id, std::int32_t value, int index,
                                                               bool isSelected)
{
    if (auto* receiver = controller())
        receiver->setSingleParameter(text(id), value, index, isSelected);
}

void CentralPedalPanelPresenterWrapper::receiveCurrentStateUpdated(const Values& state, int index)
{
    if (auto* receiver = controller())
        receiver->setCurrentStateForPedal(convertIntMapToNSNumberDict(state), index);
}

void CentralPedalPanelPresenterWrapper::receiveParam12Updated(const std::vector<std::string>& names, int index)
{
    QStringList captions;
    for (const auto& name : names)
        captions.append(text(name));
    if (auto* receiver = controller())
        receiver->setParam12ForPedal(captions, index);
}

void CentralPedalPanelPresenterWrapper::receiveDisplayUpdated(const std::string& displayText, int index)
{
    if (auto* receiver = controller())
        receiver->setPedalDisplay(index, text(displayText));
}

void CentralPedalPanelPresenterWrapper::recieveInterfaceInformationUpdated(const Values& state, int index)
{
    if (auto* receiver = controller())
        receiver->setInterfaceInfo(index, convertIntMapToNSNumberDict(state));
}

void CentralPedalPanelPresenterWrapper::setCurrentDeviceConnected(bool connected)
{
    // This goes to the adapter and not to the controller, so it arrives even when no controller is
    // linked.
    adapter->setCurrentDeviceConnected(connected);
}

void CentralPedalPanelPresenterWrapper::activeControlUpdated(const QString& id, std::int32_t value)
{
    if (auto* receiver = controller())
        receiver->activeControlUpdated(id, value);
}

void CentralPedalPanelPresenterWrapper::dragSessionUpdated(bool active) { adapter->dragSessionUpdated(active); }
