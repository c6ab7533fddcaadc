// The library bridge's conversion of library tree nodes into the rows the
// library panel draws.
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include "BackupRecord/Backup.h"
#include "Logger.h"
#include "Models/DCPreset.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Support/StringConverter.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

using PresetList::NodeType;

QString viewText(const std::string& text) { return StringConverter::fromCPPString(&text); }

// The two enums are matched by raw value, so a model added to one needs the same number in the
// other.
UIPedalType viewPedalType(DC::DeviceType type) { return uiPedalTypeFromRawValue(static_cast<int>(type)); }

// A null icon becomes no value, so a row can tell that its model has no logo instead of drawing an
// empty one.
std::optional<QIcon> logoOf(UIPedalType type)
{
    QIcon logo = UIPedalTypeHelper::getLogoImage(type);
    if (logo.isNull())
        return std::nullopt;
    return logo;
}

// The bin is held weakly: a node whose bin has been destroyed counts as outside it, the same as
// one that never had a bin.
bool sitsInBin(const PresetList::Node& node) { return !node.binFolder.expired(); }

// A preset row's engine badge: its letter, its engine's name and colour.
struct EngineBadge {
    QString letter;
    QString name;
    QColor color;
};

// The badge of an engine of a model, made the first time it is asked for: the
// engine tables do not change once made, and a library's rows mostly share a
// few engines, whose texts the rows then share instead of each making its own.
EngineBadge badgeOf(std::int32_t engine, DC::DeviceType type)
{
    // Both statics are allocated once and never freed, so a row converted while other statics are
    // being destroyed at exit still finds them.
    static auto& mutex = *new std::mutex;
    static auto& badges = *new std::map<std::pair<std::int32_t, std::int32_t>, EngineBadge>;
    const std::pair<std::int32_t, std::int32_t> key(engine, static_cast<std::int32_t>(type));
    // Held while a missing badge is made too, so two threads asking for the same engine make it
    // once. The returned copy is finished before the lock is released.
    std::lock_guard lock(mutex);
    auto found = badges.find(key);
    if (found == badges.end()) {
        const PresetEngine made = Engine::getEngine(engine, type);
        found = badges
                    .emplace(key, EngineBadge{viewText(made.letter), viewText(made.name),
                                              ColorConversion::createColor(made.color)})
                    .first;
    }
    return found->second;
}

} // namespace

// The switch makes the record for the node's kind; the lines after it fill what every kind shares.
// A null node or a kind without a row gives null. Folder counts are taken inside the switch, so
// they use the level the record has at that moment, not the final one set further down.
std::shared_ptr<UINode> PresetLibraryPresenterWrapper::convertCPPNode(const PresetList::NodePtr& node)
{
    if (!node)
        return nullptr;
    std::shared_ptr<UINode> record;
    switch (node->nodeType) {
    case NodeType::PedalFolder: {
        auto pedal = std::make_shared<UIPedalModel>(viewPedalType(node->pedalType));
        setupFolderNodeProtocolNode(node, *pedal);
        setupPedalLogoBackground(*pedal);
        record = std::move(pedal);
        break;
    }
    case NodeType::UserFolder: {
        auto folder = std::make_shared<UIFolderModel>();
        setupFolderNodeProtocolNode(node, *folder);
        record = std::move(folder);
        break;
    }
    case NodeType::PresetLeaf: {
        auto preset = std::make_shared<UIPresetModel>();
        const auto presetNode = node->castIntoPresetNode();
        EngineBadge badge = badgeOf(presetNode->getEngine(), node->pedalType);
        preset->engine = std::move(badge.letter);
        preset->engineName = std::move(badge.name);
        preset->color = badge.color;
        // A leaf that carries no preset keeps the record's default number.
        if (presetNode->preset)
            preset->number = presetNode->preset->number;
        record = std::move(preset);
        break;
    }
    case NodeType::BackupFolder: {
        auto row = std::make_shared<UIBackupModel>();
        if (const auto backup = node->castIntoBackupNode()->getBackup()) {
            row->name = viewText(backup->name);
            row->descriptionBackup = viewText(backup->description);
            row->date = viewText(backup->creationDate);
            row->pedalType = viewPedalType(backup->deviceType);
        }
        // Backups count their presets from the level below the backup list's top.
        row->levelNode = 1;
        setupFolderNodeProtocolNode(node, *row);
        record = std::move(row);
        break;
    }
    case NodeType::Bin: {
        auto bin = std::make_shared<UIBinModel>();
        setupFolderNodeProtocolNode(node, *bin);
        record = std::move(bin);
        break;
    }
    default:
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "WARNING CASE DEFAULT");
        return nullptr;
    }

    // An empty node name leaves the name set above, which for a backup row is the backup's own.
    if (const std::string name = node->getName(); !name.empty())
        record->name = viewText(name);
    // The bin keeps its own nesting level, and whatever sits in it is drawn at level 1 however
    // deep it lies. Other nodes lose one level: a preset at nesting level 3 gets 2.
    if (node->nodeType == NodeType::Bin)
        record->levelNode = node->getNestingLevel();
    else if (sitsInBin(*node))
        record->levelNode = 1;
    else
        record->levelNode = node->getNestingLevel() - 1;
    record->pedalType = viewPedalType(node->pedalType);
    // The panel's chevron click sends this number back to name the row.
    record->order = node->sortIndex;
    record->isDeleted = node->isDeleted;
    return record;
}

// Keeps user folders and presets only, so the result can be shorter than the input and its indexes
// need not match: a folder, a null, a bin and a preset give two records.
std::vector<std::shared_ptr<UINode>> PresetLibraryPresenterWrapper::convertCPPNodes(const PresetList::NodeList& nodes)
{
    std::vector<std::shared_ptr<UINode>> records;
    for (const auto& node : nodes) {
        if (!node || (node->nodeType != NodeType::UserFolder && node->nodeType != NodeType::PresetLeaf))
            continue;
        if (auto record = convertCPPNode(node))
            records.push_back(std::move(record));
    }
    return records;
}

// Reads the record's levelNode for the count, so a caller that wants another level must set it
// before the call, as the backup case does. A record that is no folder row is left untouched.
void PresetLibraryPresenterWrapper::setupFolderNodeProtocolNode(const PresetList::NodePtr& node, UINode& nodeToSetup)
{
    auto* folder = dynamic_cast<UIFolderNodeProtocol*>(&nodeToSetup);
    if (!node || !folder)
        return;
    // The bin is no folder node of the tree; its row is the bin's kind.
    if (const auto* folderNode = dynamic_cast<const PresetList::FolderNode*>(node.get())) {
        // A folder type without a counterpart here keeps the record's default.
        if (const auto type = makeUIFolderType(folderNode->getFolderType()))
            folder->folderType = *type;
    } else if (node->nodeType == NodeType::Bin) {
        folder->folderType = UIFolderType::binFolder;
    }
    folder->isOpen = !node->isFolded;
    // Deleted entries are asked for only where the row is itself the bin or a deleted folder;
    // other folders are counted without them.
    const bool countDeleted = node->nodeType == NodeType::Bin || node->isDeleted;
    folder->count = node->getContentSize(countDeleted, static_cast<int>(nodeToSetup.levelNode));
}

// Takes the model from the record, so the record must already have its type.
void PresetLibraryPresenterWrapper::setupPedalLogoBackground(UIPedalModel& record)
{
    const UIPedalType type = record.pedalType;
    record.color = ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(static_cast<DC::DeviceType>(type)));
    record.lightContent = UIPedalTypeHelper::isLightContent(type);
    record.logo = logoOf(type);
}

// The look of a pedal row made from the model alone, with no tree node behind it: no folder state
// or count is set.
std::shared_ptr<UIPedalModel> PresetLibraryPresenterWrapper::pedalSuggestion(DC::DeviceType type)
{
    auto record = std::make_shared<UIPedalModel>(viewPedalType(type));
    record->color = ColorConversion::createColor(DC::DeviceTypes::getPedalLogoColor(type));
    record->lightContent = UIPedalTypeHelper::isLightContent(record->pedalType);
    record->logo = logoOf(record->pedalType);
    return record;
}

// The engine comes ready made and without its model, which the badge cache needs for its key, so
// the texts are made afresh.
std::shared_ptr<UIPresetModel> PresetLibraryPresenterWrapper::effectSuggestion(const PresetEngine& engine)
{
    return std::make_shared<UIPresetModel>(viewText(engine.name), viewText(engine.letter),
                                           ColorConversion::createColor(engine.color));
}
