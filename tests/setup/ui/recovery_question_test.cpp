// The question about a run cut off on a server comes when that server is chosen, over the
// Changer Setup dialog: for the first server, once the dialog that loaded it is shown; for a
// server chosen later, at once. The server is read again after the answer.
#include "setup/ui/changer_setup_dialog.h"
#include "tests/setup/ui/cut_off_fixture.h"
#include "tests/support/temp_folder.h"

#include "platform/win/automation/automation.h"
#include "platform/win/user/window.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const char* const snapshot = "close\nanswer no\n";
const char* const closeDialog = "close\nanswer yes\n";
const std::string finish = "answer yes The last Config on this server was cut off before it "
                           "finished: server SALES\n"
                           "answer ok The Config that was cut off is finished\n";

struct Seen {
    std::string server;
    std::string groupAt4; // the group name of the changer drive at SCSI id 4
};

class RecoveryProbe : public ChangerSetupDialog {
public:
    RecoveryProbe() : ChangerSetupDialog(nullptr) {}
    bool OnInitDialog() override {
        const bool focus = ChangerSetupDialog::OnInitDialog();
        atInit = See();
        win::GetWindowRect(GetSafeHwnd(), &placed);
        return focus;
    }
    void OnClose() override {
        closes.push_back(See());
        ChangerSetupDialog::OnClose();
    }
    Seen See() const { return {State().serverName, State().devices.entries[4].groupName}; }

    Seen atInit;
    win::RECT placed{};
    std::vector<Seen> closes;
};

// Where line is in the transcript (its size when it is not there).
size_t Find(const Strings& transcript, const std::string& start) {
    return std::find_if(transcript.begin(), transcript.end(),
                        [&](const std::string& line) { return line.rfind(start, 0) == 0; }) -
           transcript.begin();
}

class RecoveryQuestion : public test_support::CutOffRunTest {
protected:
    Strings Run(RecoveryProbe& dialog, const std::string& script) {
        win::automation::StartScript(script);
        EXPECT_EQ(2, dialog.DoModal());
        const Strings transcript = win::automation::FinishScript();
        EXPECT_FALSE(win::automation::Error()) << *win::automation::Error();
        return transcript;
    }
};

} // namespace

// The first server is loaded while the dialog is made, as it stands; the question comes once the
// dialog is on the screen (behind the box in the picture taken with the box), and the server is
// read again after it.
TEST_F(RecoveryQuestion, ForTheFirstServerItComesOnceTheDialogIsShown) {
    CutOff();
    TempFolder pictures("pictures");
    const std::string picture = pictures.Path() + "/question.png";
    RecoveryProbe dialog;
    const Strings transcript =
        Run(dialog, "screenshot " + picture + "\n" + finish + snapshot + closeDialog);
    EXPECT_EQ("SALES", dialog.atInit.server);
    EXPECT_EQ("CHGA", dialog.atInit.groupAt4);
    const size_t open = Find(transcript, "dialog 1001 open");
    const size_t question = Find(transcript, "message 0x24 The last Config on this server");
    ASSERT_LT(question, transcript.size()) << testing::PrintToString(transcript);
    EXPECT_LT(open, question);
    EXPECT_EQ(question + 1, Find(transcript, "message 0x40 The Config that was cut off"));

    const QImage screen(QString::fromStdString(picture));
    ASSERT_FALSE(screen.isNull());
    // The dialog's frame, outside the box centred over it: painted, not the empty screen.
    for (const auto& [x, y] : {std::pair{dialog.placed.left + 2, dialog.placed.top + 2},
                               std::pair{dialog.placed.right - 3, dialog.placed.bottom - 3}})
        EXPECT_NE(qRgb(0, 0, 0), screen.pixel(x, y) | 0xFF000000u) << x << "," << y;

    ASSERT_EQ(2u, dialog.closes.size());
    EXPECT_EQ("CHGX", dialog.closes[0].groupAt4);
    ExpectFinished();
}

// A server chosen later: the question at once, on the choice; the first server had none.
TEST_F(RecoveryQuestion, ForAServerChosenLaterItComesAtOnce) {
    CutOff(true);
    RecoveryProbe dialog;
    const Strings transcript = Run(dialog, std::string(snapshot) + "select 1001 SALES\n" + finish +
                                               snapshot + closeDialog);
    EXPECT_EQ("ENG", dialog.atInit.server);
    ASSERT_EQ(3u, dialog.closes.size());
    EXPECT_EQ("ENG", dialog.closes[0].server);
    EXPECT_EQ("SALES", dialog.closes[1].server);
    EXPECT_EQ("CHGX", dialog.closes[1].groupAt4);
    const size_t question = Find(transcript, "message 0x24 The last Config on this server");
    ASSERT_LT(question, transcript.size()) << testing::PrintToString(transcript);
    // After the first snapshot's close question, which the script answered No.
    EXPECT_LT(Find(transcript, "message 0x24 Changer setup has not been completed"), question)
        << testing::PrintToString(transcript);
    ExpectFinished();
}
