// The durable writes: a replace syncs its temporary before the rename and the folder after it; a
// batch writes every temporary, then syncs each, puts them in place in the order given and syncs
// each folder once. Seen through the layer's record of its host file calls on real files.
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/file_calls.h"
#include "platform/win/kernel/host_files.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace {

using win::FileCall;

// The calls as short lines: "sync a.cfg", "rename .~ a.cfg", "sync folder one".
std::vector<std::string> Lines(const std::vector<FileCall>& calls) {
    auto name = [](const std::string& path) {
        const std::string last = path.substr(path.rfind('/') + 1);
        return last.rfind(".~", 0) == 0 ? std::string(".~") : last;
    };
    const char* kinds[] = {"create", "write", "sync", "sync folder", "rename", "remove"};
    std::vector<std::string> lines;
    for (const FileCall& call : calls)
        lines.push_back(std::string(kinds[call.kind]) + " " + name(call.path) +
                        (call.kind == FileCall::Rename ? " " + name(call.target) : ""));
    return lines;
}

class FileBatchTest : public ::testing::Test {
protected:
    FileBatchTest() {
        folder.MakeFolder("one");
        folder.MakeFolder("two");
        folder.Write("one/a.cfg", "old a");
    }
    // The program's form of a host path: drive C: is the host's root.
    std::string Path(const std::string& name) const { return "C:" + (folder / name).string(); }
    // The names in a folder, sorted.
    std::string Listing(const std::string& name) const {
        std::set<std::string> sorted;
        for (const auto& entry : std::filesystem::directory_iterator(folder / name))
            sorted.insert(entry.path().filename().string());
        std::string names;
        for (const std::string& entry : sorted)
            names += (names.empty() ? "" : " ") + entry;
        return names;
    }

    TempFolder folder{"batch"};
};

} // namespace

TEST_F(FileBatchTest, AReplaceSyncsTheFileBeforeItsRenameAndTheFolderAfter) {
    win::StartRecordingFileCalls();
    ASSERT_TRUE(win::ReplaceHostFile((folder / "one/a.cfg").string(), "new a"));
    EXPECT_EQ((std::vector<std::string>{"create .~", "write .~", "sync .~", "rename .~ a.cfg",
                                        "sync folder one"}),
              Lines(win::StopRecordingFileCalls()));
    EXPECT_EQ("new a", win::ReadHostFile((folder / "one/a.cfg").string(), 100));
}

// Three files in two folders: every write before the first sync, every sync before the first
// rename, the renames in the order given, one sync a folder: no more syncs than files and
// folders.
TEST_F(FileBatchTest, ABatchWritesAllThenSyncsAllThenRenamesInOrder) {
    win::StartRecordingFileCalls();
    {
        win::FileBatch batch;
        const int a = batch.Replace(Path("one/a.cfg"), "new a");
        const int b = batch.Replace(Path("two/b.cfg"), "new b");
        const int c = batch.Replace(Path("one/c.cfg"), "new c");
        ASSERT_GE(c, 0);
        ASSERT_EQ(-1, batch.Write());
        ASSERT_TRUE(batch.PutInPlace({c, b, a}));
    }
    EXPECT_EQ((std::vector<std::string>{"create .~", "create .~", "create .~", "write .~",
                                        "write .~", "write .~", "sync .~", "sync .~", "sync .~",
                                        "rename .~ c.cfg", "rename .~ b.cfg", "rename .~ a.cfg",
                                        "sync folder one", "sync folder two"}),
              Lines(win::StopRecordingFileCalls()));
    EXPECT_EQ("a.cfg c.cfg", Listing("one"));
    EXPECT_EQ("b.cfg", Listing("two"));
    EXPECT_EQ("new a", win::ReadHostFile((folder / "one/a.cfg").string(), 100));
}

// The disk cannot take the second file: nothing is in place and no temporary stays.
TEST_F(FileBatchTest, AWriteThatFailsLeavesEverythingAsItWas) {
    {
        win::FileBatch batch;
        ASSERT_GE(batch.Replace(Path("one/a.cfg"), "new a"), 0);
        ASSERT_GE(batch.Replace(Path("two/b.cfg"), std::string(5000, 'b')), 0);
        test_support::FileSizeLimit limit(1000);
        EXPECT_EQ(1, batch.Write());
    }
    EXPECT_EQ("a.cfg", Listing("one"));
    EXPECT_EQ("", Listing("two"));
    EXPECT_EQ("old a", win::ReadHostFile((folder / "one/a.cfg").string(), 100));
}

// Temporaries never put in place go with the batch, unless kept (a record names them); a
// removal is a step of the order like a rename.
TEST_F(FileBatchTest, TemporariesGoUnlessKeptAndRemovalsTakeTheirTurn) {
    std::string kept;
    {
        win::FileBatch batch;
        const int a = batch.Remove(Path("one/a.cfg"));
        const int b = batch.Replace(Path("two/b.cfg"), "new b");
        ASSERT_GE(batch.Replace(Path("two/c.cfg"), "never in place"), 0);
        ASSERT_EQ(-1, batch.Write());
        ASSERT_TRUE(batch.PutInPlace({a, b}));
        kept = batch.TemporaryName(2);
        batch.KeepTemporaries();
    }
    EXPECT_EQ("", Listing("one"));
    EXPECT_EQ(kept + " b.cfg", Listing("two"));
    {
        win::FileBatch batch;
        ASSERT_GE(batch.Replace(Path("one/d.cfg"), "d"), 0);
        ASSERT_EQ(-1, batch.Write());
    }
    EXPECT_EQ("", Listing("one"));
}

// A folder swapped for a link between the queueing and the renames (a racer in a folder others
// may write): the batch's renames and removals stay in the folder it opened, and the folder the
// link leads to is left as it was.
TEST_F(FileBatchTest, AFolderSwappedForALinkLeadsNothingElsewhere) {
    folder.MakeFolder("outside");
    folder.Write("outside/a.cfg", "not ours");
    folder.Write("outside/b.cfg", "not ours either");
    folder.Write("one/b.cfg", "old b");
    {
        win::FileBatch batch;
        const int a = batch.Replace(Path("one/a.cfg"), "new a");
        const int b = batch.Remove(Path("one/b.cfg"));
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        ASSERT_EQ(-1, batch.Write());
        std::filesystem::rename(folder / "one", folder / "moved");
        std::filesystem::create_directory_symlink(folder / "outside", folder / "one");
        EXPECT_TRUE(batch.PutInPlace({a, b}));
    }
    EXPECT_EQ("a.cfg b.cfg", Listing("outside"));
    EXPECT_EQ("not ours", win::ReadHostFile((folder / "outside/a.cfg").string(), 100));
    EXPECT_EQ("not ours either", win::ReadHostFile((folder / "outside/b.cfg").string(), 100));
    EXPECT_EQ("a.cfg", Listing("moved"));
    EXPECT_EQ("new a", win::ReadHostFile((folder / "moved/a.cfg").string(), 100));
}

// A copy is no more open than its original: it takes the original's mode when one is named, and
// a temporary is open to its writer alone until it is given its mode.
TEST_F(FileBatchTest, ACopyTakesItsOriginalsMode) {
    const std::string original = (folder / "one/a.cfg").string();
    ASSERT_EQ(0, ::chmod(original.c_str(), 0600));
    folder.Write("two/copy.hsi", "an older copy");
    ASSERT_EQ(0, ::chmod((folder / "two/copy.hsi").c_str(), 0666));
    win::FileBatch batch;
    const int copy = batch.Replace(Path("two/copy.hsi"), "old a", Path("one/a.cfg"));
    const int fresh = batch.Replace(Path("two/fresh.cfg"), "new");
    ASSERT_GE(copy, 0);
    ASSERT_GE(fresh, 0);
    struct stat info {};
    ASSERT_EQ(0, ::stat((folder / "two" / batch.TemporaryName(copy)).c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);
    ASSERT_EQ(-1, batch.Write());
    ASSERT_TRUE(batch.PutInPlace({copy, fresh}));
    ASSERT_EQ(0, ::stat((folder / "two/copy.hsi").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_EQ(0, ::stat((folder / "two/fresh.cfg").c_str(), &info));
    EXPECT_EQ(0666u & ~mask, info.st_mode & 07777);
    EXPECT_EQ(-1, batch.Replace(Path("two/other.hsi"), "x", Path("one/missing.cfg")));
}

// The check that a file still holds the bytes a plan read: compared block by block, exact to the
// byte at a block's edge and at the end; anything but a regular file never matches, and a pipe is
// never waited on.
TEST_F(FileBatchTest, AFileHoldsExactlyItsBytesOrNot) {
    const std::string big(200000, 'x');
    std::string edged = big;
    edged[65536] = 'y';
    folder.Write("one/big.cfg", big);
    ASSERT_EQ(0, ::mkfifo((folder / "one/pipe").c_str(), 0600));
    std::filesystem::create_symlink(folder / "one/big.cfg", folder / "one/link.cfg");
    const struct {
        const char* name;
        std::string bytes;
        bool holds;
    } cases[] = {
        {"one/big.cfg", big, true},
        {"one/link.cfg", big, true},
        {"one/big.cfg", edged, false},
        {"one/big.cfg", big + "x", false},
        {"one/big.cfg", big.substr(1), false},
        {"one/a.cfg", "old a", true},
        {"one/a.cfg", "", false},
        {"one/missing.cfg", "", false},
        {"one/pipe", "", false},
        {"two", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.holds, win::FileHoldsBytes(Path(c.name), c.bytes))
            << c.name << " against " << c.bytes.size() << " bytes";
}
