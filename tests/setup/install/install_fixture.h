// The world of the Config run tests: server SALES with the backup server's home SYS:\KEELVANE, a
// configuration of a standard group and a changer, and a stop script; the installation disk A:
// with KVSETUP.INF and two changer modules.
#pragma once

#include "tests/support/network_fixture.h"
#include "tests/support/sample_configuration.h"

#include <string>

namespace test_support {

// The configuration the Config run finds on SALES (the one shared text, by its role here).
inline const char* const installedConfiguration = groupAndChangerConfiguration;

inline const char* const stopScript = "rem kstop.ncf\r\nunload kvsched\r\nunload mediasvc\r\n"
                                      "unload kvdb\r\n";
inline const char* const editedStopScript = "rem kstop.ncf\r\nunload kvsched\r\nUNLOAD AUTOLDR5\r\n"
                                            "unload mediasvc\r\nunload kvdb\r\n";

inline const char* const setupInf = "; the changer modules\r\n[KVNLMS]\r\n1, AUTOLDR5.NLM\r\n"
                                    "1, AUTOLDR5.MSG\r\n";
inline const char* const driverModule = "stand-in driver module\r\n";
inline const char* const driverMessages = "stand-in message file\r\n";

inline const char* const nlmFolder = "KEELVANE\\NLM";
inline const char* const configFile = "KEELVANE\\NLM\\mediasvc.cfg";
inline const char* const configBackup = "KEELVANE\\NLM\\mediasvc.hsi";
inline const char* const stopScriptFile = "SYSTEM\\kstop.ncf";
inline const char* const stopScriptBackup = "SYSTEM\\kstop.hsi";

// Builds the world into net (not started). Parts can be left out to make a step fail.
struct InstallWorld {
    bool configuration = true;
    bool systemFolder = true;
    std::string script = stopScript;
    bool withScript = true;

    void Build(NetworkFixture& net) const {
        VolumeBuilder sys = net.Server("SALES")
                                .Volume("SYS")
                                .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
                                .Dir(nlmFolder)
                                .Dir("PUBLIC\\DOS");
        if (configuration)
            sys.File(configFile, groupAndChangerConfiguration);
        if (systemFolder)
            sys.Dir("SYSTEM");
        if (systemFolder && withScript)
            sys.File(stopScriptFile, script);
        net.DefaultServer("SALES")
            .Attached({"SALES"})
            .Drive('F', "SALES/SYS:\\")
            .Drive('Z', "SALES/SYS:\\PUBLIC")
            .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS")
            .LocalDrive('A', "removable", "disk");
        WriteHostFile(net.Root() + "/disk/KVSETUP.INF", setupInf);
        WriteHostFile(net.Root() + "/disk/AUTOLDR5.NLM", driverModule);
        WriteHostFile(net.Root() + "/disk/AUTOLDR5.MSG", driverMessages);
    }
};

} // namespace test_support
