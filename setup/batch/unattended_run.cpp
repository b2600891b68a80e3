// The unattended run: the dialog's steps on the working state, the prompter answering from the
// response file.
#include "setup/batch/unattended_run.h"

#include "setup/batch/config_preview.h"
#include "setup/batch/response_file.h"
#include "setup/batch/response_prompter.h"
#include "setup/install/config_run.h"
#include "setup/install/fatal_exit.h"
#include "setup/install/server_choice.h"
#include "setup/model/changer_entry.h"
#include "setup/model/changer_type.h"
#include "setup/model/editor_rules.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"

#include "platform/win/user/message_box.h"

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

bool Offered(const std::vector<uint8_t>& ids, uint8_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Takes an id as the administrator would pick it from a list: only when the list offers it,
// and after the question for id 6 or 7. noScsiId when it is not taken.
uint8_t PickId(ResponsePrompter& prompter, const std::vector<uint8_t>& offered, uint8_t id,
               const std::string& what) {
    if (!Offered(offered, id)) {
        prompter.Print(what + ": SCSI id " + std::to_string(id) + " is not offered (in use)");
        return noScsiId;
    }
    return ConfirmAdapterId(prompter, id) ? id : noScsiId;
}

// Describes the changer in the editor's values as the administrator would: the type first
// (its defaults), the cleaning cartridge, the drive count, the changer's id, then each drive.
void DescribeChanger(SetupState& state, ResponsePrompter& prompter, const ChangerSpec& spec,
                     const std::string& name) {
    ResetEditorValues(state);
    for (DriveRow& row : state.driveRows)
        row = DriveRow();
    if (spec.typeIndex <= 0)
        return;
    const ChangerType& type = changerTypes[spec.typeIndex];
    state.typeIndex = spec.typeIndex;
    state.cleaningTape = spec.cleaningTape;
    state.driveCount = spec.driveCount.value_or(type.maxDrives);
    if (spec.scsiId)
        state.changerScsiId = PickId(prompter, OfferedChangerIds(state), *spec.scsiId, name);
    for (int row = 0; row < state.driveCount && row < driveRowCount; ++row) {
        if (!prompter.unanswered.empty())
            return;
        const ChangerSpec::Drive& drive = spec.drives[row];
        DriveRow& described = state.driveRows[row];
        described.groupName = drive.groupName;
        if (type.maxDrives > 1) {
            const DriveRow slots = drive.slots.value_or(DefaultSlotRange(spec.typeIndex, row));
            described.beginSlot = slots.beginSlot;
            described.endSlot = slots.endSlot;
        }
        const std::string what = name + " drive " + std::to_string(row + 1);
        if (type.drivesShareChangerId == 1 && state.changerScsiId != noScsiId) {
            // The list offers the changer's id alone and has it chosen already.
            if (drive.scsiId && *drive.scsiId != state.changerScsiId)
                prompter.Print(what + ": SCSI id " + std::to_string(*drive.scsiId) +
                               " is not offered (the drives share the changer's id)");
            else
                described.scsiId = state.changerScsiId;
        } else if (drive.scsiId) {
            described.scsiId = PickId(prompter, OfferedDriveIds(state), *drive.scsiId, what);
        }
    }
}

// One server: chosen and loaded, the changers added, Config run (or previewed).
Outcome RunServer(SetupState& state, ResponsePrompter& prompter, const ResponseFile& file,
                  const std::string& server, bool preview) {
    prompter.server = server;
    prompter.unanswered.clear();
    prompter.lastStop = 0;
    ResetEditorValues(state);
    ChooseServer(state, prompter, server);
    auto stopped = [&](const std::string& why) { return Outcome{server, "stopped: " + why}; };
    auto unanswered = [&] { return stopped(prompter.unanswered + " not answered"); };
    if (!prompter.unanswered.empty())
        return unanswered();
    if (file.clearChangers)
        state.devices.RemoveChangers();
    for (size_t n = 0; n < file.changers.size(); ++n) {
        const std::string name = "Changer" + std::to_string(n + 1);
        DescribeChanger(state, prompter, file.changers[n], name);
        if (!prompter.unanswered.empty())
            return unanswered();
        if (const uint16_t refusal = AddRefusal(state)) {
            prompter.ShowMessage(win::MB_ICONSTOP | win::MB_OK, refusal);
            return stopped(name + " refused by Add (message " + std::to_string(refusal) + ")");
        }
        EnterChanger(state);
        ResetEditorValues(state);
    }
    const int16_t result = preview ? PreviewConfig(state, prompter) : RunConfig(state, prompter);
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
}

} // namespace

int RunResponseFile(const std::string& path, bool preview, const std::string& shownName) {
    ResponseFile file;
    std::string error;
    if (!ReadResponseFile(path, file, error, shownName)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return unattendedBadFile;
    }
    SetupState state;
    state.LoadFileAndKeyNames();
    ResponsePrompter prompter(file);

    std::vector<std::string> found;
    if (FindBackupServers(prompter, found) == 0) {
        prompter.ShowMessage(win::MB_ICONSTOP | win::MB_OK, string_id::noBackupServers);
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
        prompter.ShowMessage(win::MB_ICONSTOP | win::MB_OK, string_id::setupFailed);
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
        outcomes.push_back(RunServer(state, prompter, file, target, preview));
    }
    SetFatalExitReport(nullptr);
    PrintOutcomes(outcomes);
    const bool all = std::all_of(outcomes.begin(), outcomes.end(),
                                 [](const Outcome& outcome) { return outcome.done; });
    return all ? unattendedAllConfigured : unattendedServerStopped;
}
