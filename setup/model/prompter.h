// The questions the program asks the administrator while it works: message boxes, the drive
// group dialog and the wait box. The Changer Setup dialog answers them with real windows; code
// below the dialog asks through this interface and never sees a window.
#pragma once

#include "setup/model/config_changes.h"
#include "setup/model/scsi_device_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Prompter {
public:
    virtual ~Prompter() = default;

    // The messages, each by the number of its text in the resource library (its caption is
    // string 1001). Stop: a step cannot go on, and says why. Inform: a word the administrator
    // acknowledges. Warn: the run went on, but something is left for the administrator to do.
    // Ask: a question, true for Yes.
    virtual void Stop(uint16_t textId) = 0;
    virtual void Inform(uint16_t textId) = 0;
    virtual void Warn(uint16_t textId) = 0;
    virtual bool Ask(uint16_t textId) = 0;
    // Stop with the text's "%s" filled in from inserts, in order (message_inserts.h). A
    // prompter that shows no texts may leave it to Stop.
    virtual void StopWith(uint16_t textId, const std::vector<std::string>& inserts) {
        (void)inserts;
        Stop(textId);
    }
    // Inform, Warn and Ask with the text's "%s" filled in, the same way.
    virtual void InformWith(uint16_t textId, const std::vector<std::string>& inserts) {
        (void)inserts;
        Inform(textId);
    }
    virtual void WarnWith(uint16_t textId, const std::vector<std::string>& inserts) {
        (void)inserts;
        Warn(textId);
    }
    virtual bool AskWith(uint16_t textId, const std::vector<std::string>& inserts) {
        (void)inserts;
        return Ask(textId);
    }

    // The Tape Drive Configuration dialog for a standard group whose line names no ids: by SCSI
    // id, 1 for each id the administrator ticked. The ids marked held belong to other entries of
    // the table and are not offered.
    virtual std::array<int16_t, scsiIdCount>
    AskDriveIds(const std::string& groupName, const std::array<bool, scsiIdCount>& heldIds) = 0;

    // The preview of what a Config run or a restore will do on the server, before it does it:
    // true to go on (Continue), false to stop with nothing changed (Cancel).
    virtual bool ShowPreview(const ConfigPreview& preview) = 0;

    // The wait box while a run's files are written and put in place: shown and painted before,
    // taken down after.
    virtual void ShowWaitBox() = 0;
    virtual void HideWaitBox() = 0;
    // The wait box's gauge: done out of total, while the box is shown. A prompter without a box
    // leaves it.
    virtual void ShowProgress(uint64_t done, uint64_t total) {
        (void)done;
        (void)total;
    }
    // The preview a run showed, handed over when the run ends whatever it came to: moved, since
    // the run needs it no more. A prompter that keeps nothing of it drops it.
    virtual void KeepPreview(ConfigPreview&& preview) { (void)preview; }
};

// A run's preview shown through the prompter, and handed to its KeepPreview when this goes (at
// the run's end, by whichever return): the texts of a megabyte's configuration held once.
class ShownPreview {
public:
    ShownPreview(Prompter& prompter, ConfigPreview& preview)
        : prompter(prompter), preview(preview) {}
    ShownPreview(const ShownPreview&) = delete;
    ShownPreview& operator=(const ShownPreview&) = delete;
    ~ShownPreview() {
        if (shown)
            prompter.KeepPreview(std::move(preview));
    }
    // As Prompter::ShowPreview.
    bool Show() {
        shown = true;
        return prompter.ShowPreview(preview);
    }

private:
    Prompter& prompter;
    ConfigPreview& preview;
    bool shown = false;
};
