// The unified diff against diff -u on the same two files: never more lines removed or added, and
// patch, given the program's hunks, makes the new file of the old one byte for byte.
#include "setup/model/unified_diff.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A configuration of about size bytes: job sections of CR LF lines, alike but for their numbers.
std::string Configuration(size_t size, int first = 1) {
    std::string text = "[MEDIASVC]\r\nSERVER=SALES\r\n\r\n";
    for (int n = first; text.size() < size; ++n)
        text += "[JOB" + std::to_string(n) + "]\r\nNAME=backup of volume " + std::to_string(n) +
                "\r\nSOURCE=VOL" + std::to_string(n % 4) + ":\\DATA\r\nMEDIA=GROUP-TAPES\r\n\r\n";
    return text;
}

// Lines 1 to count, each with the break given; a few numbers changed for another such text.
std::string Numbered(int count, const std::string& lineBreak = "\n",
                     const std::vector<int>& changed = {}) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        bool isChanged = false;
        for (const int c : changed)
            isChanged = isChanged || c == n;
        text += (isChanged ? "changed " : "line ") + std::to_string(n) + lineBreak;
    }
    return text;
}

// The text with the line that holds position replaced (or removed, for "").
std::string ReplaceLineAt(std::string text, size_t position, const std::string& line) {
    const size_t begin = text.rfind('\n', position) + 1;
    const size_t end = text.find('\n', position) + 1;
    return text.replace(begin, end - begin, line);
}

// Lines from a few words, many alike, each changed where a number sequence says.
std::string Words(int count, unsigned seed) {
    static const char* const words[] = {"", "MEDIA=GROUP-TAPES", "[JOB]", "SCSIID=4", "CLEANTAPE"};
    std::string text;
    for (int n = 0; n < count; ++n) {
        seed = seed * 1103515245u + 12345u;
        text += std::string(words[(seed >> 16) % 5]) + "\r\n";
    }
    return text;
}

struct Case {
    const char* name;
    std::string before, after;
};

std::vector<Case> Cases() {
    const std::string big = Configuration(1 << 20);
    std::string scattered = ReplaceLineAt(big, big.size() / 5, "RETRY=3\r\n");
    scattered = ReplaceLineAt(scattered, big.size() / 2, "");
    scattered.insert(scattered.find("\r\n", 3 * big.size() / 4) + 2, "; by hand\r\n");
    return {
        {"small", "a\nb\nc\n", "a\nB\nc\n"},
        {"empty to text", "", "a\r\nb\r\n"},
        {"text to empty", "a\nb\n", ""},
        {"empty line to none", "\n", ""},
        {"line ends only", Numbered(20, "\r\n"), Numbered(20, "\n")},
        {"one line end", Numbered(20), ReplaceLineAt(Numbered(20), 60, "line 9\r\n")},
        {"no newline at end, changed", "a\nb\nc", "a\nb\nC"},
        {"newline added at end", "a\nb", "a\nb\n"},
        {"newline taken from end", Numbered(9), Numbered(9).substr(0, Numbered(9).size() - 1)},
        {"no newline, line added before", "a\nc", "a\nb\nc"},
        {"far-apart edits", Numbered(5000), Numbered(5000, "\n", {100, 2600})},
        {"edits at both ends", Numbered(5000), Numbered(5000, "\n", {1, 5000})},
        {"every other line", Numbered(200), Numbered(200, "\n", {2, 4, 6, 8, 10, 12, 14, 16})},
        {"1 MB, edits at both ends", big,
         ReplaceLineAt(ReplaceLineAt(big, 40, "SERVER=SOUTH\r\n"), big.size() - 40, "\r\n")},
        {"1 MB, scattered edits", big, scattered},
        {"1 MB, a section moved", big,
         big.substr(0, 28) + big.substr(28 + 200'000) + big.substr(28, 200'000)},
        {"replaced whole", Configuration(100'000), Configuration(100'000, 90'000)},
        {"lines alike, shuffled", Words(3000, 1), Words(3000, 2)},
        {"lines alike, a few changed", Words(3000, 7),
         ReplaceLineAt(ReplaceLineAt(Words(3000, 7), 900, "X\r\n"), 9000, "")},
        {"lines alike, replaced by fewer", Words(2000, 3), Words(700, 4)},
        // Too many changes for the shortest script: cut where the search got furthest.
        {"lines alike, many", Words(12000, 5), Words(12000, 6)},
    };
}

// The lines of a text with their breaks (the cases have no CR but before an LF).
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::string WithoutBreak(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// "@@ -a,b +c,d @@": the lines from 0 where the hunk begins in the two files.
bool HunkStarts(const std::string& header, size_t& before, size_t& after) {
    std::istringstream in(header);
    std::string at, oldRange, newRange;
    if (!(in >> at >> oldRange >> newRange) || at != "@@")
        return false;
    auto start = [](const std::string& range, size_t& line) {
        const size_t first = std::stoul(range.substr(1));
        const size_t comma = range.find(',');
        line = comma != std::string::npos && std::stoul(range.substr(comma + 1)) == 0 ? first
                                                                                      : first - 1;
    };
    start(oldRange, before);
    start(newRange, after);
    return true;
}

// The program's diff as a patch file: each line with the break it has in its file, taken from
// there by the hunks' line numbers (which so are checked too, as are the lines' texts).
std::string AsPatch(const std::vector<std::string>& diff, const std::string& before,
                    const std::string& after) {
    const std::vector<std::string> oldLines = LinesOf(before), newLines = LinesOf(after);
    std::string patch = diff.at(0) + "\n" + diff.at(1) + "\n";
    size_t inOld = 0, inNew = 0;
    for (size_t k = 2; k < diff.size(); ++k) {
        const std::string& line = diff[k];
        if (line.rfind("@@", 0) == 0) {
            EXPECT_TRUE(HunkStarts(line, inOld, inNew)) << line;
            patch += line + "\n";
            continue;
        }
        if (line == "\\ No newline at end of file") {
            patch += line + "\n";
            continue;
        }
        const bool added = line.at(0) == '+';
        const std::vector<std::string>& source = added ? newLines : oldLines;
        const size_t number = added ? inNew : inOld;
        if (number >= source.size() || WithoutBreak(source[number]) != line.substr(1)) {
            ADD_FAILURE() << "diff line " << k << " \"" << line << "\" is not line " << number + 1;
            return patch;
        }
        patch += line.substr(0, 1) + source[number];
        if (source[number].back() != '\n')
            patch += "\n";
        inOld += line[0] != '+';
        inNew += line[0] != '-';
    }
    return patch;
}

// The lines a diff removes or adds (its two header lines left out).
size_t Changed(const std::vector<std::string>& diff) {
    size_t changed = 0;
    for (size_t k = 2; k < diff.size(); ++k)
        changed += diff[k][0] == '-' || diff[k][0] == '+';
    return changed;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class UnifiedDiffAgainstDiffU : public ::testing::TestWithParam<Case> {};

TEST_P(UnifiedDiffAgainstDiffU, NoLongerAndPatchMakesTheNewFile) {
    const Case& c = GetParam();
    TempFolder folder("unified-diff");
    folder.Write("old", c.before);
    folder.Write("new", c.after);
    const std::vector<std::string> diff = UnifiedDiff(c.before, c.after, "old", "new");
    const std::string q = "'" + folder.Path() + "/";
    ASSERT_EQ(256, std::system(("diff -u " + q + "old' " + q + "new' >" + q + "diff-u'").c_str()));
    const std::vector<std::string> diffU = ReadLines(folder / "diff-u");
    EXPECT_LE(Changed(diff), Changed(diffU));
    EXPECT_LE(diff.size(), diffU.size());

    folder.Write("patch", AsPatch(diff, c.before, c.after));
    const std::string patch = "patch --binary --fuzz=0 --batch -o " + q + "result' " + q +
                              "old' <" + q + "patch' >" + q + "log' 2>&1";
    EXPECT_EQ(0, std::system(patch.c_str())) << folder.Read("log");
    EXPECT_EQ(std::string::npos, folder.Read("log").find("offset")) << folder.Read("log");
    EXPECT_TRUE(folder.Read("result") == c.after) << folder.Read("log");
}

INSTANTIATE_TEST_SUITE_P(Texts, UnifiedDiffAgainstDiffU, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return test_support::ParamName(info.param.name, info.index);
                         });

TEST(UnifiedDiff, EqualTextsHaveNone) {
    EXPECT_TRUE(UnifiedDiff("", "", "old", "new").empty());
    const std::string big = Configuration(1 << 20);
    EXPECT_TRUE(UnifiedDiff(big, big, "old", "new").empty());
}

} // namespace
