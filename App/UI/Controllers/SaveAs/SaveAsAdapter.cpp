/*
 * Holds the rows and the save request behind the save-as sheet, and works out from a source and a
 * row index what kind of destination is chosen. modelUpdated stores the rows and the request
 * first; selection and source changes then edit that same request and tell the delegate whether
 * saving is possible. save and doubleClick pass the result on to the owner, which is looked up at
 * each call because it may be gone.
 */
#include "UI/Controllers/SaveAs/SaveAsAdapter.h"

std::optional<DestinationFieldType> makeDestinationFieldType(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 4)
        return static_cast<DestinationFieldType>(rawValue);
    return std::nullopt;
}

// The QObject serves only to notice destruction, after which owner() returns null. The receiver is
// a plain pointer, so it must live at least as long as that object.
void SaveAsAdapter::link(QObject* owner, SaveAsAdapterOwner* receiver)
{
    owner_ = owner;
    receiver_ = receiver;
}

SaveAsAdapterOwner* SaveAsAdapter::owner() const { return owner_.isNull() ? nullptr : receiver_; }

// An index that names no row gives zeroCase, which turns the save button off: with three library
// rows, 2 is looked up and 3 is not. A null library row counts as no destination too, while for
// the pedal only the row count matters.
DestinationFieldType SaveAsAdapter::defineDestinationFieldType(int index, UISource source) const
{
    if (index < 0)
        return DestinationFieldType::zeroCase;
    switch (source) {
    case UISource::library: {
        if (static_cast<std::size_t>(index) >= model_.libraryModel.size() || !model_.libraryModel[index])
            return DestinationFieldType::zeroCase;
        switch (model_.libraryModel[index]->nodeType()) {
        case UINodeType::preset:
            return DestinationFieldType::libraryPreset;
        case UINodeType::folder:
            return DestinationFieldType::libraryFolder;
        case UINodeType::pedal:
            return DestinationFieldType::libraryPedal;
        default:
            return DestinationFieldType::zeroCase;
        }
    }
    case UISource::pedal:
        return static_cast<std::size_t>(index) < model_.deviceModel.size() ? DestinationFieldType::pedalPreset
                                                                           : DestinationFieldType::zeroCase;
    default:
        return DestinationFieldType::zeroCase;
    }
}

void SaveAsAdapter::modelUpdated(const SaveInfoPtr& info, std::vector<std::shared_ptr<UINode>> libraryRows,
                                 std::vector<PedalPresetCellModelPtr> pedalRows, int selectedIndex)
{
    model_.libraryModel = std::move(libraryRows);
    model_.deviceModel = std::move(pedalRows);
    // The caller's request is shared, not copied, so the changes below show in its object too.
    // Without one, the undefined source leads to zeroCase.
    SaveInfoPtr request = info ? info : std::make_shared<SaveInfo>(UISource::undefined, QString());
    int index = selectedIndex;
    // The current preset is in no slot: the sheet opens on the first library row.
    if (request->source == UISource::pedal && index == -1) {
        index = 0;
        request->source = UISource::library;
    }
    const DestinationFieldType kind = defineDestinationFieldType(index, request->source);
    request->destinationType = kind;
    request->selectIndex = index;
    model_.saveInfo = request;
    // Recorded after the fallback above, so setSource returns to the place the sheet really opened
    // on.
    originalPresetInfo_ = {index, request->source};
    if (delegate_) {
        delegate_->modelUpdateComplete();
        delegate_->updateSaveButtonState(kind != DestinationFieldType::zeroCase);
    }
}

// Only the rows change; the request keeps its index, which the getters check against the new size.
void SaveAsAdapter::libraryModelUpdated(std::vector<std::shared_ptr<UINode>> libraryRows)
{
    model_.libraryModel = std::move(libraryRows);
    if (delegate_)
        delegate_->libraryModelUpdated();
}

void SaveAsAdapter::startInitialRequest()
{
    if (auto* bridge = owner())
        bridge->initialRequest();
}

PedalPresetCellModelPtr SaveAsAdapter::getPedalSelectedModel() const
{
    const int index = getSelectIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= model_.deviceModel.size())
        return nullptr;
    return model_.deviceModel[index];
}

std::shared_ptr<UINode> SaveAsAdapter::getLibrarySelected() const
{
    const int index = getSelectIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= model_.libraryModel.size())
        return nullptr;
    return model_.libraryModel[index];
}

// Needs a request in place, as modelUpdated leaves one.
void SaveAsAdapter::setSelectedIndex(int index)
{
    auto& request = *model_.saveInfo;
    request.selectIndex = index;
    const DestinationFieldType kind = defineDestinationFieldType(index, request.source);
    if (delegate_)
        delegate_->updateSaveButtonState(kind != DestinationFieldType::zeroCase);
    // Moving between two rows of the same kind, such as two folders, leaves the published type
    // untouched.
    if (kind != request.destinationType) {
        request.destinationType = kind;
        updatedDestinationType_ = kind;
    }
}

void SaveAsAdapter::setSource(UISource source)
{
    auto& request = *model_.saveInfo;
    request.source = source;
    // Going back to the source the sheet opened on restores its row; another source starts at row
    // 0. Opened on pedal row 5, a switch to the library selects 0 and a switch back selects 5
    // again. If the list is empty, row 0 gives zeroCase.
    const int index = source == originalPresetInfo_.source ? originalPresetInfo_.index : 0;
    request.selectIndex = index;
    const DestinationFieldType kind = defineDestinationFieldType(index, source);
    request.destinationType = kind;
    if (delegate_) {
        delegate_->storageChanged();
        delegate_->updateSaveButtonState(kind != DestinationFieldType::zeroCase);
    }
}

// The row always refers to the library list, whatever the current source. A preset is opened;
// other rows, null entries included, are folded or unfolded.
void SaveAsAdapter::doubleClick(int row)
{
    auto* bridge = owner();
    if (!bridge || row < 0 || static_cast<std::size_t>(row) >= model_.libraryModel.size())
        return;
    const auto& node = model_.libraryModel[row];
    if (node && node->nodeType() == UINodeType::preset)
        bridge->openNode(row);
    else
        bridge->switchFolded(row);
}

void SaveAsAdapter::save(const QString& name)
{
    model_.saveInfo->name = name;
    // With the bridge gone (the sheet closed under it) there is no one to save.
    if (auto* bridge = owner())
        bridge->savePreset(*model_.saveInfo);
}
