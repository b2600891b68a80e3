// HALVUI.DLL as built: every dialog control, string, icon and bitmap the setup program takes from
// it, compared with the tables the program was written against.
#include "platform/win/kernel/dialog_template_parser.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/pe_image.h"
#include "platform/win/kernel/resource_images.h"
#include "tests/platform/win/sample_templates.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace {

// Loads the built library through the platform layer's resource loaders and compares what comes
// out with constants kept here and with templates shared with the window tests. The HalvuiTest
// cases each load and free the module through their fixture and ask for resources by id. The
// HalvuiImageTest cases do without the fixture: one parses the file itself to compare its whole
// list of resources, the other loads it by bare name. No state passes from test to test, so their
// order does not matter. The table below pairs string ids with their exact text, and its ids have
// gaps, such as 1087 to 1089.
const std::pair<uint16_t, const char*> kStrings[] = {
    {1001, "Keelvane Changer Option v2.01g Setup"},
    {1002, "no"},
    {1003, "yes"},
    {1004, "clean"},
    {1005, "drives"},
    {1006, "slots"},
    {1007,
     "Cannot delete a changer with assigned drives !\nUnassign drives before deleting changer."},
    {1008, "Cannot delete a drive assigned to a changer !\nRemove drive from changer before "
           "deleting drive."},
    {1009, "<No Group Defined>"},
    {1010, "<No Type Specified>"},
    {1011, "Cannot modify type of changer when the changer has assigned drives !\nUnassign drives "
           "before modifying type."},
    {1012, "Cannot decrease number of drives !\nNumber of assigned drives cannot be greater than "
           "the number of drives."},
    {1013, "Changer setup has not been completed !\nDo you want to exit?"},
    {1014, "No changers to configure !\nSelect changer and its devices to configure."},
    {1015, "Changer selected with no type specified !\nSpecify the type of changer for each "
           "changer selected."},
    {1016, "Changer missing drives !\nThe number of drives assigned to a changer must equal the "
           "total number of drives."},
    {1017, "Drive does not have a changer selected !\nSelect the changer the drive belongs to."},
    {1018, "Drive has no group assigned !\nAll selected drives must be assigned a group."},
    {1019,
     "Cannot group drive in changer with other devices !\nEach drive should be in its own group."},
    {1020, "Invalid slot range !\nBegining slot cannot be greater than the ending slot."},
    {1021, "Cannot span magazine boundaries!\nSlot range must be multiples of 10."},
    {1022, "Drives in changer cannot share slots with other drives !\nEach drive in a specified "
           "changer should have its own range of slots."},
    {1023, "You must have at least one default connection to run setup."},
    {1024, "Cannot install changer option while Keelvane is activated !\nDeactivate Keelvane "
           "before continuing with the installation."},
    {1025, "You are currently not logged on to any Keelvane servers !\nLogin to an Keelvane server "
           "and restart the installation."},
    {1026, "?:mediasvc.cfg"},
    {1027, "?:mediasvc.hsi"},
    {1028, "No server selected !\nA server must be selected to configure."},
    {1029, "Unable to access Keelvane's home directory !"},
    {1030, "Error constructing network path !"},
    {1031, "Error making a copy of configuration file !\nOperation cancelled."},
    {1032, "All Slots"},
    {1033, "Cannot assign drive to changer !\nChanger and drive must have the same scsi id."},
    {1034, "Cannot assign drive to changer !\nChanger and drive must have different scsi ids."},
    {1035, "Some adapter cards are assigned scsi id 6.\nAre you sure you want to assign a device "
           "to scsi id 6?"},
    {1036, "Most adapter cards are assigned scsi id 7.\nAre you sure you want to assign a device "
           "to scsi id 7?"},
    {1037, "Changer Setup Failed !\nPlease contact Halvard Software Inc. at 1-800-HALV-TEC."},
    {1038, "Changer Setup Succeeded !\n\nDown the server, install the hardware, and restart "
           "Keelvane to activate changer option."},
    {1039, "Cannot use all scsi ids !\nA scsi id must be reserved for your adapter card."},
    {1040, "No scsi id assigned to the changer !\nThe changer must have a scsi id."},
    {1041, "All drives in changer are not assigned a scsi id !\nAll drives must have a scsi id."},
    {1042, "SCSI ID"},
    {1043, "Begin Slot"},
    {1044, "End Slot"},
    {1045, "Group Name"},
    {1046, "Cannot add devices !\nEach drive should have its own scsi id."},
    {1047, "Unknown"},
    {1048, "All "},
    {1049, "Changer not added to scsi list yet !\nContinue?"},
    {1050, "You have indicated there are no tape drives in the group !\nThe group will be removed "
           "from your configuration.  Continue?"},
    {1051, "Do you have any tape drives other than those in the changer?"},
    {1052, "Are you sure the changer is configured properly?  The software configuration must "
           "match the hardware configuration.  If you are not sure, verify your hardware "
           "configuration before continuing.\nContinue?"},
    {1053, "?:kstop.ncf"},
    {1054, "?:kstop.hsi"},
    {1055, "Error constructing network path !"},
    {1056, "Error making a copy of KSTOP.NCF !\nOperation cancelled."},
    {1057, "Error modifying KSTOP.NCF !\nOperation cancelled."},
    {1058, "Error writing configuration file !\nOperation cancelled."},
    {1059, "Another program is configuring this server !\nOperation cancelled."},
    {1060, "Cannot read the tape server configuration file MEDIASVC.CFG !\nThe changers configured "
           "on this server cannot be shown."},
    {1061, "Some scsi ids are claimed twice in the configuration file !\nEach id stays with the "
           "entry read first; the later claims were left out."},
    {1062, "?:mediasvc.hs0"},
    {1063, "?:kstop.hs0"},
    {1064, "Restore &previous configuration..."},
    {1065, "There is no previous configuration to restore !\nConfig has made no backup of "
           "MEDIASVC.CFG on this server."},
    {1066, "The previous configuration cannot be read !\nThe backup MEDIASVC.HSI is not a "
           "configuration file this program can read.  Nothing was restored."},
    {1067, "Cannot restore the previous configuration while Keelvane is activated !\nDeactivate "
           "Keelvane before restoring."},
    {1068, "Error restoring the previous configuration !\nOperation cancelled."},
    {1069, "Previous configuration restored !\nThe server is as it was before generation "
           "%s.\n\nDown the server and restart Keelvane to use it."},
    {1070, "MEDIASVC.CFG does not change."},
    {1071, "MEDIASVC.CFG cannot be read: the run stops before changing it."},
    {1072, "KSTOP.NCF gains the line UNLOAD AUTOLDR5."},
    {1073, "KSTOP.NCF unloads the changer driver already."},
    {1074, "KSTOP.NCF does not change."},
    {1075, "KSTOP.NCF cannot be read: the run stops before changing it."},
    {1076, "Modules copied to the server:"},
    {1077, "  (replaces the file on the server)"},
    {1078, "  (new file)"},
    {1079, "No module is copied."},
    {1080, " (now)"},
    {1081, " (after Config)"},
    {1082, " (after restore)"},
    {1083, "Restoring puts the server back as it was before generation %s:"},
    {1084, "Files written on the server, in order:"},
    {1085,
     "Changed on the server since this program last wrote it (by hand or by another program):"},
    {1086, " (as this program last wrote it)"},
    {1090, "UNLOAD AUTOLDR5 was not added to KSTOP.NCF !\nIt has no UNLOAD MEDIASVC line to put it "
           "before.  Add UNLOAD AUTOLDR5 by hand before the tape server's unload, or the changer "
           "driver stays loaded when Keelvane is brought down."},
    {1091, "KSTOP.NCF has no UNLOAD MEDIASVC line: it does not change, and UNLOAD AUTOLDR5 must be "
           "added to it by hand."},
    {1115, "  (the same file is on the server already)"},
    {1116, "The server has this configuration already !\nNothing was written: no backup, no copy, "
           "no change."},
    {1117, "Nothing changes on the server: Config writes nothing."},
    {1130, "Error writing the record of this Config run !\nOperation cancelled."},
    {1131, "The last Config on this server was cut off before it finished: server %s, started by "
           "the workstation %s at %s.\nYes finishes it: the server as that Config leaves it.  No "
           "undoes it: the server as it was before that Config.\nFinish it?"},
    {1132, "The Config that was cut off is finished: the server is as that Config leaves it."},
    {1133, "The Config that was cut off is undone: the server is as it was before that Config."},
    {1134, "The last Config on this server was cut off, and its files have been changed "
           "since.\nNothing was changed: check mediasvc.cfg, the changer modules and KSTOP.NCF, "
           "then remove MEDIASVC.TRN beside mediasvc.cfg."},
    {1135, "The record of a cut-off Config on this server (MEDIASVC.TRN beside mediasvc.cfg) "
           "cannot be used.\nNothing was changed."},
    {1136, "The Config that was cut off cannot be finished: its new files were lost.\nIt is "
           "undone: the server is as it was before that Config."},
    {1137, "Error putting the server right after the cut-off Config !\nIt is tried again at the "
           "next start."},
    {1138, "%s could not be put in place on the server: %s !\nNothing was changed: the server is "
           "as it was before this run."},
    {1139, "The last Config on this server was cut off before it finished: setup /R or /U would "
           "undo it, the dialog asks.\nNothing is changed now."},
    {1140, "The last Config on this server was cut off before it finished.\nDeactivate Keelvane to "
           "have it put right."},
    {1141, "The Config that was cut off is undone, as setup /R and /U always do: the server is as "
           "it was before that Config."},
    {1142, "This program lost the server's configuration lock while it was stopped (longer than "
           "its lease) !\nAnother workstation may have changed the server since.  Nothing more "
           "was written by this program."},
    {1143, "The new configuration is in place, but the record of this Config (MEDIASVC.TRN "
           "beside mediasvc.cfg) could not be removed !\nEvery file is new: the next start "
           "removes the record."},
    {1144, "Error putting the new files in place on the server, and putting the old ones back "
           "failed too !\nThe server is not as it was: the next start finishes or undoes this "
           "Config."},
    {1145, "Another program is configuring this server now: the workstation %s, since %s.\nIts "
           "record is of a run in progress.  Nothing is changed now."},
    {1146, "The files of the cut-off run changed while the question was shown !\nNothing was "
           "changed: choose the server again to see them as they are."},
    {1147, "The last restore on this server was cut off before it finished: server %s, started "
           "by the workstation %s at %s.\nYes finishes the restore: the server holds the "
           "configuration it was putting back.  No leaves the configuration the restore was "
           "taking away.\nFinish it?"},
    {1148, "The restore that was cut off is finished: the server holds the configuration it was "
           "putting back."},
    {1149, "The restore that was cut off is undone: the server holds the configuration the "
           "restore was taking away."},
    {1150, "The server changed while the preview was shown !\nA file the preview showed is no "
           "longer as it was.  Nothing was written; look at the preview again."},
    {1151, "A saved file of that configuration is damaged !\n%s is not the file this program saved "
           "(emptied, cut short or replaced).  Nothing was restored."},
    {1152, "MEDIASVC.CFG or KSTOP.NCF has been changed since this program last wrote it (by hand "
           "or by another program) !\nThe restore to before generation %s replaces that change; a "
           "copy of it is kept.  Continue?"},
    {1153, "There is nothing to restore !\nEvery configuration this program made on this server "
           "has been undone."},
    {1154, "That configuration is not kept on this server !\nThe first state and the last 10 "
           "configurations are kept; the generations kept are %s."},
    {1155, "The record of earlier configurations on this server cannot be read !\n%s is not a "
           "record this program wrote.  Nothing was restored."},
    {1156, "%s may be changed by users who may not change the file it would restore !\nNothing "
           "was restored: let only those who may write MEDIASVC.CFG and KSTOP.NCF write the kept "
           "files and their folders."},
    {1157, "HISTORY holds files that are not generations of this program (named other than "
           "G00000.GEN to G99999.NCF) !\nThey were left alone: neither read nor removed."},
    {1158, "There is nothing more to restore step by step !\nThe generations older than those kept "
           "were removed, and every one kept since has been undone.  setup /U %s 0 puts the "
           "server back in the first state this program found."},
    {1159, "A record of earlier configurations on this server cannot be read: %s !\nConfig went "
           "on; a restore that needs that record is refused until it is put right or removed."},
    {1160, "%s, a Config of %s on %s"},
    {1161, "%s, a restore of %s on %s"},
    {1162, "%s, the first state, found %s on %s"},
    {1180, "it is read-only"},
    {1181, "access to it is denied"},
    {1182, "the volume is full"},
    {1183, "the file system refused it"},
};

// The order counts as well as the values: the bitmap test compares a whole palette with this array
// index by index, so 0x808080 must be entry 7 and 0xC0C0C0 entry 8. The icon test asks only
// whether a colour occurs in it.
constexpr win::Rgb kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The test framework builds a new fixture object for each TEST_F, so every such test has its own
// load of the library and its own release.
class HalvuiTest : public ::testing::Test {
protected:
    // Module handles follow the 16-bit Windows convention: a value below 32 is an error code and
    // not a handle. The fatal check here keeps the test body from running without a library, and
    // prints the path that was tried.
    void SetUp() override { ASSERT_GE(module, 32) << HALVUI_DLL; }
    // This runs even when SetUp has failed, so the handle is tested again: an error code below 32
    // must not be given to FreeLibrary.
    void TearDown() override {
        if (module >= 32)
            win::FreeLibrary(module);
    }

    // A failed load is recorded as a failure and an empty template is returned, because a fatal
    // ASSERT cannot be used in a function that returns a value. The callers then stop by
    // themselves: ExpectTemplate on the number of controls, the rule tests on the null pointer
    // from ById.
    win::DialogTemplate Dialog(uint16_t id) {
        auto dialog = win::LoadDialogTemplate(module, id);
        EXPECT_TRUE(dialog) << id;
        return dialog.value_or(win::DialogTemplate{});
    }

    // Loaded when the fixture object is constructed, which is before SetUp looks at the handle.
    win::HINSTANCE module = win::LoadLibrary(HALVUI_DLL);
};

// The template as loaded against the tabled one the window tests build their dialogs from.
void ExpectTemplate(const win::DialogTemplate& dialog, const win::DialogTemplate& want) {
    // The header fields use EXPECT, so one run lists every field that differs instead of stopping
    // at the first.
    EXPECT_EQ(want.style, dialog.style);
    // The extended style, and further down the menu and the class name, are held to fixed values
    // and not to the tabled template: a dialog that gained one of them fails here even if its
    // table were changed to match.
    EXPECT_EQ(0u, dialog.exStyle);
    EXPECT_EQ(want.x, dialog.x);
    EXPECT_EQ(want.y, dialog.y);
    EXPECT_EQ(want.cx, dialog.cx);
    EXPECT_EQ(want.cy, dialog.cy);
    EXPECT_EQ(want.caption, dialog.caption);
    EXPECT_EQ(want.pointSize, dialog.pointSize);
    EXPECT_EQ(want.faceName, dialog.faceName);
    EXPECT_EQ("", dialog.menu);
    EXPECT_EQ("", dialog.className);
    // This check must be fatal, since the loop indexes both lists with the same i and would run
    // past the end of a shorter one. It leaves only this function, not the calling test.
    ASSERT_EQ(want.items.size(), dialog.items.size());
    // Controls are paired by position and not by id, so two controls that swap places in the
    // template fail even when all their fields are right. The order is part of what is checked
    // because the dialog manager creates the controls, and moves the focus with Tab, in template
    // order.
    for (size_t i = 0; i < want.items.size(); ++i) {
        const win::DialogItemTemplate& expected = want.items[i];
        const win::DialogItemTemplate& item = dialog.items[i];
        // The trace counts from 1, so a failure at i = 0 is reported as control 1.
        SCOPED_TRACE("control " + std::to_string(i + 1));
        EXPECT_EQ(expected.className, item.className);
        EXPECT_EQ(expected.id, item.id);
        EXPECT_EQ(expected.text, item.text);
        // The text, the extended style and the creation data are again checked against fixed
        // expectations: each control carries plain text, no extended style and no extra bytes,
        // whatever the table says.
        EXPECT_FALSE(item.textResource);
        EXPECT_EQ(expected.x, item.x);
        EXPECT_EQ(expected.y, item.y);
        EXPECT_EQ(expected.cx, item.cx);
        EXPECT_EQ(expected.cy, item.cy);
        EXPECT_EQ(expected.style, item.style);
        EXPECT_EQ(0u, item.exStyle);
        EXPECT_TRUE(item.creationData.empty());
    }
}

// The expected template is the same function the window tests call, so a change to this dialog's
// layout has to be made in the library's resources and in that function together. The same holds
// for the three dialogs after it.
TEST_F(HalvuiTest, ChangerSetupDialogIsAsTabled) {
    ExpectTemplate(Dialog(1001), win::testing::ChangerSetupTemplate());
}

TEST_F(HalvuiTest, TapeDriveConfigurationDialogIsAsTabled) {
    ExpectTemplate(Dialog(2001), win::testing::DriveGroupTemplate());
}

TEST_F(HalvuiTest, CopyProgressDialogIsAsTabled) {
    ExpectTemplate(Dialog(3001), win::testing::WaitBoxTemplate());
}

TEST_F(HalvuiTest, ConfigPreviewDialogIsAsTabled) {
    ExpectTemplate(Dialog(4001), win::testing::PreviewTemplate());
}

// Returns the first control in template order with this id, or nullptr when there is none. The
// pointer leads into dialog.items, so the template must outlive it: callers keep the template in a
// local variable and do not pass a temporary.
const win::DialogItemTemplate* ById(const win::DialogTemplate& dialog, uint16_t id) {
    auto found = std::find_if(dialog.items.begin(), dialog.items.end(),
                              [&](const auto& item) { return item.id == id; });
    return found == dialog.items.end() ? nullptr : &*found;
}

// Pins the arithmetic that leads from a drive number to its controls, apart from the full
// comparison with the table. If the table and the library were both changed in the same way, the
// comparison would still pass, but a broken numbering would fail here.
TEST_F(HalvuiTest, DriveRowsFollowTheNumberingRule) {
    auto dialog = Dialog(1001);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("drive row " + std::to_string(n));
        // With n from 1 to 4 the ids are 1014 to 1017 for the lists, 1018 to 1021 for the groups,
        // 1006 to 1009 for the first slots, 1010 to 1013 for the last slots and 1028 to 1031 for
        // the labels. Row 3, for example, has 1016, 1020, 1008, 1012 and 1030.
        auto* list = ById(dialog, 1013 + n);
        auto* group = ById(dialog, 1017 + n);
        auto* begin = ById(dialog, 1005 + n);
        auto* end = ById(dialog, 1009 + n);
        auto* label = ById(dialog, 1027 + n);
        // Fatal, because every line below dereferences these pointers and ById gives nullptr for
        // an id that is not in the template.
        ASSERT_TRUE(list && group && begin && end && label);
        EXPECT_EQ("COMBOBOX", list->className);
        EXPECT_EQ("tbEdit", group->className);
        EXPECT_EQ("tbInteger", begin->className);
        EXPECT_EQ("tbInteger", end->className);
        EXPECT_EQ("STATIC", label->className);
        EXPECT_EQ(std::to_string(n), label->text);
        // One row: the four fields side by side in template order, the label just left of them.
        int y = 121 + 13 * (n - 1);
        // Rows are 13 dialog units apart and start at 121, so the four stand at 121, 134, 147 and
        // 160. For n = 3 that is 121 + 13 * 2 = 147, with the label two units lower at 149.
        for (auto* field : {list, group, begin, end})
            EXPECT_EQ(y, field->y);
        EXPECT_LT(list->x, group->x);
        EXPECT_LT(group->x, begin->x);
        EXPECT_LT(begin->x, end->x);
        EXPECT_EQ(y + 2, label->y);
        // Adding 1 turns the strict comparison into "at most": the label's right edge may touch
        // the list's left edge but may not run into it.
        EXPECT_LT(label->x + label->cx, list->x + 1);
        // The pointers lead into one vector, so adding 1 means the next control in the template.
        // The fields must follow one another as list, group, begin and end, although their ids run
        // in another order: in row 1 they are 1014, 1018, 1006 and 1010.
        EXPECT_EQ(list + 1, group);
        EXPECT_EQ(group + 1, begin);
        EXPECT_EQ(begin + 1, end);
    }
}

TEST_F(HalvuiTest, DriveGroupCheckBoxesFollowTheirRule) {
    auto dialog = Dialog(2001);
    // The boxes count from 0, unlike the drive rows. Ids run from 2003 to 2010 and the left edges
    // lie 22 units apart: k = 0 stands at 16, k = 7 at 16 + 22 * 7 = 170. The text is the bare
    // digit.
    for (int k = 0; k < 8; ++k) {
        auto* box = ById(dialog, 2003 + k);
        ASSERT_TRUE(box) << k;
        EXPECT_EQ("tbCheckBox", box->className);
        EXPECT_EQ(std::to_string(k), box->text);
        EXPECT_EQ(16 + 22 * k, box->x);
    }
}

TEST_F(HalvuiTest, EveryStringIsAsTabledByteForByte) {
    // Only ids with a line in the table are compared, so a new string is checked here only once it
    // has been added there.
    for (const auto& [id, expected] : kStrings) {
        std::string text;
        // LoadString returns the number of characters loaded, so a lost trailing blank shows up in
        // the length too: "All " under 1048 must give 4.
        EXPECT_EQ(static_cast<int>(std::strlen(expected)), win::LoadString(module, id, text)) << id;
        EXPECT_EQ(expected, text) << id;
    }
    std::string text;
    // Both ids fall in string blocks that do exist. Block 63 holds 992 to 1007 and block 68 holds
    // 1072 to 1087, so these calls meet an empty slot between or after real strings, and the
    // result must be 0 and not a neighbour's text.
    EXPECT_EQ(0, win::LoadString(module, 1000, text));
    EXPECT_EQ(0, win::LoadString(module, 1087, text));
}

// Singles out the places where a resource script or a loader tends to alter text: line breaks,
// trailing blanks and doubled blanks. The table comparison covers them as well, but a failure here
// names the kind of damage.
TEST_F(HalvuiTest, StringEdgesSurvive) {
    std::string text;
    win::LoadString(module, 1038, text);
    // The 31 characters are the 25 of the first line, two line feeds and "Down", so a lost or
    // doubled line feed shifts the end of the piece and fails.
    EXPECT_EQ("Changer Setup Succeeded !\n\nDown", text.substr(0, 31));
    win::LoadString(module, 1048, text);
    EXPECT_EQ("All ", text);
    win::LoadString(module, 1050, text);
    EXPECT_NE(std::string::npos, text.find("configuration.  Continue?"));
    win::LoadString(module, 1052, text);
    EXPECT_NE(std::string::npos, text.find("properly?  The"));
    EXPECT_NE(std::string::npos, text.find("configuration.  If"));
    // Line breaks are stored as a bare line feed, with no carriage return before it.
    EXPECT_EQ(std::string::npos, text.find('\r'));
    std::string other;
    // The same message is stored under two ids. Whoever rewords one must reword the other.
    win::LoadString(module, 1030, text);
    win::LoadString(module, 1055, other);
    EXPECT_EQ(text, other);
}

// Tests membership only; the position in the palette plays no part. It takes one pixel's colour,
// which suits the icon's pixels because they hold colours and not palette indexes.
bool InVga(win::Rgb colour) {
    return std::find(std::begin(kVga), std::end(kVga), colour) != std::end(kVga);
}

TEST_F(HalvuiTest, IconsAre32By32In16ColoursWithAMask) {
    for (uint16_t group = 1001; group <= 1021; ++group) {
        auto icon = win::LoadIconImage(module, group);
        ASSERT_TRUE(icon) << group;
        EXPECT_EQ(32, icon->width) << group;
        EXPECT_EQ(32, icon->height) << group;
        EXPECT_EQ(4, icon->bitCount) << group;
        // The mask has one entry for each pixel, 1024 in all, and is not packed eight pixels to a
        // byte, which would make 128.
        EXPECT_EQ(32u * 32u, icon->mask.size()) << group;
        EXPECT_TRUE(std::all_of(icon->pixels.begin(), icon->pixels.end(), InVga)) << group;
    }
    // The ids just before and just after the range must fail to load, which fixes both ends of
    // 1001 to 1021.
    EXPECT_FALSE(win::LoadIconImage(module, 1000));
    EXPECT_FALSE(win::LoadIconImage(module, 1022));
}

TEST_F(HalvuiTest, BitmapsHaveTheirSizesIn4BitsOnTheStandardPalette) {
    std::vector<win::Rgb> vga(std::begin(kVga), std::end(kVga));
    // An ASSERT inside this lambda returns from the lambda and not from the test, so one missing
    // bitmap is reported and the rest are still checked.
    auto expect = [&](uint16_t id, int width, int height) {
        auto bitmap = win::LoadBitmapImage(module, id);
        ASSERT_TRUE(bitmap) << id;
        EXPECT_EQ(width, bitmap->width) << id;
        EXPECT_EQ(height, bitmap->height) << id;
        EXPECT_EQ(4, bitmap->bitCount) << id;
        // Compares size and order: exactly 16 entries, each in its place. A palette with the same
        // colours in another order would fail.
        EXPECT_EQ(vga, bitmap->palette) << id;
    };
    // The two ranges make 64 bitmaps of 16 x 22 and 8 of 20 x 10. The list of missing ids below
    // holds the neighbours on either side of each range.
    for (uint16_t id = 1001; id <= 1064; ++id)
        expect(id, 16, 22);
    for (uint16_t id = 2000; id <= 2007; ++id)
        expect(id, 20, 10);
    for (uint16_t missing : {1000, 1065, 1999, 2008})
        EXPECT_FALSE(win::LoadBitmapImage(module, missing)) << missing;
}

// The library holds exactly the resources above, and icon group 1000 + k names image k.
TEST(HalvuiImageTest, HoldsExactlyTheTabledResources) {
    // Read in binary mode and parsed from its bytes, without LoadLibrary, so that the resource
    // directory can be listed as a whole. Asking by id can show that a resource is there, but not
    // that nothing else is.
    std::ifstream in(HALVUI_DLL, std::ios::binary);
    auto image = win::PeImage::Parse({std::istreambuf_iterator<char>(in), {}});
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->IsDll());
    // Resources are identified by type and id together, since the same number serves several
    // types: 1001 is a dialog, an icon group and a bitmap.
    std::set<std::pair<uint16_t, uint16_t>> expected;
    for (uint16_t id : {1001, 2001, 3001, 4001})
        expected.insert({win::RT_DIALOG, id});
    // Strings are stored sixteen to a resource, and string id s lies in block (s >> 4) + 1. For
    // 1001 that is 62 + 1 = 63 and for 1117 it is 69 + 1 = 70, so this loop adds blocks 63 to 70.
    for (uint16_t block = (1001 >> 4) + 1; block <= (1117 >> 4) + 1; ++block)
        expected.insert({win::RT_STRING, block});
    // Gives blocks 69 and 70, which are in the set already; a set ignores the repeat, so ranges
    // may overlap freely. The ranges after this one add 71 and 72, then 72 and 73, then 74, which
    // makes twelve string blocks, 63 to 74. A string needs a new range only when its block is not
    // among them.
    for (uint16_t block = (1100 >> 4) + 1; block <= (1106 >> 4) + 1; ++block)
        expected.insert({win::RT_STRING, block});
    // The transaction's messages, 1130 on.
    for (uint16_t block = (1130 >> 4) + 1; block <= (1141 >> 4) + 1; ++block)
        expected.insert({win::RT_STRING, block});
    // The restore's generations: 1150-1162.
    for (uint16_t block = (1150 >> 4) + 1; block <= (1162 >> 4) + 1; ++block)
        expected.insert({win::RT_STRING, block});
    // Why a file could not be put in place: 1180-1183.
    for (uint16_t block = (1180 >> 4) + 1; block <= (1183 >> 4) + 1; ++block)
        expected.insert({win::RT_STRING, block});
    // An icon takes two resources: the image itself and the group that lists the images to choose
    // from. Programs ask for the group's id.
    for (uint16_t k = 1; k <= 21; ++k) {
        expected.insert({win::RT_ICON, k});
        expected.insert({win::RT_GROUP_ICON, static_cast<uint16_t>(1000 + k)});
    }
    for (uint16_t id = 1001; id <= 1064; ++id)
        expected.insert({win::RT_BITMAP, id});
    for (uint16_t id = 2000; id <= 2007; ++id)
        expected.insert({win::RT_BITMAP, id});
    // Being a set, this folds together entries that share type and id but differ in language, so
    // the comparison of the two sets alone would not notice a duplicate.
    std::set<std::pair<uint16_t, uint16_t>> found;
    for (const auto& resource : image->Resources())
        found.insert({resource.type, resource.id});
    EXPECT_EQ(expected, found);
    // Counts the raw entries to catch such duplicates. The expected set has 130: 4 dialogs, 12
    // string blocks, 21 icons, 21 icon groups and 72 bitmaps.
    EXPECT_EQ(expected.size(), image->Resources().size()) << "one language each";
    for (uint16_t k = 1; k <= 21; ++k) {
        auto group = image->FindResource(win::RT_GROUP_ICON, static_cast<uint16_t>(1000 + k));
        ASSERT_TRUE(group);
        // Follows the link from group to image: group 1005 must lead to image 5. Two groups with
        // swapped images would pass the comparison of sets and fail here.
        EXPECT_EQ(k, win::PickIconFromGroup(*group));
    }
}

// The setup program asks for the library by its bare name; it lies beside the program.
TEST(HalvuiImageTest, IsFoundByNameBesideTheProgramInEitherCase) {
    // On a file system that tells upper case from lower case only one of these names can match the
    // file directly, so the loader has to find it whatever the case asked for.
    for (const char* name : {"HALVUI.DLL", "halvui.dll"}) {
        win::HINSTANCE module = win::LoadLibrary(name);
        ASSERT_GE(module, 32) << name;
        // canonical gives an absolute path with symbolic links resolved and throws if the file
        // does not exist. The module must report that same path for both spellings, so it shows
        // the name on disk and not the name it was asked for.
        EXPECT_EQ(std::filesystem::canonical(HALVUI_DLL).string(), win::GetModuleFileName(module));
        // Released inside the loop, so the second name is not looked up while the reference from
        // the first load is still held.
        win::FreeLibrary(module);
    }
}

} // namespace
