#pragma once

#include "DataManager/PresetList/PresetList.h"
#include "Models/PresetEngine.h"
#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryBridge.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PresetLibraryAdapter;
class PresetLibraryPresenter;
class PresetLibraryViewOutput;
class UIFilterModelWrapper;

// The preset library's bridge between its core half and its view side. It
// makes the panel's adapter, turns the presenter's nodes into the panel's
// rows and hands them to the adapter, and forwards the views' commands to
// the presenter. It holds its own reference to the presenter.
//
// Main thread only, but for the backup rows and the upload progress, which
// the presenter may publish from the interactor's queue: those reach the
// adapter on the main thread.
class PresetLibraryPresenterWrapper : public PresenterBridge,
                                      public PresetLibraryBridge,
                                      public PresetLibraryAdapterOwner {
public:
    using Rows = std::vector<std::shared_ptr<UINode>>;
    using ViewAction = std::function<void(bool)>;

    explicit PresetLibraryPresenterWrapper(std::shared_ptr<PresetLibraryPresenter> presenter);
    ~PresetLibraryPresenterWrapper() override;
    PresetLibraryPresenterWrapper(const PresetLibraryPresenterWrapper&) = delete;
    PresetLibraryPresenterWrapper& operator=(const PresetLibraryPresenterWrapper&) = delete;

    const std::shared_ptr<PresetLibraryPresenter>& getLibraryPresenter() const { return presenter_; }
    PresetLibraryAdapter* getAdapter() const { return adapter_.get(); }
    // The adapter, for the panel that holds it as long as it lives.
    std::shared_ptr<PresetLibraryAdapter> getSharedAdapter() const { return adapter_; }
    // Hands the sheet query on to the adapter.
    void setSubScreens(SubScreens screens) override;
    // The bridge made last, for look-ups from outside; none when it has gone.
    // The presenter's callbacks reach the bridge that registered them.
    static PresetLibraryPresenterWrapper* live();
    // The search bar's suggestions, as last handed to the adapter.
    const Rows& uiPedalsList() const { return uiPedalsList_; }
    const Rows& uiEffectsList() const { return uiEffectsList_; }

    // ---- rows of library nodes ----
    // The row of a pedal folder, user folder, preset, backup or the bin; none
    // for any other node (the root among them).
    static std::shared_ptr<UINode> convertCPPNode(const PresetList::NodePtr& node);
    // The rows of the user folders and presets among `nodes`, in their order.
    static Rows convertCPPNodes(const PresetList::NodeList& nodes);
    // Folder kind, open state and count of a folder-like row; the count starts
    // at the row's current level.
    static void setupFolderNodeProtocolNode(const PresetList::NodePtr& node, UINode& nodeToSetup);
    // Logo, light content and colour of a pedal row, from its model.
    static void setupPedalLogoBackground(UIPedalModel& record);
    // The search bar's suggestion of a model and of an engine.
    static std::shared_ptr<UIPedalModel> pedalSuggestion(DC::DeviceType type);
    static std::shared_ptr<UIPresetModel> effectSuggestion(const PresetEngine& engine);

    // ---- the panel's loaders and empty-list texts ----
    void bindShowPresetsLoaderAction(ViewAction action) { showPresetsLoader_ = std::move(action); }
    void bindShowBackupsLoaderAction(ViewAction action) { showBackupsLoader_ = std::move(action); }
    void bindShowPresetsPlaceholderAction(ViewAction action) { showPresetsPlaceholder_ = std::move(action); }
    void bindShowBackupsPlaceholderAction(ViewAction action) { showBackupsPlaceholder_ = std::move(action); }

    // ---- commands from the views; rows are positions in the lists last handed over ----
    void initialDataLoad();
    void resetDataBase() override;
    // Answers on the main thread whether the library store holds any preset
    // (true when it cannot tell); false without a presenter.
    void storeHoldsPresets(std::function<void(bool)> answer);
    void copy(const QList<int>& indexes) override;
    void copyBackup(const QList<int>& indexes) override;
    void paste(int index) override;
    void pasteBackup(int index) override;
    void duplicate(const QList<int>& indexes) override;
    // The rows are removed for good.
    void moveToDeleted(const QList<int>& indexes) override;
    void restore(const QList<int>& indexes) override;
    void removePermanently(const QList<int>& indexes) override;
    void deleteAll(int index) override;
    void newEmptyFolder(int index) override;
    void rename(int index, const QString& name) override;
    void openNode(int index) override;
    void openBackupNode(int index) override;
    void switchFolded(int index) override;
    void switchFoldedBackup(int index) override;
    void setFoldedOnly(int index);
    void foldAll();
    void reorderNodesList(int index) override;
    void copyFromPedalPresets(int index) override;
    // `fromBackups`: rows of the backups list.
    void startDragSession(const QList<int>& indexes, bool fromBackups) override;
    void startDragSessionSingle(int index, bool fromBackups) override;
    void endDragSession() override;
    // The name search's text: its pass runs on the main thread's next turn,
    // with the text typed last by then.
    void searchTextUpdated(const QString& text) override;
    void searchTextPedalUpdated(const QString& text);
    void searchTextEffectUpdated(const QString& text);
    void autocompleteUpdated(const QString& text) override;
    void updateNodeFilter(const UIFilterModelWrapper& filter) override;
    void readLibraryPresetsToVectorRequest(const QList<int>& indexes) override;
    void readBackupsToVectorRequest(const QList<int>& indexes) override;
    // Whether the bytes of the last export request were written there.
    bool saveLibraryPresetVectorToFile(const QString& path) override;
    void importPresetsFromFile(const QString& path) override;
    // False when there is no library core to take it: nothing is imported
    // and no report follows.
    bool importPresetsFromFileWithConfirm(bool confirm, bool createFolder);
    void restorePresets();
    // `pedalIndex` is a position in getPedalListOfType's list (0: none chosen).
    void uploadSelectedBackup(int index, int pedalIndex, bool loadPresets, bool loadGlobals);
    void renameSelectedBackup(int index, const QString& backupName, const QString& backupDescription);
    void removeBackup(const QList<int>& indexes) override;
    std::function<void()> removalOf(const QList<int>& indexes, bool backups) override;
    void cancelBackup(std::function<void()> completion);
    void rebuildSingleTableView() override;
    void rebuildThreeTableView() override;

    // ---- queries and the view side's own ----
    int getCounter(int index) const;
    // "Not selected", then the pedals the backup of that row can go to.
    QStringList getPedalListOfType(int index) const;
    void controllerPressedShowBackups();
    void controllerPressedShowLibrary();
    void activateLibraryTab();
    void requestRenameAtIndex(int index, int tableIndex);

    // ---- the presenter's reports, as rows for the adapter ----
    void setSelectedNode(const PresetList::NodePtr& node);
    void setSelectedNodes(const PresetList::NodeList& nodes);
    void filterUpdated(const std::shared_ptr<const std::vector<std::int32_t>>& indexes, bool active);
    void dragSessionUpdated(bool active);
    void copyBufferNotEmptyUpdated(bool notEmpty);
    void copyBufferBackupNotEmptyUpdated(bool notEmpty);
    void currentDeviceConnectionUpdated(bool connected);
    void dropBackupOnPedal(int backupIndex);
    void selectionUpdated(bool active);
    void updateSuggestionsList(const std::vector<DC::DeviceType>& pedals, const std::vector<PresetEngine>& effects);
    void showSaveDialog(const std::string& fileName);
    // The node read from a file at level 0, its children at level 1.
    void showImportDialog(const PresetList::NodePtr& root);
    void importPresetsFromFileFailed(const std::string& path);
    void libraryNotSaved(const std::string& reason);
    void backupIndexSetAside(const std::string& keptAs);

private:
    class Output;
    friend class Output;

    void initCallbacks();
    static void run(const ViewAction& action, bool value);

    std::shared_ptr<PresetLibraryPresenter> presenter_;
    ViewAction showPresetsLoader_;
    ViewAction showBackupsLoader_;
    ViewAction showPresetsPlaceholder_;
    ViewAction showBackupsPlaceholder_;
    std::shared_ptr<PresetLibraryAdapter> adapter_;
    std::shared_ptr<PresetLibraryViewOutput> output_;
    Rows uiPedalsList_;
    Rows uiEffectsList_;
    // The name search's text whose pass waits for the main thread's next
    // turn; the turn finds nothing to do once the bridge has gone.
    struct PendingSearch {
        std::optional<std::string> text;
    };
    std::shared_ptr<PendingSearch> pendingSearch_;
    // What each of the presenter's callbacks and the output hold, weakly: it
    // names this bridge until the bridge goes.
    std::shared_ptr<PresetLibraryPresenterWrapper*> self_ = std::make_shared<PresetLibraryPresenterWrapper*>(this);
};
