// The information file parser.
#include "platform/setupkit/inf_file.h"

#include <gtest/gtest.h>

using setupkit::InfFile;
using setupkit::InfFileLine;

// Section names match whatever their case: the text has [KVNLMS] and [Other], the lookups ask for
// "kvnlms" and "OTHER". CRLF and bare LF are mixed on purpose, blanks and tabs around a field are
// dropped, and a third field such as OLDER does not become part of the name.
TEST(InfFile, ReadsSectionsAndFileLines) {
    std::string error;
    auto inf = InfFile::Parse("; modules of the changer option\r\n"
                              "[KVNLMS]\r\n"
                              "1, AUTOLDR5.NLM\r\n"
                              "  1 ,\tCHGLIB.NLM , OLDER\r\n"
                              "\r\n"
                              "[Other]\n"
                              "2, \"README.TXT\"\n",
                              error);
    ASSERT_TRUE(inf) << error;
    const std::vector<InfFileLine>* modules = inf->Section("kvnlms");
    ASSERT_NE(nullptr, modules);
    ASSERT_EQ(2u, modules->size());
    EXPECT_EQ(1, (*modules)[0].disk);
    EXPECT_EQ("AUTOLDR5.NLM", (*modules)[0].name);
    EXPECT_EQ(3, (*modules)[0].lineNumber);
    EXPECT_EQ("CHGLIB.NLM", (*modules)[1].name);
    const std::vector<InfFileLine>* other = inf->Section("OTHER");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(2, (*other)[0].disk);
    EXPECT_EQ("README.TXT", (*other)[0].name);
    EXPECT_EQ(nullptr, inf->Section("MISSING"));
}

// An empty section gives a pointer to an empty list, an absent one gives nullptr, so a caller can
// tell the two apart.
TEST(InfFile, EmptySectionIsThereWithoutLines) {
    std::string error;
    auto inf = InfFile::Parse("[KVNLMS]\n; nothing yet\n", error);
    ASSERT_TRUE(inf);
    ASSERT_NE(nullptr, inf->Section("KVNLMS"));
    EXPECT_TRUE(inf->Section("KVNLMS")->empty());
}

TEST(InfFile, MalformedLinesAreRefusedWithTheirLineNumber) {
    using namespace std::literals;
    struct Case {
        std::string_view text;
        const char* error;
    };
    // The sv suffix keeps the full length of each text. Without it the last case would end at its
    // NUL and the parser would see just "1, A".
    const Case cases[] = {
        {"1, A.NLM\n"sv, "line 1: text outside a section"},
        {"[KVNLMS\n"sv, "line 1: section header without ']'"},
        {"[KVNLMS]\nAUTOLDR5.NLM\n"sv, "line 2: not a file line (DISK, NAME)"},
        {"[KVNLMS]\nx, A.NLM\n"sv, "line 2: not a file line (DISK, NAME)"},
        {"[KVNLMS]\n1,\n"sv, "line 2: not a file line (DISK, NAME)"},
        {"[KVNLMS]\n1, A\0B\n"sv, "line 2: NUL byte"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InfFile::Parse(c.text, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(IsPlainFileName, RefusesPathsAndDots) {
    EXPECT_TRUE(setupkit::IsPlainFileName("AUTOLDR5.NLM"));
    // Dots are refused as a whole name, not inside one.
    EXPECT_TRUE(setupkit::IsPlainFileName("a..b"));
    for (const char* name : {"", ".", "..", "..\\A.NLM", "SYS:A.NLM", "DIR\\A.NLM", "dir/a.nlm"})
        EXPECT_FALSE(setupkit::IsPlainFileName(name)) << name;
}
