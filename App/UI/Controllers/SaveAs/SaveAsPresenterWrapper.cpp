/*
 * Carries data both ways between the core presenter and the save-as sheet's adapter. Rows from the
 * core are first converted into view records; a full model then reaches the adapter through the
 * main queue, while a library-only update is handed over directly. Requests from the adapter go to
 * the presenter and are dropped once it has been forgotten. Construction makes the bridge the
 * presenter's output; clearReferences and the destructor take that back, provided no other bridge
 * has become the output since.
 */
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"

#include "Logger.h"
#include "Models/PedalPreset.h"
#include "Models/PresetEngine.h"
#include "Models/PresetOperations.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/Images.h"
#include "Utils/ThreadPool.h"
#include "UI/Common/Support/StringConverter.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <algorithm>

namespace {

using BridgeText::text;

// A source other than APP or DEVICE becomes undefined, for which the sheet lists no rows.
UISource uiSourceOf(Source source)
{
    switch (source) {
    case Source::APP:
        return UISource::library;
    case Source::DEVICE:
        return UISource::pedal;
    default:
        return UISource::undefined;
    }
}

// Undoes uiSourceOf for library and pedal. Anything else becomes UNKNOWN, so the round trip is
// exact for those two alone.
Source sourceOf(UISource source)
{
    switch (source) {
    case UISource::library:
        return Source::APP;
    case UISource::pedal:
        return Source::DEVICE;
    default:
        return Source::UNKNOWN;
    }
}

// A pedal row's logo, content shade and colour, from its model.
void setupPedalLogoBackground(UIPedalModel& row)
{
    row.color = ColorConversion::createColor(
        DC::DeviceTypes::getPedalLogoColor(static_cast<DC::DeviceType>(static_cast<int>(row.pedalType))));
    row.lightContent = UIPedalTypeHelper::isLightContent(row.pedalType);
    // The logo is replaced only when the type has an image; otherwise the row keeps what it
    // already held.
    if (const QIcon logo = UIPedalTypeHelper::getLogoImage(row.pedalType); !logo.isNull())
        row.logo = logo;
}

// Fills the parts that bins, pedal folders and user folders share. Callers pass as depth the
// levelNode the record was constructed with, because convertNodeFromCPPtoUI sets the real level
// after this has run.
void setupFolderNode(const PresetList::NodePtr& node, UIFolderNodeProtocol& row, std::int64_t depth)
{
    // A bin is not asked for a folder type. It keeps the record's default, as does a folder whose
    // type makeUIFolderType does not know.
    if (node->nodeType == PresetList::PedalFolder || node->nodeType == PresetList::UserFolder)
        if (const auto folder = node->castIntoFolderNode())
            if (const auto type = makeUIFolderType(folder->getFolderType()))
                row.folderType = *type;
    row.isOpen = !node->isFolded;
    // The flag is set for the bin itself and for a deleted folder, so both are counted in the same
    // way.
    row.count = node->getContentSize(node->nodeType == PresetList::Bin || node->isDeleted, static_cast<int>(depth));
}

} // namespace

SaveAsPresenterWrapper::SaveAsPresenterWrapper(SaveAsPresenter* presenter)
    : presenter_(presenter), adapter_(std::make_unique<SaveAsAdapter>())
{
    // The adapter is linked before the bridge becomes the output, so the first update already
    // meets an adapter that can send requests back.
    adapter_->link(this);
    SaveAsPresenter::setOutput(this);
}

SaveAsPresenterWrapper::~SaveAsPresenterWrapper()
{
    // The bridge of a newer sheet may be the output by now; clearing it without this test would
    // cut that sheet off.
    if (SaveAsPresenter::output() == this)
        SaveAsPresenter::setOutput(nullptr);
}

void SaveAsPresenterWrapper::linkController(QObject* owner, SaveAsControllerInput* controller)
{
    controllerOwner_ = owner;
    controller_ = controller;
}

// The interface pointer is a plain one and says nothing about lifetime, so the guarded owner is
// tested before it is handed out.
SaveAsControllerInput* SaveAsPresenterWrapper::controller() const
{
    return controllerOwner_.isNull() ? nullptr : controller_;
}

void SaveAsPresenterWrapper::initialRequest()
{
    if (presenter_)
        presenter_->initialRequest();
}

void SaveAsPresenterWrapper::switchFolded(int row)
{
    if (presenter_)
        presenter_->switchFolded(row);
}

void SaveAsPresenterWrapper::openNode(int row)
{
    if (presenter_)
        presenter_->openNode(row);
}

void SaveAsPresenterWrapper::savePreset(const SaveInfo& info)
{
    if (!presenter_)
        return;
    // The core receives the source, the name and the row index. The destination type is not passed
    // on.
    PresetSaveInfo request(sourceOf(info.source), info.name.toStdString());
    request.index = info.selectIndex;
    presenter_->savePreset(request);
}

bool SaveAsPresenterWrapper::needFilter() const { return presenter_ && !presenter_->isDCPedal(); }

void SaveAsPresenterWrapper::close()
{
    // Nothing happens once the sheet is gone or when no close handler is set.
    if (controller() && subScreens().close)
        subScreens().close(controllerOwner_.data());
}

// The sheet is told first, while controller() still finds it, so it forgets the bridge before the
// adapter behind it is destroyed. Everything is null afterwards, and a second call finds nothing
// left to release.
void SaveAsPresenterWrapper::clearReferences()
{
    if (auto* sheet = controller())
        sheet->bridgeReleased(this);
    controllerOwner_ = nullptr;
    controller_ = nullptr;
    if (adapter_)
        adapter_->link(nullptr, nullptr);
    adapter_.reset();
    presenter_ = nullptr;
    if (SaveAsPresenter::output() == this)
        SaveAsPresenter::setOutput(nullptr);
}

void SaveAsPresenterWrapper::modelUpdated(const PresetSaveInfo& info, const PresetList::NodeList& libraryRows,
                                          const std::vector<std::shared_ptr<PedalPreset>>& pedalRows,
                                          std::int32_t selectedIndex)
{
    // Conversion happens before the hop, while the caller's lists are certain to exist. The queued
    // job then owns its view records and does not touch the core's nodes.
    auto request = parseSaveInfo(info);
    auto library = convertLibraryPresenterModel(libraryRows);
    auto pedal = parseDeviceModel(pedalRows);
    // Always one hop through the main queue; a sheet closed meanwhile (its
    // bridge gone, or its references cleared) gets nothing.
    performOnMainThread([bridge = QPointer<SaveAsPresenterWrapper>(this), request, library = std::move(library),
                         pedal = std::move(pedal), selectedIndex]() mutable {
        if (!bridge || !bridge->adapter_)
            return;
        bridge->adapter_->modelUpdated(request, std::move(library), std::move(pedal), selectedIndex);
    });
}

// The returned function holds a weak reference to the window, not to the sheet or this bridge. The
// result is empty without a sheet or a delegate, so the caller has to test it before calling.
std::function<void(const std::string& reason)> SaveAsPresenterWrapper::libraryNotSavedNotice() const
{
    const auto* sheet = controller();
    if (!sheet || !sheet->delegate())
        return nullptr;
    WeakDelegate<SaveAsViewDelegate> window;
    window.set(sheet->delegate());
    return [window](const std::string& reason) {
        if (auto* host = window.get())
            host->showLibraryNotSaved(reason);
    };
}

void SaveAsPresenterWrapper::libraryModelUpdated(const PresetList::NodeList& libraryRows)
{
    if (adapter_)
        adapter_->libraryModelUpdated(convertLibraryPresenterModel(libraryRows));
}

std::vector<std::shared_ptr<UINode>>
SaveAsPresenterWrapper::convertLibraryPresenterModel(const PresetList::NodeList& nodes)
{
    std::vector<std::shared_ptr<UINode>> rows;
    // Each row is numbered by its place in the list (the library's own
    // nodes keep their sort indexes).
    std::int64_t order = 0;
    for (const auto& node : nodes) {
        // A null node takes no number, while a node of a kind the sheet does not show still uses
        // one up. A preset, a null, a backup and a preset give two rows with the orders 0 and 2.
        if (!node)
            continue;
        if (auto row = convertNodeFromCPPtoUI(node)) {
            row->order = order;
            rows.push_back(std::move(row));
        }
        ++order;
    }
    return rows;
}

// The node's kind picks the record class and fills its special parts; the name, level, pedal type
// and deleted flag follow for all kinds. Outside a bin the level is the nesting level less one,
// but at least 0, so nesting 3 gives 2 and nesting 0 gives 0. A node inside a bin gets 1 however
// deep it lies.
std::shared_ptr<UINode> SaveAsPresenterWrapper::convertNodeFromCPPtoUI(const PresetList::NodePtr& node)
{
    if (!node)
        return nullptr;
    const auto pedalType = uiPedalTypeFromRawValue(static_cast<int>(node->getPedalType()));
    std::shared_ptr<UINode> row;
    switch (node->nodeType) {
    case PresetList::Bin: {
        auto bin = std::make_shared<UIBinModel>();
        setupFolderNode(node, *bin, bin->levelNode);
        row = bin;
        break;
    }
    case PresetList::PedalFolder: {
        auto pedal = std::make_shared<UIPedalModel>(pedalType);
        setupFolderNode(node, *pedal, pedal->levelNode);
        setupPedalLogoBackground(*pedal);
        row = pedal;
        break;
    }
    case PresetList::UserFolder: {
        auto folder = std::make_shared<UIFolderModel>();
        setupFolderNode(node, *folder, folder->levelNode);
        row = folder;
        break;
    }
    case PresetList::PresetLeaf: {
        auto preset = std::make_shared<UIPresetModel>();
        const auto presetNode = node->castIntoPresetNode();
        const PresetEngine engine = Engine::getEngine(presetNode->getEngine(), node->getPedalType());
        // The badge holds the engine's letter, as the library's rows show it;
        // its name does not fit there.
        preset->engine = text(engine.letter);
        preset->engineName = text(engine.name);
        preset->color = ColorConversion::createColor(engine.color);
        // A leaf that holds no preset keeps the number the record starts with.
        if (presetNode->preset)
            preset->number = presetNode->preset->number;
        row = preset;
        break;
    }
    default:
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "WARNING CASE DEFAULT");
        return nullptr;
    }
    // An empty name leaves the record's own default in place.
    if (const auto name = node->getName(); !name.empty())
        row->name = text(name);
    // Rows directly below the shown root sit at the top, as do folders made
    // for the sheet that no tree holds yet.
    if (node->nodeType == PresetList::Bin)
        row->levelNode = node->getNestingLevel();
    else if (PresetList::Node::isNull(node->binFolder))
        row->levelNode = std::max(0, node->getNestingLevel() - 1);
    else
        row->levelNode = 1;
    row->pedalType = pedalType;
    row->isDeleted = node->isDeleted;
    return row;
}

std::vector<PedalPresetCellModelPtr>
SaveAsPresenterWrapper::parseDeviceModel(const std::vector<std::shared_ptr<PedalPreset>>& slots)
{
    std::vector<PedalPresetCellModelPtr> rows;
    // Null slots are left out, so the result can be shorter than the list passed in.
    for (const auto& slot : slots)
        if (slot)
            rows.push_back(convertPedalPresetFromCPPtoUI(*slot));
    return rows;
}

PedalPresetCellModelPtr SaveAsPresenterWrapper::convertPedalPresetFromCPPtoUI(const PedalPreset& preset)
{
    auto row = std::make_shared<PedalPresetCellModel>();
    const auto engine = preset.getPresetEngine();
    // The letter, as the pedal's own preset list shows it in the badge.
    row->engine = text(engine.letter);
    row->color = ColorConversion::createColor(engine.color);
    row->presetName = text(preset.getName());
    row->presetNumber = PresetOps::number(preset);
    row->isChanged = preset.getIsChanged();
    row->isEmpty = PresetOps::isBlank(preset);
    row->pedalType = PresetOps::deviceType(preset);
    return row;
}

// The row index and the destination type keep their defaults, -1 and zeroCase. The row the core
// has chosen travels separately, as selectedIndex.
SaveInfoPtr SaveAsPresenterWrapper::parseSaveInfo(const PresetSaveInfo& info)
{
    return std::make_shared<SaveInfo>(uiSourceOf(info.source), text(info.name));
}
