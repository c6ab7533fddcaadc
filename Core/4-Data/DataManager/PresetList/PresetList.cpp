/*
 * Builds, edits and walks the tree of pedal folders, user folders, presets and backups. An item
 * lives in its parent's child list, and a deleted one is also listed in a folder of the bin,
 * reached through its bin link; the walks use that second link to keep an item from showing up
 * twice. Edits go through the child list and the shape fields, which note each change, and the
 * live counts rest on those notes. Links to parents are taken with weak_from_this, so a node must
 * already be held by a shared pointer before children are added. Child lists may hold null
 * entries, and the walks step over them.
 */
#include "DataManager/PresetList/PresetList.h"

#include "BackupRecord/Backup.h"
#include "Models/DCPreset.h"

#include <algorithm>

namespace PresetList {

namespace {

// An expired link counts as no link: an item whose bin folder has been destroyed is treated as not
// listed in the bin.
bool isLive(const std::weak_ptr<Node>& link) { return !link.expired(); }

} // namespace

Node::Node() : uuid(CoreTypes::generateUUID()) {}

Node::Node(CoreTypes::UUID id) : uuid(std::move(id)) {}

Node::~Node() { ShapeChanges::note(); }

// A node without a pedal type leaves the child's own type alone, so adding to the root does not
// wipe the type of a pedal folder. Only the child itself is stamped, not what is below it.
void Node::link(const NodePtr& child)
{
    child->parent = weak_from_this();
    if (pedalType != DC::DeviceType::None)
        child->pedalType = pedalType;
}

void Node::addChild(NodePtr child)
{
    if (!child)
        return;
    children.push_back(child);
    link(child);
}

std::string Node::getName() const { return {}; }

// A plain node holds no name, so a rename is dropped here; the kinds that have a name override
// both methods.
void Node::setName(const std::string& /*name*/) {}

void Node::addChild(NodePtr child, int position)
{
    if (!child)
        return;
    if (position == 0) {
        children.insert(children.begin(), child);
        link(child);
        return;
    }
    // Only visible children are counted, but the insertion is made in the full list. With [A, B
    // deleted, C], position 1 stops at A and gives [A, new, B, C]; position 2 skips B, stops at C
    // and appends after it. A negative position never equals the count, so the loop runs to the
    // end.
    int visible = 0;
    auto it = children.begin();
    for (; it != children.end(); ++it) {
        if (*it && !(*it)->isDeleted && ++visible == position)
            break;
    }
    if (it == children.end())
        children.push_back(child);
    else
        children.insert(it + 1, child);
    link(child);
}

void Node::addChild(NodePtr child, NodePtr sibling)
{
    if (child && child->nodeType == NodeType::PresetLeaf)
        addChildPreset(std::move(child), std::move(sibling));
}

void Node::addChildPreset(NodePtr child, NodePtr target)
{
    if (!child)
        return;
    if (target.get() == this) {
        // User folders at the front are passed over, so the preset lands behind them and before
        // the first child of another kind, or at the end when there are only user folders.
        auto it = std::find_if(children.begin(), children.end(),
                               [](const NodePtr& node) { return node && node->nodeType != NodeType::UserFolder; });
        children.insert(it, child);
    } else {
        auto it = std::find(children.begin(), children.end(), target);
        // The null test matters because a null target could match a null entry in the list and be
        // taken for a real sibling.
        if (!target || it == children.end())
            return;
        children.insert(it + 1, child);
    }
    child->parent = weak_from_this();
}

void Node::addChildAfterFolders(NodePtr child)
{
    if (!child)
        return;
    auto at = children.begin();
    if (child->nodeType == NodeType::PresetLeaf) {
        auto firstPreset = std::find_if(children.begin(), children.end(), [](const NodePtr& node) {
            return node && node->nodeType == NodeType::PresetLeaf;
        });
        if (firstPreset != children.end())
            at = firstPreset;
    }
    children.insert(at, child);
    link(child);
}

void Node::remove(const NodePtr& child)
{
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    children.erase(it);
    if (child)
        child->parent.reset();
}

// Needs a live parent: without one nothing happens, and a bin link stays as it was. The deleted
// mark is not touched.
void Node::removePermanently()
{
    auto owner = parent.lock();
    if (!owner)
        return;
    // Keeps this node alive while it leaves the lists that own it.
    auto self = shared_from_this();
    auto& siblings = owner->children;
    auto it = std::find(siblings.begin(), siblings.end(), self);
    if (it != siblings.end())
        siblings.erase(it);
    parent.reset();
    // A pedal folder of the bin has the bin as both parent and bin folder. Its entry is then
    // already gone from that list, and this search finds nothing to erase.
    if (auto folder = binFolder.lock()) {
        auto& listed = folder->children;
        auto at = std::find(listed.begin(), listed.end(), self);
        if (at != listed.end())
            listed.erase(at);
        binFolder.reset();
    }
}

// A preset deleted on its own has a live bin link, so deleting and then restoring the folder
// around it leaves its mark set. The link also freezes the node's own mark: set the mark before
// listing a node in the bin, and clear the link before clearing the mark.
void Node::setDeleted(bool deleted)
{
    if (!isLive(binFolder))
        isDeleted = deleted;
    for (const auto& child : children)
        if (child)
            child->setDeleted(deleted);
}

void Node::deepFold()
{
    isFolded = true;
    for (const auto& child : children)
        if (child)
            child->deepFold();
}

std::int64_t Node::getContentSize(bool countDeleted, int level) const
{
    if (!countDeleted)
        return liveContentSize(ShapeChanges::mark());
    std::int64_t count = 0;
    // A pedal's folder holds hundreds of thousands of nodes all over the
    // heap: the fields read of each child are asked for children ahead.
    constexpr std::size_t childAhead = 8;
    const std::size_t size = children.size();
    for (std::size_t at = 0; at < size; ++at) {
        // The bound keeps the look-ahead inside the list, and a null entry there is simply not
        // fetched.
        if (at + childAhead < size)
            if (const Node* later = children[at + childAhead].get()) {
                __builtin_prefetch(&later->nodeType);
                __builtin_prefetch(&later->children);
            }
        const auto& child = children[at];
        if (!child)
            continue;
        // Items listed in the bin on their own are left out below the first level. Direct children
        // are exempt, since in a pedal folder of the bin they all carry such a link and the count
        // would be 0.
        if (level > 0 && isLive(child->binFolder))
            continue;
        if (child->nodeType == NodeType::PresetLeaf || child->nodeType == NodeType::BackupFolder)
            ++count;
        // A backup counts as one item, whatever it holds.
        if (child->nodeType != NodeType::BackupFolder)
            count += child->getContentSize(true, level + 1);
    }
    return count;
}

// Returns the held count or walks the children, handing the same mark down so that each folder
// below holds its own count too. A mark of 0 means never walked. With a held mark of 5 and the
// last change at 4 the count stands; the next change is noted at 5 or more and makes it stale.
std::int64_t Node::liveContentSize(std::uint64_t mark) const
{
    if (children.empty())
        return 0;
    // Kept while nothing has changed since the mark it was walked under.
    if (const std::uint64_t held = heldCount.mark.load(std::memory_order_acquire);
        held != 0 && !ShapeChanges::changedSince(held))
        return heldCount.count.load(std::memory_order_relaxed);
    std::int64_t count = 0;
    constexpr std::size_t childAhead = 8;
    const std::size_t size = children.size();
    for (std::size_t at = 0; at < size; ++at) {
        if (at + childAhead < size)
            if (const Node* later = children[at + childAhead].get()) {
                __builtin_prefetch(&later->nodeType);
                __builtin_prefetch(&later->children);
            }
        const auto& child = children[at];
        if (!child || child->isDeleted)
            continue;
        if (child->nodeType == NodeType::PresetLeaf || child->nodeType == NodeType::BackupFolder)
            ++count;
        if (child->nodeType != NodeType::BackupFolder)
            count += child->liveContentSize(mark);
    }
    heldCount.count.store(count, std::memory_order_relaxed);
    // Stored last and with release order: a thread that reads this mark with acquire also sees the
    // count stored before it.
    heldCount.mark.store(mark, std::memory_order_release);
    return count;
}

// The root is at 0, so a preset in a user folder of a pedal folder of the root is at 3.
int Node::getNestingLevel() const
{
    int level = 0;
    auto up = parent.lock();
    while (up) {
        ++level;
        up = up->parent.lock();
    }
    return level;
}

int Node::getPositionInParent() const
{
    auto owner = parent.lock();
    if (!owner)
        return -1;
    const auto& siblings = owner->children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// Comparing owners tells an empty link from an expired one, which expired() cannot do: it is true
// for both.
bool Node::isNull(const std::weak_ptr<Node>& link)
{
    const std::weak_ptr<Node> none;
    return !link.owner_before(none) && !none.owner_before(link);
}

std::shared_ptr<FolderNode> Node::castIntoFolderNode()
{
    return std::static_pointer_cast<FolderNode>(shared_from_this());
}

std::shared_ptr<PresetNode> Node::castIntoPresetNode()
{
    return std::static_pointer_cast<PresetNode>(shared_from_this());
}

std::shared_ptr<BackupNode> Node::castIntoBackupNode()
{
    return std::static_pointer_cast<BackupNode>(shared_from_this());
}

// Deleted and folded nodes are included, and bin links are ignored.
NodeList Node::getFlatArrayAllChilds(const NodePtr& node)
{
    auto list = std::make_shared<NodeList>();
    if (!node)
        return *list;
    list->push_back(node);
    storeChildsOfChild(list, node);
    // Moved explicitly, because returning the pointed-to list would otherwise copy it.
    return std::move(*list);
}

void Node::storeChildsOfChild(const std::shared_ptr<NodeList>& list, const NodePtr& node)
{
    if (!list || !node)
        return;
    for (const auto& child : node->children) {
        if (!child)
            continue;
        list->push_back(child);
        if (!child->children.empty())
            storeChildsOfChild(list, child);
    }
}

// `withHead` does two things: it lists this node first, unless it is a root, and it lets deleted
// nodes through. `keepEmpty` is tested on the direct children only; deeper empty folders are
// always listed.
NodeList Node::getFlatPresentation(bool withHead, bool ignoreFolds, bool keepEmpty, bool ignoreBinLinks)
{
    NodeList list;
    if (withHead && nodeType != NodeType::Root) {
        list.push_back(shared_from_this());
        if (!ignoreFolds && isFolded)
            return list;
    }
    for (const auto& child : children) {
        if (!child)
            continue;
        if (child->isDeleted && !withHead)
            continue;
        if (child->children.empty() && !keepEmpty)
            continue;
        // Children start at level 1, where a bin link does not hide a node.
        auto part = getFlatPresentation(child, withHead, 1, ignoreFolds, ignoreBinLinks);
        list.insert(list.end(), part.begin(), part.end());
    }
    return list;
}

namespace {

void flatStep(NodeList& list, const NodePtr& node, bool withHead, int level, bool ignoreFolds, bool ignoreBinLinks)
{
    if (!node)
        return;
    // An item deleted on its own inside a deleted folder is listed under its bin folder, so it is
    // skipped here unless the caller ignores bin links.
    if (level > 1 && isLive(node->binFolder) && !ignoreBinLinks)
        return;
    if (node->isDeleted && !withHead)
        return;
    list.push_back(node);
    if (!ignoreFolds && node->isFolded)
        return;
    for (const auto& child : node->children)
        flatStep(list, child, withHead, level + 1, ignoreFolds, ignoreBinLinks);
}

// Only a deleted node's fold stops the walk. A deleted preset inside a folded folder that is not
// deleted is still found.
void binStep(NodeList& list, const NodePtr& node)
{
    if (!node)
        return;
    if (node->isDeleted) {
        list.push_back(node);
        if (node->isFolded)
            return;
    }
    for (const auto& child : node->children)
        binStep(list, child);
}

} // namespace

NodeList Node::getFlatPresentation(const NodePtr& node, bool withHead, int level, bool ignoreFolds, bool ignoreBinLinks)
{
    NodeList list;
    flatStep(list, node, withHead, level, ignoreFolds, ignoreBinLinks);
    return list;
}

// Each column shows the children of the open folder in the column before it. With P1 folded and P2
// open under the root, column 0 is [P1, P2] and column 1 holds the children of P2. In bin mode
// this node takes column 0 by itself and deleted nodes are shown.
Columns Node::getLeveledPresentation(bool binMode, bool ignoreFolds, bool* foldsMet)
{
    Columns columns;
    const auto met = [foldsMet] {
        if (foldsMet)
            *foldsMet = true;
    };
    if (binMode) {
        columns[0].push_back(shared_from_this());
        if (isFolded)
            met();
        if (!ignoreFolds && isFolded)
            return columns;
    }
    std::size_t column = binMode ? 1 : 0;
    NodePtr opening = shared_from_this();
    while (opening && column < columns.size()) {
        NodePtr next;
        for (const auto& child : opening->children) {
            if (!child)
                continue;
            if (child->isDeleted && !binMode)
                continue;
            // Tested only in the last column: in the one before, the entries of a bin folder all
            // carry a live link and would vanish.
            if (column > 1 && isLive(child->binFolder))
                continue;
            columns[column].push_back(child);
            if (child->nodeType != NodeType::PedalFolder && child->nodeType != NodeType::UserFolder)
                continue;
            if (child->isFolded)
                met();
            // A later open folder replaces an earlier one, so only the last in the column is
            // opened. With `ignoreFolds` that is the last folder, open or not.
            if (ignoreFolds || !child->isFolded)
                next = child;
        }
        ++column;
        opening = next;
    }
    return columns;
}

NodeList Node::getBin()
{
    NodeList list{std::make_shared<BinNode>()};
    for (const auto& child : children)
        binStep(list, child);
    return list;
}

NodeList Node::getBin(const NodePtr& node)
{
    NodeList list;
    binStep(list, node);
    return list;
}

// Every copied node gets a new identifier. Deleted children are left out, and " copy" is added to
// each user folder's name, nested ones included: "Live" with "Solo" inside gives "Live copy"
// holding "Solo copy".
NodePtr Node::deepCopy()
{
    switch (nodeType) {
    case NodeType::UserFolder: {
        auto source = castIntoFolderNode();
        auto folder = std::make_shared<FolderNode>(source->getName() + " copy");
        folder->pedalType = pedalType;
        folder->nodeType = nodeType;
        folder->isFolded = true;
        folder->setFolderType(source->getFolderType());
        for (const auto& child : children) {
            if (!child || child->isDeleted)
                continue;
            if (auto copy = child->deepCopy()) {
                // Linked by hand rather than through addChild, so the copied child keeps the pedal
                // type of its source.
                copy->parent = folder;
                folder->children.push_back(copy);
            }
        }
        return folder;
    }
    case NodeType::PresetLeaf: {
        auto source = castIntoPresetNode();
        auto node = std::make_shared<PresetNode>(source->preset ? source->preset->copy() : nullptr);
        // The source holds its copy by a shared pointer, so the copy lives at least as long as the
        // source unless it is taken off this list.
        copies.push_back(node);
        node->pedalType = pedalType;
        node->nodeType = nodeType;
        node->isFolded = true;
        return node;
    }
    case NodeType::BackupFolder:
        // deepCopy is not virtual. The cast picks the backup's own version; a plain call here
        // would come back to this method without end.
        return castIntoBackupNode()->deepCopy();
    default:
        return nullptr;
    }
}

// A preset in a user folder gives [user folder, pedal folder]. Once it is listed in the bin, it
// gives [the bin's pedal folder, bin] instead, because the bin link is tried before the parent.
NodeList Node::getAllParents() const
{
    NodeList list;
    NodePtr up;
    if (auto folder = binFolder.lock())
        up = folder;
    else
        up = parent.lock();
    if (!up)
        return list;
    if (up->nodeType != NodeType::Root)
        list.push_back(up);
    for (auto& ancestor : up->getAllParents())
        if (ancestor->nodeType != NodeType::Root)
            list.push_back(std::move(ancestor));
    return list;
}

FolderNode::FolderNode(DC::DeviceType type) : folderType(FolderType::Pedal)
{
    nodeType = NodeType::PedalFolder;
    pedalType = type;
}

FolderNode::FolderNode(DC::DeviceType type, CoreTypes::UUID id) : Node(std::move(id)), folderType(FolderType::Pedal)
{
    nodeType = NodeType::PedalFolder;
    pedalType = type;
}

// The pedal type stays None until the folder is added to a node that has one.
FolderNode::FolderNode(const std::string& folderName) : name(folderName), folderType(FolderType::User)
{
    nodeType = NodeType::UserFolder;
}

// The type is read from the member, since the argument has been moved from by then. A null preset
// is accepted and leaves the type at None.
PresetNode::PresetNode(std::shared_ptr<Preset> held) : preset(std::move(held))
{
    nodeType = NodeType::PresetLeaf;
    if (preset)
        pedalType = static_cast<DC::DeviceType>(preset->deviceType);
}

PresetNode::PresetNode(std::shared_ptr<Preset> held, CoreTypes::UUID id) : Node(std::move(id)), preset(std::move(held))
{
    nodeType = NodeType::PresetLeaf;
    if (preset)
        pedalType = static_cast<DC::DeviceType>(preset->deviceType);
}

std::string PresetNode::getName() const { return preset ? preset->getName() : std::string(); }

void PresetNode::setName(const std::string& newName)
{
    if (preset)
        preset->setName(newName, true);
}

int PresetNode::getEngine() const { return preset ? preset->engine : 0; }

// The base constructor makes a user folder, so the kind is set again here. `held` is moved last
// because the lines before still read it.
BackupNode::BackupNode(std::shared_ptr<Backup> held) : FolderNode(held ? held->name : std::string())
{
    pedalType = held ? held->deviceType : DC::None;
    nodeType = NodeType::BackupFolder;
    backup = std::move(held);
}

std::string BackupNode::getName() const { return backup ? backup->name : std::string(); }

std::shared_ptr<Node> BackupNode::deepCopy()
{
    auto node = std::make_shared<BackupNode>(backup ? backup->copy() : nullptr);
    copies.push_back(node);
    return node;
}

BinNode::BinNode() { nodeType = NodeType::Bin; }

// Lists `child` under the bin's pedal folder for its type, making that folder when there is none.
// The child keeps its parent and its place in the library; only its bin link is set. The deleted
// mark is not set here, so it has to be in place before the call.
void BinNode::addChild(NodePtr child)
{
    if (!child)
        return;
    for (const auto& folder : children) {
        if (folder && folder->nodeType == NodeType::PedalFolder && folder->pedalType == child->pedalType) {
            // Pushed straight into the list, because the folder's addChild would make the folder
            // the child's parent.
            folder->children.push_back(child);
            child->binFolder = folder;
            break;
        }
    }
    // A match above has just set the link, so a live link here means no new folder is needed.
    if (isLive(child->binFolder))
        return;
    auto folder = std::make_shared<FolderNode>(child->pedalType);
    // Has to come before the folder's bin link is set, since setDeleted leaves the mark of a
    // linked node alone.
    folder->setDeleted(true);
    children.push_back(folder);
    folder->binFolder = weak_from_this();
    folder->parent = weak_from_this();
    folder->children.push_back(child);
    child->binFolder = folder;
}

} // namespace PresetList
