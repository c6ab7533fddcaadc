/*
 * Checks the Linux folder provider against the real file system. The first two tests hand it paths
 * under a fresh temporary root, while the last two let it work from environment variables, which
 * belong to the whole process and so are put back afterwards. A folder that cannot be given comes
 * back as an empty string, and the last test follows that empty string on into the backup store.
 */
#include "StoreTestSupport.h"

#include "BackupManager/BackupLocations.h"
#include "BackupManager/BackupManager.h"
#include "PlatformServices.h"

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace storetest;
namespace fs = std::filesystem;

namespace {
// Uses lstat, so a link named without a trailing slash is measured itself and not its target. If
// the call fails, the zeroed struct gives 0, which matches none of the modes expected here.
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
    // The path ends in a slash, so the first parent_path only strips that and the second one
    // reaches the temporary root: the folder lies directly below it.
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
    // Set by chmod because the mode of a new directory is cut by the umask. 0777 differs from
    // 0700, so a change made through the link would show in the last check.
    chmod((temp.path() + "/elsewhere").c_str(), 0777);
    fs::create_directory_symlink(temp.path() + "/elsewhere", temp.path() + "/orvel-" + std::to_string(geteuid()));
    LinuxDefaultFolderProvider folders(temp.path() + "/data", "", temp.path());
    const std::string folder = folders.getTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    // parent_path drops the trailing slash; with it the path would resolve to the directory behind
    // a link and the check could not fail.
    EXPECT_FALSE(fs::is_symlink(fs::path(folder).parent_path()));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(temp.path() + "/elsewhere"), 0777u);
}

TEST(LinuxDefaultFolderProvider, DataFolderFollowsXdgDataHome)
{
    TempFolder temp;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards the pointer
    // only tells whether the variable was set.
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

// Neither HOME nor XDG_DATA_HOME: there is no data folder, and the backup
// store over the platform's folders refuses instead of writing at the root.
TEST(LinuxDefaultFolderProvider, WithoutHomeOrDataHomeThereIsNoDataFolderAndNoBackupStore)
{
    // Clears a variable for the scope of the test. The optional keeps "unset" apart from "set but
    // empty", so an unset variable stays unset.
    struct Unset {
        const char* name;
        std::optional<std::string> saved;
        explicit Unset(const char* variable) : name(variable)
        {
            if (const char* value = std::getenv(name))
                saved = value;
            unsetenv(name);
        }
        ~Unset()
        {
            if (saved)
                setenv(name, saved->c_str(), 1);
        }
    } home("HOME"), dataHome("XDG_DATA_HOME");
    const auto folders = std::make_shared<LinuxDefaultFolderProvider>();
    EXPECT_EQ(folders->getLocalFolder(), "");
    Platform::ScopedServices platform([&](PlatformServices& services) { services.folders = folders; });
    BackupManager store(BackupLocations::applicationSupportFolder(), {[] {}, [](int) {}});
    EXPECT_EQ(store.folderError(), BackupManager::NoFolderError);
    EXPECT_EQ(store.getIndexPath(), "");
}
