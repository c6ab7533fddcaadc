#include "Json/CompactJson.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace CompactJson {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

} // namespace

void Index::build(const Member* members, std::uint32_t count)
{
    this->members = members;
    slots.fill(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::size_t slot = hash(members[i].key);; slot = (slot + 1) % kSlots) {
            if (slots[slot] == 0) {
                slots[slot] = static_cast<std::uint8_t>(i + 1);
                break;
            }
            if (members[slots[slot] - 1].key == members[i].key)
                break;
        }
    }
}

bool Document::read(std::string_view text)
{
    if (std::memchr(text.data(), '\0', text.size()))
        return false;
    // A member takes four characters at least ("":0) and an item one and
    // its comma: with storage of these sizes, the values that point into
    // it, and the members on the stack, are made without moving it.
    if (members_.size() < text.size() / 4 + 1)
        members_.resize(text.size() / 4 + 1);
    if (items_.size() < text.size() / 2 + 1)
        items_.resize(text.size() / 2 + 1);
    pending_.reserve(text.size() / 4 + 1);
    memberCount_ = itemCount_ = indexCount_ = 0;
    pending_.clear();
    at_ = text.data();
    end_ = at_ + text.size();
    root_ = {};
    skip();
    if (!value(root_, 0) || root_.kind != Value::Kind::Object)
        return false;
    skip();
    return at_ == end_;
}

// The small readers work on a local copy of the place, which the stores of
// what they read do not make the compiler reload.
inline void Document::skip()
{
    const char* at = at_;
    while (at < end_ && isSpace(*at))
        ++at;
    at_ = at;
}

inline bool Document::literal(const char* word, std::size_t length)
{
    if (static_cast<std::size_t>(end_ - at_) < length || std::memcmp(at_, word, length) != 0)
        return false;
    at_ += length;
    return true;
}

inline bool Document::string(std::string_view& out)
{
    const char* at = at_ + 1;
    const char* const first = at;
    while (at < end_ && *at != '"') {
        if (*at == '\\' || static_cast<unsigned char>(*at) < 0x20)
            return false;
        ++at;
    }
    if (at == end_)
        return false;
    out = std::string_view(first, static_cast<std::size_t>(at - first));
    at_ = at + 1;
    return true;
}

inline bool Document::integer(std::int32_t& out)
{
    const char* at = at_;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    if (at == end_ || *at < '0' || *at > '9')
        return false;
    std::int64_t value = 0;
    int digits = 0;
    if (*at == '0') {
        // "-0" reads as a fraction-less zero in some parsers and not in others.
        if (negative)
            return false;
        ++at;
        digits = 1;
    } else {
        while (at < end_ && *at >= '0' && *at <= '9') {
            if (++digits > 10)
                return false;
            value = value * 10 + (*at++ - '0');
        }
    }
    if (at < end_ && ((*at >= '0' && *at <= '9') || *at == '.' || *at == 'e' || *at == 'E'))
        return false;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    at_ = at;
    return true;
}

bool Document::value(Value& out, int depth)
{
    if (at_ == end_ || depth > kDeepest)
        return false;
    switch (*at_) {
    case '{':
        out.kind = Value::Kind::Object;
        return object(out, depth);
    case '[':
        out.kind = Value::Kind::Array;
        return array(out);
    case '"': {
        out.kind = Value::Kind::String;
        std::string_view text;
        if (!string(text))
            return false;
        out.chars = text.data();
        out.count = static_cast<std::uint32_t>(text.size());
        return true;
    }
    case 't':
        return literal("true", 4);
    case 'f':
        return literal("false", 5);
    case 'n':
        return literal("null", 4);
    default:
        out.kind = Value::Kind::Int;
        return integer(out.number);
    }
}

bool Document::array(Value& out)
{
    ++at_;
    skip();
    std::int32_t* const first = items_.data() + itemCount_;
    out.items = first;
    if (at_ < end_ && *at_ == ']') {
        ++at_;
        return true;
    }
    // Integers only, so the first "]" ends the array.
    const auto* close = static_cast<const char*>(std::memchr(at_, ']', static_cast<std::size_t>(end_ - at_)));
    if (!close)
        return false;
    // Read with locals, which the stores of the items leave in registers.
    std::int32_t* item = first;
    std::int32_t* const last = items_.data() + items_.size();
    const char* at = at_;
    const auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - 48u; };
    const auto ends = [](char c) { return c == ',' || c == ']'; };
    for (;;) {
        // Runs of numbers of one digit, four at a time: "d,d,d,d,".
        while (std::endian::native == std::endian::little && close - at >= 8 && last - item >= 4) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if ((word & 0xFF00FF00FF00FF00ull) != 0x2C002C002C002C00ull)
                break;
            // Each digit less '0' in a 16-bit lane: a byte below '0'
            // borrows into its lane's high byte, one above '9' makes
            // 0x80 or more with 0x76 added.
            const std::uint64_t values = (word & 0x00FF00FF00FF00FFull) - 0x0030003000300030ull;
            if ((values | (values + 0x0076007600760076ull)) & 0xFF80FF80FF80FF80ull)
                break;
            item[0] = static_cast<std::int32_t>(values & 0xFF);
            item[1] = static_cast<std::int32_t>((values >> 16) & 0xFF);
            item[2] = static_cast<std::int32_t>((values >> 32) & 0xFF);
            item[3] = static_cast<std::int32_t>((values >> 48) & 0xFF);
            item += 4;
            at += 8;
        }
        if (item == last)
            return false;
        // The plain form: up to three digits without a sign, the first
        // of them no 0 but alone, then a comma or the end; the four
        // characters looked at are the array's.
        std::size_t length = 0;
        std::uint32_t number = 0;
        if (close - at >= 3) {
            const unsigned d0 = digit(at[0]);
            const unsigned d1 = digit(at[1]);
            const unsigned d2 = digit(at[2]);
            if (d0 <= 9) {
                if (d1 > 9) {
                    length = ends(at[1]) ? 1 : 0;
                    number = d0;
                } else if (d0 != 0) {
                    if (d2 > 9) {
                        length = ends(at[2]) ? 2 : 0;
                        number = d0 * 10 + d1;
                    } else {
                        length = ends(at[3]) ? 3 : 0;
                        number = d0 * 100 + d1 * 10 + d2;
                    }
                }
            }
        }
        if (length != 0) {
            *item++ = static_cast<std::int32_t>(number);
            at += length;
        } else {
            // Any other: the longer plain form, up to nine digits, or
            // whitespace, a sign, an error. It reads from the first digit:
            // the short form may have read three before it saw a fourth.
            const char* digits = at;
            number = 0;
            for (unsigned d = 0; at < close && (d = digit(*at)) <= 9 && at - digits < 9; ++at)
                number = number * 10 + d;
            if (at > digits && ends(*at) && (*digits != '0' || at - digits == 1)) {
                *item++ = static_cast<std::int32_t>(number);
            } else {
                at_ = digits;
                skip();
                if (at_ == end_ || !integer(*item))
                    return false;
                ++item;
                skip();
                at = at_;
            }
        }
        if (at == end_)
            return false;
        if (*at == ']') {
            at_ = at + 1;
            out.count = static_cast<std::uint32_t>(item - first);
            itemCount_ += out.count;
            return true;
        }
        if (*at++ != ',')
            return false;
        while (at < end_ && isSpace(*at))
            ++at;
    }
}

// The members go on a stack as they are read, those of the objects in
// them above, and into the storage side by side when the object ends.
bool Document::object(Value& out, int depth)
{
    ++at_;
    skip();
    if (at_ < end_ && *at_ == '}') {
        ++at_;
        return true;
    }
    const std::size_t first = pending_.size();
    for (;;) {
        skip();
        if (at_ == end_ || *at_ != '"')
            return false;
        // Read in its place: the stack never grows past its capacity.
        if (pending_.size() == pending_.capacity())
            return false;
        Member& member = pending_.emplace_back();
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
            break;
        }
        if (*at_++ != ',')
            return false;
    }
    const std::size_t count = pending_.size() - first;
    if (members_.size() - memberCount_ < count)
        return false;
    Member* const members = members_.data() + memberCount_;
    std::copy(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end(), members);
    memberCount_ += count;
    pending_.resize(first);
    out.members = members;
    out.count = static_cast<std::uint32_t>(count);
    // The larger objects get an index (kIndexed).
    if (count >= kIndexed && count <= Index::kMost && indexCount_ < indexes_.size()) {
        auto& index = indexes_[indexCount_++];
        index.build(members, out.count);
        out.index = &index;
    }
    return true;
}

Document& readerFor(std::size_t size, Document& kept, std::unique_ptr<Document>& own)
{
    constexpr std::size_t kKeptReader = 64 * 1024;
    if (size <= kKeptReader)
        return kept;
    own = std::make_unique<Document>();
    return *own;
}

} // namespace CompactJson
