// The list's slot edits: copy, paste, rename, drops onto the list and drags
// from it. They change the slot objects in memory and mark them changed; they
// reach the pedal when the user writes.

#include "Controllers/Common/UniqueName.h"
#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "DataManager/DataManager.h"
#include "Registry/UUID.h"
#include "DeviceManager/DeviceManager.h"
#include "Models/PresetOperations.h"
#include "Profiles/ModelProfile.h"

namespace {

// Slots 127 and 255 of the JSON-protocol models take no preset from the library.
bool isProtectedSlot(std::int32_t type, int row)
{
    return DC::DeviceTypes::isDCDevice(static_cast<DC::DeviceType>(type)) && (row == 127 || row == 255);
}

// Name, parameters and engine of `source` into `target` (the name not into its document).
void takeContent(PedalPreset& target, const Preset& source)
{
    // Identifier, slot number and source are left as they are: each caller sets the first two
    // itself, and copyFromPresetLibrary later relies on the target's own source being unchanged.
    target.setName(source.getName(), false);
    target.setJsonParameters(source.getJsonParameters());
    target.setMembersFilledIn(source.membersFilledIn());
    PresetOps::setEngine(target, PresetOps::engine(source));
}

} // namespace

std::int32_t PedalPresetsInterractor::modelOf(const Preset& slot) const
{
    // Slots read from a pedal may not name their model: they are the listed pedal's.
    const auto type = PresetOps::deviceType(slot);
    // A negative type means the slot names no model. With no listed pedal either, that negative
    // value goes back to the caller.
    if (type >= 0 || !model.device)
        return type;
    return static_cast<std::int32_t>(model.device->deviceType());
}

void PedalPresetsInterractor::copy(int row) { copy(std::vector<int>{row}); }

void PedalPresetsInterractor::copy(const std::vector<int>& rows)
{
    // A set left over from an earlier copy must not be pasted: paste falls back on this buffer
    // when the data manager holds nothing.
    model.pasteBuffer.clear();
    DataManager::Presets copies;
    for (const int row : rows)
        if (const auto slot = getPreset(row)) {
            auto copy = PresetOps::copy(*slot);
            // paste compares models exactly, so a copy that named none would be skipped there. The
            // stamp goes on the copy; the slot itself stays as it was read.
            PresetOps::setDeviceType(*copy, modelOf(*slot));
            copies.push_back(std::move(copy));
        }
    // Copying and dragging share this one list in the data manager, which is where both paste and
    // a drop look for their presets.
    if (const auto data = dataManager())
        data->setDraggedPresets(copies);
    DTO::CopyBufferUpdatedDTO record;
    record.notEmpty = true;
    publish<DC::Events::EventName::CopyBufferUpdated>(record);
}

void PedalPresetsInterractor::paste(int target)
{
    // Nothing of this pedal's model to paste: the buffer is kept for a pedal
    // or the library that takes it.
    if (!pasteFits())
        return;
    const auto data = dataManager();
    if (data && !data->getDraggedPresets().empty()) {
        if (presenter)
            presenter->copyBufferNotEmptyUpdated(false);
        // Taken over before the shared list is emptied; the other order would leave nothing to
        // paste.
        model.pasteBuffer = data->getDraggedPresets();
        data->getDraggedPresets().clear();
    }
    if (model.pasteBuffer.empty())
        return;
    const auto device = currentDevice();
    const std::int32_t pedalType = device ? static_cast<std::int32_t>(device->deviceType()) : -1;
    for (std::size_t i = 0; i < model.pasteBuffer.size(); ++i) {
        // The row follows the position in the buffer, so a skipped preset leaves a gap. With
        // target 5 and three presets, the second of another model, rows 5 and 7 are written and
        // row 6 keeps its slot.
        const int row = target + static_cast<int>(i);
        if (!isRow(row))
            break;
        const auto& buffered = model.pasteBuffer[i];
        // A preset of another model never goes into this pedal's slot.
        if (!buffered || PresetOps::deviceType(*buffered) != pedalType)
            continue;
        // Each pasted slot is a new object that replaces the old one in the list, unlike a drop,
        // which edits the existing slot in place.
        auto slot = std::make_shared<PedalPreset>(PresetOps::copy(*buffered));
        const std::string name = slot->getName();
        const auto type = static_cast<DC::DeviceType>(PresetOps::deviceType(*slot));
        // The name is chosen before the slot is replaced, so the outgoing slot is still in the
        // list at this point, as are the presets pasted earlier in this loop.
        const std::string unique = DC::profileOf(type).screens.keepsPastedNames
                                       ? name
                                       : PresetNaming::uniqueName(name, slotNames(), DC::DeviceTypes::isDCDevice(type));
        model.presets[static_cast<std::size_t>(row)] = slot;
        if (unique != name)
            slot->setName(unique, true);
        // The copy may still carry the number of the row it was taken from.
        PresetOps::setNumber(*slot, row);
        slot->markSlotEdit("PedalPresetsInterractor::paste");
        if (presenter)
            presenter->presetUpdated(slot);
        if (device) {
            // The device is given the new object as well, because the paste swapped the object in
            // the list instead of changing its content.
            device->updatePresetInList(row, slot, true);
            device->updateWriteAwailability();
        }
    }
    updateModel(model.presets, false);
    DTO::CopyBufferUpdatedDTO record;
    record.notEmpty = false;
    publish<DC::Events::EventName::CopyBufferUpdated>(record);
    // One copy serves one paste: the shared list was emptied above, and now this buffer is too.
    model.pasteBuffer.clear();
}

void PedalPresetsInterractor::rename(int row, const std::string& name)
{
    if (!getPreset(row))
        return;
    auto& slot = model.presets[static_cast<std::size_t>(row)];
    if (slot->getName() == name)
        return;
    // A blank slot has no content for the name to belong to, so it takes the current state first.
    // The name is set afterwards so that the filling cannot replace it.
    if (PresetOps::isBlank(*slot) && model.device)
        model.device->fillFromCurrentState(slot);
    slot->setName(name, true);
    slot->markSlotEdit("PedalPresetsInterractor::rename");
    if (presenter)
        presenter->presetUpdated(slot);
    // `slot` is a reference into model.presets, which updateModel may reassign; this pointer keeps
    // the renamed preset alive and reachable after the call.
    const auto renamed = slot;
    updateModel(model.presets, false);
    if (model.device)
        model.device->currentPresetRename(renamed);
}

void PedalPresetsInterractor::copyFromPresetLibrary(int target)
{
    const auto data = dataManager();
    if (!data || data->getDraggedPresets().empty() || !isRow(target))
        return;
    // The loop works on its own list of pointers, which the calls to the presenter and device
    // cannot alter midway.
    const DataManager::Presets dragged = data->getDraggedPresets();
    const std::int32_t listType = model.device ? static_cast<std::int32_t>(model.device->deviceType()) : -1;
    bool fromLibrary = false;
    for (std::size_t i = 0; i < dragged.size(); ++i) {
        const auto& preset = dragged[i];
        if (!preset || PresetOps::isBlank(*preset) || PresetOps::deviceType(*preset) != listType)
            continue;
        const auto copy = PresetOps::copy(*preset);
        // The source picks the branch below, so it is carried over explicitly.
        copy->source = preset->source;
        const int row = target + static_cast<int>(i);
        if (!isRow(row))
            break;
        const auto slot = model.presets[static_cast<std::size_t>(row)];
        if (!slot)
            continue;
        const auto slotType = modelOf(*slot);
        if (copy->source == PresetSource::LIBRARY || copy->source == PresetSource::BACKUP) {
            fromLibrary = true;
            const std::string name = copy->getName();
            if (DC::profileOf(static_cast<DC::DeviceType>(slotType)).screens.keepsPastedNames) {
                copy->setName(name, true);
            } else {
                const auto unique = PresetNaming::uniqueName(
                    name, slotNames(), DC::DeviceTypes::isDCDevice(static_cast<DC::DeviceType>(slotType)));
                if (unique != name)
                    copy->setName(unique, true);
            }
            // Only this row is passed over. Three library presets dropped at 126 on such a model
            // fill 126 and 128, and the one meant for 127 is dropped.
            if (isProtectedSlot(slotType, row))
                continue;
            takeContent(*slot, *copy);
            PresetOps::setUuid(*slot, copy->uuid);
            PresetOps::setNumber(*slot, row);
            slot->markSlotEdit("PedalPresetsInterractor::copyFromPresetLibrary:1");
            if (presenter)
                presenter->presetUpdated(slot);
        } else if (copy->source == PresetSource::DEVICE_STORAGE || copy->source == PresetSource::UNDEFINED) {
            // A slot of this list moved onto another: found by the dragged copy's identifier.
            const std::string id = PresetOps::uuid(*preset);
            int sourceRow = -1;
            for (std::size_t s = 0; s < model.presets.size(); ++s)
                if (model.presets[s] && PresetOps::uuid(*model.presets[s]) == id) {
                    sourceRow = static_cast<int>(s);
                    break;
                }
            if (sourceRow < 0)
                continue; // the list was rebuilt during the drag
            const auto source = model.presets[static_cast<std::size_t>(sourceRow)];
            if (PresetOps::isBlank(*slot)) {
                if (!isProtectedSlot(slotType, row)) {
                    takeContent(*slot, *source);
                    // The source slot keeps its content and identifier here, so the duplicate
                    // needs a new one; with a shared identifier, the search above would stop at
                    // the lower row for both.
                    PresetOps::setUuid(*slot, CoreTypes::generateUUID());
                    PresetOps::setNumber(*slot, row);
                    slot->markSlotEdit("PedalPresetsInterractor::copyFromPresetLibrary:4");
                    if (presenter)
                        presenter->presetUpdated(slot);
                }
            } else {
                // Two filled slots swap. Dragging row 3 onto row 8 overwrites 8 first, so its old
                // content must be saved for row 3. Identifiers travel with the content, while
                // numbers stay with the rows.
                const auto snapshot = std::make_shared<PedalPreset>(std::static_pointer_cast<Preset>(slot));
                takeContent(*slot, *source);
                PresetOps::setUuid(*slot, source->uuid);
                slot->setNumber(row, true);
                slot->markSlotEdit("PedalPresetsInterractor::copyFromPresetLibrary:2");
                if (presenter)
                    presenter->presetUpdated(slot);
                takeContent(*source, *snapshot);
                PresetOps::setUuid(*source, snapshot->uuid);
                source->setNumber(sourceRow, true);
                source->markSlotEdit("PedalPresetsInterractor::copyFromPresetLibrary:3");
                if (model.device) {
                    const int active = model.device->getCurrentStatePtr()->mCurrentPresetNumber.load();
                    // The swap changed what the active slot holds, so whichever of the two rows is
                    // active is set as the current preset again.
                    if (row == active)
                        model.device->setCurrentPreset(slot, true, Source::DEVICE_STORAGE, false);
                    if (sourceRow == active)
                        model.device->setCurrentPreset(source, true, Source::DEVICE_STORAGE, false);
                }
                if (presenter)
                    presenter->presetUpdated(source);
            }
            if (model.device)
                model.device->updateWriteAwailability();
        }
    }
    updateModel(model.presets, false);
    // The guard at the top ensured at least one dragged preset. A slot filled from the library
    // keeps its own source, so the sources differ and the target is loaded; where they match,
    // nothing is loaded.
    const auto& first = dragged.front();
    if (first && model.presets[static_cast<std::size_t>(target)] &&
        model.presets[static_cast<std::size_t>(target)]->source != first->source)
        activatePreset(target);
    data->getDraggedPresets().clear();
    data->getDraggedFolders().clear();
    // A single library or backup preset that reached an existing slot is enough to skip the
    // history, even if that slot was protected.
    if (!fromLibrary)
        if (const auto device = currentDevice())
            device->addPresetsToHistory();
}

void PedalPresetsInterractor::startDragSession(const std::vector<int>& rows)
{
    DTO::DragSessionDTO record;
    DataManager::Presets copies;
    for (const int row : rows)
        if (const auto slot = getPreset(row)) {
            // The copy keeps its identifier because a drop back onto this list finds the source
            // row by it.
            auto copy = slot->copyWithUUID();
            PresetOps::setDeviceType(*copy, modelOf(*slot));
            copies.push_back(std::move(copy));
        }
    if (const auto data = dataManager())
        data->setDraggedPresets(copies);
    // Sent after the copies are stored, so a listener can already find them.
    publish<DC::Events::EventName::DragSessionStarted>(record);
}

void PedalPresetsInterractor::endDragSession()
{
    // The dragged presets are not cleared here; the drop does that once it has used them.
    publish<DC::Events::EventName::DragSessionEnded>(DTO::DragSessionDTO{});
}
