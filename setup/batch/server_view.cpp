// The read-only view: each server read through the same reader, generation store and
// semaphores as a run, into text or JSON.
#include "setup/batch/server_view.h"

#include "setup/batch/response_prompter.h"
#include "setup/batch/server_report.h"
#include "setup/batch/unattended_run.h"
#include "setup/config/configuration_reader.h"
#include "setup/install/config_recovery.h"
#include "setup/install/generation_store.h"
#include "setup/model/generation.h"
#include "setup/model/setup_state.h"
#include "setup/model/silent_prompter.h"
#include "setup/server/config_lock.h"
#include "setup/server/server_discovery.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// ShowServers fills in server and found, ReadServer the rest. The defaults are what gets shown for
// anything ReadServer did not reach, so they must stay meaningful on their own.
struct View {
    std::string server;
    bool found = false;
    bool running = false;
    // Three cases: empty means the lock is free, a holder with known false means it is held but by
    // whom is not recorded, and only with known true are the other fields printed.
    std::optional<RecordedLockHolder> lock;
    RecoveryReport recovery;
    SetupState state;
    std::vector<Generation> generations; // newest first
    // Stays true when the generations were never looked for, as on a server without a home
    // directory.
    bool generationsReadable = true;
};

// A server read: nothing written, no lock taken.
void ReadServer(View& view) {
    SilentPrompter quiet;
    SetupState& state = view.state;
    // The state is built up in order: server name and home path must be in it before
    // InspectUnfinishedConfig, LoadConfiguration and LoadGenerations are handed it.
    state.LoadPathPatterns();
    state.serverName = view.server;
    state.homePath = ReadHomeDirectory(view.server).value_or("");
    // Asked before the home directory is tested, so the running state and the lock holder are
    // shown even for a server that has no home directory.
    view.running = SeesBackupServerActive(view.server);
    view.lock = ReadConfigLockHolder(view.server);
    // With no home there is nothing further to read: recovery, devices and generations keep their
    // defaults, and the view shows "(none)" or a null home.
    if (state.homePath.empty())
        return;
    view.recovery = InspectUnfinishedConfig(state);
    // The table is cleared before loading and numbered after it, since the group and changer
    // numbers that DeviceLine and DeviceJson print belong to the devices just loaded.
    state.devices.ResetAll();
    LoadConfiguration(state, quiet);
    state.devices.NumberGroups();
    state.devices.NumberChangers();
    // A result other than 0 only clears the flag. Whatever the list holds by then is still sorted
    // and shown.
    view.generationsReadable = LoadGenerations(state, view.generations) == 0;
    std::sort(view.generations.begin(), view.generations.end(),
              [](const Generation& a, const Generation& b) { return a.number > b.number; });
}

// Both output forms use these words, so changing one changes the text and the JSON alike.
// DeviceJson puts them between quotes without JsonString, so they must need no escaping.
const char* KindWord(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::StandardDrive:
        return "standard";
    case DeviceKind::StackerDrive:
        return "stacker";
    case DeviceKind::Changer:
        return "changer";
    case DeviceKind::ChangerDrive:
        return "changer drive";
    case DeviceKind::ChangerAndDrive:
        return "changer and drive";
    default:
        return "free";
    }
}

const char* GenerationKindWord(Generation::Kind kind) {
    switch (kind) {
    case Generation::Kind::First:
        return "first";
    case Generation::Kind::Restore:
        return "restore";
    default:
        return "config";
    }
}

// Callers rule out Found::Nothing first; it would otherwise fall to the default and read as
// "unreadable".
const char* RecoveryWord(RecoveryReport::Found found) {
    switch (found) {
    case RecoveryReport::Found::Unfinished:
        return "unfinished";
    case RecoveryReport::Found::Edited:
        return "edited";
    default:
        return "unreadable";
    }
}

// This and the next two tests overlap on purpose. ChangerAndDrive, one SCSI id that is both,
// passes all three; Changer passes only this one; ChangerDrive passes IsDrive and InChanger;
// standard and stacker drives pass only IsDrive.
bool IsChanger(DeviceKind kind) {
    return kind == DeviceKind::Changer || kind == DeviceKind::ChangerAndDrive;
}

bool IsDrive(DeviceKind kind) {
    return kind != DeviceKind::None && kind != DeviceKind::Changer;
}

bool InChanger(DeviceKind kind) {
    return kind == DeviceKind::ChangerDrive || kind == DeviceKind::ChangerAndDrive;
}

// The files a generation changed, by the digests it recorded.
std::vector<std::string> ChangedByGeneration(const Generation& generation) {
    std::vector<std::string> changed;
    if (generation.config.before != generation.config.after)
        changed.push_back("mediasvc.cfg");
    if (generation.script.before != generation.script.after)
        changed.push_back("kstop.ncf");
    return changed;
}

// A negative end slot stands for an open range: 1 and 8 give "1-8", 1 and -1 give "1-last".
std::string Slots(const ScsiDevice& device) {
    return std::to_string(device.beginSlot) + "-" +
           (device.endSlot < 0 ? std::string("last") : std::to_string(device.endSlot));
}

std::string Bool(bool value) {
    return value ? "true" : "false";
}

std::string JsonList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + JsonString(texts[i]);
    return out + "]";
}

// The kind decides which keys appear, so a consumer must not expect them all. A ChangerAndDrive
// has the changer, group and slot keys but no changer_scsi_id, while a standard drive has only
// scsi_id, kind and the group keys.
std::string DeviceJson(int id, const ScsiDevice& device) {
    std::string out =
        "{\"scsi_id\":" + std::to_string(id) + ",\"kind\":\"" + KindWord(device.kind) + "\"";
    if (IsChanger(device.kind) || InChanger(device.kind))
        out += ",\"changer_number\":" + std::to_string(device.changerNumber);
    if (IsChanger(device.kind))
        out += ",\"type\":" + (device.typeName.empty() ? "null" : JsonString(device.typeName)) +
               ",\"drives\":" + std::to_string(device.driveCount) +
               ",\"slots\":" + std::to_string(device.slotCount) +
               ",\"cleaning\":" + Bool(device.cleaningTape != 0);
    // Only a separate drive needs to point at its changer; for ChangerAndDrive the scsi_id already
    // names both.
    if (device.kind == DeviceKind::ChangerDrive)
        out += ",\"changer_scsi_id\":" + std::to_string(device.changerScsiId);
    if (IsDrive(device.kind))
        out += ",\"group\":" + JsonString(device.groupName) +
               ",\"group_number\":" + std::to_string(device.groupNumber);
    // Slots go out as raw numbers here, so an open range shows its negative end_slot where the
    // text form says "last".
    if (InChanger(device.kind))
        out += ",\"begin_slot\":" + std::to_string(device.beginSlot) +
               ",\"end_slot\":" + std::to_string(device.endSlot);
    return out + "}";
}

std::string ViewJson(const View& view) {
    // An unknown server gets a short object without the keys below, so found has to be tested
    // before anything else is read.
    if (!view.found)
        return "{\"server\":" + JsonString(view.server) +
               ",\"found\":false,\"reason\":\"not a server that carries the backup server\"}";
    std::string out = "{\"server\":" + JsonString(view.server) + ",\"found\":true,\"home\":" +
                      (view.state.homePath.empty() ? "null" : JsonString(view.state.homePath)) +
                      ",\"backup_server_running\":" + Bool(view.running) + ",\"lock\":";
    // A null lock means free. An object whose fields are all null means held by an unrecorded
    // holder, so a consumer must test the lock itself and not its workstation.
    if (!view.lock)
        out += "null";
    else if (!view.lock->known)
        out += "{\"workstation\":null,\"process\":null,\"this_workstation\":null,\"since\":null}";
    else
        out += "{\"workstation\":" + JsonString(view.lock->workstation) +
               ",\"process\":" + std::to_string(view.lock->process) +
               ",\"this_workstation\":" + Bool(view.lock->thisWorkstation) +
               ",\"since\":" + JsonString(view.lock->since) + "}";
    out += ",\"unfinished_config\":";
    if (view.recovery.found == RecoveryReport::Found::Nothing)
        out += "null";
    else
        out += std::string("{\"state\":\"") + RecoveryWord(view.recovery.found) +
               "\",\"can_finish\":" + Bool(view.recovery.canFinish) +
               ",\"can_undo\":" + Bool(view.recovery.canUndo) +
               ",\"files\":" + JsonList(view.recovery.files) + "}";
    out += ",\"devices\":[";
    // The id can't decide the comma, because free ids are skipped. With only ids 2 and 5 in use,
    // the flag puts one comma, before 5.
    bool first = true;
    for (int id = 0; id < scsiIdCount; ++id) {
        const ScsiDevice& device = view.state.devices[id];
        if (device.kind == DeviceKind::None)
            continue;
        out += (first ? "" : ",") + DeviceJson(id, device);
        first = false;
    }
    out += "],\"generations\":[";
    // The returns key is always present but carries a number only for a restore; for other kinds
    // it is null.
    for (size_t i = 0; i < view.generations.size(); ++i) {
        const Generation& generation = view.generations[i];
        out += (i ? ",{" : "{") + std::string("\"number\":") + std::to_string(generation.number) +
               ",\"kind\":\"" + GenerationKindWord(generation.kind) +
               "\",\"time\":" + JsonString(generation.time) +
               ",\"workstation\":" + JsonString(generation.workstation) +
               ",\"finished\":" + Bool(generation.finished) + ",\"returns\":" +
               (generation.kind == Generation::Kind::Restore ? std::to_string(generation.returns)
                                                             : std::string("null")) +
               ",\"changed\":" + JsonList(ChangedByGeneration(generation)) + "}";
    }
    return out + "],\"generations_readable\":" + Bool(view.generationsReadable) + "}";
}

// Builds the line in pieces chosen by kind. A changer drive at id 3 might read "SCSI id 3: changer
// drive of changer 1 (SCSI id 2), group DAILY (1), slots 1-last".
std::string DeviceLine(int id, const ScsiDevice& device) {
    std::string line = "SCSI id " + std::to_string(id) + ": " + KindWord(device.kind);
    // The number follows straight on the kind word, giving "changer 1" or "changer and drive 1".
    if (IsChanger(device.kind))
        line += " " + std::to_string(device.changerNumber) + ", " +
                (device.typeName.empty() ? std::string("no known model") : device.typeName) + ", " +
                std::to_string(device.driveCount) + " drive(s), " +
                std::to_string(device.slotCount) + " slots, " +
                (device.cleaningTape ? "a cleaning cartridge" : "no cleaning cartridge");
    if (device.kind == DeviceKind::ChangerDrive)
        line += " of changer " + std::to_string(device.changerNumber) + " (SCSI id " +
                std::to_string(device.changerScsiId) + ")";
    if (IsDrive(device.kind))
        line += ", group " + device.groupName + " (" + std::to_string(device.groupNumber) + ")";
    if (InChanger(device.kind))
        line += ", slots " + Slots(device);
    return line;
}

void PrintView(const View& view) {
    // Each line carries the server's name, so the output of several servers can be told apart or
    // filtered.
    auto print = [&](const std::string& text) { PrintLine(view.server + ": " + text); };
    if (!view.found) {
        print("not a server that carries the backup server");
        return;
    }
    print("home " + (view.state.homePath.empty() ? std::string("(none)") : view.state.homePath));
    print(std::string("backup server ") + (view.running ? "running" : "not running"));
    if (!view.lock)
        print("configuration lock free");
    else if (!view.lock->known)
        print("configuration lock held (the server keeps no record of the holder)");
    else
        print("configuration lock held by " + view.lock->workstation +
              (view.lock->thisWorkstation ? " (this one, process " : " (process ") +
              std::to_string(view.lock->process) + ") since " + view.lock->since);
    // One line gives the state, then one line follows for each file. Whether the run can be
    // finished or undone is shown in the JSON form only.
    if (view.recovery.found != RecoveryReport::Found::Nothing) {
        print(std::string("cut-off Config: ") + RecoveryWord(view.recovery.found));
        for (const std::string& file : view.recovery.files)
            print("cut-off Config: " + file);
    }
    bool any = false;
    for (int id = 0; id < scsiIdCount; ++id) {
        if (view.state.devices[id].kind == DeviceKind::None)
            continue;
        print(DeviceLine(id, view.state.devices[id]));
        any = true;
    }
    if (!any)
        print("no drives or changers configured");
    // Comes before the list, as a warning that the generations below may not be all there are.
    if (!view.generationsReadable)
        print("generations: a record cannot be read");
    // Keeps the order ReadServer sorted into, newest first. A restore that changed both files
    // reads "generation 4: restore to before 2, TIME, WORKSTATION, changed mediasvc.cfg
    // kstop.ncf".
    for (const Generation& generation : view.generations) {
        std::string line = "generation " + std::to_string(generation.number) + ": " +
                           GenerationKindWord(generation.kind);
        if (generation.kind == Generation::Kind::Restore)
            line += " to before " + std::to_string(generation.returns);
        line += ", " + generation.time + ", " + generation.workstation;
        const std::vector<std::string> changed = ChangedByGeneration(generation);
        // The first name brings the word "changed" with it, so an empty list adds nothing.
        for (size_t i = 0; i < changed.size(); ++i)
            line += (i ? " " : ", changed ") + changed[i];
        if (!generation.finished)
            line += ", undone";
        print(line);
    }
}

} // namespace

// Finds the servers once, turns the names into targets, then reads and prints one target at a
// time. The result is unattendedAllConfigured only when each target was found; a lock held, a
// cut-off Config or unreadable generations do not alter it.
int ShowServers(const std::vector<std::string>& names, bool json) {
    // Discovery takes a prompter, and a view has no response file to answer from, so an empty one
    // stands in.
    ResponseFile none;
    ResponsePrompter prompter(none);
    // Has to come before discovery, so that text printed from there on stays out of the JSON lines
    // on standard output.
    if (json)
        PrintTextOnStandardError();
    std::vector<std::string> found;
    if (FindBackupServers(prompter, found) == 0) {
        FlushLines();
        return unattendedServerStopped;
    }
    std::vector<std::string> targets;
    // "*" is expanded where it stands and repeats are kept: with ENG found, asking for "*" and
    // "ENG" shows ENG twice.
    for (const std::string& name : names) {
        if (name == "*")
            targets.insert(targets.end(), found.begin(), found.end());
        else
            targets.push_back(name);
    }
    bool all = true;
    for (const std::string& target : targets) {
        View view;
        // A known server is shown under the name ServerNamed returns, an unknown one under the
        // name as it was asked for.
        const std::optional<std::string> known = ServerNamed(found, target);
        view.server = known.value_or(target);
        view.found = known.has_value();
        // A missing server only changes the final result; the targets after it are still read and
        // shown.
        all = all && view.found;
        if (view.found)
            ReadServer(view);
        if (json) {
            std::printf("%s\n", ViewJson(view).c_str());
            // Flushed for each server, so a consumer on a pipe gets the line before the next
            // server is read.
            std::fflush(stdout);
        } else {
            PrintView(view);
        }
    }
    FlushLines();
    return all ? unattendedAllConfigured : unattendedServerStopped;
}
