// A throw-away network for tests: server folders with volumes, files and semaphores, and the
// workstation file that describes them, in a temporary folder removed at the end.
//
//     NetworkFixture net;
//     net.Server("SALES").Volume("SYS").File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
//        .File("KEELVANE\\NLM\\mediasvc.cfg", text).Dir("SYSTEM");
//     net.Semaphore("SALES", "K50State", 2, 1);
//     net.DefaultServer("SALES").Attached({"SALES", "ENG"}).Drive('F', "SALES/SYS:\\")
//        .LocalDrive('A', "removable", "disk");
//     net.Start(); // writes NET.CFG, points NET_CFG at it and starts the client afresh
//
// Folders and files are made on the host at once; servers enter the bindery in the order of
// their first Server call. Paths inside a volume are DOS paths ("KEELVANE\\NLM").
#pragma once

#include "tests/support/temp_folder.h"

#include <optional>
#include <string>
#include <vector>

namespace test_support {

class NetworkFixture;

class VolumeBuilder {
public:
    VolumeBuilder& File(const std::string& path, const std::string& bytes);
    VolumeBuilder& Dir(const std::string& path);
    // Another volume of the same server.
    VolumeBuilder Volume(const std::string& name);

private:
    friend class ServerBuilder;
    VolumeBuilder(NetworkFixture& net, std::string server, std::string volume)
        : net(&net), server(std::move(server)), volume(std::move(volume)) {}
    NetworkFixture* net;
    std::string server;
    std::string volume;
};

class ServerBuilder {
public:
    VolumeBuilder Volume(const std::string& name);

private:
    friend class NetworkFixture;
    ServerBuilder(NetworkFixture& net, std::string server) : net(&net), server(std::move(server)) {}
    NetworkFixture* net;
    std::string server;
};

class NetworkFixture {
public:
    NetworkFixture();
    // Forgets the network in the client if Start ran, restores NET_CFG, removes the folder.
    ~NetworkFixture();
    NetworkFixture(const NetworkFixture&) = delete;
    NetworkFixture& operator=(const NetworkFixture&) = delete;

    // The server's folder network/NAME, made on first use.
    ServerBuilder Server(const std::string& name);
    // Records a semaphore in the server's semaphore file, as another holder would leave it.
    NetworkFixture& Semaphore(const std::string& server, const std::string& name, int value,
                              int openCount);

    NetworkFixture& DefaultServer(const std::string& name);
    NetworkFixture& Attached(const std::vector<std::string>& names);
    // A drive in use at start-up: a network path SERVER/VOLUME:\DIRECTORY.
    NetworkFixture& Drive(char letter, const std::string& networkPath);
    // A local drive: type "removable" or "fixed", a folder below the fixture's root (made here).
    NetworkFixture& LocalDrive(char letter, const std::string& type, const std::string& folder);
    NetworkFixture& CurrentDrive(char letter);
    // The workstation's SemaphoreLease, in seconds (not written: the default).
    NetworkFixture& SemaphoreLease(int seconds);
    // The workstation's ConfigPreview (written only when false: the default is Yes).
    NetworkFixture& ConfigPreview(bool shown);

    // Writes NET.CFG into the root and returns its path.
    std::string Write();
    // Writes NET.CFG, sets NET_CFG to it and (re)starts the client in this process.
    void Start();

    std::string Root() const { return root; }
    std::string ServerFolder(const std::string& server) const;
    // The host path of a DOS path on a volume, as made by File or Dir.
    std::string HostPath(const std::string& server, const std::string& volume,
                         const std::string& path) const;
    // A file's bytes, or nothing when it is not there.
    // The names in a folder of a volume, hidden ones included, sorted, separated by blanks.
    std::string Listing(const std::string& server, const std::string& volume,
                        const std::string& folder) const;
    std::optional<std::string> ReadFile(const std::string& server, const std::string& volume,
                                        const std::string& path) const;
    std::optional<std::string> ReadSemaphoreFile(const std::string& server) const;

private:
    TempFolder folder{"network"};
    std::string root; // the folder's canonical path
    std::vector<std::string> servers;
    std::string defaultServer;
    std::vector<std::string> attached;
    std::vector<std::string> driveLines;
    char currentDrive = 0;
    int semaphoreLease = 0;
    bool configPreview = true;
    bool started = false;
    std::optional<std::string> savedNetCfg;
};

// Reads a host file whole; nothing when it cannot be read.
std::optional<std::string> ReadHostFile(const std::string& path);
// Writes a host file whole, making its folders.
void WriteHostFile(const std::string& path, const std::string& bytes);

} // namespace test_support
