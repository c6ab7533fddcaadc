#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// A reader of JSON documents of a plain form, for the paths that read many
// small documents one after the other (an export's or an import's presets):
// objects, arrays of integers, integers of 32 bits, texts without escapes or
// control characters, true, false and null, with JSON's whitespace between
// them, and an object at the root. Anything else (a fraction, an exponent, a
// wider integer, "-0", an escape, a NUL, an array of anything but integers,
// more than 16 levels) is not taken, and the caller reads such a document
// with the full parser: what it takes, rapidjson takes too and reads as the
// same values.
namespace CompactJson {

struct Member;
struct Index;

struct Value {
    enum class Kind : std::uint8_t { Int, String, Literal, Array, Object };
    Kind kind = Kind::Literal;
    std::int32_t number = 0;
    // An object's members, an array's items (in the document's storage) or a
    // text's characters (in the text read).
    std::uint32_t count = 0;
    union {
        const Member* members = nullptr;
        const std::int32_t* items;
        const char* chars;
    };
    // A larger object's members by name, when it has such an index.
    const Index* index = nullptr;

    bool isObject() const { return kind == Kind::Object; }
    bool isArray() const { return kind == Kind::Array; }
    bool isString() const { return kind == Kind::String; }
    bool isInt() const { return kind == Kind::Int; }
    std::string_view text() const { return std::string_view(chars, count); }
};

struct Member {
    std::string_view key;
    Value value;
};

// An object's members in a table of their names, the first member of each
// name only: a lookup takes a probe or two and not a pass over them all.
struct Index {
    static constexpr std::size_t kSlots = 64;
    static constexpr std::size_t kMost = 40;

    static std::size_t hash(std::string_view name)
    {
        if (name.empty())
            return 0;
        const std::size_t ends = static_cast<unsigned char>(name.front()) * 3 + static_cast<unsigned char>(name.back());
        return (name.size() * 7 + ends) % kSlots;
    }
    void build(const Member* members, std::uint32_t count);
    const Value* find(std::string_view name) const
    {
        for (std::size_t slot = hash(name); slots[slot] != 0; slot = (slot + 1) % kSlots)
            if (members[slots[slot] - 1].key == name)
                return &members[slots[slot] - 1].value;
        return nullptr;
    }

    const Member* members = nullptr;
    // Each member's place plus one; 0 for none.
    std::array<std::uint8_t, kSlots> slots{};
};

// The first member of that name, as rapidjson's FindMember gives it; none
// when there is none or the value is not an object.
inline const Value* memberOf(const Value& object, std::string_view name)
{
    if (object.kind != Value::Kind::Object)
        return nullptr;
    if (object.index)
        return object.index->find(name);
    for (std::uint32_t i = 0; i < object.count; ++i)
        if (object.members[i].key == name)
            return &object.members[i].value;
    return nullptr;
}

// Reused from one read to the next, a document keeps its storage: a read
// allocates nothing once an earlier one has sized it.
class Document {
public:
    // Whether `text` (which must outlive the values read) is a document of
    // the plain form.
    bool read(std::string_view text);
    const Value& root() const { return root_; }

private:
    static constexpr int kDeepest = 16;
    // The objects looked up by name member after member (a legacy
    // document's root, its longer lists of parameters) have a dozen members
    // or more; for fewer, the index would cost more than it saves.
    static constexpr std::size_t kIndexed = 12;

    void skip();
    bool literal(const char* word, std::size_t length);
    bool string(std::string_view& out);
    bool integer(std::int32_t& out);
    bool value(Value& out, int depth);
    bool array(Value& out);
    bool object(Value& out, int depth);

    const char* at_ = nullptr;
    const char* end_ = nullptr;
    Value root_;
    std::vector<Member> members_;
    std::size_t memberCount_ = 0;
    std::vector<std::int32_t> items_;
    std::size_t itemCount_ = 0;
    std::vector<Member> pending_;
    std::array<Index, 8> indexes_;
    std::size_t indexCount_ = 0;
};

// The document to read a text of `size` bytes with: `kept` (a thread's own,
// whose storage stays sized from one document to the next), or, for a text
// much larger than a preset's, one made for it in `own`, so that the kept
// storage does not stay that large.
Document& readerFor(std::size_t size, Document& kept, std::unique_ptr<Document>& own);

} // namespace CompactJson
