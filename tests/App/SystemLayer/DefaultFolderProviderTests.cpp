#include "StoreTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace storetest;
namespace fs = std::filesystem;

namespace {
unsigned modeOf(const std::string& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}
} // namespace

TEST(LinuxDefaultFolderProvider, TemporaryFolderIsPrivateToTheUser)
{
    TempFolder temp;
    LinuxDefaultFolderProvider folders(temp.path() + "/data", "", temp.path());
    const std::string folder = folders.getTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder, temp.path() + "/");
    EXPECT_EQ(fs::path(folder).parent_path().parent_path(), fs::path(temp.path()));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(folders.getTemporaryFolder(), folder);
    EXPECT_EQ(folders.getDocumentsFolder(), "");
    EXPECT_EQ(folders.getLocalFolder(), temp.path() + "/data") << "the data folder, made on first use";
    EXPECT_TRUE(fs::is_directory(temp.path() + "/data"));
    EXPECT_EQ(folders.getDownloadsFolder(), "");
}

TEST(LinuxDefaultFolderProvider, ALinkInPlaceOfTheFolderIsNotFollowed)
{
    TempFolder temp;
    fs::create_directories(temp.path() + "/elsewhere");
    chmod((temp.path() + "/elsewhere").c_str(), 0777);
    fs::create_directory_symlink(temp.path() + "/elsewhere", temp.path() + "/orvel-" + std::to_string(geteuid()));
    LinuxDefaultFolderProvider folders(temp.path() + "/data", "", temp.path());
    const std::string folder = folders.getTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(fs::is_symlink(fs::path(folder).parent_path()));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(temp.path() + "/elsewhere"), 0777u);
}

TEST(LinuxDefaultFolderProvider, DataFolderFollowsXdgDataHome)
{
    TempFolder temp;
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    LinuxDefaultFolderProvider folders;
    EXPECT_EQ(folders.getApplicationSupportFolder(), temp.path() + "/Orvel");
    EXPECT_TRUE(fs::is_directory(temp.path() + "/Orvel"));
    if (saved)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
