#pragma once

#include "Registry/DeviceType.h"
#include "Registry/UUID.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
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

// Whether anything a tree's rows are made of has changed since a mark was
// taken, in any tree and on any thread: a node's children, its fold, its
// deleted mark, its bin link and its row number, a node's kind, and a node
// going (a bin link to it lapses). Whoever made rows from a tree and then
// took a mark knows, while nothing has changed since, that the tree still
// gives those rows without walking it; a change says only that something,
// somewhere, may have.
//
// A change costs two reads until a mark is taken after the last one: only
// the first change after a mark writes.
class ShapeChanges {
public:
    static std::uint64_t mark() { return marks.fetch_add(1, std::memory_order_acq_rel) + 1; }
    static bool changedSince(std::uint64_t mark) { return lastChange.load(std::memory_order_acquire) >= mark; }
    static void note()
    {
        const std::uint64_t current = marks.load(std::memory_order_acquire);
        std::uint64_t last = lastChange.load(std::memory_order_relaxed);
        while (last < current && !lastChange.compare_exchange_weak(last, current, std::memory_order_acq_rel))
            ;
    }

private:
    // The marks taken, and the latest mark there was at a change.
    static inline std::atomic<std::uint64_t> marks{0};
    static inline std::atomic<std::uint64_t> lastChange{0};
};

// A field of the shape above: read as the value it holds; a write that
// changes the value is told.
template <class T>
class ShapeField {
public:
    ShapeField(T given = T{}) : value(given) {}
    ShapeField(const ShapeField&) = default;
    ShapeField& operator=(const ShapeField& other) { return *this = other.value; }
    ShapeField& operator=(T given)
    {
        if (given != value) {
            value = given;
            ShapeChanges::note();
        }
        return *this;
    }
    operator T() const { return value; }

private:
    T value;
};

// A node's bin link: read as the weak pointer it is; every write is told.
class BinLink : public std::weak_ptr<Node> {
public:
    BinLink() = default;
    BinLink(const BinLink&) = default;
    BinLink& operator=(const BinLink& other)
    {
        std::weak_ptr<Node>::operator=(other);
        ShapeChanges::note();
        return *this;
    }
    template <class Link>
    BinLink& operator=(const Link& link)
    {
        std::weak_ptr<Node>::operator=(link);
        ShapeChanges::note();
        return *this;
    }
    void reset()
    {
        std::weak_ptr<Node>::reset();
        ShapeChanges::note();
    }
};

// A node's children: read as the list it is; every change made through the
// list's own operations is told. (A child replaced through an iterator or an
// index is not: the tree's code changes children only through these.)
class ChildList : public NodeList {
public:
    ChildList() = default;
    ChildList(const ChildList&) = default;
    ChildList(const NodeList& list) : NodeList(list) {}
    ChildList(std::initializer_list<NodePtr> list) : NodeList(list) {}
    ChildList& operator=(const ChildList& other) { return assigned(other); }
    ChildList& operator=(const NodeList& other) { return assigned(other); }
    ChildList& operator=(NodeList&& other)
    {
        NodeList::operator=(std::move(other));
        ShapeChanges::note();
        return *this;
    }
    template <class... Args>
    void push_back(Args&&... args)
    {
        NodeList::push_back(std::forward<Args>(args)...);
        ShapeChanges::note();
    }
    template <class... Args>
    NodePtr& emplace_back(Args&&... args)
    {
        auto& added = NodeList::emplace_back(std::forward<Args>(args)...);
        ShapeChanges::note();
        return added;
    }
    template <class... Args>
    iterator insert(Args&&... args)
    {
        const auto at = NodeList::insert(std::forward<Args>(args)...);
        ShapeChanges::note();
        return at;
    }
    template <class... Args>
    iterator erase(Args&&... args)
    {
        const auto at = NodeList::erase(std::forward<Args>(args)...);
        ShapeChanges::note();
        return at;
    }
    void pop_back()
    {
        NodeList::pop_back();
        ShapeChanges::note();
    }
    void clear()
    {
        NodeList::clear();
        ShapeChanges::note();
    }
    template <class... Args>
    void assign(Args&&... args)
    {
        NodeList::assign(std::forward<Args>(args)...);
        ShapeChanges::note();
    }
    template <class... Args>
    void resize(Args&&... args)
    {
        NodeList::resize(std::forward<Args>(args)...);
        ShapeChanges::note();
    }
    void swap(NodeList& other)
    {
        NodeList::swap(other);
        ShapeChanges::note();
    }

private:
    ChildList& assigned(const NodeList& other)
    {
        NodeList::operator=(other);
        ShapeChanges::note();
        return *this;
    }
};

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
    // Told as a change of the shape: a bin link to it lapses.
    virtual ~Node();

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
    // Presets and backups below this node (a backup is not entered). Without
    // the deleted ones, a folder's count is kept once walked, while nothing
    // its rows are made of has changed anywhere (ShapeChanges) since: the
    // rows of a pedal folder of hundreds of thousands of presets are made
    // again and again.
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
    // `foldsMet`, when given, is set when the walk met a folded folder: only
    // then do the columns depend on `ignoreFolds`.
    Columns getLeveledPresentation(bool binMode, bool ignoreFolds, bool* foldsMet = nullptr);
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
    // lines of each. The fields the tree's rows are made of tell their
    // changes (ShapeChanges).
    DC::DeviceType pedalType = DC::DeviceType::None;
    ShapeField<NodeType> nodeType = NodeType::Root;
    std::int32_t filterSessionId = -1;
    ShapeField<std::uint16_t> sortIndex = 0;
    ShapeField<bool> isDeleted = false;
    ShapeField<bool> isFolded = true;
    bool isFactory = false;
    bool isActive = false;
    std::weak_ptr<Node> parent;
    BinLink binFolder;
    ChildList children;
    NodeList copies;
    CoreTypes::UUID uuid;
    std::string path;

protected:
    void link(const NodePtr& child);

private:
    // The count of the presets and backups below, deleted ones left out, and
    // the mark taken before it was walked; a copy of a node keeps none. Read
    // and written by whichever thread reads the tree.
    struct HeldCount {
        HeldCount() = default;
        HeldCount(const HeldCount&) {}
        HeldCount& operator=(const HeldCount&) { return *this; }
        std::atomic<std::int64_t> count{0};
        std::atomic<std::uint64_t> mark{0};
    };
    std::int64_t liveContentSize(std::uint64_t mark) const;
    mutable HeldCount heldCount;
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
    void setName(const std::string& newName) override
    {
        if (newName == name)
            return;
        name = newName;
        renames.fetch_add(1, std::memory_order_acq_rel);
    }
    // Moves on at every change of a folder's name, after it: a reader that
    // keeps folders' names can tell that none of them changed since.
    static std::uint64_t nameChanges() { return renames.load(std::memory_order_acquire); }
    std::int32_t getFolderType() const { return folderType; }
    void setFolderType(std::int32_t type) { folderType = type; }

protected:
    std::string name;
    std::int32_t folderType = FolderType::Pedal;

private:
    static inline std::atomic<std::uint64_t> renames{0};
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
