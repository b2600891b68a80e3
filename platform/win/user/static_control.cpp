// The STATIC class: texts and frames.
#include "platform/win/user/controls.h"

#include "platform/win/user/controls_p.h"
#include "platform/win/user/look_p.h"

namespace win::detail {

namespace {

// Paints a static control from its record: a frame, a filled rectangle or a text, chosen by the
// low five bits of the style. StaticImpl makes the widget and hands it to SetUpControl; paintEvent
// then reads style, text, colours and enabled state through impl at every paint, so a change needs
// only a repaint. While impl is null nothing is drawn.
class StaticWidget : public QWidget, public ImplLink {
public:
    explicit StaticWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (!impl)
            return;
        QPainter p(this);
        uint32_t kind = impl->style & 0x1F;
        QRect r = rect();
        switch (kind) {
        case SS_BLACKFRAME:
            look::Frame(p, r, look::black);
            return;
        case SS_GRAYFRAME:
            look::Frame(p, r, look::shadow);
            return;
        case SS_WHITEFRAME:
            look::Frame(p, r, look::white);
            return;
        case SS_BLACKRECT:
            p.fillRect(r, look::black);
            return;
        case SS_GRAYRECT:
            p.fillRect(r, look::shadow);
            return;
        case SS_WHITERECT:
            p.fillRect(r, look::white);
            return;
        default:
            break;
        }
        // Only text kinds get here, and a kind not named below is drawn left-aligned and wrapped.
        p.fillRect(r, impl->background);
        int flags = Qt::AlignTop;
        if (kind == SS_CENTER)
            flags |= Qt::AlignHCenter | Qt::TextWordWrap;
        else if (kind == SS_RIGHT)
            flags |= Qt::AlignRight | Qt::TextWordWrap;
        else if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP)
            flags |= Qt::AlignLeft | Qt::TextSingleLine;
        else
            flags |= Qt::AlignLeft | Qt::TextWordWrap;
        QString text = ToQString(impl->Text());
        // In Qt's mnemonic text a doubled ampersand stands for one literal ampersand, so "A&B"
        // becomes "A&&B".
        if (impl->style & SS_NOPREFIX)
            text.replace('&', QStringLiteral("&&"));
        p.setFont(font());
        look::Text(p, r, flags, text, impl->enabled ? impl->textColour : look::disabledText);
    }
};

} // namespace

StaticImpl::StaticImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("STATIC", item.style, int16_t(item.id)) {
    auto* w = new StaticWidget(parent);
    SetUpControl(this, w, w, item);
}

} // namespace win::detail
