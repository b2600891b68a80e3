// The one reader of outside files: regular files only, never waiting, never past its bound; and
// the replace, whose temporary name fits beside any name.
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/file.h"
#include "platform/win/kernel/host_files.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using win::HostReadFailure;

// The constructor lays out one entry for each kind of thing the reader may meet. The last test
// counts these entries, so adding or removing one here changes the total it expects.
class HostFilesTest : public ::testing::Test {
protected:
    HostFilesTest() {
        folder.Write("text.cfg", "text");
        folder.Write("empty.cfg", "");
        // These two files sit on either side of the 16-byte bound the tests pass: 16 bytes must
        // still be read whole, while 17 must be refused.
        folder.Write("limit.cfg", std::string(16, 'x'));
        folder.Write("over.cfg", std::string(17, 'x'));
        folder.MakeFolder("folder");
        ::mkfifo((folder / "fifo").c_str(), 0600);
        ::symlink((folder / "text.cfg").c_str(), (folder / "link").c_str());
        // A file far larger than any bound, without its bytes on the disk.
        int fd = ::open((folder / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
        // The shift is done in off_t because 1 << 34 does not fit a 32-bit int. The length becomes
        // 16 GiB, as a hole that ftruncate extends without writing data.
        EXPECT_EQ(0, ::ftruncate(fd, off_t(1) << 34));
        ::close(fd);
    }
    TempFolder folder;
};

TEST_F(HostFilesTest, OnlyARegularFileWithinTheBoundIsRead) {
    const struct {
        std::string path;
        win::Links links;
        HostReadFailure failure;
        // Null means the read must fail and carry no content. An empty string is a successful read
        // of an empty file, so the two must stay distinct.
        const char* content;
    } cases[] = {
        {folder / "text.cfg", win::Links::Follow, HostReadFailure::None, "text"},
        {folder / "empty.cfg", win::Links::Follow, HostReadFailure::None, ""},
        {folder / "limit.cfg", win::Links::Follow, HostReadFailure::None, "xxxxxxxxxxxxxxxx"},
        {folder / "over.cfg", win::Links::Follow, HostReadFailure::TooLarge, nullptr},
        {folder / "huge", win::Links::Follow, HostReadFailure::TooLarge, nullptr},
        {folder / "missing.cfg", win::Links::Follow, HostReadFailure::Missing, nullptr},
        {folder / "text.cfg/below", win::Links::Follow, HostReadFailure::Missing, nullptr},
        {folder / "folder", win::Links::Follow, HostReadFailure::Folder, nullptr},
        {folder / "fifo", win::Links::Follow, HostReadFailure::NotAFile, nullptr},
        {"/dev/zero", win::Links::Follow, HostReadFailure::NotAFile, nullptr},
        {"/dev/null", win::Links::Follow, HostReadFailure::NotAFile, nullptr},
        {folder / "link", win::Links::Follow, HostReadFailure::None, "text"},
        {folder / "link", win::Links::Refuse, HostReadFailure::Link, nullptr},
    };
    for (const auto& c : cases) {
        // The time limit catches a reader that waits: a plain blocking open of a fifo for reading
        // stops until a writer comes, and none does here.
        const auto start = std::chrono::steady_clock::now();
        win::HostRead read = win::ReadOutsideFile(c.path, 16, c.links);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
        EXPECT_EQ(c.failure, read.failure) << c.path;
        EXPECT_EQ(c.content != nullptr, read.content.has_value()) << c.path;
        // Both sides are checked because a mismatch above is only recorded and the loop goes on;
        // dereferencing an empty optional would be undefined.
        if (c.content && read.content) {
            EXPECT_EQ(c.content, *read.content) << c.path;
        }
        if (!c.content) {
            EXPECT_FALSE(win::DescribeReadFailure(read, 16).empty());
        }
    }
    win::HostRead tooLarge = win::ReadOutsideFile(folder / "over.cfg", 16);
    EXPECT_EQ("it is larger than 16 bytes", win::DescribeReadFailure(tooLarge, 16));
}

TEST_F(HostFilesTest, TheFileObjectReadsNoDeviceAndNoHugeFile) {
    win::ResetDrives(); // C: is the host's root
    for (const std::string& host : {std::string("/dev/zero"), (folder / "huge").string()}) {
        std::string path = "C:" + host;
        // Turns the host path into the program's form, so /dev/zero is opened as C:\dev\zero.
        for (char& c : path)
            c = c == '/' ? '\\' : c;
        try {
            win::File file(path, win::File::modeRead | win::File::shareDenyNone);
            // Records the failure without leaving the test, so the second path is still tried.
            ADD_FAILURE() << path << " was opened";
        } catch (const win::FileError& error) {
            EXPECT_EQ(win::FileError::accessDenied, error.cause) << path;
        }
    }
}

// The temporary name is the same short length whatever the target's name.
TEST_F(HostFilesTest, ANameAsLongAsTheFolderAllowsIsReplaced) {
    // 255 bytes is the usual Linux limit for one name, so a temporary named by adding to the
    // target's name could not be created.
    const std::string name(255, 'M');
    ASSERT_TRUE(win::ReplaceHostFile(folder / name, "first"));
    // The first call found no such file; this one has to replace an existing file.
    ASSERT_TRUE(win::ReplaceHostFile(folder / name, "second"));
    EXPECT_EQ("second", folder.Read(name));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    // The iterator skips the dot entries and does not descend into folders, so the count is 8 + 1.
    EXPECT_EQ(9u, entries); // the fixture's eight and the new file: no temporary file is left
}

} // namespace
