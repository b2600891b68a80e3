// Control classes in the shape of the class library's: combo box, list box, edit and button.
// Each is a Wnd: bind it to a dialog's control with SubclassDlgItem(id, dialog) or Attach.
// The operations send the control's messages (messages.h), so they work the same on the
// standard classes and on the control kit's classes that answer those messages.
//
// Notifications reach the parent dialog only on user action: setting a text, a selection or a
// check state from code sends none.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/user/window.h"

#include <string>

namespace win {

// The records of owner drawing.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0; // ODT_LISTBOX
    UINT CtlID = 0;
    UINT itemID = 0;     // index of the item
    UINT itemAction = 0; // ODA_DRAWENTIRE, ODA_SELECT, ODA_FOCUS
    UINT itemState = 0;  // ODS_SELECTED, ODS_FOCUS, ODS_DISABLED
    HWND hwndItem = nullptr;
    HDC hDC = nullptr; // valid during the call only
    RECT rcItem;       // the item's rectangle in the control's client coordinates
    uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0; // in: the font's height; out: the item's height
    uintptr_t itemData = 0;
};

class ComboBox : public Wnd {
public:
    // The new item's index, or CB_ERR. In a sorted list the item goes to its sorted place.
    int AddString(const std::string& text);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;    // CB_ERR (-1) when nothing is selected
    int SetCurSel(int index); // -1 clears the selection; returns CB_ERR for -1 or a bad index
    // Selects the first item after start (-1: from the start) whose text begins with prefix,
    // compared without regard to case; returns its index, or CB_ERR (selection unchanged).
    int SelectString(int start, const std::string& prefix);
    int FindString(int start, const std::string& prefix) const;
    int GetLBText(int index, std::string& text) const; // the length, or CB_ERR
    std::string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
};

// A list box. A program class derives from it for owner drawing: DrawItem paints one item
// with the record's DC and rectangle; MeasureItem gives the item height. For an
// LBS_OWNERDRAWFIXED list the height is asked once, when the object takes over the window (so
// the height holds from the first paint); for LBS_OWNERDRAWVARIABLE, for each added item.
class ListBox : public Wnd {
public:
    int AddString(const std::string& text); // index or LB_ERR
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetText(int index, std::string& text) const;
    int SetItemHeight(int index, int height); // LB_ERR for a height below 1 or above 255
    int GetItemHeight(int index) const;

    virtual void DrawItem(DRAWITEMSTRUCT* record);
    virtual void MeasureItem(MEASUREITEMSTRUCT* record);
};

// An edit field. A program class derived from Edit sees each typed character first in OnChar;
// calling Default() there lets the field insert it, not calling it drops the character.
class Edit : public Wnd {
public:
    void LimitText(int count); // 0: the largest allowed
    int LineLength(int line = -1) const;
    void SetSel(int start, int end); // 0, -1: all
    void ReplaceSel(const std::string& text);

    // Typed characters (WM_CHAR), Backspace being 8. The default calls Default().
    virtual void OnChar(UINT character, UINT repeatCount, UINT flags);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class Button : public Wnd {
public:
    int GetCheck() const; // BST_UNCHECKED or BST_CHECKED
    void SetCheck(int check);
};

} // namespace win
