#include "Updater/DcHostKeyTools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const std::string DcHostKeyTools::s3GoodChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
int DcHostKeyTools::replacmentIdx = 0;

namespace {
constexpr int kAlphabetSize = 62;
constexpr std::size_t kKeyLength = 15;
} // namespace

std::string toHex(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned int>(value));
    return text;
}

void DcHostKeyTools::reset() { replacmentIdx = 0; }

void DcHostKeyTools::seedReplacementIndex(const std::string& namePart)
{
    if (namePart.empty())
        return;
    int code = static_cast<unsigned char>(namePart.front());
    while (code >= kAlphabetSize)
        code /= 2;
    replacmentIdx = code;
}

char DcHostKeyTools::replaceIfNeeded(char c)
{
    if (s3GoodChars.find(c) != std::string::npos)
        return c;
    if (replacmentIdx >= kAlphabetSize)
        replacmentIdx = 0;
    return s3GoodChars[static_cast<std::size_t>(replacmentIdx++)];
}

std::uint32_t DcHostKeyTools::rotl(std::uint32_t value, unsigned int shift)
{
    shift %= 32;
    if (shift == 0)
        return value;
    return (value << shift) | (value >> (32 - shift));
}

std::string DcHostKeyTools::createHostKey(const std::string& name, std::uint32_t keyValue)
{
    reset();
    const std::string namePart = name.substr(0, name.find(' '));
    seedReplacementIndex(namePart);

    MD5 digest;
    const std::string text = namePart + toHex(static_cast<int>(rotl(keyValue, 6)));
    digest.update(text.data(), text.size());
    digest.finalize();
    const std::string bytes = digest.digest();

    std::string key;
    for (std::size_t i = 0; i < kKeyLength && i < bytes.size(); ++i)
        key.push_back(replaceIfNeeded(static_cast<char>(static_cast<unsigned char>(bytes[i]) & 0x7F)));
    return key;
}

namespace {

// Each step's shift, four to a round.
constexpr unsigned kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
// The integer part of 2^32 · |sin(i + 1)|.
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

std::uint32_t rotateLeft(std::uint32_t value, unsigned shift) { return (value << shift) | (value >> (32 - shift)); }

} // namespace

MD5::MD5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, pending_{} {}

MD5::~MD5() = default;

void MD5::block(const unsigned char* bytes)
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = std::uint32_t(bytes[4 * i]) | std::uint32_t(bytes[4 * i + 1]) << 8 |
                   std::uint32_t(bytes[4 * i + 2]) << 16 | std::uint32_t(bytes[4 * i + 3]) << 24;
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (unsigned i = 0; i < 64; ++i) {
        std::uint32_t f;
        unsigned g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        f += a + kSines[i] + words[g];
        a = d;
        d = c;
        c = b;
        b += rotateLeft(f, kShifts[i]);
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void MD5::update(const void* bytes, std::size_t length)
{
    if (!digest_.empty())
        return;
    const auto* at = static_cast<const unsigned char*>(bytes);
    length_ += length;
    while (length > 0) {
        const std::size_t taken = std::min(length, sizeof pending_ - pendingLength_);
        std::memcpy(pending_ + pendingLength_, at, taken);
        pendingLength_ += taken;
        at += taken;
        length -= taken;
        if (pendingLength_ == sizeof pending_) {
            block(pending_);
            pendingLength_ = 0;
        }
    }
}

void MD5::finalize()
{
    if (!digest_.empty())
        return;
    // A one bit, zeros up to 56 bytes of the last block, then the length in bits.
    const std::uint64_t bits = length_ * 8;
    const unsigned char one = 0x80;
    const unsigned char zeros[64] = {};
    update(&one, 1);
    update(zeros, (pendingLength_ <= 56 ? 56 : 120) - pendingLength_);
    unsigned char tail[8];
    for (int i = 0; i < 8; ++i)
        tail[i] = static_cast<unsigned char>(bits >> (8 * i));
    update(tail, 8);
    for (const std::uint32_t word : state_)
        for (int i = 0; i < 4; ++i)
            digest_.push_back(static_cast<char>(word >> (8 * i)));
}

std::string MD5::digest() const { return digest_; }

std::string MD5::hexdigest() const
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest_) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

std::string md5(const std::string& text)
{
    MD5 digest;
    digest.update(text.data(), text.size());
    digest.finalize();
    return digest.hexdigest();
}
