#pragma once

#include "Json/RapidJson.h"

#include <cstdint>
#include <string>
#include <string_view>

// Compact 7-bit JSON for pedal payloads: names and words escaped, letters
// beyond ASCII as \u escapes, no white space. Ready-made number text and
// JSON fragments go in as raw values.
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
        writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), true);
        return *this;
    }
    PayloadWriter& string(std::string_view text)
    {
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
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

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> writer_;
};
