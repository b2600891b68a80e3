// Commands on a simulated second workstation.
#include "tests/support/other_machine.h"

#include "tests/support/network_fixture.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {
namespace {

// Makes a command run as if on a second workstation, by putting the script, a host name and a
// machine id file in front of its words. Wrap stores such a line in a shell script, with Quoted
// keeping each word whole: it's becomes 'it'\''s'. The id file and the wrappers lie in the
// object's folder, so the object must outlive their use.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

OtherMachine::OtherMachine(const std::string& hostName) : host(hostName) {
    machineIdFile = folder.Path() + "/machine-id";
    // 32 hex digits of its own, as systemd writes them.
    std::string id;
    // Each character gives one digit, "a" (97) giving 1; the added text ensures 32 digits even for
    // a short name.
    for (char c : hostName + "0123456789abcdef0123456789abcdef")
        id += "0123456789abcdef"[static_cast<unsigned char>(c) % 16];
    WriteHostFile(machineIdFile, id.substr(0, 32) + "\n");
}

std::string OtherMachine::Unavailable() {
    static const std::string reason = []() -> std::string {
        if (::geteuid() != 0)
            return "simulating another workstation needs root (namespaces and a bind mount)";
        struct stat status {};
        if (::stat("/etc/machine-id", &status) != 0)
            return "this machine has no /etc/machine-id to stand another one in for";
        OtherMachine probe("probe");
        std::string command;
        for (const std::string& word : probe.Command({"true"}))
            command += Quoted(word) + " ";
        if (std::system((command + ">/dev/null 2>&1").c_str()) != 0)
            return "unshare cannot make pid, host-name and mount namespaces here";
        return "";
    }();
    return reason;
}

std::vector<std::string> OtherMachine::Command(const std::vector<std::string>& command) const {
    std::vector<std::string> words = {OTHER_MACHINE_SCRIPT, host, machineIdFile};
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

std::string OtherMachine::Wrap(const std::string& program) const {
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept. Programs with the same last
    // name share one wrapper file, and the later call overwrites it.
    const std::string path = folder.Path() + "/" + program.substr(program.rfind('/') + 1);
    std::string script = "#!/bin/sh\nexec";
    for (const std::string& word : Command({program}))
        script += " " + Quoted(word);
    WriteHostFile(path, script + " \"$@\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

} // namespace test_support
