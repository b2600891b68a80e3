// The tb control kit: its classes are the window layer's controls with the kit's behaviour.
#include "platform/tbkit/tbkit.h"

#include "platform/win/kernel/call_log.h"

#include "platform/win/user/controls_p.h"
#include "platform/win/user/dialog_p.h"
#include "platform/win/user/look_p.h"
#include "platform/win/user/message_box.h"

#include <QPainter>

#include <limits>

namespace tbkit {

namespace {

using win::DialogItemTemplate;
using namespace win::detail;

// State of the kit for the whole process. Shutdown clears only started; the option and the log
// outlast it.
struct Kit {
    bool started = false;
    uint16_t option = 0;
    std::vector<std::string> log;
};

Kit& K() {
    static Kit kit;
    return kit;
}

// Edit fields and buttons ask this once, when they are created, while tbImprint asks at each
// paint. The option must therefore be selected before a dialog is made, or its fields and buttons
// keep the other look.
bool ThreeD() {
    return K().option == 9;
}

// Shutdown unregisters by this list and SetupDialog recognises controls by it. A new class must be
// added here as well as in Startup, with the same spelling as its className.
const char* const kClasses[] = {"tbCheckBox", "tbInteger", "tbEdit", "tbSuperBtn", "tbImprint"};

// Kit bits of tbImprint: the scheme in the low two bits.
constexpr uint32_t kImprintRaised = 0x0001;
constexpr uint32_t kImprintSunken = 0x0002;
// Kit bits of tbSuperBtn: the face's bevel width in the low nibble; 0x4000 makes it the
// dialog's help button (F1 clicks it).
constexpr uint32_t kButtonHelp = 0x4000;
// Kit bits of the fields: tbEdit 0x0008 and tbInteger 0x2000 draw the border sunken;
// tbInteger 0x1000 aligns the number right.
constexpr uint32_t kEditSunken = 0x0008;
constexpr uint32_t kIntegerRight = 0x1000;
constexpr uint32_t kIntegerSunken = 0x2000;

class ImprintWidget : public QWidget, public ImplLink {
public:
    explicit ImprintWidget(QWidget* parent) : QWidget(parent) {
        // The frame can lie over other controls, so mouse events pass through it to what is
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Without a linked control there is no style to read, so such a paint draws nothing.
        if (!impl)
            return;
        QPainter p(this);
        uint32_t scheme = impl->style & 0x3;
        int width = ThreeD() ? 1 : 0;
        // The flat look draws the same plain frame whatever the scheme. In the 3-D look, schemes 0
        // and 3 match neither case below and leave the area unpainted.
        if (width == 0) {
            look::Frame(p, rect(), look::shadow);
            return;
        }
        if (scheme == kImprintRaised)
            look::Raised(p, rect(), width);
        else if (scheme == kImprintSunken)
            look::Sunken(p, rect(), width);
    }
};

class ImprintImpl : public WindowImpl {
public:
    ImprintImpl(const DialogItemTemplate& item, QWidget* parent)
        : WindowImpl("tbImprint", item.style, int16_t(item.id)) {
        auto* w = new ImprintWidget(parent);
        SetUpControl(this, w, w, item);
    }
    bool TakesFocus() const override { return false; }
};

// An edit field that keeps a number beside its text. Typing goes through Accepts and then
// UserChanged, while the program sets the number through SetValue or SetText. The text and value
// can differ for a moment: an empty field or a lone minus sign counts as 0.
class IntegerImpl : public EditImpl {
public:
    IntegerImpl(const DialogItemTemplate& item, QWidget* parent) : EditImpl(item, parent) {
        // Replaces the name set by the base class, since SetupDialog finds the kit's controls by
        // className.
        className = "tbInteger";
        if (auto* w = dynamic_cast<EditWidget*>(widget.data())) {
            w->threeD = ThreeD() && (item.style & kIntegerSunken);
            if (item.style & kIntegerRight)
                w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        // 11 characters hold the longest 32-bit number, "-2147483648".
        limit = 11;
        // The value starts at 0, so a new field shows "0" and not an empty text.
        Show();
    }

    // With both bounds at 0, a new field lets the user type nothing above 0 until SetIntRange
    // widens the range.
    int32_t lower = 0;
    int32_t upper = 0;
    int32_t value = 0;

    // Calls the base version on purpose: the override below would parse the text back into value.
    void Show() { EditImpl::SetText(std::to_string(value)); }

    // Reads into 64 bits so that a number beyond the 32-bit range can still be compared with the
    // bounds. Empty text and "-" are accepted as 0 because they occur while a number is being
    // typed.
    static bool Parse(const QString& text, int64_t* out) {
        if (text.isEmpty() || text == QStringLiteral("-")) {
            *out = 0;
            return true;
        }
        bool ok = false;
        qlonglong v = text.toLongLong(&ok);
        *out = v;
        return ok;
    }

    // Digits, and a minus sign in front when the range has negative numbers; a number above the
    // upper bound cannot be typed. One below the lower bound can (the program decides).
    bool Accepts(unsigned char c, const QString& resulting) const override {
        // A c of 0 skips the character test, so the resulting text alone decides.
        if (c != 0 && c != '-' && (c < '0' || c > '9'))
            return false;
        if (resulting.startsWith('-') && lower >= 0)
            return false;
        int64_t v = 0;
        if (!Parse(resulting, &v))
            return false;
        // With a range of 10 to 50, "5" must pass, or "50" could never be typed, while "51" is
        // refused. An upper bound below the lower one switches the upper limit off.
        return v <= int64_t(upper) || upper < lower;
    }

    void UserChanged() override {
        int64_t v = 0;
        QLineEdit* l = Line();
        if (!l || !Parse(l->text(), &v))
            return;
        // Compares numbers, not text: changing "7" to "07" sends no EN_CHANGE. The value is stored
        // before the parent is told, so a handler that calls GetIntValue gets the new number.
        if (int32_t(v) != value) {
            value = int32_t(v);
            NotifyParent(win::EN_CHANGE);
        }
    }

    void SetText(const std::string& text) override {
        int64_t v = 0;
        // A number outside 32 bits is clamped, so 3000000000 is kept as 2147483647. Text that is
        // no number leaves the value alone but is still shown.
        if (Parse(QString::fromStdString(text), &v))
            value = int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
        EditImpl::SetText(text);
    }

    void SetValue(int32_t v) {
        value = v;
        Show();
    }
};

class KitEditImpl : public EditImpl {
public:
    KitEditImpl(const DialogItemTemplate& item, QWidget* parent) : EditImpl(item, parent) {
        className = "tbEdit";
        if (auto* w = dynamic_cast<EditWidget*>(widget.data()))
            w->threeD = ThreeD() && (item.style & kEditSunken);
    }
};

std::unique_ptr<WindowImpl> MakeCheckBox(const DialogItemTemplate& item, QWidget* parent) {
    // The low four bits select the kind: 3 is the check box that toggles itself, and other values
    // give one whose state the program must set.
    ButtonKind kind = (item.style & 0xF) == 0x3 ? ButtonKind::AutoCheckBox : ButtonKind::CheckBox;
    auto b = std::make_unique<ButtonImpl>(item, parent, kind);
    b->className = "tbCheckBox";
    return b;
}

std::unique_ptr<WindowImpl> MakeButton(const DialogItemTemplate& item, QWidget* parent) {
    int bevel = int(item.style & 0xF);
    // A bevel width of 0 in the style stands for the default of 2; 1 to 15 are used as given.
    auto b = std::make_unique<ButtonImpl>(item, parent, ButtonKind::Push, bevel ? bevel : 2);
    b->className = "tbSuperBtn";
    b->helpButton = (item.style & kButtonHelp) != 0;
    b->threeD = ThreeD();
    return b;
}

// Gives null when the handle does not belong to an integer field, which the four operations below
// turn into false.
IntegerImpl* Integer(win::HWND field) {
    return dynamic_cast<IntegerImpl*>(FromHandle(field));
}

} // namespace

namespace {

// The kit's own record, and the platform's record of start-up and shutdown calls.
void Log(const std::string& call) {
    K().log.push_back(call);
    win::RecordPlatformCall("tbkit " + call);
}

} // namespace

void Startup(win::HINSTANCE instance) {
    // Logged before the check, so a repeated call appears in the record although it registers
    // nothing.
    Log("Startup " + std::to_string(instance));
    if (K().started)
        return;
    K().started = true;
    RegisterControlClass("tbCheckBox", MakeCheckBox);
    RegisterControlClass("tbSuperBtn", MakeButton);
    RegisterControlClass("tbInteger", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new IntegerImpl(item, parent));
    });
    RegisterControlClass("tbEdit", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new KitEditImpl(item, parent));
    });
    RegisterControlClass("tbImprint", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new ImprintImpl(item, parent));
    });
}

void SelectOption(uint16_t option) {
    Log("SelectOption " + std::to_string(option));
    K().option = option;
}

void Shutdown() {
    Log("Shutdown");
    if (!K().started)
        return;
    for (const char* name : kClasses)
        UnregisterControlClass(name);
    // Lets a later Startup register the classes again.
    K().started = false;
}

void SetupDialog(win::HWND dialog) {
    auto* d = dynamic_cast<DialogImpl*>(FromHandle(dialog));
    // Logged even when the handle is no dialog, with 0 in place of the template number.
    Log("SetupDialog " + std::to_string(d ? d->templateId : 0));
    if (!d)
        return;
    for (auto& c : d->controls) {
        bool kit = false;
        for (const char* name : kClasses)
            kit = kit || c->className == name;
        // Controls of other classes keep their own font. A control whose widget is gone is passed
        // over.
        if (kit && c->widget) {
            c->widget->setFont(d->widget->font());
            c->Refresh();
        }
    }
}

bool GetIntRange(win::HWND field, int32_t* lower, int32_t* upper) {
    IntegerImpl* f = Integer(field);
    if (!f)
        return false;
    // Either pointer may be null when the caller wants only one of the bounds.
    if (lower)
        *lower = f->lower;
    if (upper)
        *upper = f->upper;
    return true;
}

bool SetIntRange(win::HWND field, int32_t lower, int32_t upper) {
    IntegerImpl* f = Integer(field);
    if (!f)
        return false;
    // The bounds are stored unchecked and the present value is left alone; they take effect at the
    // next key typed.
    f->lower = lower;
    f->upper = upper;
    return true;
}

bool GetIntValue(win::HWND field, int32_t* value) {
    IntegerImpl* f = Integer(field);
    if (!f)
        return false;
    if (value)
        *value = f->value;
    return true;
}

bool SetIntValue(win::HWND field, int32_t value) {
    IntegerImpl* f = Integer(field);
    if (!f)
        return false;
    f->SetValue(value);
    return true;
}

std::vector<std::string> CallLog() {
    return K().log;
}
void ClearCallLog() {
    // Empties the kit's own record only; the calls passed to the platform's record stay there.
    K().log.clear();
}
bool IsStarted() {
    return K().started;
}
uint16_t SelectedOption() {
    return K().option;
}

} // namespace tbkit
