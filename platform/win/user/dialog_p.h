// Inside the window layer: the record of a dialog window and its keyboard handling.
#pragma once

#include "platform/win/user/dialog.h"
#include "platform/win/user/toplevel_p.h"

#include <memory>
#include <vector>

namespace win::detail {

// What WM_CTLCOLOR carries in lParam: the control and its type. wParam is the DC.
struct CtlColorRequest {
    HWND control = nullptr;
    UINT type = 0;
};

class DialogImpl : public TopLevelImpl {
public:
    DialogImpl(uint32_t style, uint16_t templateId);
    ~DialogImpl() override;
    void Invalidate(bool erase) override;

    uint16_t templateId;
    bool logged = true; // dialog lines in the transcript (message boxes have none)
    std::vector<std::unique_ptr<WindowImpl>> controls; // template order
};

// Builds the window of a template (hidden). Null when a control class is not registered.
std::unique_ptr<DialogImpl> BuildDialogWindow(const DialogTemplate& dialogTemplate,
                                              uint16_t templateId, WindowImpl* owner);
// Asks WM_CTLCOLOR for the dialog and each control and applies the answers.
void AskColours(DialogImpl* dialog);
// Gives the focus to the first enabled, visible tab stop.
void FocusFirstTabStop(DialogImpl* dialog);

enum class DialogKey { Enter, Escape };
// The dialog's keyboard handling of Enter and Escape, with the focus where it is.
void PressKey(DialogImpl* dialog, DialogKey key);

// The modal dialogs running now, innermost last.
std::vector<DialogImpl*>& ModalStack();

} // namespace win::detail
