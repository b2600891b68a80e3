// The SCSI Assignments list: each kind of row drawn into an image through the GDI and compared
// pixel for pixel with a reference made of the expected pieces (tile, icons, flag, texts at
// their places and in their fonts), the selection and focus requests, missing pictures, and
// the list as the real dialog paints it.
#include "tests/setup/ui/ui_fixture.h"

#include "setup/ui/changer_setup_dialog.h"

#include "platform/win/automation/capture.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/kernel/module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using win::RECT;

// The row's background. A reference fills its rectangle with it and draws its texts on it.
constexpr win::COLORREF grey = win::RGB(192, 192, 192);
constexpr win::COLORREF shadow = win::RGB(128, 128, 128);
constexpr win::COLORREF white = win::RGB(255, 255, 255);
// Set as the DC's background colour before a row is drawn; it belongs to no expected picture, so a
// text that relies on the colour it finds fails the comparison.
constexpr win::COLORREF red = win::RGB(255, 0, 0);

// The row's place in the test image: away from the image's corner, so that a place taken from
// the image instead of the item rectangle shows.
constexpr int imageWidth = 280;
constexpr int imageHeight = 60;
// 248 by 36 pixels, from (9, 13) up to but not including (257, 49). The image leaves a margin on
// all four sides, so painting outside the rectangle shows as well.
constexpr RECT item{9, 13, 9 + 248, 13 + 36};

// Control is whatever font the DC holds when the row is drawn, Ansi the stock ANSI_VAR_FONT. Names
// and groups use the first, cleaning states and slots the second.
enum class Font { Control, Ansi };

// A text's rectangle as offsets from the item rectangle's left, top, right and bottom.
struct Place {
    // Each offset is added to its own edge, so a negative right or bottom moves inwards. On item,
    // {82, 2, -4, -2} becomes the box from (91, 15) to (253, 47).
    int left, top, right, bottom;
};

// What a row should look like, drawn through the GDI from the expected pieces in the order the
// row draws them.
class Reference {
public:
    // Fills only rect with grey and leaves the rest of the image white, as an untouched image is.
    // Comparing whole images therefore also proves that a row keeps inside its rectangle.
    Reference(RECT rect = item, int width = imageWidth, int height = imageHeight)
        : rect(rect), dc(win::CreateImageDC(width, height)) {
        win::HBRUSH brush = win::CreateSolidBrush(grey);
        win::FillRect(dc, &rect, brush);
        win::DeleteObject(brush);
    }
    ~Reference() { win::DeleteDC(dc); }
    // The destructor deletes the DC, so a copy would delete the same one a second time.
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // Affects only texts drawn afterwards with Font::Control, so it has to come first in a chain.
    // Like the other steps it returns the object so that calls can be chained.
    Reference& UseFont(win::HFONT font) {
        win::SelectObject(dc, font);
        return *this;
    }
    Reference& TextColour(win::COLORREF colour) {
        win::SetTextColor(dc, colour);
        return *this;
    }
    // The tiles are numbered in rows of eight, one per SCSI id, with row 0 the grey tiles and the
    // other rows chosen by changer number. Tile(1, 3) is bitmap 1001 + 8 + 3 = 1012, and Tile(0,
    // 5) is 1006.
    Reference& Tile(int changerRow, int scsiId) {
        return Bitmap(static_cast<uint16_t>(1001 + 8 * changerRow + scsiId), 5, 7);
    }
    // Bitmap id with its top-left corner at (L + x, T + y).
    Reference& Bitmap(uint16_t id, int x, int y) {
        win::HBITMAP bitmap = win::LoadBitmap(win::GetResourceHandle(), id);
        // An EXPECT and not an ASSERT, because gtest's fatal checks can only be used in functions
        // that return void.
        EXPECT_NE(nullptr, bitmap) << "bitmap " << id;
        win::BITMAP info;
        // The size comes from the bitmap itself, so the blit copies the whole picture whatever its
        // dimensions.
        win::GetObject(bitmap, sizeof info, &info);
        win::HDC memory = win::CreateCompatibleDC(dc);
        win::HGDIOBJ old = win::SelectObject(memory, bitmap);
        win::BitBlt(dc, rect.left + x, rect.top + y, info.bmWidth, info.bmHeight, memory, 0, 0,
                    win::SRCCOPY);
        // The bitmap must be out of the memory DC before it is deleted; GDI does not delete a
        // bitmap that is still selected.
        win::SelectObject(memory, old);
        win::DeleteDC(memory);
        win::DeleteObject(bitmap);
        return *this;
    }
    // The group flag of a drive row, at (L + 59, T + 2).
    Reference& Flag(int group) { return Bitmap(static_cast<uint16_t>(2000 + group), 59, 2); }
    // Icon id with its top-left corner at (L + x, T + 2).
    Reference& Icon(uint16_t id, int x = 24) {
        // Icons and bitmaps are separate resource types, so icon 1006 and tile bitmap 1006 are
        // different pictures.
        win::HICON icon = win::LoadIcon(win::GetResourceHandle(), id);
        EXPECT_NE(nullptr, icon) << "icon " << id;
        win::DrawIcon(dc, rect.left + x, rect.top + 2, icon);
        win::DestroyIcon(icon);
        return *this;
    }
    // A text on the row's grey; the reference itself checks that the text leaves ink, so that
    // a comparison with it means something.
    Reference& Text(const std::string& text, Place place, win::UINT format, Font font) {
        RECT box{rect.left + place.left, rect.top + place.top, rect.right + place.right,
                 rect.bottom + place.bottom};
        // Kept for the ink check below, which must tell this text's pixels from ones that already
        // had the ink colour, such as parts of a tile or a flag.
        win::BitmapImage before = win::GetDCImage(dc);
        win::SetBkColor(dc, grey);
        // Stays null for Font::Control, where the DC's own font is used and there is nothing to
        // put back.
        win::HGDIOBJ old = nullptr;
        if (font == Font::Ansi)
            old = win::SelectObject(dc, win::GetStockObject(win::ANSI_VAR_FONT));
        win::DrawText(dc, text, &box, format);
        if (old)
            win::SelectObject(dc, old);
        win::BitmapImage after = win::GetDCImage(dc);
        const win::COLORREF ink = win::GetTextColor(dc);
        // A COLORREF has red in its lowest byte, an image pixel has it in the third, so red and
        // blue change places: 0x0000FF becomes 0xFF0000.
        const win::Rgb inkRgb = (ink & 0xFF) << 16 | (ink & 0xFF00) | (ink >> 16 & 0xFF);
        bool inked = false;
        // Counts only a pixel that has the ink colour now and did not have it before. An empty
        // text or one clipped away entirely leaves none, which is why callers leave out the step
        // for a text that should be absent.
        for (size_t k = 0; k < after.pixels.size(); ++k)
            inked = inked || (after.pixels[k] == inkRgb && before.pixels[k] != inkRgb);
        EXPECT_TRUE(inked) << "the reference text \"" << text << "\" draws nothing";
        return *this;
    }
    // Reads the DC as it is now, so the same reference can be compared several times.
    win::BitmapImage Image() const { return win::GetDCImage(dc); }

private:
    RECT rect;
    win::HDC dc;
};

// The number of pixels that differ, with the first of them named in the failure message.
::testing::AssertionResult SameImage(const win::BitmapImage& expected,
                                     const win::BitmapImage& actual) {
    // Checked first because the loop below uses one index for both images, which is only valid
    // when their sizes agree.
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure()
               << "size " << actual.width << " x " << actual.height << ", expected "
               << expected.width << " x " << expected.height;
    int differing = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            // Pixels are stored row by row from the top: (x, y) is at y * width + x.
            size_t k = size_t(y) * size_t(expected.width) + size_t(x);
            if (expected.pixels[k] == actual.pixels[k])
                continue;
            // The increment comes after the test, so the message is made for the first difference
            // only while all of them are counted.
            if (differing++ == 0) {
                char text[96];
                // The values are printed as RRGGBB, the order of the image's pixels and not that
                // of a COLORREF.
                std::snprintf(text, sizeof text, "first at (%d, %d): %06X, expected %06X", x, y,
                              actual.pixels[k], expected.pixels[k]);
                first = text;
            }
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, " << first;
}

// Turns a pixel back into a COLORREF, so that it can be compared with the colours above. There is
// no range check: x and y must lie inside the image.
win::COLORREF PixelAt(const win::BitmapImage& image, int x, int y) {
    win::Rgb p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
    return win::RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

// The rows of image from rect's top to its bottom.
win::BitmapImage Band(const win::BitmapImage& image, const RECT& rect) {
    // The copy keeps the width; only the height and the pixels are replaced. For the row from 72
    // to 108 the result is 36 lines high. rect must lie within the image, since its top and bottom
    // become iterator offsets, and its left and right are ignored.
    win::BitmapImage band = image;
    band.height = rect.bottom - rect.top;
    band.pixels.assign(image.pixels.begin() + ptrdiff_t(rect.top) * image.width,
                       image.pixels.begin() + ptrdiff_t(rect.bottom) * image.width);
    return band;
}

// All other fields keep ScsiDevice's defaults, so a test sets only what its row depends on.
ScsiDevice Device(DeviceKind kind) {
    ScsiDevice device;
    device.kind = kind;
    return device;
}

// The real dialog, built without a modal loop so that its list can be asked to draw rows.
class ScsiListBoxTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        net.Start();
        // If this fails gtest skips the test body, so no test draws through a list without a
        // window.
        ASSERT_TRUE(dialog.Create());
        // The list draws whatever table it is given: this one, filled by each test.
        dialog.AssignmentsList().table = &devices;
    }
    // Takes the window down while devices still exists. The list only points at that table, which
    // is declared after dialog and so is destroyed before it.
    void TearDown() override { dialog.DestroyWindow(); }

    // Draws row scsiId holding device into a white image. The DC's background colour is red
    // beforehand, so a text drawn without the row's grey shows.
    win::BitmapImage Draw(const ScsiDevice& device, int scsiId = 3,
                          win::UINT action = win::ODA_DRAWENTIRE, win::UINT state = 0,
                          win::HFONT font = nullptr) {
        // The draw request carries only a row number, so the device has to be in the table for the
        // list to find it. It stays there for later draws in the same test.
        devices[scsiId] = device;
        win::HDC dc = win::CreateImageDC(imageWidth, imageHeight);
        if (font)
            win::SelectObject(dc, font);
        win::SetBkColor(dc, red);
        win::DRAWITEMSTRUCT record;
        record.CtlType = win::ODT_LISTBOX;
        record.CtlID = 1024;
        // The row number is the SCSI id, which also selects the tile within its row of eight.
        record.itemID = static_cast<win::UINT>(scsiId);
        record.itemAction = action;
        record.itemState = state;
        record.hwndItem = dialog.AssignmentsList().GetSafeHwnd();
        record.hDC = dc;
        record.rcItem = item;
        dialog.AssignmentsList().DrawItem(&record);
        win::BitmapImage image = win::GetDCImage(dc);
        // The row selects fonts for some texts only; the DC must hold its own font again.
        if (font) {
            // SelectObject returns the font it replaces, so one call both shows whether the row
            // put the caller's font back and takes that font out of the DC before the DC is
            // deleted.
            EXPECT_EQ(font, win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT)));
        }
        win::DeleteDC(dc);
        return image;
    }

    ChangerSetupDialog dialog{nullptr};
    ScsiDeviceTable devices;
};

constexpr win::UINT top = win::DT_SINGLELINE;
// DrawText heeds DT_BOTTOM only together with DT_SINGLELINE, so every format here has both or
// neither of the vertical settings.
constexpr win::UINT bottom = win::DT_SINGLELINE | win::DT_BOTTOM;
constexpr win::UINT topRight = win::DT_SINGLELINE | win::DT_RIGHT;
constexpr win::UINT bottomRight = win::DT_SINGLELINE | win::DT_BOTTOM | win::DT_RIGHT;

// The places of the row's texts.
constexpr Place changerName{59, 2, 0, 0};
// Shares its left edge with changerName: the name is at the top of the row and the cleaning state
// at the bottom.
constexpr Place changerCleaning{59, 2, -2, -2};
// Begins 23 pixels right of the flag at 59, as sharedGroup at 114 does from the flag at 91.
constexpr Place driveGroup{82, 2, -4, -2};
constexpr Place driveSlots{59, 0, -2, -2};
constexpr Place sharedName{91, 2, -25, 0};
// Overlaps sharedName. On a row 248 wide the name may reach 223 and this box begins at 174, so the
// order of the two texts matters: the cleaning state is drawn second and lies on top of a long
// name.
constexpr Place sharedCleaning{174, 2, -2, -2};
constexpr Place sharedGroup{114, 2, -4, -2};
// Has the same left edge as sharedGroup, but the slots are drawn right-aligned, so the two texts
// start from opposite ends of the box.
constexpr Place sharedSlots{114, 0, -2, -2};

} // namespace

TEST_F(ScsiListBoxTest, FreeIdShowsTheGreyTileAndTheProhibitionSignOnly) {
    Reference expected;
    // Tile 1006 and icon 1001, with no text at all: a free id is not labelled.
    expected.Tile(0, 5).Icon(1001);
    EXPECT_TRUE(SameImage(expected.Image(), Draw(Device(DeviceKind::None), 5)));
}

TEST_F(ScsiListBoxTest, ChangerShowsModelNameAndCleaningState) {
    ScsiDevice changer = Device(DeviceKind::Changer);
    changer.changerNumber = 1;
    // The changer's icon is 1003 plus the picture number, so picture 2 gives 1005.
    changer.pictureIndex = 2;
    changer.cleaningTape = 1;
    {
        SCOPED_TRACE("no model name");
        // The steps follow the row's own order, with the icon last. Where pieces touch, a
        // different order would give different pixels.
        Reference expected;
        expected.Tile(1, 3)
            .Text("Unknown", changerName, top, Font::Control)
            .Text("clean: yes", changerCleaning, bottom, Font::Ansi)
            .Icon(1005);
        EXPECT_TRUE(SameImage(expected.Image(), Draw(changer)));
    }
    {
        SCOPED_TRACE("a model name, no cleaning cartridge");
        // Longer than 16 characters on purpose: a row holding only a changer does not shorten the
        // name, unlike the row shared with a drive.
        changer.typeName = "Tower 4000 with a long name";
        changer.cleaningTape = 0;
        Reference expected;
        expected.Tile(1, 3)
            .Text("Tower 4000 with a long name", changerName, top, Font::Control)
            .Text("clean: no", changerCleaning, bottom, Font::Ansi)
            .Icon(1005);
        EXPECT_TRUE(SameImage(expected.Image(), Draw(changer)));
    }
}

TEST_F(ScsiListBoxTest, DriveRowsShowFlagGroupAndSlots) {
    struct Case {
        const char* name;
        ScsiDevice device;
        int tileRow;
        int flag; // -1: none
        std::string group;
        std::string slots; // empty: none
        uint16_t icon;
    };
    // Fills in only what a drive row reads. The picture is 2 for every case, which gives icon 1012
    // + 2 = 1014 for changer drives; standard and stacker drives have the fixed icons 1002 and
    // 1003.
    auto drive = [](DeviceKind kind, const std::string& group, int16_t groupNumber, uint8_t changer,
                    int16_t changerNumber, int16_t begin, int16_t end) {
        ScsiDevice d = Device(kind);
        d.groupName = group;
        d.groupNumber = groupNumber;
        d.changerScsiId = changer;
        d.changerNumber = changerNumber;
        d.pictureIndex = 2;
        d.beginSlot = begin;
        d.endSlot = end;
        return d;
    };
    // A changer id of 255 means no changer. A changer drive that has one shows flag 0 and a
    // placeholder when it has no group, and its slots, where an end of -1 reads "All Slots".
    // Without a changer it shows none of these. Standard and stacker drives never show slots, and
    // have a flag only for a group number above 0.
    const std::vector<Case> cases = {
        {"changer drive without a group", drive(DeviceKind::ChangerDrive, "", 0, 1, 1, 1, -1), 1, 0,
         "<No Group Defined>", "All Slots", 1014},
        {"changer drive of changer 2", drive(DeviceKind::ChangerDrive, "CHGA", 1, 2, 2, 11, 20), 2,
         1, "CHGA", "slots 11 - 20", 1014},
        {"changer drive outside a changer", drive(DeviceKind::ChangerDrive, "", 0, 255, 0, 1, -1),
         0, -1, "", "", 1014},
        {"standard drive of no numbered group",
         drive(DeviceKind::StandardDrive, "TAPES", 0, 255, 0, 1, -1), 0, -1, "TAPES", "", 1002},
        {"standard drive of group 7", drive(DeviceKind::StandardDrive, "TAPES", 7, 255, 0, 1, -1),
         0, 7, "TAPES", "", 1002},
        {"stacker drive", drive(DeviceKind::StackerDrive, "STACK", 4, 255, 0, 1, -1), 0, 4, "STACK",
         "", 1003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reference expected;
        expected.Tile(c.tileRow, 3);
        // Flag 0 is a real picture, bitmap 2000, so "no flag" needs the value -1.
        if (c.flag >= 0)
            expected.Flag(c.flag);
        // An empty text must be skipped, not drawn, because Text fails when it leaves no ink.
        if (!c.group.empty())
            expected.Text(c.group, driveGroup, top, Font::Control);
        if (!c.slots.empty())
            expected.Text(c.slots, driveSlots, bottom, Font::Ansi);
        expected.Icon(c.icon);
        EXPECT_TRUE(SameImage(expected.Image(), Draw(c.device)));
    }
}

TEST_F(ScsiListBoxTest, ChangerAndDriveShareTheRow) {
    ScsiDevice shared = Device(DeviceKind::ChangerAndDrive);
    // Sixteen narrow letters and then wide ones, so that the 17th still falls inside the name's
    // box. If the row did not cut the name, the W would be visible.
    shared.typeName = "IlIlIlIlIlIlIlIlWXYZ";
    shared.changerNumber = 2;
    shared.changerScsiId = 2;
    shared.pictureIndex = 4;
    shared.cleaningTape = 1;
    shared.groupName = "LIB";
    shared.groupNumber = 3;
    shared.beginSlot = 11;
    shared.endSlot = 20;
    // Drawn once, because the next two blocks compare this same image with different references.
    const win::BitmapImage drawn = Draw(shared, 2);
    {
        SCOPED_TRACE("the first 16 characters of the model name");
        Reference expected;
        // The shared row has its flag at (91, 24), 12 pixels above the bottom edge, so it is
        // placed with Bitmap and not with Flag. Picture 4 gives changer icon 1007 and drive icon
        // 1016, side by side at 24 and 56.
        expected.Tile(2, 2)
            .Text("IlIlIlIlIlIlIlIl", sharedName, top, Font::Control)
            .Text("clean: yes", sharedCleaning, topRight, Font::Ansi)
            .Bitmap(2003, 91, 36 - 12)
            .Text("LIB", sharedGroup, bottom, Font::Control)
            .Text("slots 11 - 20", sharedSlots, bottomRight, Font::Ansi)
            .Icon(1007)
            .Icon(1016, 56);
        EXPECT_TRUE(SameImage(expected.Image(), drawn));
    }
    {
        SCOPED_TRACE("a 17th character would show");
        Reference longer;
        longer.Tile(2, 2)
            .Text("IlIlIlIlIlIlIlIlW", sharedName, top, Font::Control)
            .Text("clean: yes", sharedCleaning, topRight, Font::Ansi)
            .Bitmap(2003, 91, 36 - 12)
            .Text("LIB", sharedGroup, bottom, Font::Control)
            .Text("slots 11 - 20", sharedSlots, bottomRight, Font::Ansi)
            .Icon(1007)
            .Icon(1016, 56);
        // Proves that the comparison above can fail: with one more letter in the reference the
        // images must differ.
        EXPECT_FALSE(SameImage(longer.Image(), drawn));
    }
    {
        SCOPED_TRACE("no group number and no changer: no flag, no slots");
        shared.typeName = "";
        shared.cleaningTape = 0;
        shared.groupNumber = 0;
        // Only the changer id is cleared. changerNumber is still 2, so the tile stays that of
        // changer 2 while the flag and slots disappear.
        shared.changerScsiId = 255;
        shared.groupName = "";
        Reference expected;
        expected.Tile(2, 2)
            .Text("Unknown", sharedName, top, Font::Control)
            .Text("clean: no", sharedCleaning, topRight, Font::Ansi)
            .Icon(1007)
            .Icon(1016, 56);
        EXPECT_TRUE(SameImage(expected.Image(), Draw(shared, 2)));
    }
}

TEST_F(ScsiListBoxTest, PicturesOutsideOneToNineShowPictureThree) {
    // Changer icons are 1003 plus the picture and drive icons 1012 plus the picture. For 1 to 9
    // that gives 1004 to 1012 and 1013 to 1021; 0, -1 and 10 lie just outside and must fall back
    // to 3, which is 1006 and 1015.
    const struct {
        int16_t pictureIndex;
        uint16_t changerIcon, driveIcon;
    } cases[] = {
        {0, 1006, 1015}, {-1, 1006, 1015}, {10, 1006, 1015}, {1, 1004, 1013}, {9, 1012, 1021}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureIndex);
        ScsiDevice shared = Device(DeviceKind::ChangerAndDrive);
        shared.changerScsiId = 3;
        shared.changerNumber = 1;
        shared.typeName = "M";
        shared.pictureIndex = c.pictureIndex;
        // Changer and drive are copies, so their changes do not reach shared, which is drawn after
        // they are made.
        ScsiDevice changer = shared;
        changer.kind = DeviceKind::Changer;
        ScsiDevice drive = shared;
        drive.kind = DeviceKind::ChangerDrive;
        drive.groupName = "G";
        drive.groupNumber = 1;

        Reference sharedRow;
        // The shared row has a changer but no group: it shows flag 0 (bitmap 2000) and the slots,
        // and leaves the group's place empty. The placeholder text belongs to plain changer drives
        // only.
        sharedRow.Tile(1, 3)
            .Text("M", sharedName, top, Font::Control)
            .Text("clean: no", sharedCleaning, topRight, Font::Ansi)
            .Bitmap(2000, 91, 36 - 12)
            .Text("All Slots", sharedSlots, bottomRight, Font::Ansi)
            .Icon(c.changerIcon)
            .Icon(c.driveIcon, 56);
        EXPECT_TRUE(SameImage(sharedRow.Image(), Draw(shared)));
        Reference changerRow;
        changerRow.Tile(1, 3)
            .Text("M", changerName, top, Font::Control)
            .Text("clean: no", changerCleaning, bottom, Font::Ansi)
            .Icon(c.changerIcon);
        EXPECT_TRUE(SameImage(changerRow.Image(), Draw(changer)));
        Reference driveRow;
        driveRow.Tile(1, 3)
            .Flag(1)
            .Text("G", driveGroup, top, Font::Control)
            .Text("All Slots", driveSlots, bottom, Font::Ansi)
            .Icon(c.driveIcon);
        EXPECT_TRUE(SameImage(driveRow.Image(), Draw(drive)));
    }
}

TEST_F(ScsiListBoxTest, ChangerNumbersOutsideTheTilesShowTheGreyTile) {
    // Worked out like the others, changer 8 on id 7 would ask for bitmap 1001 + 64 + 7 = 1072 and
    // changer -1 for 1000. Neither is a tile, so row 0 is used, which gives 1008.
    for (int16_t number : {8, -1}) {
        SCOPED_TRACE(number);
        ScsiDevice changer = Device(DeviceKind::Changer);
        changer.changerNumber = number;
        changer.typeName = "M";
        Reference expected;
        expected.Tile(0, 7)
            .Text("M", changerName, top, Font::Control)
            .Text("clean: no", changerCleaning, bottom, Font::Ansi)
            .Icon(1006);
        EXPECT_TRUE(SameImage(expected.Image(), Draw(changer, 7)));
    }
}

TEST_F(ScsiListBoxTest, NamesUseTheDCsFontAndTheDCKeepsIt) {
    // A font unlike both the System font and the ANSI font: the names must take it, the
    // cleaning state and slots must not, and the DC must hold it again afterwards.
    win::HFONT serif = win::CreateFont(15, 400, true, "DejaVu Serif");
    ScsiDevice shared = Device(DeviceKind::ChangerAndDrive);
    shared.typeName = "Wide Library";
    // Set without a changerNumber: the flag and slots depend on the changer id and appear, while
    // the tile depends on the number and stays grey.
    shared.changerScsiId = 3;
    shared.groupName = "VAULT";
    shared.groupNumber = 1;
    shared.beginSlot = 1;
    shared.endSlot = 10;
    Reference expected;
    expected.UseFont(serif)
        .Tile(0, 3)
        .Text("Wide Library", sharedName, top, Font::Control)
        .Text("clean: no", sharedCleaning, topRight, Font::Ansi)
        .Bitmap(2001, 91, 36 - 12)
        .Text("VAULT", sharedGroup, bottom, Font::Control)
        .Text("slots 1 - 10", sharedSlots, bottomRight, Font::Ansi)
        .Icon(1006)
        .Icon(1015, 56);
    // Besides the pixels, Draw checks here that the DC still holds serif when the row is done.
    EXPECT_TRUE(SameImage(expected.Image(), Draw(shared, 3, win::ODA_DRAWENTIRE, 0, serif)));
    win::DeleteObject(serif);
}

TEST_F(ScsiListBoxTest, SelectionAndFocusRequests) {
    ScsiDevice drive = Device(DeviceKind::StandardDrive);
    drive.groupName = "TAPES";
    // R and B are exclusive, so the last pixels inside the row are at R - 1 and B - 1.
    const int L = item.left, T = item.top, R = item.right, B = item.bottom;
    {
        SCOPED_TRACE("selection change of an unselected row: a ring in the row colour");
        win::BitmapImage image = Draw(drive, 3, win::ODA_SELECT, 0);
        for (int y = 0; y < imageHeight; ++y)
            for (int x = 0; x < imageWidth; ++x) {
                const bool inRect = x >= L && x < R && y >= T && y < B;
                const bool inside = x >= L + 2 && x < R - 2 && y >= T + 2 && y < B - 2;
                // The ring is two pixels wide, so columns 9 and 10 are grey and 11 is white again.
                // White inside the ring shows that a selection change repaints only the frame and
                // not the row's contents.
                ASSERT_EQ(inRect && !inside ? grey : white, PixelAt(image, x, y))
                    << "at " << x << ", " << y;
            }
    }
    {
        SCOPED_TRACE("selection change of a selected row: raised");
        win::BitmapImage image = Draw(drive, 3, win::ODA_SELECT, win::ODS_SELECTED);
        // The frame is two rings, light on the left and top, dark on the right and bottom. The
        // light edges own the top right and bottom left corners of each ring. The points at L + 2,
        // T + 2 and B - 3 lie just inside the frame and the last three just outside the row, where
        // nothing may be painted.
        const struct {
            int x, y;
            win::COLORREF colour;
        } pixels[] = {
            {L, T, white},          {R - 1, T, white},
            {L, B - 1, white},      {L + 1, T + 1, white},
            {R - 2, T + 1, white},  {L + 1, B - 2, white},
            {R - 1, T + 1, shadow}, {L + 1, B - 1, shadow},
            {R - 1, B - 1, shadow}, {R - 2, B - 2, shadow},
            {R - 2, T + 2, shadow}, {L + 2, B - 2, shadow},
            {L + 2, T + 2, white},  {(L + R) / 2, B - 3, white},
            {R, T, white},          {L - 1, T, white},
            {L, B, white},
        };
        for (const auto& p : pixels)
            EXPECT_EQ(p.colour, PixelAt(image, p.x, p.y)) << "at " << p.x << ", " << p.y;
    }
    {
        SCOPED_TRACE("focus change: nothing");
        // A focus change on its own leaves every pixel white, so moving the focus needs no
        // repainting of the row.
        win::BitmapImage image = Draw(drive, 3, win::ODA_FOCUS, win::ODS_FOCUS);
        for (win::Rgb pixel : image.pixels)
            ASSERT_EQ(0xFFFFFFu, pixel);
    }
    Reference plain;
    // No group number is set, so the row has no flag although it has a group name. The same
    // reference serves both whole-row checks below.
    plain.Tile(0, 3).Text("TAPES", driveGroup, top, Font::Control).Icon(1002);
    {
        SCOPED_TRACE("whole row with the focus: no focus rectangle");
        EXPECT_TRUE(SameImage(plain.Image(), Draw(drive, 3, win::ODA_DRAWENTIRE, win::ODS_FOCUS)));
    }
    {
        SCOPED_TRACE("whole row, selected: the row under a raised frame");
        win::BitmapImage image = Draw(drive, 3, win::ODA_DRAWENTIRE, win::ODS_SELECTED);
        win::BitmapImage row = plain.Image();
        // The frame covers the outer two pixels, so only what lies inside it can be compared with
        // the plain row.
        for (int y = T + 2; y < B - 2; ++y)
            for (int x = L + 2; x < R - 2; ++x)
                ASSERT_EQ(PixelAt(row, x, y), PixelAt(image, x, y)) << "at " << x << ", " << y;
        // Under the frame the row is grey, so white in this corner shows that the light edge was
        // really drawn.
        EXPECT_EQ(white, PixelAt(image, L, T));
        EXPECT_EQ(shadow, PixelAt(image, R - 1, B - 1));
    }
}

TEST_F(ScsiListBoxTest, MissingPicturesLeaveTheRowGrey) {
    // What a failed load leaves: no handle. The row draws everything else.
    win::DestroyIcon(dialog.AssignmentsList().standardDriveIcon);
    // Cleared because the destroyed handle would otherwise still look like a loaded icon.
    dialog.AssignmentsList().standardDriveIcon = nullptr;
    // Indexed by tile row and then SCSI id, so this is Tile(0, 3), the one the drive below would
    // show in row 3.
    dialog.AssignmentsList().idTiles[0][3].DeleteObject();
    dialog.AssignmentsList().groupFlags[2].DeleteObject();
    ScsiDevice drive = Device(DeviceKind::StandardDrive);
    drive.groupName = "TAPES";
    drive.groupNumber = 2;
    Reference expected;
    // Tile, flag and icon are all missing, yet the text keeps its place: the layout does not close
    // up around an absent picture.
    expected.Text("TAPES", driveGroup, top, Font::Control);
    EXPECT_TRUE(SameImage(expected.Image(), Draw(drive)));
}

TEST_F(ScsiListBoxTest, ListOutsideTheDialogDrawsNothing) {
    // This list has neither a window nor a table, so it has no device to look up and must return
    // without touching the DC.
    ScsiListBox list;
    win::HDC dc = win::CreateImageDC(imageWidth, imageHeight);
    win::DRAWITEMSTRUCT record;
    record.itemAction = win::ODA_DRAWENTIRE;
    record.hDC = dc;
    record.rcItem = item;
    list.DrawItem(&record);
    for (win::Rgb pixel : win::GetDCImage(dc).pixels)
        ASSERT_EQ(0xFFFFFFu, pixel);
    win::DeleteDC(dc);
}

TEST_F(ScsiListBoxTest, TheDialogsListShowsTheTableRowByRow) {
    // The table of the dialog's SALES world, as the reader leaves it.
    for (int id : {0, 1}) {
        // Ids 2, 5 and 7 are never filled in and stay free, which the default case of the switch
        // below expects.
        devices[id] = Device(DeviceKind::StandardDrive);
        devices[id].groupName = "TAPES";
        devices[id].groupNumber = 1;
    }
    devices[3] = Device(DeviceKind::Changer);
    devices[3].changerNumber = 1;
    devices[3].typeName = "Tower";
    devices[3].pictureIndex = 5;
    devices[4] = Device(DeviceKind::ChangerDrive);
    // Points at the changer in row 3, whose number 1 is repeated here so that both rows get a tile
    // of the same row.
    devices[4].changerScsiId = 3;
    devices[4].changerNumber = 1;
    devices[4].pictureIndex = 5;
    devices[4].groupName = "CHGA";
    devices[4].groupNumber = 2;
    devices[4].beginSlot = 1;
    devices[4].endSlot = 30;
    devices[6] = Device(DeviceKind::ChangerAndDrive);
    // A device that is changer and drive at once names its own id as its changer.
    devices[6].changerScsiId = 6;
    devices[6].changerNumber = 2;
    devices[6].typeName = "Carousel 20";
    devices[6].pictureIndex = 7;
    devices[6].cleaningTape = 1;
    devices[6].groupName = "ROUND";
    devices[6].groupNumber = 3;
    devices[6].beginSlot = 1;
    devices[6].endSlot = -1;
    // The table was changed behind the list's back, so the list is marked for repainting, and
    // UpdateWindow paints at once so that the capture does not show the old rows.
    dialog.AssignmentsList().Invalidate();
    dialog.AssignmentsList().UpdateWindow();
    const win::BitmapImage list = win::CaptureWindow(dialog.AssignmentsList().GetSafeHwnd());
    // Eight rows of 36 pixels: the capture holds the rows exactly, with no border that would shift
    // them.
    ASSERT_EQ(288, list.height);

    for (int id = 0; id < scsiIdCount; ++id) {
        SCOPED_TRACE(id);
        RECT row{0, 36 * id, list.width, 36 * id + 36};
        // The reference is as large as the whole list, so that a row has the same coordinates in
        // both images and Band can cut both with one rectangle.
        Reference expected(row, list.width, list.height);
        switch (id) {
        case 0:
        case 1:
            expected.Tile(0, id).Flag(1).Text("TAPES", driveGroup, top, Font::Control).Icon(1002);
            break;
        case 3:
            // Picture 5 gives changer icon 1008 and, for the drive in the next row, 1017. Picture
            // 7 in row 6 gives 1010 and 1019.
            expected.Tile(1, 3)
                .Text("Tower", changerName, top, Font::Control)
                .Text("clean: no", changerCleaning, bottom, Font::Ansi)
                .Icon(1008);
            break;
        case 4:
            expected.Tile(1, 4)
                .Flag(2)
                .Text("CHGA", driveGroup, top, Font::Control)
                .Text("slots 1 - 30", driveSlots, bottom, Font::Ansi)
                .Icon(1017);
            break;
        case 6:
            expected.Tile(2, 6)
                .Text("Carousel 20", sharedName, top, Font::Control)
                .Text("clean: yes", sharedCleaning, topRight, Font::Ansi)
                .Bitmap(2003, 91, 36 - 12)
                .Text("ROUND", sharedGroup, bottom, Font::Control)
                .Text("All Slots", sharedSlots, bottomRight, Font::Ansi)
                .Icon(1010)
                .Icon(1019, 56);
            break;
        default:
            expected.Tile(0, id).Icon(1001);
        }
        // Only this row's band is compared, because the rest of the reference was never filled.
        EXPECT_TRUE(SameImage(Band(expected.Image(), row), Band(list, row)));
    }
}

// The longest slot texts each kind of row can hold (16-bit slot numbers, as a configuration
// file may give them, and the longest an Add gives) are drawn whole on the dialog's list: each
// row equals a reference whose slot text has the whole row to its left.
TEST_F(ScsiListBoxTest, TheLongestSlotTextsFitTheirRows) {
    // Case n goes into row n. -32768 is the widest 16-bit number at six characters, so a pair of
    // them makes the longest text. An end of -1 is the exception that reads "All Slots", whatever
    // its width as a number.
    const struct {
        DeviceKind kind;
        int16_t begin, end;
        std::string text;
    } cases[] = {
        {DeviceKind::ChangerDrive, -32768, -32768, "slots -32768 - -32768"},
        {DeviceKind::ChangerDrive, 100, 116, "slots 100 - 116"}, // Exabyte 120i
        {DeviceKind::ChangerAndDrive, -32768, -32768, "slots -32768 - -32768"},
        {DeviceKind::ChangerAndDrive, -32768, 32767, "slots -32768 - 32767"},
        {DeviceKind::ChangerAndDrive, 10, 12, "slots 10 - 12"}, // twelve slots, drive at the id
        {DeviceKind::ChangerAndDrive, 1, -1, "All Slots"},
    };
    // The fixture's table, which the list draws.
    for (int id = 0; id < 6; ++id) {
        ScsiDevice& d = devices[id];
        d = Device(cases[id].kind);
        // A changer drive refers to the changer put at id 7 below, a combined device to its own
        // id. Both differ from 255, so every row shows its slots.
        d.changerScsiId = static_cast<uint8_t>(cases[id].kind == DeviceKind::ChangerDrive ? 7 : id);
        d.changerNumber = 1;
        d.typeName = "Tower";
        d.pictureIndex = 5;
        d.groupName = "G" + std::to_string(id);
        d.groupNumber = 2;
        d.beginSlot = cases[id].begin;
        d.endSlot = cases[id].end;
    }
    devices[7] = Device(DeviceKind::Changer);
    devices[7].changerNumber = 1;
    devices[7].typeName = "Tower";
    devices[7].pictureIndex = 5;
    dialog.AssignmentsList().Invalidate();
    dialog.AssignmentsList().UpdateWindow();
    const win::BitmapImage list = win::CaptureWindow(dialog.AssignmentsList().GetSafeHwnd());
    ASSERT_EQ(288, list.height);
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(cases[id].text);
        RECT row{0, 36 * id, list.width, 36 * id + 36};
        Reference expected(row, list.width, list.height);
        const std::string group = "G" + std::to_string(id);
        if (cases[id].kind == DeviceKind::ChangerDrive) {
            expected.Tile(1, id)
                .Flag(2)
                .Text(group, driveGroup, top, Font::Control)
                .Text(cases[id].text, {59, 0, 0, -2}, bottom, Font::Ansi)
                .Icon(1017);
        } else {
            // The slots get a box from the row's left edge instead of from 114. Being
            // right-aligned they end at the same pixel, so the images differ only if the row's own
            // box clips the beginning of the text.
            expected.Tile(1, id)
                .Text("Tower", sharedName, top, Font::Control)
                .Text("clean: no", sharedCleaning, topRight, Font::Ansi)
                .Bitmap(2002, 91, 36 - 12)
                .Text(group, sharedGroup, bottom, Font::Control)
                .Text(cases[id].text, {0, 0, -2, -2}, bottomRight, Font::Ansi)
                .Icon(1008)
                .Icon(1017, 56);
        }
        EXPECT_TRUE(SameImage(Band(expected.Image(), row), Band(list, row)));
    }
}
