#include "SystemLayer/OSAL/Network/LinuxHostFacts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {
std::string writeFile(const QTemporaryDir& dir, const std::string& name, const std::string& content)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path) << content;
    return path;
}
} // namespace

TEST(LinuxHostFacts, OsVersionFromOsRelease)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "12"},
        {"VERSION_ID=22.04\n", "22.04"},
        {"# comment\nVERSION_ID='3.19.1'\n", "3.19.1"},
        {"NAME=Arch\nPRETTY_NAME=\"Arch \\\"Linux\\\"\"\n", "Arch \"Linux\""},
        {"VERSION_ID=\"\"\nPRETTY_NAME=\"Rolling\"\n", "Rolling"},
        {"NAME=Nothing\n", ""},
        {"", ""},
    };
    QTemporaryDir dir;
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content);
        EXPECT_EQ(LinuxHostFacts::osVersionFrom(writeFile(dir, "os-release", content)), expected);
    }
    EXPECT_EQ(LinuxHostFacts::osVersionFrom(dir.filePath("missing").toStdString()), "");
}

TEST(LinuxHostFacts, ClientIdIsAnApplicationHashOfTheMachineId)
{
    QTemporaryDir dir;
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::string expected = "cdaee882f63f535359651ac8d20cad495b841263da0ee11de4341041060f21fa";
    EXPECT_EQ(LinuxHostFacts::clientIdFrom(writeFile(dir, "a", id + "\n")), expected);
    EXPECT_EQ(LinuxHostFacts::clientIdFrom(writeFile(dir, "b", "  " + id + "  \n")), expected);
    EXPECT_NE(LinuxHostFacts::clientIdFrom(writeFile(dir, "c", "fedcba9876543210fedcba9876543210\n")), expected);
}

TEST(LinuxHostFacts, ClientIdWithoutAMachineIdIsUndefinedUser)
{
    QTemporaryDir dir;
    EXPECT_EQ(LinuxHostFacts::clientIdFrom(dir.filePath("missing").toStdString()), "undefineduser");
    EXPECT_EQ(LinuxHostFacts::clientIdFrom(writeFile(dir, "empty", "")), "undefineduser");
    EXPECT_EQ(LinuxHostFacts::clientIdFrom(writeFile(dir, "blank", " \n\n")), "undefineduser");
}
