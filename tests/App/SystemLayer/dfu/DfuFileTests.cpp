#include "DfuTestSupport.h"

#include "SystemLayer/dfu/libusb/dfu_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace DfuFiles;
using dfu::dfu_file;

namespace {

dfu_file load(const TempFile& file, int suffixReq = dfu::MAYBE_SUFFIX, int prefixReq = dfu::MAYBE_PREFIX)
{
    dfu_file record{};
    const std::string path = file.path();
    record.path = path.c_str();
    dfu::dfu_load_file(&record, suffixReq, prefixReq);
    record.path = nullptr;
    return record;
}

bool refused(const Bytes& bytes, int suffixReq = dfu::MAYBE_SUFFIX, int prefixReq = dfu::MAYBE_PREFIX)
{
    TempFile file(bytes);
    try {
        load(file, suffixReq, prefixReq);
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

} // namespace

TEST(DfuFile, ReadsTheSuffixFieldsAndKeepsTheWholeImage)
{
    TempFile file(withSuffix(counting(40), {0x1FB9, 0x1304, 0x0107, 0x0110}));
    const dfu_file record = load(file);
    EXPECT_EQ(record.total_size, 56);
    EXPECT_EQ(record.image.size(), 56u);
    EXPECT_EQ(record.suffix_size, 16);
    EXPECT_EQ(record.idVendor, 0x1FB9);
    EXPECT_EQ(record.idProduct, 0x1304);
    EXPECT_EQ(record.bcdDevice, 0x0107);
    EXPECT_EQ(record.bcdDFU, 0x0110);
    EXPECT_EQ(record.prefix_size, 0);
}

TEST(DfuFile, ASuffixAloneLoadsWithAnEmptyPayloadAndFifteenBytesAreRefused)
{
    Suffix any;
    any.vendor = 0xFFFF;
    any.product = 0xFFFF;
    TempFile file(withSuffix({}, any));
    const dfu_file record = load(file);
    EXPECT_EQ(record.total_size - record.suffix_size, 0);
    EXPECT_EQ(record.idVendor, 0xFFFF);
    EXPECT_EQ(record.idProduct, 0xFFFF);

    Bytes fifteen = withSuffix({});
    fifteen.erase(fifteen.begin());
    EXPECT_TRUE(refused(fifteen));
}

TEST(DfuFile, AnyChangedByteIsRefused)
{
    const Bytes good = withSuffix(counting(24), {0x1FB9, 0x1304});
    ASSERT_FALSE(refused(good));
    for (std::size_t i = 0; i < good.size(); ++i) {
        Bytes changed = good;
        changed[i] ^= 0x01;
        EXPECT_TRUE(refused(changed)) << "byte " << i;
    }
}

TEST(DfuFile, TheSuffixLengthMustLieBetweenSixteenAndTheFileSize)
{
    EXPECT_TRUE(refused(withSuffix(counting(84), {.length = 15})));
    EXPECT_TRUE(refused(withSuffix(counting(84), {.length = 101})));

    TempFile file(withSuffix(counting(84), {.length = 20}));
    const dfu_file record = load(file);
    EXPECT_EQ(record.total_size, 100);
    EXPECT_EQ(record.total_size - record.suffix_size, 80);
}

TEST(DfuFile, RequirementsRefuseWhatTheyForbid)
{
    const Bytes plain = withSuffix(counting(40));
    Bytes noSuffix = counting(40);
    Bytes prefixed = counting(40);
    prefixed[0] = 0x1A;
    prefixed[1] = 0x3F;
    const Bytes prefixedWithSuffix = withSuffix(prefixed);

    EXPECT_TRUE(refused(noSuffix, dfu::NEEDS_SUFFIX));
    EXPECT_TRUE(refused(noSuffix, dfu::MAYBE_SUFFIX));
    EXPECT_FALSE(refused(noSuffix, dfu::NO_SUFFIX));
    EXPECT_TRUE(refused(plain, dfu::NO_SUFFIX));
    EXPECT_TRUE(refused(plain, dfu::MAYBE_SUFFIX, dfu::NEEDS_PREFIX));
    EXPECT_TRUE(refused(prefixedWithSuffix, dfu::MAYBE_SUFFIX, dfu::NO_PREFIX));
    EXPECT_FALSE(refused(prefixedWithSuffix, dfu::MAYBE_SUFFIX, dfu::NEEDS_PREFIX));
}

TEST(DfuFile, RecognisesBothPrefixes)
{
    // 01 00, load address word 0x0010, length word = the payload after the prefix.
    Bytes eight{0x01, 0x00, 0x10, 0x00};
    putLe32(eight, 32);
    const Bytes body = counting(32);
    eight.insert(eight.end(), body.begin(), body.end());
    {
        TempFile file(withSuffix(eight));
        const dfu_file record = load(file);
        EXPECT_EQ(record.prefix_size, 8);
        EXPECT_EQ(record.prefix_kind, 1u);
        EXPECT_EQ(record.prefix_load_address, 0x10u * 1024u);
    }
    Bytes wrongLength = eight;
    wrongLength[4] = 33;
    {
        TempFile file(withSuffix(wrongLength));
        const dfu_file record = load(file);
        EXPECT_EQ(record.prefix_size, 0);
        EXPECT_EQ(record.prefix_load_address, 0u);
    }
    for (const auto& [first, second] : {std::pair{0x1A, 0x3F}, std::pair{0x5A, 0xFF}}) {
        Bytes header = counting(40);
        header[0] = static_cast<std::uint8_t>(first);
        header[1] = static_cast<std::uint8_t>(second);
        TempFile file(withSuffix(header));
        const dfu_file record = load(file);
        EXPECT_EQ(record.prefix_size, 16);
        EXPECT_EQ(record.prefix_kind, 2u);
    }
}

TEST(DfuFile, AMissingFileIsRefused)
{
    dfu_file record{};
    record.path = "/nonexistent/folder/image.dfu";
    EXPECT_THROW(dfu::dfu_load_file(&record, dfu::MAYBE_SUFFIX, dfu::MAYBE_PREFIX), std::exception);
}

// The CRC the writer returns is the suffix's: a file closed with it loads.
TEST(DfuFile, TheWritersCrcClosesALoadableFile)
{
    const std::string path = std::filesystem::temp_directory_path() / ("dfu-write-" + std::to_string(getpid()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const Bytes payload = counting(300);
    const Bytes fields{0x07, 0x01, 0x04, 0x13, 0xB9, 0x1F, 0x10, 0x01, 'U', 'F', 'D', 16};
    std::uint32_t crc = dfu::dfu_file_write_crc(fd, 0xFFFFFFFFu, payload.data(), static_cast<int>(payload.size()));
    crc = dfu::dfu_file_write_crc(fd, crc, fields.data(), static_cast<int>(fields.size()));
    Bytes crcBytes;
    putLe32(crcBytes, crc);
    dfu::dfu_file_write_crc(fd, crc, crcBytes.data(), 4);
    ::close(fd);

    Bytes whole = payload;
    whole.insert(whole.end(), fields.begin(), fields.end());
    EXPECT_EQ(crc, suffixCrc(whole, whole.size()));

    dfu_file record{};
    record.path = path.c_str();
    EXPECT_NO_THROW(dfu::dfu_load_file(&record, dfu::NEEDS_SUFFIX, dfu::MAYBE_PREFIX));
    EXPECT_EQ(record.idVendor, 0x1FB9);
    EXPECT_EQ(record.idProduct, 0x1304);
    std::filesystem::remove(path);
}
