// The preview is what the run writes: over a table of configurations (hand-made and generated,
// each with a table changed or not), the bytes the preview shows are the bytes the writer then
// puts on the disk. (The stop script's: the run's plan tests.)
#include "setup/config/configuration_writer.h"
#include "setup/model/unified_diff.h"
#include "setup/server/drive_mapping.h"
#include "tests/setup/config/config_file_world.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The configuration previewed, then written: the written file equals the preview's "after",
// and the file before equals its "before".
void ExpectPreviewIsWritten(config_test::ConfigFileWorld& world) {
    const std::string old = world.File();
    ASSERT_EQ(0, MapHomeDrive(world.state));
    std::string before, after;
    ASSERT_EQ(0, PreviewConfiguration(world.state, before, after));
    EXPECT_EQ(old, before);
    EXPECT_EQ(old, world.File()) << "the preview wrote";
    EXPECT_EQ(0, config_test::WriteAsTheRun(world.state));
    ReleaseTemporaryDrive(world.state);
    EXPECT_EQ(after, world.File());
}

TEST(Preview, TheConfigurationWrittenIsThePreview) {
    // The texts cover an empty file, a plain one, bare LF line ends with a remark and a foreign
    // section, a last line without a line end, and a file with no [NLM] section and trailing blank
    // lines.
    const std::string hand[] = {
        "",
        "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\n",
        "; a remark\n[NLM]\nNLM1=autoldr5 section-NLM1\n[NLM1]\nGROUP=A\nSCSIID=2\nCHANGER=2\n"
        "CHANGERTYPE=13\n[OTHER]\nKEY=kept\n",
        "[NLM]\r\nNLM1=stacker group-S scsiid-3\r\nNLM7=standard group-T scsiid-5",
        "[Other]\r\nA=1\r\n\r\n\r\n",
    };
    config_test::ConfigFileWorld world;
    for (const std::string& file : hand) {
        for (const bool clear : {false, true}) {
            SCOPED_TRACE(file + (clear ? " (cleared)" : ""));
            // The pass before has written over the file, so it is set again; otherwise the cleared
            // pass would start from the writer's output and not from the hand-made text.
            world.SetFile(file);
            world.Load();
            if (clear)
                world.state.devices.ResetAll();
            ExpectPreviewIsWritten(world);
        }
    }
    std::mt19937& random = world.prompter.random;
    random.seed(7);
    world.prompter.atRandom = true;
    for (int run = 0; run < 20; ++run) {
        const std::string file = config_test::RandomConfiguration(random);
        SCOPED_TRACE("generated:\n" + file);
        world.SetFile(file);
        world.Load();
        // Runs 0, 3, 6 and so on to 18, seven of the twenty, lose their changers after the read,
        // so that the table differs from the file it came from.
        if (run % 3 == 0)
            world.state.devices.RemoveChangers();
        ExpectPreviewIsWritten(world);
        if (HasFailure())
            return;
    }
}

TEST(UnifiedDiff, AsDiffUPrintsIt) {
    struct Case {
        const char* before;
        const char* after;
        std::vector<std::string> diff;
    };
    const Case cases[] = {
        {"a\nb\n", "a\nb\n", {}},
        {"", "x\r\n", {"--- old", "+++ new", "@@ -0,0 +1 @@", "+x"}},
        {"x\n", "", {"--- old", "+++ new", "@@ -1 +0,0 @@", "-x"}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n",
         "1\n2\n3\n4\nV\n6\n7\n8\n9\n",
         {"--- old", "+++ new", "@@ -2,7 +2,7 @@", " 2", " 3", " 4", "-5", "+V", " 6", " 7", " 8"}},
        {"a\nb",
         "a\nb\n",
         {"--- old", "+++ new", "@@ -1,2 +1,2 @@", " a", "-b", "\\ No newline at end of file",
          "+b"}},
        {"k=1\r\n", "k=1\n", {"--- old", "+++ new", "@@ -1 +1 @@", "-k=1", "+k=1"}},
        // The common head and tail end only where a line ends in both texts.
        {"x\r", "x\r\n", {"--- old", "+++ new", "@@ -1 +1 @@", "-x", "+x"}},
        {"a\r\nb\n", "a\rb\n", {"--- old", "+++ new", "@@ -1,2 +1,2 @@", "-a", "+a", " b"}},
        {"A\nb",
         "a\nb",
         {"--- old", "+++ new", "@@ -1,2 +1,2 @@", "-A", "+a", " b",
          "\\ No newline at end of file"}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n1O\n11\n12\n",
         {"--- old", "+++ new", "@@ -7,6 +7,6 @@", " 7", " 8", " 9", "-10", "+1O", " 11", " 12"}},
        // Two changes far apart make two hunks.
        {"A\n1\n2\n3\n4\n5\n6\n7\nB\n",
         "a\n1\n2\n3\n4\n5\n6\n7\nb\n",
         {"--- old", "+++ new", "@@ -1,4 +1,4 @@", "-A", "+a", " 1", " 2", " 3", "@@ -6,4 +6,4 @@",
          " 5", " 6", " 7", "-B", "+b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + "|" + c.after);
        // The whole list is compared, so equal texts must give no lines at all, not even the two
        // header lines.
        EXPECT_EQ(c.diff, UnifiedDiff(c.before, c.after, "old", "new"));
    }
}

} // namespace
