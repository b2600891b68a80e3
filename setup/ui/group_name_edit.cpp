// The group name field's character handling.
#include "setup/ui/group_name_edit.h"

#include "platform/win/user/message_box.h"

namespace {

// Sent to the parent after each character: the field holds 1 to maxLength characters, or not.
constexpr win::UINT fieldHoldsName = win::WM_USER + 11;
constexpr win::UINT fieldHoldsNoName = win::WM_USER + 12;

} // namespace

void GroupNameEdit::SetMaxLength(int16_t count) {
    maxLength = count;
    LimitText(count);
}

void GroupNameEdit::SetRejectedChars(const std::string& characters) {
    rejectedChars = characters;
}

void GroupNameEdit::OnChar(win::UINT character, win::UINT, win::UINT) {
    if (character < 256 && rejectedChars.find(static_cast<char>(character)) != std::string::npos) {
        win::MessageBeep(static_cast<win::UINT>(-1));
        return;
    }
    Default();
    const int length = LineLength(-1);
    win::SendMessage(GetParent(),
                     length >= 1 && length <= maxLength ? fieldHoldsName : fieldHoldsNoName, 0, 0);
}
