// The group name field of a drive row: an edit field that refuses some characters with a beep
// and tells its parent whether it holds a usable name.
#pragma once

#include "platform/win/user/controls.h"

#include <cstdint>
#include <string>

class GroupNameEdit : public win::Edit {
public:
    // Stores the limit and has the field itself refuse characters beyond it.
    void SetMaxLength(int16_t count);
    void SetRejectedChars(const std::string& characters);

    void OnChar(win::UINT character, win::UINT repeatCount, win::UINT flags) override;

    int16_t maxLength = 0;
    std::string rejectedChars;
};
