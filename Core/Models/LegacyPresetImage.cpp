// The legacy byte image of a preset and its JSON document: the conversion
// members of JSON_Parser_Legacy that read or fill a Preset. They live on the
// Models floor, above the parsers, because they need the preset record.
#include "Json/Parsers/Extracted/JSON_Parser_Legacy.h"

#include "Json/Parsers/JSONException.h"
#include "Json/RapidJson.h"
#include "Models/DCPreset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace {

using rapidjson::Value;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The document text is appended to these prefixes, so the message shows the input that failed.
const char* const kDataError = "JSONException:\nJSON_Parser_Legacy::dataFromJSON:\n";
const char* const kTimeError = "JSONException:\nJSON_Parser_Legacy::parseTimeFromJSON:\n";

// Row of the model in LegacyPresetStruct::PotsLayout. The -1 for other models must be tested
// before indexing; imageOf skips the knobs on it, while parseLegacyPreset has already returned,
// because modelWord knows the same three models.
int knobRow(DC::DeviceType type)
{
    switch (type) {
    case DC::Cendral:
        return 0;
    case DC::Tessaly:
        return 1;
    case DC::Parrow:
        return 2;
    default:
        return -1;
    }
}

const char* modelWord(DC::DeviceType type)
{
    switch (type) {
    case DC::Tessaly:
        return "Tessaly";
    case DC::Parrow:
        return "Parrow";
    case DC::Cendral:
        return "Cendral";
    default:
        return nullptr;
    }
}

// A float from five 7-bit groups, most significant first (the first holds bits 28 to 31).
float floatFromGroups(const std::vector<std::uint8_t>& image, std::size_t at)
{
    // Four bits and four times seven make the full 32. The groups 3, 0x7C, 0, 0, 0 give
    // 0x3F800000, which is 1.0f. Five bytes are read from `at`, so the caller must have checked
    // the size.
    std::uint32_t pattern = (static_cast<std::uint32_t>(image[at] & 0x0F) << 28) |
                            (static_cast<std::uint32_t>(image[at + 1] & 0x7F) << 21) |
                            (static_cast<std::uint32_t>(image[at + 2] & 0x7F) << 14) |
                            (static_cast<std::uint32_t>(image[at + 3] & 0x7F) << 7) |
                            static_cast<std::uint32_t>(image[at + 4] & 0x7F);
    float value;
    // Copying the bytes reinterprets the pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

std::uint32_t floatPattern(float value)
{
    std::uint32_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    return pattern;
}

std::int64_t truncatedTime(float value)
{
    // Converting a float outside the 64-bit range, or NaN, to an integer is undefined. The bound
    // lies a little below 2^63, about 9.22e18, and what it refuses becomes 0.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18f)
        return 0;
    return static_cast<std::int64_t>(value);
}

// The bytes as a JSON array of numbers, the text the writer's own array of
// Int values would be, put straight into its buffer (a document holds close
// to six hundred): the writer is told of a value, which writes the comma
// before it and counts it, and the text follows.
void writeBytes(Writer& writer, rapidjson::StringBuffer& buffer, const std::vector<std::uint8_t>& image,
                std::size_t from, std::size_t count)
{
    // Inside an object this also writes the colon after the key. Without it the writer would still
    // be waiting for a value, and the next key would be taken for one.
    writer.RawValue("", 0, rapidjson::kArrayType);
    // Two brackets, and up to three digits and a comma for each byte. For the bytes 5 and 120 that
    // reserves 10 characters; "[5,120]" uses 7, and the closing Pop gives back 3.
    const std::size_t most = 2 + count * 4;
    char* const first = buffer.Push(most);
    char* out = first;
    *out++ = '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            *out++ = ',';
        const unsigned value = image[from + i];
        if (value >= 100)
            *out++ = static_cast<char>('0' + value / 100);
        if (value >= 10)
            *out++ = static_cast<char>('0' + value / 10 % 10);
        *out++ = static_cast<char>('0' + value % 10);
    }
    *out++ = ']';
    buffer.Pop(most - static_cast<std::size_t>(out - first));
}

void key(Writer& writer, const char* name) { writer.Key(name); }

// A member looked up without a presence test.
const Value& need(const Value& object, const char* name)
{
    // The exception thrown here is a plain runtime_error; the public members catch it and turn it
    // into a JSONException carrying the document.
    auto it = object.FindMember(name);
    if (it == object.MemberEnd())
        throw std::runtime_error("missing member");
    return it->value;
}

std::int32_t needInt(const Value& value)
{
    if (!value.IsInt())
        throw std::runtime_error("not an integer");
    return value.GetInt();
}

const Value* findInt(const Value& object, const char* name)
{
    auto it = object.FindMember(name);
    // Absent and not a 32-bit integer look the same to the caller, so optional fields of the wrong
    // type are skipped, where needInt would throw.
    return it != object.MemberEnd() && it->value.IsInt() ? &it->value : nullptr;
}

// Keeps the low seven bits, since image bytes have the top bit clear: 200 becomes 72. Going
// through the unsigned type makes negatives well defined, so -1 becomes 127.
std::uint8_t seven(std::int64_t value) { return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0x7F); }

std::string writeCompact(const Value& value)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The three time members as updatePresetTime leaves them for `time`; left as
// they are where it would leave the document unchanged.
void applyTime(float time, std::int64_t& t, std::int64_t& timeInt, std::int64_t& extraTime)
{
    // Negative, infinite and NaN times leave the three values alone. updatePresetTime throws for
    // the last two, but here the image's own values are the fallback.
    if (time < 0 || !std::isfinite(time))
        return;
    const double rounded = std::round(static_cast<double>(time));
    if (rounded > static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return;
    // `t` gets the rounded time, while the other two carry the exact bits of the float, split at
    // bit 14. For 500.0f the pattern is 0x43FA0000, so timeInt is 69608 and extraTime 0.
    const std::uint32_t pattern = floatPattern(time);
    t = static_cast<std::int64_t>(rounded);
    timeInt = pattern / 16384;
    extraTime = pattern % 16384;
}

// A document of the plain form this file writes, read without the full
// parser: objects, arrays of integers, integers of 32 bits, texts without
// escapes or control characters, true, false and null, with JSON's
// whitespace between them. Anything else (a fraction, an exponent, a wider
// integer, an escape, a NUL, an array of anything but integers) is not taken:
// the caller reads such a document with the full parser.
struct CompactMember;
// One parsed value; `kind` tells which of the other fields holds it. The texts are views into the
// source string, so nothing here may outlive that string.
struct CompactValue {
    enum class Kind : std::uint8_t { Int, String, Literal, Array, Object };
    // true, false and null all stay Literal without recording which one was read, because the
    // image is built from integers, texts, arrays and objects.
    Kind kind = Kind::Literal;
    std::int32_t number = 0;
    std::string_view text;
    std::vector<std::int32_t> items;
    // CompactMember is still incomplete here, which std::vector permits as long as it is completed
    // before the vector is used. The reverse order would not compile, since CompactMember holds a
    // CompactValue directly.
    std::vector<CompactMember> members;
};
struct CompactMember {
    std::string_view key;
    CompactValue value;
};

// A recursive-descent reader over one cursor, at_, which the helpers advance past what they
// accept. A false from any of them abandons the whole read and leaves root_ partly filled, so
// root() is meaningful after a successful read. Use a new object for each text: a second read
// would add its members to those of the first.
class CompactDocument {
public:
    // Whether `text` (which must outlive this) is a document of that form
    // whose root is an object.
    bool read(const std::string& text)
    {
        // The full parser is given a C string and stops at the first NUL; leaving such a text to
        // it keeps its verdict the one that counts.
        if (std::memchr(text.data(), '\0', text.size()))
            return false;
        at_ = text.data();
        end_ = at_ + text.size();
        skip();
        if (!value(root_, 0) || root_.kind != CompactValue::Kind::Object)
            return false;
        skip();
        // Anything but whitespace after the closing brace refuses the document.
        return at_ == end_;
    }
    const CompactValue& root() const { return root_; }

private:
    // Bounds the recursion between value and object. The root is at depth 0, and a value at depth
    // 17 is refused; arrays hold integers and add no depth.
    static constexpr int kDeepest = 16;

    void skip()
    {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }
    bool literal(const char* word, std::size_t length)
    {
        // The length is tested first so that the comparison stays inside the text. A longer word
        // such as "truex" passes here but fails in object(), which then expects a comma or brace.
        if (static_cast<std::size_t>(end_ - at_) < length || std::memcmp(at_, word, length) != 0)
            return false;
        at_ += length;
        return true;
    }
    bool string(std::string_view& out)
    {
        // Expects the cursor on the opening quote and steps over it. With escapes refused, the
        // characters between the quotes are the value itself, so a view suffices and nothing is
        // decoded.
        const char* first = ++at_;
        while (at_ < end_ && *at_ != '"') {
            if (*at_ == '\\' || static_cast<unsigned char>(*at_) < 0x20)
                return false;
            ++at_;
        }
        if (at_ == end_)
            return false;
        out = std::string_view(first, static_cast<std::size_t>(at_ - first));
        ++at_;
        return true;
    }
    bool integer(std::int32_t& out)
    {
        // Reads the current character at once, so the caller must have made sure the text has not
        // ended.
        const bool negative = *at_ == '-';
        if (negative)
            ++at_;
        if (at_ == end_ || *at_ < '0' || *at_ > '9')
            return false;
        std::int64_t value = 0;
        int digits = 0;
        if (*at_ == '0') {
            // "-0" reads as a fraction-less zero in some parsers and not in others.
            if (negative)
                return false;
            ++at_;
            digits = 1;
        } else {
            while (at_ < end_ && *at_ >= '0' && *at_ <= '9') {
                // Ten digits are enough for any 32-bit value and cannot overflow the 64-bit sum.
                // 2147483648 passes this test and is refused by the range check below, while
                // -2147483648 is accepted.
                if (++digits > 10)
                    return false;
                value = value * 10 + (*at_++ - '0');
            }
        }
        // A digit can follow here after a leading zero, as in "07"; the other characters would
        // make the number a fraction or give it an exponent.
        if (at_ < end_ && ((*at_ >= '0' && *at_ <= '9') || *at_ == '.' || *at_ == 'e' || *at_ == 'E'))
            return false;
        if (negative)
            value = -value;
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return false;
        out = static_cast<std::int32_t>(value);
        return true;
    }
    bool value(CompactValue& out, int depth)
    {
        if (at_ == end_ || depth > kDeepest)
            return false;
        switch (*at_) {
        case '{':
            out.kind = CompactValue::Kind::Object;
            return object(out, depth);
        case '[':
            out.kind = CompactValue::Kind::Array;
            return array(out);
        case '"':
            out.kind = CompactValue::Kind::String;
            return string(out.text);
        case 't':
            return literal("true", 4);
        case 'f':
            return literal("false", 5);
        case 'n':
            return literal("null", 4);
        // Whatever starts no other kind is tried as a number, and integer() refuses it unless it
        // begins with a digit or a minus sign and a digit.
        default:
            out.kind = CompactValue::Kind::Int;
            return integer(out.number);
        }
    }
    bool array(CompactValue& out)
    {
        ++at_;
        skip();
        if (at_ < end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        // Integers only, so the first "]" ends the array, and each but the
        // last takes two characters at least.
        const auto* close = static_cast<const char*>(std::memchr(at_, ']', static_cast<std::size_t>(end_ - at_)));
        if (!close)
            return false;
        // Exact for the writer's own form: "1,2,3" has five characters, and 5 / 2 + 1 reserves
        // three items. Spaces or longer numbers merely reserve more than is needed.
        out.items.reserve(static_cast<std::size_t>(close - at_) / 2 + 1);
        for (;;) {
            std::int32_t item = 0;
            // The plain form first: digits without a sign, up to a comma or the end.
            const char* digits = at_;
            std::uint32_t value = 0;
            // Nine digits stay below 2^31, so neither the sum nor the later cast can overflow. The
            // loop stops at `close` at the latest, so the character tested next can be read.
            while (at_ < close && *at_ >= '0' && *at_ <= '9' && at_ - digits < 9)
                value = value * 10 + static_cast<std::uint32_t>(*at_++ - '0');
            if (at_ > digits && (*at_ == ',' || *at_ == ']') && (*digits != '0' || at_ - digits == 1)) {
                out.items.push_back(static_cast<std::int32_t>(value));
            } else {
                // Signs, inner spaces and ten-digit numbers start over from the first character.
                // With 1234567890 the quick loop stops before the last digit, finds no comma or
                // bracket there, and integer() then reads the number whole.
                at_ = digits;
                skip();
                if (at_ == end_ || !integer(item))
                    return false;
                out.items.push_back(item);
                skip();
            }
            if (at_ == end_)
                return false;
            if (*at_ == ']') {
                ++at_;
                return true;
            }
            // After a comma another item must follow: in "[1,]" the next round finds the bracket
            // where a digit should be and refuses the document.
            if (*at_++ != ',')
                return false;
            skip();
        }
    }
    bool object(CompactValue& out, int depth)
    {
        ++at_;
        skip();
        if (at_ < end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        // The documents written by parseLegacyPreset have 19 members at the root, so 32 avoids
        // moving the values while it fills.
        out.members.reserve(depth == 0 ? 32 : 8);
        for (;;) {
            skip();
            if (at_ == end_ || *at_ != '"')
                return false;
            // The reference stays valid while the value is read, because nested calls grow the new
            // member's own vectors and not out.members.
            CompactMember& member = out.members.emplace_back();
            if (!string(member.key))
                return false;
            skip();
            if (at_ == end_ || *at_++ != ':')
                return false;
            skip();
            if (!value(member.value, depth + 1))
                return false;
            skip();
            if (at_ == end_)
                return false;
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            // Following a comma, the loop demands a quote, so a trailing comma before the brace is
            // refused.
            if (*at_++ != ',')
                return false;
        }
    }

    const char* at_ = nullptr;
    const char* end_ = nullptr;
    CompactValue root_;
};

// The lookups the image is built with, on both kinds of document. A member
// is the first of that name, as rapidjson's FindMember gives it.
const Value* memberOf(const Value& object, const char* name)
{
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
// These small overloads, and their twins for CompactValue further down, give imageOf and timeOf
// one vocabulary, so both readers share the same conversion code. A change in one set needs its
// match in the other.
bool isObject(const Value& value) { return value.IsObject(); }
bool isArray(const Value& value) { return value.IsArray(); }
bool isString(const Value& value) { return value.IsString(); }
bool isInt64(const Value& value) { return value.IsInt64(); }
std::int64_t int64Of(const Value& value) { return value.GetInt64(); }
std::int32_t intOf(const Value& value) { return value.GetInt(); }
std::size_t arraySize(const Value& value) { return value.Size(); }
// A rapidjson array can hold anything, so each element is checked and a wrong one throws. The
// compact twin needs no check, since its arrays were refused unless they held integers.
std::int32_t elementInt(const Value& array, std::size_t i) { return needInt(array[static_cast<rapidjson::SizeType>(i)]); }
std::string stringOf(const Value& value) { return value.GetString(); }

const CompactValue* memberOf(const CompactValue& object, const char* name)
{
    const std::string_view wanted(name);
    // Repeated keys stay in the vector, and searching from the front makes the first one count.
    for (const auto& member : object.members)
        if (member.key == wanted)
            return &member.value;
    return nullptr;
}
bool isObject(const CompactValue& value) { return value.kind == CompactValue::Kind::Object; }
bool isArray(const CompactValue& value) { return value.kind == CompactValue::Kind::Array; }
bool isString(const CompactValue& value) { return value.kind == CompactValue::Kind::String; }
// Integers here have 32 bits, so they pass as 64-bit ones too; a document with a wider number has
// gone to the full parser.
bool isInt64(const CompactValue& value) { return value.kind == CompactValue::Kind::Int; }
std::int64_t int64Of(const CompactValue& value) { return value.number; }
std::int32_t intOf(const CompactValue& value) { return value.number; }
std::size_t arraySize(const CompactValue& value) { return value.items.size(); }
std::int32_t elementInt(const CompactValue& array, std::size_t i) { return array.items[i]; }
std::string stringOf(const CompactValue& value) { return std::string(value.text); }
const CompactValue& need(const CompactValue& object, const char* name)
{
    const CompactValue* found = memberOf(object, name);
    if (!found)
        throw std::runtime_error("missing member");
    return *found;
}
std::int32_t needInt(const CompactValue& value)
{
    if (value.kind != CompactValue::Kind::Int)
        throw std::runtime_error("not an integer");
    return value.number;
}
const CompactValue* findInt(const CompactValue& object, const char* name)
{
    const CompactValue* found = memberOf(object, name);
    return found && found->kind == CompactValue::Kind::Int ? found : nullptr;
}

// The preset's time as getPresetTime reads it from its parsed document.
template <class V>
float timeOf(const V& document, DC::DeviceType type)
{
    // Tessaly's exact float is put together from its two halves: 69608 * 16384 + 0 is 0x43FA0000,
    // or 500.0f. A missing or non-integer half gives 0. Other models use the whole number in
    // "time".
    if (type == DC::Tessaly) {
        const V* ti = memberOf(document, "time_int");
        const V* et = memberOf(document, "extra_time");
        if (!ti || !et || !isInt64(*ti) || !isInt64(*et))
            return 0;
        const auto pattern = static_cast<std::uint32_t>(int64Of(*ti) * 16384 + int64Of(*et));
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        return value;
    }
    if (const V* t = findInt(document, "time"))
        return static_cast<float>(intOf(*t));
    return 0;
}

// The preset image of a parsed document (a rapidjson value or a compact
// document's root): Document -> image of 642 bytes, and the preset's time as
// getPresetTime reads it.
template <class V>
std::vector<std::uint8_t> imageOf(const V& document, const Preset& preset, bool usePresetName, float* time)
{
    // Fields missing from the document keep this zero. The size is the name's offset, 626, plus
    // its 16 characters.
    std::vector<std::uint8_t> image(642, 0);
    const auto type = static_cast<DC::DeviceType>(preset.deviceType);
    const std::int32_t number = preset.number;
    if (time)
        *time = timeOf(document, type);

    const int row = knobRow(type);
    const V* knob = memberOf(document, "knob");
    if (row >= 0 && knob && isObject(*knob)) {
        // Once there is a knob object, all eight names of the row are required: a missing or
        // non-integer one throws and fails the conversion, unlike the optional fields below.
        for (int i = 0; i < 8; ++i)
            image[4 + i] = seven(needInt(need(*knob, LegacyPresetStruct::PotsLayout[row][i].name.c_str())));
    }
    // The document's member merely decides whether the number is written; its value comes from the
    // record. Number 300 becomes the bytes 2 and 44, and -1 becomes 127 and 127.
    if (findInt(document, "preset_numer")) {
        const std::uint16_t n = static_cast<std::uint16_t>(number);
        image[1] = static_cast<std::uint8_t>((n / 128) % 128);
        image[2] = static_cast<std::uint8_t>(n % 128);
    }
    // Stays -1 without an integer "effect_type"; the parameters are then skipped, because their
    // names depend on the engine.
    std::int32_t engine = -1;
    if (const V* effect = findInt(document, "effect_type")) {
        engine = intOf(*effect);
        image[3] = seven(engine);
    }
    const V* param = memberOf(document, "param");
    if (param && isObject(*param) && engine >= 0) {
        // A parameter's position in this list, not its place in the document, picks its byte.
        // Names that the document lacks leave their byte 0.
        const auto list = LegacyPresetStruct::getParamsStruct(type, engine);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (const V* v = findInt(*param, list[i].name.c_str()))
                image[20 + i] = seven(intOf(*v));
    }
    if (const V* v = findInt(document, "msbpm"))
        image[36] = seven(intOf(*v));
    if (const V* v = findInt(document, "time")) {
        // Two 7-bit groups hold 14 bits: 500 becomes 3 and 116, while 16384 wraps to 0.
        const std::uint16_t t = static_cast<std::uint16_t>(intOf(*v));
        image[37] = static_cast<std::uint8_t>((t / 128) % 128);
        image[38] = static_cast<std::uint8_t>(t % 128);
    }
    auto copyArray = [&](const char* name, std::size_t at, std::size_t limit) {
        const V* array = memberOf(document, name);
        if (!array || !isArray(*array))
            return;
        // Elements past the limit are ignored, which keeps a long array out of the next field; a
        // short one leaves zeros behind it.
        const std::size_t size = arraySize(*array);
        for (std::size_t i = 0; i < size && i < limit; ++i)
            image[at + i] = seven(elementInt(*array, i));
    };
    copyArray("exp_pedal", 39, 24);
    if (const V* v = findInt(document, "knob_time_adjust"))
        image[63] = seven(intOf(*v));
    if (const V* v = findInt(document, "tap_count"))
        image[64] = seven(intOf(*v));
    if (const V* v = findInt(document, "parampot_assignment")) {
        const auto p = static_cast<std::uint32_t>(intOf(*v));
        image[65] = static_cast<std::uint8_t>((p / 128) % 128);
        image[66] = static_cast<std::uint8_t>(p % 128);
    }
    if (const V* v = findInt(document, "tap_type"))
        image[67] = seven(intOf(*v));
    if (const V* v = findInt(document, "fast_slow"))
        image[68] = seven(intOf(*v));
    // Three groups hold 21 bits, enough for a float pattern divided by 16384, which needs 18. For
    // 69608 the bytes are 4, 31 and 104.
    if (const V* v = findInt(document, "time_int")) {
        const auto p = static_cast<std::uint32_t>(intOf(*v));
        image[69] = static_cast<std::uint8_t>((p / 16384) % 128);
        image[70] = static_cast<std::uint8_t>((p / 128) % 128);
        image[71] = static_cast<std::uint8_t>(p % 128);
    }
    if (const V* v = findInt(document, "extra_time")) {
        const auto p = static_cast<std::uint32_t>(intOf(*v));
        image[72] = static_cast<std::uint8_t>((p / 128) % 128);
        image[73] = static_cast<std::uint8_t>(p % 128);
    }
    copyArray("extra_1", 74, 40);
    // The blocks adjoin: extra_1 fills bytes 74 to 113 and extra_2 bytes 114 to 623, right before
    // the preset type.
    copyArray("extra_2", 114, 510);
    if (const V* v = findInt(document, "preset_type"))
        image[624] = seven(intOf(*v));
    // May be absent, but if present it must be an integer, or the conversion throws.
    if (const V* revision = memberOf(document, "preset_revision"))
        image[625] = seven(needInt(*revision));

    const V* holder = nullptr;
    auto hasName = [](const V& object) {
        const V* n = memberOf(object, "name");
        return n && isString(*n);
    };
    // The name is looked for in "info" first, then in an object keyed by the preset's number, such
    // as "12". If neither has a text name, the 16 name bytes stay zero and are not filled with
    // spaces.
    const V* info = memberOf(document, "info");
    if (info && isObject(*info) && hasName(*info)) {
        holder = info;
    } else {
        const V* numbered = memberOf(document, std::to_string(number).c_str());
        if (numbered && isObject(*numbered) && hasName(*numbered))
            holder = numbered;
    }
    if (holder) {
        // Even with usePresetName the document must contain a name for anything to be written.
        // getName locks the record's mutex, so it must not be held here.
        const std::string name = usePresetName ? preset.getName() : stringOf(*memberOf(*holder, "name"));
        for (std::size_t k = 0; k < 16; ++k) {
            // "Hall" is followed by twelve spaces, and longer names are cut at 16. Bytes outside
            // printable ASCII become spaces one by one, so a two-byte UTF-8 character gives two.
            const unsigned char c = k < name.size() ? static_cast<unsigned char>(name[k]) : ' ';
            image[626 + k] = c >= 0x20 && c <= 0x7E ? c : ' ';
        }
    }
    return image;
}

void parseObject(rapidjson::Document& document, const std::string& text)
{
    document.Parse(text.c_str());
    // Refusing other roots here matters because looking up a member in something that is not an
    // object is an assertion failure in rapidjson.
    if (document.HasParseError() || !document.IsObject())
        throw std::runtime_error("not an object");
}

} // namespace

// Writes the document in one pass, straight from the image bytes, and stores it at the very end,
// so a refused image leaves the record as it was. The name and number come from the record, not
// the image. getName and setJsonParameters take the mutex, so the caller must not hold it.
void JSON_Parser_Legacy::parseLegacyPreset(const std::shared_ptr<Preset>& preset,
                                           const std::vector<std::uint8_t>& image, const float* newTime)
{
    if (!preset)
        return;
    const auto type = static_cast<DC::DeviceType>(preset->deviceType);
    const char* word = modelWord(type);
    // Models other than the three legacy ones are left alone without an error. Past this point the
    // knob row is valid too.
    if (!word)
        return;
    // Must come before the first byte is read, as the indexing below is unchecked.
    if (image.size() < kLegacyImageMinimum)
        throw JSONException("JSONException:\nJSON_Parser_Legacy::parseLegacyPreset:\nimage of " +
                            std::to_string(image.size()) + " bytes is too short");
    const LegacyPresetLayout& layout = legacyLayout();
    const int row = knobRow(type);
    const int knobCount = type == DC::Tessaly ? 7 : 8;
    const auto& b = image;
    const std::int32_t engine = b[layout.effectType.offset];

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    key(writer, "info");
    writer.StartObject();
    key(writer, "product");
    writer.String(word);
    key(writer, "name");
    writer.String(preset->getName());
    key(writer, "format");
    writer.Int(1);
    writer.EndObject();

    key(writer, "knob");
    writer.StartObject();
    for (int i = 0; i < knobCount; ++i) {
        writer.Key(LegacyPresetStruct::PotsLayout[row][i].name.c_str());
        writer.Int(b[layout.knobs.offset + i]);
    }
    key(writer, "Type encoder");
    writer.Int(engine);
    writer.EndObject();

    key(writer, "effect_type");
    // imageOf takes the engine from this member, and the parameter names on both sides depend on
    // it.
    writer.Int(engine);
    preset->engine = engine;

    key(writer, "param");
    writer.StartObject();
    const auto params = LegacyPresetStruct::getParamsStruct(type, engine);
    for (std::size_t i = 0; i < params.size(); ++i) {
        writer.Key(params[i].name.c_str());
        writer.Int(b[layout.params.offset + i]);
    }
    writer.EndObject();

    key(writer, "msbpm");
    writer.Int(b[layout.msBpm.offset]);

    float time = 0;
    std::int64_t timeInteger = 0;
    std::int64_t timeInt = 0;
    std::int64_t extraTime = 0;
    // Cendral stores its time as a whole number in three 7-bit groups, so 0, 3, 116 is 500; the
    // other two store a float. The values set in these branches survive only if applyTime refuses
    // the time, for instance a negative one.
    if (type == DC::Cendral) {
        const std::int64_t t = b[69] * 16384 + b[70] * 128 + b[71];
        time = static_cast<float>(t);
        timeInteger = t;
        timeInt = t;
        extraTime = b[72] * 128 + b[73];
    } else if (type == DC::Parrow) {
        time = floatFromGroups(b, layout.parrow.time.offset);
        timeInteger = truncatedTime(time);
        timeInt = b[65] * 16384 + b[66] * 128 + b[67];
        extraTime = b[68] * 128 + b[69];
    } else {
        time = floatFromGroups(b, layout.tessaly.time.offset);
        timeInteger = truncatedTime(time);
        timeInt = b[69] * 16384 + b[70] * 128 + b[71];
        extraTime = b[72] * 128 + b[73];
    }
    // The image's time, then the caller's, as setTime would write them.
    applyTime(time, timeInteger, timeInt, extraTime);
    // Applied second, so the caller's time wins. One that applyTime refuses leaves the image's
    // time in place.
    if (newTime)
        applyTime(*newTime, timeInteger, timeInt, extraTime);
    key(writer, "time");
    writer.Int64(timeInteger);
    key(writer, "exp_pedal");
    writeBytes(writer, buffer, b, layout.expPedal.offset, layout.expPedal.size);
    key(writer, "knob_time_adjust");
    writer.Int(b[layout.knobTimeAdjust.offset]);
    key(writer, "tap_count");
    writer.Int(b[layout.tapCount.offset]);
    key(writer, "parampot_assignment");
    writer.Int(b[65] * 128 + b[66]);
    key(writer, "tap_type");
    writer.Int(b[layout.cendral.tapType.offset]);
    key(writer, "fast_slow");
    writer.Int(b[layout.cendral.fastSlow.offset]);
    key(writer, "time_int");
    writer.Int64(timeInt);
    key(writer, "extra_time");
    writer.Int64(extraTime);
    key(writer, "extra_1");
    writeBytes(writer, buffer, b, layout.cendral.extra1.offset, layout.cendral.extra1.size);
    key(writer, "extra_2");
    writeBytes(writer, buffer, b, layout.cendral.extra2.offset, layout.cendral.extra2.size);
    key(writer, "preset_type");
    writer.Int(b[layout.presetType.offset]);
    key(writer, "preset_revision");
    writer.Int(b[layout.presetRevision.offset]);
    key(writer, "preset_numer");
    writer.Int(preset->number);
    writer.EndObject();

    preset->setJsonParameters(std::string(buffer.GetString(), buffer.GetSize()));
}

std::vector<std::uint8_t> JSON_Parser_Legacy::dataFromJSON(const std::shared_ptr<Preset>& preset, bool usePresetName,
                                                          float* time)
{
    // The compact reader's views point into this copy, and the error message needs it as well, so
    // it is declared outside the try block.
    const std::string text = preset ? preset->getJsonParameters() : std::string();
    try {
        // Thrown inside the block so that a null preset also reaches the caller as a
        // JSONException, with no document text after the prefix.
        if (!preset)
            throw std::runtime_error("no preset");
        // The documents this file writes are read by the compact reader; any
        // other goes through the full parser, with the same result.
        CompactDocument compact;
        if (compact.read(text))
            return imageOf(compact.root(), *preset, usePresetName, time);
        rapidjson::Document document;
        parseObject(document, text);
        return imageOf(static_cast<const Value&>(document), *preset, usePresetName, time);
    } catch (const JSONException&) {
        // JSONException is itself a std::exception; without this clause the next one would wrap it
        // a second time.
        throw;
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

void JSON_Parser_Legacy::parseShortLegacyPreset(const std::shared_ptr<Preset>&, const std::vector<std::uint8_t>&) {}

// Reads and stores the document without locking, so the caller has to hold the record's mutex. The
// three time members must already exist. The document is stored last, so a failure leaves it
// unchanged.
void JSON_Parser_Legacy::updatePresetTime(Preset& preset, float time)
{
    if (time < 0)
        return;
    const std::string text = preset.getJsonParametersUnsafe();
    try {
        // NaN passes the negative test above, since every ordered comparison with it is false, and
        // is stopped here together with infinity.
        if (!std::isfinite(time))
            throw std::runtime_error("time out of range");
        rapidjson::Document document;
        parseObject(document, text);
        Value& t = const_cast<Value&>(need(document, "time"));
        Value& ti = const_cast<Value&>(need(document, "time_int"));
        Value& et = const_cast<Value&>(need(document, "extra_time"));
        const double rounded = std::round(static_cast<double>(time));
        if (rounded > static_cast<double>(std::numeric_limits<std::int64_t>::max()))
            throw std::runtime_error("time out of range");
        const std::uint32_t pattern = floatPattern(time);
        // "time" is rounded while the other two keep the exact value: 2.5 stores 3, with 65664 and
        // 0 beside it, from which getPresetTime returns 2.5 for a Tessaly preset.
        t.SetInt64(static_cast<std::int64_t>(rounded));
        ti.SetUint(pattern / 16384);
        et.SetUint(pattern % 16384);
        preset.setJsonParametersUnsafe(writeCompact(document));
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

float JSON_Parser_Legacy::getPresetTime(const Preset& preset)
{
    const std::string text = preset.getJsonParametersUnsafe();
    // A preset without a document has time 0; text that is not a JSON object throws instead.
    if (text.empty())
        return 0;
    try {
        rapidjson::Document document;
        parseObject(document, text);
        if (preset.deviceType == DC::Tessaly) {
            const Value& ti = need(document, "time_int");
            const Value& et = need(document, "extra_time");
            if (!ti.IsInt64() || !et.IsInt64())
                return 0;
            const auto pattern = static_cast<std::uint32_t>(ti.GetInt64() * 16384 + et.GetInt64());
            float value;
            std::memcpy(&value, &pattern, sizeof value);
            return value;
        }
        // A time that is absent or does not fit in 32 bits reads as 0.
        if (const Value* t = findInt(document, "time"))
            return static_cast<float>(t->GetInt());
        return 0;
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

std::uint16_t JSON_Parser_Legacy::parseTimeFromJSON(const std::shared_ptr<Preset>& preset)
{
    // A null preset gives an empty text, which fails to parse and throws, so the code further down
    // can rely on `preset`.
    const std::string text = preset ? preset->getJsonParameters() : std::string();
    try {
        rapidjson::Document document;
        parseObject(document, text);
        auto it = document.FindMember("time");
        if (it == document.MemberEnd() || !it->value.IsInt())
            return 0;
        const std::int32_t value = it->value.GetInt();
        if (value == 0) {
            it->value.SetInt(1);
            preset->setJsonParameters(writeCompact(document));
        }
        // Keeps the low 16 bits, so a time of 70000 is returned as 4464.
        return static_cast<std::uint16_t>(value);
    } catch (const std::exception&) {
        throw JSONException(kTimeError + text);
    }
}
