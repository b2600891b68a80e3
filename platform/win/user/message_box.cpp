// Message boxes, drawn as a small dialog of the layer's own, and the beep.
#include "platform/win/user/message_box.h"

#include "platform/win/user/app.h"
#include "platform/win/user/controls_p.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/look_p.h"
#include "platform/win/user/player_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cstdio>

namespace win {

namespace detail {

namespace {

// Shows a message box and returns the chosen button's id, or lets the installed player answer in
// its place. MessageBox first deals with the cases where no box can appear, then disables windows
// if asked, takes a pending screenshot, and only then asks the player for an answer. Without one,
// BoxTemplate turns text and style into a dialog template and BoxDialog runs it modally. The icon
// is a control class of its own, registered on first use, which receives its kind as a number in
// the item's text.
constexpr uint16_t kIconId = 0x7F10;

// The box's icon: a stop sign, a question mark or an information sign.
class BoxIconWidget : public QWidget, public ImplLink {
public:
    BoxIconWidget(QWidget* parent, UINT icon) : QWidget(parent), icon(icon) {}
    UINT icon;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        // One pixel is taken off because an outline drawn with a one-pixel pen reaches one pixel
        // past the rectangle's width and height.
        QRect r = rect().adjusted(0, 0, -1, -1);
        QFont f = font();
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        if (icon == MB_ICONSTOP) {
            // The octagon of a stop sign with its word.
            p.setPen(look::black);
            p.setBrush(QColor(255, 0, 0));
            // These points are fixed for a 32 x 32 widget, the size BoxIcon sets.
            p.drawPolygon(QPolygon({QPoint(9, 0), QPoint(22, 0), QPoint(31, 9), QPoint(31, 22),
                                    QPoint(22, 31), QPoint(9, 31), QPoint(0, 22), QPoint(0, 9)}));
            f.setPixelSize(9);
            p.setFont(f);
            p.setPen(look::white);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("STOP"));
        } else if (icon == MB_ICONQUESTION || icon == MB_ICONINFORMATION) {
            p.setPen(look::black);
            p.setBrush(look::white);
            p.drawEllipse(r.adjusted(0, 0, 0, -4));
            p.setPen(icon == MB_ICONQUESTION ? look::black : look::caption);
            p.drawText(rect().adjusted(0, 0, 0, -4), Qt::AlignCenter,
                       icon == MB_ICONQUESTION ? QStringLiteral("?") : QStringLiteral("i"));
        } else if (icon == MB_ICONEXCLAMATION) {
            p.setPen(look::black);
            p.setBrush(QColor(255, 255, 0));
            p.drawPolygon(QPolygon({QPoint(r.center().x(), 0), r.bottomRight(), r.bottomLeft()}));
            p.drawText(rect().adjusted(0, 6, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        }
    }
};

class BoxIcon : public WindowImpl {
public:
    BoxIcon(const DialogItemTemplate& item, QWidget* parent)
        : WindowImpl("MSGBOXICON", item.style, int16_t(item.id)) {
        // The item text holds the icon bits in decimal: MB_ICONSTOP, 0x10, arrives as "16". Empty
        // text gives 0, for which nothing is painted.
        auto* w = new BoxIconWidget(parent, UINT(item.text.empty() ? 0 : std::stoi(item.text)));
        widget = w;
        link = w;
        w->impl = this;
        w->setGeometry(QRect(DluX(item.x), DluY(item.y), 32, 32));
        w->show();
    }
    // The item's text is only the icon number, so it is not reported as window text.
    std::string Text() const override { return {}; }
    bool TakesFocus() const override { return false; }
};

class BoxDialog : public Dialog {
public:
    BoxDialog(DialogTemplate t, HWND owner, UINT buttons)
        : Dialog(std::move(t), 0, owner), buttons(buttons) {}
    UINT buttons;

    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
    // Escape arrives as IDCANCEL, which only some boxes take.
    void OnButton(int id) {
        // The Cancel button takes the same path as Escape, so OnCancel alone decides whether that
        // id may close the box.
        if (id == IDCANCEL)
            OnCancel();
        else
            EndDialog(id);
    }
    void OnOK() override { EndDialog(IDOK); }
    // Escape and the close item answer only where the box has a way out: OK alone or Cancel.
    void OnCancel() override {
        if (buttons == MB_OK)
            EndDialog(IDOK);
        else if (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL)
            EndDialog(IDCANCEL);
    }
};

// One range entry serves all the buttons: the ids from IDOK (1) to IDNO (7) include Cancel and
// Yes.
const MessageMap BoxDialog::messageMap{
    CommandRangeEntry(BN_CLICKED, IDOK, IDNO, &BoxDialog::OnButton),
};

// The box's dialog: its template, laid out for the text, the icon and the buttons.
DialogTemplate BoxTemplate(HWND owner, const std::string& text, const std::string& caption,
                           UINT style) {
    RegisterStandardClasses();
    // Every box passes through here, so the class is registered only if it is not yet known.
    if (!FindControlClass("MSGBOXICON"))
        RegisterControlClass("MSGBOXICON", [](const DialogItemTemplate& item, QWidget* parent) {
            return std::unique_ptr<WindowImpl>(new BoxIcon(item, parent));
        });
    // The low nibble picks the buttons and the next one the icon; higher bits such as MB_TASKMODAL
    // drop out. 0x2024 gives MB_YESNO with MB_ICONQUESTION.
    UINT buttons = style & 0xF;
    UINT icon = style & 0xF0;
    std::vector<std::pair<int, std::string>> labels;
    if (buttons == MB_OKCANCEL)
        labels = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    else if (buttons == MB_YESNO)
        labels = {{IDYES, "&Yes"}, {IDNO, "&No"}};
    else if (buttons == MB_YESNOCANCEL)
        labels = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    else
        labels = {{IDOK, "OK"}};

    // Sizes in pixels, then in dialog units (2 pixels each way).
    QFontMetrics metrics(SystemFont());
    QString qtext = ToQString(text);
    int textWidth = 0;
    // The widest line of the text sets the width, before the limit below.
    for (const QString& l : qtext.split('\n'))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(l));
    // Long lines wrap at a width a box of Windows would have.
    textWidth = std::min(textWidth + 4, 560);
    // The height is measured with word wrap at the final width, so textWidth must be settled
    // first. The 10000 only leaves ample room downwards.
    int textHeight =
        metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::AlignLeft | Qt::TextWordWrap, qtext)
            .height();
    int left = icon ? 20 + 32 + 16 : 20;
    // Buttons are 84 pixels wide with gaps of 16: two take 184, three take 284.
    int buttonsWidth = int(labels.size()) * 84 + (int(labels.size()) - 1) * 16;
    int width = std::max(left + textWidth + 20, buttonsWidth + 40);
    // Text shorter than the 32-pixel icon is centred beside it: a height of 16 starts at 24.
    // Taller text starts at 16, level with the icon.
    int textTop = icon ? std::max(16, 16 + (32 - textHeight) / 2) : 16;
    // Below the lower of text and icon come a gap of 16, the 28-pixel button and a margin of 14.
    // With an icon and one 16-pixel line that is 48 + 58 = 106.
    int height = std::max(textTop + textHeight, icon ? 48 : 0) + 16 + 28 + 14;

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    // Halves are rounded up so that an odd pixel size does not lose its last pixel.
    t.cx = int16_t((width + 1) / 2);
    t.cy = int16_t((height + 1) / 2);
    if (auto* o = FromHandle(owner); o && o->widget) {
        // Centred over the owner, as Windows places its boxes.
        t.x = int16_t(std::max(0, (o->widget->width() - width) / 2) / 2);
        // A box larger than its owner gets offset 0 instead of a negative one.
        t.y = int16_t(std::max(0, (o->widget->height() - height) / 2) / 2);
    } else {
        t.x = 40;
        t.y = 40;
    }
    if (icon)
        t.items.push_back(
            ControlItem("MSGBOXICON", kIconId, std::to_string(icon), 10, 8, 16, 16, 0));
    // SS_NOPREFIX keeps an & in the message as a plain character, while the button labels use it
    // to mark their mnemonic.
    t.items.push_back(ControlItem("STATIC", 0xFFFF, text, left / 2, textTop / 2,
                                  (textWidth + 1) / 2, (textHeight + 1) / 2,
                                  SS_LEFT | SS_NOPREFIX));
    int x = (width - buttonsWidth) / 2;
    for (auto& [id, label] : labels) {
        // Units are half the pixel sizes: 42 x 14 is the 84 x 28 button. Only the first button
        // carries WS_GROUP, so the row forms one group.
        t.items.push_back(ControlItem("BUTTON", uint16_t(id), label, x / 2, (height - 14 - 28) / 2,
                                      42, 14,
                                      WS_TABSTOP | (id == labels.front().first ? WS_GROUP : 0)));
        x += 84 + 16;
    }
    return t;
}

int ShowBox(HWND owner, const std::string& text, const std::string& caption, UINT style) {
    BoxDialog box(BoxTemplate(owner, text, caption, style), owner, style & 0xF);
    return box.DoModal();
}

// Under a script, for a picture: the box as it would be shown, for a moment.
void ShowBoxForScreenshot(HWND owner, const std::string& text, const std::string& caption,
                          UINT style) {
    BoxDialog box(BoxTemplate(owner, text, caption, style), owner, style & 0xF);
    if (box.Create(owner)) {
        ShowWindow(box.GetSafeHwnd(), SW_SHOW);
        // No modal loop runs here, so the box is painted explicitly before the picture is taken.
        UpdateWindow(box.GetSafeHwnd());
    }
    // This runs even if Create failed, so the script still moves past its screenshot line.
    CurrentPlayer().TakeScreenshot();
    box.DestroyWindow();
}

} // namespace

} // namespace detail

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style) {
    using namespace detail;
    // Both early returns come before any window is disabled, so they have nothing to restore.
    if (CurrentPlayer().Aborted())
        return 0;
    if (!HasWindowSystem()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return 0;
    }
    // Task-modal with no owner: every top-level window of the program waits for the box.
    std::vector<WindowImpl*> disabled;
    if (!FromHandle(owner) && (style & MB_TASKMODAL))
        for (WindowImpl* w : TopLevelWindows())
            if (w->enabled) {
                w->SetEnabled(false);
                // Only windows that were enabled are noted, so one disabled beforehand is not
                // enabled at the end.
                disabled.push_back(w);
            }
    int result = 0;
    // The picture comes first because taking it moves the script on, and the answer is then read
    // from what follows.
    if (CurrentPlayer().PendingScreenshot())
        ShowBoxForScreenshot(owner, text, caption, style);
    // The test is whether an answer exists, not its value: 0 after a script error also counts and
    // keeps the box from being shown.
    if (auto answer = CurrentPlayer().AnswerBox(style, text)) {
        result = *answer;
    } else {
        result = ShowBox(owner, text, caption, style);
        // Only a real button id is logged; a failed or aborted dialog is reported as 0.
        if (result > 0)
            CurrentPlayer().LogBox(style, text, result);
        else
            result = 0;
    }
    for (WindowImpl* w : disabled)
        if (FromHandle(w->handle) == w)
            w->SetEnabled(true);
    return result;
}

void MessageBeep(UINT) {
    // The beep is passed to the log in every case, but sounds only when no script is playing and
    // an application object exists.
    detail::CurrentPlayer().Log("beep");
    if (!detail::CurrentPlayer().Playing() && qApp)
        QApplication::beep();
}

} // namespace win
