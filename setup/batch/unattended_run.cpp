// The unattended run: the dialog's steps on the working state, the prompter answering from the
// response file.
#include "setup/batch/unattended_run.h"

#include "setup/batch/response_prompter.h"
#include "setup/batch/response_reader.h"
#include "setup/install/fatal_exit.h"
#include "setup/job/changer_setup.h"
#include "setup/model/changer_type.h"
#include "setup/model/string_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

struct Outcome {
    std::string server;
    std::string text;
    bool done = false;
};

bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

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

// The preview the dialog shows before question 1052, printed; nothing is written.
int16_t PreviewServer(ChangerSetup& job, ResponsePrompter& prompter) {
    ConfigPreview preview;
    if (!job.Preview(preview))
        return -1;
    prompter.ShowPreview(preview);
    return 0;
}

// One server: chosen and loaded, the changers added, Config run (or previewed).
Outcome RunServer(ChangerSetup& job, ResponsePrompter& prompter, const ResponseFile& file,
                  const std::string& server, bool preview) {
    prompter.server = server;
    prompter.unanswered.clear();
    prompter.lastStop = 0;
    job.ChooseServer(server);
    auto stopped = [&](const std::string& why) { return Outcome{server, "stopped: " + why}; };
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
            return stopped(name + " refused by Add (message " + std::to_string(refusal) + ")");
    }
    const int16_t result = preview ? PreviewServer(job, prompter) : job.Config();
    if (!prompter.unanswered.empty())
        return unanswered();
    if (result != 0)
        return stopped(prompter.lastStop ? "message " + std::to_string(prompter.lastStop)
                                         : "declined");
    return Outcome{server, preview ? "previewed, nothing written" : "configured", true};
}

void PrintOutcomes(const std::vector<Outcome>& outcomes) {
    for (const Outcome& outcome : outcomes)
        PrintLine(outcome.server + ": " + outcome.text);
    FlushLines();
}

} // namespace

int RunResponseFile(const std::string& path, bool preview) {
    ResponseFile file;
    std::string error;
    if (!ReadResponseFile(path, file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return unattendedBadFile;
    }
    ResponsePrompter prompter(file);
    ChangerSetup job(prompter);

    std::vector<std::string> found;
    if (job.FindServers(found) == 0) {
        prompter.Stop(string_id::noBackupServers);
        return unattendedServerStopped;
    }
    std::vector<std::string> targets = file.allServers ? found : file.servers;

    std::vector<Outcome> outcomes;
    // A setup toolkit failure ends the program inside a server's run: the servers so far, that
    // one stopped, the rest not run.
    SetFatalExitReport([&](const std::string& toolkitText) {
        if (!toolkitText.empty())
            prompter.Print("setup toolkit: " + toolkitText);
        outcomes.push_back(
            {prompter.server, "stopped: message " + std::to_string(string_id::setupFailed)});
        for (size_t i = outcomes.size(); i < targets.size(); ++i)
            outcomes.push_back({targets[i], "not run"});
        prompter.Stop(string_id::setupFailed);
        PrintOutcomes(outcomes);
        return unattendedServerStopped;
    });

    for (std::string& target : targets) {
        const auto known = std::find_if(found.begin(), found.end(), [&](const std::string& name) {
            return SameName(name, target);
        });
        if (known == found.end()) {
            outcomes.push_back({target, "stopped: not a server that carries the backup server"});
            continue;
        }
        target = *known;
        outcomes.push_back(RunServer(job, prompter, file, target, preview));
    }
    SetFatalExitReport(nullptr);
    PrintOutcomes(outcomes);
    const bool all = std::all_of(outcomes.begin(), outcomes.end(),
                                 [](const Outcome& outcome) { return outcome.done; });
    return all ? unattendedAllConfigured : unattendedServerStopped;
}
