// The backup copy and the stop-script edit on real files of a local drive, block by block.
#include "setup/config/server_files.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/network_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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

TEST_F(ServerFilesTest, CopyWholeFileWritesBlocksOf256AndStopsAtAFailedWrite) {
    Put("mediasvc.cfg", Pattern(300));
    FileSizeLimit limit(256);
    // 256 bytes, then the 44 that do not fit: what was written stays.
    EXPECT_EQ(-1, CopyWholeFile("A:\\mediasvc.cfg", "A:\\mediasvc.hsi"));
    EXPECT_EQ(Pattern(256), Get("mediasvc.hsi"));
}

// A multiple of 256 ends with a read and a write of nothing, which the limit allows.
TEST_F(ServerFilesTest, CopyWholeFileEndsWithAnEmptyWriteOnAFullLastBlock) {
    Put("exact.cfg", Pattern(512));
    FileSizeLimit limit(512);
    EXPECT_EQ(0, CopyWholeFile("A:\\exact.cfg", "A:\\exact.hsi"));
    EXPECT_EQ(Pattern(512), Get("exact.hsi"));
}

TEST_F(ServerFilesTest, InsertChangerUnloadEditsOneBlock) {
    struct Case {
        const char* what;
        std::string script;
        std::string expected;
    };
    const std::string lowerCase =
        "rem kstop\r\nunload kvsched\r\nunload mediasvc\r\nunload kvdb\r\n";
    const std::string upperLines = "REM KSTOP\r\nUNLOAD KVSCHED\r\n";
    const Case cases[] = {
        {"empty", "", ""},
        {"lower case, 60 bytes", lowerCase + std::string(60 - lowerCase.size(), ' '),
         upperLines + inserted + "UNLOAD MEDIASVC\r\nUNLOAD KVDB\r\n" +
             std::string(60 - lowerCase.size(), ' ')},
        {"already there", "UNLOAD AUTOLDR5\r\nunload mediasvc\r\n",
         "UNLOAD AUTOLDR5\r\nUNLOAD MEDIASVC\r\n"},
        {"after it already", "UNLOAD MEDIASVC\r\nUNLOAD AUTOLDR5\r\n",
         "UNLOAD MEDIASVC\r\nUNLOAD AUTOLDR5\r\n"},
        {"inside a line", "REM then UNLOAD MEDIASVC\r\n",
         "REM THEN " + inserted + "UNLOAD MEDIASVC\r\n"},
        {"first match only", "UNLOAD MEDIASVC\r\nUNLOAD MEDIASVC\r\n",
         inserted + "UNLOAD MEDIASVC\r\nUNLOAD MEDIASVC\r\n"},
        {"no tape server", "unload kvdb\r\n", "UNLOAD KVDB\r\n"},
        {"no line end", "unload mediasvc", inserted + "UNLOAD MEDIASVC"},
        {"other bytes kept", std::string("\xe9t\xe9\0unload mediasvc\x1a", 20),
         std::string("\xe9T\xe9\0", 4) + inserted + "UNLOAD MEDIASVC\x1a"},
        {"a NUL does not end the text", std::string("x\0UNLOAD MEDIASVC", 17),
         std::string("X\0", 2) + inserted + "UNLOAD MEDIASVC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Edited(c.script));
    }
}

TEST_F(ServerFilesTest, InsertChangerUnloadWorksBlockByBlock) {
    const std::string unload = "UNLOAD MEDIASVC\r\n";
    // A block of 255 bytes ending with text of the given length.
    auto block = [](const std::string& tail) { return std::string(255 - tail.size(), ';') + tail; };
    struct Case {
        const char* what;
        std::string script;
        std::string expected;
    };
    const Case cases[] = {
        {"exactly 255 bytes", block(unload),
         std::string(255 - unload.size(), ';') + inserted + unload},
        // "UNLOAD MEDIASVC" from byte 250 on: no block holds it whole.
        {"split across blocks", block("UNLOAD") + " MEDIASVC\r\n",
         block("UNLOAD") + " MEDIASVC\r\n"},
        {"the changer line in the other block", block("UNLOAD AUTOLDR5\r\n") + unload,
         block("UNLOAD AUTOLDR5\r\n") + inserted + unload},
        {"both lines in the first block, one in the short second block",
         block("UNLOAD AUTOLDR5\r\n" + unload) + unload,
         block("UNLOAD AUTOLDR5\r\n" + unload) + inserted + unload},
        {"a line in each block", block(unload) + unload,
         std::string(255 - unload.size(), ';') + inserted + unload + inserted + unload},
        {"three full blocks", block("") + block(unload) + block(""),
         block("") + std::string(255 - unload.size(), ';') + inserted + unload + block("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Edited(c.script));
    }
}

TEST_F(ServerFilesTest, InsertChangerUnloadTwiceAddsTheLineOnce) {
    const std::string once = Edited("unload kvsched\r\nunload mediasvc\r\n");
    EXPECT_EQ("UNLOAD KVSCHED\r\n" + inserted + "UNLOAD MEDIASVC\r\n", once);
    EXPECT_EQ(once, Edited(once));
}

TEST_F(ServerFilesTest, InsertChangerUnloadOfAMissingSourceLeavesTheScript) {
    Put("kstop.ncf", "UNLOAD MEDIASVC\r\n");
    EXPECT_EQ(-1, InsertChangerUnload("A:\\kstop.hsi", "A:\\kstop.ncf"));
    EXPECT_EQ("UNLOAD MEDIASVC\r\n", Get("kstop.ncf"));
}

TEST_F(ServerFilesTest, InsertChangerUnloadFailsWhenAWriteFails) {
    const std::string script = std::string(100, ';') + "\r\nunload mediasvc\r\n";
    Put("kstop.hsi", script);
    FileSizeLimit limit(script.size()); // the 17 bytes more do not fit
    EXPECT_EQ(-1, InsertChangerUnload("A:\\kstop.hsi", "A:\\kstop.ncf"));
    // What was written stays; the caller restores from the backup.
    EXPECT_EQ(0, CopyWholeFile("A:\\kstop.hsi", "A:\\kstop.ncf"));
    EXPECT_EQ(script, Get("kstop.ncf"));
}
