#include "Utils/SafeWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `work` on a thread of its own that the folders' permission bits bind
// as they bind a user: root's capabilities to pass them are each thread's own.
template <class Work>
void asAUser(Work work)
{
    std::thread thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
        ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            caps[cap / 32].effective &= ~(1u << (cap % 32));
        ASSERT_EQ(::syscall(SYS_capset, &header, caps), 0);
        work();
    });
    thread.join();
}

} // namespace

// A folder the user may write in but not list (mode 0300) takes the new file
// and cannot be flushed afterwards: the file was replaced, and is reported
// so; a failure before the rename leaves the old file and reports it.
TEST(SafeWrite, AFileReplacedIsReportedWrittenEvenWhenItsFolderCannotBeFlushed)
{
    char pattern[] = "/tmp/orvel-safe-write-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    const fs::path folder = fs::path(pattern) / "drop";
    fs::create_directory(folder);
    const fs::path file = folder / "index.json";
    std::ofstream(file) << "old";
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);

    bool written = false;
    testing::internal::CaptureStderr();
    asAUser([&] { written = FileUtils::writeFileSafely(file.string(), std::string("new")); });
    const std::string said = testing::internal::GetCapturedStderr();
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(written);
    EXPECT_EQ(contentOf(file), "new");
    EXPECT_NE(said.find(file.string() + " was replaced, but the folder could not be opened"), std::string::npos)
        << said;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A folder where the file should be: nothing is replaced, nothing is left.
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(FileUtils::writeFileSafely((folder / "taken").string(), std::string("new")));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(pattern);
}
