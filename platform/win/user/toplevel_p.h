// Inside the window layer: top-level windows (dialogs, frame windows) with the non-client area
// drawn the Windows 3.1 way: a modal frame, the caption bar and the system-menu box.
#pragma once

#include "platform/win/user/window_p.h"

#include <QWidget>

#include <string>
#include <vector>

namespace win::detail {

class TopLevelImpl;

// The whole window: frame and caption painted here, the client area a child widget.
class TopLevelWidget : public QWidget, public ImplLink {
public:
    TopLevelWidget(uint32_t style, const QFont& captionFont);

    QWidget* client = nullptr;
    QString caption;
    uint32_t style;

    int FrameWidth() const;
    int CaptionHeight() const; // 0 without WS_CAPTION, including the line under the caption
    // Gives the window the client size w x h with the window's top-left at the global pos.
    void Place(QPoint windowTopLeft, int w, int h);
    void ShowSystemMenu();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QRect SystemMenuBox() const;
    bool dragging = false;
    QPoint dragOffset;
    QFont captionFont;
};

class TopLevelImpl : public WindowImpl {
public:
    TopLevelImpl(std::string className, uint32_t style, int id);
    ~TopLevelImpl() override;
    bool IsTopLevel() const override { return true; }
    void SetText(const std::string& text) override;
    void SetEnabled(bool enable) override;
    UINT CtlColorType() const override { return CTLCOLOR_DLG; }

    // Builds the window widget (hidden).
    void CreateWidget(const QFont& font);
    void Show(int command);
    // The global position of an owner's client area (the screen's origin without owner).
    static QPoint ClientOrigin(WindowImpl* owner);
    // Asks the window to close, as the close box does (WM_CLOSE).
    void RequestClose();
    // Repaints the window; with erase, asks the colours again first.
    virtual void Invalidate(bool erase);

    // The program's items of the system menu, after Close, in the order added.
    struct MenuItem {
        UINT id;
        std::string text; // with its & mnemonic
    };
    std::vector<MenuItem> systemMenuItems;
    // Chooses the system menu's item whose mnemonic is letter, as its key does while the menu is
    // open: Close sends WM_CLOSE, a program's item WM_SYSCOMMAND. False when no enabled item has
    // that mnemonic.
    bool ChooseSystemMenuItem(char letter);
    // A control of the window is disabled or enabled: the focus leaves it and comes back.
    void ControlDisabled(WindowImpl* control);
    void ControlEnabled(WindowImpl* control);

    // Set by the object that owns the record: destroys the window (DestroyWindow).
    std::function<void()> destroy;

    QPointer<TopLevelWidget> outer;
    HWND lostFocus = nullptr; // the control that had the focus when it was disabled
};

} // namespace win::detail
