#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"

#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

void PresetLibraryAdapter::link(PresetLibraryPresenterWrapper* wrapper) { wrapper_ = wrapper; }

PresetLibraryBackupBridge* PresetLibraryAdapter::wrapper() { return wrapper_; }

void PresetLibraryAdapter::unselectAllSelectedNodes() { selectedNodes_.clear(); }

void PresetLibraryAdapter::updateDataTree(Rows rows, std::optional<std::vector<int>> indexes)
{
    dataTree_ = std::move(rows);
    filterIndexes_ = std::move(indexes);
    Q_EMIT modelUpdated();
}

void PresetLibraryAdapter::updateTripleTree(Rows first, Rows second, Rows third)
{
    tripleTree_ = {std::move(first), std::move(second), std::move(third)};
    Q_EMIT modelUpdated();
}

void PresetLibraryAdapter::updateBackupTree(Rows rows)
{
    backupTree_ = std::move(rows);
    Q_EMIT modelUpdated();
}

void PresetLibraryAdapter::updateProgress(const QString& message, float progress, bool isFinished)
{
    if (progressCallback_)
        progressCallback_(message, progress, isFinished);
}

void PresetLibraryAdapter::updateModelsForBackups()
{
    showsBackups_ = true;
    Q_EMIT modelUpdated();
}

void PresetLibraryAdapter::updateModelsForLibrary()
{
    showsBackups_ = false;
    Q_EMIT modelUpdated();
}

void PresetLibraryAdapter::filterUpdated(std::optional<std::vector<int>> indexes, bool active)
{
    filterIndexes_ = std::move(indexes);
    filterIsActive_ = active;
    Q_EMIT modelUpdated();
}

void PresetLibraryAdapter::updateSuggestionsList(Rows pedals, Rows effects)
{
    suggestedPedals_ = std::move(pedals);
    suggestedEffects_ = std::move(effects);
}

void PresetLibraryAdapter::showSaveDialog(const QString& fileName) { saveDialogFileName_ = fileName; }

void PresetLibraryAdapter::activateLibraryTab() { updateModelsForLibrary(); }

void PresetLibraryAdapter::dropBackupOnPedal(int backupIndex)
{
    droppedBackupIndex_ = backupIndex;
    if (auto* panel = delegate_.get())
        panel->dropBackupOnPedal(backupIndex);
}

void PresetLibraryAdapter::showImportDialog(Rows uiNodes)
{
    importDataModel_ = std::move(uiNodes);
    if (auto* window = importDelegate_.get())
        window->showImportDialog(importAsFolderName);
    importAsFolderName.clear();
}
