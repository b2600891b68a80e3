// The help window: a modeless dialog of the layer's own, with a topic view that shows the
// topic's title above its text and, on the Contents page, the topics as links.
#include "platform/win/user/help_window_p.h"

#include "platform/win/user/help_text.h"

#include "platform/win/user/controls_p.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/dialog_p.h"
#include "platform/win/user/look_p.h"
#include "platform/win/user/scroll_bar_p.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>

#include <memory>

namespace win::detail {

namespace {

// The two button numbers tie the dialog items to the message map; kTopic is how HelpWindow::Topic
// finds the view. Each must match between the template and its use.
constexpr uint16_t kContents = 101;
constexpr uint16_t kBack = 102;
constexpr uint16_t kTopic = 103;
// Client size in dialog units: 340 x 400 pixels, narrow enough to stand beside the dialog.
constexpr int kWidth = 170;
constexpr int kHeight = 200;

class TopicView : public QTextBrowser, public ImplLink {
public:
    explicit TopicView(QWidget* parent) : QTextBrowser(parent) {
        // The browser must not follow links itself: "topic:12" is no document it could load. A
        // click then only emits anchorClicked, which TopicImpl turns into a context number.
        setOpenLinks(false);
        // A black line round the white page.
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
        setVerticalScrollBar(new ClassicScrollBar(this));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(8);
    }
};

// Joins the Qt view to the window layer as a control of class HELPTOPIC. It knows nothing of
// topics: clicks leave through onLink, and pages come in as HTML through View().
class TopicImpl : public WindowImpl {
public:
    TopicImpl(const DialogItemTemplate& item, QWidget* parent)
        : WindowImpl("HELPTOPIC", item.style, int16_t(item.id)) {
        auto* view = new TopicView(parent);
        SetUpControl(this, view, view, item);
        view->setFont(parent->font());
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, look::white);
        palette.setColor(QPalette::Text, look::black);
        palette.setColor(QPalette::WindowText, look::black);
        palette.setColor(QPalette::Link, QColor(0, 128, 0));
        view->setPalette(palette);
        // In "topic:12" the scheme is "topic" and the path "12", so onLink gets 12. A path that is
        // no number reads as 0, the Contents page. Until onLink is set, clicks do nothing.
        QObject::connect(view, &QTextBrowser::anchorClicked, view, [this](const QUrl& url) {
            if (onLink)
                onLink(url.path().toUInt());
        });
    }
    std::string Text() const override { return FromQString(View()->toPlainText()); }
    // Text set through the window layer is ignored; the page changes only when HelpWindow::Show
    // gives the view its HTML.
    void SetText(const std::string&) override {}
    // The static cast holds because the constructor hands a TopicView to SetUpControl; the control
    // must not be given another kind of widget.
    TopicView* View() const { return static_cast<TopicView*>(widget.data()); }
    std::function<void(unsigned)> onLink;
};

// Titles and text from the help file pass through here before they enter the markup, so a "<" in
// the file shows as a character and is not read as a tag.
QString Html(const QString& text) {
    return text.toHtmlEscaped();
}

// An indented block laid out in columns (a run of blanks inside a line): a table of two
// columns, split at the first such run; a line indented further continues the row above.
QString ColumnsHtml(const std::vector<QString>& lines) {
    auto indentOf = [](const QString& line) {
        int n = 0;
        while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
            ++n;
        return n;
    };
    // The first line sets the indentation that later lines are measured against, a tab counting as
    // one character. lines must not be empty; BodyHtml starts each paragraph with a line in it.
    int base = indentOf(lines.front());
    std::vector<std::pair<QString, QString>> rows;
    for (const QString& line : lines) {
        QString text = line.trimmed();
        // With a first line indented by 2, a line indented by 8 is taken as more of the
        // explanation and joins the right column of the row before.
        if (indentOf(line) > base && !rows.empty()) {
            rows.back().second += ' ' + text;
            continue;
        }
        // The text is trimmed already, so the indentation is not taken for the gap. "F1    Opens
        // help" has its gap at 2 and splits into "F1" and "Opens help"; a line without a gap fills
        // the left column only.
        int gap = text.indexOf(QStringLiteral("  "));
        if (gap < 0)
            rows.push_back({text, QString()});
        else
            rows.push_back({text.left(gap), text.mid(gap).trimmed()});
    }
    QString html = QStringLiteral("<table style=\"margin-left: 16px\" cellspacing=\"0\">");
    for (const auto& [left, right] : rows)
        html += QStringLiteral("<tr><td style=\"padding-right: 12px\">%1</td><td>%2</td></tr>")
                    .arg(Html(left), Html(right));
    return html + QStringLiteral("</table>");
}

// The topic's text as paragraphs: lines run together up to a blank line or a change of
// indentation; a line at the margin followed by indented ones is a term (in bold) and its
// explanation, the way the file is written; an indented block in columns stays in columns.
QString BodyHtml(const QString& body) {
    // A run of neighbouring lines that are all at the margin or all indented; BodyHtml starts a
    // new one when that changes.
    struct Paragraph {
        bool indented;
        std::vector<QString> lines;
        QString Text() const {
            QString text;
            for (const QString& line : lines)
                text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
            return text;
        }
        // One wide gap in any line makes a table of the whole paragraph, so its lines are not run
        // together.
        bool Columns() const {
            for (const QString& line : lines)
                if (line.trimmed().contains(QStringLiteral("  ")))
                    return true;
            return false;
        }
    };
    QString html;
    // The separator ends at a line break, so the blanks that open the next block's first line
    // survive for the indentation test below. Several blank lines in a row count as one separator.
    for (const QString& block : body.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")))) {
        std::vector<Paragraph> paragraphs;
        for (const QString& line : block.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            bool indented = line.startsWith(' ') || line.startsWith('\t');
            if (paragraphs.empty() || paragraphs.back().indented != indented)
                paragraphs.push_back({indented, {line}});
            else
                paragraphs.back().lines.push_back(line);
        }
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            const Paragraph& p = paragraphs[i];
            // Looks only inside the same block: a blank line between a margin line and the
            // indented text below it leaves the margin line an ordinary paragraph.
            bool term = !p.indented && i + 1 < paragraphs.size() && paragraphs[i + 1].indented;
            if (p.indented && p.Columns())
                html += ColumnsHtml(p.lines);
            else if (p.indented)
                html += QStringLiteral("<p style=\"margin-left: 16px; margin-top: 0\">%1</p>")
                            .arg(Html(p.Text()));
            else if (term)
                html += QStringLiteral("<p style=\"margin-bottom: 0\"><b>%1</b></p>")
                            .arg(Html(p.Text()));
            else
                html += QStringLiteral("<p>%1</p>").arg(Html(p.Text()));
        }
    }
    return html;
}

// Links, Contents, Back and new requests all change the page through Show, which keeps current,
// history and the Back button in step. Context 0 stands for Contents, so a topic numbered 0 cannot
// be reached by its number.
class HelpWindow : public Dialog {
public:
    HelpWindow(DialogTemplate t) : Dialog(std::move(t), 0, nullptr) {}

    std::string file;
    std::vector<HelpTopic> topics;
    std::vector<unsigned> history; // the topics shown before, the last one on top
    unsigned current = 0;          // 0: the Contents page
    HWND owner = nullptr;

    TopicImpl* Topic() const { return dynamic_cast<TopicImpl*>(FromHandle(GetDlgItem(kTopic))); }

    void Show(unsigned context, bool remember) {
        TopicImpl* view = Topic();
        if (!view)
            return;
        // Stores the page being left, not the one being opened. Going from Contents to 5 and then
        // 7 leaves 0, 5 in history; Back then shows 5 and leaves 0.
        if (remember && IsWindowVisible(GetSafeHwnd()))
            history.push_back(current);
        current = context;
        QString html;
        if (context == 0) {
            html = QStringLiteral("<p><b>Contents</b></p><hr><p>Choose a topic:</p>");
            for (const HelpTopic& t : topics)
                html += QStringLiteral("<p>&nbsp;&nbsp;<a href=\"topic:%1\">%2</a></p>")
                            .arg(t.context)
                            .arg(Html(t.title));
        } else {
            // A number that is not in topics leaves html empty, and the page is blank.
            for (const HelpTopic& t : topics)
                if (t.context == context)
                    html = QStringLiteral("<p><b>%1</b></p><hr>%2")
                               .arg(Html(t.title), BodyHtml(t.body));
        }
        view->View()->setHtml(html);
        // Set after each page change, since both the push above and the pop in OnBack may change
        // whether there is a page to return to.
        win::EnableWindow(GetDlgItem(kBack), !history.empty());
    }

    void OnContents() { Show(0, true); }
    void OnBack() {
        if (history.empty())
            return;
        // Taken off before Show, which sets the Back button by what is left; remember is false, or
        // going back would itself be stored as a step.
        unsigned previous = history.back();
        history.pop_back();
        Show(previous, false);
    }
    // Empty on purpose of the dialog's OK command: it neither closes the window nor runs the base
    // class's handling.
    void OnOK() override {}
    void OnCancel() override { Close(); }
    void OnClose() override { Close(); }
    void Close() {
        // Copied to a local, so that handing back the keyboard after DestroyWindow does not depend
        // on a member of the dialog.
        HWND giveBack = owner;
        history.clear();
        DestroyWindow();
        // The keyboard goes back to the window that asked for help.
        if (IsWindow(giveBack))
            win::SetFocus(giveBack);
    }

    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

const MessageMap HelpWindow::messageMap{
    CommandEntry(BN_CLICKED, kContents, &HelpWindow::OnContents),
    CommandEntry(BN_CLICKED, kBack, &HelpWindow::OnBack),
};

// Holds the one help window, created on first use. Closing destroys the window but leaves the
// object here, so callers test IsWindow as well as the pointer.
std::unique_ptr<HelpWindow>& Window() {
    static std::unique_ptr<HelpWindow> window;
    return window;
}

// Beside the owner: to its right, else to its left, else at the screen's right edge.
QPoint Placement(HWND owner, QSize size) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    RECT r{};
    // Without a usable owner rectangle the window goes to the top right corner of the screen.
    if (!GetWindowRect(owner, &r))
        return QPoint(s.right() + 1 - size.width(), s.top());
    // QRect::right() is the last column inside, hence the + 1. On a screen 1024 wide, a window of
    // 350 beside an owner spanning 100 to 600 ends at 950 and goes to 600; beside one spanning 400
    // to 800 it would end at 1150, so it goes left, to 50.
    if (r.right + size.width() <= s.right() + 1)
        return QPoint(r.right, r.top);
    if (r.left - size.width() >= s.left())
        return QPoint(r.left - size.width(), r.top);
    return QPoint(s.right() + 1 - size.width(), r.top);
}

} // namespace

// Takes each number from HelpContexts and its text from FindHelpTopic, so Contents and the pages
// agree on which topic a repeated number means. A topic without a title line is listed by its
// number.
std::vector<HelpTopic> ReadHelpTopics(const std::string& text) {
    std::vector<HelpTopic> topics;
    for (unsigned context : HelpContexts(text)) {
        QString body = QString::fromStdString(FindHelpTopic(text, context).value_or(""));
        HelpTopic t{context, QStringLiteral("Topic %1").arg(context), {}};
        if (body.startsWith(QStringLiteral("# "))) {
            int end = body.indexOf('\n');
            // In "# Printing" followed by a line break, end is 10 and the 8 characters from 2 on
            // are the title. Without a line break, -1 takes the rest and the body is empty.
            t.title = body.mid(2, end < 0 ? -1 : end - 2).trimmed();
            body = end < 0 ? QString() : body.mid(end + 1).trimmed();
        }
        t.body = body;
        topics.push_back(t);
    }
    return topics;
}

void ShowHelpWindow(HWND owner, const std::string& file, const std::vector<HelpTopic>& topics,
                    unsigned context) {
    // The class must be registered before Create, because the template names it for the topic
    // view; the check keeps later calls from registering it again.
    if (!FindControlClass("HELPTOPIC"))
        RegisterControlClass("HELPTOPIC", [](const DialogItemTemplate& item, QWidget* parent) {
            return std::unique_ptr<WindowImpl>(new TopicImpl(item, parent));
        });
    auto& window = Window();
    bool open = window && IsWindow(window->GetSafeHwnd());
    if (!open) {
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_ABSALIGN;
        t.caption = "Help";
        t.cx = int16_t(kWidth);
        t.cy = int16_t(kHeight);
        // The frame is 5 pixels each side and the caption 19: the whole window's size.
        QPoint at = Placement(owner, QSize(DluX(kWidth) + 10, DluY(kHeight) + 10 + 19));
        // Placement works in pixels and the template in dialog units. A unit is two pixels here,
        // as 170 units make 340 pixels, so an odd pixel is dropped.
        t.x = int16_t(at.x() / 2);
        t.y = int16_t(at.y() / 2);
        // The buttons end at unit 16; the topic view starts at 18 and takes the rest of the client
        // area. Back starts disabled because there is no history yet.
        t.items = {
            ControlItem("BUTTON", kContents, "&Contents", 2, 2, 44, 14, WS_TABSTOP | WS_GROUP),
            ControlItem("BUTTON", kBack, "&Back", 48, 2, 44, 14, WS_TABSTOP | WS_DISABLED),
            ControlItem("HELPTOPIC", kTopic, "", 0, 18, kWidth, kHeight - 18, WS_TABSTOP),
        };
        window = std::make_unique<HelpWindow>(std::move(t));
        window->topics = topics;
        // A failed Create drops the object, so the next request starts afresh and does not find
        // half a window.
        if (!window->Create(nullptr)) {
            window.reset();
            return;
        }
        if (TopicImpl* view = window->Topic()) {
            HelpWindow* w = window.get();
            // A followed link is always remembered, so Back returns to the page that held it.
            view->onLink = [w](unsigned topic) { w->Show(topic, true); };
        }
    }
    // Set on reuse too: the latest window to ask for help is the one that gets the keyboard on
    // closing.
    window->owner = owner;
    window->file = file;
    window->topics = topics;
    SetWindowText(window->GetSafeHwnd(), file + " - Help");
    // open dates from before the creation above. A new window is already visible by now, so only
    // this flag keeps its first page from storing a Contents page that was never shown.
    window->Show(context, open);
    // The keyboard goes to the topic, where the arrows and Page keys scroll it.
    if (TopicImpl* view = window->Topic())
        SetFocus(view->handle);
}

void CloseHelpWindow() {
    if (auto& window = Window(); window && IsWindow(window->GetSafeHwnd()))
        window->Close();
}

HWND HelpWindowHandle() {
    auto& window = Window();
    return window && IsWindow(window->GetSafeHwnd()) ? window->GetSafeHwnd() : nullptr;
}

} // namespace win::detail
