// The Config Preview dialog's list: the lines in the fixed-pitch font, wrapped so that nothing
// is cut off, on the real dialog.
#include "setup/ui/preview_list_box.h"

#include "setup/model/config_changes.h"
#include "setup/ui/preview_dialog.h"
#include "tests/support/program_environment.h"

#include "platform/win/gdi/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Strings = std::vector<std::string>;

struct WrapCase {
    const char* name;
    Strings lines;
    int columns;
    Strings rows;
};

class WrapPreviewLinesTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapPreviewLinesTest, CutsLinesIntoRowsThatKeepTheirMark) {
    EXPECT_EQ(GetParam().rows, WrapPreviewLines(GetParam().lines, GetParam().columns));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WrapPreviewLinesTest,
    ::testing::Values(
        WrapCase{"short_lines_stay", {"", " context", "+added"}, 8, {"", " context", "+added"}},
        WrapCase{"a_line_of_the_width_stays", {"-1234567"}, 8, {"-1234567"}},
        WrapCase{"an_added_line_goes_on_with_its_mark",
                 {"+GROUP=ABCDEFGH"},
                 8,
                 {"+GROUP=A", "+  BCDEF", "+  GH"}},
        WrapCase{"a_context_line_goes_on_blank", {" 0123456789"}, 6, {" 01234", "   567", "   89"}},
        WrapCase{"too_narrow_a_list_still_makes_progress",
                 {"-abcdefg"},
                 1,
                 {"-abc", "-  d", "-  e", "-  f", "-  g"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

class PreviewListTest : public ::testing::Test {
protected:
    test_support::ProgramEnvironment program;
};

// The rightmost dark pixel of a row drawn by the list: where its text ends.
int TextEnd(PreviewListBox& list, int index, int width, int height) {
    win::HDC dc = win::CreateImageDC(width, height);
    win::DRAWITEMSTRUCT record;
    record.CtlType = win::ODT_LISTBOX;
    record.itemID = static_cast<win::UINT>(index);
    record.itemAction = win::ODA_DRAWENTIRE;
    record.hDC = dc;
    record.rcItem = {0, 0, width, height};
    list.DrawItem(&record);
    const win::BitmapImage image = win::GetDCImage(dc);
    win::DeleteDC(dc);
    int end = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.pixels[static_cast<size_t>(y * image.width + x)] & 0xFF) < 0x80)
                end = std::max(end, x);
    return end;
}

// A long home path: the headers of the diff, "(now)" and "(after Config)", are all there, and
// no row is wider than the list; narrow and wide letters take the same room.
TEST_F(PreviewListTest, ShowsEveryLineWholeInTheFixedPitchFont) {
    ConfigPreview preview;
    const std::string home = "SALES/SYS:\\" + std::string(60, 'W') + "\\KEELVANE\\NLM";
    preview.config.name = home + "\\mediasvc.cfg";
    preview.script.name = "SALES/SYS:\\SYSTEM\\kstop.ncf";
    preview.config.known = true;
    preview.config.before = "[NLM]\r\nNLM1=\r\n";
    preview.config.after = "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\n";
    PreviewDialog dialog(preview, nullptr);
    ASSERT_TRUE(dialog.Create());

    std::string shown;
    win::RECT client;
    dialog.lines.GetClientRect(&client);
    const int width = client.right - client.left;
    for (int i = 0; i < dialog.lines.GetCount(); ++i) {
        std::string row;
        dialog.lines.GetText(i, row);
        const size_t lead = shown.empty() || row.size() < 3 || row.compare(1, 2, "  ") != 0 ? 0 : 3;
        shown += (lead ? "" : "\n") + row.substr(lead);
        EXPECT_LT(TextEnd(dialog.lines, i, width, 16), width - 17) << row;
    }
    EXPECT_NE(std::string::npos, shown.find("--- " + preview.config.name + " (now)")) << shown;
    EXPECT_NE(std::string::npos, shown.find("+++ " + preview.config.name + " (after Config)"))
        << shown;

    dialog.lines.ResetContent();
    dialog.lines.AddString("iiiiiiiiii");
    dialog.lines.AddString("MMMMMMMMMM");
    const int narrow = TextEnd(dialog.lines, 0, width, 16);
    const int wide = TextEnd(dialog.lines, 1, width, 16);
    EXPECT_GT(narrow, 0);
    // The last i sits in the middle of its cell, the last M fills it.
    EXPECT_LE(wide - narrow, 8) << narrow << " " << wide;
    EXPECT_TRUE(dialog.DestroyWindow());
}

// A restore's preview over a change made by hand: the change on its own comes first, under its
// heading, then the restore's own diff.
TEST_F(PreviewListTest, ShowsAHandEditOnItsOwnFirst) {
    ConfigPreview preview;
    preview.restore = true;
    preview.config = {"SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg", true,
                      "; by hand\r\n[NLM]\r\nNLM1=\r\n", "[NLM]\r\nNLM1=x\r\n"};
    preview.script = {"SALES/SYS:\\SYSTEM\\kstop.ncf", true, "UNLOAD MEDIASVC\r\n",
                      "UNLOAD MEDIASVC\r\n"};
    preview.handEdits = {{preview.config.name, true, "[NLM]\r\nNLM1=\r\n", preview.config.before}};
    PreviewDialog dialog(preview, nullptr);
    ASSERT_TRUE(dialog.Create());
    Strings rows;
    for (int i = 0; i < dialog.lines.GetCount(); ++i) {
        std::string row;
        dialog.lines.GetText(i, row);
        rows.push_back(row);
    }
    auto at = [&rows](const std::string& start) {
        return std::find_if(rows.begin(), rows.end(),
                            [&](const std::string& row) { return row.rfind(start, 0) == 0; }) -
               rows.begin();
    };
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(0, rows[0].rfind("Changed on the server since", 0)) << rows[0];
    EXPECT_LT(at("--- " + preview.config.name), at("+; by hand"));
    EXPECT_LT(at("+; by hand"), at("-; by hand"));
    EXPECT_LT(at("-; by hand"), static_cast<long>(rows.size()));
    EXPECT_TRUE(dialog.DestroyWindow());
}

} // namespace
