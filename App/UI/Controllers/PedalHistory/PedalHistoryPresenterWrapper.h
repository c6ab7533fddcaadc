#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/PedalHistory/PedalHistoryAdapter.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

struct PedalHistoryModel;
class PedalHistoryPresenter;

// The history tab's bridge: it owns the tab's adapter, converts the core's
// entries into view records and hands them on. Main thread.
class PedalHistoryPresenterWrapper : public QObject, public PresenterBridge, public PedalHistoryAdapterOwner {
    Q_OBJECT
public:
    explicit PedalHistoryPresenterWrapper(PedalHistoryPresenter* presenter = nullptr,
                                          PedalHistoryAdapter::TickSource tickSource = {}, QObject* parent = nullptr);
    ~PedalHistoryPresenterWrapper() override;

    // The tab's bridge while it lives; main thread only.
    static PedalHistoryPresenterWrapper* presenterWrapperPedalHistory();

    PedalHistoryAdapter* getAdapter() const { return adapter_.get(); }
    // The tab's view controller, held weakly; the bridge tells it nothing.
    void linkController(QObject* controller);
    QObject* controller() const;
    void historyActivate(std::int32_t index) override;
    // The icon of an entry kind; none for -1 and unknown kinds.
    static std::optional<QIcon> getIconHistory(int type);
    // The image name of an entry kind; empty when it has none.
    static QString iconNameHistory(int type);
    static std::shared_ptr<UIHistoryPedalModel> convertHistoryObject(const PedalHistoryModel& entry);

    // ---- from the presenter
    void historyUpdated(const std::vector<PedalHistoryModel>& entries, std::int32_t selectedIndex);
    void historyAdded(const PedalHistoryModel& entry);
    void historyRewrited(const PedalHistoryModel& entry, std::int32_t index);
    void clearHistoryList();
    void currentDeviceConnectionUpdated(bool connected);

private:
    PedalHistoryPresenter* presenter_;
    std::unique_ptr<PedalHistoryAdapter> adapter_;
    QPointer<QObject> controller_;
};
