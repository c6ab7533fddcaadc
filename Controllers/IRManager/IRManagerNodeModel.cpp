/*
 * Copies impulse-response node trees and answers search and yes-or-no questions about lists of
 * nodes. The copy recurses from a root through its children and rebuilds the back links on the
 * way, so a copied tree shares no node with its source. The list tests combine one helper that
 * skips null entries with small predicates, and the search recurses through the children.
 */
#include "Controllers/IRManager/IRManagerNodeModel.h"

#include <algorithm>

bool IRManagerNodeModel::folderContainsValidFiles() const
{
    return std::any_of(childrens.begin(), childrens.end(), [](const Ptr& child) { return child && !child->isFolder; });
}

IRManagerNodePtr IRManagerNodeModel::deepCopy(const Ptr& node)
{
    if (!node)
        return nullptr;
    auto copy = std::make_shared<IRManagerNodeModel>();
    copy->name = node->name;
    copy->ext = node->ext;
    copy->uuid = node->uuid;
    copy->url = node->url;
    copy->isActive = node->isActive;
    copy->isFolder = node->isFolder;
    copy->isExpanded = node->isExpanded;
    copy->isFinal = node->isFinal;
    copy->creationDate = node->creationDate;
    copy->childrens.reserve(node->childrens.size());
    for (const auto& child : node->childrens) {
        auto childCopy = deepCopy(child);
        // `parent` is weak, so this link makes no ownership cycle; it points at the new node,
        // never into the source tree.
        childCopy->parent = copy;
        copy->childrens.push_back(std::move(childCopy));
    }
    return copy;
}

namespace IRManagerNodes {

IRManagerNodePtr firstNode(const IRManagerNodeList& nodes, const std::function<bool(const IRManagerNode&)>& predicate)
{
    for (const auto& node : nodes) {
        if (!node)
            continue;
        // A node is tested before its children, so a matching folder wins over a match inside it.
        if (predicate(*node))
            return node;
        if (auto found = firstNode(node->childrens, predicate))
            return found;
    }
    return nullptr;
}

namespace {
// Null entries count as neither kind, and an empty list gives false, so each test below is false
// for an empty selection.
bool any(const IRManagerNodeList& nodes, bool (*test)(const IRManagerNode&))
{
    return std::any_of(nodes.begin(), nodes.end(),
                       [test](const IRManagerNodePtr& node) { return node && test(*node); });
}
bool folder(const IRManagerNode& node) { return node.isFolder; }
bool file(const IRManagerNode& node) { return !node.isFolder; }
bool final(const IRManagerNode& node) { return node.isFinal; }
bool writable(const IRManagerNode& node) { return !node.isFinal; }
} // namespace

bool isContainsFoldersOnly(const IRManagerNodeList& nodes) { return any(nodes, folder) && !any(nodes, file); }
bool isContainsFilesOnly(const IRManagerNodeList& nodes) { return any(nodes, file) && !any(nodes, folder); }
bool isContainsFoldersAndFiles(const IRManagerNodeList& nodes) { return any(nodes, folder) && any(nodes, file); }
bool isContainsFactoryElementsOnly(const IRManagerNodeList& nodes)
{
    return any(nodes, final) && !any(nodes, writable);
}

} // namespace IRManagerNodes
