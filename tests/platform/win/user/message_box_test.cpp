// Message boxes answered by the automation, the transcript, and the script errors, in-process
// and as a whole program's exit status.
#include "platform/win/user/message_box.h"
#include "tests/platform/win/test_dialog.h"
#include "tests/platform/win/window_test_env.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace win::testing {
namespace {

// Each case plays a script of one line. No dialog is running, so the box itself takes that line,
// returns the button it names and leaves one transcript line of the form "message STYLE TEXT ->
// BUTTON".
TEST(MessageBoxes, TheScriptAnswersAndTheTranscriptShowsTheBox) {
    struct Case {
        UINT style;
        const char* answer;
        int result;
    };
    // The words after the button are compared with the start of the box's text, so "Really" fits
    // "Really?". Style 0x24 offers yes and no, the other two ok. In the last case script and
    // transcript write the box's line break as a backslash and an n.
    for (Case c : {Case{0x24, "answer yes", IDYES}, Case{0x24, "answer no Really", IDNO},
                   Case{0x10, "answer ok", IDOK}, Case{0x40, "answer ok Line\\nTwo", IDOK}}) {
        SCOPED_TRACE(c.answer);
        automation::StartScript(std::string(c.answer) + "\n");
        int result = MessageBox(nullptr, c.style == 0x40 ? "Line\nTwo" : "Really?", "T", c.style);
        std::vector<std::string> transcript = automation::FinishScript();
        EXPECT_FALSE(automation::Error());
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(transcript.size(), 1u);
        char style[8];
        std::snprintf(style, sizeof style, "0x%x", c.style);
        std::string word = c.result == IDYES ? "yes" : c.result == IDNO ? "no" : "ok";
        std::string text = c.style == 0x40 ? "Line\\nTwo" : "Really?";
        EXPECT_EQ(transcript[0], "message " + std::string(style) + " " + text + " -> " + word);
    }
}

TEST(MessageBoxes, ABoxInsideADialogTakesTheNextLine) {
    TestDialog dialog;
    // Control 105 opens a box from its click handler, so the box takes the second line while the
    // dialog waits for the handler. The dialog then resumes with the third line: 109 gives the
    // beep and 108 the help entry. Clicks leave no entries of their own, and close ends the dialog
    // with 2, IDCANCEL.
    ScriptRun run = RunScript(dialog, "click 105\n"
                                      "answer yes Really?\\nSure\n"
                                      "click 109\n"
                                      "click 108\n"
                                      "close\n");
    EXPECT_FALSE(run.error) << *run.error;
    EXPECT_EQ(GetDlgItemText(nullptr, 106), ""); // the dialog is gone
    EXPECT_EQ(run.transcript, (std::vector<std::string>{
                                  "dialog 500 open",
                                  "message 0x24 Really?\\nSure? -> yes",
                                  "beep",
                                  "help setup.hlp 3",
                                  "dialog 500 end 2",
                              }));
    // 6 is IDYES: the answer came back from the nested box to the dialog's handler, not just into
    // the transcript.
    EXPECT_EQ(dialog.events[0], "asked 6");
}

// Each kind of script error ends the dialog (DoModal -1) with a reason that says what went wrong.
TEST(ScriptErrors, EachKindIsReportedClearly) {
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {"click 999\n", "line 1: dialog 500 has no control 999"},
        {"click 107\n", "line 1: control 107 of dialog 500 is disabled"},
        {"select 102 Delta\n", "line 1: combo box 102 has no item \"Delta\""},
        {"select 102 beta\n", "line 1: combo box 102 has no item \"beta\""},
        {"click 102\n", "line 1: control 102 is not a button"},
        {"type 105 x\n", "line 1: control 105 is not an edit field"},
        {"click 105\nclick 1\n",
         "line 2: message box \"Really?\\nSure?\" is shown where the script "
         "says \"click 1\""},
        {"answer ok\n", "line 1: \"answer ok\" but no message box is shown: dialog 500 waits"},
        {"click 105\nanswer yes Nope\n", "line 2: message box \"Really?\\nSure?\" does not begin "
                                         "with \"Nope\""},
        {"click 105\nanswer ok\n", "line 2: message box \"Really?\\nSure?\" has no ok button"},
        {"click 105\n", "the script ended while message box \"Really?\\nSure?\" waits"},
        {"# nothing\n\n", "the script ended while dialog 500 waits for input"},
        {"key enter\nclick 1\n", "line 2: left over when the program ended: \"click 1\""},
        {"press 1\n", "line 1: unknown command \"press\""},
        {"key space\n", "line 1: unknown key \"space\""},
        {"click one\n", "line 1: \"one\" is not a control id"},
        {"screenshot\n", "line 1: screenshot needs a file name"},
        {"screenshot /nonexistent-folder/shot.png\n",
         "line 1: cannot write the picture /nonexistent-folder/shot.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TestDialog dialog;
        ScriptRun run = RunScript(dialog, c.script);
        ASSERT_TRUE(run.error);
        // Only the beginning is compared, so an error may go on after the listed reason.
        EXPECT_EQ(run.error->substr(0, std::string(c.reason).size()), c.reason);
        EXPECT_EQ(run.transcript.back(), "error: " + *run.error);
        // In this one case Enter has already ended the dialog normally, and the error is found
        // only afterwards in the line left over, so DoModal does not return -1.
        if (std::string(c.script) != "key enter\nclick 1\n") {
            EXPECT_EQ(run.result, -1);
        }
    }
    // After an error the next script plays normally.
    TestDialog dialog;
    ScriptRun run = RunScript(dialog, "key enter\n");
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.result, IDOK);
}

TEST(ScriptScreenshots, APictureOfTheScreenAsItIsAtThatLine) {
    TempFolder scratch("shot");
    const std::string path = (scratch / "shot.png").string();
    TestDialog dialog;
    ScriptRun run = RunScript(dialog, "screenshot " + path + "\nkey enter\n");
    EXPECT_FALSE(run.error);
    EXPECT_NE(std::find(run.transcript.begin(), run.transcript.end(), "screenshot " + path),
              run.transcript.end());
    QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(picture.allGray()); // the dialog's frame and caption are in it
}

// The whole program: UI_SCRIPT plays, UI_TRANSCRIPT receives the lines, the exit status tells.
class ScriptedProgram : public ::testing::Test {
protected:
    // Declared before folder because members are initialised in this order and folder is taken
    // from scratch. Each test has its own fixture object and so its own folder.
    TempFolder scratch{"scripted"};
    const std::filesystem::path folder = scratch.Path();

    // Runs the program through the shell inside the scratch folder, where the relative script and
    // transcript names resolve. The display variables are removed, so the program has to manage
    // without a screen even when the tests run on a desktop. extraEnvironment stands among env's
    // NAME=VALUE words and must have that form.
    int Run(const std::string& script, const std::string& extraEnvironment = "") {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the program starts.
        std::ofstream(folder / "script.txt") << script;
        std::string command =
            "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
            "-u QT_QPA_PLATFORM UI_SCRIPT=script.txt UI_TRANSCRIPT=transcript.txt " +
            extraEnvironment + " '" SCRIPTED_DIALOG "' >/dev/null 2>&1";
        int status = std::system(command.c_str());
        // Exit statuses lie between 0 and 255, so -1 cannot be mistaken for one; it covers a shell
        // that was ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> Transcript() const {
        std::ifstream in(folder / "transcript.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(ScriptedProgram, PlaysTheScriptAndEndsWithStatusZero) {
    // The last line answers not the dialog but the closing box, which lists the dialog's events
    // and its result. Button 103 adds "BN_CLICKED 103 1" and Enter adds "OnOK", so the text given
    // with the answer is the start of that list.
    EXPECT_EQ(Run("click 103\nkey enter\nanswer ok BN_CLICKED 103 1\n"), 0);
    EXPECT_EQ(Transcript(), (std::vector<std::string>{
                                "dialog 500 open",
                                "dialog 500 end 1",
                                "message 0x40 BN_CLICKED 103 1\\nOnOK\\nresult 1 -> ok",
                            }));
}

TEST_F(ScriptedProgram, AScriptErrorEndsWithStatusThree) {
    struct Case {
        const char* script;
        const char* lastLine;
    };
    // In the second case Enter ends the dialog and the answer closes the events box, so nothing is
    // left to take the third line. That error turns the status from 0 into 3 although the dialog
    // ended normally.
    for (Case c : {Case{"click 4711\n", "error: line 1: dialog 500 has no control 4711"},
                   Case{"key enter\nanswer ok\nclose\n",
                        "error: line 3: left over when the program ended: \"close\""},
                   Case{"", "error: the script ended while dialog 500 waits for input"}}) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script), 3);
        std::vector<std::string> lines = Transcript();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine);
    }
}

TEST_F(ScriptedProgram, TheFatalExitEndsWithItsStatusAfterTheBox) {
    // Control 110 shows its box and then ends the program from inside the dialog. That is why the
    // transcript stops at two lines, the dialog's opening and the box, with no end of dialog 500
    // and no events box.
    EXPECT_EQ(Run("click 110\nanswer ok Failed\n"), 0);
    std::vector<std::string> lines = Transcript();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "message 0x2010 Failed ! -> ok");
    // Lines left over at the fatal exit are an error too.
    EXPECT_EQ(Run("click 110\nanswer ok\nkey enter\n"), 3);
}

TEST_F(ScriptedProgram, FailedStartUpEndsWith255) {
    // An empty script would give status 3 if the dialog came up and waited; 255 and an empty
    // transcript show that the failed start-up ended the program before that.
    EXPECT_EQ(Run("", "SCRIPTED_FAIL_INIT=1"), 255);
    EXPECT_TRUE(Transcript().empty());
}

TEST_F(ScriptedProgram, AMissingScriptIsAnError) {
    std::string command = "cd '" + folder.string() + "' && UI_SCRIPT=none.txt " +
                          "UI_TRANSCRIPT=transcript.txt QT_QPA_PLATFORM=offscreen '" SCRIPTED_DIALOG
                          "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(Transcript(), (std::vector<std::string>{
                                "error: cannot read the script none.txt: it does not exist"}));
}

// A script that is a pipe, a folder or far too large is refused at once with its reason.
TEST_F(ScriptedProgram, AScriptThatIsNoFileIsAnError) {
    ASSERT_EQ(0, ::mkfifo((folder / "pipe.txt").c_str(), 0600));
    std::filesystem::create_directory(folder / "folder.txt");
    std::ofstream(folder / "huge.txt") << "key enter\n";
    // The file starts with a valid script, so only its size can be the reason for refusal. The
    // size is 4294967296 bytes, which is 0 when cut to 32 bits, and so tests that the full size is
    // looked at. The cast matters: a 32-bit int cannot be shifted by 32.
    std::filesystem::resize_file(folder / "huge.txt", uintmax_t(1) << 32);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe.txt", "it is not a regular file (a pipe, a device or a socket)"},
        {"folder.txt", "it is a folder"},
        {"huge.txt", "it is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        // Nothing writes to the pipe, so a program that simply opened it for reading would hang.
        // timeout ends it after 10 seconds and exits with 124, which makes a hang show up as a
        // wrong status.
        std::string command = "cd '" + folder.string() + "' && UI_SCRIPT=" + c.name +
                              " UI_TRANSCRIPT=transcript.txt QT_QPA_PLATFORM=offscreen "
                              "timeout 10 '" SCRIPTED_DIALOG "' >/dev/null 2>&1";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3) << c.name;
        EXPECT_EQ(Transcript(), (std::vector<std::string>{"error: cannot read the script " +
                                                          std::string(c.name) + ": " + c.reason}));
    }
}

} // namespace
} // namespace win::testing

namespace win::testing {
namespace {

// Without a script the box is a real window: the keyboard answers it, and a task-modal box
// with no owner holds every other window of the program disabled meanwhile.
TEST(InteractiveBoxes, TaskModalDisablesTheOtherWindowsAndEnterAnswers) {
    TestDialog other;
    ASSERT_TRUE(other.Create());
    ShowWindow(other.GetSafeHwnd(), SW_SHOW);
    bool otherEnabledDuringBox = true;
    // Set before the box opens, because MessageBox does not return until it is answered; the timer
    // fires in the box's own event loop. The state has to be read before Enter is sent, as the
    // answer enables the window again.
    QTimer::singleShot(50, [&] {
        otherEnabledDuringBox = IsWindowEnabled(other.GetSafeHwnd());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
    });
    int result = MessageBox(nullptr, "Changer Setup Failed !", "Caption", 0x2010);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(otherEnabledDuringBox);
    EXPECT_TRUE(IsWindowEnabled(other.GetSafeHwnd()));
}

TEST(InteractiveBoxes, EscapeDoesNotAnswerAYesNoBox) {
    QTimer::singleShot(50, [] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &escape);
        // Escape is expected to leave the box open, and Alt+N then answers it; without this second
        // key the box would go on waiting.
        QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, "n");
        QApplication::sendEvent(QApplication::focusWidget(), &n);
    });
    EXPECT_EQ(MessageBox(nullptr, "Continue?", "Caption", 0x24), IDNO);
}

} // namespace
} // namespace win::testing

namespace win::testing {
namespace {

// "screenshot FILE" saves the screen where the program is: at a dialog's wait, and with a box
// shown before its answer; a file that cannot be written is a script error.
TEST(Screenshots, AreTakenAtTheDialogAndWithTheBoxShown) {
    TempFolder scratch("shots");
    const std::string& folder = scratch.Path();
    TestDialog dialog;
    // The first picture is taken at the dialog's wait. The click then opens the box, which plays
    // the second screenshot line while it is shown and goes on waiting. Only the answer closes it,
    // so the box's transcript entry comes after both pictures.
    ScriptRun run = RunScript(dialog, "screenshot " + folder +
                                          "/dialog.png\n"
                                          "click 105\n"
                                          "screenshot " +
                                          folder +
                                          "/box.png\n"
                                          "answer yes Really?\n"
                                          "close\n");
    EXPECT_FALSE(run.error) << *run.error;
    EXPECT_EQ(run.transcript, (std::vector<std::string>{
                                  "dialog 500 open",
                                  "screenshot " + folder + "/dialog.png",
                                  "screenshot " + folder + "/box.png",
                                  "message 0x24 Really?\\nSure? -> yes",
                                  "dialog 500 end 2",
                              }));
    QImage dialogPicture(QString::fromStdString(folder + "/dialog.png"));
    QImage boxPicture(QString::fromStdString(folder + "/box.png"));
    ASSERT_FALSE(dialogPicture.isNull());
    ASSERT_FALSE(boxPicture.isNull());
    EXPECT_FALSE(dialogPicture == boxPicture) << "the box is in the second picture";

    TestDialog other;
    ScriptRun bad = RunScript(other, "screenshot " + folder + "/missing/x.png\nclose\n");
    ASSERT_TRUE(bad.error);
    EXPECT_NE(std::string::npos, bad.error->find("cannot write the picture")) << *bad.error;
}

} // namespace
} // namespace win::testing
