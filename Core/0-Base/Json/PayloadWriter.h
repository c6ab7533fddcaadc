#pragma once

#include "Json/RapidJson.h"

#include <cstdint>
#include <string>
#include <string_view>

// Compact 7-bit JSON for pedal payloads: names and words escaped, letters
// beyond ASCII as \u escapes (a surrogate pair beyond U+FFFF), no white
// space. The project's one escaping writer: every text that goes to a pedal
// as JSON is written by it. Ready-made number text and JSON fragments the
// engine made itself go in as raw values; a parsed document goes in whole.
class PayloadWriter {
public:
    PayloadWriter() : writer_(buffer_) {}

    PayloadWriter& startObject()
    {
        writer_.StartObject();
        return *this;
    }
    PayloadWriter& endObject()
    {
        writer_.EndObject();
        return *this;
    }
    PayloadWriter& startArray()
    {
        writer_.StartArray();
        return *this;
    }
    PayloadWriter& endArray()
    {
        writer_.EndArray();
        return *this;
    }
    PayloadWriter& key(std::string_view name)
    {
        valid_ = writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), true) && valid_;
        return *this;
    }
    PayloadWriter& string(std::string_view text)
    {
        valid_ = writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true) && valid_;
        return *this;
    }
    // A whole JSON value (a parsed document or a part of one), members in
    // their order, every text escaped as above.
    PayloadWriter& value(const rapidjson::Value& json)
    {
        valid_ = json.Accept(writer_) && valid_;
        return *this;
    }
    PayloadWriter& number(std::int64_t value)
    {
        writer_.Int64(value);
        return *this;
    }
    PayloadWriter& boolean(bool value)
    {
        writer_.Bool(value);
        return *this;
    }
    // Text that is already JSON: a number in its own form, a quoted word, a
    // whole object or array.
    PayloadWriter& raw(std::string_view json)
    {
        writer_.RawValue(json.data(), json.size(), rapidjson::kStringType);
        return *this;
    }

    std::string text() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }
    // False once a name or text given was not valid UTF-8: the text is then
    // cut short there and must not be sent.
    bool valid() const { return valid_; }

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> writer_;
    bool valid_ = true;
};
