// Host folders looked at once for a stretch of work: the names answered from one listing, kept
// true by the layer's own changes, and a folder swapped for a link after its look never followed.
#include "platform/win/kernel/folder_cache.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/file.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/host_files.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int K = 11;
namespace fs = std::filesystem;

// K: a network drive on a server's home folder; outside it, a folder a link may lead to.
class CachedFolders : public testing::Test {
protected:
    void SetUp() override {
        win::ResetDrives();
        folder.Write("k/MEDIASVC.CFG", "cfg");
        folder.Write("k/NLM/AUTOLDR5.NLM", "the module");
        folder.Write("outside/AUTOLDR5.NLM", "outside's own");
        win::DriveInfo k;
        k.kind = win::DriveKind::Remote;
        k.hostRoot = fs::canonical(folder / "k").string();
        k.currentDirectory = "\\";
        win::SetDrive(K, k);
    }
    void TearDown() override { win::ResetDrives(); }

    std::string Host(const std::string& relative) const {
        return (fs::canonical(folder.Path()) / relative).string();
    }
    std::string Files(const std::string& path) const {
        std::string out;
        for (const std::string& name :
             win::ListFolderFiles(path).value_or(std::vector<std::string>{}))
            out += (out.empty() ? "" : " ") + name;
        return out;
    }

    TempFolder folder;
};

TEST_F(CachedFolders, TheLayersOwnChangesAreSeenAtOnceAnothersAfterALookAfresh) {
    const win::CachedFolders cached;
    ASSERT_TRUE(win::PathExists("K:\\mediasvc.cfg"));
    EXPECT_EQ("MEDIASVC.CFG", Files("K:\\"));
    // Another program's new file is not in the listing taken: the stretch's premise.
    folder.Write("k/HAND.TXT", "by hand");
    EXPECT_FALSE(win::PathExists("K:\\HAND.TXT"));
    // The layer's own: a replace, a new folder and a file in it, a removal.
    ASSERT_TRUE(win::ReplaceHostFile(Host("k/NEW.TXT"), "new"));
    ASSERT_TRUE(win::CreateFolder("K:\\HISTORY"));
    ASSERT_TRUE(win::ReplaceHostFile(Host("k/HISTORY/G00001.GEN"), "gen"));
    EXPECT_TRUE(win::PathExists("K:\\new.txt"));
    EXPECT_EQ(Host("k/NEW.TXT"), win::ResolvePath("K:\\New.Txt").value_or("none"));
    EXPECT_EQ("G00001.GEN", Files("K:\\HISTORY"));
    ASSERT_TRUE(win::RemoveFileAt("K:\\MEDIASVC.CFG"));
    EXPECT_FALSE(win::PathExists("K:\\MEDIASVC.CFG"));
    EXPECT_EQ("NEW.TXT", Files("K:\\")); // no temporary left in the listing either
    ASSERT_TRUE(win::RemoveFileAt("K:\\HISTORY\\G00001.GEN"));
    ASSERT_TRUE(win::RemoveEmptyFolder("K:\\HISTORY"));
    EXPECT_FALSE(win::PathExists("K:\\HISTORY"));
    win::LookAfresh();
    EXPECT_TRUE(win::PathExists("K:\\HAND.TXT"));
    EXPECT_EQ("HAND.TXT NEW.TXT", Files("K:\\"));
}

TEST_F(CachedFolders, ASmallFileIsReadOnceUntilTheLayerChangesIt) {
    const win::CachedFolders cached;
    ASSERT_EQ("cfg", win::ReadFileBytes("K:\\MEDIASVC.CFG", 1024).value_or("none"));
    folder.Write("k/MEDIASVC.CFG", "by hand");
    EXPECT_EQ("cfg", win::ReadFileBytes("K:\\MEDIASVC.CFG", 1024).value_or("none"));
    EXPECT_FALSE(win::ReadFileBytes("K:\\MEDIASVC.CFG", 2)); // the limit holds for kept bytes
    ASSERT_TRUE(win::ReplaceHostFile(Host("k/MEDIASVC.CFG"), "replaced"));
    EXPECT_EQ("replaced", win::ReadFileBytes("K:\\MEDIASVC.CFG", 1024).value_or("none"));
    {
        // Written in place through the file object: forgotten too.
        win::File file("K:\\MEDIASVC.CFG", win::File::modeWrite);
        file.Write("in place", 8);
    }
    EXPECT_EQ("in place", win::ReadFileBytes("K:\\MEDIASVC.CFG", 1024).value_or("none"));
    folder.Write("k/MEDIASVC.CFG", "by hand again");
    win::LookAfresh();
    EXPECT_EQ("by hand again", win::ReadFileBytes("K:\\MEDIASVC.CFG", 1024).value_or("none"));
    // A file larger than what is kept is read each time.
    folder.Write("k/BIG.CFG", std::string(100000, 'a'));
    ASSERT_TRUE(win::ReadFileBytes("K:\\BIG.CFG", 1 << 20));
    folder.Write("k/BIG.CFG", "b");
    EXPECT_EQ("b", win::ReadFileBytes("K:\\BIG.CFG", 1 << 20).value_or("none"));
}

TEST_F(CachedFolders, WithoutAStretchEveryQuestionGoesToTheDisk) {
    ASSERT_FALSE(win::PathExists("K:\\HAND.TXT"));
    folder.Write("k/HAND.TXT", "by hand");
    EXPECT_TRUE(win::PathExists("K:\\HAND.TXT"));
    {
        const win::CachedFolders cached;
        EXPECT_NE(0u, win::CachedStretch());
    }
    EXPECT_EQ(0u, win::CachedStretch());
    fs::remove(folder / "k/HAND.TXT");
    EXPECT_FALSE(win::PathExists("K:\\HAND.TXT"));
}

TEST_F(CachedFolders, AFolderSwappedForALinkAfterItsLookLeadsNothingElsewhere) {
    const win::CachedFolders cached;
    ASSERT_EQ("the module", win::ReadFileBytes("K:\\NLM\\AUTOLDR5.NLM", 1024).value_or("none"));
    fs::rename(folder / "k/NLM", folder / "k/NLM.moved");
    fs::create_directory_symlink(folder / "outside", folder / "k/NLM");
    // Read and written in the folder that was looked at, wherever it went.
    EXPECT_EQ("the module", win::ReadFileBytes("K:\\NLM\\AUTOLDR5.NLM", 1024).value_or("none"));
    ASSERT_TRUE(win::ReplaceHostFile(Host("k/NLM/AUTOLDR5.NLM"), "new module"));
    EXPECT_EQ("outside's own", folder.Read("outside/AUTOLDR5.NLM"));
    EXPECT_EQ("new module", folder.Read("k/NLM.moved/AUTOLDR5.NLM"));
    // Looked at afresh, the link out of the drive is refused as always.
    win::LookAfresh();
    EXPECT_FALSE(win::ReadFileBytes("K:\\NLM\\AUTOLDR5.NLM", 1024));
    EXPECT_FALSE(win::ReplaceHostFile(Host("k/NLM/AUTOLDR5.NLM"), "elsewhere"));
    EXPECT_EQ("outside's own", folder.Read("outside/AUTOLDR5.NLM"));
}

} // namespace
