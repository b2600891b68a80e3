// The entry point of a program that runs on the network workstation. The NetWare client starts
// first, as the requester is loaded before any program: the drive table, the current drive and
// the connections exist before the program's start-up reads its current directory. It starts
// here and not while static objects are built, so that its complaint about a bad workstation
// file reaches standard error and the program then runs without a network.
#include "platform/netware/client.h"
#include "platform/win/automation/automation.h"
#include "platform/win/user/app.h"

int main(int argc, char** argv) {
    win::automation::Install();
    netware::Startup();
    return win::RunApplication(argc, argv);
}
