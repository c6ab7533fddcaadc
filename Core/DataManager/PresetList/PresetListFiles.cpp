// The pedal folder listing read into preset-list nodes: a member of
// JSON_Parser that lives here, above the parsers, because it builds the list's nodes.
#include "DataManager/PresetList/PresetList.h"
#include "Json/Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"

namespace {

std::string errorText(const char* operation)
{
    return std::string("JSONException:\nJSON_Parser::") + operation + ":\n";
}

} // namespace

// Adds one level of children to the node from a listing such as {"dir":[{"fn":"A","attr":0}]}.
// Malformed JSON or a non-object throws, whereas an empty listing, a null node or a missing "dir"
// array changes nothing.
void JSON_Parser::parsFiles(const std::string& listing, const std::shared_ptr<PresetList::Node>& node)
{
    if (listing.empty() || !node)
        return;
    rapidjson::Document document;
    document.Parse(listing.c_str());
    if (document.HasParseError() || !document.IsObject())
        throw JSONException(errorText("parsFiles"));
    auto dir = document.FindMember("dir");
    if (dir == document.MemberEnd() || !dir->value.IsArray())
        return;
    const bool inFactory = node->getName() == "FACTORY";
    for (const auto& entry : dir->value.GetArray()) {
        if (!entry.IsObject())
            continue;
        auto fn = entry.FindMember("fn");
        auto attr = entry.FindMember("attr");
        // An entry lacking a text "fn" or an integer "attr" is skipped and the rest are still
        // read.
        if (fn == entry.MemberEnd() || !fn->value.IsString() || attr == entry.MemberEnd() || !attr->value.IsInt())
            continue;
        const std::string name = fn->value.GetString();
        std::shared_ptr<PresetList::Node> child;
        // Zero or negative attr means a preset, positive a folder.
        if (attr->value.GetInt() <= 0) {
            child = std::make_shared<PresetList::PresetNode>(std::make_shared<Preset>());
            child->nodeType = PresetList::PresetLeaf;
        } else {
            child = std::make_shared<PresetList::FolderNode>(DC::None);
            child->nodeType = PresetList::UserFolder;
            // A folder is marked when it is FACTORY itself or lies directly in it.
            child->isFactory = name == "FACTORY" || inFactory;
        }
        child->uuid = CoreTypes::generateUUID();
        child->parent = node;
        // Appended directly, not through addChild(), so the parent's pedal type is not stamped on
        // it.
        node->children.push_back(child);
        child->setName(name);
        // A parent path of "/A" and the name "B" give "/A/B".
        child->path = node->path + "/" + name;
    }
}
