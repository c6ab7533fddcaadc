#pragma once

#include "DataManager/PresetList/PresetList.h"
#include "Models/PresetEngine.h"
#include "UI/Common/IRouter.h"
#include "UI/Controllers/PresetLibrary/Models/UINode.h"
#include "UI/Window/MainWindowProtocols.h"

#include <memory>
#include <vector>

// The preset library's bridge between its core half and its view controller.
class PresetLibraryPresenterWrapper : public PresenterBridge, public PresetLibraryBackupBridge {
public:
    // ---- rows of library nodes ----
    // The row of a pedal folder, user folder, preset, backup or the bin; none
    // for any other node (the root among them).
    static std::shared_ptr<UINode> convertCPPNode(const PresetList::NodePtr& node);
    // The rows of the user folders and presets among `nodes`, in their order.
    static std::vector<std::shared_ptr<UINode>> convertCPPNodes(const PresetList::NodeList& nodes);
    // Folder kind, open state and count of a folder-like row; the count starts
    // at the row's current level.
    static void setupFolderNodeProtocolNode(const PresetList::NodePtr& node, UINode& nodeToSetup);
    // Logo, light content and colour of a pedal row, from its model.
    static void setupPedalLogoBackground(UIPedalModel& record);
    // The search bar's suggestion of a model and of an engine.
    static std::shared_ptr<UIPedalModel> pedalSuggestion(DC::DeviceType type);
    static std::shared_ptr<UIPresetModel> effectSuggestion(const PresetEngine& engine);

    void removeBackup(const QList<int>&) override {}
    void moveToDeleted(const QList<int>&) override {}
};

// Makes the preset library's core half and its bridge.
class PresetLibraryRouter : public ScreenRouter {
public:
    PresetLibraryRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<PresetLibraryPresenterWrapper> presenter_;
};
