// What the standard control classes share: text helpers, geometry from the template, the
// common set-up and the class registry.
#include "platform/win/user/controls_p.h"

#include <algorithm>
#include <cstring>

namespace win::detail {

// Holds the steps the control classes have in common. RegisterStandardClasses() ties each class
// name to a function that makes a record from a template item; the record's constructor can then
// call SetUpControl() to join record and widget and apply the template's text, place and state.
// The remaining helpers convert message arguments and dialog units.
const char* TextArg(LPARAM l) {
    return l ? reinterpret_cast<const char*>(l) : "";
}

LRESULT CopyOut(const std::string& text, LPARAM buffer) {
    if (!buffer)
        return CB_ERR;
    // No buffer size is passed in, so the caller must provide text.size() + 1 bytes. The length
    // returned leaves out the closing zero.
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return LRESULT(text.size());
}

QRect ItemRect(const DialogItemTemplate& item) {
    return QRect(DluX(item.x), DluY(item.y), DluX(item.cx), DluY(item.cy));
}

DialogItemTemplate ControlItem(const char* className, uint16_t id, const std::string& text, int x,
                               int y, int cx, int cy, uint32_t style) {
    DialogItemTemplate item;
    item.className = className;
    item.id = id;
    item.text = text;
    item.x = int16_t(x);
    item.y = int16_t(y);
    item.cx = int16_t(cx);
    item.cy = int16_t(cy);
    item.style = WS_CHILD | WS_VISIBLE | style;
    return item;
}

void SetUpControl(WindowImpl* control, QWidget* widget, ImplLink* link,
                  const DialogItemTemplate& item) {
    control->widget = widget;
    control->link = link;
    // Record and widget must know each other before SetText(), which is virtual and may reach for
    // the widget.
    link->impl = control;
    control->SetText(item.text);
    widget->setGeometry(ItemRect(item));
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    widget->setEnabled((item.style & WS_DISABLED) == 0);
    widget->setFocusPolicy(control->TakesFocus() ? Qt::StrongFocus : Qt::NoFocus);
}

void RegisterStandardClasses() {
    // Called for every dialog built; the flag makes the registration happen once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterControlClass("STATIC", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new StaticImpl(item, parent));
    });
    RegisterControlClass("BUTTON", [](const DialogItemTemplate& item, QWidget* parent) {
        // The low four style bits hold the kind of button. A kind not listed below becomes a plain
        // push button.
        uint32_t kind = item.style & 0xF;
        ButtonKind k = ButtonKind::Push;
        if (kind == BS_CHECKBOX)
            k = ButtonKind::CheckBox;
        else if (kind == BS_AUTOCHECKBOX)
            k = ButtonKind::AutoCheckBox;
        else if (kind == BS_GROUPBOX)
            k = ButtonKind::GroupBox;
        return std::unique_ptr<WindowImpl>(new ButtonImpl(item, parent, k));
    });
    RegisterControlClass("COMBOBOX", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new ComboImpl(item, parent));
    });
    RegisterControlClass("LISTBOX", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new ListBoxImpl(item, parent));
    });
    RegisterControlClass("EDIT", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new EditImpl(item, parent));
    });
}

} // namespace win::detail
