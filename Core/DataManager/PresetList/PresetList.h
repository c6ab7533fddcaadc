#pragma once

#include "DataManager/DeviceType.h"
#include "DataManager/UUID.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

enum FolderType : std::int32_t {
    User = 3,
    Pedal = 4,
};

class FolderNode;
class PresetNode;

// A node of the preset library tree. Parents own their children; the parent and
// recycle-bin links are weak. Nodes are always owned by a shared pointer.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node() = default;

    // Appends `child`, makes this node its parent and, when this node has a
    // pedal type, stamps it on the child.
    virtual void addChild(std::shared_ptr<Node> child);
    virtual std::string getName() const;
    virtual void setName(const std::string& name);

    // Sets the deleted mark unless the node is listed in the bin, then passes
    // the value to every child.
    void setDeleted(bool deleted);
    DC::DeviceType getPedalType() const { return pedalType; }
    void setPedalType(DC::DeviceType type) { pedalType = type; }
    std::vector<std::shared_ptr<Node>> getChilds() const { return children; }

    std::shared_ptr<FolderNode> castIntoFolderNode();
    std::shared_ptr<PresetNode> castIntoPresetNode();

    std::vector<std::shared_ptr<Node>> copies;
    DC::DeviceType pedalType = DC::DeviceType::None;
    std::weak_ptr<Node> parent;
    std::weak_ptr<Node> binFolder;
    std::vector<std::shared_ptr<Node>> children;
    NodeType nodeType = NodeType::Root;
    CoreTypes::UUID uuid;
    std::uint16_t sortIndex = 0;
    std::string path;
    bool isDeleted = false;
    bool isFolded = true;
    bool isFactory = false;
    bool isActive = false;
    std::int32_t filterSessionId = -1;

protected:
    void link(const std::shared_ptr<Node>& child);
};

class FolderNode : public Node {
public:
    // A pedal folder of that device type.
    explicit FolderNode(DC::DeviceType type);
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

    // The held preset's name; renaming rewrites the name in its document too.
    std::string getName() const override;
    void setName(const std::string& name) override;
    std::string getUUID() const { return uuid.getString(); }

    std::shared_ptr<Preset> preset;
};

// The recycle bin. Deleted items are listed in it under one pedal folder per
// device type.
class BinNode : public Node {
public:
    BinNode();

    void addChild(std::shared_ptr<Node> child) override;
    std::string getName() const override { return name; }
    void setName(const std::string& newName) override { name = newName; }

private:
    std::string name = "RECENTLY DELETED";
};

} // namespace PresetList
