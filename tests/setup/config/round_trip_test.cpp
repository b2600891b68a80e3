// A Config that changes nothing keeps the table: a file read, written back and read again gives
// the same table, over hand-made files and generated ones.
#include "tests/setup/config/config_file_world.h"

#include "setup/model/string_ids.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using config_test::ConfigFileWorld;
using config_test::Describe;

// Drives one ConfigFileWorld through read, write, read and write again, and compares text at each
// end: the tables as Describe prints them, and the file as written. No test states the whole table
// expected. The hand-made and generated files only have to survive the trip, while two tests also
// check chosen devices or lines. The world lasts for one test, so cases looped inside a test
// follow each other on the same world.
class RoundTripTest : public ::testing::Test {
protected:
    // Reads the file, writes the table back and reads that: the tables must agree, the second
    // read asks nothing, and writing again gives the same file.
    void ExpectRoundTrip(const std::string& file) {
        world.SetFile(file);
        world.Load();
        // Kept as text before going on, since the second Load works on the same state.devices.
        const std::string first = Describe(world.state.devices);
        // A failed ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_EQ(0, world.Write());
        const std::string written = world.File();
        // The first read may ask about a doubtful file, such as one where two lines claim an id.
        // Only messages of the second read count below.
        world.prompter.messages.clear();
        world.Load();
        EXPECT_EQ(first, Describe(world.state.devices)) << "written:\n" << written;
        EXPECT_TRUE(world.prompter.messages.empty()) << "written:\n" << written;
        // Compared with the first written file, not with the input, because writing may reword the
        // input: a section named C comes back as NLM2.
        ASSERT_EQ(0, world.Write());
        EXPECT_EQ(written, world.File());
    }

    ConfigFileWorld world;
};

// Only an unset variable gives otherwise. One that is set but holds no number gives 0, as atoi
// does.
int EnvironmentNumber(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atoi(text) : otherwise;
}

// The keys bring their own line ends: A with "SCSIID=4\r\n" gives "[A]\r\nSCSIID=4\r\n".
std::string Section(const std::string& name, const std::string& keys) {
    return "[" + name + "]\r\n" + keys;
}

} // namespace

TEST_F(RoundTripTest, HandMadeFiles) {
    struct Case {
        const char* what;
        std::string file;
    };
    // Some values sit on an edge on purpose. "32000 999", "123456789" and "-9999 -99" are exactly
    // nine characters long, and 99999 is above 65535. The type codes 65549 and -65523 are 65536 +
    // 13 and -65536 + 13, so cut to sixteen bits both would turn into the 13 that other cases use.
    const Case cases[] = {
        {"a standard group and a changer drive share a name",
         "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\nNLM2=autoldr5 section-C\r\n" +
             Section("C", "GROUP=TAPES\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n")},
        {"a standard and a stacker group share a name",
         "[NLM]\r\nNLM1=standard group-N scsiid-2\r\nNLM2=stacker group-N scsiid-6\r\n"},
        {"two drives of one changer share a group",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n" +
             Section("A", "GROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\nCSLOTS=1 30\r\nCHANGERTYPE=13\r\n") +
             Section("B",
                     "GROUP=G\r\nSCSIID=5\r\nCHANGER=3\r\nCSLOTS=31 30\r\nCHANGERTYPE=13\r\n")},
        {"a changer drive without a group",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\n" + Section("A", "SCSIID=4\r\nCHANGER=3\r\n")},
        {"one changer, a model in one section and none in the other",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n" +
             Section("A", "GROUP=G\r\nSCSIID=5\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n") +
             Section("B", "GROUP=H\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=0\r\n")},
        {"a drive at its changer's id, then another drive with a model",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n" +
             Section("A", "GROUP=G\r\nSCSIID=3\r\nCHANGER=3\r\nCHANGERTYPE=0\r\n") +
             Section("B", "GROUP=H\r\nSCSIID=5\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n")},
        {"another drive first, then the drive at its changer's id",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n" +
             Section("A", "GROUP=H\r\nSCSIID=1\r\nCHANGER=3\r\nCHANGERTYPE=15\r\n") +
             Section("B", "GROUP=G\r\nSCSIID=3\r\nCHANGER=3\r\nCHANGERTYPE=0\r\n")},
        {"slot texts at the edges of nine characters and sixteen bits",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n"
         "NLM3=autoldr5 section-C\r\nNLM4=autoldr5 section-D\r\nNLM5=autoldr5 section-E\r\n"
         "NLM6=autoldr5 section-F\r\nNLM7=autoldr5 section-G\r\n" +
             Section("A", "GROUP=A\r\nSCSIID=1\r\nCHANGER=0\r\nCSLOTS=32000 999\r\n") +
             Section("B", "GROUP=B\r\nSCSIID=2\r\nCHANGER=0\r\nCSLOTS=99999 99\r\n") +
             Section("C", "GROUP=C\r\nSCSIID=3\r\nCHANGER=0\r\nCSLOTS=32000-999\r\n") +
             Section("D", "GROUP=D\r\nSCSIID=4\r\nCHANGER=0\r\nCSLOTS=5-3\r\n") +
             Section("E", "GROUP=E\r\nSCSIID=5\r\nCHANGER=0\r\nCSLOTS=1 -1\r\n") +
             Section("F", "GROUP=F\r\nSCSIID=6\r\nCHANGER=0\r\nCSLOTS=123456789\r\n") +
             Section("G", "GROUP=G\r\nSCSIID=7\r\nCHANGER=0\r\nCSLOTS=-9999 -99\r\n")},
        {"group names that reading unquotes or that hold a blank",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-C\r\n" +
             Section("A", "GROUP=\"Q\"\r\nSCSIID=1\r\nCHANGER=0\r\n") +
             Section("C", "GROUP=ABCDEFGHIJKLMNOPQ RSTUV\r\nSCSIID=3\r\nCHANGER=0\r\n")},
        {"type codes outside sixteen bits",
         "[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n" +
             Section("A", "GROUP=A\r\nSCSIID=1\r\nCHANGER=0\r\nCHANGERTYPE=65549\r\n") +
             Section("B", "GROUP=B\r\nSCSIID=5\r\nCHANGER=4\r\nCHANGERTYPE=-65523\r\n")},
        {"ids claimed twice",
         "[NLM]\r\nNLM1=standard group-A scsiid-311\r\nNLM2=autoldr5 section-A\r\n"
         "NLM3=autoldr5 section-B\r\nNLM4=stacker group-A scsiid-1\r\n" +
             Section("A", "GROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\n") +
             Section("B", "GROUP=H\r\nSCSIID=5\r\nCHANGER=6\r\n")},
        {"ids outside the bus and a non-digit",
         "[NLM]\r\nNLM1=standard group-A scsiid-9x8\r\nNLM2=stacker group-B scsiid-7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRoundTrip(c.file);
    }
}

TEST_F(RoundTripTest, TheTicksOfTheDriveGroupDialog) {
    // Counted from 0, positions 2 and 5 are ticked. The standard line names no ids, so device 5
    // can become a standard drive only through these ticks, while device 1 comes from the stacker
    // line.
    world.prompter.ticks = {0, 0, 1, 0, 0, 1, 0, 0};
    ExpectRoundTrip("[NLM]\r\nNLM1=standard group-T\r\nNLM2=stacker group-T scsiid-1\r\n");
    // The table seen here is the one from the second read.
    EXPECT_EQ(DeviceKind::StandardDrive, world.state.devices[5].kind);
    EXPECT_EQ(DeviceKind::StackerDrive, world.state.devices[1].kind);
}

TEST_F(RoundTripTest, TheStandardLineGathersStandardDrivesOnly) {
    world.SetFile("[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\nNLM2=autoldr5 section-C\r\n"
                  "NLM3=stacker group-TAPES scsiid-6\r\n" +
                  Section("C", "GROUP=TAPES\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n"));
    world.Load();
    ASSERT_EQ(0, world.Write());
    const std::string file = world.File();
    // The line end is part of the match: had the drives at 4 or 6 joined this line for sharing the
    // group TAPES, more digits would follow 01.
    EXPECT_NE(std::string::npos, file.find("NLM1=standard group-TAPES scsiid-01\r\n")) << file;
    // The section is named after its key in the list, no longer C.
    EXPECT_NE(std::string::npos, file.find("NLM2=autoldr5 section-NLM2\r\n")) << file;
    EXPECT_NE(std::string::npos, file.find("NLM3=stacker group-TAPES scsiid-6\r\n")) << file;
    // Adjacent keys in one string also fix their order; what follows CHANGER is not checked.
    EXPECT_NE(std::string::npos, file.find("[NLM2]\r\nGROUP=TAPES\r\nSCSIID=4\r\nCHANGER=3\r\n"));
}

// Each run writes some fifty keys, each a flushed file replace: 60 runs by default, more with
// ROUND_TRIP_RUNS=n (and another seed with ROUND_TRIP_SEED=n) by hand.
TEST_F(RoundTripTest, GeneratedFiles) {
    // A reference, so that seeding reaches the prompter's own generator. The files are drawn from
    // it too, so a later run depends on all draws before it and is repeated by starting again from
    // the same seed.
    std::mt19937& random = world.prompter.random;
    random.seed(EnvironmentNumber("ROUND_TRIP_SEED", 20));
    world.prompter.atRandom = true;
    // With 0 or less the loop does not run and the test passes without checking a file.
    const int runs = EnvironmentNumber("ROUND_TRIP_RUNS", 60);
    for (int run = 0; run < runs; ++run) {
        const std::string file = config_test::RandomConfiguration(random);
        // The trace carries the whole generated file, enough to turn a failure into a hand-made
        // case.
        SCOPED_TRACE("run " + std::to_string(run) + ":\n" + file);
        ExpectRoundTrip(file);
        // Stops at the first file that fails, so its trace is not buried under later ones.
        if (HasFatalFailure() || HasFailure())
            return;
    }
}
