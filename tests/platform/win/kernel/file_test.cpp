// The file object and the handle-based reads.
#include "platform/win/kernel/file.h"

#include "platform/win/kernel/dos_file.h"
#include "platform/win/kernel/drives.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using win::File;
using win::FileError;

constexpr int K = 11;

class FileTest : public testing::Test {
protected:
    void SetUp() override {
        win::ResetDrives();
        win::DriveInfo k;
        k.kind = win::DriveKind::Remote;
        k.hostRoot = folder / "k";
        folder.MakeFolder("k/NLM");
        win::SetDrive(K, k);
    }
    void TearDown() override { win::ResetDrives(); }

    // The cause of the error that opening path with flags throws; none when it opens.
    FileError::Cause OpenCause(const std::string& path, unsigned flags) {
        try {
            File file(path, flags);
            return FileError::none;
        } catch (const FileError& error) {
            EXPECT_EQ(path, error.fileName);
            return error.cause;
        }
    }

    TempFolder folder;
};

TEST_F(FileTest, OpenFailuresArriveWithTheirCause) {
    folder.Write("k/MEDIASVC.CFG", "cfg");
    ASSERT_EQ(0, ::mkfifo((folder / "k/fifo").c_str(), 0600));
    const struct {
        const char* path;
        unsigned flags;
        FileError::Cause cause;
    } cases[] = {
        {"k:mediasvc.cfg", File::modeRead, FileError::none},
        {"k:missing.cfg", File::modeRead, FileError::fileNotFound},
        {"k:\\NOSUCH\\file.cfg", File::modeRead, FileError::badPath},
        {"k:\\NOSUCH\\file.cfg", File::modeCreate | File::modeWrite, FileError::badPath},
        {"k:\\MEDIASVC.CFG\\below", File::modeRead, FileError::badPath},
        {"k:\\NLM", File::modeRead, FileError::accessDenied},
        {"k:\\NLM", File::modeCreate | File::modeWrite, FileError::accessDenied},
        {"k:fifo", File::modeRead, FileError::accessDenied},
        {"k:fifo", File::modeCreate | File::modeWrite, FileError::accessDenied},
        {"k:..\\escape", File::modeRead, FileError::badPath},
        {"B:\\FILE", File::modeRead, FileError::badPath},
        {"k:mediasvc.cfg", 3, FileError::generic},
        {"k:mediasvc.cfg", 0x80, FileError::generic},
        // Replacing: only with create and write only; a folder in the way is refused.
        {"k:mediasvc.cfg", File::modeReplace | File::modeWrite, FileError::generic},
        {"k:mediasvc.cfg", File::modeReplace | File::modeCreate | File::modeReadWrite,
         FileError::generic},
        {"k:\\NLM", File::modeReplace | File::modeCreate | File::modeWrite,
         FileError::accessDenied},
        {"k:fifo", File::modeReplace | File::modeCreate | File::modeWrite, FileError::accessDenied},
        {"k:\\NOSUCH\\file.cfg", File::modeReplace | File::modeCreate | File::modeWrite,
         FileError::badPath},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cause, OpenCause(c.path, c.flags)) << c.path << " flags " << c.flags;
}

TEST_F(FileTest, CreateMakesANewFileOrEmptiesTheOldOne) {
    {
        File file("k:\\NLM\\New.Dat", File::modeCreate | File::modeWrite);
        file.Write("hello", 5);
        file.Close();
    }
    EXPECT_EQ("hello", folder.Read("k/NLM/New.Dat"));
    File file("k:\\nlm\\new.dat", File::modeCreate | File::modeWrite);
    EXPECT_EQ("", folder.Read("k/NLM/New.Dat"));
    EXPECT_EQ("New.Dat", folder.Listing("k/NLM"));
}

// A replacing file is put in place whole at Close, and only then; dropped without Close, the old
// file stays, and no temporary file is left either way.
TEST_F(FileTest, ReplacingPutsTheFileInPlaceAtClose) {
    const unsigned replace = File::modeCreate | File::modeWrite | File::modeReplace;
    folder.Write("k/NLM/Old.Dat", "old");
    {
        File file("k:\\nlm\\old.dat", replace);
        file.Write("new", 3);
        EXPECT_EQ("old", folder.Read("k/NLM/Old.Dat"));
    }
    EXPECT_EQ("old", folder.Read("k/NLM/Old.Dat"));
    EXPECT_EQ("Old.Dat", folder.Listing("k/NLM"));
    File file("k:\\nlm\\old.dat", replace);
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ("new", folder.Read("k/NLM/Old.Dat"));
    EXPECT_EQ("Old.Dat", folder.Listing("k/NLM"));
    EXPECT_THROW(file.Write("x", 1), FileError);
}

TEST_F(FileTest, ReadsInPiecesAndGivesZeroAtTheEnd) {
    folder.Write("k/300.bin", std::string(300, 'x'));
    File file("k:300.bin", File::modeRead | File::shareDenyWrite);
    char buffer[256];
    EXPECT_EQ(256u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ(44u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
}

TEST_F(FileTest, AccessOutsideTheModeOrAfterCloseIsAnError) {
    folder.Write("k/data", "data");
    char buffer[4];
    auto cause = [&](auto action) {
        try {
            action();
        } catch (const FileError& error) {
            return error.cause;
        }
        return FileError::none;
    };
    File reading("k:data", File::modeRead);
    EXPECT_EQ(FileError::accessDenied, cause([&] { reading.Write("x", 1); }));
    File writing("k:other", File::modeCreate | File::modeWrite);
    EXPECT_EQ(FileError::accessDenied, cause([&] { writing.Read(buffer, 4); }));
    writing.Close();
    writing.Close(); // a second close does nothing
    EXPECT_EQ(FileError::invalidFile, cause([&] { writing.Read(buffer, 4); }));
    EXPECT_EQ(FileError::invalidFile, cause([&] { writing.Write("x", 1); }));
    File never;
    EXPECT_FALSE(never.IsOpen());
    EXPECT_EQ(FileError::invalidFile, cause([&] { never.Read(buffer, 4); }));
    EXPECT_EQ("data", folder.Read("k/data"));
}

TEST_F(FileTest, WriteToAFullDiskThrowsDiskFull) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full here";
    win::ResetDrives(); // C: is the host's root, so C:\DEV\FULL is /dev/full
    File file("C:\\DEV\\FULL", File::modeCreate | File::modeWrite);
    try {
        file.Write("a full disk takes nothing", 25);
        ADD_FAILURE() << "the write to a full disk went through";
    } catch (const FileError& error) {
        EXPECT_EQ(FileError::diskFull, error.cause);
        EXPECT_EQ("C:\\DEV\\FULL", error.fileName);
        EXPECT_NE(0, error.osError);
    }
}

// Small writes wait in the object's block: a disk too full for them is told by Close when no
// Write could tell it, for a plain file (which keeps what fitted) and a replacing one (the old
// file stays, no temporary is left). A write that passes a block tells it at once, and a
// replacing file whose write failed is never put in place: Close tells the error again.
TEST_F(FileTest, AFullDiskIsToldByTheWriteOrTheCloseThatMeetsIt) {
    const unsigned replace = File::modeCreate | File::modeWrite | File::modeReplace;
    const unsigned create = File::modeCreate | File::modeWrite;
    const std::string piece(200, 'p');
    struct Case {
        const char* name;
        unsigned flags;
        size_t pieces;
        bool toldByWrite;
        bool toldByClose;
        std::string left; // the file afterwards
    };
    const Case cases[] = {
        {"plain", create, 20, false, true, std::string(1024, 'p')},
        {"replacing", replace, 20, false, true, "old"},
        {"replacing, past a block", replace, win::kFileBlockSize / piece.size() + 2, true, true,
         "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("k/NLM/file.dat", "old");
        File file("k:\\nlm\\file.dat", c.flags);
        bool toldByWrite = false, toldByClose = false;
        {
            test_support::FileSizeLimit limit(1024);
            try {
                for (size_t n = 0; n < c.pieces; ++n)
                    file.Write(piece.data(), static_cast<unsigned>(piece.size()));
            } catch (const FileError& error) {
                EXPECT_EQ(FileError::diskFull, error.cause);
                toldByWrite = true;
            }
            try {
                file.Close();
            } catch (const FileError& error) {
                EXPECT_EQ(FileError::diskFull, error.cause);
                toldByClose = true;
            }
        }
        EXPECT_EQ(c.toldByWrite, toldByWrite);
        EXPECT_EQ(c.toldByClose, toldByClose);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(c.left, folder.Read("k/NLM/file.dat"));
        EXPECT_EQ("file.dat", folder.Listing("k/NLM"));
    }
}

// Reads ahead are given back before a write, and waiting writes go out before a read, so a file
// opened to read and write sees its bytes in order whatever sizes are asked; the length counts
// what waits. A file dropped without Close still gets what was written.
TEST_F(FileTest, ReadsAndWritesOfOneFileKeepTheirOrder) {
    folder.Write("k/both", "abcdefgh");
    {
        File file("k:both", File::modeReadWrite);
        char two[2];
        ASSERT_EQ(2u, file.Read(two, 2));
        EXPECT_EQ("ab", std::string(two, 2));
        file.Write("XY", 2);
        ASSERT_EQ(2u, file.Read(two, 2));
        EXPECT_EQ("ef", std::string(two, 2));
        file.Write("0123456789", 10);
        EXPECT_EQ(16u, file.GetLength());
    }
    EXPECT_EQ("abXYef0123456789", folder.Read("k/both"));

    const std::string large(win::kFileBlockSize * 2 + 100, 'L');
    folder.Write("k/large", large);
    File file("k:large", File::modeRead);
    EXPECT_EQ(large.size(), file.GetLength());
    std::string back(large.size() + 1, '\0');
    EXPECT_EQ(1u, file.Read(back.data(), 1));
    EXPECT_EQ(large.size() - 1, file.Read(back.data() + 1, static_cast<unsigned>(large.size())));
    back.resize(large.size());
    EXPECT_EQ(large, back);
}

TEST_F(FileTest, ShareModesFollowTheDosRules) {
    folder.Write("k/shared", "shared");
    const unsigned read = File::modeRead, write = File::modeWrite, both = File::modeReadWrite;
    const struct {
        unsigned first;
        unsigned second;
        bool opens;
    } cases[] = {
        {read | File::shareDenyNone, both | File::shareDenyNone, true},
        {read | File::shareCompat, write | File::shareCompat, true},
        {read | File::shareExclusive, read | File::shareDenyNone, false},
        {read | File::shareDenyNone, read | File::shareExclusive, false},
        {read | File::shareDenyWrite, read | File::shareDenyWrite, true},
        {read | File::shareDenyWrite, write | File::shareDenyNone, false},
        {write | File::shareDenyNone, read | File::shareDenyWrite, false},
        {read | File::shareDenyRead, write | File::shareDenyNone, true},
        {read | File::shareDenyRead, read | File::shareDenyNone, false},
        {read | File::shareDenyWrite, File::modeCreate | write, false},
    };
    for (const auto& c : cases) {
        File first("k:shared", c.first);
        EXPECT_EQ(c.opens ? FileError::none : FileError::sharingViolation,
                  OpenCause("K:\\SHARED", c.second))
            << "first " << c.first << " second " << c.second;
    }
    // The refused create did not empty the file, and each closed file let go of its share.
    EXPECT_EQ("shared", folder.Read("k/shared"));
    EXPECT_EQ(FileError::none, OpenCause("k:shared", read | File::shareExclusive));
}

TEST_F(FileTest, ReopeningAFileObjectClosesTheFileItHad) {
    folder.Write("k/one", "1");
    folder.Write("k/two", "22");
    File file("k:one", File::modeRead | File::shareExclusive);
    file.Open("k:two", File::modeRead);
    EXPECT_EQ(FileError::none, OpenCause("k:one", File::modeRead | File::shareExclusive));
    char buffer[4];
    EXPECT_EQ(2u, file.Read(buffer, sizeof buffer));
}

TEST_F(FileTest, HandleReadsOpenReadAndClose) {
    folder.Write("k/KEELVANE.HOM", "SYS:\\BACKUP");
    EXPECT_EQ(-1, win::OpenReadShared("k:missing"));
    EXPECT_EQ(-1, win::OpenReadShared("k:\\NLM"));
    int handle = win::OpenReadShared("k:keelvane.hom");
    ASSERT_GE(handle, 0);
    // Others may read and write the file meanwhile.
    EXPECT_EQ(FileError::none, OpenCause("k:keelvane.hom", File::modeReadWrite));
    char buffer[256];
    EXPECT_EQ(11, win::ReadBytes(handle, buffer, sizeof buffer));
    EXPECT_EQ("SYS:\\BACKUP", std::string(buffer, 11));
    EXPECT_EQ(0, win::ReadBytes(handle, buffer, sizeof buffer));
    EXPECT_EQ(0, win::CloseFileHandle(handle));
    EXPECT_EQ(-1, win::CloseFileHandle(handle));
    EXPECT_EQ(-1, win::ReadBytes(handle, buffer, sizeof buffer));
    for (int bad : {-1, 999})
        EXPECT_EQ(-1, win::CloseFileHandle(bad));
    EXPECT_EQ(handle, win::OpenReadShared("k:keelvane.hom")); // handles are used again
    EXPECT_EQ(0, win::CloseFileHandle(handle));
}

} // namespace
