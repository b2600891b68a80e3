// The program's entry point: the window layer runs the program's application object.
#include "platform/win/user/app.h"

int main(int argc, char** argv) {
    return win::RunApplication(argc, argv);
}
