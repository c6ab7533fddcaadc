/*
 * Gathers what the save-as sheet can offer and writes the current preset to a pedal slot or into
 * the library. start() has to come before initialRequest(), since the library answers with an
 * event: initialRequest() records the pedal and its preset, nodeListUpdated() adds the library's
 * folders, and getDeviceModelRequest() adds the slots, stops listening and reports the finished
 * model. The save methods then work from that recorded model_, not from a new reading of the
 * preset.
 */
#include "Controllers/SaveAs/SaveAsInterractor.h"

#include "Controllers/Common/LibraryWrites.h"
#include "Controllers/Common/UniqueName.h"
#include "Controllers/Common/PedalPresetConverterHelper.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"
#include "MidiLogger/MidiLogger.h"
#include "Utils/ThreadPool.h"

#include <atomic>

namespace {

using DC::Events::EventName;

std::shared_ptr<DC::Pedal> currentDevice()
{
    const auto devices = Core::Instance()->deviceManager.load();
    return devices ? devices->currentPedal() : nullptr;
}

// Where a current preset came from, as a storage of the sheet: nowhere
// counts as the library, a pedal's storage as the pedal.
Source storageOf(Source source)
{
    switch (source) {
    case Source::DEVICE:
    case Source::DEVICE_STORAGE:
        return Source::DEVICE;
    default:
        return Source::APP;
    }
}

} // namespace

// The subscription's handler holds a bare this, so listening ends before the members are
// destroyed.
SaveAsInterractor::~SaveAsInterractor() { unsubscribeAll(); }

std::shared_ptr<PresetLibrary> SaveAsInterractor::library() const
{
    const auto data = Core::Instance()->dataManager.load();
    return data ? data->getPresetLibrary() : nullptr;
}

void SaveAsInterractor::start() { subscribeNodeListUpdate(); }

void SaveAsInterractor::subscribeNodeListUpdate()
{
    const auto presets = library();
    if (!presets)
        return;
    subscription_ = DC::Events::subscribeMessages(
        presets->getEventBus(), {EventName::NodeListUpdate},
        [this](const DC::Events::Message& message) {
            const auto& record = message.record<EventName::NodeListUpdate>();
            nodeListUpdated(record.root, record.bin);
        },
        DC::Events::Delivery::MainThread);
}

void SaveAsInterractor::unsubscribeAll() { subscription_.reset(); }

void SaveAsInterractor::initialRequest()
{
    model_ = SaveAsModel{};
    model_.device = currentDevice();
    if (!model_.device) {
        // Nothing to save from: an empty model, which keeps SAVE disabled.
        unsubscribeAll();
        if (presenter_)
            presenter_->modelUpdated(model_);
        return;
    }
    const auto preset = model_.device->getCurrentPreset();
    // The pedal may have no current preset. The sheet still opens under the name "New preset", but
    // both save methods return without saving.
    model_.currentPreset = preset ? preset->copy() : nullptr;
    model_.saveInfo = PresetSaveInfo(storageOf(model_.device->getCurrentPresetSource()),
                                     model_.currentPreset ? model_.currentPreset->getName() : "New preset");
    // Set before the library is asked, so that an answer delivered while that call is still
    // running is not turned away by nodeListUpdated().
    requested_ = true;
    if (const auto presets = library())
        presets->getLinkedLibraryNodesRequest();
}

void SaveAsInterractor::nodeListUpdated(const PresetList::NodePtr& root, const PresetList::NodePtr& bin)
{
    // An answer to nothing this sheet asked: it waits for its own.
    if (!requested_ || !model_.device || !root)
        return;
    const DC::DeviceType type = model_.device->deviceType();
    // The sheet's root borrows the library's folder nodes. Pushing them straight into children
    // leaves their parent links alone, so they still belong to the library's tree.
    auto shown = std::make_shared<PresetList::Node>();
    for (const auto& child : root->children)
        if (child && child->nodeType == PresetList::PedalFolder && child->getPedalType() == type)
            shown->children.push_back(child);
    // A library without a folder for this pedal type gets a new one here, so the sheet has a row
    // to save into. It has no parent and joins the library's root only when a save picks it.
    if (shown->children.empty())
        shown->children.push_back(std::make_shared<PresetList::FolderNode>(type));
    model_.libraryModel.root = shown;
    model_.libraryRoot = root;
    model_.libraryModel.bin = bin;
    getDeviceModelRequest();
}

void SaveAsInterractor::getDeviceModelRequest()
{
    const auto info = model_.device->DeviceInfo();
    model_.devicePresets = PedalPresetConverterHelper::convertVectorPresets(
        model_.device->getPresetList(), info ? info->reservedSlots : std::vector<std::uint16_t>{});
    // One answer completes the model. Later tree events no longer reach the sheet, and another
    // initialRequest() is answered only after start() has subscribed again.
    unsubscribeAll();
    requested_ = false;
    if (presenter_)
        presenter_->modelUpdated(model_);
}

void SaveAsInterractor::savePresetToDevice(PresetSaveInfo info, std::int32_t slot)
{
    if (!model_.device || !model_.currentPreset || slot < 0)
        return;
    // The name goes on a further copy, so the sheet's own preset keeps its name for another save.
    auto copy = model_.currentPreset->copy();
    copy->setName(info.name, true);
    model_.device->savePreset(slot, copy);
    if (const auto devices = Core::Instance()->deviceManager.load())
        DC::Events::publish<EventName::PresetChangedBadgeUpdated>(devices->eventBus,
                                                                  DTO::PresetChangedBadgeDTO{false, model_.device});
}

// Writes over existing when it is a preset row that holds a preset, and otherwise adds a new
// preset to folder. The source and index in info are not read: the presenter has already turned
// them into the two nodes.
void SaveAsInterractor::savePresetToLibrary(PresetSaveInfo info, const PresetList::NodePtr& folder,
                                            const PresetList::NodePtr& existing)
{
    const auto presets = library();
    if (!model_.currentPreset || !folder || !presets)
        return;
    auto notice = presenter_ ? presenter_->libraryNotSavedNotice() : nullptr;
    // The tree the store is reading again after a refused write would hide
    // this one's node when it lands: refused as the library panel's edits are.
    if (presets->reloadPending()) {
        MidiLog::coreLog.opError_Info() << "The library was not changed: " << LibraryWrites::kWhileReloading;
        if (notice)
            notice(LibraryWrites::kWhileReloading);
        return;
    }
    std::shared_ptr<PresetList::PresetNode> saved;
    if (existing && existing->nodeType == PresetList::PresetLeaf && existing->castIntoPresetNode()->preset) {
        // Saved over: the node takes the current preset's content and keeps
        // its identifier and name.
        saved = existing->castIntoPresetNode();
        auto content = model_.currentPreset->copy();
        content->uuid = saved->preset->uuid;
        content->setName(saved->preset->getName(), true);
        // The identifier and name have to be on content before this call, as fill() takes from it.
        // The node's preset object stays the same one, so whoever shares it sees the new content.
        saved->preset->fill(content);
    } else {
        auto copy = model_.currentPreset->copy();
        copy->setName(info.name, true);
        std::vector<std::string> names;
        // Children of any kind count as taken names, subfolders as well as presets.
        for (const auto& child : folder->children)
            if (child)
                names.push_back(child->getName());
        // Without a presenter the name is made by the rule for DC pedals. If it comes back
        // unchanged, the name set above stands.
        const std::string unique =
            PresetNaming::uniqueName(info.name, names, presenter_ ? presenter_->isDCPedal() : true);
        if (unique != info.name)
            copy->setName(unique, true);
        saved = std::make_shared<PresetList::PresetNode>(copy);
        folder->addChild(saved);
    }

    PresetList::NodeList nodes;
    const auto root = model_.libraryRoot;
    // No parent marks the folder that nodeListUpdated() made for the sheet. It is attached now,
    // and the root is listed ahead of it: the list becomes root, preset, folder, root, against
    // preset, folder, root for a folder already in the library.
    if (folder->isParentNull() && root) {
        root->addChild(folder);
        nodes.push_back(root);
    }
    if (const auto device = currentDevice())
        device->saveCurrentStateToCurrentPreset();
    // A preset in the library occupies no pedal slot, so a number copied from the pedal is
    // replaced by -1, which savePresetToDevice() would reject as a slot.
    saved->preset->setNumber(-1, false);
    nodes.push_back(saved);
    nodes.push_back(folder);
    if (root)
        nodes.push_back(root);
    // The store calls back once per step, on its own thread: the node is
    // selected once, unless a step is refused first. A refusal has the tree
    // read again from the store, so that the rows show what it kept, and is
    // told once, whether or not the sheet is still open.
    struct Outcome {
        // exchange() returns the old value, so exactly one caller finds false and acts. With the
        // answers accepted, accepted, refused, the first selects the node, the second does
        // nothing, and the third reloads the tree and tells the user.
        std::atomic<bool> selected{false};
        std::atomic<bool> refused{false};
    };
    auto outcome = std::make_shared<Outcome>();
    // Held weakly so that a pending callback does not keep the library alive; if it is gone,
    // reloading and selecting are skipped but a refusal is still logged and told.
    std::weak_ptr<PresetLibrary> weakLibrary = presets;
    PresetList::NodePtr node = saved;
    presets->saveNodesWithSubObjecs(nodes, [weakLibrary, node, outcome, notice](DCError error) {
        const auto owner = weakLibrary.lock();
        if (LibraryWrites::refused(error)) {
            if (outcome->refused.exchange(true))
                return;
            if (owner)
                owner->reloadFromStore();
            const std::string reason = LibraryWrites::reasonOf(error);
            MidiLog::coreLog.opError_Info() << "The library was not saved: " << reason;
            // The callback runs on the store's thread, while the notice must be called on the main
            // thread. Both it and the reason are captured by value, as this function has ended by
            // then.
            if (notice)
                performOnMainThread([notice, reason] { notice(reason); });
            return;
        }
        if (outcome->refused || outcome->selected.exchange(true))
            return;
        if (owner)
            owner->setSelectedNode(node);
    });
}

void SaveAsInterractor::setFolded(const PresetList::NodePtr& node, bool folded)
{
    if (!node)
        return;
    // The node is the library's own, shared with the sheet's root, so the fold state changes there
    // too. The presenter then rebuilds its rows from it.
    node->isFolded = folded;
    if (presenter_)
        presenter_->libraryModelUpdated(model_.libraryModel);
}

void SaveAsInterractor::openNode(const PresetList::NodePtr&) {}

DC::DeviceType SaveAsInterractor::getDeviceType() const
{
    // Asks for the pedal that is current now, not the one in model_, so it also answers before
    // initialRequest().
    const auto device = currentDevice();
    return device ? device->deviceType() : DC::DeviceType::None;
}
