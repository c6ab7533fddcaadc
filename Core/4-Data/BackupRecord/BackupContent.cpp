// The readers of a stored backup's content, the data file the backup store
// wrote beside its index.
#include "BackupRecord/Backup.h"

#include "BackupRecord/BackupMapper.h"
#include "Json/PayloadWriter.h"
#include "Json/RapidJson.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using rapidjson::Value;

// One settings item, {"name":value}, as the pedal takes it: 7-bit JSON from
// the payload writer, letters beyond ASCII as \u escapes. A text, number,
// boolean, object or array is written as itself; null as "".
std::string settingsItem(const std::string& name, const Value& value)
{
    PayloadWriter out;
    out.startObject().key(name);
    if (value.IsNull())
        out.string("");
    else
        out.value(value);
    out.endObject();
    return out.text();
}

// Turns the text of a JSON object into one item per setting. With expandArray and an array as
// first member, the array's elements are the settings: {"list":[{"a":1},{"b":2}]} gives {"a":1}
// and {"b":2}. Otherwise the object's own members are.
std::vector<std::string> settingsList(const std::string& source, bool expandArray)
{
    rapidjson::Document document;
    JsonDepth::parse(document, source.c_str());
    if (source.empty() || document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
        return {};
    std::vector<std::string> items;
    // Reading the first member is valid only because empty objects have returned above.
    const Value& first = document.MemberBegin()->value;
    if (expandArray && first.IsArray()) {
        for (const auto& element : first.GetArray()) {
            // Only the first member of an element is used; elements that are empty or not objects
            // are skipped.
            if (!element.IsObject() || element.MemberCount() == 0)
                continue;
            const auto& member = *element.MemberBegin();
            items.push_back(
                settingsItem(std::string(member.name.GetString(), member.name.GetStringLength()), member.value));
        }
        return items;
    }
    for (const auto& member : document.GetObject())
        items.push_back(
            settingsItem(std::string(member.name.GetString(), member.name.GetStringLength()), member.value));
    return items;
}

} // namespace

bool Backup::fillBackupData(const std::shared_ptr<Backup>& backup)
{
    if (!backup)
        return false;
    const std::string content = Backup::readStoredFile(backup->dataPath);
    if (content.empty())
        return false;
    rapidjson::Document document;
    JsonDepth::parse(document, content.c_str());
    if (document.HasParseError() || !document.IsObject())
        return false;
    // Failures up to here leave the backup's earlier content in place; from here on it is
    // replaced, even if the format is then rejected.
    backup->data = std::make_shared<BackupData>();
    auto format = document.FindMember("format");
    // A missing format, or one that is not an integer, counts as 0: "1" as a text selects format
    // 0, while the number 2 throws.
    backup->data->format = format != document.MemberEnd() && format->value.IsInt() ? format->value.GetInt() : 0;
    if (backup->data->format == 0)
        BackupMapper::MIDI_RC::parseData(backup, backup->data, document);
    else if (backup->data->format == 1)
        BackupMapper::Kavrinth::parseData(backup, backup->data, document);
    else
        throw std::invalid_argument("Wrong backup data format");
    return true;
}

std::vector<std::string> Backup::getGlobalsList(const std::shared_ptr<Backup>& backup)
{
    if (!backup || !backup->data)
        return {};
    // The globals may be wrapped in an array, so it is expanded; the meta object is listed as it
    // is. The hexadecimal globals of format 1 are no JSON object and give an empty list.
    return settingsList(backup->data->globals, true);
}

std::vector<std::string> Backup::getMetaList(const std::shared_ptr<Backup>& backup)
{
    if (!backup || !backup->data)
        return {};
    return settingsList(backup->data->meta, false);
}

// Binary mode keeps the bytes as stored. A missing file and an empty one both give an empty
// string, which fillBackupData reports as nothing read.
std::string Backup::readStoredFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream content;
    content << in.rdbuf();
    return in.bad() ? std::string() : content.str();
}
