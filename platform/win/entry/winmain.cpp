// The program's entry point: the window layer runs the program's application object, with the
// automation player installed.
#include "platform/win/automation/automation.h"
#include "platform/win/user/app.h"

int main(int argc, char** argv) {
    win::automation::Install();
    return win::RunApplication(argc, argv);
}
