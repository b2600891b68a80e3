// The application object, the entry point's body and the process's end.
#include "platform/win/user/app.h"

#include "platform/win/kernel/command_words.h"
#include "platform/win/kernel/text.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/player_p.h"
#include "platform/win/user/window_p.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace win {

namespace {

App* current = nullptr;

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Qt's own widgets (the drop-down lists, the help window) in the plain grey of the dialogs.
void SetUpLook() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    QColor grey(192, 192, 192);
    palette.setColor(QPalette::Window, grey);
    palette.setColor(QPalette::Button, grey);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    QApplication::setPalette(palette);
    QApplication::setFont(detail::SystemFont());
}

// Qt's messages while the window system starts: held back, since a platform that cannot start
// ends in Qt's abort with advice that does not fit ("reinstalling the application"); the
// program says what is wrong and how to get a display instead.
struct Startup {
    std::vector<std::string> notes;
    QtMessageHandler previous = nullptr;
    std::string program = "setup";
};

Startup& TheStartup() {
    static Startup startup;
    return startup;
}

[[noreturn]] void NoDisplay() {
    Startup& startup = TheStartup();
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::string reason = "no Qt platform could start";
    if (!HasDisplay() && !platform) {
        reason = "DISPLAY is not set";
    } else {
        for (const std::string& note : startup.notes)
            if (note.find("display") != std::string::npos ||
                note.find("plugin") != std::string::npos) {
                reason = note;
                break;
            }
        if (platform)
            reason += std::string(" (QT_QPA_PLATFORM=") + platform + ")";
    }
    const char* program = startup.program.c_str();
    std::fprintf(stderr,
                 "%s: no usable display: %s.\n"
                 "%s: start it on a desktop, under a virtual display (xvfb-run -a %s), or with "
                 "QT_QPA_PLATFORM=offscreen and a UI_SCRIPT to play.\n",
                 program, reason.c_str(), program, program);
    std::fflush(stderr);
    std::_Exit(kNoDisplayStatus);
}

// Qt's note that XDG_RUNTIME_DIR is unset (as under cron or sudo) says nothing the user can act
// on: the fallback folder it takes serves the program as well.
bool IsRuntimeFolderNote(const QString& message) {
    return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

QtMessageHandler& PassedMessages() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void RunMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && IsRuntimeFolderNote(message))
        return;
    PassedMessages()(type, context, message);
}

void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Startup& startup = TheStartup();
    if (type == QtFatalMsg)
        NoDisplay();
    if (IsRuntimeFolderNote(message))
        return;
    if (type == QtDebugMsg) {
        if (startup.previous)
            startup.previous(type, context, message);
        return;
    }
    startup.notes.push_back(message.toStdString());
}

// Starts Qt's application object, or ends the program with the reason when it cannot.
void StartWindowSystem(int& argc, char** argv, std::optional<QApplication>& application) {
    Startup& startup = TheStartup();
    if (argv[0] && *argv[0]) {
        std::string name = argv[0];
        startup.program = name.substr(name.find_last_of('/') + 1);
    }
    startup.previous = qInstallMessageHandler(StartupMessages);
    application.emplace(argc, argv);
    PassedMessages() = startup.previous;
    qInstallMessageHandler(RunMessages);
    for (const std::string& note : startup.notes)
        startup.previous(QtWarningMsg, QMessageLogContext(), QString::fromStdString(note));
    startup.notes.clear();
}

} // namespace

std::optional<int> App::AnswerCommandLine(const std::vector<std::string>&) {
    return std::nullopt;
}

App::App() : instance(kProgramInstance) {
    current = this;
}

App::~App() {
    if (current == this)
        current = nullptr;
}

bool App::InitInstance() {
    return true;
}
int App::ExitInstance() {
    return 0;
}

void App::SetDialogBkColor(COLORREF background, COLORREF text) {
    win::SetDialogBkColor(background, text);
}

App* App::Current() {
    return current;
}

namespace {

int FinishWithPlayer(int status) {
    return detail::CurrentPlayer().FinishProcess(status);
}

// Set while static objects are made, so that every end of a program with windows completes its
// transcript.
[[maybe_unused]] const bool finisherSet = (SetProcessFinisher(FinishWithPlayer), true);

} // namespace

bool HasWindowSystem() {
    return qApp != nullptr;
}

void EnsureWindowSystem() {
    if (qApp)
        return;
    if (!HasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "program";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    SetUpLook();
}

int RunApplication(int argc, char** argv) {
    if (argc > 0)
        SetCommandName(argv[0]);
    // A script that nothing would play leaves the program waiting for a user who is not there.
    if ((std::getenv("UI_SCRIPT") || std::getenv("UI_TRANSCRIPT")) && !detail::PlayerInstalled()) {
        std::fprintf(stderr, "error: UI_SCRIPT or UI_TRANSCRIPT is set, but this program's entry "
                             "point installs no automation player\n");
        return 3;
    }
    App* app = App::Current();
    if (app) {
        if (std::optional<int> status = app->AnswerCommandLine({argv + 1, argv + argc}))
            return *status;
    }
    // The host's arguments are UTF-8; the program's command line is ANSI text like every path
    // it passes on (a source folder named with a letter outside ASCII included).
    // Arguments with blanks are quoted, so that a path with a blank stays one word.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(AnsiFromUtf8(argv[i]));
    if (app)
        app->SetCommandLine(JoinCommandLine(arguments));
    const bool script = std::getenv("UI_SCRIPT") != nullptr;
    // A run that shows nothing starts no window system: a display that is gone cannot stop it,
    // and it loads no fonts.
    const bool headless = !script && app && !app->NeedsDisplay();
    if (script && !HasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    std::optional<QApplication> application;
    if (!headless) {
        StartWindowSystem(qtArgc, argv, application);
        SetUpLook();
    }
    if (!detail::CurrentPlayer().StartProcess())
        return detail::CurrentPlayer().FinishProcess(3);
    if (!app)
        return detail::CurrentPlayer().FinishProcess(255);
    if (!app->InitInstance())
        return detail::CurrentPlayer().FinishProcess(255); // the class library's failure status, -1
    // The run loop: with no main window it quits as soon as it starts.
    if (qApp)
        QCoreApplication::processEvents();
    int status = app->ExitInstance();
    return detail::CurrentPlayer().FinishProcess(status);
}

} // namespace win
