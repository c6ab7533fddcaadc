#pragma once

#include "BackupRecord/Backup.h"
#include "Json/RapidJson.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Writers and readers of a backup's data file. The writers fill an empty
// object and derive the backup's preset names and keys by preset number.
namespace BackupMapper {

using NameMap = std::map<std::int32_t, std::string>;

namespace Kavrinth {
void storeData(const std::shared_ptr<BackupData>& data, rapidjson::Document& document, NameMap& presetKeys,
               NameMap& presetsList);
void parseData(const std::shared_ptr<Backup>& backup, const std::shared_ptr<BackupData>& data,
               const rapidjson::Value& document);
} // namespace Kavrinth

namespace MIDI_RC {
void storeData(const std::shared_ptr<BackupData>& data, rapidjson::Document& document, NameMap& presetKeys,
               NameMap& presetsList);
void parseData(const std::shared_ptr<Backup>& backup, const std::shared_ptr<BackupData>& data,
               const rapidjson::Value& document);
} // namespace MIDI_RC

// Hexadecimal numbers separated by white space, up to the first item that is not one.
std::vector<std::uint8_t> bytesFromHexText(const std::string& text);

} // namespace BackupMapper
