#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One row of the impulse-response windows' trees: a folder or WAV file on the
// computer, or a folder or IR file on the pedal. A plain record that the view
// model fills; a tree is owned from its root down through `childrens`, and
// `parent` only points back. Nodes carry no lock: a tree handed to a window
// is never changed again by the view model.
struct IRManagerNodeModel {
    using Ptr = std::shared_ptr<IRManagerNodeModel>;
    using Clock = std::chrono::system_clock;

    // Shown in the tree; a computer WAV file's name without its ".wav".
    std::string name;
    // "wav" for computer WAV files, empty for folders and every pedal node.
    std::string ext;
    // The pedal node's uuid text, or a fresh one for a computer entry.
    std::optional<std::string> uuid;
    // The path (UTF-8): a computer entry's file path, or the pedal node's
    // device path ("/ir/FOLDER/NAME"); none on the computer root.
    std::optional<std::string> url;
    // The pedal file is the active IR of the window's reverb channel.
    bool isActive = false;
    bool isFolder = false;
    // Kept for the windows; the view model never sets it.
    bool isExpanded = false;
    // Read-only pedal content: the folder "FACTORY" and its files.
    bool isFinal = false;
    // A computer entry's birth time where the file system keeps one, else
    // its modification time; none for pedal nodes.
    std::optional<Clock::time_point> creationDate;
    std::weak_ptr<IRManagerNodeModel> parent;
    std::vector<Ptr> childrens;

    // True when at least one direct child is a file.
    bool folderContainsValidFiles() const;
    // This node and all below it as new nodes; the copy's root has no parent.
    static Ptr deepCopy(const Ptr& node);
};

using IRManagerNode = IRManagerNodeModel;
using IRManagerNodePtr = IRManagerNodeModel::Ptr;
using IRManagerNodeList = std::vector<IRManagerNodePtr>;

// Questions the windows ask of a selection of nodes.
namespace IRManagerNodes {

// The first node, depth first and pre-order (a node, its whole subtree, then
// its next sibling), for which `predicate` holds; none when no node does.
IRManagerNodePtr firstNode(const IRManagerNodeList& nodes, const std::function<bool(const IRManagerNode&)>& predicate);
// At least one folder and nothing else.
bool isContainsFoldersOnly(const IRManagerNodeList& nodes);
// At least one file and no folder.
bool isContainsFilesOnly(const IRManagerNodeList& nodes);
// At least one folder and at least one file.
bool isContainsFoldersAndFiles(const IRManagerNodeList& nodes);
// At least one read-only node and no writable one.
bool isContainsFactoryElementsOnly(const IRManagerNodeList& nodes);

} // namespace IRManagerNodes
