// Server discovery, home directory and activity check.
#include "setup/server/server_discovery.h"

#include "setup/server/drive_mapping.h"
#include "setup/server/home_file_text.h"

#include "setup/model/prompter.h"
#include "setup/model/string_ids.h"

#include "platform/netware/client.h"
#include "platform/win/kernel/dos_file.h"
#include "platform/win/kernel/no_case.h"

namespace {

// Finds the servers that hold a home file with content, reads the home directory from it, and
// tells from a semaphore whether the backup server runs. FindBackupServers walks the bindery and
// puts each name to HasHomeFile, which reads the file through the same helper as
// ReadHomeDirectory. The two activity checks look at the same semaphore, but one opens it and the
// other only reads its holders, so they expect different holder counts. Nothing is remembered
// between calls: each answer comes from the server anew.
constexpr uint16_t fileServerType = 0x0400; // in the byte order the client takes it
constexpr size_t homeFileSize = 256;
constexpr int16_t activeState = 2;
constexpr const char* noTemporaryDriveReason =
    "It maps no drive of G: to Z: to a server above a free letter, and the program maps its "
    "temporary drive only below the first such drive. Add a drive mapped at login to [Drives], "
    "such as Z=SALES/SYS:\\PUBLIC (the login's search drive).";

std::string HomeFilePath(const std::string& serverName) {
    return serverName + "/SYS:\\PUBLIC\\KEELVANE.HOM";
}

// Up to 256 bytes of the home file; nothing when it cannot be opened.
std::optional<std::string> ReadHomeFile(const std::string& serverName) {
    int handle = win::OpenReadShared(HomeFilePath(serverName));
    if (handle < 0)
        return std::nullopt;
    char buffer[homeFileSize];
    int count = win::ReadBytes(handle, buffer, sizeof buffer);
    win::CloseFileHandle(handle);
    // A failed read and an empty file both give an empty string, apart from the nullopt of a file
    // that does not open; both callers treat the two results alike.
    if (count <= 0)
        return std::string();
    // The bytes carry no terminating NUL of their own, so the length has to come from count.
    return std::string(buffer, static_cast<size_t>(count));
}

} // namespace

int16_t FindBackupServers(Prompter& prompter, std::vector<std::string>& names) {
    int16_t count = 0;
    uint16_t connection = 0;
    if (netware::GetDefaultConnectionID(&connection) != 0) {
        // When the workstation file is the cause, the message says what it is and where it was
        // looked for, rather than leave the administrator to guess from 1023.
        const netware::WorkstationFileProblem problem = netware::GetWorkstationFileProblem();
        // With no path recorded, the workstation file is not the cause, and the general message is
        // shown.
        if (problem.where.empty()) {
            prompter.Stop(string_id::noDefaultConnection);
            return 0;
        }
        if (problem.missing)
            prompter.StopWith(string_id::noWorkstationFile, {problem.where});
        else
            prompter.StopWith(string_id::workstationFileUnusable, {problem.where, problem.reason});
        return workstationFileRefused;
    }
    // This value starts a bindery scan. Each call then puts the found object's ID here, and the
    // next call goes on from it, so the variable must not be reset inside the loop.
    uint32_t objectId = 0xFFFFFFFF;
    char name[48];
    uint16_t type = 0;
    uint8_t hasProperties = 0, flags = 0, security = 0;
    while (netware::ScanBinderyObject(connection, "*", fileServerType, &objectId, name, &type,
                                      &hasProperties, &flags, &security) == 0) {
        if (HasHomeFile(name)) {
            names.emplace_back(name);
            ++count;
        }
    }
    // With servers to configure, every map would fail with 1030 and tell nothing of the cause:
    // the file is refused here, with what to add.
    if (count > 0 && !TemporaryDriveCanBeMapped()) {
        // The list is emptied so that no server is offered together with the refusal.
        names.clear();
        prompter.StopWith(string_id::workstationFileUnusable,
                          {netware::GetWorkstationFilePath(), noTemporaryDriveReason});
        // This is -1 and not a count, so callers must test for it before using the result as a
        // number of servers.
        return workstationFileRefused;
    }
    // A scan that finds no server gives 0 without a message, while a missing default connection
    // gives 0 after one.
    return count;
}

bool HasHomeFile(const std::string& serverName) {
    if (serverName.empty())
        return false;
    std::optional<std::string> content = ReadHomeFile(serverName);
    // A file that opens but holds nothing counts as no home file.
    return content && !content->empty();
}

std::optional<std::string> ReadHomeDirectory(const std::string& serverName) {
    if (serverName.empty())
        return std::nullopt;
    std::optional<std::string> content = ReadHomeFile(serverName);
    if (!content || content->empty())
        return std::nullopt;
    return HomeDirectoryFromText(serverName, *content);
}

bool IsBackupServerActive(const std::string& serverName) {
    if (serverName.empty())
        return false;
    uint16_t connection = 0;
    uint16_t unused = 0;
    if (netware::GetConnectionHandle(serverName.c_str(), 0, &connection, &unused) != 0)
        return false;
    uint32_t semaphore = 0;
    uint16_t openCount = 0;
    if (netware::OpenSemaphore(connection, "K50State", 0, &semaphore, &openCount) != 0)
        return false;
    // Opening the semaphore counts this program as a holder, and creates the semaphore when the
    // server has none. A count of 1 is therefore this program alone; 2 or more means that another
    // program has it open.
    if (openCount <= 1) {
        netware::CloseSemaphore(connection, semaphore);
        return false;
    }
    int16_t value = 0;
    // The value decides from here on; the count that this call refreshes is not looked at again.
    if (netware::ExamineSemaphore(connection, semaphore, &value, &openCount) != 0) {
        netware::CloseSemaphore(connection, semaphore);
        return false;
    }
    netware::CloseSemaphore(connection, semaphore);
    return value == activeState;
}

bool SeesBackupServerActive(const std::string& serverName) {
    uint16_t connection = 0;
    uint16_t unused = 0;
    if (serverName.empty() ||
        netware::GetConnectionHandle(serverName.c_str(), 0, &connection, &unused) != 0)
        return false;
    int16_t value = 0;
    uint16_t openCount = 0;
    std::vector<netware::SemaphoreHolderInfo> holders;
    // This program is not among the holders here, so one holder is enough: a lone backup server
    // counts as 1 here and as 2 in IsBackupServerActive.
    return netware::ReadSemaphoreHolders(connection, "K50State", &value, &openCount, holders) ==
               0 &&
           openCount >= 1 && value == activeState;
}

// Gives the list's spelling, not the caller's: "sales" finds "SALES" and returns "SALES". The
// first match wins.
std::optional<std::string> ServerNamed(const std::vector<std::string>& servers,
                                       const std::string& name) {
    for (const std::string& server : servers) {
        if (win::EqualNoCase(server, name))
            return server;
    }
    return std::nullopt;
}
