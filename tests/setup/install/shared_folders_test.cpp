// The built program on a server whose home folder others may write: whatever a user who may
// write only there puts in it (a crafted record of a cut-off Config, a folder swapped for a link
// while the program runs, a forged generation, stray names in HISTORY, a lock holder's host
// name), a run by root writes, removes and restores only the program's own files, its copies
// are no more readable than their originals, and what it prints cannot drive a terminal. The
// other user is a uid of its own, through setpriv; those cases need root and are skipped
// elsewhere.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

#include "setup/model/exit_status.h"

#include "platform/win/kernel/digest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::NetworkFixture;
using test_support::ProgramRun;
using Strings = std::vector<std::string>;
using Tree = std::map<std::string, std::string>;

// The other user: owns what the test gives it and nothing else.
constexpr int otherUser = 1234;

const char* const confirm = "click 1025\nclick 1\nanswer yes Are you sure\n";
const char* const succeeded = "answer ok Changer Setup Succeeded\n";
const char* const recordFile = "KEELVANE\\NLM\\mediasvc.trn";
const char* const homeFile = "PUBLIC\\KEELVANE.HOM";
const char* const history = "KEELVANE\\HISTORY";
const std::string job = "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n[Changer1]\r\n"
                        "Type=Exabyte 60i\r\nScsiId=3\r\nCleaning=No\r\nDrives=2\r\n"
                        "Drive1ScsiId=4\r\nDrive1Group=CHGA\r\nDrive1Slots=1-30\r\n"
                        "Drive2ScsiId=5\r\nDrive2Group=CHGB\r\n[Answers]\r\nConfirm=Yes\r\n";

// The files of the server that are not the program's own, as a second user or a test may put
// them there.
const std::map<std::string, std::string> othersFiles = {
    {"LOGIN\\README.TXT", "Welcome to SALES\r\n"},
    {"SYSTEM\\AUTOEXEC.NCF", "LOAD MEDIASVC\r\n"},
    {"KEELVANE\\NLM\\MEDIASVC.NLM", "the tape server's own module"},
    {"PUBLIC\\EVIL.NCF", "LOAD EVIL\r\n"},
    {"KEELVANE\\NLM\\evil.txt", "ENG/SYS:\\KEELVANE"},
};

bool Has(const Strings& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Every entry under folder: a file's bytes, a folder, a link's target. The semaphore file
// changes with every run's locks and is left out.
Tree Snapshot(const std::string& folder) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        if (entry.path().filename() == ".semaphores" || entry.path().filename() == "NET.CFG")
            continue;
        tree[path] = entry.is_symlink()        ? "link " + fs::read_symlink(entry.path()).string()
                     : entry.is_regular_file() ? test_support::ReadHostFile(path).value_or("?")
                                               : "folder";
    }
    return tree;
}

// Runs command as the other user, with no group of root's: its exit status.
int AsOtherUser(const std::string& command) {
    const std::string line = "setpriv --reuid=" + std::to_string(otherUser) +
                             " --regid=" + std::to_string(otherUser) + " --clear-groups sh -c '" +
                             command + "' 2>/dev/null";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SharedFolders : public ::testing::Test {
protected:
    SharedFolders() {
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
        for (const auto& [path, bytes] : othersFiles)
            test_support::WriteHostFile(Sys(path), bytes);
    }

    std::string Sys(const std::string& path) const { return net.HostPath("SALES", "SYS", path); }
    std::optional<std::string> Read(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }
    std::string Disk() const { return net.Root() + "/disk"; }
    ProgramRun Unattended(const Strings& arguments) {
        ProgramRun run = test_support::RunSetupUnattended(net.Write(), Disk(), arguments);
        // Outcomes done on standard output, refusals and failures on standard error.
        run.transcript = test_support::Lines(run.output + run.errors);
        return run;
    }
    ProgramRun Config() {
        test_support::WriteHostFile(Disk() + "/JOB.INI", job);
        ProgramRun run = Unattended({"/R", "JOB.INI"});
        EXPECT_EQ(0, run.status) << run.output << run.errors;
        return run;
    }
    static bool CanUseOtherUsers() {
        return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0;
    }
    // The network's folders open to the other user's look, so that it reaches what it owns.
    void LetOthersIn() const {
        fs::permissions(net.Root(), fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(net.Root()))
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec,
                                fs::perm_options::add);
    }
    void GiveToOtherUser(const std::string& path) const {
        for (const auto& entry : fs::recursive_directory_iterator(Sys(path)))
            ASSERT_EQ(0, ::lchown(entry.path().c_str(), otherUser, otherUser));
        ASSERT_EQ(0, ::chown(Sys(path).c_str(), otherUser, otherUser));
    }

    NetworkFixture net;
    TempFolder outside{"outside"};
};

// A record of one installed file, as the program writes one.
std::string Record(const std::string& path, const std::string& oldDigest,
                   const std::string& newDigest, const std::string& saved) {
    return "[Config]\r\nServer=SALES\r\nFiles=1\r\n[File1]\r\nPath=" + path +
           "\r\nKind=installed\r\nOld=" + oldDigest + "\r\nNew=" + newDigest +
           "\r\nStaged=.~0000000100000001\r\nSaved=" + saved + "\r\n";
}

std::string DigestOf(const std::optional<std::string>& bytes) {
    return win::Sha256Hex(bytes.value_or(""));
}

// Records that name what the program does not write, each one that the recovery's undo would
// act on (the file there is the record's "new"): each is refused whole (1135) and nothing on
// the network changes.
struct Crafted {
    const char* what;
    const char* path;
    const char* saved;   // where the "old" bytes are; empty: there was no file (undo removes it)
    const char* oldFrom; // the file whose bytes the record calls old
    const char* newFrom; // the file whose bytes the record calls new
};
const Crafted crafted[] = {
    {"a '/' after the last '\\' removes the home file",
     "SALES/SYS:\\KEELVANE\\NLM\\x/../../../PUBLIC/KEELVANE.HOM", "", "", homeFile},
    {"a '/' after the last '\\' overwrites the home file",
     "SALES/SYS:\\KEELVANE\\NLM\\x/../../../PUBLIC/KEELVANE.HOM",
     "SALES/SYS:\\KEELVANE\\NLM\\evil.txt", "KEELVANE\\NLM\\evil.txt", homeFile},
    {"'..' after the last '\\' removes a file of LOGIN",
     "SALES/SYS:\\KEELVANE\\NLM\\../../LOGIN/README.TXT", "", "", "LOGIN\\README.TXT"},
    {"another file of SYSTEM", "SALES/SYS:\\SYSTEM\\AUTOEXEC.NCF", "", "", "SYSTEM\\AUTOEXEC.NCF"},
    {"another module of NLM", "SALES/SYS:\\KEELVANE\\NLM\\MEDIASVC.NLM", "", "",
     "KEELVANE\\NLM\\MEDIASVC.NLM"},
    {"the stop script's old bytes from outside", "SALES/SYS:\\SYSTEM\\kstop.ncf",
     "SALES/SYS:\\SYSTEM\\x/../../PUBLIC/EVIL.NCF", "PUBLIC\\EVIL.NCF",
     test_support::stopScriptFile},
    {"letter case and '/' hide the stop script's old bytes", "sales/sys:\\system\\KSTOP.NCF",
     "SALES/SYS:\\KEELVANE\\NLM\\evil.txt", "KEELVANE\\NLM\\evil.txt",
     test_support::stopScriptFile},
};

} // namespace

TEST_F(SharedFolders, ARecordNamingAnythingButTheProgramsOwnFilesIsRefusedWhole) {
    for (const Crafted& c : crafted) {
        SCOPED_TRACE(c.what);
        const std::string record = Record(c.path, *c.saved ? DigestOf(Read(c.oldFrom)) : "none",
                                          DigestOf(Read(c.newFrom)), c.saved);
        test_support::WriteHostFile(Sys(recordFile), record);
        const Tree before = Snapshot(net.Root());
        for (const Strings& arguments : {Strings{"/U", "SALES"}, Strings{"/U", "SALES", "/F"}}) {
            const ProgramRun run = Unattended(arguments);
            EXPECT_EQ(exit_status::noneDone, run.status) << run.output << run.errors;
            EXPECT_TRUE(Has(run.transcript, "SALES: 1135 The record of a cut-off Config"))
                << run.output;
            EXPECT_EQ(before, Snapshot(net.Root()));
        }
    }
}

// The other user owns the module folder only: it may not write the home file, and the record it
// leaves there makes root's run write it no more than it could.
TEST_F(SharedFolders, ARecordLeftByAUserOfTheModuleFolderWritesNothingElsewhere) {
    if (!CanUseOtherUsers())
        GTEST_SKIP() << "a second user needs root and setpriv";
    LetOthersIn();
    GiveToOtherUser("KEELVANE\\NLM");
    const std::string home = *Read(homeFile);
    EXPECT_NE(0, AsOtherUser("printf ENG/SYS:KEELVANE > \"" + Sys(homeFile) + "\""));
    EXPECT_EQ(home, Read(homeFile));
    const std::string forged = outside.Write(
        "mediasvc.trn", Record("SALES/SYS:\\KEELVANE\\NLM\\x/../../../PUBLIC/KEELVANE.HOM",
                               DigestOf(Read("KEELVANE\\NLM\\evil.txt")), DigestOf(home),
                               "SALES/SYS:\\KEELVANE\\NLM\\evil.txt"));
    fs::permissions(outside.Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    fs::permissions(forged, fs::perms::others_read, fs::perm_options::add);
    ASSERT_EQ(0, AsOtherUser("cp \"" + forged + "\" \"" + Sys(recordFile) + "\""));
    const Tree before = Snapshot(net.Root());
    test_support::WriteHostFile(Disk() + "/JOB.INI", job);
    const ProgramRun run = Unattended({"/R", "JOB.INI"});
    EXPECT_EQ(exit_status::noneDone, run.status) << run.output;
    EXPECT_TRUE(Has(run.transcript, "SALES: 1135 The record of a cut-off Config")) << run.output;
    Tree after = Snapshot(net.Root());
    after.erase(Disk() + "/JOB.INI");
    Tree was = before;
    was.erase(Disk() + "/JOB.INI");
    EXPECT_EQ(was, after);
    EXPECT_EQ(home, Read(homeFile));
}

// A Config cut off half-way, then the dialog's undo held at its first write (the stop script's)
// while the module folder is swapped for a link to a folder outside the network that holds files of
// the same names: the undo removes and replaces only in the folder it opened, and the outside is as
// it was. The same where the kernel has no openat2 and folders are opened name by name.
class SharedFoldersOpened : public SharedFolders, public testing::WithParamInterface<bool> {};

TEST_P(SharedFoldersOpened, AFolderSwappedForALinkAtAPauseLeadsNothingOutside) {
    const std::string nlm = Sys(test_support::nlmFolder);
    for (int step = 1; step < 100; ++step) {
        NetworkFixture fresh;
        test_support::InstallWorld().Build(fresh);
        fresh.CurrentDrive('A');
        test_support::RunSetup(fresh.Write(), std::string(confirm) + succeeded,
                               fresh.Root() + "/disk", {}, "", 60,
                               {"SETUP_KILL_AT_WRITE=" + std::to_string(step)});
        // The module and the stop script new: the undo writes the script back (a write to
        // hold it at) and removes the module.
        if (!fresh.ReadFile("SALES", "SYS", recordFile) ||
            !fresh.ReadFile("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM") ||
            fresh.ReadFile("SALES", "SYS", test_support::stopScriptFile) ==
                test_support::stopScript)
            continue;
        // The same cut-off run on this test's network.
        test_support::RunSetup(net.Write(), std::string(confirm) + succeeded, Disk(), {}, "", 60,
                               {"SETUP_KILL_AT_WRITE=" + std::to_string(step)});
        break;
    }
    ASSERT_TRUE(Read(recordFile)) << "no write leaves a record and the new module";
    ASSERT_TRUE(Read("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    for (const char* name : {"AUTOLDR5.NLM", "mediasvc.cfg", "mediasvc.hsi", "mediasvc.trn"})
        outside.Write(name, std::string("outside's own ") + name);
    const Tree outsideBefore = Snapshot(outside.Path());

    const std::string pause = net.Root() + "/go-on";
    std::vector<std::string> environment =
        GetParam() ? test_support::WithoutOpenat2() : std::vector<std::string>();
    environment.push_back("SETUP_PAUSE_AT_WRITE=1:" + pause);
    std::future<ProgramRun> undo = std::async(std::launch::async, [&] {
        return test_support::RunSetup(
            net.Write(),
            "answer no The last Config on this server was cut off\n"
            // The record and its files are read again once the question is answered: the swap
            // made them others, so nothing is done.
            "answer ok The files of the cut-off run changed while the question was shown\n"
            // The configuration is read again, through the link out of the volume: refused.
            "answer ok Error constructing network path\nclose\nanswer yes\n",
            Disk(), {}, "", 60, environment);
    });
    for (int i = 0; i < 500 && !fs::exists(pause + ".waiting"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!fs::exists(pause + ".waiting")) {
        test_support::WriteHostFile(pause, "");
        const ProgramRun run = undo.get();
        FAIL() << "the undo did not pause: " << testing::PrintToString(run.transcript);
    }
    fs::rename(nlm, nlm + ".moved");
    fs::create_directory_symlink(outside.Path(), nlm);
    test_support::WriteHostFile(pause, "");
    const ProgramRun run = undo.get();
    EXPECT_EQ(0, run.status) << testing::PrintToString(run.transcript) << run.errors;
    EXPECT_EQ(outsideBefore, Snapshot(outside.Path()));
    // Nothing was undone anywhere: the new module stays where the folder went.
    EXPECT_TRUE(fs::exists(nlm + ".moved/AUTOLDR5.NLM"));
}

INSTANTIATE_TEST_SUITE_P(ByTheKernel, SharedFoldersOpened, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "NameByName" : "InOneCall";
                         });

// The other user may write the home folder, not SYSTEM: a kept stop script it edits together
// with its digest in the generation's record is never restored, with /F or without, and the
// message names the file.
TEST_F(SharedFolders, AGenerationForgedByAUserOfTheHomeFolderIsNeverRestored) {
    if (!CanUseOtherUsers())
        GTEST_SKIP() << "a second user needs root and setpriv";
    Config();
    const std::string script = *Read(test_support::stopScriptFile);
    const std::string kept = std::string(history) + "\\G00001.NCF";
    const std::string record = std::string(history) + "\\G00001.GEN";
    std::string text = *Read(record);
    const std::string digest = DigestOf(Read(kept));
    ASSERT_NE(std::string::npos, text.find(digest));
    const std::string evil = "LOAD EVIL\r\n";
    text.replace(text.find(digest), digest.size(), DigestOf(evil));
    const std::string forgedScript = outside.Write("G00001.NCF", evil);
    const std::string forgedRecord = outside.Write("G00001.GEN", text);
    fs::permissions(outside.Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    for (const std::string& file : {forgedScript, forgedRecord})
        fs::permissions(file, fs::perms::others_read, fs::perm_options::add);
    LetOthersIn();
    GiveToOtherUser("KEELVANE");
    // Root's files in a folder it owns: replaced, not written.
    ASSERT_EQ(0, AsOtherUser("cd \"" + Sys(history) + "\" && cp \"" + forgedScript +
                             "\" .n && mv -f .n G00001.NCF && cp \"" + forgedRecord +
                             "\" .g && mv -f .g G00001.GEN"));
    ASSERT_EQ(evil, Read(kept));
    for (const Strings& arguments : {Strings{"/U", "SALES"}, Strings{"/U", "SALES", "/F"}}) {
        const ProgramRun run = Unattended(arguments);
        EXPECT_EQ(exit_status::noneDone, run.status) << run.output;
        EXPECT_TRUE(Has(run.transcript, "SALES: 1156 SALES/SYS:\\KEELVANE\\HISTORY\\G00001.NCF "
                                        "may be changed by users who may not change"))
            << run.output;
        EXPECT_EQ(script, Read(test_support::stopScriptFile));
    }
}

// A record of the store's form that cannot be read numbers nothing, and a name outside its form
// is left alone and reported: Configs go on numbering after the last record, and the restore
// goes back through them.
TEST_F(SharedFolders, StrayNamesInHistoryNeitherNumberNorStopTheGenerations) {
    Config();
    const std::string junk = std::string(history) + "\\G99999.GEN";
    const std::string stray = std::string(history) + "\\G100000.GEN";
    test_support::WriteHostFile(Sys(junk), "not a record");
    test_support::WriteHostFile(Sys(stray), "not a record either");
    test_support::WriteHostFile(Sys(std::string(history) + "\\G100000.CFG"), "stray");
    test_support::WriteHostFile(Disk() + "/JOB.INI", job);
    const std::string changed =
        "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n[Changer1]\r\nType=Exabyte 10i\r\nScsiId=3\r\n"
        "Drives=1\r\nDrive1ScsiId=4\r\nDrive1Group=CHGA\r\n[Answers]\r\nConfirm=Yes\r\n";
    const std::optional<std::string> afterFirst = Read(test_support::configFile);
    test_support::WriteHostFile(Disk() + "/JOB.INI", changed);
    ASSERT_EQ(0, Unattended({"/R", "JOB.INI"}).status);
    EXPECT_TRUE(Read(std::string(history) + "\\G00002.GEN"));
    EXPECT_TRUE(Read(std::string(history) + "\\G00002.CFG"));
    EXPECT_EQ("not a record", Read(junk));
    EXPECT_EQ("not a record either", Read(stray));
    EXPECT_EQ("stray", Read(std::string(history) + "\\G100000.CFG"));
    // The record that cannot be read still stops a restore, until it goes.
    EXPECT_EQ(exit_status::noneDone, Unattended({"/U", "SALES"}).status);
    fs::remove(Sys(junk));
    const ProgramRun run = Unattended({"/U", "SALES"});
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Has(run.transcript, "SALES: 1157 HISTORY holds files that are not generations"))
        << run.output;
    EXPECT_EQ(afterFirst, Read(test_support::configFile));
    EXPECT_EQ("not a record either", Read(stray));
}

// Originals only their owner may read: every backup, first state and generation of them is so
// too, and so are the files the program writes in their place.
TEST_F(SharedFolders, ACopyIsNoMoreReadableThanItsOriginal) {
    for (const char* original : {test_support::configFile, test_support::stopScriptFile})
        ASSERT_EQ(0, ::chmod(Sys(original).c_str(), 0600));
    Config();
    for (const char* copy :
         {test_support::configFile, test_support::configBackup, "KEELVANE\\NLM\\mediasvc.hs0",
          "KEELVANE\\HISTORY\\G00001.CFG", test_support::stopScriptFile,
          test_support::stopScriptBackup, "SYSTEM\\kstop.hs0", "KEELVANE\\HISTORY\\G00001.NCF"}) {
        SCOPED_TRACE(copy);
        struct stat info {};
        ASSERT_EQ(0, ::stat(Sys(copy).c_str(), &info));
        EXPECT_EQ(0600u, info.st_mode & 07777);
    }
}

// A lock held elsewhere by a holder whose host is escape sequences and bells, or 900 KB long:
// the message names it in one short line, every control character escaped.
TEST_F(SharedFolders, ALockHoldersHostIsShownEscapedAndBounded) {
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    for (const std::string& host :
         {std::string("ws\x1b]0;owned\x07\x1b[2J\x1b[31m"), std::string(900 * 1024, 'h')}) {
        SCOPED_TRACE(host.substr(0, 16));
        test_support::WriteHostFile(
            net.ServerFolder("SALES") + "/.semaphores",
            "[KVSetup.Config]\r\nValue=0\r\nOpenCount=1\r\nHolder=17 5501 host=" + host +
                " machine=5c1e0aa9b2 pidns=4026532451 since=" + std::to_string(now) +
                " renewed=" + std::to_string(now) + " lease=3600\r\n");
        const ProgramRun run = Unattended({"/U", "SALES"});
        EXPECT_EQ(exit_status::noneDone, run.status) << run.output.substr(0, 2000);
        EXPECT_EQ(std::string::npos, (run.output + run.errors).find_first_of("\x1b\x07"));
        EXPECT_LT(run.output.size() + run.errors.size(), 4000u);
        EXPECT_TRUE(Has(run.transcript,
                        host.size() > 1000 ? "... (921600 bytes)" : "ws\\x1b]0;owned\\x07\\x1b[2J"))
            << run.output.substr(0, 2000);
    }
}
