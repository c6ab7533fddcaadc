#include "Registry/DeviceType.h"
#include "Support/FirmwareServer.h"
#include "Updater/DcHostKeyTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

TEST(FolderKey, DigestAndHexTextFollowTheirDefinitions)
{
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    MD5 pieces;
    EXPECT_EQ(pieces.hexdigest(), "");
    pieces.update("ab", 2);
    pieces.update("c", 1);
    pieces.finalize();
    EXPECT_EQ(pieces.hexdigest(), md5("abc"));
    // Bytes after the digest change nothing.
    pieces.update("d", 1);
    pieces.finalize();
    EXPECT_EQ(pieces.hexdigest(), md5("abc"));
    // RFC 1321's suite, and lengths on each side of the padding's and a block's end.
    const std::pair<std::string, const char*> known[] = {
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto& [text, digest] : known) {
        EXPECT_EQ(md5(text), digest) << text.size();
        // The same text given seven bytes at a time.
        MD5 inSteps;
        for (std::size_t at = 0; at < text.size(); at += 7)
            inSteps.update(text.data() + at, std::min<std::size_t>(7, text.size() - at));
        inSteps.finalize();
        EXPECT_EQ(inSteps.hexdigest(), digest) << text.size();
    }

    EXPECT_EQ(toHex(static_cast<int>(DcHostKeyTools::rotl(0x180001, 6))), "6000040");
    EXPECT_EQ(DcHostKeyTools::rotl(0x80000001u, 1), 3u);
    EXPECT_EQ(DcHostKeyTools::rotl(0x12345678u, 32), 0x12345678u);
    EXPECT_EQ(toHex(-1), "ffffffff");
    EXPECT_EQ(toHex(0), "0");
}

TEST(FolderKey, ReplacementsStartWhereTheNamesFirstCharacterSays)
{
    struct Case {
        std::string namePart;
        int index;
    };
    for (const auto& c : std::vector<Case>{{"", 0}, {"5x", '5'}, {"C", 'C' / 2}, {"z", 'z' / 2}, {"\xff", 255 / 8}}) {
        DcHostKeyTools::reset();
        DcHostKeyTools::seedReplacementIndex(c.namePart);
        EXPECT_EQ(DcHostKeyTools::replacmentIdx, c.index) << c.namePart;
    }
    // A character of the alphabet stays; others take the next one, wrapping at the end.
    DcHostKeyTools::replacmentIdx = 61;
    EXPECT_EQ(DcHostKeyTools::replaceIfNeeded('Q'), 'Q');
    EXPECT_EQ(DcHostKeyTools::replaceIfNeeded('-'), 'z');
    EXPECT_EQ(DcHostKeyTools::replaceIfNeeded('\0'), '0');
    EXPECT_EQ(DcHostKeyTools::replacmentIdx, 1);
}

TEST(FolderKey, KeysHaveFifteenCharactersAndDependOnTheFirstWordOnly)
{
    const std::string key = DcHostKeyTools::createHostKey("Cendral JQ", 0x180001);
    EXPECT_EQ(key.size(), 15u);
    for (const char c : key)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << key;
    EXPECT_EQ(DcHostKeyTools::createHostKey("Cendral XY", 0x180001), key);
    EXPECT_NE(DcHostKeyTools::createHostKey("Cendral JQ", 0x180002), key);
    EXPECT_EQ(DcHostKeyTools::createHostKey("", 5).size(), 15u);
}

// The test server's script derives the keys on its own (Python's MD5); they
// agree for every model of the registry, under the names the lookup uses.
TEST(FolderKey, TheTestServersKeysEqualTheEnginesForEveryModel)
{
    std::vector<std::pair<std::string, std::uint32_t>> models;
    std::vector<std::string> engine;
    for (int type = DC::DeviceType::Ruvenna; type <= DC::DeviceType::Caspen; ++type) {
        const auto fidpid = DC::DeviceTypes::FidPidFromType(static_cast<DC::DeviceType>(type));
        std::string name = DC::DeviceTypes::getName(static_cast<DC::DeviceType>(type), false);
        if (fidpid == 0x1801)
            std::erase_if(name, [](unsigned char c) { return std::isspace(c) != 0; });
        const std::uint32_t value = ((fidpid & 0xFF00u) << 8) | (fidpid & 0xFFu);
        models.emplace_back(name, value);
        engine.push_back(DcHostKeyTools::createHostKey(name, value));
    }
    models.emplace_back("", 0x180001);
    engine.push_back(DcHostKeyTools::createHostKey("", 0x180001));
    EXPECT_EQ(FirmwareTest::derivedKeys(models), engine);
}
