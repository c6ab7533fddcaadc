// Restore of a JSON-protocol pedal from a backup: the store object and the
// configuration member by member, then every preset, then a fresh read of
// the pedal.

#include "DeviceManager/DCDevice/DCDevice.h"

#include "BackupRecord/Backup.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/DCDevice/StoreCommands.h"

#include <thread>

namespace DC {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEntryWait{1000};
constexpr milliseconds kReselectWait{1000};
constexpr int kEntryAttempts = 5;
constexpr int kPresetAttempts = 4;

} // namespace

// Polling stays stopped while a restore writes to the pedal and runs again
// on every way out of it.
class DCDevice::ListeningPause {
public:
    explicit ListeningPause(DCDevice& device) : device_(device) { device_.stopListenCurrentState(); }
    ~ListeningPause() { device_.startListenCurrentState(); }
    ListeningPause(const ListeningPause&) = delete;
    ListeningPause& operator=(const ListeningPause&) = delete;

private:
    DCDevice& device_;
};

void DCDevice::applyBackup(std::shared_ptr<Backup> backup, const RestoreOptions& options,
                           std::function<void(const std::string&, float, bool)> progress,
                           std::shared_ptr<CancelHandle>& cancel)
{
    const auto report = [&](const std::string& text, float fraction, bool finished) {
        if (progress)
            progress(text, fraction, finished);
    };
    ListeningPause listening(*this);
    try {
        Backup::fillBackupData(backup);
    } catch (const std::exception& error) {
        log.opError_PedalApplyBackup(std::string("Backup not read: ") + error.what());
        report(std::string("Backup uploading failed: ") + error.what(), 0.0f, true);
        return;
    }
    if (!backup || !backup->data) {
        log.opError_PedalApplyBackup("Backup has no data");
        report("Backup uploading failed: the backup holds no data", 0.0f, true);
        return;
    }
    const BackupData& data = *backup->data;
    const auto handle = std::make_shared<CancelHandle>();
    cancel = handle;
    const auto midi = connection();

    int total = options.loadGlobals ? 2 : 0;
    float done = 0.0f;
    bool failed = false;
    int skipped = 0;
    const auto fraction = [&] { return total > 0 ? done / static_cast<float>(total) : 0.0f; };
    const auto cancelled = [&] {
        if (!handle->isCanceled())
            return false;
        handle->markAsFinished();
        return true;
    };
    if (options.loadPresets)
        total += static_cast<int>(data.presets.size());

    // One member at a time, each up to five times; false when cancelled.
    const auto writeEntries = [&](const std::vector<std::string>& entries, const std::string& label,
                                  const std::function<std::shared_ptr<MidiCommand>(const std::string&)>& make) {
        for (const auto& entry : entries) {
            bool written = false;
            for (int attempt = 0; attempt < kEntryAttempts && !written; ++attempt) {
                if (cancelled())
                    return false;
                const auto command = make(entry);
                written = midi && exchange(midi, command, "applyBackup", kEntryWait, handle).acknowledged();
                command->abandoned = true;
                // A cancel stops what is still to be written: an entry the
                // pedal took counts, the last one too.
                if (!written && cancelled())
                    return false;
                report(label, fraction(), false);
            }
            if (written) {
                done += 1.0f;
            } else {
                ++skipped;
                log.opError_PedalApplyBackup(label + " entry not written: " + entry);
            }
        }
        return true;
    };

    if (options.loadGlobals) {
        const auto meta = Backup::getMetaList(backup);
        const auto globals = Backup::getGlobalsList(backup);
        total += static_cast<int>(meta.size() + globals.size());
        if (!meta.empty())
            report("Uploading meta:", fraction(), false);
        if (DCPayload::protocolOf(mFidpid.load()).takesStoreObject &&
            !writeEntries(
                meta, "Uploading meta:", [](const std::string& text) { return std::make_shared<SetPOSCommand>(text); }))
            return;
        if (!writeEntries(globals, "Uploading globals:", [](const std::string& text) {
                return std::make_shared<SetConfigParamCommand>(text);
            }))
            return;
    }

    if (options.loadPresets) {
        for (const auto& [number, text] : data.presets) {
            bool written = false;
            for (int attempt = 0; attempt < kPresetAttempts && !written; ++attempt) {
                if (cancelled())
                    return;
                written = setRawJSONPreset(text, number);
                if (!written && cancelled())
                    return;
                if (written) {
                    done += 1.0f;
                    report("Uploading presets:", fraction(), false);
                }
            }
            if (!written) {
                log.opError_PedalApplyBackup("Preset " + std::to_string(number) + " not written");
                report("Backup uploading failed:", 0.0f, true);
                failed = true;
                break;
            }
        }
        reloadAfterRestore();
    }

    if (DCPayload::protocolOf(mFidpid.load()).programChangeAfterRestore && mCurrentState &&
        mCurrentState->mCurrentPresetNumber.load() <= 127) {
        if (midi) {
            midi->send(std::make_shared<MidiPC>(std::max(0, mCurrentState->mCurrentPresetNumber.load())));
            // The pedal takes a moment to switch before polling asks it again.
            std::this_thread::sleep_for(milliseconds(100));
        }
    }
    if (failed)
        return;
    if (skipped > 0) {
        report("Backup uploading failed: " + std::to_string(skipped) + " settings not written", 0.0f, true);
        return;
    }
    report("Done:", 1.0f, true);
}

void DCDevice::reloadAfterRestore()
{
    mStoredPresetList.clear();
    mPresetList.clear();
    mStorageState = DeviceStorageState::NOT_LOADED;
    notifyPresets();
    std::weak_ptr<BaseDevice> weak = weak_from_this();
    mWorkQueue.async([weak] {
        if (auto self = std::dynamic_pointer_cast<DCDevice>(weak.lock()))
            self->reselectAfterRestore();
    });
    loadCurrentState();
    mHistory.clearHistory();
    if (mCurrentState)
        mHistory.setZeroPoint(mCurrentState->getCurrentStateIDMap());
    notifyPedalHistoryUpdated(nullptr);
    mWorkQueue.async([weak] {
        if (auto self = weak.lock())
            self->loadAllPresets();
    });
}

void DCDevice::reselectAfterRestore()
{
    if (!mCurrentState)
        return;
    if (mCurrentState->mCurrentPresetNumber.load() < 0)
        mCurrentState->mCurrentPresetNumber = 0;
    const std::int32_t number = mCurrentState->mCurrentPresetNumber.load();
    const auto midi = connection();
    if (midi && DCPayload::protocolOf(mFidpid.load()).reselectsAfterRestore) {
        const auto command = std::make_shared<LoadPresetCommand>(number);
        const bool loaded = exchange(midi, command, "operator()", kReselectWait).acknowledged();
        command->abandoned = true;
        if (loaded) {
            resetHistoryChanges();
            mSelectedPresetNumber = number;
        }
    }
    markChanged(false);
}

} // namespace DC
