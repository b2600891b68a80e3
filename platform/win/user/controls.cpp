// What the standard control classes share: text helpers, geometry from the template, the
// common set-up and the class registry.
#include "platform/win/user/controls_p.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/user/controls_p.h"
#include "platform/win/user/look_p.h"
#include "platform/win/user/message_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win::detail {

int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

const char* TextArg(LPARAM l) {
    return l ? reinterpret_cast<const char*>(l) : "";
}

LRESULT CopyOut(const std::string& text, LPARAM buffer) {
    if (!buffer)
        return CB_ERR;
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return LRESULT(text.size());
}

QRect ItemRect(const DialogItemTemplate& item) {
    return QRect(DluX(item.x), DluY(item.y), DluX(item.cx), DluY(item.cy));
}

void SetUpControl(WindowImpl* control, QWidget* widget, ImplLink* link,
                  const DialogItemTemplate& item) {
    control->widget = widget;
    control->link = link;
    link->impl = control;
    control->SetText(item.text);
    widget->setGeometry(ItemRect(item));
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    widget->setEnabled((item.style & WS_DISABLED) == 0);
    widget->setFocusPolicy(control->TakesFocus() ? Qt::StrongFocus : Qt::NoFocus);
}

void RegisterStandardClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterControlClass("STATIC", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new StaticImpl(item, parent));
    });
    RegisterControlClass("BUTTON", [](const DialogItemTemplate& item, QWidget* parent) {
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
