// The generation record's text: what the writer writes reads back the same, and a record this
// program did not write (a key missing or twice, an unknown value, a bad digest) is refused.
#include "setup/model/generation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two digests that differ, each 64 lower-case hex digits, so that a mix-up of before and after
// shows in the comparison.
const std::string digestA(64, 'a');
const std::string digestB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A valid record with every field the tests compare. The script has no digest before and one
// after, so the missing digest takes part in the round trip too.
Generation Sample() {
    Generation generation;
    generation.number = 12;
    generation.kind = Generation::Kind::Restore;
    generation.returns = 7;
    generation.time = "2026-12-25 16:40:05 UTC";
    generation.workstation = "admin-pc";
    generation.config = {digestA, digestB};
    generation.script = {std::nullopt, digestA};
    return generation;
}

// Changes the first occurrence only. Text that is not found fails the test, and the replace then
// throws std::out_of_range, so a change in the written format cannot let a refusal case go on with
// an undamaged record.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return text.replace(at, from.size(), to);
}

} // namespace

TEST(GenerationText, ReadsBackAsWritten) {
    for (Generation::Kind kind :
         {Generation::Kind::First, Generation::Kind::Config, Generation::Kind::Restore}) {
        Generation written = Sample();
        written.kind = kind;
        const std::optional<Generation> read = ParseGeneration(GenerationText(written));
        ASSERT_TRUE(read);
        EXPECT_EQ(written.number, read->number);
        EXPECT_EQ(kind, read->kind);
        EXPECT_EQ(7, read->returns);
        EXPECT_EQ(written.time, read->time);
        EXPECT_EQ("admin-pc", read->workstation);
        EXPECT_EQ(written.config.before, read->config.before);
        EXPECT_EQ(written.config.after, read->config.after);
        // A missing digest must come back as missing, not as an empty string.
        EXPECT_FALSE(read->script.before);
        EXPECT_EQ(digestA, read->script.after);
    }
    // Line breaks in a workstation name cannot add lines to the record.
    Generation odd = Sample();
    odd.workstation = "pc\r\n[Generation]";
    const std::optional<Generation> read = ParseGeneration(GenerationText(odd));
    ASSERT_TRUE(read);
    // The CR and the LF each become one blank, hence two blanks between the parts. The bracketed
    // text stays part of the value instead of opening a section.
    EXPECT_EQ("pc  [Generation]", read->workstation);
}

TEST(GenerationText, RefusesWhatThisProgramDidNotWrite) {
    // The damaged records below are mostly cut from this one valid text with a single change each,
    // so a refusal can be put down to that change. For example, digestA.substr(1) leaves 63 digits
    // where 64 are needed.
    const std::string text = GenerationText(Sample());
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"a note", "remember to order tapes\r\n"},
        {"no number", Replaced(text, "Number=12\r\n", "")},
        {"a number twice", Replaced(text, "Number=12\r\n", "Number=12\r\nNumber=13\r\n")},
        {"a number out of range", Replaced(text, "Number=12", "Number=123456")},
        {"a number with a sign", Replaced(text, "Number=12", "Number=-1")},
        {"an unknown kind", Replaced(text, "Kind=Restore", "Kind=Backup")},
        {"an unknown key", Replaced(text, "Returns=7\r\n", "Returns=7\r\nColour=blue\r\n")},
        {"a short digest", Replaced(text, "Before=" + digestA, "Before=" + digestA.substr(1))},
        {"an upper-case digest",
         Replaced(text, "After=" + digestB, "After=" + std::string(64, 'A'))},
        {"no stop script", text.substr(0, text.find("[KSTOP.NCF]"))},
        {"a section twice", text + "[KSTOP.NCF]\r\nBefore=none\r\nAfter=none\r\n"},
        {"a line outside any section", "Number=12\r\n" + text},
        {"cut short", text.substr(0, text.size() - 30)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParseGeneration(c.text)) << c.name;
    // LF-only lines read as well: a record copied by an editor that changed its line ends.
    std::string unix = text;
    // Removes one CR per round and ends when the search finds none. The variable is assigned in
    // the condition before its first use.
    for (size_t at; (at = unix.find('\r')) != std::string::npos;)
        unix.erase(at, 1);
    EXPECT_TRUE(ParseGeneration(unix));
}
