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
