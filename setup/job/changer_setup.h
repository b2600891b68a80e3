// The whole job on the servers, without a window: the working state (the chosen server, its SCSI
// device table, the changer being described) and, as calls, what an administrator does with it.
// The Changer Setup dialog is a view of one; the unattended commands and the tests drive one the
// same way. Its questions go to the prompter it is given, in meanings (stop, inform, ask).
//
// After a run that changed the server's files (a Config or a restore that was done, or one that
// failed and could not put everything back), the server is read again by the same load as a
// choice of server, so that the table held is the one the server holds. A run that changed
// nothing leaves the table and the editor as the administrator left them.
#pragma once

#include "setup/install/config_run.h"
#include "setup/install/restore_run.h"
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
    // When a choice of server puts right what a run cut off there left: at once, before the
    // server's configuration is read, or when the view asks for it (RecoverChosenServer), so
    // that the question comes over a window that is shown.
    enum class Recovery { AtChoice, Later };
    // Makes name the server worked on: its home directory, message 1024 when its backup server
    // runs, a run cut off there put right by the recovery rule, its configuration read into a
    // fresh table, the editor reset.
    void ChooseServer(const std::string& name, Recovery recovery = Recovery::AtChoice);
    // The chosen server holds a cut-off run's record that its choice left for later.
    bool RecoveryPending() const { return recoveryPending; }
    // What the choice left for later put right now, by the recovery rule; when that took the
    // record away (the run finished or undone), the server's configuration is read again.
    void RecoverChosenServer();
    // 0, or the message (shown) with which the chosen server's recovery left a cut-off run's
    // record standing, by a rule that acts: a Config or restore there would refuse on it again.
    uint16_t RecoveryRefusal() const { return recoveryRefusal; }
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
    // The Config run (RunConfig), or with previewOnly its preview: what became of it. The server
    // is read again after it changed (see ReportRuns).
    RunOutcome Config(const ConfigRequest& request = {});
    // The restore of the state before the last Config, or before the generation the request
    // names, or its preview (RunRestore): what became of it.
    RunOutcome Restore(const RestoreRequest& request = {});

    // For a caller that reports each run and is then done with its server (the unattended runs):
    // the previews are kept for LastPreview, and a server a run left done is not read again (a
    // broken one still is, so that the choice puts it right). A dialog keeps no preview (a
    // megabyte's configuration is not held twice until its next run) and shows every server as
    // its run left it.
    void ReportRuns();
    // The preview the last Config or restore showed (empty when it stopped before one, or when
    // previews are not kept).
    const ConfigPreview& LastPreview() const;
    // The same moved out to the caller, which keeps its texts: LastPreview is empty after.
    ConfigPreview TakeLastPreview();

private:
    class Asker;

    void Load(Recovery recovery);
    void Recover();
    void LoadTable();
    // Reads the server again when the run changed it.
    void ReloadAfterRun(RunOutcome outcome);

    SetupState state;
    std::unique_ptr<Asker> asker;
    ResponseFile* record = nullptr;
    uint32_t loads = 0;
    RecoveryRule recoveryRule;
    bool recoveryPending = false;
    uint16_t recoveryRefusal = 0;
};
