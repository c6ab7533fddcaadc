#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DataBaseInterface;
class PresetLibrary;
class Preset;

namespace DC {
class BaseDevice;
struct PresetBatch;
} // namespace DC

namespace PresetList {
class FolderNode;
class BackupNode;
} // namespace PresetList

// The engine's owner of the persistence side: the database interface, the
// preset library over it, and the drag store that the library, the pedal
// preset list and the pedal views share (also their copy buffer). The drag
// store has no lock: it is used on the main thread only.
class DataManager {
public:
    using DeviceMap = std::map<std::string, std::shared_ptr<DC::BaseDevice>>;
    using DeviceListCallback = std::function<void(DeviceMap)>;
    using PresetCache = std::map<std::uint16_t, std::shared_ptr<DC::PresetBatch>>;
    using Presets = std::vector<std::shared_ptr<Preset>>;
    using Folders = std::vector<std::shared_ptr<PresetList::FolderNode>>;

    DataManager();
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    std::shared_ptr<PresetLibrary> getPresetLibrary() const;
    // The pedals known from earlier runs, keyed by serial number (a later pedal
    // replaces an earlier one); called on the database side, with an empty map
    // on a storage error.
    void getDeviceList(DeviceListCallback callback);
    void savePedal(std::shared_ptr<DC::BaseDevice> device);
    // Per-pedal preset caches are kept by the pedal devices themselves: these
    // two do nothing, and restoreCache never calls back.
    void storeCache(const std::string& pedalKey, const PresetCache& cache);
    void restoreCache(const std::string& pedalKey, std::function<void(PresetCache)> callback);

    // The stored list itself: callers may change it in place.
    Presets& getDraggedPresets() { return draggedPresets; }
    void setDraggedPresets(const Presets& presets) { draggedPresets = presets; }
    Folders& getDraggedFolders() { return draggedFolders; }
    void setDraggedFolders(const Folders& folders) { draggedFolders = folders; }
    std::shared_ptr<PresetList::BackupNode> getDraggedBackup() const { return draggedBackup; }
    void setDraggedBackup(std::shared_ptr<PresetList::BackupNode> backup) { draggedBackup = std::move(backup); }

private:
    // Declared in this order so that destruction releases the drag store first,
    // then the interface, then the library.
    std::shared_ptr<PresetLibrary> presetLibrary;
    std::shared_ptr<DataBaseInterface> dataBaseInterface;
    Presets draggedPresets;
    Folders draggedFolders;
    std::shared_ptr<PresetList::BackupNode> draggedBackup;
};
