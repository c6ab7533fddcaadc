/*
 * Translates between the interactor's model and the rows of the save-as sheet. The library tree is
 * flattened into rows and the pedal's slots are listed without their gaps; savePreset() takes a
 * chosen row back to a node or slot number. Slot positions and shown rows are therefore different
 * indices, and shownRowOf() converts the first into the second. The rows kept from the latest
 * model are what incoming row numbers refer to.
 */
#include "Controllers/SaveAs/SaveAsPresenter.h"

#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "Controllers/SaveAs/SaveAsInterractor.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/Device/CurrentState.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

namespace {

// One pointer for all presenters, returned by reference so that setOutput() can assign it. It is
// not owned: the output must be cleared or replaced before it is destroyed.
SaveAsOutput*& outputSlot()
{
    static SaveAsOutput* output = nullptr;
    return output;
}

PresetList::NodeList flatRows(const PresetLibraryModel& model)
{
    // The empty model sent when there is no current pedal has no root, and gives no rows.
    if (!model.root)
        return {};
    return PresetLibraryConverterHelper::parseLibraryFlatModel(model.root, {}, false, true);
}

} // namespace

void SaveAsPresenter::setOutput(SaveAsOutput* output) { outputSlot() = output; }

SaveAsOutput* SaveAsPresenter::output() { return outputSlot(); }

void SaveAsPresenter::initialRequest()
{
    if (interactor_)
        interactor_->initialRequest();
}

std::vector<std::shared_ptr<PedalPreset>> SaveAsPresenter::shownSlots() const
{
    std::vector<std::shared_ptr<PedalPreset>> rows;
    for (const auto& slot : devicePresets_)
        if (slot)
            rows.push_back(slot);
    return rows;
}

// Counts the filled slots before position. With slots A, empty, B, position 2 becomes row 1;
// position 1 is empty and gives -1, as does a position out of range.
std::int32_t SaveAsPresenter::shownRowOf(std::int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= devicePresets_.size() || !devicePresets_[position])
        return -1;
    std::int32_t row = 0;
    for (std::int32_t i = 0; i < position; ++i)
        if (devicePresets_[i])
            ++row;
    return row;
}

void SaveAsPresenter::modelUpdated(SaveAsModel model)
{
    // Both lists are stored first, because getSelectedIndex(), shownSlots() and shownRowOf() below
    // read them.
    libraryRows_ = flatRows(model.libraryModel);
    devicePresets_ = model.devicePresets;
    std::string identifier;
    if (model.device)
        if (const auto state = model.device->getCurrentStatePtr())
            identifier = state->getSourcePresetId();
    // Without a source identifier nothing is selected; -1 also passes through shownRowOf()
    // unchanged.
    std::int32_t selected = identifier.empty() ? -1 : getSelectedIndex(identifier, model.saveInfo.source);
    // The sheet lists only the filled slots: a slot position becomes its row.
    if (model.saveInfo.source == Source::DEVICE)
        selected = shownRowOf(selected);
    if (auto* out = output())
        out->modelUpdated(model.saveInfo, libraryRows_, shownSlots(), selected);
}

void SaveAsPresenter::libraryModelUpdated(const PresetLibraryModel& model)
{
    // Folding changes which rows exist, so a row number taken before this call may now mean
    // another node.
    libraryRows_ = flatRows(model);
    if (auto* out = output())
        out->libraryModelUpdated(libraryRows_);
}

std::function<void(const std::string& reason)> SaveAsPresenter::libraryNotSavedNotice() const
{
    const auto* out = output();
    return out ? out->libraryNotSavedNotice() : nullptr;
}

// The first match wins. The result counts in libraryRows_ for the library but in devicePresets_,
// gaps included, for the pedal; other sources give -1.
std::int32_t SaveAsPresenter::getSelectedIndex(const std::string& identifier, Source source) const
{
    if (source == Source::APP) {
        for (std::size_t i = 0; i < libraryRows_.size(); ++i) {
            const auto& node = libraryRows_[i];
            if (node && node->nodeType == PresetList::PresetLeaf && node->uuid.getString() == identifier)
                return static_cast<std::int32_t>(i);
        }
    } else if (source == Source::DEVICE) {
        for (std::size_t i = 0; i < devicePresets_.size(); ++i)
            if (devicePresets_[i] && PresetOps::uuid(*devicePresets_[i]) == identifier)
                return static_cast<std::int32_t>(i);
    }
    return -1;
}

PresetList::NodePtr SaveAsPresenter::rowNode(std::int32_t row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= libraryRows_.size())
        return nullptr;
    return libraryRows_[row];
}

void SaveAsPresenter::savePreset(PresetSaveInfo& info)
{
    if (!interactor_)
        return;
    if (info.source == Source::DEVICE) {
        // The row is one of the shown (filled) slots; its slot number is the
        // preset's own, whatever gaps come before it.
        const auto rows = shownSlots();
        if (info.index < 0 || static_cast<std::size_t>(info.index) >= rows.size())
            return;
        interactor_->savePresetToDevice(info, PresetOps::number(*rows[info.index]));
        return;
    }
    if (info.source != Source::APP)
        return;
    const auto node = rowNode(info.index);
    if (!node)
        return;
    PresetList::NodePtr folder;
    PresetList::NodePtr existing;
    // A folder row receives a new preset. A preset row stands for its parent folder, and is
    // written over only when the name is unchanged: on the row "Lead", saving as "Lead" replaces
    // it, while "Lead 2" is added beside it. Other rows leave folder empty, and the interactor
    // then saves nothing.
    switch (node->nodeType) {
    case PresetList::PedalFolder:
    case PresetList::UserFolder:
        folder = node;
        break;
    case PresetList::PresetLeaf:
        folder = node->parent.lock();
        if (info.name == node->getName())
            existing = node;
        break;
    default:
        break;
    }
    interactor_->savePresetToLibrary(info, folder, existing);
}

void SaveAsPresenter::switchFolded(std::int32_t row)
{
    // The rows are not touched here: the interactor flips the node and answers through
    // libraryModelUpdated().
    if (const auto node = rowNode(row); node && interactor_)
        interactor_->setFolded(node, !node->isFolded);
}

void SaveAsPresenter::openNode(std::int32_t row)
{
    if (interactor_)
        interactor_->openNode(rowNode(row));
}

bool SaveAsPresenter::isDCPedal() const
{
    // Without an interactor the answer is true, the same default savePresetToLibrary() takes when
    // it has no presenter.
    return !interactor_ || DC::DeviceTypes::isDCDevice(interactor_->getDeviceType());
}
