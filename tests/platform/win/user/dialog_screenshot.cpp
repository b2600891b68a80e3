// Opens a dialog of the resource library (template 1001 unless named) as a real window and
// saves a picture of it: dialog_screenshot OUT.png [TEMPLATE]. Runs offscreen without a display.
#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/capture.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/app.h"
#include "platform/win/user/controls.h"
#include "platform/win/user/dialog.h"
#include "tests/platform/win/sample_templates.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Loads the resource library if it can, builds the dialog from its template or from a built-in
// value, fills in sample state and saves the window as a picture. The window system starts before
// any window call, and the resource handle is set before a Dialog looks its template up. Progress
// and errors go to stderr. The exit code is 2 without an output name, 1 when the dialog cannot be
// created or the picture cannot be saved, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_screenshot OUT.png [TEMPLATE]\n");
        return 2;
    }
    int id = argc > 2 ? std::atoi(argv[2]) : 1001;
    win::EnsureWindowSystem();
    win::HINSTANCE library = win::LoadLibrary("HALVUI.DLL");
    // As in 16-bit Windows, a result below 32 is an error code and not a module, so a failed load
    // leaves the resource handle alone and the built-in values are used below.
    if (library >= 32)
        win::SetResourceHandle(library);
    tbkit::Startup(win::kProgramInstance);
    tbkit::SelectOption(9);
    win::SetDialogBkColor(win::RGB(192, 192, 192), win::RGB(0, 0, 0));
    std::unique_ptr<win::Dialog> dialog = std::make_unique<win::Dialog>(uint16_t(id));
    std::fprintf(stderr, "dialog %d from %s\n", id,
                 dialog->Template() ? "HALVUI.DLL" : "the built-in template values");
    if (!dialog->Template()) {
        // Without the resource library: the same templates as values.
        win::DialogTemplate t = id == 2001   ? win::testing::DriveGroupTemplate()
                                : id == 3001 ? win::testing::WaitBoxTemplate()
                                             : win::testing::ChangerSetupTemplate();
        dialog = std::make_unique<win::Dialog>(t, uint16_t(id));
    }
    if (!dialog->Create()) {
        std::fprintf(stderr, "dialog %d cannot be created\n", id);
        return 1;
    }
    win::ShowWindow(dialog->GetSafeHwnd(), win::SW_SHOW);
    // The number 1001 names both this dialog and the first combo box in it.
    if (id == 1001) {
        win::ComboBox servers;
        servers.Attach(dialog->GetDlgItem(1001));
        servers.AddString("SALES");
        servers.SetCurSel(0);
        win::ComboBox types;
        types.Attach(dialog->GetDlgItem(1002));
        types.AddString("<No Type Specified>");
        types.SetCurSel(0);
        for (int field = 1005; field <= 1013; ++field)
            tbkit::SetIntValue(dialog->GetDlgItem(field), 0);
        for (int control : {1003, 1004, 1005, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1006,
                            1007, 1008, 1009, 1010, 1011, 1012, 1013})
            win::EnableWindow(dialog->GetDlgItem(control), false);
    }
    tbkit::SetupDialog(dialog->GetSafeHwnd());
    // A fixed number of passes lets queued layout and paint work run before the picture is taken;
    // an event loop would wait for someone to close the dialog.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (!win::SaveWindowImage(dialog->GetSafeHwnd(), argv[1])) {
        std::fprintf(stderr, "cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
