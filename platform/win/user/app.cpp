// The application object, the entry point's body and the process's end.
#include "platform/win/user/app.h"

#include "platform/win/user/dialog.h"
#include "platform/win/user/player_p.h"
#include "platform/win/user/window_p.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <cstdlib>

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

} // namespace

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

void ExitProcess(int status) {
    std::exit(detail::CurrentPlayer().FinishProcess(status));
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
    if (std::getenv("UI_SCRIPT") && !HasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    QApplication application(qtArgc, argv);
    SetUpLook();
    if (!detail::CurrentPlayer().StartProcess())
        return detail::CurrentPlayer().FinishProcess(3);
    App* app = App::Current();
    if (!app)
        return detail::CurrentPlayer().FinishProcess(255);
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    app->SetCommandLine(line);
    if (!app->InitInstance())
        return detail::CurrentPlayer().FinishProcess(255); // the class library's failure status, -1
    // The run loop: with no main window it quits as soon as it starts.
    QCoreApplication::processEvents();
    int status = app->ExitInstance();
    return detail::CurrentPlayer().FinishProcess(status);
}

} // namespace win
