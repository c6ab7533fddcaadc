#pragma once

#include "Registry/DeviceType.h"
#include "DeviceManager/Device/CancelHandle.h"
#include "DeviceManager/Device/CurrentState.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Device/DeviceRecords.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/Device/LEDBlincker.h"
#include "DeviceManager/Device/Source.h"
#include "DeviceManager/MidiDevice/Version.h"
#include "Parsers/DCDeviceParameter.h"
#include "Parsers/ExpressionParam.h"
#include "UpdaterSetup/UpdaterSetup.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Preset;
class PedalPreset;
class Backup;
namespace PresetList {
class Node;
}

enum class PresetState : std::int32_t { IDLE = 0, READING = 1, WRITING = 2 };

namespace DC {

class KavrinthDisplayObserver;
struct MidiDeviceInfo;

enum class DeviceStorageState : std::int32_t { UNDEFINED = 0, NOT_LOADED = 1, LOADING = 2, LOADED = 3 };

// A pedal of the byte-opcode protocol: the read-out of its display (a virtual
// pedal has none), the modes its display shows times in, its time table.
class PedalDisplay {
public:
    // The pedal's display as the app follows it; none on a virtual pedal.
    virtual std::shared_ptr<KavrinthDisplayObserver> getDisplayObserver() const = 0;
    // The modes the display shows times in, and the one it shows.
    virtual const std::vector<std::string>& getDisplayModes() const = 0;
    virtual int getDisplayModeIndex() const = 0;
    // `fromPedal` false: the user chose it, and the pedal is told.
    virtual void setDisplayMode(int index, bool fromPedal) = 0;
    // The time table of the present engine, in the display's units when
    // `converted`; throws std::out_of_range when the engine has none.
    virtual std::vector<float> getTimeMapper(bool converted) const = 0;
    // The units a time parameter is shown in.
    virtual std::string getTimeUnits(const std::string& name) const = 0;
    // Has the live state read again after `delayMs`.
    virtual void rereadCurrentStateAfter(int delayMs) = 0;

protected:
    ~PedalDisplay() = default;
};

// A pedal of the JSON protocol: the files it keeps (impulse responses) and the
// units of its parameters.
class PedalFiles {
public:
    // The units a parameter is shown in.
    virtual std::string getTimeUnits(const std::string& name) = 0;
    // The impulse responses of its two channels: those it reports, or those
    // the app asked for.
    virtual CurrentState::ImpulseFullPath getImpulsePath(bool current) const = 0;
    // Whether the manager of its impulse responses is closed: a file tree
    // read for a closed manager is dropped.
    virtual void setIRManagerCoreViewModelClosed(bool closed) = 0;
    virtual bool getIRManagerCoreViewModelClosed() const = 0;

protected:
    ~PedalFiles() = default;
};

// A pedal as a screen may reach it: what every pedal answers, and the
// capabilities a pedal has or has not (display(), files()) rather than its
// kind. A capability lives as long as the pedal. The device kinds implement
// it; the engine's own code works on the kinds.
class Pedal {
public:
    using Slots = std::map<std::uint16_t, std::shared_ptr<PedalPreset>>;
    using Values = std::map<std::string, std::int32_t>;
    // Names assigned to [1]Param1, [1]Param2, [2]Param1, [2]Param2; only the
    // JSON-protocol kind has them.
    struct KnobAssignment {
        std::string p1Channel1, p2Channel1, p1Channel2, p2Channel2;
    };

    virtual ~Pedal() = default;

    // ---- identity ----
    virtual std::uint32_t fidpid() const = 0;
    virtual void fidpid(unsigned value) = 0;
    virtual bool isVirtual() const = 0;
    virtual DeviceType deviceType() const = 0;
    virtual std::shared_ptr<DC::DeviceInfo> DeviceInfo() const = 0;
    virtual std::string getName() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual std::string getSerialNumber() const = 0;
    virtual void setSerialNumber(const std::string& serial) = 0;
    // The text the device manager lists the pedal under.
    virtual std::string getKey() const = 0;
    // The firmware version the pedal reported.
    virtual Version version() const = 0;
    virtual std::map<std::int32_t, DCFavoriteSlot> getFavoritePresetSlots() const = 0;
    virtual std::shared_ptr<LEDBlincker> getLEDBlincker() const = 0;

    // ---- connection and firmware ----
    virtual std::shared_ptr<MidiDeviceInfo> getConnectionInfo() = 0;
    virtual bool isHardwareConnected() const = 0;
    virtual DeviceConnectionState getState() = 0;
    virtual bool isUpdateRequired() = 0;
    // A new record for the firmware updater, owned by the caller; none when
    // the pedal has no updater.
    virtual std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() = 0;

    // ---- live state ----
    virtual std::shared_ptr<CurrentState> getCurrentStatePtr() const = 0;
    virtual Values getCurrentState() const = 0;
    virtual Values getCurrentStateIDs() const = 0;
    virtual void setCurrentStateParameter(const std::string& id, std::int32_t value, Source source) = 0;
    virtual void setCurrentStateParameter(const std::string& id, std::int32_t value) = 0;
    virtual void updateExpressionParameter(const std::string& id, ExpressionParam assignment, Source source) = 0;
    // How many values the editor has set here.
    virtual std::uint64_t changesTaken() const = 0;
    virtual std::shared_ptr<Preset> getCurrentPreset() const = 0;
    virtual Source getCurrentPresetSource() const = 0;
    virtual void setCurrentPreset(std::shared_ptr<Preset> preset, bool byUser, Source source, bool silent) = 0;
    virtual void saveCurrentStateToCurrentPreset() = 0;
    virtual void fillFromCurrentState(std::shared_ptr<PedalPreset>& slot) = 0;
    virtual void setActiveControl(const std::string& id) = 0;
    virtual void startListenCurrentState() = 0;
    virtual void stopListenCurrentState() = 0;
    virtual void sendParameterAssignment(const std::string& name, int value) = 0;
    virtual std::vector<std::string> initialAssignedFromPreset() = 0;
    virtual DCDeviceParameters getParameterStruct() = 0;
    virtual std::optional<KnobAssignment> jqKnobAssignment() const = 0;
    virtual float currentTime() const = 0;

    // ---- slots ----
    virtual Slots getPresetList() const = 0;
    // Whether the slot list is being read from the pedal.
    virtual DeviceStorageState storageState() const = 0;
    virtual void updatePresetInList(int slot, const std::shared_ptr<Preset>& preset, bool changed) = 0;
    virtual void markChanged(bool changed) = 0;
    virtual void writeAndUpdatePresetList() = 0;
    virtual void savePreset(int slot, std::shared_ptr<Preset> preset) = 0;
    virtual void selectPresetOnDevice(std::uint16_t slot, std::shared_ptr<Preset> preset) = 0;
    virtual void currentPresetRename(std::shared_ptr<PedalPreset> slot) = 0;
    virtual bool isWriteButtonEnabled() = 0;
    virtual void updateWriteAwailability() = 0;
    virtual void readAndUpdatePresetList() = 0;
    virtual void readPreset(int slot) = 0;
    virtual void readPresetsToVector(const std::vector<int>& slots) = 0;
    virtual void importPresetsFromFile(const std::string& path) = 0;
    // False (and the bytes are kept for another try) when the file cannot be written.
    virtual bool savePatchOrBackupVectorToFile(const std::string& path) = 0;

    // ---- edit history ----
    virtual std::int32_t getSelectedHistoryIndex() const = 0;
    virtual void selectHistory(int index) = 0;
    virtual void selectNextHistory() = 0;
    virtual void selectPreviousHistory() = 0;
    virtual void addPresetsToHistory() = 0;

    // ---- backups and files ----
    virtual std::shared_ptr<Backup> createBackup(std::function<void(const std::string&, float)> progress,
                                                 std::shared_ptr<CancelHandle>& cancel) = 0;
    virtual void applyBackup(std::shared_ptr<Backup> backup, const RestoreOptions& options,
                             std::function<void(const std::string&, float, bool)> progress,
                             std::shared_ptr<CancelHandle>& cancel) = 0;
    virtual void getFileTree(std::function<void(std::shared_ptr<PresetList::Node>, std::optional<std::string>)> done,
                             std::shared_ptr<std::atomic<bool>> cancel) = 0;
    // The file-system operations return the handle through which the caller
    // may cancel them.
    virtual std::shared_ptr<CancelHandle> loadFile(const std::string& source, const std::string& target,
                                                   const KorverbMeta& meta,
                                                   std::function<void(float, bool, bool)> progress) = 0;
    virtual std::shared_ptr<CancelHandle> createFolder(const std::string& path, const std::string& name,
                                                       std::function<void(bool, const std::string&)> done) = 0;
    virtual std::shared_ptr<CancelHandle> remove(const std::string& path, std::function<void(bool)> done) = 0;
    virtual std::shared_ptr<CancelHandle> move(const std::string& from, const std::string& to,
                                               std::function<void(bool)> done) = 0;
    virtual void setImpulse(const std::string& first, const std::string& second) = 0;

    // ---- capabilities ----
    // Its display and time tables; none unless it speaks the byte-opcode protocol.
    virtual PedalDisplay* display() { return nullptr; }
    virtual const PedalDisplay* display() const { return nullptr; }
    // Its files and parameter units; none unless it speaks the JSON protocol.
    virtual PedalFiles* files() { return nullptr; }
};

DeviceType getDeviceType(int fidpid);

} // namespace DC
