// The pedal folder listing read into preset-list nodes: a member of
// JSON_Parser that lives here, above the parsers, because it builds the list's nodes.
#include "DataManager/PresetList/PresetList.h"
#include "Parsers/JSON_Parser.h"
#include "MidiLogger/MidiLogger.h"
#include "Models/DCPreset.h"

namespace {

std::string errorText(const char* operation)
{
    return std::string("JSONException:\nJSON_Parser::") + operation + ":\n";
}

// A name that stands for one entry of the listed folder: a child's path is
// the folder's path, "/" and the name, so a name that holds a "/" or a NUL,
// or that names the folder itself or its parent, would lead to another entry
// than the one listed.
bool isEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The name as a log line may hold it: control bytes as \xNN.
std::string shown(const std::string& name)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            text += "\\x";
            text += digits[c >> 4];
            text += digits[c & 0xF];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

} // namespace

void JSON_Parser::parsFiles(const std::string& listing, const std::shared_ptr<PresetList::Node>& node)
{
    if (listing.empty() || !node)
        return;
    rapidjson::Document document;
    JsonDepth::parse(document, listing.c_str());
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
        if (fn == entry.MemberEnd() || !fn->value.IsString() || attr == entry.MemberEnd() || !attr->value.IsInt())
            continue;
        const std::string name(fn->value.GetString(), fn->value.GetStringLength());
        if (!isEntryName(name)) {
            MidiLog::coreLog.opError_Info()
                << "The pedal listed an entry of " << node->path << " whose name is not a file name; it is left out: \""
                << shown(name) << "\"";
            continue;
        }
        std::shared_ptr<PresetList::Node> child;
        if (attr->value.GetInt() <= 0) {
            child = std::make_shared<PresetList::PresetNode>(std::make_shared<Preset>());
            child->nodeType = PresetList::PresetLeaf;
        } else {
            child = std::make_shared<PresetList::FolderNode>(DC::None);
            child->nodeType = PresetList::UserFolder;
            child->isFactory = name == "FACTORY" || inFactory;
        }
        child->uuid = CoreTypes::generateUUID();
        child->parent = node;
        node->children.push_back(child);
        child->setName(name);
        child->path = node->path + "/" + name;
    }
}
