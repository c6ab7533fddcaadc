// The legacy byte image of a preset and its JSON document: the conversion
// members of JSON_Parser_Legacy that read or fill a Preset. They live on the
// Models floor, above the parsers, because they need the preset record.
#include "Parsers/Extracted/JSON_Parser_Legacy.h"

#include "Json/CompactJson.h"
#include "Parsers/JSONException.h"
#include "Json/RapidJson.h"
#include "Json/ValueAccess.h"
#include "Models/DCPreset.h"
#include "Profiles/ModelProfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace {

using rapidjson::Value;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Heads the errors of updatePresetTime and getPresetTime too, not only those of dataFromJSON. The
// document's text is appended to it, except for a null preset, where it stands alone.
const char* const kDataError = "JSONException:\nJSON_Parser_Legacy::dataFromJSON:\n";
const char* const kTimeError = "JSONException:\nJSON_Parser_Legacy::parseTimeFromJSON:\n";

// The byte image the model keeps its presets in; none for a model of JSON documents.
const DC::PresetImageTraits* imageTraits(DC::DeviceType type)
{
    // Bound by reference on purpose: the pointer returned leads to what the profile holds, and the
    // address of a local copy would be dead on return.
    const auto& image = DC::profileOf(type).presets.image;
    return image ? &*image : nullptr;
}

// Row of the knob names in PotsLayout, or -1 for a model without an image, which imageOf tests
// before it indexes the table.
int knobRow(DC::DeviceType type)
{
    const auto* image = imageTraits(type);
    return image ? image->knobRow : -1;
}

// A float from five 7-bit groups, most significant first (the first holds bits 28 to 31).
float floatFromGroups(std::span<const std::uint8_t> image, std::size_t at)
{
    // The masks drop the bits a group cannot carry, so 4 + 4 * 7 bits fill the 32 exactly. The
    // groups 3, 124, 0, 0, 0 give 0x3F800000, which is 1.0.
    std::uint32_t pattern = (static_cast<std::uint32_t>(image[at] & 0x0F) << 28) |
                            (static_cast<std::uint32_t>(image[at + 1] & 0x7F) << 21) |
                            (static_cast<std::uint32_t>(image[at + 2] & 0x7F) << 14) |
                            (static_cast<std::uint32_t>(image[at + 3] & 0x7F) << 7) |
                            static_cast<std::uint32_t>(image[at + 4] & 0x7F);
    float value;
    // The bits are copied, not converted; memcpy does that without breaking the aliasing rules.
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
    // Casting a float that does not fit the integer is undefined, so NaN, the infinities and
    // anything from 9.0e18 up, a little under 2^63, become 0. Other values lose their fraction
    // towards zero: -2.7 gives -2.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18f)
        return 0;
    return static_cast<std::int64_t>(value);
}

// Each byte's decimal digits, as a JSON number, and a comma after them.
struct ByteDigits {
    // Room for three digits and the comma, with no terminating zero.
    char text[4];
    // Counts the comma as well, so it is the distance the writer moves on.
    std::uint8_t length;
};
// Built at compile time and indexed by the byte's value: 7 holds "7," with length 2, and 205 holds
// "205," with length 4. Unused places stay zero.
constexpr auto kByteDigits = [] {
    std::array<ByteDigits, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        auto& entry = table[value];
        if (value >= 100)
            entry.text[entry.length++] = static_cast<char>('0' + value / 100);
        if (value >= 10)
            entry.text[entry.length++] = static_cast<char>('0' + value / 10 % 10);
        entry.text[entry.length++] = static_cast<char>('0' + value % 10);
        entry.text[entry.length++] = ',';
    }
    return table;
}();

// A document's text exactly as rapidjson's Writer writes it: compact, and
// with the Writer's escapes (a backslash before a quote, a backslash, or b f
// n r t for those control characters, u00XX in capitals for the other ones,
// and every other byte as it is). A legacy document is a fixed set of
// members, close to six hundred of them numbers of a byte: they are put
// straight into a buffer that the thread keeps, and the document is made of
// it at its size.
// A member's name that needs no escapes, as the document's own names are:
// seen to when the program is compiled.
struct PlainName {
    // Being consteval, a throw reached here is a compile error and not an exception. N counts the
    // literal's terminating zero, hence N - 1. The view points at the literal and copies nothing.
    template <std::size_t N>
    consteval PlainName(const char (&name)[N]) : text(name, N - 1)
    {
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\')
                throw "a name that needs escapes";
    }
    std::string_view text;
};

// Appends members in the order of the calls. The caller keeps the grammar: a key before each value
// inside an object, and every object closed. All instances of a thread share one buffer, so a
// second one started before the first has given up its text would write over it.
class DocumentText {
public:
    DocumentText()
    {
        thread_local std::string kept;
        // What an earlier document left is not cleared. Writing starts again at position 0 and
        // text() stops at at_, so the old bytes are never read.
        text_ = &kept;
        // The string's size serves as the room available, not as the length of the text; it grows
        // and is not shrunk here.
        if (text_->size() < 4096)
            text_->resize(4096);
    }

    void startObject()
    {
        char* out = room(2);
        if (comma_)
            *out++ = ',';
        *out++ = '{';
        at_ = static_cast<std::size_t>(out - text_->data());
        // The first member of a new object takes no comma before it; endObject sets the flag again
        // for whatever follows the object.
        comma_ = false;
    }
    void endObject()
    {
        *room(1) = '}';
        ++at_;
        comma_ = true;
    }
    void key(PlainName name)
    {
        // The four extra bytes are the comma, two quotes and the colon.
        char* out = room(4 + name.text.size());
        if (comma_)
            *out++ = ',';
        *out++ = '"';
        std::memcpy(out, name.text.data(), name.text.size());
        out += name.text.size();
        *out++ = '"';
        *out++ = ':';
        at_ = static_cast<std::size_t>(out - text_->data());
        // The value comes right after the colon, so an object started now must not write a comma
        // first.
        comma_ = false;
    }
    // A name from the tables, escaped as any text would be.
    void escapedKey(const std::string& name)
    {
        char* out = room(4 + 6 * name.size());
        if (comma_)
            *out++ = ',';
        out = quoted(out, name);
        *out++ = ':';
        at_ = static_cast<std::size_t>(out - text_->data());
        comma_ = false;
    }
    void string(std::string_view value)
    {
        // No comma is written here or in number and bytes: the key before the value has already
        // dealt with it.
        char* out = quoted(room(2 + 6 * value.size()), value);
        at_ = static_cast<std::size_t>(out - text_->data());
        comma_ = true;
    }
    void number(std::int64_t value)
    {
        // The longest 64-bit number, the lowest negative one, takes 20 characters, so to_chars
        // cannot run out of room and its error code is not looked at.
        char* out = room(24);
        out = std::to_chars(out, out + 24, value).ptr;
        at_ = static_cast<std::size_t>(out - text_->data());
        comma_ = true;
    }
    // The bytes as an array of numbers.
    void bytes(std::span<const std::uint8_t> values)
    {
        // Each number's four bytes are copied whole, the last one's too.
        char* const first = room(2 + values.size() * 4 + 4);
        char* out = first;
        *out++ = '[';
        const std::uint8_t* value = values.data();
        const std::uint8_t* const last = value + values.size();
        // Each round takes as many groups of four single digits as it can, then one number from
        // the table, and tries the groups again.
        while (value < last) {
            // Four numbers of one digit at once, "d,d,d,d,", as runs of
            // zeros often are.
            while (std::endian::native == std::endian::little && last - value >= 4) {
                std::uint32_t four;
                std::memcpy(&four, value, sizeof four);
                // The first test leaves bytes of 0 to 15, the second sorts out 10 to 15: 9 + 6 is
                // 15 and passes, 10 + 6 is 16 and sets a high bit. After the first test no sum
                // exceeds 21, so nothing carries into the next byte.
                if ((four & 0xF0F0F0F0u) != 0 || ((four + 0x06060606u) & 0xF0F0F0F0u) != 0)
                    break;
                // Moves the four digits to the even bytes of eight, leaving the odd ones free for
                // commas. The OR with 0x30 then makes each digit its character, so 1, 0, 0, 5
                // become "1,0,0,5,".
                const std::uint64_t spread = (four & 0xFFull) | ((four & 0xFF00ull) << 8) |
                                             ((four & 0xFF0000ull) << 16) | ((four & 0xFF000000ull) << 24);
                // Little-endian bytes: a digit, a comma, four times over.
                const std::uint64_t text = spread | 0x2C302C302C302C30ull;
                std::memcpy(out, &text, sizeof text);
                out += 8;
                value += 4;
            }
            // The groups of four may have used up the values; the table lookup below would then
            // read past the end.
            if (value == last)
                break;
            const auto& entry = kByteDigits[*value++];
            // A fixed four-byte copy is done whatever the length; the next number or the bracket
            // overwrites the surplus, since the position moves on by the length alone.
            std::memcpy(out, entry.text, sizeof entry.text);
            out += entry.length;
        }
        // The last comma, or the opening bracket's place when there is none.
        if (!values.empty())
            --out;
        *out++ = ']';
        at_ += static_cast<std::size_t>(out - first);
        comma_ = true;
    }
    // Copies just the bytes written, so the result does not depend on the shared buffer
    // afterwards.
    std::string text() const { return std::string(text_->data(), at_); }

private:
    // Where the next `size` bytes go.
    char* room(std::size_t size)
    {
        // At least doubles, so repeated appends stay cheap: with 4000 of 4096 bytes used, a
        // request for 200 gives 8192. Growing may move the buffer, so a pointer from here holds
        // only until the next call. The position is not advanced; the caller does that once it has
        // written.
        if (text_->size() - at_ < size)
            text_->resize(std::max(2 * text_->size(), at_ + size));
        return text_->data() + at_;
    }
    // Writes without checking for space: the caller must have reserved two bytes for the quotes
    // and six for each byte of text. Returns the place after the closing quote.
    static char* quoted(char* out, std::string_view text)
    {
        static constexpr char hex[] = "0123456789ABCDEF";
        *out++ = '"';
        for (const char byte : text) {
            // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a
            // control character.
            const auto c = static_cast<unsigned char>(byte);
            if (c >= 0x20 && c != '"' && c != '\\') {
                *out++ = byte;
                continue;
            }
            *out++ = '\\';
            switch (c) {
            case '"':
            case '\\':
                *out++ = byte;
                break;
            case '\b':
                *out++ = 'b';
                break;
            case '\f':
                *out++ = 'f';
                break;
            case '\n':
                *out++ = 'n';
                break;
            case '\r':
                *out++ = 'r';
                break;
            case '\t':
                *out++ = 't';
                break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = hex[c >> 4];
                *out++ = hex[c & 0x0F];
            }
        }
        *out++ = '"';
        return out;
    }

    // Not owned: it points at the thread's buffer.
    std::string* text_ = nullptr;
    // Length of the text so far, and the place of the next byte.
    std::size_t at_ = 0;
    // Whether the next key or object has to be set off by a comma.
    bool comma_ = false;
};

// A member looked up without a presence test.
const Value& need(const Value& object, const char* name)
{
    auto it = object.FindMember(name);
    // The error ends the whole conversion; the public methods that call this turn it into a
    // JSONException carrying the document's text.
    if (it == object.MemberEnd())
        throw std::runtime_error("missing member");
    return it->value;
}

std::int32_t needInt(const Value& value)
{
    // Holds for whole numbers within 32 bits. A value written as 3.0 was parsed as a double and is
    // refused.
    if (!value.IsInt())
        throw std::runtime_error("not an integer");
    return value.GetInt();
}

// The lenient counterpart of need and needInt: a member that is absent and one that is no 32-bit
// integer both give null, and the caller leaves its field as it was.
const Value* findInt(const Value& object, const char* name)
{
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt() ? &it->value : nullptr;
}

// Goes through the unsigned type so that negative values are well defined: -1 gives 127, and 200
// gives 72.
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
    // NaN compares false with 0, so it needs the second test.
    if (time < 0 || !std::isfinite(time))
        return;
    const double rounded = std::round(static_cast<double>(time));
    if (rounded > static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return;
    const std::uint32_t pattern = floatPattern(time);
    t = static_cast<std::int64_t>(rounded);
    // The top 18 bits of the pattern go into one member and the low 14 into the other. A time of
    // 0.1, pattern 0x3DCCCCCD, gives 63283 and 3277, with a rounded time of 0.
    timeInt = pattern / 16384;
    extraTime = pattern % 16384;
}

// The documents parseLegacyPreset writes are of CompactJson's plain form.
using CompactValue = CompactJson::Value;

// The lookups the image is built with, on both kinds of document.
using JsonValues::isArray;
using JsonValues::isObject;
using JsonValues::memberOf;
// These overloads give both document types one set of names, so that timeOf and imageOf compile
// for either. A change to one set needs its match in the other, or the image would depend on which
// reader took the text.
bool isString(const Value& value) { return value.IsString(); }
bool isInt64(const Value& value) { return value.IsInt64(); }
// The typed getters check nothing themselves; the matching is-test or findInt has to come first.
std::int64_t int64Of(const Value& value) { return value.GetInt64(); }
std::int32_t int32Of(const Value& value) { return value.GetInt(); }
std::size_t arraySize(const Value& value) { return value.Size(); }
std::int32_t elementInt(const Value& array, std::size_t i)
{
    return needInt(array[static_cast<rapidjson::SizeType>(i)]);
}
std::string stringOf(const Value& value) { return value.GetString(); }

bool isString(const CompactValue& value) { return value.kind == CompactValue::Kind::String; }
bool isInt64(const CompactValue& value) { return value.kind == CompactValue::Kind::Int; }
std::int64_t int64Of(const CompactValue& value) { return value.number; }
std::int32_t int32Of(const CompactValue& value) { return value.number; }
std::size_t arraySize(const CompactValue& value) { return value.count; }
std::string stringOf(const CompactValue& value) { return std::string(value.text()); }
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

// The first `count` items of an array, each one's low seven bits, into `out`.
void sevenBitItems(const Value& array, std::uint8_t* out, std::size_t count)
{
    // The count must not exceed the array's size. An item that is no integer throws and so fails
    // the whole image.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = seven(elementInt(array, i));
}
void sevenBitItems(const CompactValue& array, std::uint8_t* __restrict out, std::size_t count)
{
    // The items are read as a plain run of integers, with no check per item. The restrict
    // qualifiers promise that source and target do not overlap, which spares the vector code a
    // test for it.
    const std::int32_t* __restrict items = array.items;
    // Sixteen at a time, a loop the compiler makes into vector code.
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16)
        for (std::size_t k = 0; k < 16; ++k)
            out[i + k] = static_cast<std::uint8_t>(items[i + k] & 0x7F);
    // What is left after the blocks of sixteen: of 510 items, 496 go in blocks and 14 here.
    for (; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(items[i] & 0x7F);
}

// The preset's time as getPresetTime reads it from its parsed document.
template <class V>
float timeOf(const V& document, DC::DeviceType type)
{
    // Such a model's document carries the exact float split over two members, and its "time" is
    // only the rounded value. Joined again, 65024 and 0 give the pattern of 1.0.
    if (const auto* image = imageTraits(type); image && image->documentTimeIsFloatBits) {
        const V* ti = memberOf(document, "time_int");
        const V* et = memberOf(document, "extra_time");
        if (!ti || !et || !isInt64(*ti) || !isInt64(*et))
            return 0;
        const auto pattern = static_cast<std::uint32_t>(int64Of(*ti) * 16384 + int64Of(*et));
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        return value;
    }
    // A time outside 32 bits is not found as an integer, so it reads as 0.
    if (const V* t = findInt(document, "time"))
        return static_cast<float>(int32Of(*t));
    return 0;
}

// The preset image of a parsed document (a rapidjson value or a compact
// document's root): Document -> image of 642 bytes, and the preset's time as
// getPresetTime reads it.
template <class V>
std::vector<std::uint8_t> imageOf(const V& document, DC::DeviceType type, std::int32_t number,
                                  const std::string* presetName, float* time)
{
    // The size is the name's offset, 626, plus its 16 bytes. Starting from zeros settles the
    // absent members: their bytes simply stay 0.
    std::vector<std::uint8_t> image(642, 0);
    if (time)
        *time = timeOf(document, type);

    const int row = knobRow(type);
    const V* knob = memberOf(document, "knob");
    if (row >= 0 && knob && isObject(*knob)) {
        // Once there is a knob object, each of the eight names in the row must be in it as an
        // integer; a missing one throws instead of leaving 0.
        for (int i = 0; i < 8; ++i)
            image[4 + i] = seven(needInt(need(*knob, LegacyPresetStruct::PotsLayout[row][i].name.c_str())));
    }
    // The document decides only whether a number is written; its value comes from the caller. 300
    // is stored as 2 and 44.
    if (findInt(document, "preset_numer")) {
        const std::uint16_t n = static_cast<std::uint16_t>(number);
        image[1] = static_cast<std::uint8_t>((n / 128) % 128);
        image[2] = static_cast<std::uint8_t>(n % 128);
    }
    // Stays -1 without an effect type, and the parameters are then skipped, as their table is
    // chosen by the engine.
    std::int32_t engine = -1;
    if (const V* effect = findInt(document, "effect_type")) {
        engine = int32Of(*effect);
        // The image takes the low seven bits, while the table below is looked up with the full
        // value.
        image[3] = seven(engine);
    }
    const V* param = memberOf(document, "param");
    if (param && isObject(*param) && engine >= 0) {
        const auto& list = LegacyPresetStruct::paramsStructOf(type, engine);
        // The table's order gives the position, not the document's: parameter i goes to byte 20 +
        // i, and one that is missing leaves its 0 without moving the others.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (const V* v = findInt(*param, list[i].name.c_str()))
                image[20 + i] = seven(int32Of(*v));
    }
    if (const V* v = findInt(document, "msbpm"))
        image[36] = seven(int32Of(*v));
    // Two groups hold 14 bits: 500 is stored as 3 and 116, while 20000 loses its top bit and reads
    // back as 3616.
    if (const V* v = findInt(document, "time")) {
        const std::uint16_t t = static_cast<std::uint16_t>(int32Of(*v));
        image[37] = static_cast<std::uint8_t>((t / 128) % 128);
        image[38] = static_cast<std::uint8_t>(t % 128);
    }
    // An array longer than its field is cut at the limit, so it cannot run into the next one; a
    // shorter one leaves zeros behind it. The limits meet the next offsets: 39 + 24 is 63, 74 + 40
    // is 114 and 114 + 510 is 624.
    auto copyArray = [&](const char* name, std::size_t at, std::size_t limit) {
        const V* array = memberOf(document, name);
        if (!array || !isArray(*array))
            return;
        sevenBitItems(*array, image.data() + at, std::min(arraySize(*array), limit));
    };
    copyArray("exp_pedal", 39, 24);
    if (const V* v = findInt(document, "knob_time_adjust"))
        image[63] = seven(int32Of(*v));
    if (const V* v = findInt(document, "tap_count"))
        image[64] = seven(int32Of(*v));
    if (const V* v = findInt(document, "parampot_assignment")) {
        const auto p = static_cast<std::uint32_t>(int32Of(*v));
        image[65] = static_cast<std::uint8_t>((p / 128) % 128);
        image[66] = static_cast<std::uint8_t>(p % 128);
    }
    if (const V* v = findInt(document, "tap_type"))
        image[67] = seven(int32Of(*v));
    if (const V* v = findInt(document, "fast_slow"))
        image[68] = seven(int32Of(*v));
    // The upper 18 bits of a float pattern fit these three groups. For 1.0 the value 65024 becomes
    // 3, 124, 0, and with the two groups of "extra_time" these are the five that floatFromGroups
    // joins.
    if (const V* v = findInt(document, "time_int")) {
        const auto p = static_cast<std::uint32_t>(int32Of(*v));
        image[69] = static_cast<std::uint8_t>((p / 16384) % 128);
        image[70] = static_cast<std::uint8_t>((p / 128) % 128);
        image[71] = static_cast<std::uint8_t>(p % 128);
    }
    if (const V* v = findInt(document, "extra_time")) {
        const auto p = static_cast<std::uint32_t>(int32Of(*v));
        image[72] = static_cast<std::uint8_t>((p / 128) % 128);
        image[73] = static_cast<std::uint8_t>(p % 128);
    }
    copyArray("extra_1", 74, 40);
    copyArray("extra_2", 114, 510);
    if (const V* v = findInt(document, "preset_type"))
        image[624] = seven(int32Of(*v));
    // Stricter than the fields before it: a revision may be absent, but one that is there and is
    // no integer throws.
    if (const V* revision = memberOf(document, "preset_revision"))
        image[625] = seven(needInt(*revision));

    // The object whose name counts: "info" when it has a text name, otherwise the member called
    // after the preset's number, such as "12".
    const V* holder = nullptr;
    auto hasName = [](const V& object) {
        const V* n = memberOf(object, "name");
        return n && isString(*n);
    };
    const V* info = memberOf(document, "info");
    if (info && isObject(*info) && hasName(*info)) {
        holder = info;
    } else {
        const V* numbered = memberOf(document, std::to_string(number).c_str());
        if (numbered && isObject(*numbered) && hasName(*numbered))
            holder = numbered;
    }
    // Without such an object the 16 name bytes stay zero, even when the caller gave a name.
    if (holder) {
        const std::string name = presetName ? *presetName : stringOf(*memberOf(*holder, "name"));
        for (std::size_t k = 0; k < 16; ++k) {
            // Short names are filled up with spaces and long ones cut at 16 bytes. The test goes
            // by bytes, so an accented letter of two UTF-8 bytes becomes two spaces.
            const unsigned char c = k < name.size() ? static_cast<unsigned char>(name[k]) : ' ';
            image[626 + k] = c >= 0x20 && c <= 0x7E ? c : ' ';
        }
    }
    return image;
}

void parseObject(rapidjson::Document& document, const std::string& text)
{
    JsonDepth::parse(document, text.c_str());
    // The callers look up members straight away, which rapidjson allows only on an object.
    if (document.HasParseError() || !document.IsObject())
        throw std::runtime_error("not an object");
}

} // namespace

// Turns a byte image into the preset's document and sets its engine. The name and number come from
// the preset, not from the image, so they have to be set before the call. A null preset, or a
// model without an image, is left alone.
void JSON_Parser_Legacy::parseLegacyPreset(const std::shared_ptr<Preset>& preset, std::span<const std::uint8_t> image,
                                           const float* newTime)
{
    if (!preset)
        return;
    const auto type = static_cast<DC::DeviceType>(preset->deviceType);
    const DC::PresetImageTraits* traits = imageTraits(type);
    if (!traits)
        return;
    // Checked before the first byte is read and before the preset is touched, so a short image
    // leaves it unchanged.
    if (image.size() < kLegacyImageMinimum)
        throw JSONException("JSONException:\nJSON_Parser_Legacy::parseLegacyPreset:\nimage of " +
                            std::to_string(image.size()) + " bytes is too short");
    const LegacyPresetLayout& layout = legacyLayout();
    const int row = traits->knobRow;
    const int knobCount = traits->knobCount;
    const auto& b = image;
    const std::int32_t engine = b[layout.effectType.offset];
    const std::string name = preset->getName();

    DocumentText out;
    out.startObject();
    out.key("info");
    out.startObject();
    out.key("product");
    out.string(traits->product);
    out.key("name");
    out.string(name);
    out.key("format");
    out.number(1);
    out.endObject();

    out.key("knob");
    out.startObject();
    for (int i = 0; i < knobCount; ++i) {
        // Table names go through the escaping writer, because PlainName takes only literals
        // checked at compile time.
        out.escapedKey(LegacyPresetStruct::PotsLayout[row][i].name);
        out.number(b[layout.knobs.offset + i]);
    }
    // The engine is written twice, here among the knobs and as "effect_type" below; imageOf takes
    // it from the latter.
    out.key("Type encoder");
    out.number(engine);
    out.endObject();

    out.key("effect_type");
    out.number(engine);
    preset->engine = engine;

    out.key("param");
    out.startObject();
    const auto& params = LegacyPresetStruct::paramsStructOf(type, engine);
    for (std::size_t i = 0; i < params.size(); ++i) {
        out.escapedKey(params[i].name);
        out.number(b[layout.params.offset + i]);
    }
    out.endObject();

    out.key("msbpm");
    out.number(b[layout.msBpm.offset]);

    float time = 0;
    std::int64_t timeInteger = 0;
    std::int64_t timeInt = 0;
    std::int64_t extraTime = 0;
    const auto at = static_cast<std::size_t>(traits->timeAt);
    // Five groups from the model's time offset: three make this value and two the next. For a
    // float time of 1.0 they are 3, 124, 0 and 0, 0, which gives 65024 and 0.
    timeInt = b[at] * 16384 + b[at + 1] * 128 + b[at + 2];
    extraTime = b[at + 3] * 128 + b[at + 4];
    // Here the first three groups are the time itself: 0, 3, 116 is 500. The applyTime call below
    // then replaces the two split members with the float pattern of 500, that is 69608 and 0.
    if (traits->time == DC::ImageTime::IntegerGroups) {
        time = static_cast<float>(timeInt);
        timeInteger = timeInt;
    } else {
        time = floatFromGroups(b, at);
        // Stands only where applyTime declines the time, for instance a negative one; otherwise
        // the rounded value replaces it, so 2.7 ends as 3 and not 2.
        timeInteger = truncatedTime(time);
    }
    // The image's time, then the caller's, as setTime would write them.
    applyTime(time, timeInteger, timeInt, extraTime);
    // Comes second so that the caller's time wins. A negative or non-finite one changes nothing
    // and the image's time remains.
    if (newTime)
        applyTime(*newTime, timeInteger, timeInt, extraTime);
    out.key("time");
    out.number(timeInteger);
    out.key("exp_pedal");
    out.bytes(b.subspan(layout.expPedal.offset, layout.expPedal.size));
    out.key("knob_time_adjust");
    out.number(b[layout.knobTimeAdjust.offset]);
    out.key("tap_count");
    out.number(b[layout.tapCount.offset]);
    out.key("parampot_assignment");
    out.number(b[65] * 128 + b[66]);
    out.key("tap_type");
    out.number(b[layout.cendral.tapType.offset]);
    out.key("fast_slow");
    out.number(b[layout.cendral.fastSlow.offset]);
    out.key("time_int");
    out.number(timeInt);
    out.key("extra_time");
    out.number(extraTime);
    out.key("extra_1");
    out.bytes(b.subspan(layout.cendral.extra1.offset, layout.cendral.extra1.size));
    out.key("extra_2");
    out.bytes(b.subspan(layout.cendral.extra2.offset, layout.cendral.extra2.size));
    out.key("preset_type");
    out.number(b[layout.presetType.offset]);
    out.key("preset_revision");
    out.number(b[layout.presetRevision.offset]);
    out.key("preset_numer");
    out.number(preset->number);
    out.endObject();

    // The document is handed over in one piece at the end, so an exception while it is being
    // written leaves the old one in place.
    preset->setJsonParameters(out.text());
}

std::vector<std::uint8_t> JSON_Parser_Legacy::dataFromJSON(const std::shared_ptr<Preset>& preset, bool usePresetName,
                                                           float* time)
{
    if (!preset)
        throw JSONException(kDataError);
    const auto type = static_cast<DC::DeviceType>(preset->deviceType);
    const std::int32_t number = preset->number;
    // Taken before the document, which is read under the same lock.
    const std::string name = usePresetName ? preset->getName() : std::string();
    // Null tells imageOf to take the name from the document.
    const std::string* presetName = usePresetName ? &name : nullptr;
    return preset->readJsonParameters([&](const std::string& text) {
        try {
            // The documents this file writes are read by the compact reader;
            // any other goes through the full parser, with the same result. A
            // thread keeps its reader and the storage that it sized.
            thread_local CompactJson::Document kept;
            std::unique_ptr<CompactJson::Document> own;
            CompactJson::Document& compact = CompactJson::readerFor(text.size(), kept, own);
            // A refusal is no error, it only sends the text to the full parser. The image is built
            // at once, while the reader still holds the document.
            if (compact.read(text))
                return imageOf(compact.root(), type, number, presetName, time);
            rapidjson::Document document;
            parseObject(document, text);
            // The cast makes the template see a Value; with the Document type deduced, it would be
            // instantiated a further time.
            return imageOf(static_cast<const Value&>(document), type, number, presetName, time);
        } catch (const JSONException&) {
            // Passed on as it is, so that its message is not wrapped in a second one.
            throw;
        } catch (const std::exception&) {
            throw JSONException(kDataError + text);
        }
    });
}

void JSON_Parser_Legacy::parseShortLegacyPreset(const std::shared_ptr<Preset>&, const std::vector<std::uint8_t>&) {}

void JSON_Parser_Legacy::updatePresetTime(Preset& preset, float time)
{
    // A negative time is ignored without an error. NaN gets past this test and is refused below,
    // so unlike applyTime this method reports a time that is not finite.
    if (time < 0)
        return;
    const std::string text = preset.getJsonParametersUnsafe();
    try {
        if (!std::isfinite(time))
            throw std::runtime_error("time out of range");
        rapidjson::Document document;
        parseObject(document, text);
        // All three members are looked up before the first is changed, and a missing one throws.
        // Casting the const away is allowed because the document is a local that is not const.
        Value& t = const_cast<Value&>(need(document, "time"));
        Value& ti = const_cast<Value&>(need(document, "time_int"));
        Value& et = const_cast<Value&>(need(document, "extra_time"));
        const double rounded = std::round(static_cast<double>(time));
        if (rounded > static_cast<double>(std::numeric_limits<std::int64_t>::max()))
            throw std::runtime_error("time out of range");
        const std::uint32_t pattern = floatPattern(time);
        t.SetInt64(static_cast<std::int64_t>(rounded));
        ti.SetUint(pattern / 16384);
        et.SetUint(pattern % 16384);
        // The whole document is written anew, with its other members kept in their order. The
        // preset is touched only here, after everything that can be refused has passed.
        preset.setJsonParametersUnsafe(writeCompact(document));
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

float JSON_Parser_Legacy::getPresetTime(const Preset& preset)
{
    const std::string text = preset.getJsonParametersUnsafe();
    // A preset without a document has time 0; only text that does not parse to an object is an
    // error.
    if (text.empty())
        return 0;
    try {
        rapidjson::Document document;
        parseObject(document, text);
        if (const auto* image = imageTraits(static_cast<DC::DeviceType>(preset.deviceType));
            image && image->documentTimeIsFloatBits) {
            // A missing member throws here, while one of another type gives 0.
            const Value& ti = need(document, "time_int");
            const Value& et = need(document, "extra_time");
            if (!ti.IsInt64() || !et.IsInt64())
                return 0;
            // The sum is formed in 64 bits and then cut to the 32 of the pattern, undoing the
            // split by 16384 in updatePresetTime.
            const auto pattern = static_cast<std::uint32_t>(ti.GetInt64() * 16384 + et.GetInt64());
            float value;
            std::memcpy(&value, &pattern, sizeof value);
            return value;
        }
        if (const Value* t = findInt(document, "time"))
            return static_cast<float>(t->GetInt());
        return 0;
    } catch (const std::exception&) {
        throw JSONException(kDataError + text);
    }
}

std::uint16_t JSON_Parser_Legacy::parseTimeFromJSON(const std::shared_ptr<Preset>& preset)
{
    // A null preset yields empty text, which does not parse and ends as a JSONException. The write
    // below is therefore reached only with a preset.
    const std::string text = preset ? preset->getJsonParameters() : std::string();
    try {
        rapidjson::Document document;
        parseObject(document, text);
        auto it = document.FindMember("time");
        if (it == document.MemberEnd() || !it->value.IsInt())
            return 0;
        const std::int32_t value = it->value.GetInt();
        // Reading can change the preset: a zero is stored back as 1, while this call still returns
        // the 0 it found.
        if (value == 0) {
            it->value.SetInt(1);
            preset->setJsonParameters(writeCompact(document));
        }
        // Keeps the low 16 bits, so 70000 comes back as 4464.
        return static_cast<std::uint16_t>(value);
    } catch (const std::exception&) {
        throw JSONException(kTimeError + text);
    }
}
