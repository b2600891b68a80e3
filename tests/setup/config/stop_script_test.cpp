// The stop-script edit on real files of a local drive: the script read whole, block by block,
// and where the changer's unload line goes. (The edit put in place, with its backup, under
// faults: the Config run's tests.)
#include "setup/config/stop_script.h"

#include "tests/support/network_fixture.h"

#include <gtest/gtest.h>

namespace {

using test_support::NetworkFixture;

const std::string inserted = "UNLOAD AUTOLDR5\r\n";

class StopScriptTest : public ::testing::Test {
protected:
    StopScriptTest() {
        net.LocalDrive('A', "fixed", "disk");
        net.Start();
    }

    void Put(const std::string& name, const std::string& bytes) {
        test_support::WriteHostFile(net.Root() + "/disk/" + name, bytes);
    }

    // The edit of script, read from the drive; found tells what the edit found.
    std::string Edited(const std::string& script, StopScriptEdit* found = nullptr) {
        Put("kstop.ncf", script);
        std::string before, after;
        StopScriptEdit edit = StopScriptEdit::AddsUnload;
        EXPECT_EQ(0, PreviewChangerUnload("A:\\kstop.ncf", before, after, edit));
        EXPECT_EQ(script, before);
        if (found)
            *found = edit;
        return after;
    }

    NetworkFixture net;
};

} // namespace

TEST_F(StopScriptTest, PutsTheLineBeforeTheTapeServersOnly) {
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

// A script the line is not added to stays byte for byte, and the edit says why.
TEST_F(StopScriptTest, LeavesOtherScriptsAlone) {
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
        StopScriptEdit found = StopScriptEdit::AddsUnload;
        EXPECT_EQ(c.script, Edited(c.script, &found));
        EXPECT_EQ(c.found, found);
    }
}

TEST_F(StopScriptTest, TwiceAddsTheLineOnce) {
    for (const std::string& script : {std::string("unload kvsched\r\nunload mediasvc\r\n"),
                                      // The first run's line lands across the block boundary.
                                      std::string(245, ';') + "\r\nunload mediasvc\r\n"}) {
        const std::string once = Edited(script);
        EXPECT_EQ(script.size() + inserted.size(), once.size());
        EXPECT_EQ(once, Edited(once));
    }
}

TEST_F(StopScriptTest, AScriptThatCannotBeReadIsAnError) {
    std::string before, after;
    StopScriptEdit edit = StopScriptEdit::AddsUnload;
    EXPECT_EQ(-1, PreviewChangerUnload("A:\\kstop.ncf", before, after, edit));
    Put("SYSTEM/kstop.ncf", "unload mediasvc\r\n");
    EXPECT_EQ(-1, PreviewChangerUnload("A:\\SYSTEM", before, after, edit));
}
