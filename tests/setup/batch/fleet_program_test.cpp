// What a configuration-management engine reads from the built program: the read-only view of
// servers (--show), the server of a run named on the command line (--server), the notices of a
// run in its JSON object, the JSON of a restore, and the object of a command line refused.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/semaphore_holder.h"

#include "setup/model/exit_status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::InstallWorld;
using test_support::NetworkFixture;
using test_support::ProgramRun;
using Strings = std::vector<std::string>;

const std::string vlsJob = "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n"
                           "[Changer1]\r\nType=ADIC VLS 12 SLOTS\r\nScsiId=2\r\n"
                           "Drive1ScsiId=3\r\nDrive1Group=VLSA\r\n"
                           "Drive2ScsiId=4\r\nDrive2Group=VLSB\r\n"
                           "[Answers]\r\nConfirm=Yes\r\n";

// SALES as the install world has it (a standard group TAPES at 0 and 1, an Exabyte 60i at 3
// with drives at 4 and 5), and ENG beside it with the same files.
class FleetTest : public ::testing::Test {
protected:
    FleetTest() {
        InstallWorld().Build(net);
        net.Server("ENG")
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
            .File(test_support::configFile, test_support::installedConfiguration)
            .File(test_support::stopScriptFile, test_support::stopScript);
        net.Attached({"SALES", "ENG"}).CurrentDrive('A');
    }

    ProgramRun Run(const Strings& arguments, const std::string& job = vlsJob) {
        test_support::WriteHostFile(net.Root() + "/disk/JOB.INI", job);
        return test_support::RunSetupUnattended(net.Write(), net.Root() + "/disk", arguments);
    }

    // Every file of the network's servers, hidden ones (the semaphores) included.
    std::map<std::string, std::string> Network() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(net.Root() + "/network"))
            if (entry.is_regular_file())
                files[entry.path().string()] =
                    test_support::ReadHostFile(entry.path().string()).value_or("");
        return files;
    }

    NetworkFixture net;
};

std::string Show(const ProgramRun& run) {
    return "status " + std::to_string(run.status) + "\n" + run.output + run.errors;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The view reads what a run would: the table, the backup server running, the lock's holder and
// the generations newest first, in text and in JSON, and changes nothing, not a semaphore.
TEST_F(FleetTest, TheViewShowsAServerAndChangesNothing) {
    ASSERT_EQ(0, Run({"/R", "JOB.INI"}).status);
    net.Semaphore("SALES", "K50State", 2, 1);
    const std::string netCfg = net.Write();
    // A long lease: the holder renews nothing while the network is compared.
    test_support::SemaphoreHolder other(netCfg, "SALES", "KVSetup.Config", 0, {}, 600);
    ASSERT_TRUE(other.Holding()) << other.Output();
    const auto before = Network();

    const ProgramRun text = Run({"--show", "sales"});
    EXPECT_EQ(0, text.status) << Show(text);
    const Strings lines = test_support::Lines(text.output);
    const std::string holder = "SALES: configuration lock held by ";
    const std::string process = "process " + std::to_string(other.Process()) + ") since ";
    const Strings expected = {
        "SALES: home SALES/SYS:\\KEELVANE",
        "SALES: backup server running",
        "SALES: SCSI id 0: standard, group TAPES (1)",
        "SALES: SCSI id 1: standard, group TAPES (1)",
        "SALES: SCSI id 2: changer 1, ADIC VLS 11 SLOTS, 2 drive(s), 11 slots, no cleaning "
        "cartridge",
        "SALES: SCSI id 3: changer drive of changer 1 (SCSI id 2), group VLSA (2), slots 1-6",
        "SALES: SCSI id 4: changer drive of changer 1 (SCSI id 2), group VLSB (3), slots 7-12",
    };
    ASSERT_EQ(expected.size() + 3, lines.size()) << Show(text);
    EXPECT_EQ(expected[0], lines[0]);
    EXPECT_EQ(expected[1], lines[1]);
    EXPECT_EQ(0u, lines[2].find(holder)) << lines[2];
    EXPECT_TRUE(Has(lines[2], process)) << lines[2];
    EXPECT_EQ(expected,
              Strings({lines[0], lines[1], lines[3], lines[4], lines[5], lines[6], lines[7]}));
    EXPECT_EQ(0u, lines[8].find("SALES: generation 1: config, ")) << lines[8];
    EXPECT_TRUE(Has(lines[8], ", changed mediasvc.cfg kstop.ncf")) << lines[8];
    EXPECT_EQ(0u, lines[9].find("SALES: generation 0: first, ")) << lines[9];

    const ProgramRun json = Run({"--show", "SALES", "--json"});
    EXPECT_EQ(0, json.status) << Show(json);
    ASSERT_EQ(1u, test_support::Lines(json.output).size()) << Show(json);
    for (const std::string& part :
         {std::string("{\"server\":\"SALES\",\"found\":true,\"home\":\"SALES/SYS:\\\\KEELVANE\","
                      "\"backup_server_running\":true,\"lock\":{\"workstation\":\""),
          "\"process\":" + std::to_string(other.Process()) + ",\"this_workstation\":true,",
          std::string("\"unfinished_config\":null,\"devices\":[{\"scsi_id\":0,\"kind\":"
                      "\"standard\",\"group\":\"TAPES\",\"group_number\":1},"),
          std::string("{\"scsi_id\":2,\"kind\":\"changer\",\"changer_number\":1,\"type\":\"ADIC "
                      "VLS 11 SLOTS\",\"drives\":2,\"slots\":11,\"cleaning\":false},"
                      "{\"scsi_id\":3,\"kind\":\"changer drive\",\"changer_number\":1,"
                      "\"changer_scsi_id\":2,\"group\":\"VLSA\",\"group_number\":2,"
                      "\"begin_slot\":1,\"end_slot\":6},"),
          std::string("\"generations\":[{\"number\":1,\"kind\":\"config\",\"time\":\""),
          std::string("\"finished\":true,\"returns\":null,\"changed\":[\"mediasvc.cfg\","
                      "\"kstop.ncf\"]},{\"number\":0,\"kind\":\"first\","),
          std::string("\"changed\":[]}],\"generations_readable\":true}")})
        EXPECT_TRUE(Has(json.output, part)) << part << "\n" << json.output;
    EXPECT_EQ(before, Network());
}

// Every server, or several by name; a name that is not such a server is said and ends the
// program with 1, the others still shown.
TEST_F(FleetTest, TheViewOfManyServers) {
    const ProgramRun all = Run({"--show", "*"});
    EXPECT_EQ(0, all.status) << Show(all);
    EXPECT_TRUE(test_support::HasLineStarting(test_support::Lines(all.output), "ENG: home "));
    EXPECT_TRUE(test_support::HasLineStarting(test_support::Lines(all.output), "SALES: home "));
    EXPECT_TRUE(Has(all.output, "SALES: configuration lock free\n")) << all.output;
    const ProgramRun some = Run({"--show", "NOSUCH", "eng", "--json"});
    EXPECT_EQ(1, some.status) << Show(some);
    const Strings objects = test_support::Lines(some.output);
    ASSERT_EQ(2u, objects.size()) << Show(some);
    EXPECT_EQ("{\"server\":\"NOSUCH\",\"found\":false,\"reason\":\"not a server that carries the "
              "backup server\"}",
              objects[0]);
    EXPECT_EQ(0u, objects[1].find("{\"server\":\"ENG\",\"found\":true,")) << objects[1];
    EXPECT_TRUE(Has(objects[1], "\"generations\":[],")) << objects[1];
}

// --server runs the user's file on the server it names: the file needs no Servers line (one it
// has is not used), and a fault is told by the user's file and line.
TEST_F(FleetTest, TheServerOfARunFromTheCommandLine) {
    std::string job = vlsJob;
    job.erase(job.find("Servers=SALES\r\n"), 15);
    const ProgramRun run = Run({"/R", "JOB.INI", "--server", "eng"}, job);
    EXPECT_EQ(0, run.status) << Show(run);
    EXPECT_TRUE(Has(run.output, "ENG: configured\n")) << Show(run);
    EXPECT_EQ(test_support::installedConfiguration,
              net.ReadFile("SALES", "SYS", test_support::configFile));
    EXPECT_NE(test_support::installedConfiguration,
              net.ReadFile("ENG", "SYS", test_support::configFile));

    const ProgramRun other = Run({"/R", "JOB.INI", "--server", "SALES", "/P"}, vlsJob);
    EXPECT_TRUE(Has(other.output, "SALES: previewed, nothing written\n")) << Show(other);
    EXPECT_FALSE(Has(other.output, "ENG:")) << Show(other);

    const ProgramRun bad =
        Run({"/R", "JOB.INI", "--server", "ENG", "--json"}, job + "[Changer2]\r\nBogus=1\r\n");
    EXPECT_EQ(2, bad.status) << Show(bad);
    EXPECT_EQ("setup: JOB.INI:13: unknown key Bogus in [Changer2]\n", bad.errors);
    EXPECT_EQ("{\"outcome\":\"refused\",\"status\":2,\"reason\":\"JOB.INI:13: unknown key Bogus "
              "in [Changer2]\"}\n",
              bad.output);
    EXPECT_EQ(2, Run({"/R", "JOB.INI"}, job).status);
}

// A warning of a run that went through is in its object: on its preview, on the run that changed
// the server and on every later one that finds nothing to change.
TEST_F(FleetTest, TheNoticesOfARunAreInItsObject) {
    bool previewed = false;
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::stopScriptFile),
                                "rem kstop.ncf\r\nunload kvdb\r\n");
    for (const char* outcome : {"configured", "configured", "unchanged"}) {
        // First a preview: the warning the run will give.
        const bool preview = outcome == std::string("configured") && !previewed;
        previewed = true;
        const ProgramRun run = Run(preview ? Strings{"/R", "JOB.INI", "/P", "--json"}
                                           : Strings{"/R", "JOB.INI", "--json"});
        EXPECT_EQ(0, run.status) << Show(run);
        EXPECT_TRUE(Has(run.output, std::string("\"outcome\":\"") + outcome + "\"")) << run.output;
        EXPECT_TRUE(Has(run.output, "\"notices\":[{\"number\":1090,\"text\":\"UNLOAD AUTOLDR5 was "
                                    "not added to KSTOP.NCF !"))
            << run.output;
        EXPECT_TRUE(Has(run.output, "\"warning\":true}]}\n")) << run.output;
    }
}

// A preview's object names the backups the run would keep, as the run's object then does.
TEST_F(FleetTest, APreviewTellsTheBackupsTheRunKeeps) {
    auto backups = [](const std::string& object) {
        const size_t at = object.find("\"backups\":");
        return at == std::string::npos ? "" : object.substr(at, object.find(']', at) - at + 1);
    };
    const ProgramRun preview = Run({"/R", "JOB.INI", "/P", "--json"});
    const ProgramRun run = Run({"/R", "JOB.INI", "--json"});
    EXPECT_EQ(0, run.status) << Show(run);
    EXPECT_EQ("\"backups\":[\"SALES/SYS:\\\\KEELVANE\\\\NLM\\\\mediasvc.hsi\","
              "\"SALES/SYS:\\\\KEELVANE\\\\NLM\\\\mediasvc.hs0\","
              "\"SALES/SYS:\\\\SYSTEM\\\\kstop.hsi\",\"SALES/SYS:\\\\SYSTEM\\\\kstop.hs0\"]",
              backups(run.output));
    EXPECT_EQ(backups(run.output), backups(preview.output)) << preview.output;
}

// /U with --json: its preview and the restore as one object each, the lines on standard error.
TEST_F(FleetTest, ARestoreGivesItsObject) {
    ASSERT_EQ(0, Run({"/R", "JOB.INI"}).status);
    const auto configured = Network();
    const ProgramRun preview = Run({"/U", "SALES", "/P", "--json"});
    EXPECT_EQ(0, preview.status) << Show(preview);
    EXPECT_EQ(0u, preview.output.find("{\"server\":\"SALES\",\"outcome\":\"restored\",\"preview\":"
                                      "true,\"message\":null,\"reason\":\"previewed, nothing "
                                      "written\",\"files\":[{\"path\":\"SALES/SYS:\\\\KEELVANE"))
        << preview.output;
    EXPECT_EQ(1u, test_support::Lines(preview.output).size());
    EXPECT_TRUE(Has(preview.errors, "SALES: previewed, nothing written\n")) << preview.errors;
    EXPECT_EQ(configured, Network());

    const ProgramRun restore = Run({"/U", "sales", "--json"});
    EXPECT_EQ(0, restore.status) << Show(restore);
    EXPECT_EQ(0u, restore.output.find("{\"server\":\"SALES\",\"outcome\":\"restored\",\"preview\":"
                                      "false,"))
        << restore.output;
    EXPECT_EQ(test_support::installedConfiguration,
              net.ReadFile("SALES", "SYS", test_support::configFile));
    const ProgramRun unknown = Run({"/U", "NOSUCH", "--json"});
    EXPECT_EQ(exit_status::noneDone, unknown.status);
    EXPECT_EQ("{\"server\":\"NOSUCH\",\"outcome\":\"refused\",\"preview\":false,\"message\":null,"
              "\"reason\":\"not a server that carries the backup server\",\"files\":[],"
              "\"backups\":[],\"notices\":[]}\n",
              unknown.output);
}

// A command line that cannot be used, asked for JSON, gives one object too; without --json,
// standard output stays empty.
TEST_F(FleetTest, ARefusedCommandLineGivesItsObject) {
    const ProgramRun json = Run({"/R", "JOB.INI", "--json", "/Q"});
    EXPECT_EQ(2, json.status);
    EXPECT_EQ("{\"outcome\":\"refused\",\"status\":2,\"reason\":\"unknown option /Q (setup --help "
              "lists the options)\"}\n",
              json.output);
    const ProgramRun text = Run({"--show"});
    EXPECT_EQ(2, text.status);
    EXPECT_EQ("", text.output);
    EXPECT_EQ("setup: --show needs the name of a server (or *)\n", text.errors);
}

} // namespace
