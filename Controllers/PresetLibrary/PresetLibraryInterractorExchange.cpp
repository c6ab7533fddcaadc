// The ".syx" exchange file of the library: export and import.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "Controllers/PresetLibrary/PresetExchangeFile.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "Models/DCPreset.h"
#include "Utils/SafeWrite.h"
#include "Utils/ThreadPool.h"

#include <filesystem>

using DC::Events::EventName;

void PresetLibraryInterractor::readLibraryPresetsToVectorRequest(const NodeList& nodes)
{
    // Without a name nothing is announced, and the bytes of an earlier export stay as they were.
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
    // Stored before the event goes out, because a listener may ask for the save as soon as it has
    // the name. One export is held at a time: the next one replaces it.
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

// First phase of an import: reads the file and builds a preview. The library itself changes only
// when the overload with `confirm` is called.
void PresetLibraryInterractor::importPresetsFromFile(const std::string& path)
{
    // The stem drops the last extension only: "sets/live.v2.syx" gives "live.v2".
    importFolderName = std::filesystem::path(path).stem().string();
    if (const auto shown = presenter.lock())
        shown->importPresetsFromFileProgress(0.0);
    // A large file takes a while: it is read off the main thread, and the
    // progress goes there a percent at a time.
    queue.async([weak = weak_from_this(), path] {
        int percent = 0;
        const auto read = PresetExchangeFile::readFile(path, [&](double fraction) {
            // Cutting to whole percents limits the posts: 0.004 gives 0 and is not sent, 0.019
            // gives 1 and is sent, 0.0195 gives 1 again and is not.
            const int now = static_cast<int>(fraction * 100.0);
            if (now > percent) {
                percent = now;
                performOnMainThread([weak, fraction] {
                    if (const auto self = weak.lock())
                        if (const auto shown = self->presenter.lock())
                            shown->importPresetsFromFileProgress(fraction);
                });
            }
            return true;
        });
        // Posted for a failed read as well, since importFileRead is what reports the failure.
        performOnMainThread([weak, path, read] {
            if (const auto self = weak.lock())
                self->importFileRead(path, read);
        });
    });
}

// Runs on the main thread. A failed or empty read is reported and leaves the preview alone.
// Otherwise the presets are added to what is there: a file of 3 and then one of 2, read before a
// confirmation, make one preview folder of 5, typed after the first preset. The counts told are
// those of the latest file.
void PresetLibraryInterractor::importFileRead(const std::string& path,
                                              const std::optional<PresetExchangeFile::Read>& read)
{
    if (!read || read->presets.empty()) {
        if (const auto shown = presenter.lock())
            shown->importPresetsFromFileFailed(path);
        return;
    }
    for (const auto& preset : read->presets) {
        importedPresets.push_back(preset);
        auto node = std::make_shared<PresetList::PresetNode>(preset);
        if (!importRoot) {
            importRoot = std::make_shared<PresetList::FolderNode>(node->getPedalType());
            importRoot->isFolded = false;
        }
        importRoot->children.push_back(node);
    }
    if (const auto shown = presenter.lock())
        shown->importPresetsFromFileSummary(read->skipped, read->renamed);
    publish<EventName::PresetsLoadedFromFile>(
        DTO::PatchOrBackupLoadedFromFileDTO{path, importRoot, read->skipped, read->renamed});
}

// One confirmed import, shared by its timed slices. Its address is its identity: continueImport
// compares it with runningImport to know whether the import is still the current one.
struct PresetLibraryInterractor::ImportJob {
    PresetDrop drop;
    // The presets to place, last first, as a drop takes them.
    std::vector<std::shared_ptr<Preset>> presets;
    std::size_t placed = 0;
};

// Second phase: takes the preview and ends it, whatever the answer. A cancel reports nothing, a
// refusal reports false, and a confirmed but empty preview reports true. When another import is
// running nothing is reported here, as that one sends its own completion.
void PresetLibraryInterractor::importPresetsFromFile(bool confirm, bool createFolder)
{
    std::vector<std::shared_ptr<Preset>> previewed = std::move(importedPresets);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    importedPresets.clear();
    // The presenter was handed this root, so the children are dropped for whoever still holds it.
    if (importRoot)
        importRoot->children.clear();
    importRoot = nullptr;
    const bool refused = confirm && (runningImport || !dataManager() || refusedWhileReloading());
    if (!confirm || refused || previewed.empty()) {
        importFolderName.clear();
        if (confirm && !runningImport)
            if (const auto shown = presenter.lock())
                shown->importPresetsFromFileCompleted(!refused);
        return;
    }
    auto job = std::make_shared<ImportJob>();
    job->drop = startPresetDrop(nullptr, createFolder);
    // Reversed for the drop: A, B, C becomes C, B, A, which is why back() is later the file's
    // first preset.
    job->presets.assign(previewed.rbegin(), previewed.rend());
    // Has to be set before the call below, which returns at once for a job that is not the running
    // one.
    runningImport = job;
    continueImport(job);
}

// Places one slice and then either waits for the timer, fails, or hands the finished drop to the
// store. The pauses let the main thread do other work in between.
void PresetLibraryInterractor::continueImport(const std::shared_ptr<ImportJob>& job)
{
    // A timer turn can arrive after its import has ended, or when a newer one runs; it must not
    // place anything then.
    if (job != runningImport)
        return;
    // With a slice of 100, 250 presets would end at 100, 200 and 250.
    const std::size_t end = std::min(job->presets.size(), job->placed + importSlice);
    for (; job->placed < end; ++job->placed)
        if (!placeDroppedPreset(job->drop, job->presets[job->placed])) {
            finishImport(false);
            return;
        }
    if (const auto shown = presenter.lock())
        shown->importPresetsProgress(static_cast<int>(job->placed), static_cast<int>(job->presets.size()));
    if (job->placed < job->presets.size()) {
        importTimer.start(importSlicePauseMs, [weak = weak_from_this(), job] {
            performOnMainThread([weak, job] {
                if (const auto self = weak.lock())
                    self->continueImport(job);
            });
        });
        return;
    }
    // The pedal folder of the file's first preset opens.
    const DC::DeviceType type = static_cast<DC::DeviceType>(job->presets.back()->deviceType);
    // Completed once the store has answered: a refused write is no import.
    storePresetDrop(job->drop, [weak = weak_from_this()](bool stored) {
        if (const auto self = weak.lock())
            self->finishImport(stored);
    });
    // The folders the import opens are stored with it: a refusal is the
    // import's, told once by its own writes.
    const auto presets = library();
    // With a reload pending the folders are left as they are, and no fold is written.
    if (model.root && !(presets && presets->reloadPending())) {
        for (const auto& child : model.root->getChilds())
            if (child && child->getPedalType() == type) {
                saveNodes(foldInPlace(child, false));
                if (importFolder) {
                    saveNodes(foldInPlace(importFolder, false));
                    importFolder = nullptr;
                }
                break;
            }
    }
    importFolderName.clear();
}

void PresetLibraryInterractor::finishImport(bool stored)
{
    // Keeps the completion to one report per import: a second call finds no running import.
    if (!runningImport)
        return;
    // Cleared before the presenter is told, so that its callback can already start another import.
    runningImport = nullptr;
    importFolderName.clear();
    importFolder = nullptr;
    if (const auto shown = presenter.lock())
        shown->importPresetsFromFileCompleted(stored);
}
