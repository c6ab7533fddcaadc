// The ".syx" exchange file of the library: export and import.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "Controllers/PresetLibrary/PresetExchangeFile.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "DataManager/DataManager.h"
#include "Models/DCPreset.h"
#include "Utils/SafeWrite.h"

#include <filesystem>

using DC::Events::EventName;

void PresetLibraryInterractor::readLibraryPresetsToVectorRequest(const NodeList& nodes)
{
    auto built = PresetExchangeFile::exportNodes(nodes);
    if (built.name)
        notifyPatchOrBackupLoadedToVector(*built.name, std::move(built.bytes));
}

void PresetLibraryInterractor::readBackupToVectorRequest(const NodeList& nodes)
{
    readLibraryPresetsToVectorRequest(nodes);
}

void PresetLibraryInterractor::notifyPatchOrBackupLoadedToVector(const std::string& name,
                                                                  std::vector<std::uint8_t> bytes)
{
    exportBytes = std::move(bytes);
    publish<EventName::PresetLoadedToVector>(DTO::PatchOrBackupLoadedToVectorDTO{name});
}

bool PresetLibraryInterractor::saveLibraryPresetVectorToFile(const std::string& path)
{
    return savePatchOrBackupVectorToFile(path);
}

bool PresetLibraryInterractor::savePatchOrBackupVectorToFile(const std::string& path)
{
    // The file is replaced whole or not at all; the bytes stay for another try.
    if (!FileUtils::writeFileSafely(path, exportBytes))
        return false;
    exportBytes.clear();
    return true;
}

void PresetLibraryInterractor::importPresetsFromFile(const std::string& path)
{
    importFolderName = std::filesystem::path(path).stem().string();
    const auto bytes = PresetExchangeFile::readFile(path);
    const auto presets = bytes ? PresetExchangeFile::readPresets(*bytes) : std::vector<std::shared_ptr<Preset>>{};
    if (presets.empty()) {
        if (const auto shown = presenter.lock())
            shown->importPresetsFromFileFailed(path);
        return;
    }
    for (const auto& preset : presets) {
        importedPresets.push_back(preset);
        auto node = std::make_shared<PresetList::PresetNode>(preset);
        if (!importRoot) {
            importRoot = std::make_shared<PresetList::FolderNode>(node->getPedalType());
            importRoot->isFolded = false;
        }
        importRoot->children.push_back(node);
    }
    publish<EventName::PresetsLoadedFromFile>(DTO::PatchOrBackupLoadedFromFileDTO{path, importRoot});
}

void PresetLibraryInterractor::importPresetsFromFile(bool confirm, bool createFolder)
{
    if (confirm) {
        if (const auto data = dataManager())
            data->setDraggedPresets(importedPresets);
        // Completed once the store has answered: a refused write is no import.
        copyFromPedalPresets(nullptr, createFolder, [weak = weak_from_this()](bool stored) {
            if (const auto self = weak.lock())
                if (const auto shown = self->presenter.lock())
                    shown->importPresetsFromFileCompleted(stored);
        });
        if (!importedPresets.empty() && model.root) {
            const auto type = static_cast<DC::DeviceType>(importedPresets.front()->deviceType);
            for (const auto& child : model.root->getChilds())
                if (child && child->getPedalType() == type) {
                    setFolded(child, false);
                    if (importFolder) {
                        setFolded(importFolder, false);
                        importFolder = nullptr;
                    }
                    break;
                }
        }
    }
    importFolderName.clear();
    importedPresets.clear();
    if (importRoot)
        importRoot->children.clear();
    importRoot = nullptr;
}
