// The whole job on the servers, without a window: the working state (the chosen server, its SCSI
// device table, the changer being described) and, as calls, what an administrator does with it.
// The Changer Setup dialog is a view of one; the unattended commands and the tests drive one the
// same way. Its questions go to the prompter it is given, in meanings (stop, inform, ask).
//
// After every run that may have changed the server's files (a Config or a restore that went past
// its confirmation, whether it then succeeded, was refused or failed), the server is read again
// by the same load as a choice of server, so that the table held is the one the server holds. A
// run that stopped before its first change of the configuration (the server's lock not taken,
// the home folder not reached, its backup not made) leaves the table as it was.
#pragma once

#include "setup/model/config_changes.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ResponseFile;
struct RecoveryReport;
enum class RecoveryRule;

// What became of an id the administrator picked from an editor's list.
enum class IdChoice {
    Taken,
    NotOffered, // the list does not offer it (in use, or the drives share the changer's id)
    Declined,   // No to the question before id 6 or 7
};

class ChangerSetup {
public:
    explicit ChangerSetup(Prompter& prompter);
    ChangerSetup(const ChangerSetup&) = delete;
    ChangerSetup& operator=(const ChangerSetup&) = delete;
    ~ChangerSetup();

    // The working state, to be shown.
    const SetupState& State() const { return state; }

    // Record mode: from now on the work is kept in record as the response file that repeats it
    // (nullptr: not kept). A choice of server starts it afresh; a reload keeps it.
    void RecordInto(ResponseFile* record);

    // How a choice of server puts right a Config that was cut off on it: the dialog asks (the
    // default), the unattended commands undo, a preview only reports (config_recovery.h).
    void SetRecoveryRule(RecoveryRule rule);
    // What a cut-off Config left on the chosen server, without changing anything.
    RecoveryReport InspectRecovery() const;

    // The servers that carry the backup server, in bindery order; 0 after message 1023.
    int16_t FindServers(std::vector<std::string>& names);
    // Makes name the server worked on: its home directory, message 1024 when its backup server
    // runs, a Config cut off there put right by the recovery rule, its configuration read into a
    // fresh table, the editor reset.
    void ChooseServer(const std::string& name);
    // The chosen server read again by the same load, the record kept.
    void ReloadServer();
    // No server chosen.
    void ForgetServer();
    // How many loads of a server there have been: a view redraws when it changes.
    uint32_t Loads() const { return loads; }

    // The changer editor. A type (1 to the catalogue's size) with its defaults: no cleaning
    // cartridge, its most drives, no ids, each row's default slot range; 0 resets the editor.
    void SelectType(int16_t typeIndex);
    void SetCleaning(bool cleaning);
    void SetDriveCount(int16_t count);
    // The ids the Changer SCSI ID list and a drive's list offer now.
    std::vector<uint8_t> OfferedChangerIds() const;
    std::vector<uint8_t> OfferedDriveIds() const;
    // The changer's id: taken when offered and, for 6 or 7, confirmed. Drives that share the
    // changer's id take it too; a drive that held it loses it.
    IdChoice ChooseChangerId(uint8_t id);
    IdChoice ChooseDriveId(int row, uint8_t id);
    void ClearDriveId(int row);
    void SetGroupName(int row, const std::string& name);
    // Ignored for a type with one drive, which serves all slots.
    void SetSlots(int row, int16_t beginSlot, int16_t endSlot);
    // The editor as Reset leaves it.
    void ResetEditor();
    bool IsChangerPending() const { return state.typeIndex > 0; }

    // Add: 0 when the described changer is in the table (the editor reset), else the number of
    // the message that refused it, shown.
    uint16_t Add();
    // Clear: every changer of the table removed.
    void Clear();

    // Question 1049 when a changer is described but not added: true to go on.
    bool ConfirmPendingChanger();
    // The server's checks (1028, 1029, 1024), then what a Config would do, made by the code that
    // then writes. False after a check's message; preview is filled otherwise.
    bool Preview(ConfigPreview& preview);
    // The Config run (RunConfig): 0 when the installation is done.
    int16_t Config();
    // The restore of the state before the last Config (RunRestore): 0 when restored.
    int16_t Restore();

    // The preview the last Config or restore showed (empty when it stopped before one). A
    // Config that returned 0 with a preview that changes nothing (ChangesNothing) wrote nothing.
    const ConfigPreview& LastPreview() const;
    // Whether the last run went past its confirmation and its first change of the server: a run
    // that stopped after that may have changed files (and put them back), one that stopped
    // before it changed nothing.
    bool RunReachedServer() const;

private:
    class Asker;

    void Load();
    // Reads the server again when the run went past its confirmation.
    void ReloadAfterRun();

    SetupState state;
    std::unique_ptr<Asker> asker;
    ResponseFile* record = nullptr;
    uint32_t loads = 0;
    RecoveryRule recoveryRule;
};
