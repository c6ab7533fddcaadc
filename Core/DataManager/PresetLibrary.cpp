/*
 * Fills the preset map and the library tree from asynchronous database requests. Each completion
 * holds only a weak pointer and locks it before touching members, so a pending request does not
 * keep the library alive.
 */
#include "DataManager/PresetLibrary.h"

#include "DataBaseInterface.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

PresetLibrary::PresetLibrary(std::shared_ptr<DataBaseInterface> interface) : dataBase(std::move(interface)) {}

std::shared_ptr<Preset> PresetLibrary::findPreset(const CoreTypes::UUID& uuid) const
{
    auto found = presets.find(uuid);
    return found == presets.end() ? nullptr : found->second;
}

void PresetLibrary::getLinkedLibraryNodesRequest()
{
    if (!presets.empty()) {
        getNodeList();
        return;
    }
    // The list and error are ignored here: a failed preset load still goes on to request the tree.
    getPresetList([weak = weak_from_this()](std::vector<std::shared_ptr<Preset>>, DCError) {
        if (auto self = weak.lock())
            self->getNodeList();
    });
}

void PresetLibrary::getPresetList(PresetListCallback callback)
{
    dataBase->getPresetList([weak = weak_from_this(), callback = std::move(callback)](
                                std::vector<std::shared_ptr<Preset>> list, DCError error) {
        auto self = weak.lock();
        if (self && error.code == DCErrorNone) {
            std::map<CoreTypes::UUID, std::shared_ptr<Preset>> loaded;
            for (const auto& preset : list)
                if (preset)
                    loaded[preset->uuid] = preset;
            // The new map replaces the old one whole, and only on success, so a failed load keeps
            // the earlier presets.
            self->presets = std::move(loaded);
        }
        // The caller is answered even on an error or when the library has gone.
        if (callback)
            callback(std::move(list), error);
    });
}

void PresetLibrary::getNodeList()
{
    if (root)
        return;
    dataBase->getNodeList([weak = weak_from_this()](std::shared_ptr<PresetList::Node> newRoot,
                                                    std::shared_ptr<PresetList::BinNode> newBin, DCError error) {
        auto self = weak.lock();
        if (!self)
            return;
        // On a storage error an empty root and bin stand in, so both pointers are set.
        if (error.code != DCErrorNone) {
            self->root = std::make_shared<PresetList::Node>();
            self->bin = std::make_shared<PresetList::BinNode>();
            return;
        }
        self->root = std::move(newRoot);
        self->bin = std::move(newBin);
    });
}
