#pragma once

#include "Registry/DeviceType.h"
#include "Registry/UUID.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Backup;
class Preset;

namespace PresetList {

enum NodeType : std::int32_t {
    Bin = -1,
    Root = 0,
    PedalFolder = 1,
    UserFolder = 2,
    PresetLeaf = 3,
    BackupFolder = 7,
};

// Values 0 to 2 are carried through from storage unchanged; only 3 and 4 are
// ever assigned.
enum FolderType : std::int32_t {
    User = 3,
    Pedal = 4,
};

class Node;
class FolderNode;
class PresetNode;
class BackupNode;

using NodePtr = std::shared_ptr<Node>;
using NodeList = std::vector<NodePtr>;
using Columns = std::array<NodeList, 3>;

// A node of the preset library tree (also of the backups tab and of a pedal's
// impulse-response tree). Parents own their children; the parent and
// recycle-bin links are weak. Nodes are always owned by a shared pointer and
// carry no lock: one tree is read and changed on one thread at a time.
class Node : public std::enable_shared_from_this<Node> {
public:
    // A new node with a new identifier.
    Node();
    // A node that already has an identifier (one read from the store); no new one is made.
    explicit Node(CoreTypes::UUID id);
    virtual ~Node() = default;

    // Appends `child`, makes this node its parent and, when this node has a
    // pedal type, stamps it on the child.
    virtual void addChild(NodePtr child);
    virtual std::string getName() const;
    virtual void setName(const std::string& name);

    // Inserts after the `position`-th visible (not deleted) child; 0 is the
    // very front, a position past the end (or negative) appends.
    void addChild(NodePtr child, int position);
    // Presets only: after `sibling` (see addChildPreset); other kinds are ignored.
    void addChild(NodePtr child, NodePtr sibling);
    // After `target` when it is a child; at the top of the presets when it is
    // this node; nowhere otherwise. The pedal type is not stamped.
    void addChildPreset(NodePtr child, NodePtr target);
    // A preset goes before the first preset, anything else to the front.
    void addChildAfterFolders(NodePtr child);
    void remove(const NodePtr& child);
    // Unhooks this node from its parent's list and from its bin folder's list.
    void removePermanently();

    // Sets the deleted mark unless the node is listed in the bin, then passes
    // the value to every child.
    void setDeleted(bool deleted);
    void deepFold();
    // Presets and backups below this node (a backup is not entered).
    std::int64_t getContentSize(bool countDeleted, int level) const;
    int getNestingLevel() const;
    // Index among the parent's children, deleted ones included; -1 when none.
    int getPositionInParent() const;
    // True only for a link that was never set or has been cleared; a link to a
    // destroyed node is not null.
    static bool isNull(const std::weak_ptr<Node>& link);
    bool isParentNull() const { return isNull(parent); }
    NodeList getChilds() const { return children; }
    DC::DeviceType getPedalType() const { return pedalType; }
    void setPedalType(DC::DeviceType type) { pedalType = type; }

    // No check of the kind: callers test nodeType first.
    std::shared_ptr<FolderNode> castIntoFolderNode();
    std::shared_ptr<PresetNode> castIntoPresetNode();
    std::shared_ptr<BackupNode> castIntoBackupNode();

    // `node` followed by all its descendants, depth first, pre-order.
    static NodeList getFlatArrayAllChilds(const NodePtr& node);
    static void storeChildsOfChild(const std::shared_ptr<NodeList>& list, const NodePtr& node);

    // Whole-subtree views; they change nothing.
    NodeList getFlatPresentation(bool withHead, bool ignoreFolds, bool keepEmpty, bool ignoreBinLinks);
    static NodeList getFlatPresentation(const NodePtr& node, bool withHead, int level, bool ignoreFolds,
                                        bool ignoreBinLinks);
    Columns getLeveledPresentation(bool binMode, bool ignoreFolds);
    Columns getLeveledBin() const { return {}; }
    // A new bin head followed by every deleted item below this node.
    NodeList getBin();
    static NodeList getBin(const NodePtr& node);
    // User folders, presets and backups; none for other kinds. The copy has no
    // parent.
    NodePtr deepCopy();
    // Nearest first, roots left out; an item in the bin goes through the bin.
    NodeList getAllParents() const;

    // What the walks over a whole library read of every node (its kind,
    // flags, row and filter marks, its links), in the node's first bytes:
    // a walk over hundreds of thousands of nodes fetches one or two cache
    // lines of each.
    DC::DeviceType pedalType = DC::DeviceType::None;
    NodeType nodeType = NodeType::Root;
    std::int32_t filterSessionId = -1;
    std::uint16_t sortIndex = 0;
    bool isDeleted = false;
    bool isFolded = true;
    bool isFactory = false;
    bool isActive = false;
    std::weak_ptr<Node> parent;
    std::weak_ptr<Node> binFolder;
    NodeList children;
    NodeList copies;
    CoreTypes::UUID uuid;
    std::string path;

protected:
    void link(const NodePtr& child);
};

class FolderNode : public Node {
public:
    // A pedal folder of that device type.
    explicit FolderNode(DC::DeviceType type);
    // A pedal folder of that device type that already has an identifier.
    FolderNode(DC::DeviceType type, CoreTypes::UUID id);
    // A user folder of that name.
    explicit FolderNode(const std::string& name);

    std::string getName() const override { return name; }
    void setName(const std::string& newName) override { name = newName; }
    std::int32_t getFolderType() const { return folderType; }
    void setFolderType(std::int32_t type) { folderType = type; }

protected:
    std::string name;
    std::int32_t folderType = FolderType::Pedal;
};

class PresetNode : public Node {
public:
    explicit PresetNode(std::shared_ptr<Preset> preset);
    // One that already has an identifier.
    PresetNode(std::shared_ptr<Preset> preset, CoreTypes::UUID id);

    // The held preset's name; renaming rewrites the name in its document too.
    std::string getName() const override;
    void setName(const std::string& name) override;
    int getEngine() const;
    std::string getUUID() const { return uuid.getString(); }

    std::shared_ptr<Preset> preset;
};

// A backup in the library's backups tab; its children are the backup's presets.
class BackupNode : public FolderNode {
public:
    explicit BackupNode(std::shared_ptr<Backup> backup);

    std::string getName() const override;
    std::shared_ptr<Backup> getBackup() const { return backup; }
    // A childless node over a copy of the backup, listed in this node's copies.
    std::shared_ptr<Node> deepCopy();

    std::shared_ptr<Backup> backup;
};

// The recycle bin. Deleted items are listed in it under one pedal folder per
// device type.
class BinNode : public Node {
public:
    BinNode();

    using Node::addChild;
    void addChild(NodePtr child) override;
    std::string getName() const override { return name; }
    void setName(const std::string& newName) override { name = newName; }

private:
    std::string name = "RECENTLY DELETED";
};

} // namespace PresetList
