// The unattended run: the dialog's steps on the working state, the prompter answering from the
// response file.
#include "setup/batch/unattended_run.h"

#include "setup/batch/response_prompter.h"
#include "setup/batch/response_reader.h"
#include "setup/batch/server_report.h"
#include "setup/config/server_file.h"
#include "setup/install/config_recovery.h"
#include "setup/install/fatal_exit.h"
#include "setup/job/changer_setup.h"
#include "setup/model/changer_type.h"
#include "setup/model/config_changes.h"
#include "setup/model/run_outcome.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/command_name.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/stop_signals.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Outcome {
    std::string server;
    std::string text;
    bool done = false;
    // For the report: configured, unchanged, refused or stopped; the message that stopped the
    // server (0: none); the files changed (or that would be) and the backups kept.
    std::string kind = "refused";
    uint16_t message = 0;
    std::string messageText{};
    std::vector<FileReport> files{};
    std::vector<std::string> backups{};
    std::vector<NoticeReport> notices{};
};

// Says why an id the file names was not taken from the editor's list.
void ReportChoice(ResponsePrompter& prompter, IdChoice choice, uint8_t id,
                  const std::string& what) {
    if (choice == IdChoice::NotOffered)
        prompter.Print(what + ": SCSI id " + std::to_string(id) + " is not offered (in use)");
}

// Describes the changer in the editor as the administrator would: the type first (its
// defaults), the cleaning cartridge, the drive count, the changer's id, then each drive.
void DescribeChanger(ChangerSetup& job, ResponsePrompter& prompter, const ChangerSpec& spec,
                     const std::string& name) {
    job.SelectType(spec.typeIndex);
    if (spec.typeIndex <= 0)
        return;
    const ChangerType& type = changerTypes[spec.typeIndex];
    job.SetCleaning(spec.cleaningTape != 0);
    job.SetDriveCount(spec.driveCount.value_or(type.maxDrives));
    if (spec.scsiId)
        ReportChoice(prompter, job.ChooseChangerId(*spec.scsiId), *spec.scsiId, name);
    const SetupState& state = job.State();
    for (int row = 0; row < state.driveCount && row < driveRowCount; ++row) {
        if (!prompter.unanswered.empty())
            return;
        const ChangerSpec::Drive& drive = spec.drives[row];
        job.SetGroupName(row, drive.groupName);
        if (drive.slots)
            job.SetSlots(row, drive.slots->beginSlot, drive.slots->endSlot);
        const std::string what = name + " drive " + std::to_string(row + 1);
        if (type.drivesShareChangerId == 1 && state.changerScsiId != noScsiId) {
            // The list offers the changer's id alone and has it chosen already.
            if (drive.scsiId && *drive.scsiId != state.changerScsiId)
                prompter.Print(what + ": SCSI id " + std::to_string(*drive.scsiId) +
                               " is not offered (the drives share the changer's id)");
        } else if (drive.scsiId) {
            ReportChoice(prompter, job.ChooseDriveId(row, *drive.scsiId), *drive.scsiId, what);
        }
    }
}

} // namespace

std::vector<FileReport> ChangedFiles(ConfigPreview& preview, const SetupState& state) {
    std::vector<FileReport> files;
    for (PreviewFile* edited : {&preview.config, &preview.script})
        if (edited->Changes())
            files.push_back(
                {edited->name, true, std::move(edited->before), std::move(edited->after)});
    for (const ModuleChange& module : preview.modules) {
        if (module.same)
            continue;
        FileReport file{ServerFolderName(state, ServerDrive::Folder::Home) + "\\" + module.name,
                        false, std::nullopt, std::nullopt};
        if (!module.presentDigest.empty())
            file.before = "sha256:" + module.presentDigest;
        if (!module.sourceDigest.empty())
            file.after = "sha256:" + module.sourceDigest;
        files.push_back(file);
    }
    return files;
}

namespace {

// The backups on the server after a Config: the state before it and the first state kept. For a
// preview, those the Config would leave: there now, or among the files it writes.
std::vector<std::string> BackupsOnServer(const SetupState& state,
                                         const ConfigPreview* preview = nullptr) {
    std::vector<std::string> backups;
    for (const std::string* path : {&state.config.backupPath, &state.config.firstBackupPath})
        backups.push_back(OnServer(ServerFolderName(state, ServerDrive::Folder::Home), *path));
    for (const std::string* path :
         {&state.stopScript.backupPath, &state.stopScript.firstBackupPath})
        backups.push_back(OnServer(ServerFolderName(state, ServerDrive::Folder::System), *path));
    auto written = [&](const std::string& path) {
        return preview && std::any_of(preview->writes.begin(), preview->writes.end(),
                                      [&](const FileWrite& write) {
                                          return win::EqualNoCase(write.name, path);
                                      });
    };
    std::erase_if(backups, [&](const std::string& path) {
        return !ServerFileExists(path) && !written(path);
    });
    return backups;
}

// One server: chosen and loaded, the changers added, Config run (or previewed).
Outcome RunServer(ChangerSetup& job, ResponsePrompter& prompter, const ResponseFile& file,
                  const std::string& server, bool preview) {
    prompter.server = server;
    prompter.unanswered.clear();
    prompter.lastStop = 0;
    prompter.lastStopText.clear();
    prompter.notices.clear();
    job.ChooseServer(server);
    // A preview reports what a Config cut off there left, file by file, and changes nothing.
    if (preview) {
        const RecoveryReport report = job.InspectRecovery();
        for (const std::string& line : report.files)
            prompter.Print("cut-off Config: " + line);
    }
    auto stopped = [&](const std::string& why, uint16_t message = 0) {
        Outcome outcome{server, "stopped: " + why};
        outcome.message = message;
        outcome.messageText = message == prompter.lastStop && message != 0
                                  ? prompter.lastStopText
                                  : win::LoadString(message);
        return outcome;
    };
    // A cut-off run's record that the choice could not put right refuses the server in the
    // message the choice gave: Config would only give it again.
    if (const uint16_t refusal = job.RecoveryRefusal())
        return stopped("message " + std::to_string(refusal), refusal);
    auto unanswered = [&] { return stopped(prompter.unanswered + " not answered"); };
    if (!prompter.unanswered.empty())
        return unanswered();
    if (file.clearChangers)
        job.Clear();
    for (size_t n = 0; n < file.changers.size(); ++n) {
        const std::string name = "Changer" + std::to_string(n + 1);
        DescribeChanger(job, prompter, file.changers[n], name);
        if (!prompter.unanswered.empty())
            return unanswered();
        if (const uint16_t refusal = job.Add())
            return stopped(name + " refused by Add (message " + std::to_string(refusal) + ")",
                           refusal);
    }
    ConfigRequest request;
    request.previewOnly = preview;
    const RunOutcome result = job.Config(request);
    ConfigPreview shown = job.TakeLastPreview();
    if (!prompter.unanswered.empty())
        return unanswered();
    Outcome outcome = stopped(result == RunOutcome::Declined || prompter.lastStop == 0
                                  ? "declined"
                                  : "message " + std::to_string(prompter.lastStop),
                              prompter.lastStop);
    outcome.kind = OutcomeWord(result, false);
    if (result == RunOutcome::Done || result == RunOutcome::Unchanged) {
        const bool unchanged = result == RunOutcome::Unchanged;
        outcome.text = unchanged ? "unchanged"
                       : preview ? "previewed, nothing written"
                                 : "configured";
        outcome.done = true;
        outcome.message = 0;
        outcome.messageText.clear();
        if (!unchanged)
            outcome.files = ChangedFiles(shown, job.State());
        if (!unchanged)
            outcome.backups = BackupsOnServer(job.State(), preview ? &shown : nullptr);
        // The warning a Config would give, for a preview's report too.
        if (preview && shown.scriptLacksTapeServer)
            prompter.notices.push_back(
                {string_id::addUnloadByHand, win::LoadString(string_id::addUnloadByHand), true});
    }
    return outcome;
}

void PrintReport(const Outcome& outcome, bool preview) {
    ServerReport report;
    report.server = outcome.server;
    report.outcome = outcome.kind;
    report.preview = preview;
    report.messageNumber = outcome.message;
    if (outcome.message != 0)
        report.messageText = outcome.messageText;
    const std::string stoppedPrefix = "stopped: ";
    report.reason = outcome.text.rfind(stoppedPrefix, 0) == 0
                        ? outcome.text.substr(stoppedPrefix.size())
                        : outcome.text;
    report.files = outcome.files;
    report.backups = outcome.backups;
    report.notices = outcome.notices;
    // The message that stopped the server is its message, not a notice besides it (1024 is
    // both said on choosing the server and the refusal of Config).
    std::erase_if(report.notices,
                  [&](const NoticeReport& notice) { return notice.number == outcome.message; });
    const std::string line = ServerReportJson(report) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// "SERVER: configured", or the refusal or failure, which goes to standard error: "refused:" when
// nothing was written, "stopped:" when Config had begun to write. Told as soon as it is known,
// so that a run over any fleet holds one server's texts at a time.
void PrintOutcome(const Outcome& outcome, const RunOptions& options) {
    const std::string stoppedPrefix = "stopped: ";
    std::string text = outcome.text;
    if (outcome.kind == "refused" && text.rfind(stoppedPrefix, 0) == 0)
        text = "refused: " + text.substr(stoppedPrefix.size());
    if (outcome.done)
        PrintLine(outcome.server + ": " + text);
    else
        PrintProblemLine(outcome.server + ": " + text);
    FlushLines();
    if (options.report == RunOptions::Report::Json)
        PrintReport(outcome, options.preview);
}

} // namespace

int RunResponseFile(const std::string& path, const RunOptions& options) {
    ResponseFile file;
    std::string error;
    if (!ReadResponseFile(path, file, error, options.shownName, options.server)) {
        std::fprintf(stderr, "%s: %s\n", win::CommandName().c_str(), error.c_str());
        if (options.report == RunOptions::Report::Json)
            std::printf("%s\n", CommandRefusalJson(error).c_str());
        return unattendedBadFile;
    }
    if (options.report == RunOptions::Report::Json)
        PrintTextOnStandardError();
    ResponsePrompter prompter(file);
    ChangerSetup job(prompter);
    job.ReportRuns();
    // A Config cut off on a server is undone before the job begins there (the preview only
    // reports it): a run without a person to ask takes the way back.
    job.SetRecoveryRule(options.preview ? RecoveryRule::Report : RecoveryRule::Undo);

    std::vector<std::string> found;
    if (const int16_t count = job.FindServers(found); count <= 0) {
        if (count == 0)
            prompter.Stop(string_id::noBackupServers);
        return unattendedNoneDone;
    }
    std::vector<std::string> targets = file.allServers ? found : file.servers;
    // Many servers previewed: each distinct change is told once, for all the servers it is
    // the change of.
    std::vector<ServerPreview> previews;
    if (options.preview && targets.size() > 1)
        prompter.previews = &previews;
    auto printPreviews = [&] {
        for (const std::string& line : GroupedPreviewLines(previews))
            PrintLine(line);
        previews.clear();
    };

    size_t told = 0;
    size_t done = 0;
    auto tell = [&](const Outcome& outcome) {
        PrintOutcome(outcome, options);
        done += outcome.done ? 1 : 0;
        ++told;
    };
    // A setup toolkit failure ends the program inside a server's run: the servers so far, that
    // one stopped, the rest not run.
    SetFatalExitReport([&](const std::string& toolkitText) {
        if (!toolkitText.empty())
            prompter.Print("setup toolkit: " + toolkitText);
        Outcome failed{prompter.server,
                       "stopped: message " + std::to_string(string_id::setupFailed)};
        failed.kind = OutcomeWord(RunOutcome::Undone, false);
        failed.message = string_id::setupFailed;
        failed.messageText = win::LoadString(string_id::setupFailed);
        prompter.Stop(string_id::setupFailed);
        tell(failed);
        for (size_t i = told; i < targets.size(); ++i)
            tell({targets[i], "not run"});
        printPreviews();
        return exit_status::OfServers(done, targets.size());
    });

    // SIGINT or SIGTERM during a run: the server in hand is finished (its Config finishes or
    // undoes itself), the rest are not begun.
    const win::StopSignals signals;
    for (std::string& target : targets) {
        if (signals.Caught() != 0) {
            tell({target, "not run"});
            continue;
        }
        const std::optional<std::string> known = ServerNamed(found, target);
        if (!known) {
            tell({target, "stopped: not a server that carries the backup server"});
            continue;
        }
        target = *known;
        Outcome outcome = RunServer(job, prompter, file, target, options.preview);
        outcome.notices = prompter.notices;
        tell(outcome);
    }
    SetFatalExitReport(nullptr);
    printPreviews();
    if (signals.Caught() != 0)
        return 128 + signals.Caught(); // as a shell reports a program a signal ended
    return exit_status::OfServers(done, targets.size());
}
