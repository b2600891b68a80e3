// The preview's list, drawn in the fixed-pitch font.
#include "setup/ui/preview_list_box.h"

#include "platform/win/user/window.h"

#include <algorithm>

namespace {

// The 3.1 scroll bar beside the rows and the margin before the text.
constexpr int scrollBarWidth = 17;
constexpr int textMargin = 2;

win::HFONT FixedFont() {
    return static_cast<win::HFONT>(win::GetStockObject(win::ANSI_FIXED_FONT));
}

// The width and height of a run of cellRun characters of the fixed-pitch font: a cell's width
// is not a whole number of pixels.
constexpr int cellRun = 100;

// Measures on a small DC of its own, so it needs no window. The result's cx is the width of
// cellRun characters together, while cy is the height of one row.
win::SIZE FixedCells() {
    win::SIZE cells;
    win::HDC dc = win::CreateImageDC(1, 1);
    win::SelectObject(dc, FixedFont());
    win::GetTextExtentPoint(dc, std::string(cellRun, 'M'), &cells);
    win::DeleteDC(dc);
    return cells;
}

} // namespace

// The first row takes columns characters, the later ones three fewer because of their lead. With
// columns 10, a line of 20 characters gives pieces of 10, 7 and 3, starting at 0, 10 and 17.
std::vector<std::string> WrapPreviewLines(const std::vector<std::string>& lines, int columns) {
    // The lead is three characters long, so 4 is the least width that leaves a step of 1; a step
    // of 0 would never end the loop below.
    columns = std::max(columns, 4);
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        // An empty line leaves here as one empty row, so line.front() below has a character to
        // read.
        if (static_cast<int>(line.size()) <= columns) {
            rows.push_back(line);
            continue;
        }
        rows.push_back(line.substr(0, static_cast<size_t>(columns)));
        const std::string lead = std::string(1, line.front()) + "  ";
        const size_t step = static_cast<size_t>(columns) - lead.size();
        for (size_t at = static_cast<size_t>(columns); at < line.size(); at += step)
            rows.push_back(lead + line.substr(at, step));
    }
    return rows;
}

void PreviewListBox::SetLines(const std::vector<std::string>& lines) {
    win::RECT client;
    GetClientRect(&client);
    const win::SIZE cells = FixedCells();
    const int width = client.right - client.left - scrollBarWidth - 2 * textMargin;
    ResetContent();
    // Multiplying by cellRun before dividing keeps the fraction of a cell's width: 400 pixels with
    // a run 750 wide give 53 columns, where a cell rounded to 8 pixels would give 50.
    for (const std::string& row : WrapPreviewLines(lines, width * cellRun / std::max(cells.cx, 1)))
        AddString(row);
}

void PreviewListBox::MeasureItem(win::MEASUREITEMSTRUCT* record) {
    record->itemHeight = static_cast<win::UINT>(FixedCells().cy);
}

void PreviewListBox::DrawItem(win::DRAWITEMSTRUCT* record) {
    std::string text;
    if (GetText(static_cast<int>(record->itemID), text) == win::LB_ERR)
        return;
    const bool selected = (record->itemState & win::ODS_SELECTED) != 0;
    win::HBRUSH background =
        win::CreateSolidBrush(selected ? win::RGB(0, 0, 128) : win::RGB(255, 255, 255));
    win::FillRect(record->hDC, &record->rcItem, background);
    win::DeleteObject(background);
    // The old font, colour and mode are kept and put back at the end, since the DC is the
    // caller's.
    const win::HGDIOBJ font = win::SelectObject(record->hDC, FixedFont());
    const win::COLORREF colour =
        win::SetTextColor(record->hDC, selected ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0));
    const int mode = win::SetBkMode(record->hDC, win::TRANSPARENT);
    win::RECT box = record->rcItem;
    box.left += textMargin;
    win::DrawText(record->hDC, text, &box, win::DT_SINGLELINE | win::DT_NOPREFIX | win::DT_VCENTER);
    win::SetBkMode(record->hDC, mode);
    win::SetTextColor(record->hDC, colour);
    win::SelectObject(record->hDC, font);
}
