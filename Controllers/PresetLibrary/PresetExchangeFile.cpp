#include "Controllers/PresetLibrary/PresetExchangeFile.h"

#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/PresetExport.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiProtocol.h"
#include "Json/CompactJson.h"
#include "Parsers/JSON_Parser.h"
#include "Logger.h"
#include "Models/DCPreset.h"
#include "Profiles/ModelProfile.h"
#include "Utils/StringFormatter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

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

// What the model's parser does to a document before it reads it.
bool fillsState(DC::DeviceType type) { return DC::profileOf(type).presets.fill == DC::PresetFill::StateMembers; }
bool fillsChannels(DC::DeviceType type) { return DC::profileOf(type).presets.fill == DC::PresetFill::ChannelMembers; }

// How the model's byte image holds its time (a float at the usual place for a
// model without one).
DC::PresetImageTraits imageOf(DC::DeviceType type)
{
    return DC::profileOf(type).presets.image.value_or(DC::PresetImageTraits{});
}

std::uint16_t fidpidOf(DC::DeviceType type)
{
    return static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(type));
}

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

float getFloat(std::span<const std::uint8_t> data, std::size_t at)
{
    const std::uint32_t bits =
        (static_cast<std::uint32_t>(data[at]) << 28) | (static_cast<std::uint32_t>(data[at + 1] & 0x7F) << 21) |
        (static_cast<std::uint32_t>(data[at + 2] & 0x7F) << 14) |
        (static_cast<std::uint32_t>(data[at + 3] & 0x7F) << 7) | static_cast<std::uint32_t>(data[at + 4] & 0x7F);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// F0, the maker and the model's family and product bytes: every message starts so.
Bytes frameStart(std::uint16_t fidpid)
{
    return {MidiProtocol::SysExStart,
            MidiProtocol::MakerId0,
            MidiProtocol::MakerId1,
            MidiProtocol::MakerId2,
            static_cast<std::uint8_t>(fidpid >> 8),
            static_cast<std::uint8_t>(fidpid & 0xFF)};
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

void appendPresetMessage(Bytes& bytes, const std::shared_ptr<Preset>& preset);

void appendPresets(Bytes& bytes, const PresetList::NodeList& list)
{
    // A list's messages are mostly of one size: the first one sizes the
    // bytes for the rest, which are then put in place without moving.
    bool sized = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& node = list[i];
        if (!node || node->nodeType != NodeType::PresetLeaf)
            continue;
        const auto preset = node->castIntoPresetNode()->preset;
        if (!preset)
            continue;
        const auto before = bytes.size();
        appendPresetMessage(bytes, preset);
        if (!sized && bytes.size() > before) {
            sized = true;
            bytes.reserve(bytes.size() + (list.size() - i - 1) * (bytes.size() - before));
        }
    }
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

// The first F0 or F7 from `at` on, or `end`. Both have the high bit, which a
// message's 7-bit data bytes do not: eight bytes are looked at together while
// none of them has it.
const std::uint8_t* runEnd(const std::uint8_t* at, const std::uint8_t* end)
{
    for (;;) {
        while (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            at += 8;
        }
        const auto* stop = end - at > 8 ? at + 8 : end;
        for (; at < stop; ++at)
            if (*at == MidiProtocol::SysExEnd || *at == MidiProtocol::SysExStart)
                return at;
        if (at == end)
            return end;
    }
}

bool ofMaker(const Bytes& message)
{
    return message.size() >= 6 && message[1] == MidiProtocol::MakerId0 && message[2] == MidiProtocol::MakerId1 &&
           message[3] == MidiProtocol::MakerId2;
}

std::uint16_t fidpidOf(const Bytes& message) { return static_cast<std::uint16_t>((message[4] << 8) | message[5]); }

// What a JSON-protocol message of the file's model is.
enum class JsonKind { None, Preset, BackupEntry };

JsonKind jsonKind(const Bytes& message)
{
    // The first SET of a preset, a globals entry or a meta entry after the header.
    for (std::size_t i = kLegacyOpcode; i + 1 < message.size(); ++i) {
        if (message[i] != static_cast<std::uint8_t>(CMD::SET))
            continue;
        const auto next = message[i + 1];
        if (next == static_cast<std::uint8_t>(TGT::PRESET))
            return JsonKind::Preset;
        if (next == static_cast<std::uint8_t>(TGT::CONFIG) || next == static_cast<std::uint8_t>(TGT::STORE))
            return JsonKind::BackupEntry;
    }
    return JsonKind::None;
}

// The document's own first member's "info" object, when it has one.
rapidjson::Value* infoOf(rapidjson::Value& document)
{
    if (!document.IsObject() || document.MemberCount() == 0 || !document.MemberBegin()->value.IsObject())
        return nullptr;
    auto& value = document.MemberBegin()->value;
    const auto info = value.FindMember("info");
    return info != value.MemberEnd() && info->value.IsObject() ? &info->value : nullptr;
}

std::optional<std::string_view> stringMember(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString())
        return std::nullopt;
    return std::string_view(member->value.GetString(), member->value.GetStringLength());
}

// Whether cleanName leaves the name as it is, seen at once for a name of
// printable ASCII.
bool isPlainName(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The preset JSON_Parser::parsePreset makes of a parsed document whose first
// member holds an "info" object, whose product, where it is text, the caller
// has found to be the file's model: with that model and number -1; none
// where the parser gives none.
std::shared_ptr<Preset> presetOf(rapidjson::Value& document, std::string text, DC::DeviceType type)
{
    auto& value = document.MemberBegin()->value;
    const auto state = value.FindMember("state");
    if (state == value.MemberEnd())
        return nullptr;
    // A parser that fills in members of the state raises when it is not an object.
    if (fillsState(type) && !state->value.IsObject())
        return nullptr;
    const auto& info = value.FindMember("info")->value;
    // A product that is text is one the caller has checked; the parser
    // raises on a name or product that is not text: the message is skipped.
    const auto name = stringMember(info, "name");
    if (!name || !stringMember(info, "product"))
        return nullptr;
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setName(std::string(*name), false);
    preset->engine = parseEngine(state->value, type);
    preset->setJsonParameters(std::move(text));
    preset->number = -1;
    return preset;
}

// The preset of a plain document (CompactJson's form) whose first member
// holds an "info" object with a product and a name to keep as they are, as
// the parsed document gives it below; not decided (to be read with the full
// parser) for any other.
std::optional<std::shared_ptr<Preset>> plainJsonPreset(std::string_view text, DC::DeviceType type)
{
    // A parser that rewrites the channels of its document does so first, and
    // a JQ state's channels are not of the plain form.
    if (fillsChannels(type) || DC::DeviceTypes::isJQDevice(type))
        return std::nullopt;
    // A thread keeps its reader and the storage that it sized.
    thread_local CompactJson::Document kept;
    std::unique_ptr<CompactJson::Document> own;
    CompactJson::Document& document = CompactJson::readerFor(text.size(), kept, own);
    if (!document.read(text))
        return std::nullopt;
    const auto& root = document.root();
    if (root.count == 0 || !root.members[0].value.isObject())
        return std::nullopt;
    const auto& value = root.members[0].value;
    const auto* info = CompactJson::memberOf(value, "info");
    if (!info || !info->isObject())
        return std::nullopt;
    const auto* product = CompactJson::memberOf(*info, "product");
    if (!product || !product->isString() || product->count == 0)
        return std::nullopt;
    if (DC::DeviceTypes::createPedalTypeBy(std::string(product->text())) != type)
        return nullptr;
    const auto* name = CompactJson::memberOf(*info, "name");
    if (name && name->isString() && !isPlainName(name->text()) && cleanName(std::string(name->text())) != name->text())
        return std::nullopt;
    // As presetOf makes it of the parsed document.
    const auto* state = CompactJson::memberOf(value, "state");
    if (!state)
        return nullptr;
    if (fillsState(type) && !state->isObject())
        return nullptr;
    if (!name || !name->isString())
        return nullptr;
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    preset->setName(std::string(name->text()), false);
    preset->engine = parseEngine(*state, type);
    preset->setJsonParameters(std::string(text));
    preset->number = -1;
    return preset;
}

// The preset of a message of the file's model; none when it does not parse
// or its document names another model. A document that names no model takes
// the file's, and a name with control characters or bytes that are not UTF-8
// is cleaned in the document too; otherwise the document is kept exactly as
// the file holds it. The message is parsed in place: its bytes are not kept.
std::shared_ptr<Preset> jsonPreset(Bytes& message, DC::DeviceType type, bool& renamed)
{
    if (message.size() <= kJsonText)
        return nullptr;
    if (auto plain = plainJsonPreset(
            std::string_view(reinterpret_cast<const char*>(message.data()) + kJsonText, message.size() - kJsonText),
            type))
        return std::move(*plain);
    std::string text(reinterpret_cast<const char*>(message.data()) + kJsonText, message.size() - kJsonText);
    // The values of a preset's document and the parser's own stack fit in
    // buffers on the stack; a larger document takes more from the heap.
    char values[16384];
    char stack[4096];
    rapidjson::MemoryPoolAllocator<> allocator(values, sizeof values);
    rapidjson::MemoryPoolAllocator<> stackAllocator(stack, sizeof stack);
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>, rapidjson::MemoryPoolAllocator<>>
        document(&allocator, sizeof stack / 4, &stackAllocator);
    // The text parsed up to its NUL is the whole text when it has none, and
    // that parse is the faster one; faster still in place, in the message,
    // where its texts are not copied.
    if (std::memchr(text.data(), '\0', text.size())) {
        JsonDepth::parse(document, text.c_str(), text.size());
    } else {
        message.push_back(0);
        JsonDepth::parseInsitu(document, reinterpret_cast<char*>(message.data() + kJsonText), text.size());
    }
    if (document.HasParseError())
        return nullptr;
    if (auto* info = infoOf(document)) {
        bool changed = false;
        const auto product = stringMember(*info, "product");
        if (!product || product->empty()) {
            const auto name = modelName(type);
            if (DC::DeviceTypes::createPedalTypeBy(name) != type)
                return nullptr;
            if (product)
                (*info)["product"].SetString(name.c_str(), static_cast<rapidjson::SizeType>(name.size()),
                                             document.GetAllocator());
            else
                info->AddMember("product", rapidjson::Value(name.c_str(), document.GetAllocator()),
                                document.GetAllocator());
            changed = true;
        } else if (DC::DeviceTypes::createPedalTypeBy(std::string(*product)) != type) {
            return nullptr;
        }
        if (const auto name = stringMember(*info, "name"); name && !isPlainName(*name)) {
            const auto clean = cleanName(std::string(*name));
            if (clean != *name) {
                (*info)["name"].SetString(clean.c_str(), static_cast<rapidjson::SizeType>(clean.size()),
                                          document.GetAllocator());
                changed = renamed = true;
            }
        }
        if (changed)
            text = writeCompactJson(document);
        // The document parsed above gives the preset as the parser would, for
        // every model whose parser does not rewrite the document before it
        // reads the engine: no second and third parse.
        if (!fillsChannels(type))
            return presetOf(document, std::move(text), type);
    }
    auto preset = JSON_Parser::parsePreset(text, type);
    if (!preset || preset->deviceType != type)
        return nullptr;
    preset->setJsonParameters(text);
    preset->number = -1;
    return preset;
}

std::string legacyName(std::span<const std::uint8_t> data, bool& renamed)
{
    std::string name(data.begin() + static_cast<long>(kNameFirst), data.begin() + static_cast<long>(kNameEnd));
    while (!name.empty() && name.back() == '\0')
        name.pop_back();
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (auto& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            c = '?';
            renamed = true;
        }
    return name;
}

std::shared_ptr<Preset> legacyPreset(const Bytes& message, DC::DeviceType type, bool& renamed)
{
    if (message.size() <= kLegacyOpcode || message[kLegacyOpcode] != MidiProtocol::Opcode::SetPreset)
        return nullptr;
    const std::span<const std::uint8_t> data(message.data() + kLegacyOpcode, message.size() - kLegacyOpcode);
    if (data.size() < kLegacyData)
        return nullptr;
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    bool cleaned = false;
    preset->setName(legacyName(data, cleaned), false);
    float time = 0;
    const auto image = imageOf(type);
    const auto at = static_cast<std::size_t>(image.timeAt);
    if (image.time == DC::ImageTime::IntegerGroups) {
        time = static_cast<float>((data[at] << 14) + (data[at + 1] << 7) + data[at + 2]);
    } else {
        time = getFloat(data, at);
        const int word = ((data[37] & 0x7F) << 7) | (data[38] & 0x7F);
        if (!(std::fabs(static_cast<float>(word) - time) <= 1.0f))
            time = static_cast<float>(word);
    }
    // The document is written once, with the message's time in it.
    JSON_Parser::parseLegacyPreset(preset, data, &time);
    preset->number = -1;
    renamed = cleaned;
    return preset;
}

} // namespace

namespace {

// The preset's message put at the end of the bytes; nothing when there is none.
void appendPresetMessage(Bytes& bytes, const std::shared_ptr<Preset>& preset)
{
    if (!preset)
        return;
    const auto type = static_cast<DC::DeviceType>(preset->deviceType);
    const auto fidpid = fidpidOf(type);
    const int number = std::max(preset->number.load(), 0);
    if (!DC::profileOf(type).presets.image) {
        // Only 7-bit bytes may stand inside a system-exclusive message. The
        // documents the library keeps are 7-bit text already and go as they are.
        const auto document = preset->getJsonParameters();
        if (isSevenBitText(document)) {
            PresetExport::appendSlotMessage(bytes, fidpid, number, document);
            return;
        }
        const auto text = sevenBitDocument(document);
        if (text.empty()) {
            Util::Logger::getInstance().addLog(Util::LoggerTag::Debug,
                                               "export: a preset whose document is not JSON is left out");
            return;
        }
        PresetExport::appendSlotMessage(bytes, fidpid, number, text);
        return;
    }
    Bytes image;
    // The image and the time come from one parse of the document.
    float time = 0;
    try {
        image = JSON_Parser::dataFromJSON(preset, true, &time);
    } catch (const std::exception& error) {
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, error.what());
        return;
    }
    if (image.size() < kImageSize)
        return;
    const auto traits = imageOf(type);
    const auto at = static_cast<std::size_t>(traits.timeAt);
    if (traits.time == DC::ImageTime::IntegerGroups) {
        const auto t = static_cast<std::int64_t>(time);
        image[at] = static_cast<std::uint8_t>((t >> 14) & 0x7F);
        image[at + 1] = static_cast<std::uint8_t>((t >> 7) & 0x7F);
        image[at + 2] = static_cast<std::uint8_t>(t & 0x7F);
    } else {
        putFloat(image, at, time);
    }
    DC::LegacyPedal::appendExportFrame(bytes, fidpid, static_cast<std::uint16_t>(number), image);
}

} // namespace

Bytes presetMessage(const std::shared_ptr<Preset>& preset)
{
    Bytes bytes;
    appendPresetMessage(bytes, preset);
    return bytes;
}

Bytes globalMessage(std::uint16_t fidpid, int position, std::uint8_t value)
{
    auto bytes = frameStart(fidpid);
    bytes.insert(bytes.end(), {MidiProtocol::Opcode::SetGlobals, 0x01, static_cast<std::uint8_t>(position & 0x7F),
                               value, value, MidiProtocol::SysExEnd});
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

void Reader::feed(const std::uint8_t* data, std::size_t size)
{
    const auto* end = data + size;
    for (const auto* at = data; at < end;) {
        if (!inMessage_) {
            // Bytes outside messages belong to none.
            at = static_cast<const std::uint8_t*>(std::memchr(at, MidiProtocol::SysExStart, end - at));
            if (!at)
                return;
            current_.assign(1, MidiProtocol::SysExStart);
            inMessage_ = true;
            pendingStart_.reset();
            ++at;
            continue;
        }
        // The data bytes up to the next F0 or F7 go in at once.
        const auto* run = runEnd(at, end);
        current_.insert(current_.end(), at, run);
        at = run;
        // The maker's header inside a message: the message before it was cut short.
        if (pendingStart_ && current_.size() >= *pendingStart_ + 4) {
            const auto start = *pendingStart_;
            pendingStart_.reset();
            if (current_[start + 1] == MidiProtocol::MakerId0 && current_[start + 2] == MidiProtocol::MakerId1 &&
                current_[start + 3] == MidiProtocol::MakerId2) {
                Bytes next(current_.begin() + static_cast<long>(start), current_.end());
                current_.resize(start);
                take(false);
                current_ = std::move(next);
            }
        }
        if (at == end)
            return;
        const auto byte = *at++;
        if (byte == MidiProtocol::SysExEnd) {
            take(true);
            inMessage_ = false;
            continue;
        }
        if (kavrinth_) {
            take(false);
            current_.assign(1, byte);
            continue;
        }
        // An F0 in a message: the next three bytes tell whether it starts
        // one (an F0 before it, with fewer than three bytes after it, did not).
        pendingStart_ = current_.size();
        current_.push_back(byte);
    }
}

void Reader::take(bool whole)
{
    if (!ofMaker(current_))
        return;
    const auto fidpid = fidpidOf(current_);
    if (!model_) {
        // The file's model is that of its first message of the maker.
        model_ = fidpid;
        const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
        modelKnown_ = type != DC::None && DC::DeviceTypes::FidPidFromType(type) == fidpid;
        kavrinth_ = modelKnown_ && isKavrinth(fidpid);
    }
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(*model_);
    if (kavrinth_ && current_.size() > kLegacyOpcode && current_[kLegacyOpcode] == MidiProtocol::Opcode::SetGlobals)
        return;
    if (!kavrinth_ && jsonKind(current_) == JsonKind::BackupEntry)
        return;
    if (!whole || !modelKnown_ || fidpid != *model_ || (!kavrinth_ && jsonKind(current_) != JsonKind::Preset)) {
        ++read_.skipped;
        return;
    }
    try {
        bool renamed = false;
        auto preset = kavrinth_ ? legacyPreset(current_, type, renamed) : jsonPreset(current_, type, renamed);
        if (!preset) {
            ++read_.skipped;
            return;
        }
        read_.renamed += renamed ? 1 : 0;
        read_.presets.push_back(std::move(preset));
    } catch (const std::exception& error) {
        ++read_.skipped;
        Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, error.what());
    }
}

Read Reader::finish()
{
    if (inMessage_)
        take(false);
    inMessage_ = false;
    current_.clear();
    pendingStart_.reset();
    Read out = std::move(read_);
    read_ = {};
    model_.reset();
    modelKnown_ = kavrinth_ = false;
    return out;
}

Read read(const Bytes& bytes)
{
    Reader reader;
    reader.feed(bytes.data(), bytes.size());
    return reader.finish();
}

std::vector<std::shared_ptr<Preset>> readPresets(const Bytes& bytes) { return read(bytes).presets; }

namespace {

// Opens a regular file no larger than an exchange file may be; its size.
std::optional<std::uintmax_t> openExchangeFile(const std::string& path, std::ifstream& in)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > MaximumFileSize)
        return std::nullopt;
    in.open(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

} // namespace

std::optional<Read> readFile(const std::string& path, const std::function<bool(double)>& progress)
{
    std::ifstream in;
    const auto size = openExchangeFile(path, in);
    if (!size)
        return std::nullopt;
    const auto total = static_cast<double>(std::max<std::uintmax_t>(*size, 1));
    // A file up to a piece's size is read at once, with a byte more asked for
    // to see its end, into a buffer of that size, left as it comes.
    constexpr std::uintmax_t kPiece = 1u << 20;
    const auto pieceSize = static_cast<std::size_t>(std::min(kPiece, *size + 1));
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
    Reader reader;
    std::uintmax_t done = 0;
    if (progress && !progress(0.0))
        return std::nullopt;
    while (in) {
        in.read(piece.get(), static_cast<std::streamsize>(pieceSize));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        reader.feed(reinterpret_cast<const std::uint8_t*>(piece.get()), got);
        done += got;
        if (progress && !progress(std::min(1.0, static_cast<double>(done) / total)))
            return std::nullopt;
    }
    if (in.bad())
        return std::nullopt;
    return reader.finish();
}

std::optional<Bytes> readFile(const std::string& path)
{
    std::ifstream in;
    if (!openExchangeFile(path, in))
        return std::nullopt;
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

namespace {

// The length of the UTF-8 sequence at `at` (at most `left` bytes), or 0 when
// no well-formed one starts there: no overlong forms, no surrogates, nothing
// past U+10FFFF.
std::size_t sequenceAt(const unsigned char* at, std::size_t left, std::uint32_t& point)
{
    const unsigned char lead = at[0];
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (length > left)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (at[i] & 0x3F);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

// Every byte that is not part of a well-formed UTF-8 sequence, and with
// `controls` every control character too, becomes "?".
std::string replaced(const std::string& text, bool controls)
{
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t point = 0;
        const auto length = sequenceAt(bytes + i, text.size() - i, point);
        if (length == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        if (controls && (point < 0x20 || (point >= 0x7F && point <= 0x9F)))
            out.push_back('?');
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

} // namespace

std::string cleanName(const std::string& name) { return replaced(name, true); }

std::string sevenBitDocument(const std::string& json)
{
    // The documents the library keeps are 7-bit text already, which is
    // UTF-8 and needs no escapes: they go as they are, not rewritten.
    if (isSevenBitText(json))
        return json;
    const auto text = sevenBitJson(replaced(json, false));
    return isSevenBitText(text) ? text : std::string();
}

} // namespace PresetExchangeFile
