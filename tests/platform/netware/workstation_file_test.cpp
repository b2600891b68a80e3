// The workstation file parser and the path forms it uses.
#include "platform/netware/network_path.h"
#include "platform/netware/workstation_file.h"
#include "tests/support/param_name.h"

#include <gtest/gtest.h>

using netware::DriveLineKind;
using netware::ParseWorkstationFile;
using netware::WorkstationFile;
using netware::WorkstationFileError;

namespace {

const char* const kExample = "; the demo workstation\r\n"
                             "[Workstation]\r\n"
                             "DefaultServer=SALES        ; the default connection\r\n"
                             "Attached=SALES, ENG\r\n"
                             "CurrentDrive=A\r\n"
                             "\r\n"
                             "[Servers]\r\n"
                             "SALES=network/SALES\r\n"
                             "ENG=network/ENG\r\n"
                             "ACCT = network/ACCT\r\n"
                             "[Drives]\r\n"
                             "A=removable disk\r\n"
                             "C=fixed /\r\n"
                             "F=SALES/SYS:\\\r\n"
                             "z=sales/SYS:\\PUBLIC\r\n"
                             "Y:=SALES/SYS:\\PUBLIC\\DOS\r\n";

} // namespace

TEST(WorkstationFile, ReadsTheWholeExample) {
    WorkstationFileError error;
    std::optional<WorkstationFile> file = ParseWorkstationFile(kExample, error);
    // A failed parse gives an empty optional, so the test has to stop here before any "->" below.
    // The same holds for the sizes asserted before indexing.
    ASSERT_TRUE(file) << error.line << ": " << error.message;
    EXPECT_EQ("SALES", file->defaultServer);
    EXPECT_EQ((std::vector<std::string>{"SALES", "ENG"}), file->attached);
    // Drives are numbered from A = 1, so F is 6, Y is 25 and Z is 26.
    EXPECT_EQ(1, file->currentDrive);
    ASSERT_EQ(3u, file->servers.size());
    EXPECT_EQ("SALES", file->servers[0].name);
    EXPECT_EQ("ENG", file->servers[1].name);
    EXPECT_EQ("ACCT", file->servers[2].name);
    EXPECT_EQ("network/ACCT", file->servers[2].folder);
    // The count starts at 1 and includes the comment line and the blank line above [Servers].
    EXPECT_EQ(10, file->servers[2].line);

    ASSERT_EQ(5u, file->drives.size());
    EXPECT_EQ(1, file->drives[0].drive);
    EXPECT_EQ(DriveLineKind::Removable, file->drives[0].kind);
    EXPECT_EQ("disk", file->drives[0].folder);
    EXPECT_EQ(DriveLineKind::Fixed, file->drives[1].kind);
    EXPECT_EQ("/", file->drives[1].folder);
    EXPECT_EQ(6, file->drives[2].drive);
    EXPECT_EQ(DriveLineKind::Remote, file->drives[2].kind);
    EXPECT_EQ("SALES", file->drives[2].server);
    EXPECT_EQ("SYS", file->drives[2].volume);
    EXPECT_EQ("\\", file->drives[2].directory);
    // The server's name takes the spelling of its [Servers] line.
    EXPECT_EQ(26, file->drives[3].drive);
    EXPECT_EQ("SALES", file->drives[3].server);
    EXPECT_EQ(25, file->drives[4].drive);
    EXPECT_EQ("\\PUBLIC\\DOS", file->drives[4].directory);
}

// An absent DefaultServer and one with an empty value give the same result. An attached server is
// not promoted to default: ENG stays in the list and defaultServer stays empty. A currentDrive of
// 0 means none was named, which is free for that use because A is 1.
TEST(WorkstationFile, NoDefaultServerMeansNoDefaultConnection) {
    WorkstationFileError error;
    auto file = ParseWorkstationFile("[Workstation]\nAttached=ENG\n[Servers]\nENG=e\n", error);
    ASSERT_TRUE(file) << error.message;
    EXPECT_EQ("", file->defaultServer);
    EXPECT_EQ((std::vector<std::string>{"ENG"}), file->attached);
    EXPECT_EQ(0, file->currentDrive);

    // Section and key names match without regard to case.
    file = ParseWorkstationFile("[workstation]\ndefaultserver=\n", error);
    ASSERT_TRUE(file) << error.message;
    EXPECT_EQ("", file->defaultServer);
    // Text with no lines at all is a valid file, not an error.
    EXPECT_TRUE(ParseWorkstationFile("", error));
}

// The default server is put in front of the attached ones even when Attached leaves it out.
// "eng,ENG" folds to one entry, and both names take their spelling from [Servers], so the result
// is SALES, ENG. [Servers] comes first here and last in other tests, so section order does not
// matter.
TEST(WorkstationFile, DefaultServerIsAlwaysAttached) {
    WorkstationFileError error;
    auto file = ParseWorkstationFile("[Servers]\nENG=e\nSALES=s\n"
                                     "[Workstation]\nAttached=eng,ENG\nDefaultServer=sales\n",
                                     error);
    ASSERT_TRUE(file) << error.message;
    EXPECT_EQ("SALES", file->defaultServer);
    EXPECT_EQ((std::vector<std::string>{"SALES", "ENG"}), file->attached);
}

TEST(WorkstationFile, LineEndsBlanksAndComments) {
    WorkstationFileError error;
    // LF-only and CR-only line ends; a ';' inside a word is part of it.
    auto file = ParseWorkstationFile("[Servers]\n  SALES\t=\tfolder;one  ; comment\r"
                                     "; ENG=x\r[Drives]\nD=fixed  my disk\n",
                                     error);
    ASSERT_TRUE(file) << error.message;
    ASSERT_EQ(1u, file->servers.size());
    // The first ';' follows a letter and stays in the folder's name; the second follows blanks and
    // starts the comment, and those blanks are dropped.
    EXPECT_EQ("folder;one", file->servers[0].folder);
    EXPECT_EQ(2, file->servers[0].line);
    ASSERT_EQ(1u, file->drives.size());
    EXPECT_EQ("my disk", file->drives[0].folder);
    // A lone CR ends a line too: [Servers] is 1, SALES 2, the comment 3, [Drives] 4 and D 5.
    EXPECT_EQ(5, file->drives[0].line);
}

struct MalformedCase {
    const char* text;
    int line;
    const char* message; // a part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase. Without it a failure would show the struct's raw bytes; PrintToString escapes the
// line ends in the text.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.text);
}

class WorkstationFileMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(WorkstationFileMalformed, NamesTheLine) {
    WorkstationFileError error;
    EXPECT_FALSE(ParseWorkstationFile(GetParam().text, error));
    EXPECT_EQ(GetParam().line, error.line) << error.message;
    // Only a fragment is compared, so the rest of the message may be reworded without touching the
    // table.
    EXPECT_NE(std::string::npos, error.message.find(GetParam().message)) << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkstationFileMalformed,
    testing::Values(
        MalformedCase{"[Workstation]\n\n[Sever]\n", 3, "unknown section [Sever]"},
        MalformedCase{"DefaultServer=SALES\n", 1, "before the first section"},
        MalformedCase{"[Servers]\nSALES network/SALES\n", 2, "expected [SECTION]"},
        MalformedCase{"[Servers\n", 1, "without ']'"},
        MalformedCase{"[Servers] x\n", 1, "text after"},
        MalformedCase{"[Servers]\n[Drives]\n[servers]\n", 3, "given twice"},
        MalformedCase{"[Workstation]\nAtached=SALES\n", 2, "unknown key \"Atached\""},
        MalformedCase{"[Workstation]\nCurrentDrive=A\ncurrentdrive=B\n", 3, "given twice"},
        MalformedCase{"[Workstation]\nCurrentDrive=AB\n", 2, "drive letter"},
        MalformedCase{"[Workstation]\nSemaphoreLease=0\n", 2, "SemaphoreLease must be"},
        MalformedCase{"[Workstation]\nSemaphoreLease=1m\n", 2, "SemaphoreLease must be"},
        MalformedCase{"[Workstation]\nSemaphoreLease=86401\n", 2, "SemaphoreLease must be"},
        MalformedCase{"[Servers]\nSALES=s\n=t\n", 3, "without a key"},
        MalformedCase{"[Servers]\nMY SERVER=s\n", 2, "invalid server name"},
        MalformedCase{"[Servers]\nSALES/SYS=s\n", 2, "invalid server name"},
        MalformedCase{"[Servers]\nS23456789012345678901234567890123456789012345678=s\n", 2,
                      "invalid server name"},
        MalformedCase{"[Servers]\nSALES=s\nsales=t\n", 3, "given twice"},
        MalformedCase{"[Servers]\nSALES=\n", 2, "no folder"},
        MalformedCase{"[Workstation]\nDefaultServer=ENG\n[Servers]\nSALES=s\n", 2,
                      "default server ENG is not listed"},
        MalformedCase{"[Workstation]\nAttached=SALES,ENG\n[Servers]\nSALES=s\n", 2,
                      "attached server ENG"},
        MalformedCase{"[Drives]\nAB=fixed x\n", 2, "invalid drive letter"},
        MalformedCase{"[Drives]\n1=fixed x\n", 2, "invalid drive letter"},
        MalformedCase{"[Drives]\nA=fixed x\na:=fixed y\n", 3, "drive A: given twice"},
        MalformedCase{"[Drives]\nA=removable\n", 2, "no folder"},
        MalformedCase{"[Drives]\nA=floppy disk\n", 2, "must be"},
        MalformedCase{"[Drives]\nF=SYS:\\PUBLIC\n", 2, "must be"},
        MalformedCase{"[Drives]\nF=SALES/SYS:\\\n", 2, "not listed in [Servers]"},
        MalformedCase{"[Servers]\nSALES=s\n[Drives]\nF=SALES/SYS:\\\n", 4, "not attached"},
        MalformedCase{"[Workstation]\nDefaultServer=SALES\n[Servers]\nSALES=s\n"
                      "[Drives]\nF=SALES/SYS:\\PUBLIC\\..\\..\n",
                      6, "leaves its volume"},
        MalformedCase{"[Workstation]\nCurrentDrive=B\n[Drives]\nA=fixed a\n", 2,
                      "current drive B: is not listed"}),
    [](const testing::TestParamInfo<MalformedCase>& info) {
        // Test names must be unique within the suite, and several rows share a message such as
        // "given twice", so the index goes in as well.
        return test_support::ParamName(info.param.message, info.index);
    });

TEST(WorkstationFile, NulByteIsMalformed) {
    WorkstationFileError error;
    // The length is given because a plain literal would end at the NUL: 10 characters for the
    // first line, then 7 for "SALES=s", the NUL, "t" and the line end make 20.
    EXPECT_FALSE(ParseWorkstationFile(std::string_view("[Servers]\nSALES=s\0t\n", 20), error));
    EXPECT_EQ(2, error.line);
    EXPECT_NE(std::string::npos, error.message.find("NUL")) << error.message;
}

TEST(WorkstationFile, SemaphoreLeaseInSeconds) {
    WorkstationFileError error;
    // 60 applies when the key is absent.
    EXPECT_EQ(60, ParseWorkstationFile("[Workstation]\n", error)->semaphoreLease);
    auto file = ParseWorkstationFile("[Workstation]\nsemaphorelease = 3\n", error);
    ASSERT_TRUE(file) << error.message;
    EXPECT_EQ(3, file->semaphoreLease);
}

// Drive C may be current without a [Drives] line, whereas the malformed cases refuse B when it has
// none. The value may be lower case and carry a colon.
TEST(WorkstationFile, CurrentDriveCNeedsNoLine) {
    WorkstationFileError error;
    auto file = ParseWorkstationFile("[Workstation]\nCurrentDrive=c:\n", error);
    ASSERT_TRUE(file) << error.message;
    EXPECT_EQ(3, file->currentDrive);
}

TEST(NetworkPath, SplitsServerVolumeAndDirectory) {
    auto path = netware::SplitNetworkPath("SALES/SYS:\\PUBLIC\\KEELVANE.HOM");
    ASSERT_TRUE(path);
    EXPECT_EQ("SALES", path->server);
    EXPECT_EQ("SYS", path->volume);
    EXPECT_EQ("\\PUBLIC\\KEELVANE.HOM", path->directory);

    // A slash after the colon belongs to the directory, so the server is empty here. The directory
    // is handed back as written, with no leading backslash added.
    path = netware::SplitNetworkPath("VOL1:KEELVANE/NLM");
    ASSERT_TRUE(path);
    EXPECT_EQ("", path->server);
    EXPECT_EQ("VOL1", path->volume);
    EXPECT_EQ("KEELVANE/NLM", path->directory);

    // In turn: no colon, an empty server before the slash, an empty volume after a server, an
    // empty volume alone, and no text.
    for (const char* bad : {"SALES", "/SYS:\\", "SALES/:\\", ":\\X", ""})
        EXPECT_FALSE(netware::SplitNetworkPath(bad)) << bad;
}

TEST(NetworkPath, SplitsDirectoriesWithinTheRoot) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* text;
        // An empty list means the volume's root, while nullopt means the path is refused, so the
        // two must stay distinct.
        std::optional<Names> names;
    } cases[] = {
        {"", Names{}},
        {"\\", Names{}},
        {"\\KEELVANE\\NLM", Names{"KEELVANE", "NLM"}},
        {"a/./b\\\\c\\", Names{"a", "b", "c"}},
        {"A\\..\\B", Names{"B"}},
        {"A\\..\\..", std::nullopt},
        {"..", std::nullopt},
        {"\\A\\..\\..\\etc", std::nullopt},
        {"A\\B:C", std::nullopt},
        {"...", Names{"..."}},
    };
    // Both slashes separate names, and "." and empty parts vanish. ".." removes the name before
    // it, so A\..\B leaves B. With none left to remove the path is refused at once, even if a
    // later name would lead back down, as in \A\..\..\etc. Three dots are an ordinary name.
    for (const Case& c : cases)
        EXPECT_EQ(c.names, netware::SplitDirectory(c.text)) << c.text;
    // The explicit length of 3 keeps the NUL inside the view; without it the text would be just
    // "A", a valid name.
    EXPECT_FALSE(netware::SplitDirectory(std::string_view("A\0B", 3)));
}
