#include "Controllers/PresetLibrary/PresetExchangeFile.h"

#include "BackupManager/Backup.h"
#include "BackupManager/BackupManager.h"
#include "DeviceManager/DCDevice/PresetExport.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiProtocol.h"
#include "Json/Parsers/JSON_Parser.h"
#include "Logger.h"
#include "Models/DCPreset.h"
#include "Utils/StringFormatter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using PresetList::NodeType;

namespace PresetExchangeFile {

namespace {

constexpr std::size_t kImageSize = 642;
// A JSON-protocol frame's text starts here; the header before it is fixed.
constexpr std::size_t kJsonText = 15;
// Offsets into a Kavrinth-platform preset message's data (from its opcode on),
// which stands for the preset image with the opcode in place of image byte 0.
constexpr std::size_t kLegacyOpcode = 6;
constexpr std::size_t kLegacyData = 643;
constexpr std::size_t kNameFirst = 626;
constexpr std::size_t kNameEnd = 642;

bool isKavrinth(std::uint16_t fidpid) { return MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Kavrinth); }

std::uint16_t fidpidOf(DC::DeviceType type) { return static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(type)); }

// The five 7-bit groups of a float's 32 bits, most significant first.
void putFloat(Bytes& image, std::size_t at, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    image[at] = static_cast<std::uint8_t>(bits >> 28);
    image[at + 1] = static_cast<std::uint8_t>((bits >> 21) & 0x7F);
    image[at + 2] = static_cast<std::uint8_t>((bits >> 14) & 0x7F);
    image[at + 3] = static_cast<std::uint8_t>((bits >> 7) & 0x7F);
    image[at + 4] = static_cast<std::uint8_t>(bits & 0x7F);
}

float getFloat(const Bytes& data, std::size_t at)
{
    const std::uint32_t bits = (static_cast<std::uint32_t>(data[at]) << 28) |
                               (static_cast<std::uint32_t>(data[at + 1] & 0x7F) << 21) |
                               (static_cast<std::uint32_t>(data[at + 2] & 0x7F) << 14) |
                               (static_cast<std::uint32_t>(data[at + 3] & 0x7F) << 7) |
                               static_cast<std::uint32_t>(data[at + 4] & 0x7F);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// F0, the maker and the model's family and product bytes: every message starts so.
Bytes frameStart(std::uint16_t fidpid)
{
    return {MidiProtocol::SysExStart, MidiProtocol::MakerId0, MidiProtocol::MakerId1, MidiProtocol::MakerId2,
            static_cast<std::uint8_t>(fidpid >> 8), static_cast<std::uint8_t>(fidpid & 0xFF)};
}

// The JSON-protocol frame's header with command SET and the given target.
Bytes jsonHeader(std::uint16_t fidpid, TGT target)
{
    auto bytes = frameStart(fidpid);
    bytes.insert(bytes.end(), {MidiProtocol::JsonFrame, MidiProtocol::AllDevices, static_cast<std::uint8_t>(CMD::SET),
                               static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(IDX::CURRENT), 0, 0, 0, 0});
    return bytes;
}

void append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

std::string modelName(DC::DeviceType type) { return DC::DeviceTypes::getName(type, false); }

// A suggested name as a file name; the model's name when nothing usable is left.
std::string suggested(const std::string& name, DC::DeviceType type)
{
    const auto base = PresetExport::fileBaseName(name);
    return base.empty() ? modelName(type) : base;
}

void appendPresets(Bytes& bytes, const PresetList::NodeList& list)
{
    for (const auto& node : list)
        if (node && node->nodeType == NodeType::PresetLeaf)
            if (const auto preset = node->castIntoPresetNode()->preset)
                append(bytes, presetMessage(preset));
}

void appendBackup(Bytes& bytes, const std::shared_ptr<PresetList::BackupNode>& node)
{
    const auto backup = node->getBackup();
    if (!backup)
        return;
    if (!backup->data) {
        try {
            BackupManager::fillBackupData(backup);
        } catch (const std::exception& error) {
            Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, error.what());
        }
    }
    const auto fidpid = fidpidOf(node->getPedalType());
    if (isKavrinth(fidpid)) {
        if (!backup->data)
            return;
        const auto globals = HexString::hex_string_to_vector(backup->data->globals);
        for (std::size_t i = 0; i < globals.size(); ++i)
            append(bytes, globalMessage(fidpid, static_cast<int>(i), globals[i]));
        return;
    }
    for (const auto& entry : BackupManager::getMetaList(backup))
        append(bytes, metaEntryMessage(fidpid, entry));
    for (const auto& entry : BackupManager::getGlobalsList(backup))
        append(bytes, globalsEntryMessage(fidpid, entry));
}

// The messages of a file: from each F0 up to, not including, the next F7.
// In a Kavrinth-platform file an F0 inside a message starts a new one.
std::vector<Bytes> messagesOf(const Bytes& bytes, bool restartAtStart)
{
    std::vector<Bytes> messages;
    Bytes current;
    bool inMessage = false;
    for (const auto byte : bytes) {
        if (byte == MidiProtocol::SysExStart && (!inMessage || restartAtStart)) {
            current.assign(1, byte);
            inMessage = true;
        } else if (inMessage && byte == MidiProtocol::SysExEnd) {
            messages.push_back(std::move(current));
            current.clear();
            inMessage = false;
        } else if (inMessage) {
            current.push_back(byte);
        }
    }
    return messages;
}

bool ofMaker(const Bytes& message)
{
    return message.size() >= 6 && message[1] == MidiProtocol::MakerId0 && message[2] == MidiProtocol::MakerId1 &&
           message[3] == MidiProtocol::MakerId2;
}

std::uint16_t fidpidOf(const Bytes& message)
{
    return static_cast<std::uint16_t>((message[4] << 8) | message[5]);
}

std::shared_ptr<Preset> jsonPreset(const Bytes& message, DC::DeviceType type)
{
    if (message.size() <= kJsonText)
        return nullptr;
    // Its kind: the first SET of a preset, a globals entry or a meta entry
    // after the header; a backup's entries have no effect on an import.
    std::optional<std::uint8_t> target;
    for (std::size_t i = kLegacyOpcode; i + 1 < message.size() && !target; ++i) {
        const auto next = message[i + 1];
        if (message[i] == static_cast<std::uint8_t>(CMD::SET) &&
            (next == static_cast<std::uint8_t>(TGT::PRESET) || next == static_cast<std::uint8_t>(TGT::CONFIG) ||
             next == static_cast<std::uint8_t>(TGT::STORE)))
            target = next;
    }
    if (target != static_cast<std::uint8_t>(TGT::PRESET))
        return nullptr;
    const std::string text(message.begin() + static_cast<long>(kJsonText), message.end());
    auto preset = JSON_Parser::parsePreset(text, type);
    if (!preset)
        return nullptr;
    // The document is kept exactly as the file holds it.
    preset->setJsonParameters(text);
    preset->number = -1;
    return preset;
}

std::string legacyName(const Bytes& data)
{
    std::string name(data.begin() + static_cast<long>(kNameFirst), data.begin() + static_cast<long>(kNameEnd));
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (auto& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    return name;
}

std::shared_ptr<Preset> legacyPreset(const Bytes& message, DC::DeviceType type)
{
    if (message.size() <= kLegacyOpcode || message[kLegacyOpcode] != MidiProtocol::Opcode::SetPreset)
        return nullptr;
    const Bytes data(message.begin() + static_cast<long>(kLegacyOpcode), message.end());
    if (data.size() < kLegacyData)
        return nullptr;
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setName(legacyName(data), false);
    float time = 0;
    if (type == DC::Cendral) {
        time = static_cast<float>((data[69] << 14) + (data[70] << 7) + data[71]);
    } else {
        time = getFloat(data, type == DC::Parrow ? 65 : 69);
        const int word = ((data[37] & 0x7F) << 7) | (data[38] & 0x7F);
        if (!(std::fabs(static_cast<float>(word) - time) <= 1.0f))
            time = static_cast<float>(word);
    }
    JSON_Parser::parseLegacyPreset(preset, data);
    preset->setTime(time);
    preset->number = -1;
    return preset;
}

} // namespace

Bytes presetMessage(const std::shared_ptr<Preset>& preset)
{
    if (!preset)
        return {};
    const auto type = static_cast<DC::DeviceType>(preset->deviceType);
    const auto fidpid = fidpidOf(type);
    const int number = std::max(preset->number.load(), 0);
    if (type != DC::Tessaly && type != DC::Parrow && type != DC::Cendral)
        return PresetExport::slotMessage(fidpid, number, preset->getJsonParameters());
    Bytes image;
    try {
        image = JSON_Parser::dataFromJSON(preset, true);
    } catch (const std::exception& error) {
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, error.what());
        return {};
    }
    if (image.size() < kImageSize)
        return {};
    const float time = preset->getTime();
    if (type == DC::Cendral) {
        const auto t = static_cast<std::int64_t>(time);
        image[69] = static_cast<std::uint8_t>((t >> 14) & 0x7F);
        image[70] = static_cast<std::uint8_t>((t >> 7) & 0x7F);
        image[71] = static_cast<std::uint8_t>(t & 0x7F);
    } else {
        putFloat(image, type == DC::Parrow ? 65 : 69, time);
    }
    return DC::LegacyPedal::exportFrame(fidpid, static_cast<std::uint16_t>(number), image);
}

Bytes globalMessage(std::uint16_t fidpid, int position, std::uint8_t value)
{
    auto bytes = frameStart(fidpid);
    bytes.insert(bytes.end(), {MidiProtocol::Opcode::SetGlobals, 0x01, static_cast<std::uint8_t>(position & 0x7F), value,
                               value, MidiProtocol::SysExEnd});
    return bytes;
}

Bytes globalsEntryMessage(std::uint16_t fidpid, const std::string& entry)
{
    auto bytes = jsonHeader(fidpid, TGT::CONFIG);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.push_back(MidiProtocol::SysExEnd);
    return bytes;
}

Bytes metaEntryMessage(std::uint16_t fidpid, const std::string& entry)
{
    auto bytes = jsonHeader(fidpid, TGT::STORE);
    const std::string wrapped = "{\"POS:\"" + entry + "}";
    bytes.insert(bytes.end(), wrapped.begin(), wrapped.end());
    bytes.push_back(MidiProtocol::SysExEnd);
    return bytes;
}

Export exportNodes(const PresetList::NodeList& nodes)
{
    Export out;
    if (nodes.empty() || !nodes.front())
        return out;
    const auto& first = nodes.front();
    if (nodes.size() > 1) {
        appendPresets(out.bytes, nodes);
        if (!out.bytes.empty())
            out.name = suggested(modelName(first->getPedalType()), first->getPedalType());
        return out;
    }
    switch (first->nodeType) {
    case NodeType::PedalFolder: {
        // Every node below it, childless folders included, folding ignored.
        const auto list = first->getFlatPresentation(false, true, true, false);
        appendPresets(out.bytes, list);
        if (!list.empty() && !out.bytes.empty())
            out.name = suggested(modelName(first->getPedalType()), first->getPedalType());
        break;
    }
    case NodeType::UserFolder:
        appendPresets(out.bytes, first->getChilds());
        if (!first->children.empty() && !out.bytes.empty())
            out.name = suggested(first->getName(), first->getPedalType());
        break;
    case NodeType::BackupFolder:
        appendPresets(out.bytes, first->getChilds());
        if (first->children.size() > 1) {
            appendBackup(out.bytes, first->castIntoBackupNode());
            out.name = suggested(first->getName(), first->getPedalType());
        }
        break;
    case NodeType::PresetLeaf:
        appendPresets(out.bytes, nodes);
        out.name = suggested(first->getName(), first->getPedalType());
        break;
    default:
        break;
    }
    return out;
}

std::vector<std::shared_ptr<Preset>> readPresets(const Bytes& bytes)
{
    std::vector<std::shared_ptr<Preset>> presets;
    // The file's model is that of its first message of the maker.
    std::optional<std::uint16_t> model;
    for (const auto& message : messagesOf(bytes, false))
        if (ofMaker(message)) {
            model = fidpidOf(message);
            break;
        }
    if (!model)
        return presets;
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(*model);
    if (type == DC::None || DC::DeviceTypes::FidPidFromType(type) != *model)
        return presets;
    const bool kavrinth = isKavrinth(*model);
    for (const auto& message : messagesOf(bytes, kavrinth)) {
        if (!ofMaker(message) || fidpidOf(message) != *model)
            continue;
        try {
            auto preset = kavrinth ? legacyPreset(message, type) : jsonPreset(message, type);
            if (preset)
                presets.push_back(std::move(preset));
        } catch (const std::exception& error) {
            Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, error.what());
        }
    }
    return presets;
}

std::optional<Bytes> readFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > MaximumFileSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace PresetExchangeFile
