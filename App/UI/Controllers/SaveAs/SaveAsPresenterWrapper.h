#pragma once

#include "Controllers/SaveAs/SaveAsPresenter.h"
#include "UI/Common/Seams/IRouter.h"
#include "UI/Common/Seams/WindowHost.h"
#include "UI/Controllers/SaveAs/SaveAsAdapter.h"

#include <QObject>
#include <QPointer>

#include <memory>

class SaveAsPresenterWrapper;

// What the save-as bridge tells its sheet.
class SaveAsControllerInput {
public:
    virtual ~SaveAsControllerInput() = default;
    // The screen is closing: the sheet lets go of `bridge` if it holds it.
    virtual void bridgeReleased(const SaveAsPresenterWrapper* bridge) = 0;
    // Where the sheet's requests go (the main window); none without one.
    virtual SaveAsViewDelegate* delegate() const = 0;
};

// The save-as sheet's bridge: turns the core's rows into the sheet's view
// records for its adapter, and the adapter's requests back into core calls.
// The presenter reaches the bridge of the open sheet, its output; what the
// bridge hands on to the main thread reaches this bridge only. Main thread.
class SaveAsPresenterWrapper : public QObject, public PresenterBridge, public SaveAsOutput, public SaveAsAdapterOwner {
    Q_OBJECT
public:
    explicit SaveAsPresenterWrapper(SaveAsPresenter* presenter = nullptr);
    ~SaveAsPresenterWrapper() override;

    SaveAsAdapter* getAdapter() { return adapter_.get(); }
    // The sheet that receives the updates, while `owner` lives.
    void linkController(QObject* owner, SaveAsControllerInput* controller);
    // A sheet that is itself the input.
    template <class Controller>
    void linkController(Controller* controller)
    {
        linkController(controller, controller);
    }
    SaveAsControllerInput* controller() const;

    void initialRequest() override;
    void switchFolded(int row) override;
    void openNode(int row) override;
    void savePreset(const SaveInfo& info) override;
    // The sheet filters names for the five large models.
    bool needFilter() const;
    // Asks the shell that assembled this screen to close it; its router goes
    // on the main thread after the current job.
    void close();
    // The router is closing: forgets the adapter and the controller.
    void clearReferences();

    // SaveAsOutput
    void modelUpdated(const PresetSaveInfo& info, const PresetList::NodeList& libraryRows,
                      const std::vector<std::shared_ptr<PedalPreset>>& pedalRows, std::int32_t selectedIndex) override;
    void libraryModelUpdated(const PresetList::NodeList& libraryRows) override;
    // Tells the sheet's delegate, while it lives, even once the sheet has gone.
    std::function<void(const std::string& reason)> libraryNotSavedNotice() const override;

    // ---- conversions
    static std::vector<std::shared_ptr<UINode>> convertLibraryPresenterModel(const PresetList::NodeList& nodes);
    // None for a root, a backup or any other kind.
    static std::shared_ptr<UINode> convertNodeFromCPPtoUI(const PresetList::NodePtr& node);
    static std::vector<PedalPresetCellModelPtr>
    parseDeviceModel(const std::vector<std::shared_ptr<PedalPreset>>& slots);
    static PedalPresetCellModelPtr convertPedalPresetFromCPPtoUI(const PedalPreset& preset);
    static SaveInfoPtr parseSaveInfo(const PresetSaveInfo& info);

private:
    SaveAsPresenter* presenter_;
    std::unique_ptr<SaveAsAdapter> adapter_;
    QPointer<QObject> controllerOwner_;
    SaveAsControllerInput* controller_ = nullptr;
};
