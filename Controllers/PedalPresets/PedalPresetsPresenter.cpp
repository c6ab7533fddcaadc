/*
 * Sits between the pedal preset list's view and its interactor: commands go down with their
 * arguments unchanged, and reports come back up as calls of whichever callbacks are registered.
 * The filter is the part worked on here. A model report stores the rows, and a later change of the
 * search text or the popup's choices filters those stored rows again without asking the interactor
 * for them. Autocomplete suggestions are built apart from that, from the engine catalogue of the
 * current pedal's type.
 */
#include "Controllers/PedalPresets/PedalPresetsPresenter.h"

#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "Core.h"
#include "DeviceManager/DeviceManager.h"

#include <algorithm>

namespace {

// Arguments are forwarded, so an lvalue such as the stored model is copied into a parameter the
// callback takes by value, and the presenter's own data stays intact.
template <class Callback, class... Args>
void call(const Callback& callback, Args&&... args)
{
    // Calling an empty std::function throws std::bad_function_call, so every report in this class
    // goes through this test.
    if (callback)
        callback(std::forward<Args>(args)...);
}

// Works on its own copy of the text, so the caller's string, such as a catalogue engine's name, is
// not changed.
std::string upper(std::string text)
{
    // Only the ASCII letters are raised: 'f' (102) becomes 102 - 97 + 65 = 70, 'F'. The bytes of a
    // multi-byte UTF-8 character fall outside the range and pass through, and the result does not
    // depend on the locale as std::toupper's would.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

} // namespace

// Only stores the pointer and calls nothing on it, so the owner may still be under construction
// here. It must not be null by the time a command is forwarded.
PedalPresetsPresenter::PedalPresetsPresenter(PedalPresetsInterractor* owner) : interactor(owner) {}

// ---- callbacks ----

void PedalPresetsPresenter::registerPresetUpdatedCallback(std::function<void(std::shared_ptr<PedalPreset>)> callback)
{
    // A second registration replaces the first, and registering an empty function turns the report
    // off again. The other methods that store a callback behave the same way.
    presetUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerLoadingStateUpdatedCallback(std::function<void(bool)> callback)
{
    loadingStateUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerModelUpdatedCallback(std::function<void(PedalPresetsModel, std::uint16_t)> callback)
{
    modelUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerDragSessionUpdatedCallback(std::function<void(bool)> callback)
{
    dragSessionUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerSelectionUpdatedCallback(std::function<void(bool)> callback)
{
    selectionUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerCopyBufferNotEmptyUpdatedCallback(std::function<void(bool)> callback)
{
    copyBufferNotEmptyUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerFilterUpdatedCallback(
    std::function<void(std::shared_ptr<const Indexes>, bool)> callback)
{
    filterUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerBackupProgressUpdatedCallback(std::function<void(float, std::string)> callback)
{
    backupProgressUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerBackupCreatedCallback(std::function<void(bool)> callback)
{
    backupCreatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerSelectionCallback(std::function<void(int)> callback)
{
    selectionCallback = std::move(callback);
}
void PedalPresetsPresenter::registerClearPresetsListCallback(std::function<void()> callback)
{
    clearPresetsListCallback = std::move(callback);
}
void PedalPresetsPresenter::registerCurrentPresetChangedCallback(std::function<void(bool)> callback)
{
    currentPresetChangedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerPresetStateCallback(std::function<void(StateMap)> callback)
{
    presetStateCallback = std::move(callback);
}
void PedalPresetsPresenter::registerCurrentDeviceConnectionUpdatedCallback(std::function<void(bool)> callback)
{
    currentDeviceConnectionUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerAutocompleteUpdatedCallback(
    std::function<void(std::shared_ptr<std::vector<PresetEngine>>, bool)> callback)
{
    autocompleteUpdatedCallback = std::move(callback);
}
void PedalPresetsPresenter::registerPresetLoadedToVectorCallback(std::function<void(std::string)> callback)
{
    presetLoadedToVectorCallback = std::move(callback);
}
void PedalPresetsPresenter::registerPresetsNotWrittenCallback(std::function<void(std::int32_t, NotWritten)> callback)
{
    presetsNotWrittenCallback = std::move(callback);
}
void PedalPresetsPresenter::registerBackupCreatedCloseCalllback(std::function<void(bool)>) {}

// ---- commands ----

void PedalPresetsPresenter::pedalPresetReadRequest() { interactor->pedalPresetReadRequest(); }
void PedalPresetsPresenter::activatePreset(int index) { interactor->activatePreset(index); }
int PedalPresetsPresenter::getIndexCurrentPreset() { return interactor->getIndexCurrentPreset(); }
void PedalPresetsPresenter::copy(int row) { interactor->copy(row); }
void PedalPresetsPresenter::copy(const std::vector<int>& rows) { interactor->copy(rows); }
void PedalPresetsPresenter::paste(int row) { interactor->paste(row); }
void PedalPresetsPresenter::rename(int row, const std::string& name) { interactor->rename(row, name); }
void PedalPresetsPresenter::copyFromPresetLibrary(int row) { interactor->copyFromPresetLibrary(row); }
void PedalPresetsPresenter::startDragSession(const std::vector<int>& rows) { interactor->startDragSession(rows); }
void PedalPresetsPresenter::endDragSession() { interactor->endDragSession(); }
void PedalPresetsPresenter::readPedalPresetRequest() { interactor->readPedalPresetRequest(); }
void PedalPresetsPresenter::readPedalPresetRequest(int row) { interactor->readPedalPresetRequest(row); }
void PedalPresetsPresenter::writePedalPresetRequest() { interactor->writePedalPresetRequest(); }
void PedalPresetsPresenter::createBackupPedalPresetRequest(const std::string& name, const std::string& description)
{
    interactor->createBackupPedalPresetRequest(name, description);
}
void PedalPresetsPresenter::interruptBackupPedalPresetRequest() { interactor->interruptBackupPedalPresetRequest(); }
void PedalPresetsPresenter::cancelBackup(std::function<void()> completion)
{
    interactor->cancelBackup(std::move(completion));
}
void PedalPresetsPresenter::readPedalPresetsToVectorRequest(const std::vector<int>& rows)
{
    interactor->readPedalPresetsToVectorRequest(rows);
}
bool PedalPresetsPresenter::savePedalPresetVectorToFile(const std::string& path)
{
    return interactor->savePedalPresetVectorToFile(path);
}
void PedalPresetsPresenter::importPresetsFromFile(const std::string& path) { interactor->importPresetsFromFile(path); }

// Asks the interactor for the device type at each call and caches nothing, so the answer can
// change when the interactor's device does.
bool PedalPresetsPresenter::isDCPedal() { return DC::DeviceTypes::isDCDevice(interactor->getDeviceType()); }
bool PedalPresetsPresenter::isCendralJQ() { return DC::DeviceTypes::isJQDevice(interactor->getDeviceType()); }

// ---- reports ----

void PedalPresetsPresenter::modelUpdated(const PedalPresetsModel& given, std::uint16_t count)
{
    // The rows are stored before the filter runs and before any callback, so a search or popup
    // change made from inside a callback already filters the new list.
    presets = given.presets;
    model = given;
    slotCount = count;
    filter->updateFilterIndexesFrom(presets);
    // Fetched before the model callback runs, so that the indexes sent afterwards are the ones
    // worked out for this model.
    const auto indexes = filter->getFilterIndexes();
    // The model goes out before the filter result because the indexes refer to rows of this list;
    // in the other order the view would apply them to its old rows.
    call(modelUpdatedCallback, model, count);
    call(filterUpdatedCallback, indexes, filter->isSearchActive() || filter->isActive());
}

// Runs the given filter, which need not be the presenter's own, over the stored rows and reports
// the result. The bool argument is ignored: the flag sent on is worked out from the filter, true
// when either the search or the popup's choice is active.
void PedalPresetsPresenter::filterUpdated(const std::shared_ptr<PedalPresetFilter>& given, bool)
{
    // With no rows stored there is nothing to narrow, so nothing is reported. The criteria stay in
    // the filter, and modelUpdated applies them when rows arrive; it has no such test, so a list
    // that becomes empty is still reported there.
    if (presets.empty() || !given)
        return;
    given->updateFilterIndexesFrom(presets);
    call(filterUpdatedCallback, given->getFilterIndexes(), given->isSearchActive() || given->isActive());
}

// The common last step of the search and popup handlers: set the criteria on the filter first,
// then call this.
void PedalPresetsPresenter::reportFilter() { filterUpdated(filter, true); }

void PedalPresetsPresenter::presetUpdated(const std::shared_ptr<PedalPreset>& preset)
{
    call(presetUpdatedCallback, preset);
}
void PedalPresetsPresenter::selectionUpdated(int row) { call(selectionCallback, row); }
void PedalPresetsPresenter::selectionUpdated(bool selected) { call(selectionUpdatedCallback, selected); }
void PedalPresetsPresenter::dragSessionUpdated(bool allowed) { call(dragSessionUpdatedCallback, allowed); }
void PedalPresetsPresenter::copyBufferNotEmptyUpdated(bool notEmpty)
{
    call(copyBufferNotEmptyUpdatedCallback, notEmpty);
}
void PedalPresetsPresenter::currentDeviceConnectionUpdated(bool connected)
{
    call(currentDeviceConnectionUpdatedCallback, connected);
}
void PedalPresetsPresenter::clearPresetsList() { call(clearPresetsListCallback); }
void PedalPresetsPresenter::currentPresetChanged(bool changed) { call(currentPresetChangedCallback, changed); }
// Turns the enum values into plain integers under the same keys, so the callback's signature does
// not depend on PresetState. An empty map is passed on too, which tells the view that no slot has
// a state.
void PedalPresetsPresenter::updatePresetState(const std::map<std::int32_t, PresetState>& states)
{
    StateMap values;
    for (const auto& [index, state] : states)
        values[index] = static_cast<std::int32_t>(state);
    call(presetStateCallback, values);
}
void PedalPresetsPresenter::presetLoadedToVector(const std::string& fileName)
{
    call(presetLoadedToVectorCallback, fileName);
}
void PedalPresetsPresenter::presetsNotWritten(std::int32_t pedalType, const NotWritten& slots)
{
    call(presetsNotWrittenCallback, pedalType, slots);
}
void PedalPresetsPresenter::backupProgressUpdated(float fraction, const std::string& message)
{
    call(backupProgressUpdatedCallback, fraction, message);
}
void PedalPresetsPresenter::backupCreated(bool success) { call(backupCreatedCallback, success); }

// ---- search field and filter popup ----

void PedalPresetsPresenter::filterUpdated(const std::vector<DC::DeviceType>& pedalTypes,
                                          const std::vector<PresetEngine>& engines)
{
    // Both criteria are set before anything is reported, so the view gets one result for the pair
    // and never one that mixes new pedal types with old engines.
    filter->setPedalTypes(pedalTypes);
    filter->setEngines(engines);
    filter->updateFilterIndexesFrom(presets);
    reportFilter();
}

// Replaces the engines alone: the pedal types and the search text stay as they were, and the list
// of texts is not used.
void PedalPresetsPresenter::updateFilterNode(const std::vector<PresetEngine>& engines, const std::vector<std::string>&)
{
    filter->setEngines(engines);
    filter->updateFilterIndexesFrom(presets);
    reportFilter();
}

// Changes the name pattern alone, leaving the popup's pedal types and engines in place.
void PedalPresetsPresenter::searchTextChanged(const std::string& text)
{
    filter->setNamePattern(text);
    reportFilter();
}

// Suggests the engines of the current pedal's type whose name contains the text anywhere, ignoring
// ASCII case: "verb" finds "Reverb", since "REVERB" contains "VERB". Neither the rows nor the
// filter are touched.
void PedalPresetsPresenter::autocompleteUpdated(const std::string& text)
{
    // The one shared vector is emptied and refilled in place, so a callback that kept the pointer
    // from an earlier call sees its contents change.
    autocompleteEngines->clear();
    if (!text.empty()) {
        // The core, the device manager and the current pedal may each be missing. Each is held in
        // a local while it is used, and a missing one leaves the suggestions empty.
        const auto core = Core::Instance();
        const auto devices = core ? core->deviceManager.load() : nullptr;
        const auto device = devices ? devices->currentPedal() : nullptr;
        if (device) {
            const auto catalogue = Engine::getEngineList();
            // Looked up with find because a pedal type may have no entry in the catalogue; that
            // also gives an empty list.
            const auto models = catalogue.find(device->deviceType());
            // Raised once before the loop, as it is the same for each engine tested.
            const std::string wanted = upper(text);
            if (models != catalogue.end())
                for (const auto& [id, engine] : models->second)
                    if (upper(engine.name).find(wanted) != std::string::npos) {
                        PresetEngine copy = engine;
                        // Clears the link in the copy alone, so the suggestion does not carry it
                        // and the catalogue's engine keeps its own.
                        copy.linked.reset();
                        autocompleteEngines->push_back(std::move(copy));
                    }
        }
    }
    // Reported even when nothing matched or the text is empty, so that the view drops the
    // suggestions of the previous text.
    call(autocompleteUpdatedCallback, autocompleteEngines, true);
}
