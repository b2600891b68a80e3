// The unattended restore: the server found, then the restore run with the printing prompter.
#include "setup/batch/unattended_restore.h"

#include "setup/batch/response_prompter.h"
#include "setup/batch/unattended_run.h"
#include "setup/install/config_recovery.h"
#include "setup/job/changer_setup.h"
#include "setup/job/response_file.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"

#include <vector>

int RestoreServerUnattended(const std::string& server, const RestoreRequest& request,
                            RestoreChanges changes) {
    // No question of the restore waits for an answer: the preview is printed and the run goes
    // on, as the administrator asked for it by name; a change made since the last run is
    // replaced only with /F.
    ResponseFile answers;
    if (changes == RestoreChanges::Replace)
        answers.answers[string_id::confirmReplaceChange] = true;
    ResponsePrompter prompter(answers);
    ChangerSetup job(prompter);
    // A Config cut off on the server is undone first, as every unattended command does.
    job.SetRecoveryRule(RecoveryRule::Undo);
    std::vector<std::string> found;
    if (job.FindServers(found) == 0) {
        prompter.Stop(string_id::noBackupServers);
        return unattendedServerStopped;
    }
    const std::optional<std::string> known = ServerNamed(found, server);
    if (!known) {
        PrintLine(server + ": stopped: not a server that carries the backup server");
        return unattendedServerStopped;
    }
    prompter.server = *known;
    job.ChooseServer(*known);
    const RunOutcome outcome = job.Restore(request);
    if (outcome != RunOutcome::Done) {
        PrintLine(*known + ": stopped: " +
                  (prompter.lastStop ? "message " + std::to_string(prompter.lastStop)
                   : !prompter.unanswered.empty()
                       ? prompter.unanswered + " unanswered: give /F to replace the "
                                               "change"
                       : std::string("cancelled")));
        return unattendedServerStopped;
    }
    PrintLine(*known + (request.previewOnly ? ": previewed, nothing written" : ": restored"));
    return unattendedAllConfigured;
}
