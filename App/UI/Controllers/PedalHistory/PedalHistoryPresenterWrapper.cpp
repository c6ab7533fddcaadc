/*
 * Carries edit history from the core presenter to the tab's adapter, and row activations back to
 * the presenter. Reports arrive through BridgeOutput, which looks up the current bridge in a
 * static weak pointer; clearing and connection changes arrive through registered callbacks
 * instead. Entries are converted to view records on the way, with raw kinds mapped to enum values
 * and icons. The static pointer follows the newest bridge and becomes null when that one is
 * destroyed.
 */
#include "UI/Controllers/PedalHistory/PedalHistoryPresenterWrapper.h"

#include "Controllers/PedalHistory/PedalHistoryPresenter.h"
#include "UI/Common/Style/Images.h"

namespace {

QPointer<PedalHistoryPresenterWrapper>& wrapperStatic()
{
    static QPointer<PedalHistoryPresenterWrapper> wrapper;
    return wrapper;
}

// The presenter's reports, handed to the tab's bridge while there is one.
class BridgeOutput : public PedalHistoryPresenterOutput {
public:
    // The bridge is looked up on each report rather than stored, so a report that comes after the
    // bridge is gone is dropped instead of reaching a dead object.
    void historyUpdated(const std::vector<PedalHistoryModel>& entries, std::int32_t selectedIndex) override
    {
        if (auto* wrapper = PedalHistoryPresenterWrapper::presenterWrapperPedalHistory())
            wrapper->historyUpdated(entries, selectedIndex);
    }
    void historyAdded(const PedalHistoryModel& entry) override
    {
        if (auto* wrapper = PedalHistoryPresenterWrapper::presenterWrapperPedalHistory())
            wrapper->historyAdded(entry);
    }
    void historyRewrited(const PedalHistoryModel& entry, std::int32_t index) override
    {
        if (auto* wrapper = PedalHistoryPresenterWrapper::presenterWrapperPedalHistory())
            wrapper->historyRewrited(entry, index);
    }
};

} // namespace

PedalHistoryPresenterWrapper* PedalHistoryPresenterWrapper::presenterWrapperPedalHistory()
{
    return wrapperStatic().data();
}

PedalHistoryPresenterWrapper::PedalHistoryPresenterWrapper(PedalHistoryPresenter* presenter,
                                                           PedalHistoryAdapter::TickSource tickSource, QObject* parent)
    : QObject(parent), presenter_(presenter), adapter_(std::make_unique<PedalHistoryAdapter>(std::move(tickSource)))
{
    // The adapter gets a plain pointer back to its owner; the bridge owns the adapter, so the two
    // end together.
    adapter_->link(this);
    // Must come before setOutput(): BridgeOutput finds the bridge through this pointer, and a
    // report made during that call would be dropped if it were still null.
    wrapperStatic() = this;
    if (presenter_) {
        // Both lambdas capture this, so they may be called only while the bridge lives.
        presenter_->registerClearHistoryListCallback([this] { clearHistoryList(); });
        presenter_->registerCurrentDeviceConnectionUpdatedCallback(
            [this](bool connected) { currentDeviceConnectionUpdated(connected); });
        presenter_->setOutput(std::make_shared<BridgeOutput>());
    }
}

PedalHistoryPresenterWrapper::~PedalHistoryPresenterWrapper()
{
    // A newer bridge may have taken the slot. If A is made, then B, destroying A must leave B in
    // place, or B's reports would stop.
    if (wrapperStatic() == this)
        wrapperStatic() = nullptr;
}

void PedalHistoryPresenterWrapper::linkController(QObject* controller) { controller_ = controller; }

QObject* PedalHistoryPresenterWrapper::controller() const { return controller_; }

void PedalHistoryPresenterWrapper::historyActivate(std::int32_t index)
{
    if (presenter_)
        presenter_->historyActivate(index);
}

QString PedalHistoryPresenterWrapper::iconNameHistory(int type)
{
    switch (type) {
    // Parameter, config and misc entries share one icon, as they share one row layout in
    // setupCell().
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

std::optional<QIcon> PedalHistoryPresenterWrapper::getIconHistory(int type)
{
    const QString name = iconNameHistory(type);
    // Two ways to have no icon: the kind has no name, or the name yields a null image. Both end as
    // nullopt, so paint() needs just one test.
    if (name.isEmpty())
        return std::nullopt;
    const QIcon icon = imageNamed(name);
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

std::shared_ptr<UIHistoryPedalModel> PedalHistoryPresenterWrapper::convertHistoryObject(const PedalHistoryModel& entry)
{
    auto model = std::make_shared<UIHistoryPedalModel>();
    model->name = QString::fromStdString(entry.name);
    // An unknown kind becomes none instead of an invalid enum value. A raw 9, for example, gives
    // type none and, through getIconHistory(), no image.
    model->type = makeUIHistoryType(static_cast<int>(entry.type)).value_or(UIHistoryType::none);
    model->presetNumber = entry.presetNumber;
    model->presetNumberStr = QString::fromStdString(entry.presetNumberText);
    // The core's date is in milliseconds since the epoch and stays in UTC here: 1000 becomes one
    // second past midnight on 1 January 1970. Local time comes in only when the age text is made.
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

void PedalHistoryPresenterWrapper::historyUpdated(const std::vector<PedalHistoryModel>& entries,
                                                  std::int32_t selectedIndex)
{
    QList<PedalHistoryAdapter::Entry> list;
    for (const auto& entry : entries)
        list.push_back(convertHistoryObject(entry));
    adapter_->historyUpdated(std::move(list), selectedIndex);
}

void PedalHistoryPresenterWrapper::historyAdded(const PedalHistoryModel& entry)
{
    adapter_->historyAdded(convertHistoryObject(entry));
}

void PedalHistoryPresenterWrapper::historyRewrited(const PedalHistoryModel& entry, std::int32_t index)
{
    // The adapter gets the record itself, not the shared pointer; the temporary that holds it
    // lives until the call returns.
    adapter_->historyRewrited(*convertHistoryObject(entry), index);
}

void PedalHistoryPresenterWrapper::clearHistoryList() { adapter_->clearHistoryList(); }

void PedalHistoryPresenterWrapper::currentDeviceConnectionUpdated(bool connected)
{
    adapter_->currentDeviceConnectionUpdated(connected);
}
