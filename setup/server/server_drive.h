// A drive letter mapped to a folder of the chosen server for as long as the object lives: the
// home directory's NLM folder or SYS:\SYSTEM, with the letter put into the paths of the files
// that live there. It releases itself (the saved drive and directory back, the mapping deleted)
// on every path out of the scope that holds it.
#pragma once

#include <string>

struct SetupState;

class ServerDrive {
public:
    enum class Folder {
        Home,   // HOME\NLM: mediasvc.cfg, its backups, the modules
        System, // SERVER/SYS:\SYSTEM: kstop.ncf and its backups
    };

    // Maps the folder (MapHomeDrive or MapSystemDrive); Mapped() says whether it went.
    ServerDrive(SetupState& state, Folder folder);
    ~ServerDrive();
    ServerDrive(const ServerDrive&) = delete;
    ServerDrive& operator=(const ServerDrive&) = delete;

    bool Mapped() const { return mapped; }
    // The folder as the server names it ("ENG/VOL1:\KEELVANE\NLM"), mapped or not.
    const std::string& FolderName() const { return folderName; }

private:
    SetupState& state;
    std::string folderName;
    bool mapped = false;
};

// The folder's name on the server, as ServerDrive names it.
std::string ServerFolderName(const SetupState& state, ServerDrive::Folder folder);

// The server's name of a file on a mapped drive ("k:mediasvc.cfg" in folder
// "ENG/VOL1:\KEELVANE\NLM" is "ENG/VOL1:\KEELVANE\NLM\mediasvc.cfg").
std::string OnServer(const std::string& folder, const std::string& mappedPath);
