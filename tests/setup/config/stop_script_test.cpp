// The backup copy and the stop-script edit on real files of a local drive: whole files replaced
// whole or not at all, links at the destination, and where the changer's unload line goes.
#include "setup/config/backup_copy.h"
#include "setup/config/stop_script.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/network_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::NetworkFixture;

const std::string inserted = "UNLOAD AUTOLDR5\r\n";

using test_support::FileSizeLimit;

class ServerFilesTest : public ::testing::Test {
protected:
    ServerFilesTest() {
        net.LocalDrive('A', "fixed", "disk");
        net.Start();
    }

    void Put(const std::string& name, const std::string& bytes) {
        test_support::WriteHostFile(Host(name), bytes);
    }
    std::optional<std::string> Get(const std::string& name) {
        return test_support::ReadHostFile(Host(name));
    }
    std::string Host(const std::string& name) const { return net.Root() + "/disk/" + name; }
    std::string Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(net.Root() + "/disk"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string listing;
        for (const std::string& name : names)
            listing += (listing.empty() ? "" : " ") + name;
        return listing;
    }
    static size_t Count(const std::string& text, char c) {
        return static_cast<size_t>(std::count(text.begin(), text.end(), c));
    }

    // The edit of script, as the destination holds it afterwards.
    std::string Edited(const std::string& script) {
        Put("kstop.hsi", script);
        EXPECT_EQ(0, InsertChangerUnload("A:\\kstop.hsi", "A:\\kstop.ncf"));
        return Get("kstop.ncf").value_or("<missing>");
    }

    NetworkFixture net;
};

// Bytes of every value, repeated to size.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

} // namespace

TEST_F(ServerFilesTest, CopyWholeFileCopiesEverySizeByteForByte) {
    for (size_t size : {0, 1, 255, 256, 257, 300, 512, 1000}) {
        SCOPED_TRACE(size);
        Put("mediasvc.cfg", Pattern(size));
        Put("mediasvc.hsi", std::string(2000, 'x')); // an older, longer backup is replaced
        EXPECT_EQ(0, CopyWholeFile("A:\\mediasvc.cfg", "A:\\mediasvc.hsi"));
        EXPECT_EQ(Pattern(size), Get("mediasvc.hsi"));
    }
}

TEST_F(ServerFilesTest, CopyWholeFileOfAMissingSourceCreatesNothing) {
    EXPECT_EQ(-1, CopyWholeFile("A:\\mediasvc.cfg", "A:\\mediasvc.hsi"));
    EXPECT_FALSE(Get("mediasvc.hsi"));
    EXPECT_EQ(-1, CopyWholeFile("A:\\mediasvc.cfg", "A:\\NOFOLDER\\mediasvc.hsi"));
}

TEST_F(ServerFilesTest, CopyWholeFileOfAFolderFails) {
    Put("NLM/mediasvc.cfg", "x");
    EXPECT_EQ(-1, CopyWholeFile("A:\\NLM", "A:\\mediasvc.hsi"));
}

TEST_F(ServerFilesTest, CopyWholeFileThatFailsLeavesTheOldDestination) {
    Put("mediasvc.cfg", Pattern(300));
    Put("mediasvc.hsi", "the older backup");
    FileSizeLimit limit(256);
    // 256 bytes, then the 44 that do not fit: the backup there stays whole, and nothing else.
    EXPECT_EQ(-1, CopyWholeFile("A:\\mediasvc.cfg", "A:\\mediasvc.hsi"));
    EXPECT_EQ("the older backup", Get("mediasvc.hsi"));
    EXPECT_EQ("mediasvc.cfg mediasvc.hsi", Listing());
}

// A backup name that is a link to its source (made by hand, or from a restored archive): the
// link gives way to a real copy, and the source keeps every byte.
TEST_F(ServerFilesTest, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
    Put("kstop.ncf", "unload mediasvc\r\n");
    std::filesystem::create_symlink("kstop.ncf", Host("kstop.hsi"));
    EXPECT_EQ(0, CopyWholeFile("A:\\kstop.ncf", "A:\\kstop.hsi"));
    EXPECT_FALSE(std::filesystem::is_symlink(Host("kstop.hsi")));
    EXPECT_EQ("unload mediasvc\r\n", Get("kstop.ncf"));
    EXPECT_EQ("unload mediasvc\r\n", Get("kstop.hsi"));

    // The edit through a link from the script to its backup: the backup stays as it was.
    std::filesystem::remove(Host("kstop.ncf"));
    std::filesystem::create_symlink("kstop.hsi", Host("kstop.ncf"));
    EXPECT_EQ(0, InsertChangerUnload("A:\\kstop.hsi", "A:\\kstop.ncf"));
    EXPECT_FALSE(std::filesystem::is_symlink(Host("kstop.ncf")));
    EXPECT_EQ("UNLOAD AUTOLDR5\r\nunload mediasvc\r\n", Get("kstop.ncf"));
    EXPECT_EQ("unload mediasvc\r\n", Get("kstop.hsi"));
}

// What a killed copy leaves is removed by the next one, and never becomes the file.
TEST_F(ServerFilesTest, LeftTemporaryFilesOfAKilledCopyGo) {
    Put("mediasvc.cfg", Pattern(600));
    Put("mediasvc.hsi", "old");
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("SETUP_KILL_AT_WRITE", "2", 1);
        CopyWholeFile("A:\\mediasvc.cfg", "A:\\mediasvc.hsi");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ("old", Get("mediasvc.hsi"));
    EXPECT_EQ(3u, Count(Listing(), ' ') + 1) << Listing(); // a temporary file was left
    EXPECT_EQ(0, CopyWholeFile("A:\\mediasvc.cfg", "A:\\mediasvc.hsi"));
    EXPECT_EQ(Pattern(600), Get("mediasvc.hsi"));
    EXPECT_EQ("mediasvc.cfg mediasvc.hsi", Listing());
}

// A multiple of 256 ends with a read and a write of nothing, which the limit allows.
TEST_F(ServerFilesTest, CopyWholeFileEndsWithAnEmptyWriteOnAFullLastBlock) {
    Put("exact.cfg", Pattern(512));
    FileSizeLimit limit(512);
    EXPECT_EQ(0, CopyWholeFile("A:\\exact.cfg", "A:\\exact.hsi"));
    EXPECT_EQ(Pattern(512), Get("exact.hsi"));
}

TEST_F(ServerFilesTest, InsertChangerUnloadPutsTheLineBeforeTheTapeServersOnly) {
    struct Case {
        const char* what;
        std::string script;
        std::string expected;
    };
    const std::string lowerCase =
        "rem kstop\r\nunload kvsched\r\nunload mediasvc\r\nunload kvdb\r\n";
    // A block of 255 bytes ending with text of the given length.
    auto block = [](const std::string& tail) { return std::string(255 - tail.size(), ';') + tail; };
    const Case cases[] = {
        {"empty", "", ""},
        {"lower case, the rest kept as it is", lowerCase,
         "rem kstop\r\nunload kvsched\r\n" + inserted + "unload mediasvc\r\nunload kvdb\r\n"},
        {"blanks before, mixed case", "  \tUnLoad  MediaSvc \r\n",
         inserted + "  \tUnLoad  MediaSvc \r\n"},
        {"with its extension", "unload mediasvc.nlm\r\n", inserted + "unload mediasvc.nlm\r\n"},
        {"LF line ends", "rem x\nunload mediasvc\n", "rem x\nUNLOAD AUTOLDR5\nunload mediasvc\n"},
        {"CR line ends", "rem x\runload mediasvc\r", "rem x\rUNLOAD AUTOLDR5\runload mediasvc\r"},
        {"no line end", "unload mediasvc", inserted + "unload mediasvc"},
        {"twice: before the first only", "UNLOAD MEDIASVC\r\nUNLOAD MEDIASVC\r\n",
         inserted + "UNLOAD MEDIASVC\r\nUNLOAD MEDIASVC\r\n"},
        {"a remark is not the command", "rem do not UNLOAD MEDIASVC by hand\r\nunload mediasvc\r\n",
         "rem do not UNLOAD MEDIASVC by hand\r\n" + inserted + "unload mediasvc\r\n"},
        {"other bytes kept", std::string("\xe9t\xe9\0\r\nunload mediasvc\r\n\x1a", 24),
         std::string("\xe9t\xe9\0\r\n", 6) + inserted + "unload mediasvc\r\n\x1a"},
        {"at the block boundary", block("\r\n") + "unload mediasvc\r\n",
         block("\r\n") + inserted + "unload mediasvc\r\n"},
        {"across the block boundary", block("\r\nunload") + " mediasvc\r\n",
         std::string(247, ';') + "\r\n" + inserted + "unload mediasvc\r\n"},
        {"in the third block", block("") + block("") + "\r\nunload mediasvc\r\n",
         block("") + block("") + "\r\n" + inserted + "unload mediasvc\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Edited(c.script));
    }
}

// A script the line is not added to is written back byte for byte, and the edit says why.
TEST_F(ServerFilesTest, InsertChangerUnloadLeavesOtherScriptsAlone) {
    auto block = [](const std::string& tail) { return std::string(255 - tail.size(), ';') + tail; };
    const struct {
        std::string script;
        StopScriptEdit found;
    } cases[] = {
        // The changer already unloaded, anywhere, in any case.
        {"UNLOAD AUTOLDR5\r\nunload mediasvc\r\n", StopScriptEdit::HasUnload},
        {"unload mediasvc\r\n unload autoldr5\r\n", StopScriptEdit::HasUnload},
        {block("\r\nUNLOAD AUTOLDR5\r\n") + "unload mediasvc\r\n", StopScriptEdit::HasUnload},
        {block("\r\nunload") + " autoldr5\r\nunload mediasvc\n", StopScriptEdit::HasUnload},
        // No tape server line to put it before: a remark or another module does not count.
        {"unload kvdb\r\n", StopScriptEdit::NoTapeServer},
        {"rem unload mediasvc\n", StopScriptEdit::NoTapeServer},
        {"rem kstop\r\n; unload mediasvc by hand\r\nunload kvdb\r\n", StopScriptEdit::NoTapeServer},
        {"unload mediasvcx\n", StopScriptEdit::NoTapeServer},
        {"load mediasvc\r\n", StopScriptEdit::NoTapeServer},
        {std::string("\xe9t\xe9 unload\0kvdb\r\n", 16), StopScriptEdit::NoTapeServer},
        {"", StopScriptEdit::NoTapeServer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Put("kstop.hsi", c.script);
        StopScriptEdit found = StopScriptEdit::AddsUnload;
        EXPECT_EQ(0, InsertChangerUnload("A:\\kstop.hsi", "A:\\kstop.ncf", &found));
        EXPECT_EQ(c.script, Get("kstop.ncf"));
        EXPECT_EQ(c.found, found);
    }
}

TEST_F(ServerFilesTest, InsertChangerUnloadTwiceAddsTheLineOnce) {
    for (const std::string& script : {std::string("unload kvsched\r\nunload mediasvc\r\n"),
                                      // The first run's line lands across the block boundary.
                                      std::string(245, ';') + "\r\nunload mediasvc\r\n"}) {
        const std::string once = Edited(script);
        EXPECT_EQ(script.size() + inserted.size(), once.size());
        EXPECT_EQ(once, Edited(once));
    }
}

TEST_F(ServerFilesTest, InsertChangerUnloadOfAMissingSourceLeavesTheScript) {
    Put("kstop.ncf", "UNLOAD MEDIASVC\r\n");
    EXPECT_EQ(-1, InsertChangerUnload("A:\\kstop.hsi", "A:\\kstop.ncf"));
    EXPECT_EQ("UNLOAD MEDIASVC\r\n", Get("kstop.ncf"));
}

TEST_F(ServerFilesTest, InsertChangerUnloadFailsWhenAWriteFails) {
    const std::string script = std::string(100, ';') + "\r\nunload mediasvc\r\n";
    Put("kstop.hsi", script);
    Put("kstop.ncf", script);
    FileSizeLimit limit(script.size()); // the 17 bytes more do not fit
    EXPECT_EQ(-1, InsertChangerUnload("A:\\kstop.hsi", "A:\\kstop.ncf"));
    // The script is as it was, not cut where the disk was full.
    EXPECT_EQ(script, Get("kstop.ncf"));
}
