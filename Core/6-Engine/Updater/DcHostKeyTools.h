#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The key in the name of a model's folder on the firmware server: 15
// characters of an alphabet of our own, derived from an MD5 digest of the
// model's name and a number made from its fidpid.
//
// The replacement index is process-wide: createHostKey is not re-entrant and
// is called under the firmware lookup's lock only.
class DcHostKeyTools {
public:
    static const std::string s3GoodChars;

    static std::string createHostKey(const std::string& name, std::uint32_t keyValue);

    static void reset();
    static void seedReplacementIndex(const std::string& namePart);
    static char replaceIfNeeded(char c);
    static std::uint32_t rotl(std::uint32_t value, unsigned int shift);

    static int replacmentIdx;
};

// The value in lower-case hexadecimal, read as unsigned 32 bits, without
// leading zeros or prefix.
std::string toHex(int value);

// The digest of RFC 1321, computed here: a crypto library would be mapped
// and set up at every start for this one digest of a few bytes.
class MD5 {
public:
    MD5();
    ~MD5();
    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    // Bytes given after finalize are ignored.
    void update(const void* bytes, std::size_t length);
    void finalize();
    // 32 lower-case hexadecimal digits; empty before finalize.
    std::string hexdigest() const;
    // The 16 bytes of the digest; empty before finalize.
    std::string digest() const;

private:
    void block(const unsigned char* bytes);

    std::uint32_t state_[4];
    unsigned char pending_[64];
    std::size_t pendingLength_ = 0;
    std::uint64_t length_ = 0;
    std::string digest_;
};

// The hex digest of a text.
std::string md5(const std::string& text);
