#include "Updater/DcHostKeyTools.h"

#include <openssl/evp.h>

#include <cstdio>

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

struct MD5::Context {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
};

MD5::MD5() : context_(std::make_unique<Context>())
{
    if (context_->context)
        EVP_DigestInit_ex(context_->context, EVP_md5(), nullptr);
}

MD5::~MD5() = default;

void MD5::update(const void* bytes, std::size_t length)
{
    if (context_->context && digest_.empty())
        EVP_DigestUpdate(context_->context, bytes, length);
}

void MD5::finalize()
{
    if (!context_->context || !digest_.empty())
        return;
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->context, bytes, &length) == 1)
        digest_.assign(reinterpret_cast<const char*>(bytes), length);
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
