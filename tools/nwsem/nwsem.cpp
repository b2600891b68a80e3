// nwsem: holds a server semaphore until it is told to stop, the way a running backup server holds
// its state semaphore.
//
//     nwsem [--lease SECONDS] NET_CFG_or_server_folder SERVER NAME VALUE
//
// Opens semaphore NAME on SERVER (creating it with VALUE, or joining the existing one), prints
// "holding" once it holds it, and waits, renewing its holder line at a third of the lease.
// SIGTERM, SIGINT or SIGHUP close it again (the open count goes down; the last holder removes it)
// and end the program with status 0. Killed instead, it leaves its holder line, which no longer
// counts once the process is gone (on this machine) or its lease has run out (elsewhere). The
// first argument is either a workstation file, whose [Servers] line names the server's folder
// and whose SemaphoreLease the lease, or the server's folder itself. --lease overrides the lease
// (60 seconds otherwise). When its line is gone at a renewal (it was stopped for longer than the
// lease and others dropped it), it says so and ends with status 1.
#include "platform/netware/network_path.h"
#include "platform/netware/semaphore_file.h"
#include "platform/netware/workstation_file.h"
#include "platform/win/kernel/host_files.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <time.h>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ServerFolder(const fs::path& where, const std::string& server,
                                        long long& lease) {
    std::error_code error;
    if (fs::is_directory(where, error))
        return where.string();
    win::HostRead read = win::ReadOutsideFile(where.string(), win::kTextFileLimit);
    if (!read.content) {
        std::cerr << "nwsem: cannot read " << where.string() << ": "
                  << win::DescribeReadFailure(read, win::kTextFileLimit) << "\n";
        return std::nullopt;
    }
    const std::string& text = *read.content;
    netware::WorkstationFileError parseError;
    auto file = netware::ParseWorkstationFile(text, parseError);
    if (!file) {
        std::cerr << "nwsem: " << where.string() << ":" << parseError.line << ": "
                  << parseError.message << "\n";
        return std::nullopt;
    }
    lease = file->semaphoreLease;
    for (const netware::ServerLine& line : file->servers) {
        if (netware::EqualNoCase(line.name, server))
            return (fs::absolute(where, error).parent_path() / line.folder).string();
    }
    std::cerr << "nwsem: " << where.string() << " lists no server " << server << "\n";
    return std::nullopt;
}

const char* Describe(netware::SemaphoreResult result) {
    switch (result) {
    case netware::SemaphoreResult::BadName:
        return "not a valid semaphore name";
    case netware::SemaphoreResult::Damaged:
        return "the semaphore file of the server is damaged";
    case netware::SemaphoreResult::Full:
        return "the semaphore has too many holders";
    case netware::SemaphoreResult::NotFound:
        return "the semaphore is gone";
    case netware::SemaphoreResult::ReadOnly:
        return "the server folder is read-only";
    default:
        return "the server folder cannot be locked, read or written";
    }
}

} // namespace

int main(int argc, char** argv) {
    long long leaseOption = 0;
    if (argc == 7 && std::string_view(argv[1]) == "--lease") {
        std::string_view text = argv[2];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), leaseOption);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            leaseOption < 1 || leaseOption > 86400) {
            std::cerr << "nwsem: --lease takes a number of seconds from 1 to 86400\n";
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 5) {
        std::cerr << "usage: nwsem [--lease SECONDS] NET_CFG_or_server_folder SERVER NAME VALUE\n";
        return 2;
    }
    std::string name = argv[3];
    std::string valueText = argv[4];
    int16_t value = 0;
    auto [end, error] =
        std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (valueText.empty() || error != std::errc() || end != valueText.data() + valueText.size()) {
        std::cerr << "nwsem: VALUE must be a number from -32768 to 32767, not " << valueText
                  << "\n";
        return 2;
    }
    long long lease = netware::kDefaultLeaseSeconds;
    std::optional<std::string> folder = ServerFolder(argv[1], argv[2], lease);
    if (!folder)
        return 1;
    netware::SetSemaphoreLease(leaseOption != 0 ? leaseOption : lease);

    // Blocked before the open, so a signal that comes early still finds the semaphore to close.
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stops, signal);
    sigprocmask(SIG_BLOCK, &stops, nullptr);

    netware::SemaphoreRecord state;
    netware::SemaphoreResult result = netware::OpenServerSemaphore(*folder, name, value, state);
    if (result != netware::SemaphoreResult::Done) {
        std::cerr << "nwsem: cannot open " << name << " on " << argv[2] << ": " << Describe(result)
                  << "\n";
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);

    // Renewed at a third of the lease until a stop signal comes.
    const long long interval = netware::SemaphoreLease() * 1000 / 3;
    const timespec renewal{static_cast<time_t>(interval / 1000), (interval % 1000) * 1000000};
    while (sigtimedwait(&stops, nullptr, &renewal) < 0) {
        if (errno != EAGAIN && errno != EINTR)
            break;
        if (errno == EINTR)
            continue;
        result = netware::RenewServerSemaphore(*folder, name);
        if (result == netware::SemaphoreResult::NotFound) {
            std::cerr << "nwsem: lost " << name << " on " << argv[2]
                      << ": its holder line was dropped while it did not renew\n";
            return 1;
        }
    }
    result = netware::CloseServerSemaphore(*folder, name);
    if (result != netware::SemaphoreResult::Done) {
        std::cerr << "nwsem: cannot close " << name << " on " << argv[2] << ": " << Describe(result)
                  << "\n";
        return 1;
    }
    return 0;
}
