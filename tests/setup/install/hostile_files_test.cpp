// Hostile files from outside, each through the built program on a throw-away network: for every
// file the program reads (the workstation file, the semaphore file, the home file, the
// configuration, the information file, a module, the stop script) a pipe, a device, a folder, a
// link out of the network, a huge file, an empty one, garbage and NUL bytes. Each run ends in a
// clear message or refusal within a few seconds, and nothing outside the network is written.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::NetworkFixture;
using test_support::ProgramRun;

enum class Kind { Fifo, Device, Folder, LinkOut, Huge, Empty, Garbage, Nul };

const struct {
    Kind kind;
    const char* name;
} kinds[] = {
    {Kind::Fifo, "a pipe"},        {Kind::Device, "a device"},  {Kind::Folder, "a folder"},
    {Kind::LinkOut, "a link out"}, {Kind::Huge, "a huge file"}, {Kind::Empty, "an empty file"},
    {Kind::Garbage, "garbage"},    {Kind::Nul, "NUL bytes"},
};

// Read as a file of any kind, the garbage holds no line the readers take.
const std::string garbage =
    std::string("\x89PNG\r\n\x1a\n\xff\xfe[\x01=\x02]\r\n=", 19) + "\x80=\x7f";
const std::string nulBytes = std::string("\0SYS:\\KEELVANE\0[NLM]\0", 22);

// A folder beside the network that links point into; the runs must leave it as it was.
class Outside {
public:
    Outside() {
        test_support::WriteHostFile(folder + "/secret", "not the network's\r\n");
        fs::create_directories(folder + "/KEELVANE/NLM");
    }
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries[entry.path().string()] =
                entry.is_regular_file() ? test_support::ReadHostFile(entry.path()).value_or("?")
                                        : "folder";
        return entries;
    }
    TempFolder scratch{"outside"};
    std::string folder = scratch.Path();
};

// Puts a hostile file of that kind at path, in place of what was there.
bool MakeHostile(const std::string& path, Kind kind, const Outside& outside) {
    fs::remove_all(path);
    fs::create_directories(fs::path(path).parent_path());
    switch (kind) {
    case Kind::Fifo:
        return ::mkfifo(path.c_str(), 0666) == 0;
    case Kind::Device: // /dev/zero's numbers: read on and on, it never ends
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    case Kind::Folder:
        return fs::create_directory(path);
    case Kind::LinkOut:
        fs::create_symlink(outside.folder + "/secret", path);
        return true;
    case Kind::Huge:
        test_support::WriteHostFile(path, "");
        fs::resize_file(path, uintmax_t(1) << 34); // sparse: no bytes on the disk
        return true;
    case Kind::Empty:
        test_support::WriteHostFile(path, "");
        return true;
    case Kind::Garbage:
        test_support::WriteHostFile(path, garbage);
        return true;
    case Kind::Nul:
        test_support::WriteHostFile(path, nulBytes);
        return true;
    }
    return false;
}

// A file the program cannot take: everything but an empty file, garbage or NUL bytes.
bool Unusable(Kind kind) {
    return kind != Kind::Empty && kind != Kind::Garbage && kind != Kind::Nul;
}

const char* const confirm = "click 1025\nclick 1\nanswer yes Are you sure\n";
// Config refused while its plan reads the server: before the preview and the question.
const char* const configButton = "click 1025\n";
// A changer whose drive answers at its id (2), added in the dialog: Config has one to install
// where the server's own configuration gave none.
const char* const addChanger =
    "select 1002 Compaq Turbo DAT AutoLoader\nselect 1004 2\ntype 1018 DAT\nclick 1022\n";
const char* const closeWithYes = "close\nanswer yes\n";
const char* const succeeded = "answer ok Changer Setup Succeeded\n";
const std::string setupFailedLine = "message 0x2010 Changer Setup Failed !\\nPlease contact "
                                    "Halvard Software Inc. at 1-800-HALV-TEC. -> ok";

class HostileFiles : public ::testing::Test {
protected:
    struct World {
        NetworkFixture net;
        World() {
            test_support::InstallWorld().Build(net);
            net.CurrentDrive('A');
        }
        std::string Sys(const std::string& path) const {
            return net.HostPath("SALES", "SYS", path);
        }
    };

    // Runs the program on a fresh world with a hostile file of each kind at the place where()
    // names, and hands each run to check. The run must end in time, leave the outside as it was
    // and leave a file it could not use as it found it.
    enum class Place { OnTheNetwork, AsTheWorkstationFile };
    template <typename Where, typename Script, typename Check>
    void ForEachKind(Where where, Script script, Check check, Place place = Place::OnTheNetwork) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.name);
            World world;
            const std::string path = where(world);
            if (!MakeHostile(path, k.kind, outside)) {
                ADD_FAILURE() << "cannot make " << k.name << " at " << path;
                continue;
            }
            const std::string netCfg = world.net.Write();
            const auto before = outside.Snapshot();
            const auto start = std::chrono::steady_clock::now();
            ProgramRun run =
                test_support::RunSetup(place == Place::AsTheWorkstationFile ? path : netCfg,
                                       script(k.kind), world.net.Root() + "/disk", {}, "", 20);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
            EXPECT_EQ(std::string::npos, run.errors.find("timed out")) << run.errors;
            EXPECT_EQ(0, run.status) << run.errors;
            ASSERT_FALSE(run.transcript.empty()) << run.errors;
            EXPECT_EQ(before, outside.Snapshot());
            if (Unusable(k.kind)) {
                struct stat info {};
                EXPECT_EQ(0, ::lstat(path.c_str(), &info));
                EXPECT_EQ(k.kind == Kind::Fifo      ? S_IFIFO
                          : k.kind == Kind::Device  ? S_IFCHR
                          : k.kind == Kind::Folder  ? S_IFDIR
                          : k.kind == Kind::LinkOut ? S_IFLNK
                                                    : S_IFREG,
                          info.st_mode & S_IFMT);
            }
            check(k.kind, run, world);
        }
    }

    static bool Shows(const ProgramRun& run, const std::string& text) {
        for (const std::string& line : run.transcript) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    Outside outside;
};

} // namespace

TEST_F(HostileFiles, TheWorkstationFileLeavesAWorkstationWithoutANetwork) {
    ForEachKind([](World& world) { return world.net.Root() + "/HOSTILE.CFG"; },
                // An empty file is a workstation without a default server; any other says in its
                // box which file it is and why it cannot be used.
                [](Kind kind) {
                    return std::string(kind == Kind::Empty
                                           ? "answer ok You must have at least one default "
                                             "connection\nanswer ok You are currently not "
                                             "logged on\n"
                                           : "answer ok The workstation file \n");
                },
                [](Kind kind, const ProgramRun& run, World&) {
                    EXPECT_EQ("dialog 1001 end 0", run.transcript.back());
                    if (kind != Kind::Empty) {
                        EXPECT_TRUE(Shows(run, "HOSTILE.CFG cannot be used !"))
                            << testing::PrintToString(run.transcript);
                    }
                    if (kind != Kind::Empty) {
                        EXPECT_NE(std::string::npos, run.errors.find("netware: ")) << run.errors;
                        EXPECT_NE(std::string::npos, run.errors.find("HOSTILE.CFG")) << run.errors;
                        EXPECT_NE(std::string::npos,
                                  run.errors.find("the workstation has no network connection"));
                    }
                },
                Place::AsTheWorkstationFile);
}

// Whatever is in the semaphore's place, the backup server counts as not active.
TEST_F(HostileFiles, TheSemaphoreFileIsNeverWaitedOn) {
    ForEachKind([](World& world) { return world.net.ServerFolder("SALES") + "/.semaphores"; },
                [](Kind) { return closeWithYes; },
                [](Kind, const ProgramRun& run, World&) {
                    EXPECT_FALSE(Shows(run, "Cannot install changer option"));
                    EXPECT_EQ("dialog 1001 end 2", run.transcript.back());
                });
}

// A home file that cannot be read offers no server; one whose text names no directory shows the
// mapping's failure.
TEST_F(HostileFiles, TheHomeFileOffersTheServerOnlyWhenItCanBeRead) {
    ForEachKind([](World& world) { return world.Sys("PUBLIC\\KEELVANE.HOM"); },
                [](Kind kind) {
                    return Unusable(kind) || kind == Kind::Empty
                               ? std::string("answer ok You are currently not logged on\n")
                               : std::string("answer ok Error constructing network path\n") +
                                     closeWithYes;
                },
                [](Kind kind, const ProgramRun& run, World&) {
                    EXPECT_EQ(Unusable(kind) || kind == Kind::Empty ? "dialog 1001 end 0"
                                                                    : "dialog 1001 end 2",
                              run.transcript.back());
                });
}

// A configuration that is there but cannot be read says so, and Config (with a changer added,
// since none could be read) then changes nothing.
TEST_F(HostileFiles, TheConfigurationIsReadOrRefusedWithItsOwnMessage) {
    ForEachKind(
        [](World& world) { return world.Sys(test_support::configFile); },
        [](Kind kind) {
            return Unusable(kind)
                       ? std::string("answer ok Cannot read the tape server configuration file\n") +
                             addChanger + configButton +
                             "answer ok Error making a copy of configuration file\n" + closeWithYes
                       : std::string(closeWithYes);
        },
        [](Kind kind, const ProgramRun& run, World& world) {
            EXPECT_EQ(Unusable(kind), Shows(run, "message 0x10 Cannot read the tape server "
                                                 "configuration file MEDIASVC.CFG !\\nThe "
                                                 "changers configured on this server cannot be "
                                                 "shown. -> ok"));
            EXPECT_EQ("dialog 1001 end 2", run.transcript.back());
            EXPECT_FALSE(fs::exists(world.Sys(test_support::configBackup)));
            EXPECT_FALSE(fs::exists(world.Sys("KEELVANE\\NLM\\AUTOLDR5.NLM")));
        });
}

TEST_F(HostileFiles, TheInformationFileEndsTheRunThroughTheToolkitsFailure) {
    ForEachKind([](World& world) { return world.net.Root() + "/disk/KVSETUP.INF"; },
                // Met while the preview builds the copy list: before anything is written.
                [](Kind) { return std::string("click 1025\nanswer ok Changer Setup Failed\n"); },
                [](Kind, const ProgramRun& run, World& world) {
                    EXPECT_EQ(setupFailedLine, run.transcript.back());
                    EXPECT_FALSE(fs::exists(world.Sys("KEELVANE\\NLM\\AUTOLDR5.NLM")));
                    EXPECT_FALSE(fs::exists(world.Sys(test_support::configBackup)));
                });
}

// A module is copied when it is a file of a size a module can have, whatever its bytes.
TEST_F(HostileFiles, AModuleIsCopiedOnlyWhenItIsAFile) {
    ForEachKind(
        [](World& world) { return world.net.Root() + "/disk/AUTOLDR5.NLM"; },
        [](Kind kind) {
            return Unusable(kind) ? std::string(configButton) + "answer ok Changer Setup Failed\n"
                                  : std::string(confirm) + succeeded;
        },
        [](Kind kind, const ProgramRun& run, World& world) {
            const std::string copy = world.Sys("KEELVANE\\NLM\\AUTOLDR5.NLM");
            if (Unusable(kind)) {
                EXPECT_EQ(setupFailedLine, run.transcript.back());
                EXPECT_FALSE(fs::exists(fs::symlink_status(copy)));
            } else {
                EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
                EXPECT_EQ(test_support::ReadHostFile(world.net.Root() + "/disk/AUTOLDR5.NLM"),
                          test_support::ReadHostFile(copy));
            }
        });
}

TEST_F(HostileFiles, TheStopScriptIsEditedOnlyWhenItIsAFile) {
    ForEachKind([](World& world) { return world.Sys(test_support::stopScriptFile); },
                [](Kind kind) {
                    return Unusable(kind)
                               ? std::string(configButton) +
                                     "answer ok Error making a copy of KSTOP.NCF\n" + closeWithYes
                               // No tape server line to put the unload line before.
                               : std::string(confirm) + succeeded +
                                     "answer ok UNLOAD AUTOLDR5 was not added\n";
                },
                [](Kind kind, const ProgramRun& run, World& world) {
                    const std::string backup = world.Sys(test_support::stopScriptBackup);
                    if (Unusable(kind)) {
                        EXPECT_EQ("dialog 1001 end 2", run.transcript.back());
                        EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
                    } else {
                        EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
                        const std::string script = kind == Kind::Empty     ? ""
                                                   : kind == Kind::Garbage ? garbage
                                                                           : nulBytes;
                        EXPECT_EQ(script, test_support::ReadHostFile(backup).value_or("?"));
                        EXPECT_EQ(script, test_support::ReadHostFile(
                                              world.Sys(test_support::stopScriptFile))
                                              .value_or("?"));
                    }
                });
}

// A volume folder that is a link out of the server's folder is no volume: a home directory on it
// cannot be mapped, so neither loading nor Config writes anything there.
TEST_F(HostileFiles, AVolumeThatLeadsOutOfTheServerIsRefused) {
    World world;
    fs::create_directory_symlink(outside.folder, world.net.ServerFolder("SALES") + "/VOL1");
    test_support::WriteHostFile(world.Sys("PUBLIC\\KEELVANE.HOM"), "VOL1:\\KEELVANE");
    const auto before = outside.Snapshot();
    ProgramRun run = test_support::RunSetup(
        world.net.Write(),
        std::string("answer ok Error constructing network path\n") + addChanger + configButton +
            "answer ok Error constructing network path\n" + closeWithYes,
        world.net.Root() + "/disk", {}, "", 20);
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_EQ("dialog 1001 end 2", run.transcript.back());
    EXPECT_EQ(before, outside.Snapshot());
}

// A module named like one of the program's own files would replace it: the copy is refused
// before anything is copied, as any failure of the toolkit.
TEST_F(HostileFiles, AModuleNamedLikeTheProgramsOwnFilesIsRefused) {
    for (const char* name :
         {"MEDIASVC.CFG", "mediasvc.hsi", "KSTOP.NCF", "Kstop.Hsi", "MediaSvc.HS0", "kstop.hs0"}) {
        SCOPED_TRACE(name);
        World world;
        test_support::WriteHostFile(world.net.Root() + "/disk/" + name, "a module of that name");
        test_support::WriteHostFile(world.net.Root() + "/disk/KVSETUP.INF",
                                    std::string("[KVNLMS]\r\n1, AUTOLDR5.NLM\r\n1, ") + name +
                                        "\r\n");
        // Refused while the preview builds the copy list: nothing on the server is written.
        ProgramRun run = test_support::RunSetup(world.net.Write(),
                                                "click 1025\nanswer ok Changer Setup Failed\n",
                                                world.net.Root() + "/disk", {}, "", 20);
        EXPECT_EQ(0, run.status) << run.errors;
        EXPECT_EQ(setupFailedLine, run.transcript.back());
        EXPECT_FALSE(test_support::ReadHostFile(world.Sys(test_support::configBackup)));
        EXPECT_EQ(test_support::installedConfiguration,
                  test_support::ReadHostFile(world.Sys(test_support::configFile)));
        EXPECT_EQ(test_support::stopScript,
                  test_support::ReadHostFile(world.Sys(test_support::stopScriptFile)));
        EXPECT_FALSE(test_support::ReadHostFile(world.Sys(test_support::stopScriptBackup)));
        EXPECT_FALSE(fs::exists(world.Sys("KEELVANE\\NLM\\AUTOLDR5.NLM")));
    }
}
