// The unattended restore: the server found, then the restore run with the printing prompter.
#include "setup/batch/unattended_restore.h"

#include "setup/batch/response_prompter.h"
#include "setup/batch/unattended_run.h"
#include "setup/job/changer_setup.h"
#include "setup/job/response_file.h"
#include "setup/model/string_ids.h"

#include <algorithm>
#include <cctype>
#include <vector>

int RestoreServerUnattended(const std::string& server) {
    // No question of the restore waits for an answer: the preview is printed and the run goes
    // on, as the administrator asked for it by name.
    const ResponseFile noAnswers;
    ResponsePrompter prompter(noAnswers);
    ChangerSetup job(prompter);
    std::vector<std::string> found;
    if (job.FindServers(found) == 0) {
        prompter.Stop(string_id::noBackupServers);
        return unattendedServerStopped;
    }
    const auto known = std::find_if(found.begin(), found.end(), [&](const std::string& name) {
        return std::equal(name.begin(), name.end(), server.begin(), server.end(),
                          [](char x, char y) {
                              return std::toupper(static_cast<unsigned char>(x)) ==
                                     std::toupper(static_cast<unsigned char>(y));
                          });
    });
    if (known == found.end()) {
        PrintLine(server + ": stopped: not a server that carries the backup server");
        return unattendedServerStopped;
    }
    prompter.server = *known;
    job.ChooseServer(*known);
    if (job.Restore() != 0) {
        PrintLine(*known + ": stopped: " +
                  (prompter.lastStop ? "message " + std::to_string(prompter.lastStop)
                                     : std::string("cancelled")));
        return unattendedServerStopped;
    }
    PrintLine(*known + ": restored");
    return unattendedAllConfigured;
}
