#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCellModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class PedalPreset;
class PedalPresetsPresenter;

// The preset list's bridge between its core half and its view side: it
// registers with the presenter, turns the core's slots into view records for
// the adapter it makes, and forwards the views' commands to the presenter.
// Backup progress and results, which come from the backup's worker thread,
// reach the adapter on the main thread.
class PedalPresetsPresenterWrapper : public PresenterBridge, public PedalPresetsAdapterOwner {
public:
    // `presenter` is owned by the list's interactor, which the router keeps
    // for as long as this bridge lives.
    explicit PedalPresetsPresenterWrapper(PedalPresetsPresenter* presenter = nullptr);
    ~PedalPresetsPresenterWrapper() override;

    // The list's view controller, held weakly; the bridge tells it nothing:
    // the list hears of the core through the adapter.
    void linkController(QObject* controller);
    QObject* controller() const;
    PedalPresetsPresenter* presenter() const { return presenter_; }
    PedalPresetsAdapter* getAdapter() const { return adapter_.get(); }
    // Hands the sheet query on to the adapter.
    void setSubScreens(SubScreens screens) override;

    // The view record of a slot; no favourite, state 0.
    static PedalPresetCellModelPtr convertCPPPreset(const PedalPreset& preset, int deviceType);
    void bindShowLoaderAction(std::function<void(bool)> action) { showLoaderAction_ = std::move(action); }

    // ---- commands from the views ----
    void pedalPresetReadRequest();
    void activatePreset(int index) override;
    int getIndexCurrentPreset();
    void copy(const std::vector<int>& rows) override;
    void paste(int row) override;
    void rename(int row, const QString& name) override;
    void startDragSession(const std::vector<int>& rows) override;
    void startDragSessionSingle(int row) override;
    void endDragSession() override;
    void copyFromPresetLibrary(int row) override;
    void readPedalPresetRequest() override;
    void readPedalPresetRequest(int row) override;
    void writePedalPresetRequest() override;
    void createBackupPedalPresetRequestWithName(const QString& name, const QString& description) override;
    void interruptBackupPedalPresetRequest() override;
    void canceBackup(std::function<void()> completion) override;
    void readPedalPresetsToVectorRequest(const std::vector<int>& rows) override;
    bool savePedalPresetVectorToFile(const QString& path) override;
    void importPresetsFromFile(const QString& path);
    bool isFilterActive() const;

private:
    void initCallbacks();

    PedalPresetsPresenter* presenter_;
    std::function<void(bool)> showLoaderAction_;
    std::shared_ptr<PedalPresetsAdapter> adapter_ = std::make_shared<PedalPresetsAdapter>();
    QPointer<QObject> controller_;
    // What each of the presenter's callbacks holds, weakly: it names this
    // bridge until the bridge goes.
    std::shared_ptr<PedalPresetsPresenterWrapper*> self_ = std::make_shared<PedalPresetsPresenterWrapper*>(this);
};
