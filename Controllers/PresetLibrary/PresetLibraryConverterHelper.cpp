#include "Controllers/PresetLibrary/PresetLibraryConverterHelper.h"

#include "Logger.h"

namespace PresetLibraryConverterHelper {

namespace {

void appendRows(PresetList::NodeList& rows, const PresetList::NodePtr& node, bool ignoreFolds, bool keepEmpty)
{
    if (!node || node->isDeleted)
        return;
    if (!keepEmpty && node->children.empty())
        return;
    rows.push_back(node);
    if (!ignoreFolds && node->isFolded)
        return;
    for (const auto& child : node->children)
        appendRows(rows, child, ignoreFolds, keepEmpty);
}

} // namespace

PresetList::NodeList parseLibraryFlatModel(const std::weak_ptr<PresetList::Node>& root,
                                           const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds,
                                           bool keepEmpty)
{
    PresetList::NodeList rows;
    const auto top = root.lock();
    if (!top) {
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, "presetList weak pointer lost");
        return rows;
    }
    for (const auto& child : top->children)
        appendRows(rows, child, ignoreFolds, keepEmpty);
    if (const auto binNode = bin.lock(); binNode && !binNode->children.empty()) {
        rows.push_back(binNode);
        if (ignoreFolds || !binNode->isFolded)
            for (const auto& child : binNode->children)
                if (child) {
                    rows.push_back(child);
                    if (ignoreFolds || !child->isFolded)
                        for (const auto& item : child->children)
                            rows.push_back(item);
                }
    }
    return rows;
}

} // namespace PresetLibraryConverterHelper
