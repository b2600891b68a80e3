// Inside the window layer: the standard control classes (STATIC, BUTTON, COMBOBOX, LISTBOX,
// EDIT) as records and widgets. The control kit builds its classes on these.
#pragma once

#include "platform/win/kernel/no_case.h"
#include "platform/win/user/window_p.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <vector>

namespace win::detail {

class StaticImpl : public WindowImpl {
public:
    StaticImpl(const DialogItemTemplate& item, QWidget* parent);
    UINT CtlColorType() const override { return CTLCOLOR_STATIC; }
    bool TakesFocus() const override { return false; }
};

enum class ButtonKind { Push, CheckBox, AutoCheckBox, GroupBox };

class ButtonImpl : public WindowImpl {
public:
    ButtonImpl(const DialogItemTemplate& item, QWidget* parent, ButtonKind kind, int bevel = 2);
    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT CtlColorType() const override { return CTLCOLOR_BTN; }
    bool IsButton() const override { return kind != ButtonKind::GroupBox; }
    bool IsPushButton() const override { return kind == ButtonKind::Push; }
    bool UserClick(std::string* reason) override;
    bool IsHelpButton() const override { return helpButton; }
    // A user's click (mouse, space, mnemonic, automation): an auto check box toggles first.
    void Clicked();

    ButtonKind kind;
    int check = 0;
    bool pushed = false;
    bool isDefault = false;
    bool helpButton = false; // F1 clicks it
    bool threeD = true;      // raised face (the kit's flat look turns it off)
    int bevel = 2;
};

class ComboImpl : public WindowImpl {
public:
    ComboImpl(const DialogItemTemplate& item, QWidget* parent);
    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::string Text() const override;
    void SetText(const std::string&) override {}
    UINT CtlColorType() const override { return CTLCOLOR_EDIT; }
    bool WantsCharacters() const override { return true; }
    bool UserSelect(const std::string& item, std::string* reason) override;

    QComboBox* Combo() const;
    int Find(int start, const std::string& prefix, bool exact) const;
    // Drops the list down, as F4 does; false when the box is disabled.
    bool OpenDropDown();
    std::vector<std::string> items;
    bool sorted = false;
    int dropHeight = 0; // of the dropped-down list, from the template, in pixels
};

class ListBoxImpl : public WindowImpl {
public:
    ListBoxImpl(const DialogItemTemplate& item, QWidget* parent);
    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT CtlColorType() const override { return CTLCOLOR_LISTBOX; }
    // When an owner-draw object takes the list over, a fixed list asks it for the item height.
    void OnAttached() override;

    bool OwnerDraw() const { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    int ItemHeight(int index) const;
    int ItemTop(int index) const;
    void UpdateScrollBar();

    std::vector<std::string> items;
    std::vector<int> heights; // per item, for LBS_OWNERDRAWVARIABLE
    int itemHeight = 16;
    int topIndex = 0;
    int current = -1;
    QScrollBar* scrollBar = nullptr;
};

class EditImpl : public WindowImpl {
public:
    EditImpl(const DialogItemTemplate& item, QWidget* parent);
    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    UINT CtlColorType() const override { return CTLCOLOR_EDIT; }
    bool WantsCharacters() const override { return true; }
    bool UserType(const std::string& ansi, std::string* reason) override;
    bool UserClear(std::string* reason) override;

    // A typed character, as the keyboard gives it: sent as WM_CHAR through the window's object.
    void UserChar(unsigned char character);
    // The class's own character handling (WM_CHAR): inserts or refuses the character.
    virtual void InsertChar(unsigned char character);
    // Whether the field takes the character at all (the integer field takes digits only).
    virtual bool Accepts(unsigned char character, const QString& resultingText) const;
    // After a user's change of the text.
    virtual void UserChanged();
    // Focus as the Tab key gives it: the whole text selected.
    void FocusSelectAll();

    QLineEdit* Line() const;
    int limit = 30000;
};

// The widgets' side, shared with the kit.
class EditWidget : public QLineEdit, public ImplLink {
public:
    explicit EditWidget(QWidget* parent);
    bool threeD = false; // sunken kit border instead of the plain black one

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};

void RegisterStandardClasses();

// Text helpers of the controls: the text a message's LPARAM points to ("" for none), and a copy
// into a caller's buffer (the length, or CB_ERR).
const char* TextArg(LPARAM l);
LRESULT CopyOut(const std::string& text, LPARAM buffer);
// Geometry of a control from its template, in pixels of the client area.
QRect ItemRect(const DialogItemTemplate& item);
// A control of a template the layer lays out itself (message boxes, the help window): a visible
// child with the given style bits besides, placed in dialog units.
DialogItemTemplate ControlItem(const char* className, uint16_t id, const std::string& text, int x,
                               int y, int cx, int cy, uint32_t style);
// Common set-up of a control record and widget: id, style, geometry, visibility and state.
void SetUpControl(WindowImpl* control, QWidget* widget, ImplLink* link,
                  const DialogItemTemplate& item);

} // namespace win::detail
