// Server semaphores in their state file, within one process, across processes, and held by
// tools/nwsem.
#include "platform/netware/semaphore_file.h"
#include "tests/support/semaphore_holder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using netware::SemaphoreRecord;
using netware::SemaphoreResult;

namespace {

// Exercises the state file in which a server folder keeps its semaphores: parsing and formatting,
// the open, examine and close calls, and the rules for which holders still count. Each folder test
// works in a temporary folder of its own, either writing the file by hand to set up a state or
// letting the calls create it, then checks the returned record and often the raw text. Forked
// children and SemaphoreHolder processes provide the competing, killed and stopped holders that a
// single process cannot.
class SemaphoreFolder : public testing::Test {
protected:
    TempFolder scratch{"semaphores"};
    const std::string folder = scratch.Path();

    std::string FilePath() const { return folder + "/.semaphores"; }
    // Binary mode keeps the CRLF line ends for exact comparison. A missing file reads as empty
    // text.
    std::string FileText() const {
        std::ifstream in(FilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the whole file without going through the semaphore calls. The stream is a
    // temporary, so the text is flushed and closed before the next statement runs.
    void WriteFile(const std::string& text) const {
        std::ofstream(FilePath(), std::ios::binary) << text;
    }
    // A failure is recorded but does not stop the test, and the caller then gets a default record.
    // Tests that need a holder from it use at(0), which throws on an empty list.
    SemaphoreRecord Examine(const std::string& name) const {
        SemaphoreRecord state;
        EXPECT_EQ(SemaphoreResult::Done, netware::ExamineServerSemaphore(folder, name, state));
        return state;
    }
};

} // namespace

TEST(SemaphoreFileText, Parses) {
    struct Case {
        const char* text;
        // No value means the parser must refuse the text as a whole. 40000 is such a case, being
        // above 32767, the top of a signed 16-bit value.
        std::optional<std::vector<std::pair<std::string, std::pair<int, int>>>> records;
    } cases[] = {
        {"", {{}}},
        {"[K50State]\r\nValue=2\r\nOpenCount=1\r\n", {{{"K50State", {2, 1}}}}},
        {"[a]\nvalue = -7\nopencount= 3\n[b]\nOpenCount=1\n", {{{"a", {-7, 3}}, {"b", {0, 1}}}}},
        // Open count 0 or none: no semaphore.
        {"[a]\nValue=1\nOpenCount=0\n[b]\nValue=1\n", {{}}},
        // The first of two sections and of two keys wins.
        {"[a]\nValue=1\nValue=5\nOpenCount=1\n[A]\nValue=9\nOpenCount=4\n", {{{"a", {1, 1}}}}},
        {"; note\nstray=1\n[a]\nOther=x\nValue=+4\nOpenCount=2\n", {{{"a", {4, 2}}}}},
        {"[a]\nValue=two\nOpenCount=1\n", std::nullopt},
        {"[a]\nValue=40000\nOpenCount=1\n", std::nullopt},
        {"[a]\nValue=1\nOpenCount=-1\n", std::nullopt},
        {"[a]\nValue=1\nOpenCount=1x\n", std::nullopt},
        // Holder lines: a process id and a start time, no more of them than the open count.
        {"[a]\nValue=1\nOpenCount=2\nHolder=12 345\n", {{{"a", {1, 2}}}}},
        {"[a]\nValue=1\nOpenCount=1\nHolder=12\n", std::nullopt},
        {"[a]\nValue=1\nOpenCount=1\nHolder=0 5\n", std::nullopt},
        {"[a]\nValue=1\nOpenCount=1\nHolder=1 2\nHolder=3 4\n", std::nullopt},
    };
    for (const Case& c : cases) {
        auto records = netware::ParseSemaphoreFile(c.text);
        // Stopping on a mismatch lets the single check of records below cover c.records as well
        // when both are dereferenced.
        ASSERT_EQ(c.records.has_value(), records.has_value()) << c.text;
        if (!records)
            continue;
        // Holders are left out of the comparison; the Holder cases only show that a line is
        // accepted or refused and that the open count stays as written.
        std::vector<std::pair<std::string, std::pair<int, int>>> got;
        for (const SemaphoreRecord& record : *records)
            got.push_back({record.name, {record.value, record.openCount}});
        EXPECT_EQ(*c.records, got) << c.text;
    }
}

TEST(SemaphoreFileText, FormatReadsBack) {
    // A line of the two numbers alone (this machine), and one of a holder elsewhere.
    netware::SemaphoreHolder here;
    // With nothing but a process and a start time set, the holder must be written as the short
    // line "Holder=42 7".
    here.process = 42;
    here.startTime = 7;
    netware::SemaphoreHolder there{43,         8,          "ws2",      "5c1e0aa9",
                                   4026532451, 1766680000, 1766680040, 60};
    const std::vector<netware::SemaphoreHolder> holders = {here, there};
    // -32768 and 65535 are the ends of the signed and unsigned 16-bit ranges, and the name has a
    // space and an opening bracket, which must survive the section header.
    std::vector<SemaphoreRecord> records = {{"K50State", 2, 1, {}},
                                            {"other [x", -32768, 65535, holders}};
    std::string text = netware::FormatSemaphoreFile(records);
    // Position 0 pins the text to the start of the file, so nothing may be written ahead of the
    // first section.
    EXPECT_EQ(0u, text.find("[K50State]\r\nValue=2\r\nOpenCount=1\r\n"));
    auto back = netware::ParseSemaphoreFile(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(2u, back->size());
    EXPECT_EQ("other [x", (*back)[1].name);
    EXPECT_EQ(-32768, (*back)[1].value);
    EXPECT_EQ(65535, (*back)[1].openCount);
    EXPECT_EQ(holders, (*back)[1].holders);
    EXPECT_NE(std::string::npos, text.find("Holder=42 7\r\nHolder=43 8 host=ws2 machine=5c1e0aa9 "
                                           "pidns=4026532451 since=1766680000 renewed=1766680040 "
                                           "lease=60\r\n"))
        << text;
}

// Follows one semaphore from creation to removal within a single process. Each open adds one to
// the count, even from the same process, and needs a close of its own.
TEST_F(SemaphoreFolder, OpenCreatesJoinsAndCloseRemovesAtZero) {
    SemaphoreRecord state;
    ASSERT_EQ(SemaphoreResult::Done, netware::OpenServerSemaphore(folder, "K50State", 0, state));
    EXPECT_EQ(0, state.value);
    EXPECT_EQ(1, state.openCount);
    // The holder line names this process, its machine and its pid namespace, and its lease.
    const netware::SemaphoreHolder self = netware::ThisHolder();
    const std::string text = FileText();
    EXPECT_EQ(0u, text.find("[K50State]\r\nValue=0\r\nOpenCount=1\r\nHolder=" +
                            std::to_string(self.process) + " " + std::to_string(self.startTime) +
                            " host=" + self.host + " machine=" + self.machine))
        << text;
    ASSERT_EQ(1u, state.holders.size());
    EXPECT_TRUE(netware::SameHolder(self, state.holders[0]));
    // The machine id as /etc/machine-id holds it, without its line break.
    EXPECT_EQ(std::string::npos, self.machine.find_first_not_of("0123456789abcdef"))
        << self.machine;
    EXPECT_EQ(netware::kDefaultLeaseSeconds, state.holders[0].lease);
    // The two records are made at different moments, so a second may tick over between them.
    EXPECT_LE(self.since - state.holders[0].since, 1);

    // Joining keeps the value it was created with; the name is matched without regard to case.
    ASSERT_EQ(SemaphoreResult::Done, netware::OpenServerSemaphore(folder, "k50state", 7, state));
    EXPECT_EQ(0, state.value);
    EXPECT_EQ(2, state.openCount);

    // The count goes from 2 to 1 here and to 0 at the next close, which takes the section away
    // and, as it was the last one, the file too.
    EXPECT_EQ(SemaphoreResult::Done, netware::CloseServerSemaphore(folder, "K50State"));
    EXPECT_EQ(1, Examine("K50State").openCount);
    EXPECT_EQ(SemaphoreResult::Done, netware::CloseServerSemaphore(folder, "K50State"));
    EXPECT_FALSE(fs::exists(FilePath()));
    EXPECT_EQ(SemaphoreResult::NotFound,
              netware::ExamineServerSemaphore(folder, "K50State", state));
    EXPECT_EQ(SemaphoreResult::NotFound, netware::CloseServerSemaphore(folder, "K50State"));
    // Only the file goes, no temporary file is left behind.
    EXPECT_TRUE(fs::is_empty(folder));
}

// The counts written here have no holder lines and so stay. The open raises K50State from 1 to 2
// and two closes bring it to 0, which removes its section but leaves Other; the rewrite also turns
// the LF line ends into CRLF.
TEST_F(SemaphoreFolder, OtherSemaphoresStay) {
    WriteFile("[K50State]\nValue=2\nOpenCount=1\n[Other]\nValue=5\nOpenCount=3\n");
    SemaphoreRecord state;
    ASSERT_EQ(SemaphoreResult::Done, netware::OpenServerSemaphore(folder, "K50State", 0, state));
    EXPECT_EQ(2, state.value);
    EXPECT_EQ(2, state.openCount);
    EXPECT_EQ(SemaphoreResult::Done, netware::CloseServerSemaphore(folder, "K50State"));
    EXPECT_EQ(SemaphoreResult::Done, netware::CloseServerSemaphore(folder, "K50State"));
    EXPECT_EQ("[Other]\r\nValue=5\r\nOpenCount=3\r\n", FileText());
}

// Opening Other fails although only K50State is malformed: a rewrite from a partly understood file
// would lose what could not be read.
TEST_F(SemaphoreFolder, DamagedFileIsNeverRewritten) {
    const std::string damaged = "[K50State]\nValue=running\nOpenCount=1\n";
    WriteFile(damaged);
    SemaphoreRecord state;
    EXPECT_EQ(SemaphoreResult::Damaged, netware::OpenServerSemaphore(folder, "Other", 0, state));
    EXPECT_EQ(SemaphoreResult::Damaged, netware::ExamineServerSemaphore(folder, "K50State", state));
    EXPECT_EQ(SemaphoreResult::Damaged, netware::CloseServerSemaphore(folder, "K50State"));
    EXPECT_EQ(damaged, FileText());
}

TEST_F(SemaphoreFolder, RefusesBadNamesAndMissingFolders) {
    SemaphoreRecord state;
    // A bracket or line break in a name would break the "[name]" line, and a leading blank is
    // refused too. The length limit lies between 127, accepted below, and 128.
    for (const std::string& name : {std::string(), std::string(" K50State"), std::string("a]b"),
                                    std::string("a\nb"), std::string(128, 'x')}) {
        EXPECT_EQ(SemaphoreResult::BadName, netware::OpenServerSemaphore(folder, name, 0, state))
            << name;
    }
    // The names must be refused before anything is created in the folder.
    EXPECT_FALSE(fs::exists(FilePath()));
    EXPECT_EQ(SemaphoreResult::Done,
              netware::OpenServerSemaphore(folder, std::string(127, 'x'), 0, state));
    EXPECT_EQ(SemaphoreResult::IoError,
              netware::OpenServerSemaphore(folder + "/missing", "K50State", 0, state));
}

TEST_F(SemaphoreFolder, TheLockKeepsProcessesConsistent) {
    // Without the lock, concurrent read-modify-writes would lose updates. Each process holds its
    // opens until the count is examined: a holder that has ended no longer counts.
    constexpr int kProcesses = 4;
    constexpr int kRounds = 40;
    // Each child reports on ready once its opens are done, then waits on go, so the parent can
    // examine the count while all of them are still alive.
    int ready[2], go[2];
    ASSERT_EQ(0, ::pipe(ready));
    ASSERT_EQ(0, ::pipe(go));
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        pid_t child = ::fork();
        if (child == 0) {
            bool ok = true;
            for (int round = 0; round < kRounds; ++round) {
                SemaphoreRecord state;
                // The call stands to the left of "&& ok", so it still runs after an earlier
                // failure and each child makes all its opens.
                ok = netware::OpenServerSemaphore(folder, "K50State", 2, state) ==
                         SemaphoreResult::Done &&
                     ok;
            }
            char byte = 0;
            // The read blocks until the parent has examined the semaphore. The child later leaves
            // through _exit, which skips the destructors, so it does not delete the temporary
            // folder its siblings are using.
            ok = ::write(ready[1], "r", 1) == 1 && ::read(go[0], &byte, 1) == 1 && ok;
            for (int round = 0; round < kRounds; ++round)
                ok = netware::CloseServerSemaphore(folder, "K50State") == SemaphoreResult::Done &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (int i = 0; i < kProcesses; ++i) {
        char byte = 0;
        ASSERT_EQ(1, ::read(ready[0], &byte, 1));
    }
    SemaphoreRecord state = Examine("K50State");
    EXPECT_EQ(2, state.value);
    // 4 processes with 40 opens each make 160; a smaller count would mean that one process
    // overwrote another's update.
    EXPECT_EQ(kProcesses * kRounds, state.openCount);
    // One byte for each child: every child reads a single byte, so four bytes release all four.
    ASSERT_EQ(kProcesses, ::write(go[1], "gggg", kProcesses));
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int end : {ready[0], ready[1], go[0], go[1]})
        ::close(end);
    // The 160 closes must balance the opens exactly for the file to be gone.
    EXPECT_FALSE(fs::exists(FilePath()));
}

// A holder that is killed leaves its line behind; it no longer counts, and the semaphore goes
// with its last live holder. Holders without a line (a program elsewhere) still count.
TEST_F(SemaphoreFolder, AKilledHolderNoLongerCounts) {
    // This record has no holder line and is not touched by the test, so it shows that clearing out
    // dead holders leaves other semaphores alone.
    WriteFile("[Other]\r\nValue=5\r\nOpenCount=1\r\n");
    {
        test_support::SemaphoreHolder first(folder, "SALES", "K50State", 2);
        test_support::SemaphoreHolder second(folder, "SALES", "K50State", 2);
        ASSERT_TRUE(first.Holding() && second.Holding());
        EXPECT_EQ(2, Examine("K50State").openCount);
        first.Kill();
        // The killed process had no chance to close, so the drop from 2 to 1 comes from judging
        // its line, not from an orderly close.
        EXPECT_EQ(1, Examine("K50State").openCount);
        EXPECT_EQ(2, Examine("K50State").value);
        second.Kill();
        SemaphoreRecord state;
        EXPECT_EQ(SemaphoreResult::NotFound,
                  netware::ExamineServerSemaphore(folder, "K50State", state));
        // A new holder starts the semaphore afresh, with its own value.
        ASSERT_EQ(SemaphoreResult::Done,
                  netware::OpenServerSemaphore(folder, "K50State", 0, state));
        EXPECT_EQ(1, state.openCount);
        // The old value 2 must not return: with no live holder left, the open creates the
        // semaphore and takes the 0 passed to it.
        EXPECT_EQ(0, state.value);
        EXPECT_EQ(SemaphoreResult::Done, netware::CloseServerSemaphore(folder, "K50State"));
    }
    EXPECT_EQ("[Other]\r\nValue=5\r\nOpenCount=1\r\n", FileText());
    // A holder line of a process that runs no more, written by anyone, is dropped the same way.
    WriteFile("[K50State]\r\nValue=2\r\nOpenCount=1\r\nHolder=1 999999999999\r\n");
    SemaphoreRecord state;
    // Process 1 does exist, but not with this start time. The two numbers together identify a
    // holder, so a reused process number does not keep a semaphore alive.
    EXPECT_EQ(SemaphoreResult::NotFound,
              netware::ExamineServerSemaphore(folder, "K50State", state));
}

// Who still holds: a process of this machine and pid namespace by the process table; a holder
// elsewhere (another machine, or another pid namespace here, whatever process of its number runs
// here) by its lease, its own or else the reader's. A count without a holder line stays.
TEST_F(SemaphoreFolder, HoldersAreJudgedWhereTheyRun) {
    const netware::SemaphoreHolder self = netware::ThisHolder();
    const long long now = netware::SecondsNow();
    auto elsewhere = [&](long long renewedAgo, long long lease) {
        netware::SemaphoreHolder holder = self;
        holder.host = "ws2";
        holder.machine = "00000000000000000000000000000002";
        holder.renewed = now - renewedAgo;
        holder.lease = lease;
        return holder;
    };
    netware::SemaphoreHolder gone;
    gone.process = self.process;
    gone.startTime = self.startTime + 1;
    netware::SemaphoreHolder otherNamespace = elsewhere(61, 60);
    otherNamespace.host = self.host;
    otherNamespace.machine = self.machine;
    otherNamespace.pidNamespace = self.pidNamespace + 1;
    // A process of this machine in a time namespace of its own: the process table shows it a
    // start time its namespace shifted, so only its renewals say whether it holds.
    auto otherTime = [&](long long renewedAgo) {
        netware::SemaphoreHolder holder = elsewhere(renewedAgo, 60);
        holder.host = self.host;
        holder.machine = self.machine;
        holder.startTime = self.startTime + 8640000;
        holder.timeNamespace = self.timeNamespace + 1;
        return holder;
    };
    const struct {
        const char* name;
        netware::SemaphoreHolder holder;
        bool holds;
    } cases[] = {
        {"this process", self, true},
        {"a process of this machine that no longer runs", gone, false},
        {"elsewhere, renewed now", elsewhere(0, 60), true},
        {"elsewhere, within its lease", elsewhere(50, 60), true},
        {"elsewhere, past its lease", elsewhere(61, 60), false},
        {"elsewhere, past its own short lease", elsewhere(3, 2), false},
        {"another pid namespace here, past its lease", otherNamespace, false},
        {"elsewhere with no lease, within the reader's", elsewhere(30, 0), true},
        {"elsewhere with no lease, past the reader's", elsewhere(61, 0), false},
        {"elsewhere, a lease of a year counts a day", elsewhere(86401, 31536000), false},
        {"elsewhere, renewed a year ahead", elsewhere(-31536000, 60), true},
        {"another time namespace here, renewed now", otherTime(0), true},
        {"another time namespace here, past its lease", otherTime(61), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("[K50State]\r\nValue=2\r\nOpenCount=2\r\nHolder=" +
                  netware::FormatHolderLine(c.holder) + "\r\n");
        EXPECT_EQ(c.holds ? 2 : 1, Examine("K50State").openCount);
        EXPECT_EQ(c.holds, !netware::HolderGone(c.holder, now));
    }
}

// A folder that cannot be written says so: a read-only mount for root (in a mount namespace of a
// child of its own), the mode bits for anyone else. Examining still works.
// A holder whose clock is a year ahead, then killed: its renewal counts as the time the first
// reader saw it, written back so, and it holds for its lease from then, not for a year.
TEST_F(SemaphoreFolder, ARenewalAheadHoldsOnlyItsLeaseFromWhenItWasSeen) {
    netware::SemaphoreHolder ahead = netware::ThisHolder();
    ahead.host = "ws2";
    ahead.machine = "00000000000000000000000000000002";
    ahead.renewed = netware::SecondsNow() + 31536000;
    ahead.lease = 1;
    WriteFile("[K50State]\r\nValue=2\r\nOpenCount=1\r\nHolder=" + netware::FormatHolderLine(ahead) +
              "\r\n");
    const SemaphoreRecord seen = Examine("K50State");
    ASSERT_EQ(1, seen.openCount);
    EXPECT_LE(seen.holders.at(0).renewed, netware::SecondsNow());
    EXPECT_EQ(std::string::npos, FileText().find(std::to_string(ahead.renewed))) << FileText();
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    SemaphoreRecord state;
    EXPECT_EQ(SemaphoreResult::NotFound,
              netware::ExamineServerSemaphore(folder, "K50State", state));
}

// A holder whose line others dropped (its lease ran out while it was stopped) and that closes
// afterwards removes nothing: the line there is the new holder's.
TEST_F(SemaphoreFolder, AHolderThatLostItsLineReleasesNothingOfAnothers) {
    SemaphoreRecord state;
    ASSERT_EQ(SemaphoreResult::Done,
              netware::OpenServerSemaphore(folder, "KVSetup.Config", 0, state));
    netware::SemaphoreHolder next = netware::ThisHolder();
    next.host = "ws2";
    next.machine = "00000000000000000000000000000002";
    const std::string taken =
        "[KVSetup.Config]\r\nValue=0\r\nOpenCount=1\r\nHolder=" + netware::FormatHolderLine(next) +
        "\r\n";
    WriteFile(taken);
    EXPECT_EQ(SemaphoreResult::NotFound, netware::CloseServerSemaphore(folder, "KVSetup.Config"));
    EXPECT_EQ(taken, FileText());
    EXPECT_EQ(SemaphoreResult::NotFound, netware::RenewServerSemaphore(folder, "KVSetup.Config"));
    EXPECT_EQ(SemaphoreResult::NotFound, netware::FindOwnHolderLine(folder, "KVSetup.Config"));
}

// A holder in a time namespace of its own on this machine (its start time, as this namespace
// reads it, is not the one it recorded) holds while it renews.
TEST_F(SemaphoreFolder, AHolderInAnotherTimeNamespaceHoldsWhileItRenews) {
    if (std::system("unshare --time --boottime 86400 --fork true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no time namespace can be made here";
    test_support::SemaphoreHolder holder(
        folder, "SALES", "K50State", 2,
        {"/usr/bin/unshare", "--time", "--boottime", "86400", "--fork", "--kill-child"}, 1);
    ASSERT_TRUE(holder.Holding()) << holder.Output();
    EXPECT_EQ(1, Examine("K50State").openCount);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(1, Examine("K50State").openCount);
    holder.Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    SemaphoreRecord state;
    EXPECT_EQ(SemaphoreResult::NotFound,
              netware::ExamineServerSemaphore(folder, "K50State", state));
}

// A writer killed between its temporary and the rename leaves the temporary: the next change
// under the folder's lock removes it, and nothing else.
TEST_F(SemaphoreFolder, ALeftTemporaryGoesAtTheNextChange) {
    std::ofstream(folder + "/.semaphores.Ab3xQ9") << "[K50State]\r\nValue=1\r\n";
    std::ofstream(folder + "/.semaphores.keep") << "not a temporary";
    SemaphoreRecord state;
    ASSERT_EQ(SemaphoreResult::Done, netware::OpenServerSemaphore(folder, "K50State", 0, state));
    EXPECT_FALSE(fs::exists(folder + "/.semaphores.Ab3xQ9"));
    EXPECT_TRUE(fs::exists(folder + "/.semaphores.keep"));
    EXPECT_EQ(SemaphoreResult::Done, netware::CloseServerSemaphore(folder, "K50State"));
}

// A folder that cannot be written says so: a read-only mount for root (in a mount namespace of a
// child of its own), the mode bits for anyone else. Examining still works.
TEST_F(SemaphoreFolder, AReadOnlyServerFolderIsToldApart) {
    WriteFile("[K50State]\r\nValue=2\r\nOpenCount=1\r\n");
    // The change to the folder is made in a child so that the mounts vanish with it; its exit
    // status carries the verdict, 100 meaning that the folder could not be made read-only.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            // Order matters: leave the shared mount namespace, make the mounts private so that
            // nothing spreads back, bind the folder onto itself to get a mount of its own, and
            // only then remount that one read-only.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) != 0)
                ::_exit(100);
        } else if (::chmod(folder.c_str(), 0555) != 0) {
            ::_exit(100);
        }
        SemaphoreRecord state;
        const bool opened =
            netware::OpenServerSemaphore(folder, "K50State", 0, state) == SemaphoreResult::ReadOnly;
        const bool examined =
            netware::ExamineServerSemaphore(folder, "K50State", state) == SemaphoreResult::Done;
        ::_exit(opened && examined ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ::chmod(folder.c_str(), 0755);
    // The mode bits are restored before this point, so a skipped test also leaves a folder that
    // can be deleted.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ("[K50State]\r\nValue=2\r\nOpenCount=1\r\n", FileText());
}

// nwsem renews its line while it holds; a line gone at a renewal (dropped while it was stopped
// for longer than its lease) ends it with its own word.
TEST_F(SemaphoreFolder, HolderRenewsAndSaysWhenItLostItsLine) {
    // The last argument is the lease, kept at 1 second so that a renewal comes soon; the record
    // examined below shows the same number.
    test_support::SemaphoreHolder holder(folder, "SALES", "K50State", 2, {}, 1);
    ASSERT_TRUE(holder.Holding()) << holder.Output();
    const long long since = Examine("K50State").holders.at(0).renewed;
    // Renewal times are whole seconds, so the wait spans more than two of them to make a later
    // stamp certain to differ. It also outlasts the lease, so the holder is still there only
    // because it renewed.
    std::this_thread::sleep_for(std::chrono::milliseconds(2300));
    EXPECT_GT(Examine("K50State").holders.at(0).renewed, since);
    EXPECT_EQ(1, Examine("K50State").holders.at(0).lease);
    // The semaphore remains with a count of 1 but without the holder's line, so what the holder
    // must notice is the loss of its own line, not of the semaphore.
    WriteFile("[K50State]\r\nValue=2\r\nOpenCount=1\r\n");
    EXPECT_EQ(1, holder.Wait(5));
    EXPECT_NE(std::string::npos, holder.Output().find("lost K50State")) << holder.Output();
}

TEST_F(SemaphoreFolder, HeldByAnotherProcessUntilItIsStopped) {
    test_support::SemaphoreHolder holder(folder, "SALES", "K50State", 2);
    ASSERT_TRUE(holder.Holding()) << holder.Output();
    SemaphoreRecord state = Examine("K50State");
    EXPECT_EQ(2, state.value);
    EXPECT_EQ(1, state.openCount);

    ASSERT_EQ(SemaphoreResult::Done, netware::OpenServerSemaphore(folder, "K50State", 0, state));
    // The holder's 2 wins over the 0 passed by this open, since the semaphore already exists.
    EXPECT_EQ(2, state.value);
    EXPECT_EQ(2, state.openCount);

    // Unlike Kill, Stop lets the holder close its open and end with status 0; the count that
    // remains belongs to this process.
    EXPECT_EQ(0, holder.Stop());
    EXPECT_EQ(1, Examine("K50State").openCount);
    EXPECT_EQ(SemaphoreResult::Done, netware::CloseServerSemaphore(folder, "K50State"));
    EXPECT_FALSE(fs::exists(FilePath()));
}

TEST_F(SemaphoreFolder, TwoHoldersShareTheFirstValue) {
    test_support::SemaphoreHolder first(folder, "SALES", "K50State", 3);
    test_support::SemaphoreHolder second(folder, "SALES", "K50State", 1);
    ASSERT_TRUE(first.Holding() && second.Holding()) << first.Output() << second.Output();
    // The first open sets the value to 3; the second one's 1 is ignored because it only joins.
    EXPECT_EQ(3, Examine("K50State").value);
    EXPECT_EQ(2, Examine("K50State").openCount);
    EXPECT_EQ(0, first.Stop());
    EXPECT_EQ(1, Examine("K50State").openCount);
    EXPECT_EQ(0, second.Stop());
    EXPECT_FALSE(fs::exists(FilePath()));
}

TEST_F(SemaphoreFolder, HolderFindsTheServerThroughTheWorkstationFile) {
    fs::create_directories(folder + "/network/SALES/SYS");
    // The server's path is relative and is resolved against the folder of NET.CFG, so the state
    // file belongs in network/SALES and not in the folder itself. The holder asks for "sales",
    // which must match SALES regardless of case.
    std::ofstream(folder + "/NET.CFG") << "[Servers]\nSALES=network/SALES\n";
    test_support::SemaphoreHolder holder(folder + "/NET.CFG", "sales", "K50State", 2);
    ASSERT_TRUE(holder.Holding()) << holder.Output();
    SemaphoreRecord state;
    EXPECT_EQ(SemaphoreResult::Done,
              netware::ExamineServerSemaphore(folder + "/network/SALES", "K50State", state));
    EXPECT_EQ(2, state.value);
}

TEST_F(SemaphoreFolder, HolderReportsWhatStopsIt) {
    std::ofstream(folder + "/NET.CFG") << "[Servers]\nSALES=network/SALES\n";
    test_support::SemaphoreHolder unknown(folder + "/NET.CFG", "ENG", "K50State", 2);
    EXPECT_FALSE(unknown.Holding());
    // The holder has already given up by itself, so Stop returns its failure status 1 instead of
    // the 0 of an orderly end.
    EXPECT_EQ(1, unknown.Stop());
    EXPECT_NE(std::string::npos, unknown.Output().find("lists no server ENG")) << unknown.Output();

    WriteFile("[K50State]\nValue=x\nOpenCount=1\n");
    // Here the holder gets the server folder directly rather than a NET.CFG, so it meets the
    // damaged file just written there.
    test_support::SemaphoreHolder damaged(folder, "SALES", "K50State", 2);
    EXPECT_FALSE(damaged.Holding());
    EXPECT_EQ(1, damaged.Stop());
    EXPECT_NE(std::string::npos, damaged.Output().find("damaged")) << damaged.Output();
}

// A state file that is a pipe, a folder or a link is refused at once, under the lock and
// without holding it for ever; nothing is written in its place.
TEST_F(SemaphoreFolder, AStateFileThatIsNoFileFailsAtOnce) {
    // Opening a pipe for reading can block until a writer comes, which would hang the call with
    // the lock held. The link leads to a readable file, so it shows that links are not followed.
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(0, ::mkfifo(FilePath().c_str(), 0600)); },
        [&] { fs::create_directory(FilePath()); },
        [&] { fs::create_symlink("/etc/passwd", FilePath()); },
    };
    for (const auto& make : makers) {
        make();
        SemaphoreRecord state;
        EXPECT_EQ(SemaphoreResult::IoError,
                  netware::OpenServerSemaphore(folder, "K50State", 0, state));
        EXPECT_EQ(SemaphoreResult::IoError,
                  netware::ExamineServerSemaphore(folder, "K50State", state));
        // symlink_status looks at the link itself; a plain status would follow it to a regular
        // file and fail the check.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(FilePath())));
        // Clears the name for the next maker, which cannot create its entry while one exists. For
        // the link this removes the link and not its target.
        fs::remove_all(FilePath());
    }
}
