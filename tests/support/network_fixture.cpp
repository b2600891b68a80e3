// The throw-away network.
#include "tests/support/network_fixture.h"

#include "platform/netware/client.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_support {
namespace {

// Builds the test network on the host's disk and describes it to the client. Folders, files and
// semaphore records are written as soon as they are asked for, while the workstation's settings
// and the server list gather in members until Write turns them into NET.CFG. Start writes that
// file, points NET_CFG at it and starts the client; a setting changed later reaches the file only
// at the next Write or Start. The destructor stops a started client and puts NET_CFG back. DOS
// paths pass through HostPath, so writing and reading agree on where a file lies.
fs::path FromDos(const std::string& path) {
    fs::path result;
    size_t start = 0;
    // For KEELVANE\NLM the pieces are 0 to 8 and 9 to 12; start then becomes 13, past the size of
    // 12, and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        // A leading, doubled or trailing backslash gives an empty piece; skipping it keeps the
        // result free of a trailing separator.
        if (end > start)
            result /= path.substr(start, end - start);
        start = end + 1;
    }
    return result;
}

// Adds to the end and makes no folders, so the parent must be there already.
void AppendHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

// An empty file gives an empty string, which callers can tell from the nothing of a file that does
// not open.
std::optional<std::string> ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

VolumeBuilder& VolumeBuilder::File(const std::string& path, const std::string& bytes) {
    WriteHostFile(net->HostPath(server, volume, path), bytes);
    return *this;
}

VolumeBuilder& VolumeBuilder::Dir(const std::string& path) {
    fs::create_directories(net->HostPath(server, volume, path));
    return *this;
}

// Goes back through the fixture's Server, which finds the name already known and does not list it
// twice.
VolumeBuilder VolumeBuilder::Volume(const std::string& name) {
    return net->Server(server).Volume(name);
}

VolumeBuilder ServerBuilder::Volume(const std::string& name) {
    fs::create_directories(fs::path(net->ServerFolder(server)) / name);
    return VolumeBuilder(*net, server, name);
}

NetworkFixture::NetworkFixture() {
    // The member folder is built before this body runs and removed after the destructor's body, so
    // the client shuts down while its files are still there.
    root = fs::canonical(folder.Path()).string();
    if (const char* value = std::getenv("NET_CFG"))
        savedNetCfg = value;
}

NetworkFixture::~NetworkFixture() {
    if (started)
        netware::Shutdown();
    // A NET_CFG that was set but empty is restored as empty; one that was not set is removed
    // again.
    if (savedNetCfg)
        ::setenv("NET_CFG", savedNetCfg->c_str(), 1);
    else
        ::unsetenv("NET_CFG");
}

// Names are compared exactly, case included. The order of first calls is the order of the lines
// under [Servers].
ServerBuilder NetworkFixture::Server(const std::string& name) {
    bool known = false;
    for (const std::string& server : servers)
        known = known || server == name;
    if (!known) {
        servers.push_back(name);
        fs::create_directories(ServerFolder(name));
    }
    return ServerBuilder(*this, name);
}

NetworkFixture& NetworkFixture::Semaphore(const std::string& server, const std::string& name,
                                          int value, int openCount) {
    // Makes the server's folder first, since the append below would fail without it.
    Server(server);
    AppendHostFile(ServerFolder(server) + "/.semaphores",
                   "[" + name + "]\r\nValue=" + std::to_string(value) +
                       "\r\nOpenCount=" + std::to_string(openCount) + "\r\n");
    return *this;
}

NetworkFixture& NetworkFixture::DefaultServer(const std::string& name) {
    defaultServer = name;
    return *this;
}

// Replaces the whole list, where Drive and LocalDrive add a line at each call.
NetworkFixture& NetworkFixture::Attached(const std::vector<std::string>& names) {
    attached = names;
    return *this;
}

NetworkFixture& NetworkFixture::Drive(char letter, const std::string& networkPath) {
    driveLines.push_back(std::string(1, letter) + "=" + networkPath);
    return *this;
}

NetworkFixture& NetworkFixture::LocalDrive(char letter, const std::string& type,
                                           const std::string& folder) {
    fs::create_directories(fs::path(root) / folder);
    // For A, removable and disk the line is A=removable disk, with the folder relative to the
    // root.
    driveLines.push_back(std::string(1, letter) + "=" + type + " " + folder);
    return *this;
}

NetworkFixture& NetworkFixture::CurrentDrive(char letter) {
    currentDrive = letter;
    return *this;
}

NetworkFixture& NetworkFixture::SemaphoreLease(int seconds) {
    semaphoreLease = seconds;
    return *this;
}

NetworkFixture& NetworkFixture::ConfigPreview(bool shown) {
    configPreview = shown;
    return *this;
}

// Settings still at their initial values are left out, so the client's defaults apply. Calling it
// again replaces the file with the current settings.
std::string NetworkFixture::Write() {
    std::string text = "[Workstation]\r\n";
    if (!defaultServer.empty())
        text += "DefaultServer=" + defaultServer + "\r\n";
    if (!attached.empty()) {
        text += "Attached=";
        for (size_t i = 0; i < attached.size(); ++i)
            text += (i ? "," : "") + attached[i];
        text += "\r\n";
    }
    if (currentDrive)
        text += std::string("CurrentDrive=") + currentDrive + "\r\n";
    // Zero stands for not set, so a lease of 0 seconds cannot be written.
    if (semaphoreLease)
        text += "SemaphoreLease=" + std::to_string(semaphoreLease) + "\r\n";
    if (!configPreview)
        text += "ConfigPreview=No\r\n";
    text += "[Servers]\r\n";
    // The relative path here must match ServerFolder, which puts the same network/NAME below the
    // root.
    for (const std::string& server : servers)
        text += server + "=network/" + server + "\r\n";
    text += "[Drives]\r\n";
    for (const std::string& line : driveLines)
        text += line + "\r\n";
    std::string path = root + "/NET.CFG";
    WriteHostFile(path, text);
    return path;
}

void NetworkFixture::Start() {
    ::setenv("NET_CFG", Write().c_str(), 1);
    // Set before Startup, so that the destructor still calls Shutdown if Startup throws.
    started = true;
    netware::Startup();
}

std::string NetworkFixture::ServerFolder(const std::string& server) const {
    return root + "/network/" + server;
}

std::string NetworkFixture::Listing(const std::string& server, const std::string& volume,
                                    const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a missing folder gives an empty listing instead of an exception, the
    // same result as an empty folder.
    for (const auto& entry : fs::directory_iterator(HostPath(server, volume, folder), error))
        names.push_back(entry.path().filename().string());
    // The iterator gives names in no fixed order; sorting by bytes, capitals before small letters,
    // lets tests compare the text.
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names)
        listing += (listing.empty() ? "" : " ") + name;
    return listing;
}

// Only builds the path and does not look whether it exists: SALES, SYS and KEELVANE\NLM give
// network/SALES/SYS/KEELVANE/NLM below the root.
std::string NetworkFixture::HostPath(const std::string& server, const std::string& volume,
                                     const std::string& path) const {
    return (fs::path(ServerFolder(server)) / volume / FromDos(path)).string();
}

std::optional<std::string> NetworkFixture::ReadFile(const std::string& server,
                                                    const std::string& volume,
                                                    const std::string& path) const {
    return ReadHostFile(HostPath(server, volume, path));
}

std::optional<std::string> NetworkFixture::ReadSemaphoreFile(const std::string& server) const {
    return ReadHostFile(ServerFolder(server) + "/.semaphores");
}

} // namespace test_support
