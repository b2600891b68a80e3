// The built program doing a whole Config on a throw-away network, and every way the setup
// toolkit ends it from inside the run (AbortSetup), as separate processes.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test_support::NetworkFixture;
using test_support::ProgramRun;
using Strings = std::vector<std::string>;

const char* const confirm = "click 1025\nclick 1\nanswer yes Are you sure\n";
const std::string setupFailedLine = "message 0x2010 Changer Setup Failed !\\nPlease contact "
                                    "Halvard Software Inc. at 1-800-HALV-TEC. -> ok";

class ConfigProgramTest : public ::testing::Test {
protected:
    ConfigProgramTest() {
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
    }

    ProgramRun Run(const std::string& script, const std::vector<std::string>& arguments = {}) {
        return test_support::RunSetup(net.Write(), script, Disk(), arguments);
    }
    std::string Disk() const { return net.Root() + "/disk"; }
    std::optional<std::string> Sys(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }

    // The toolkit's failure met while the preview builds the copy list: the program ends before
    // anything on the server is written, not even a backup.
    void ExpectAbortedBeforeAnyChange(const ProgramRun& run, const Strings& lastLines) {
        EXPECT_EQ(0, run.status) << run.errors;
        ASSERT_GE(run.transcript.size(), lastLines.size());
        EXPECT_EQ(lastLines,
                  Strings(run.transcript.end() - lastLines.size(), run.transcript.end()));
        EXPECT_FALSE(Sys(test_support::configBackup));
        EXPECT_EQ(test_support::installedConfiguration, Sys(test_support::configFile));
        EXPECT_EQ(test_support::stopScript, Sys(test_support::stopScriptFile));
        EXPECT_FALSE(Sys(test_support::stopScriptBackup));
        EXPECT_FALSE(Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    }

    NetworkFixture net;
};

const char* const configButton = "click 1025\n";

} // namespace

TEST_F(ConfigProgramTest, AWholeConfigInstallsTheChangerOption) {
    ProgramRun run = Run(std::string(confirm) + "answer ok Changer Setup Succeeded\n");
    EXPECT_EQ(0, run.status) << run.errors;
    ASSERT_GE(run.transcript.size(), 2u);
    EXPECT_EQ("message 0x40 Changer Setup Succeeded !\\n\\nDown the server, install the hardware, "
              "and restart Keelvane to activate changer option. -> ok",
              run.transcript[run.transcript.size() - 2]);
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back());

    EXPECT_EQ(test_support::groupAndChangerConfiguration, Sys(test_support::configBackup));
    const std::string written = Sys(test_support::configFile).value_or("");
    EXPECT_EQ(0u, written.find("[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\n")) << written;
    EXPECT_NE(std::string::npos, written.find("[NLM3]\r\nGROUP=CHGB\r\n"));
    EXPECT_EQ(test_support::driverModule, Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(test_support::driverMessages, Sys("KEELVANE\\NLM\\AUTOLDR5.MSG"));
    EXPECT_EQ(test_support::stopScript, Sys(test_support::stopScriptBackup));
    EXPECT_EQ(test_support::editedStopScript, Sys(test_support::stopScriptFile));
}

namespace {

// Every file under a folder with what a rewrite would change: its bytes, inode and time.
std::map<std::string, std::string> Stamps(const std::string& root) {
    std::map<std::string, std::string> stamps;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat info {};
        if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &info) != 0)
            continue;
        stamps[entry.path().string()] =
            std::to_string(info.st_ino) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
            std::to_string(info.st_mtim.tv_nsec) + " " +
            test_support::ReadHostFile(entry.path().string()).value_or("");
    }
    return stamps;
}

} // namespace

// A Config whose preview changes nothing writes nothing, says so, and ends the dialog as a
// Config does; no confirmation is asked for nothing.
TEST_F(ConfigProgramTest, ASecondConfigOfTheSameChangersWritesNothing) {
    ProgramRun first = Run(std::string(confirm) + "answer ok Changer Setup Succeeded\n");
    ASSERT_EQ("dialog 1001 end 1", first.transcript.back()) << first.errors;
    const auto before = Stamps(net.ServerFolder("SALES"));
    ProgramRun again =
        Run(std::string(configButton) + "click 1\nanswer ok The server has this configuration\n");
    EXPECT_EQ(0, again.status) << again.errors;
    ASSERT_GE(again.transcript.size(), 2u);
    EXPECT_EQ("message 0x40 The server has this configuration already !\\nNothing was written: "
              "no backup, no copy, no change. -> ok",
              again.transcript[again.transcript.size() - 2]);
    EXPECT_EQ("dialog 1001 end 1", again.transcript.back());
    for (const std::string& line : again.transcript)
        EXPECT_EQ(std::string::npos, line.find("Are you sure")) << line;
    EXPECT_EQ(before, Stamps(net.ServerFolder("SALES")));
}

TEST_F(ConfigProgramTest, AMissingInformationFileEndsTheProgram) {
    std::filesystem::remove(Disk() + "/KVSETUP.INF");
    ExpectAbortedBeforeAnyChange(
        Run(std::string(configButton) + "answer ok Changer Setup Failed\n"),
        {"dialog 1001 open", setupFailedLine});
}

TEST_F(ConfigProgramTest, AnInformationFileWithoutTheModuleSectionEndsTheProgram) {
    test_support::WriteHostFile(Disk() + "/KVSETUP.INF", "[OTHER]\r\n1, AUTOLDR5.NLM\r\n");
    ExpectAbortedBeforeAnyChange(
        Run(std::string(configButton) + "answer ok Changer Setup Failed\n"),
        {"dialog 1001 open", setupFailedLine});
}

// The modules are read before anything is written: a missing one ends the program with the
// server as it was, no other module copied and no temporary file left.
TEST_F(ConfigProgramTest, AModuleMissingFromTheDiskEndsTheProgram) {
    std::filesystem::remove(Disk() + "/AUTOLDR5.MSG");
    // Met while the run's plan reads the copy list: before the preview and the question.
    const ProgramRun run = Run(std::string(configButton) + "answer ok Changer Setup Failed\n");
    ExpectAbortedBeforeAnyChange(run, {setupFailedLine});
    EXPECT_EQ(run.transcript.end(),
              std::find(run.transcript.begin(), run.transcript.end(), "dialog 3001 open"));
    EXPECT_EQ("mediasvc.cfg", net.Listing("SALES", "SYS", test_support::nlmFolder));
}

// A source folder of 254 characters becomes a symbol of 255 with its backslash: it does not fit.
TEST_F(ConfigProgramTest, ASourceFolderThatDoesNotFitShowsBufferOverflowAndEndsTheProgram) {
    std::string dos = "A:";
    std::string host = Disk();
    for (size_t length : {50, 50, 50, 50, 47}) {
        dos += "\\" + std::string(length, 'D');
        host += "/" + std::string(length, 'D');
    }
    ASSERT_EQ(254u, dos.size());
    std::filesystem::create_directories(host);
    ExpectAbortedBeforeAnyChange(
        Run(std::string(configButton) + "answer ok Buffer Overflow\n" +
                "answer ok Changer Setup Failed\n",
            {"/S", dos}),
        {"dialog 1001 open", "message 0x10 Buffer Overflow -> ok", setupFailedLine});
}

// The demo of ./run: Config on its first server, ENG, installs from the demo installation disk.
TEST(DemoConfig, InstallsFromTheDemoDisk) {
    TempFolder scratch("demo-config");
    const std::filesystem::path copy = scratch / "demo";
    std::filesystem::copy(DEMO_FOLDER, copy, std::filesystem::copy_options::recursive);
    ProgramRun run = test_support::RunSetup(
        (copy / "NET.CFG").string(), std::string(confirm) + "answer ok Changer Setup Succeeded\n",
        (copy / "disk").string());
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
    const std::filesystem::path eng = copy / "network/ENG";
    for (const char* module : {"AUTOLDR5.NLM", "AUTOLDR5.MSG"})
        EXPECT_EQ(test_support::ReadHostFile((copy / "disk" / module).string()),
                  test_support::ReadHostFile((eng / "VOL1/KEELVANE/NLM" / module).string()));
    const std::string script =
        test_support::ReadHostFile((eng / "SYS/SYSTEM/kstop.ncf").string()).value_or("");
    EXPECT_NE(std::string::npos,
              script.find("unload kvsched\r\nUNLOAD AUTOLDR5\r\nunload mediasvc"));
}
