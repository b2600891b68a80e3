// The private profile functions on real files.
#include "platform/win/kernel/profile.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/profile_document.h"
#include "platform/win/kernel/profile_text.h"
#include "tests/support/temp_folder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives are numbered from 1 for A:, which makes K: the eleventh.
constexpr int K = 11;
// Lower case and without a backslash, while most tests write MEDIASVC.CFG: nearly every call
// therefore also depends on the file being found in another spelling.
const std::string cfg = "k:mediasvc.cfg";

// Drive K: on a throw-away folder, its mediasvc.cfg written by each test.
class Profile : public testing::Test {
protected:
    void SetUp() override {
        // Drops drives that another test may have set. The tests below rely on B: not existing.
        win::ResetDrives();
        win::DriveInfo k;
        k.kind = win::DriveKind::Remote;
        // The drive's root is a subfolder of the throw-away folder, so "k:..\\x.cfg" is a path
        // that would leave the drive.
        k.hostRoot = folder.MakeFolder("k");
        win::SetDrive(K, k);
    }
    void TearDown() override { win::ResetDrives(); }

    // Reads a value and checks on the way that the returned count is the length of the text. The
    // preset text makes a call that never stored a result visible, even where an empty string is
    // expected.
    std::string Get(const std::string& section, const std::string& key,
                    const std::string& defaultValue = "", int size = 128,
                    const std::string& file = cfg) {
        std::string value = "untouched";
        int count = win::GetPrivateProfileString(section, key, defaultValue, value, size, file);
        EXPECT_EQ(static_cast<int>(value.size()), count);
        return value;
    }

    TempFolder folder;
};

TEST_F(Profile, ReadsWithTheSystemsRules) {
    const struct {
        const char* name;
        // A std::string, not a char pointer, because one case has a NUL inside the file's text and
        // gives its length, 14, explicitly.
        std::string text;
        const char* section;
        const char* key;
        // Trailing spaces of a default are dropped but tabs stay: "DISABLED  " gives "DISABLED",
        // while "x \t" comes back whole. A key that is present with an empty value counts as
        // found, so its default isn't used.
        const char* defaultValue;
        // The size includes the closing NUL: 5 leaves room for "ABCD", and both 1 and 0 give an
        // empty string. Quotes are taken off before the cut, so "ABCDEF" in quotes with size 4
        // gives ABC and not a quote with two letters.
        int size;
        const char* expected;
    } cases[] = {
        {"plain", "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\n", "NLM", "NLM1", "", 128,
         "standard group-TAPES scsiid-01"},
        {"case of section and key", "[nlm]\r\nNlm1=x\r\n", "NLM", "nLM1", "", 128, "x"},
        {"names given lose their blanks", "[NLM]\r\nNLM1=x\r\n", " NLM\t", " NLM1 ", "", 128, "x"},
        {"case of 1252 letters", "[\xC9T\xC9]\r\nK=x\r\n", "\xE9t\xE9", "k", "", 128, "x"},
        {"blanks around everything", " \t[ NLM ]\t \r\n \t NLM1 \t=\t  a  b \t \r\n", "NLM", "NLM1",
         "", 128, "a  b"},
        {"double quotes", "[S]\r\nK=\"  quoted  \"\r\n", "S", "K", "", 128, "  quoted  "},
        {"single quotes", "[S]\r\nK= 'x' \r\n", "S", "K", "", 128, "x"},
        {"one pair only", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", "", 128, "\"x\""},
        {"quotes that do not match", "[S]\r\nK=\"x'\r\n", "S", "K", "", 128, "\"x'"},
        {"a lone quote", "[S]\r\nK=\"\r\n", "S", "K", "", 128, "\""},
        {"quotes inside", "[S]\r\nK=a \"b\" c\r\n", "S", "K", "", 128, "a \"b\" c"},
        {"an equals sign in the value", "[S]\r\nK=a=b\r\n", "S", "K", "", 128, "a=b"},
        {"cut to the buffer", "[S]\r\nK=ABCDEFGHIJ\r\n", "S", "K", "", 5, "ABCD"},
        {"cut to nothing", "[S]\r\nK=ABC\r\n", "S", "K", "", 1, ""},
        {"no buffer", "[S]\r\nK=ABC\r\n", "S", "K", "DEF", 0, ""},
        {"cut after the quotes go", "[S]\r\nK=\"ABCDEF\"\r\n", "S", "K", "", 4, "ABC"},
        {"a NUL ends the value", std::string("[S]\r\nK=ab\0cd\r\n", 14), "S", "K", "", 128, "ab"},
        {"empty value is no default", "[S]\r\nK=\r\n", "S", "K", "DISABLED", 12, ""},
        {"missing key", "[S]\r\nK=1\r\n", "S", "CLEANTAPE", "DISABLED  ", 12, "DISABLED"},
        {"default keeps tabs", "[S]\r\n", "S", "K", "x \t", 12, "x \t"},
        {"default cut", "[S]\r\n", "S", "K", "DISABLED", 4, "DIS"},
        {"missing section", "[S]\r\nK=1\r\n", "T", "K", "dflt", 128, "dflt"},
        {"empty file", "", "S", "K", "dflt", 128, "dflt"},
        {"first duplicate key", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "", 128, "1"},
        {"first duplicate section", "[S]\r\nK=1\r\n[S]\r\nK=2\r\nL=3\r\n", "S", "K", "", 128, "1"},
        {"second duplicate section unseen", "[S]\r\nK=1\r\n[s]\r\nL=3\r\n", "S", "L", "d", 128,
         "d"},
        {"comment", "[S]\r\n;K=1\r\n", "S", "K", "d", 128, "d"},
        {"indented comment", "[S]\r\n \t;K=1\r\nK=2\r\n", "S", "K", "d", 128, "2"},
        {"line without equals", "[S]\r\nK\r\nK 1\r\n", "S", "K", "d", 128, "d"},
        {"key of another section", "[A]\r\n[B]\r\nK=1\r\n", "A", "K", "d", 128, "d"},
        {"key above every section", "K=1\r\n[S]\r\n", "S", "K", "d", 128, "d"},
        {"section ends at the first ]", "[S]x] y\r\nK=1\r\n", "S", "K", "", 128, "1"},
        {"missing ] tolerated", "[S\r\nK=1\r\n", "S", "K", "", 128, "1"},
        {"LF only", "[A]\nK=1\n[S]\nK=2\n", "S", "K", "", 128, "2"},
        {"CR only", "[A]\rK=1\r[S]\rK=2\r", "S", "K", "", 128, "2"},
        {"mixed line ends", "[A]\r\nK=1\n[S]\rK=2", "S", "K", "", 128, "2"},
        {"CR CR LF", "[S]\r\r\nK=2\r\r\n", "S", "K", "", 128, "2"},
        {"a UTF-8 byte order mark before the first section", "\xEF\xBB\xBF[S]\r\nK=1\r\n", "S", "K",
         "", 128, "1"},
        {"a byte order mark only at the start", "[A]\r\n\xEF\xBB\xBF[S]\r\nK=1\r\n", "S", "K", "d",
         128, "d"},
    };
    for (const auto& c : cases) {
        // Every case rewrites the same file, so a stale cached copy would make the following case
        // fail.
        folder.Write("k/MEDIASVC.CFG", c.text);
        EXPECT_EQ(c.expected, Get(c.section, c.key, c.defaultValue, c.size)) << c.name;
    }
}

TEST_F(Profile, MissingOrUnreadableFileGivesTheDefault) {
    folder.MakeFolder("k/folder.cfg");
    // In order: a missing file, a folder, a drive that isn't set, a path leaving the drive, and no
    // name. Each must behave like a file without the key, with the default trimmed as usual.
    for (const char* file : {"k:mediasvc.cfg", "k:folder.cfg", "B:\\X.CFG", "k:..\\x.cfg", ""})
        EXPECT_EQ("DISABLED", Get("S", "K", "DISABLED ", 12, file)) << file;
    // Reading must not create the missing file.
    EXPECT_EQ("folder.cfg", folder.Listing("k"));
}

TEST_F(Profile, FindsTheFileWithoutRegardToCaseAndNeverWritesWhileReading) {
    std::string path = folder.Write("k/MEDIASVC.CFG", "[NLM]\nNLM1=x\n");
    ::chmod(path.c_str(), 0444);
    // The stamp is taken after chmod, so that what is compared later can have changed through the
    // reads alone.
    struct stat before {};
    ::stat(path.c_str(), &before);
    EXPECT_EQ("x", Get("nlm", "nlm1"));
    // A key that isn't found must not be added with its default.
    EXPECT_EQ("d", Get("nlm", "nlm2", "d"));
    struct stat after {};
    ::stat(path.c_str(), &after);
    // A rewrite in place would move the modification time, and a replacement would bring a new
    // inode.
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ("MEDIASVC.CFG", folder.Listing("k"));
}

TEST_F(Profile, WritesWithTheSystemsRulesByteForByte) {
    const struct {
        const char* name;
        // The text before and after is compared as raw bytes, so line breaks, blanks and comments
        // outside the changed line count too.
        std::string before;
        const char* section;
        // The line is built anew with the spelling of the key found in the file: writing NLM1 over
        // "  nlm1 = old " gives "nlm1=new", without the old indent and blanks.
        const char* key;
        // Blanks around the value are written as given, unlike those around the section and key: "
        // K " with " v " becomes "K= v ".
        const char* value;
        // A written line ends in CR LF even in a file that uses LF or CR alone, and the other
        // lines keep their own ends. A new key goes right after the section's last key, or after
        // its header if it has none, and so ahead of the comments and blank lines that follow.
        std::string after;
    } cases[] = {
        {"replaces a value", "[NLM]\r\nNLM1=old\r\nNLM2=b\r\n", "NLM", "NLM1", "new",
         "[NLM]\r\nNLM1=new\r\nNLM2=b\r\n"},
        {"keeps the file's spelling of the key", "[nlm]\r\n  nlm1 = old \r\n", "NLM", "NLM1", "new",
         "[nlm]\r\nnlm1=new\r\n"},
        {"empty value leaves the key", "[S]\r\nK=1\r\n", "S", "K", "", "[S]\r\nK=\r\n"},
        {"new key after the last key", "[A]\r\nK1=1\r\n; note\r\n\r\n[B]\r\nX=1\r\n", "a", "K2",
         "2", "[A]\r\nK1=1\r\nK2=2\r\n; note\r\n\r\n[B]\r\nX=1\r\n"},
        {"new key in a section without keys", "[A]\r\n; none yet\r\n\r\n[B]\r\n", "A", "K", "v",
         "[A]\r\nK=v\r\n; none yet\r\n\r\n[B]\r\n"},
        {"new empty key", "[A]\r\nK=1\r\n", "A", "L", "", "[A]\r\nK=1\r\nL=\r\n"},
        {"new key after a last line without a break", "[A]\r\nK=1", "A", "L", "2",
         "[A]\r\nK=1\r\nL=2\r\n"},
        {"new key after a header without a break", "[A]", "A", "L", "2", "[A]\r\nL=2\r\n"},
        {"new section at the end", "[A]\r\nK=1\r\n\r\n", "NLM2", "GROUP", "CHGA",
         "[A]\r\nK=1\r\n\r\n[NLM2]\r\nGROUP=CHGA\r\n"},
        {"new section after a last line without a break", "[A]\r\nK=1", "B", "X", "y",
         "[A]\r\nK=1\r\n[B]\r\nX=y\r\n"},
        {"new section into an empty file", "", "S", "K", "V", "[S]\r\nK=V\r\n"},
        {"names given lose their blanks", "[A]\r\n", " B\t", " K ", " v ",
         "[A]\r\n[B]\r\nK= v \r\n"},
        {"duplicate sections: the first takes it", "[S]\r\nK=1\r\n[S]\r\nL=2\r\n", "S", "L", "3",
         "[S]\r\nK=1\r\nL=3\r\n[S]\r\nL=2\r\n"},
        {"duplicate keys: the first changes", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "3",
         "[S]\r\nK=3\r\nK=2\r\n"},
        {"keys above every section are not the section's", "K=1\r\n[S]\r\n", "S", "K", "2",
         "K=1\r\n[S]\r\nK=2\r\n"},
        {"quoted old value is replaced", "[S]\r\nK=\"x\"\r\n", "S", "K", "x", "[S]\r\nK=x\r\n"},
        {"LF-only file keeps its other lines", "[A]\nK=1\nL=2\n; c\n", "A", "K", "9",
         "[A]\nK=9\r\nL=2\n; c\n"},
        {"LF-only file: new key", "[A]\nK=1\nL=2\n; c\n", "A", "M", "3",
         "[A]\nK=1\nL=2\nM=3\r\n; c\n"},
        {"LF-only file: new section", "[A]\nK=1\n", "B", "M", "3", "[A]\nK=1\n[B]\r\nM=3\r\n"},
        {"CR-only file", "[A]\rK=1\r[B]\rX=2\r", "A", "L", "3", "[A]\rK=1\rL=3\r\n[B]\rX=2\r"},
        {"a byte order mark stays", "\xEF\xBB\xBF[S]\r\nK=1\r\n", "S", "K", "2",
         "\xEF\xBB\xBF[S]\r\nK=2\r\n"},
        {"other lines untouched",
         "; \xE9t\xE9 config\r\n[NLM]  \t; trailing\r\n\tNLM1 =  standard  \r\ngarbage line\r\n"
         "NLM2=old\r\n  \r\n[Other]\r\nX = \"1\"  \r\n",
         "NLM", "NLM2", "autoldr5 section-NLM2",
         "; \xE9t\xE9 config\r\n[NLM]  \t; trailing\r\n\tNLM1 =  standard  \r\ngarbage line\r\n"
         "NLM2=autoldr5 section-NLM2\r\n  \r\n[Other]\r\nX = \"1\"  \r\n"},
    };
    for (const auto& c : cases) {
        folder.Write("k/MEDIASVC.CFG", c.before);
        // A second check than the text alone: the call must also report success.
        EXPECT_TRUE(win::WritePrivateProfileString(c.section, c.key, c.value, cfg)) << c.name;
        EXPECT_EQ(c.after, folder.Read("k/MEDIASVC.CFG")) << c.name;
    }
}

TEST_F(Profile, WritingTheValueAKeyHasLeavesTheFileAlone) {
    std::string path = folder.Write("k/MEDIASVC.CFG", "[A]\nK = 1 \n");
    struct stat before {};
    ::stat(path.c_str(), &before);
    // The stored "K = 1 " already reads as "1", so nothing is written. Otherwise the line would be
    // tidied to "K=1" with a CR LF.
    EXPECT_TRUE(win::WritePrivateProfileString("a", "k", "1", cfg));
    struct stat after {};
    ::stat(path.c_str(), &after);
    // A write replaces the file by a new one, so the same inode shows that none took place.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ("[A]\nK = 1 \n", folder.Read("k/MEDIASVC.CFG"));
}

TEST_F(Profile, CreatesAMissingFileWithTheCaseGiven) {
    // The name on disk takes its case from the call that creates it. The second write, in
    // capitals, must find this file instead of making another beside it.
    EXPECT_TRUE(win::WritePrivateProfileString("NLM", "NLM1", "x", "k:\\New.Cfg"));
    EXPECT_EQ("[NLM]\r\nNLM1=x\r\n", folder.Read("k/New.Cfg"));
    EXPECT_TRUE(win::WritePrivateProfileString("NLM", "NLM2", "y", "k:\\NEW.CFG"));
    EXPECT_EQ("[NLM]\r\nNLM1=x\r\nNLM2=y\r\n", folder.Read("k/New.Cfg"));
    EXPECT_EQ("New.Cfg", folder.Listing("k"));
}

// The writes of a configuration with a standard group and one changer drive, then read back.
TEST_F(Profile, AConfigurationWrittenKeyByKeyReadsBack) {
    folder.Write("k/MEDIASVC.CFG", "; tape server\r\n[MAIN]\r\nLOG=ON\r\n");
    // Sections come into being in the order in which they are first written, and a later key for
    // an earlier section goes back to it.
    const char* writes[][3] = {
        {"NLM", "NLM1", "standard group-TAPES scsiid-01"},
        {"NLM", "NLM2", "autoldr5 section-NLM2"},
        {"NLM2", "GROUP", "CHGA"},
        {"NLM2", "SCSIID", "4"},
        {"NLM2", "CHANGER", "3"},
        {"NLM2", "CSLOTS", "ALL"},
        {"NLM2", "SCSILIST", "4"},
        {"NLM2", "CLEANTAPE", "DISABLED"},
        {"NLM2", "CHANGERTYPE", "13"},
        {"NLM", "NLM3", ""},
        {"NLM3", "GROUP", ""},
    };
    for (const auto& w : writes)
        ASSERT_TRUE(win::WritePrivateProfileString(w[0], w[1], w[2], cfg)) << w[0] << w[1];
    // NLM3 stands under [NLM] although it was written after all of [NLM2], because a key joins its
    // existing section.
    EXPECT_EQ("; tape server\r\n[MAIN]\r\nLOG=ON\r\n"
              "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\nNLM2=autoldr5 section-NLM2\r\n"
              "NLM3=\r\n"
              "[NLM2]\r\nGROUP=CHGA\r\nSCSIID=4\r\nCHANGER=3\r\nCSLOTS=ALL\r\nSCSILIST=4\r\n"
              "CLEANTAPE=DISABLED\r\nCHANGERTYPE=13\r\n"
              "[NLM3]\r\nGROUP=\r\n",
              folder.Read("k/MEDIASVC.CFG"));
    // The two empty values must read back as empty. If they counted as missing, "default" would
    // appear here.
    for (const auto& w : writes)
        EXPECT_EQ(w[2], Get(w[0], w[1], "default")) << w[0] << w[1];
    // The section exists now but this key was never written to it, so the default applies.
    EXPECT_EQ("DISABLED", Get("NLM3", "CLEANTAPE", "DISABLED", 12));
}

TEST_F(Profile, RefusesEntriesThatWouldNotReadBack) {
    const std::string old = "[S]\r\nK=1\r\n";
    folder.Write("k/MEDIASVC.CFG", old);
    const struct {
        // Strings with a length, since one key ends in a NUL that a char pointer would lose. Each
        // entry would read back as something else: a line break starts a new line, "S]" ends the
        // header early, "K=L" is key K with another value, "[K" looks like a header, and " ;K" is
        // a comment once its blank is trimmed.
        std::string section, key, value;
    } cases[] = {
        {"S", "K", "1\r\n[EVIL]"}, {"S", "K", "a\nb"}, {"S", "K", "a\rb"},
        {"S\n", "K", "1"},         {"S", "K\r", "1"},  {"S", std::string("K\0", 2), "1"},
        {"S]", "K", "1"},          {"S", "K=L", "1"},  {"S", "[K", "1"},
        {"S", " ;K", "1"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(win::WritePrivateProfileString(c.section, c.key, c.value, cfg)) << c.key;
    EXPECT_EQ(old, folder.Read("k/MEDIASVC.CFG"));
}

TEST_F(Profile, FailsCleanlyWhereNoFileCanBeWritten) {
    folder.Write("k/MEDIASVC.CFG", "[S]\r\nK=1\r\n");
    folder.MakeFolder("k/folder.cfg");
    // A plain blocking open of a FIFO waits for its other end, so this case also shows that the
    // refusal comes without a hang.
    ASSERT_EQ(0, ::mkfifo((folder / "k/fifo.cfg").c_str(), 0600));
    // Besides bad drives and paths, the list has a missing folder, a file used as a folder, a
    // folder and a FIFO used as files, and an empty name.
    for (const char* file : {"B:\\X.CFG", "k:..\\x.cfg", "k:\\NOSUCH\\x.cfg",
                             "k:\\MEDIASVC.CFG\\x.cfg", "k:folder.cfg", "k:fifo.cfg", ""})
        EXPECT_FALSE(win::WritePrivateProfileString("S", "K", "2", file)) << file;
    EXPECT_EQ("[S]\r\nK=1\r\n", folder.Read("k/MEDIASVC.CFG"));
    // No file was created, and no temporary file was left behind.
    EXPECT_EQ("MEDIASVC.CFG fifo.cfg folder.cfg", folder.Listing("k"));
    // Nor was one left inside the folder that was named as a file.
    EXPECT_EQ("", folder.Listing("k/folder.cfg"));
}

// The listing gives each value whole, however long, and says why a file cannot be read.
TEST_F(Profile, ListsEveryValueWholeAndTheReasonOfAFailure) {
    // 300 names make 2889 characters: 1800 for the word, 790 for the digits and 299 commas. That
    // is far more than the 128 the reads above allow for.
    const std::string servers = [] {
        std::string list;
        for (int n = 0; n < 300; ++n)
            list += (n ? "," : "") + std::string("SERVER") + std::to_string(n);
        return list;
    }();
    folder.Write("k/MEDIASVC.CFG", "\xEF\xBB\xBF[Setup]\r\nServers=" + servers +
                                       "\r\nQuoted = \"a b\" \r\n" +
                                       std::string("Nul=a\0b\r\n", 8));
    // On success the reason must stay as it was, so a caller can't take a changed text as the sign
    // of failure.
    std::string failure = "untouched";
    const auto lines = win::ListPrivateProfile(cfg, &failure);
    ASSERT_TRUE(lines);
    EXPECT_EQ("untouched", failure);
    // The section header counts as a line of its own, beside the three keys.
    ASSERT_EQ(4u, lines->size());
    EXPECT_EQ("Setup", (*lines)[0].name);
    EXPECT_EQ(servers, (*lines)[1].value);
    // Blanks and quotes are removed as in a single read.
    EXPECT_EQ("a b", (*lines)[2].value);
    // The listing keeps what follows a NUL, whereas a single read ends the value there.
    EXPECT_EQ(std::string("a\0b", 3), (*lines)[3].value);

    folder.MakeFolder("k/folder.cfg");
    ASSERT_EQ(0, ::mkfifo((folder / "k/fifo.cfg").c_str(), 0600));
    // One byte more than the 1048576 allowed.
    folder.Write("k/large.cfg", std::string((1 << 20) + 1, ';'));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"k:nosuch.cfg", "it does not exist"},
        {"k:folder.cfg", "it is a folder"},
        {"k:fifo.cfg", "it is not a regular file (a pipe, a device or a socket)"},
        {"k:large.cfg", "it is larger than 1048576 bytes"},
        {"B:\\X.CFG", "the path is refused (no such drive, server or volume, or it leaves its "
                      "drive)"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(win::ListPrivateProfile(c.file, &failure)) << c.file;
        EXPECT_EQ(c.reason, failure) << c.file;
    }
}

// Whether a file could be written is found out by making a file beside it, which goes again.
TEST_F(Profile, SaysBeforeAWriteWhyItWouldFail) {
    folder.Write("k/MEDIASVC.CFG", "[S]\r\nK=1\r\n");
    folder.MakeFolder("k/folder.cfg");
    // No value means that nothing stands in the way of a write, both for a file that exists and
    // for one still to be created.
    EXPECT_EQ(std::nullopt, win::ProfileWriteRefusal(cfg));
    EXPECT_EQ(std::nullopt, win::ProfileWriteRefusal("k:new.ini"));
    EXPECT_EQ("its folder does not exist", win::ProfileWriteRefusal("k:\\NOSUCH\\x.ini"));
    EXPECT_EQ("it is a folder", win::ProfileWriteRefusal("k:folder.cfg"));
    // Neither the trial file nor new.ini remains, so asking changes nothing in the folder.
    EXPECT_EQ("MEDIASVC.CFG folder.cfg", folder.Listing("k"));
    const std::string readOnly = folder.MakeFolder("k/ro");
    // The user check comes first, so no mount is tried without root. A mount that fails, as in
    // many containers, skips the rest of the test as well.
    if (::geteuid() != 0 ||
        std::system(
            ("mount -t tmpfs -o ro,size=64k tmpfs '" + readOnly + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "needs root and a tmpfs mount for a read-only file system";
    // A local object, so the unmount runs on every way out of the test and before the fixture's
    // folder is destroyed.
    struct Unmount {
        std::string path;
        // The result can't be used in a destructor. The "!" keeps the compiler from warning about
        // an ignored return value, which a cast to void alone may not do.
        ~Unmount() { (void)!std::system(("umount '" + path + "'").c_str()); }
    } unmount{readOnly};
    EXPECT_EQ("Read-only file system", win::ProfileWriteRefusal("k:ro\\job.ini"));
}

TEST_F(Profile, FailsCleanlyInAReadOnlyFolder) {
    // Root may write whatever the permission bits say, so the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, where a folder's permissions do not stop a write";
    folder.Write("k/MEDIASVC.CFG", "[S]\r\nK=1\r\n");
    // The file itself stays writable, but a replacement needs a new file in its folder, and that
    // is what the folder now forbids.
    ASSERT_EQ(0, ::chmod((folder / "k").c_str(), 0555));
    EXPECT_FALSE(win::WritePrivateProfileString("S", "K", "2", cfg));
    EXPECT_FALSE(win::WritePrivateProfileString("S", "K", "2", "k:new.cfg"));
    EXPECT_EQ("[S]\r\nK=1\r\n", folder.Read("k/MEDIASVC.CFG"));
    EXPECT_EQ("MEDIASVC.CFG", folder.Listing("k"));
}

[[noreturn]] void WriteWithFileSizeLimit(rlim_t bytes) {
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that the code under test has to handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The new file would be 7 + 64 + 2 = 73 bytes, well above the limit of 16 that the test
    // passes.
    bool written = win::WritePrivateProfileString("S", "K", std::string(64, 'y'), cfg);
    // Exit code 0 stands for the expected refusal. _Exit runs no exit handlers or static
    // destructors, so the child doesn't undo anything that belongs to the parent.
    std::_Exit(written ? 1 : 0);
}

// A write that the disk cannot take: the file size allowed is cut below the new file's size,
// in a child process so that the limit ends with it.
TEST_F(Profile, FailsCleanlyWhenTheDiskCannotTakeTheFile) {
    const std::string old = "[S]\r\nK=1\r\n";
    folder.Write("k/MEDIASVC.CFG", old);
    EXPECT_EXIT(WriteWithFileSizeLimit(16), testing::ExitedWithCode(0), "");
    EXPECT_EQ(old, folder.Read("k/MEDIASVC.CFG"));
    // The part of the new file that was written before the failure has been removed.
    EXPECT_EQ("MEDIASVC.CFG", folder.Listing("k"));
}

TEST_F(Profile, ReplacingKeepsPermissionsAndWritesThroughLinks) {
    std::string path = folder.Write("k/real.cfg", "[S]\r\nK=1\r\n");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
    // The link's target is relative, so it is resolved from the folder the link is in.
    std::filesystem::create_symlink("real.cfg", folder / "k/link.cfg");
    // The replacement must happen at the link's target. Put in place of the name given, it would
    // turn the link into a regular file and leave real.cfg as it was.
    EXPECT_TRUE(win::WritePrivateProfileString("S", "K", "2", "k:LINK.CFG"));
    EXPECT_EQ("[S]\r\nK=2\r\n", folder.Read("k/real.cfg"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "k/link.cfg"));
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask removes the file type from the mode. As the file is a new one after the write, its
    // permissions must have been copied from the old.
    EXPECT_EQ(0640u, info.st_mode & 07777);
    EXPECT_EQ("link.cfg real.cfg", folder.Listing("k"));
}

} // namespace

namespace {

// Held writes change the cached copy only: reads see them, the file does not until the flush,
// which puts them all there in one replace.
TEST_F(Profile, HeldWritesReachTheDiskInOneFlush) {
    const std::string old = "[NLM]\r\nNLM1=a\r\n";
    std::string path = folder.Write("k/mediasvc.cfg", old);
    struct stat before {};
    ::stat(path.c_str(), &before);
    // From here on writes to this file stay in memory, until the flush below.
    ASSERT_TRUE(win::HoldPrivateProfileWrites(cfg));
    EXPECT_TRUE(win::WritePrivateProfileString("NLM", "NLM1", "b", cfg));
    EXPECT_TRUE(win::WritePrivateProfileString("NLM2", "GROUP", "G", cfg));
    EXPECT_EQ("b", Get("NLM", "NLM1"));
    EXPECT_EQ("G", Get("nlm2", "group"));
    EXPECT_EQ(old, folder.Read("k/mediasvc.cfg"));
    // Three null pointers ask for a flush of the file named last, as in Windows.
    EXPECT_TRUE(win::WritePrivateProfileString(nullptr, nullptr, nullptr, cfg));
    EXPECT_EQ("[NLM]\r\nNLM1=b\r\n[NLM2]\r\nGROUP=G\r\n", folder.Read("k/mediasvc.cfg"));
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino); // replaced, not written in place
    EXPECT_EQ("mediasvc.cfg", folder.Listing("k"));
    // No longer held: the next write reaches the disk at once.
    EXPECT_TRUE(win::WritePrivateProfileString("NLM", "NLM1", "c", cfg));
    EXPECT_EQ("[NLM]\r\nNLM1=c\r\n[NLM2]\r\nGROUP=G\r\n", folder.Read("k/mediasvc.cfg"));
    // A flush with nothing held, or of another file, writes nothing and succeeds.
    EXPECT_TRUE(win::WritePrivateProfileString(nullptr, nullptr, nullptr, cfg));
    EXPECT_TRUE(win::WritePrivateProfileString(nullptr, nullptr, nullptr, "k:other.cfg"));
    EXPECT_EQ("mediasvc.cfg", folder.Listing("k"));
}

[[noreturn]] void FlushWithFileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    // Exit code 2 tells a hold that failed apart from a wrong result, which is 1.
    if (!win::HoldPrivateProfileWrites(cfg))
        std::_Exit(2);
    // Each section adds 56 bytes, so with the 10 already there the file would be 402 bytes,
    // against a limit of 64.
    for (int k = 1; k <= 7; ++k)
        win::WritePrivateProfileString("NLM" + std::to_string(k), "GROUP", std::string(40, 'g'),
                                       cfg);
    rlimit limit{};
    // Set after the writes, which are held in memory and need no disk. The limit therefore meets
    // the flush alone.
    limit.rlim_cur = limit.rlim_max = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool flushed = win::WritePrivateProfileString(nullptr, nullptr, nullptr, cfg);
    // The held writes are dropped: reads see the file as it is.
    std::string value;
    // NLM1 exists in the held writes but not in the file, so "none" shows that a failed flush gave
    // them up.
    win::GetPrivateProfileString("NLM1", "GROUP", "none", value, 128, cfg);
    std::_Exit(!flushed && value == "none" ? 0 : 1);
}

// A flush the disk cannot take leaves the file exactly as it was.
TEST_F(Profile, AFailedFlushLeavesTheFileAsItWas) {
    const std::string old = "[S]\r\nK=1\r\n";
    folder.Write("k/mediasvc.cfg", old);
    EXPECT_EXIT(FlushWithFileSizeLimit(64), testing::ExitedWithCode(0), "");
    EXPECT_EQ(old, folder.Read("k/mediasvc.cfg"));
    EXPECT_EQ("mediasvc.cfg", folder.Listing("k"));
}

// The cached copy is checked on each call: a change from outside is seen at once, even one of
// the same size within the same tick of the file system's clock; held writes over a file that
// changed meanwhile are dropped, and the other writer's file stays.
TEST_F(Profile, AnOutsideChangeIsSeen) {
    folder.Write("k/mediasvc.cfg", "[S]\r\nK=1\r\n");
    EXPECT_EQ("1", Get("S", "K"));
    folder.Write("k/mediasvc.cfg", "[S]\r\nK=2\r\n"); // same size, same inode
    EXPECT_EQ("2", Get("S", "K"));
    folder.Write("k/other.cfg", "[S]\r\nK=3\r\n");
    // The size is again the same, but the name now leads to another inode.
    std::filesystem::rename(folder / "k/other.cfg", folder / "k/mediasvc.cfg");
    EXPECT_EQ("3", Get("S", "K"));
    std::filesystem::remove(folder / "k/mediasvc.cfg");
    EXPECT_EQ("gone", Get("S", "K", "gone"));

    folder.Write("k/mediasvc.cfg", "[S]\r\nK=4\r\n");
    ASSERT_TRUE(win::HoldPrivateProfileWrites(cfg));
    EXPECT_TRUE(win::WritePrivateProfileString("S", "K", "5", cfg));
    // Changes the file behind the held write, which was based on the text with K=4.
    folder.Write("k/mediasvc.cfg", "[S]\r\nK=6\r\n");
    // The flush has to fail here: writing its text would silently undo the other change.
    EXPECT_FALSE(win::WritePrivateProfileString(nullptr, nullptr, nullptr, cfg));
    EXPECT_EQ("[S]\r\nK=6\r\n", folder.Read("k/mediasvc.cfg"));
    EXPECT_EQ("6", Get("S", "K"));
}

// The copy trusts the file's stamp (device, inode, size, change time and modification time in
// nanoseconds) without reading a young file again: a file rewritten in place at the same size
// straight after every read is still seen each time, and so is an outside change right after
// one of the profile's own writes.
TEST_F(Profile, EveryChangeRightAfterAReadIsSeen) {
    const std::string host = folder / "k/mediasvc.cfg";
    folder.Write("k/mediasvc.cfg", "[S]\r\nK=0\r\n");
    // The digit is round % 10, so the size never changes. Round 11 expects the 0 that round 10
    // wrote.
    for (int round = 1; round <= 200; ++round) {
        ASSERT_EQ(std::to_string((round - 1) % 10), Get("S", "K")) << round;
        const std::string text = "[S]\r\nK=" + std::to_string(round % 10) + "\r\n";
        // "r+" overwrites without cutting the file first, so inode and size stay the same and the
        // times are all that can give the change away.
        FILE* file = std::fopen(host.c_str(), "r+");
        ASSERT_NE(nullptr, file);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // The stamp kept after the profile's own write is tested the same way: K=8 has the length of
    // K=7 and follows at once.
    EXPECT_TRUE(win::WritePrivateProfileString("S", "K", "7", cfg));
    folder.Write("k/mediasvc.cfg", "[S]\r\nK=8\r\n");
    EXPECT_EQ("8", Get("S", "K"));
}

// Holding one file and using another flushes the held writes first; dropping them leaves the
// file alone.
TEST_F(Profile, HeldWritesOfOneFileAtATime) {
    folder.Write("k/a.cfg", "[S]\r\nK=1\r\n");
    folder.Write("k/b.cfg", "[S]\r\nK=1\r\n");
    ASSERT_TRUE(win::HoldPrivateProfileWrites("k:a.cfg"));
    EXPECT_TRUE(win::WritePrivateProfileString("S", "K", "2", "k:a.cfg"));
    // Only a read, but of another file, and that is enough to send the held write of a.cfg to the
    // disk.
    EXPECT_EQ("1", Get("S", "K", "", 128, "k:b.cfg"));
    EXPECT_EQ("[S]\r\nK=2\r\n", folder.Read("k/a.cfg"));
    // The held write is already on the disk, so this flush finds nothing to do and succeeds.
    EXPECT_TRUE(win::WritePrivateProfileString(nullptr, nullptr, nullptr, "k:a.cfg"));

    ASSERT_TRUE(win::HoldPrivateProfileWrites("k:b.cfg"));
    EXPECT_TRUE(win::WritePrivateProfileString("S", "K", "3", "k:b.cfg"));
    // After this, reads must go by the file again and not by the edited copy.
    win::DiscardPrivateProfileWrites();
    EXPECT_EQ("1", Get("S", "K", "", 128, "k:b.cfg"));
    EXPECT_EQ("[S]\r\nK=1\r\n", folder.Read("k/b.cfg"));
    // A path that is refused can't be held, and the call says so at once instead of leaving it to
    // the flush.
    EXPECT_FALSE(win::HoldPrivateProfileWrites("B:\\X.CFG"));
}

} // namespace

namespace {

// The indexed copy finds and edits exactly as the plain text functions do, on every section
// shape: duplicates, keys above the first section, a last line without a break, sections added.
TEST(ProfileDocument, AgreesWithThePlainText) {
    // The texts mix line ends, repeat sections and stop without a final break, where an index of
    // positions is easiest to get wrong.
    const std::string texts[] = {
        "",
        "top=1\r\n[NLM]\r\nNLM1=a\r\n[nlm]\r\nNLM1=dup\r\n[NLM2]\r\nGROUP=G",
        " [ S ]\n;c\nK = v \n\n[T]\rK='q'\r[S]\nK=second\n",
        "[A]\r\n[B]\r\nX=1\r\n[A]\r\nY=2\r\n",
    };
    // Some names exist in one text and are missing in another, so every text sees both finding and
    // adding. The empty section with "top" asks about a key above the first header, where both
    // sides must give the same answer.
    const std::pair<const char*, const char*> names[] = {
        {"NLM", "NLM1"}, {"nlm2", "group"}, {"S", "K"},   {"T", "K"},  {"A", "Y"},
        {"A", "Z"},      {"B", "X"},        {"new", "K"}, {"", "top"}, {"NLM9", "GROUP"}};
    for (const std::string& start : texts) {
        SCOPED_TRACE(start);
        std::string plain = start;
        // One document lives through all the edits of its text, so its index has to be kept up to
        // date after each of them.
        win::ProfileDocument document(start);
        // The first round adds what is missing, and the later ones replace values that the
        // document itself has added.
        for (int round = 0; round < 3; ++round) {
            for (auto [section, key] : names) {
                EXPECT_EQ(win::FindProfileValue(plain, section, key), document.Find(section, key))
                    << section << "/" << key;
                const std::string value = std::string(key) + std::to_string(round);
                std::optional<std::string> edited =
                    win::SetProfileValue(plain, section, key, value);
                // Both must also agree on which entries they refuse. After a refusal the plain
                // text stays as it was, and the document's must too.
                EXPECT_EQ(edited.has_value(), document.Set(section, key, value));
                if (edited)
                    plain = *edited;
                // Comparing the whole text after each edit shows a wrong position at the step that
                // caused it, not at some later search.
                EXPECT_EQ(plain, document.Text());
            }
        }
    }
}

} // namespace

namespace {

// A file system too small for the new file beside the old one (a tmpfs of 64 KiB, which only
// root may mount): the flush fails and the old file stays whole.
TEST_F(Profile, AFlushOnAFullFileSystemLeavesTheFileAsItWas) {
    const std::string small = folder.MakeFolder("k/small");
    if (::geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=64k tmpfs '" + small + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "needs root and a tmpfs mount";
    // Ends the mount before the fixture's folder is destroyed, also when an ASSERT below leaves
    // the test early.
    struct Unmount {
        std::string path;
        ~Unmount() { (void)!std::system(("umount '" + path + "'").c_str()); }
    } unmount{small};
    // The file takes 7 + 40000 + 2 = 40009 bytes. It fits into 64 KiB (65536) once, but not with a
    // second of the same size beside it.
    const std::string old = "[S]\r\nK=" + std::string(40000, 'o') + "\r\n";
    folder.Write("k/small/mediasvc.cfg", old);
    const std::string file = "k:small\\mediasvc.cfg";
    ASSERT_TRUE(win::HoldPrivateProfileWrites(file));
    // Succeeds although the disk has no room, because a held write touches memory alone. The lack
    // of space shows at the flush.
    EXPECT_TRUE(win::WritePrivateProfileString("S", "K", std::string(40000, 'n'), file));
    EXPECT_FALSE(win::WritePrivateProfileString(nullptr, nullptr, nullptr, file));
    EXPECT_EQ(old, folder.Read("k/small/mediasvc.cfg"));
    // The unfinished new file is gone, so its space is free again.
    EXPECT_EQ("mediasvc.cfg", folder.Listing("k/small"));
}

} // namespace
