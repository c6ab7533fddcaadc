#include "UI/Controllers/PedalHistory/PedalHistoryControllerPresenterWrapper.h"

#include "Controllers/PedalHistory/PedalHistoryControllerPresenter.h"
#include "UI/Common/Style/Images.h"

namespace {

QPointer<PedalHistoryControllerPresenterWrapper>& wrapperStatic()
{
    static QPointer<PedalHistoryControllerPresenterWrapper> wrapper;
    return wrapper;
}

// The presenter's reports, handed to the tab's bridge while there is one.
class BridgeOutput : public PedalHistoryControllerPresenterOutput {
public:
    void historyUpdated(const std::vector<PedalHistoryModel>& entries, std::int32_t selectedIndex) override
    {
        if (auto* wrapper = PedalHistoryControllerPresenterWrapper::presenterWrapperPedalHistoryController())
            wrapper->historyUpdated(entries, selectedIndex);
    }
    void historyAdded(const PedalHistoryModel& entry) override
    {
        if (auto* wrapper = PedalHistoryControllerPresenterWrapper::presenterWrapperPedalHistoryController())
            wrapper->historyAdded(entry);
    }
    void historyRewrited(const PedalHistoryModel& entry, std::int32_t index) override
    {
        if (auto* wrapper = PedalHistoryControllerPresenterWrapper::presenterWrapperPedalHistoryController())
            wrapper->historyRewrited(entry, index);
    }
};

} // namespace

PedalHistoryControllerPresenterWrapper* PedalHistoryControllerPresenterWrapper::presenterWrapperPedalHistoryController()
{
    return wrapperStatic().data();
}

PedalHistoryControllerPresenterWrapper::PedalHistoryControllerPresenterWrapper(
    PedalHistoryControllerPresenter* presenter, PedalHistoryControllerAdapter::TickSource tickSource, QObject* parent)
    : QObject(parent), presenter_(presenter),
      adapter_(std::make_unique<PedalHistoryControllerAdapter>(std::move(tickSource)))
{
    adapter_->link(this);
    wrapperStatic() = this;
    if (presenter_) {
        presenter_->registerClearHistoryListCallback([this] { clearHistoryList(); });
        presenter_->registerCurrentDeviceConnectionUpdatedCallback(
            [this](bool connected) { currentDeviceConnectionUpdated(connected); });
        presenter_->setOutput(std::make_shared<BridgeOutput>());
    }
}

PedalHistoryControllerPresenterWrapper::~PedalHistoryControllerPresenterWrapper()
{
    if (wrapperStatic() == this)
        wrapperStatic() = nullptr;
}

void PedalHistoryControllerPresenterWrapper::linkController(QObject* controller) { controller_ = controller; }

QObject* PedalHistoryControllerPresenterWrapper::controller() const { return controller_; }

void PedalHistoryControllerPresenterWrapper::historyActivate(std::int32_t index)
{
    if (presenter_)
        presenter_->historyActivate(index);
}

QString PedalHistoryControllerPresenterWrapper::iconNameHistory(int type)
{
    switch (type) {
    case 0:
    case 4:
    case 5:
        return QStringLiteral("icon-history-parameter");
    case 1:
        return QStringLiteral("icon-history-insertAfter");
    case 2:
        return QStringLiteral("icon-history-rename");
    case 3:
        return QStringLiteral("icon-history-apply-preset");
    case 6:
        return QStringLiteral("icon-arrows-up-down");
    default:
        return {};
    }
}

std::optional<QIcon> PedalHistoryControllerPresenterWrapper::getIconHistory(int type)
{
    const QString name = iconNameHistory(type);
    if (name.isEmpty())
        return std::nullopt;
    const QIcon icon = imageNamed(name);
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

std::shared_ptr<UIHistoryPedalModel>
PedalHistoryControllerPresenterWrapper::convertHistoryObject(const PedalHistoryModel& entry)
{
    auto model = std::make_shared<UIHistoryPedalModel>();
    model->name = QString::fromStdString(entry.name);
    model->type = makeUIHistoryType(static_cast<int>(entry.type)).value_or(UIHistoryType::none);
    model->presetNumber = entry.presetNumber;
    model->presetNumberStr = QString::fromStdString(entry.presetNumberText);
    model->date = QDateTime::fromMSecsSinceEpoch(entry.date, Qt::UTC);
    model->startValue = entry.startValue;
    model->finalValue = entry.finalValue;
    model->stringStartValue = QString::fromStdString(entry.startValueText);
    model->stringFinalValue = QString::fromStdString(entry.finalValueText);
    model->stringValue = QString::fromStdString(entry.stringValue);
    model->isStringParameter = entry.isStringParameter;
    model->image = getIconHistory(static_cast<int>(entry.type));
    model->isClean = entry.isClean;
    return model;
}

void PedalHistoryControllerPresenterWrapper::historyUpdated(const std::vector<PedalHistoryModel>& entries,
                                                            std::int32_t selectedIndex)
{
    QList<PedalHistoryControllerAdapter::Entry> list;
    for (const auto& entry : entries)
        list.push_back(convertHistoryObject(entry));
    adapter_->historyUpdated(std::move(list), selectedIndex);
}

void PedalHistoryControllerPresenterWrapper::historyAdded(const PedalHistoryModel& entry)
{
    adapter_->historyAdded(convertHistoryObject(entry));
}

void PedalHistoryControllerPresenterWrapper::historyRewrited(const PedalHistoryModel& entry, std::int32_t index)
{
    adapter_->historyRewrited(*convertHistoryObject(entry), index);
}

void PedalHistoryControllerPresenterWrapper::clearHistoryList() { adapter_->clearHistoryList(); }

void PedalHistoryControllerPresenterWrapper::currentDeviceConnectionUpdated(bool connected)
{
    adapter_->currentDeviceConnectionUpdated(connected);
}
