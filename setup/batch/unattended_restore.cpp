// The unattended restore: the server found, then the restore run with the printing prompter.
#include "setup/batch/unattended_restore.h"

#include "setup/batch/response_prompter.h"
#include "setup/batch/server_report.h"
#include "setup/batch/unattended_run.h"
#include "setup/install/config_recovery.h"
#include "setup/job/changer_setup.h"
#include "setup/job/response_file.h"
#include "setup/model/run_outcome.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"

#include "platform/win/kernel/module.h"

#include <cstdio>
#include <vector>

namespace {

// The restore's one JSON object, on standard output.
void PrintRestoreReport(ServerReport report, const ResponsePrompter& prompter, bool preview) {
    report.preview = preview;
    report.messageNumber = prompter.lastStop;
    if (prompter.lastStop != 0)
        report.messageText = prompter.lastStopText;
    report.notices = prompter.notices;
    std::erase_if(report.notices,
                  [&](const NoticeReport& notice) { return notice.number == prompter.lastStop; });
    std::printf("%s\n", ServerReportJson(report).c_str());
    std::fflush(stdout);
}

} // namespace

int RestoreServerUnattended(const std::string& server, const RestoreRequest& request,
                            RestoreChanges changes, bool json) {
    // No question of the restore waits for an answer: the preview is printed and the run goes
    // on, as the administrator asked for it by name; a change made since the last run is
    // replaced only with /F.
    ResponseFile answers;
    if (changes == RestoreChanges::Replace)
        answers.answers[string_id::confirmReplaceChange] = true;
    if (json)
        PrintTextOnStandardError();
    ResponsePrompter prompter(answers);
    ChangerSetup job(prompter);
    job.ReportRuns();
    // A Config cut off on the server is undone first, as every unattended command does.
    job.SetRecoveryRule(request.previewOnly ? RecoveryRule::Report : RecoveryRule::Undo);
    ServerReport report;
    report.server = server;
    report.outcome = "refused";
    auto finish = [&](const std::string& line, int status, bool printed = true) {
        // A refusal or a failure goes to standard error, an outcome done to standard output.
        if (printed)
            (status == unattendedAllConfigured ? PrintLine
                                               : PrintProblemLine)(report.server + ": " + line);
        FlushLines();
        if (json) {
            const bool problem = line.rfind("stopped: ", 0) == 0 || line.rfind("refused: ", 0) == 0;
            report.reason = problem ? line.substr(9) : line;
            PrintRestoreReport(report, prompter, request.previewOnly);
        }
        return status;
    };
    std::vector<std::string> found;
    if (const int16_t count = job.FindServers(found); count <= 0) {
        if (count == 0)
            prompter.Stop(string_id::noBackupServers);
        // The message said it all already.
        return finish("stopped: message " + std::to_string(string_id::noBackupServers),
                      unattendedNoneDone, false);
    }
    const std::optional<std::string> known = ServerNamed(found, server);
    if (!known)
        return finish("refused: not a server that carries the backup server", unattendedNoneDone);
    report.server = *known;
    prompter.server = *known;
    job.ChooseServer(*known);
    // Undoing the cut-off run was the way back already: going on would undo one more.
    if (job.State().cutOffRunUndone && !request.previewOnly) {
        report.outcome = "restored";
        return finish("restored: the cut-off Config undone, nothing older",
                      unattendedAllConfigured);
    }
    // A record the choice could not put right: the restore would refuse in the same message.
    if (const uint16_t refusal = job.RecoveryRefusal())
        return finish("stopped: message " + std::to_string(refusal), unattendedNoneDone);
    const RunOutcome outcome = job.Restore(request);
    ConfigPreview shown = job.TakeLastPreview();
    report.files = ChangedFiles(shown, job.State());
    report.restoreBefore = shown.restoreBefore;
    if (outcome != RunOutcome::Done) {
        report.outcome = OutcomeWord(outcome, true);
        // A question left unanswered refuses the restore; the administrator declined nothing.
        if (outcome == RunOutcome::Declined &&
            (prompter.lastStop != 0 || !prompter.unanswered.empty()))
            report.outcome = "refused";
        return finish("stopped: " +
                          (prompter.lastStop ? "message " + std::to_string(prompter.lastStop)
                           : !prompter.unanswered.empty()
                               ? prompter.unanswered + " unanswered: give /F to replace the "
                                                       "change"
                               : std::string("cancelled")),
                      unattendedNoneDone);
    }
    report.outcome = "restored";
    return finish(request.previewOnly ? "previewed, nothing written" : "restored",
                  unattendedAllConfigured);
}
