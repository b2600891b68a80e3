// The configuration tests' server, prompter and file generator.
#include "tests/setup/config/config_file_world.h"

#include "setup/config/configuration_reader.h"
#include "setup/config/configuration_writer.h"
#include "setup/server/drive_mapping.h"

#include "platform/win/kernel/file_batch.h"
#include "platform/win/user/message_box.h"

#include <gtest/gtest.h>

#include <sstream>

namespace config_test {
namespace {

// Plays a small NetWare-style server holding one configuration file, runs the program's reader and
// writer over it, and turns the resulting device table into text that a test can compare. A test
// puts text in place with SetFile, calls Load to fill the table and Write to send it back, then
// looks at File, Describe or InvariantBreaches. Questions raised on the way go to the prompter,
// which records them and answers from fixed settings or at random. RandomConfiguration makes input
// files, with every draw taken from the caller's generator, so the order of the draws decides what
// a seed produces.
const char* const configFile = "KEELVANE\\NLM\\mediasvc.cfg";

// The distribution includes both ends, hence N - 1. An entry listed twice is drawn twice as often:
// "3" fills two of the sixteen places in SectionText's ids.
template <typename T, size_t N> const T& Pick(std::mt19937& random, const T (&choices)[N]) {
    return choices[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

bool Chance(std::mt19937& random, double probability) {
    return std::bernoulli_distribution(probability)(random);
}

// One to three characters drawn independently, so an id can repeat, as in "33", and "8" or "x" can
// stand among the digits.
std::string IdText(std::mt19937& random) {
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "x"};
    std::string ids;
    const int length = std::uniform_int_distribution<int>(1, 3)(random);
    for (int k = 0; k < length; ++k)
        ids += Pick(random, digits);
    return ids;
}

std::string LineText(std::mt19937& random) {
    static const char* const groups[] = {"A", "B", "TAPES", "G", "x-y", "CHGA"};
    static const char* const sections[] = {"NLM1", "NLM2", "NLM3", "S1", "S2", "nlm4"};
    // Drawn before the switch even though section lines don't use it; moving it into the cases
    // would change what every seed yields.
    const std::string group = Pick(random, groups);
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
    case 1:
        return "standard group-" + group + " scsiid-" + IdText(random);
    case 2:
        return Chance(random, 0.5) ? "standard group-" + group
                                   : "standard group-" + group + " scsiid-";
    case 3:
        return "stacker group-" + group + " scsiid-" + IdText(random);
    case 4:
        return Chance(random, 0.7) ? "STANDARD group-" + group + " scsiid-1"
                                   : "standrd group-" + group;
    // Cases 5 to 9 land here, so about half of the lines point to a section.
    default:
        return std::string("autoldr5 section-") + Pick(random, sections);
    }
}

std::string SectionText(std::mt19937& random, const std::string& name) {
    // Names the writer gives back as they were read (it neither trims nor quotes).
    static const char* const groups[] = {
        "TAPES", "G", "CHGA", "CHGB", "", "\"Q\"", "ABCDEFGHIJKLMNOPQ RSTUV", "a b", nullptr};
    // SCSIID and CHANGER both draw from this list, so a section can give the same id for the two.
    static const char* const ids[] = {"0", "1", "2", "3",  "3", "4",  "4",  "5",
                                      "6", "7", "9", "-1", "",  "+4", "03", nullptr};
    // Includes pairs whose second number is the lower, such as "31 30" and "7 6", as well as
    // single numbers, signs and other separators.
    static const char* const slots[] = {"ALL",  "all",       "1 30",      "31 30", "5",
                                        "",     "32000 999", "99999 99",  "5-3",   "32000-999",
                                        "1 -1", "9999999 9", "-9999 -99", "0 0",   "7  4",
                                        "1 6",  "7 6",       "123456789", nullptr};
    static const char* const cleaning[] = {"ENABLED", "enabled", "DISABLED", "x", nullptr};
    static const char* const codes[] = {"0",  "1",  "2",   "13",    "14",     "15",
                                        "18", "20", "24",  "65549", "-65523", "9999999",
                                        "99", "",   "abc", nullptr};
    std::string text = "[" + name + "]\r\n";
    // A null value leaves the key out altogether, while an empty string writes the key with
    // nothing after the equals sign.
    const auto key = [&](const char* keyName, const char* value) {
        if (value != nullptr)
            text += std::string(keyName) + "=" + value + "\r\n";
    };
    key("GROUP", Pick(random, groups));
    key("SCSIID", Pick(random, ids));
    key("CHANGER", Pick(random, ids));
    key("CSLOTS", Pick(random, slots));
    key("CLEANTAPE", Pick(random, cleaning));
    key("CHANGERTYPE", Pick(random, codes));
    return text;
}

} // namespace

// The question is recorded before it is answered, so messages holds the ids in the order asked,
// whatever the answers.
bool AnsweringPrompter::Ask(uint16_t textId) {
    messages.push_back(textId);
    return atRandom ? Chance(random, 0.7) : answerYes;
}

std::array<int16_t, scsiIdCount>
AnsweringPrompter::AskDriveIds(const std::string&, const std::array<bool, scsiIdCount>& heldIds) {
    heldAsked.push_back(heldIds);
    // The preset ticks go back unchanged, even where they tick a held id; only the random answers
    // respect heldIds.
    if (!atRandom)
        return ticks;
    // As the dialog does: held ids cannot be ticked.
    std::array<int16_t, scsiIdCount> ticked{};
    // A held id short-circuits the test and uses up no random number, so later draws depend on
    // which ids are held.
    for (int id = 0; id < scsiIdCount; ++id)
        ticked[id] = !heldIds[id] && Chance(random, 0.3) ? 1 : 0;
    return ticked;
}

ConfigFileWorld::ConfigFileWorld() {
    net.Server("SALES")
        .Volume("SYS")
        .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
        .File(configFile, "")
        .Dir("SYSTEM");
    // The temporary drive is taken below the highest network drive, Z.
    net.DefaultServer("SALES")
        .Attached({"SALES"})
        .Drive('F', "SALES/SYS:\\")
        .Drive('Z', "SALES/SYS:\\PUBLIC");
    net.Start();
    state.LoadPathPatterns();
    // Set by hand to the same directory that PUBLIC\KEELVANE.HOM names; configFile lies beneath
    // it.
    state.serverName = "SALES";
    state.homePath = "SALES/SYS:\\KEELVANE";
}

void ConfigFileWorld::SetFile(const std::string& text) {
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", configFile), text);
}

std::string ConfigFileWorld::File() const {
    return net.ReadFile("SALES", "SYS", configFile).value_or("<none>");
}

// The reset comes first so that nothing from an earlier load survives, and the groups and changers
// are numbered only once the whole file has been read.
void ConfigFileWorld::Load() {
    state.devices.ResetAll();
    LoadConfiguration(state, prompter);
    state.devices.NumberGroups();
    state.devices.NumberChangers();
}

// Builds the new text with the preview and puts it in place through a file batch, giving 0 on
// success and -1 if any step fails.
int16_t WriteAsTheRun(SetupState& state) {
    std::string before, after;
    if (PreviewConfiguration(state, before, after) != 0)
        return -1;
    win::FileBatch batch;
    const int entry = batch.Replace(state.configPath(), after);
    // The steps run left to right and stop at the first failure. Write reports success with a
    // negative number, so a result of 0 from it counts as failure and nothing is put in place.
    return entry >= 0 && batch.Write() < 0 && batch.PutInPlace({entry}) ? 0 : -1;
}

// A failed mapping is reported but doesn't end the call. The result is kept so that the temporary
// drive is released whether or not the write succeeded.
int16_t ConfigFileWorld::Write() {
    EXPECT_EQ(0, MapHomeDrive(state));
    const int16_t result = WriteAsTheRun(state);
    ReleaseTemporaryDrive(state);
    return result;
}

// One line per id, unused ones included, so comparing two tables as strings shows the entry that
// differs. A field not printed here escapes such a comparison.
std::string Describe(const ScsiDeviceTable& table) {
    std::ostringstream out;
    for (int id = 0; id < scsiIdCount; ++id) {
        const ScsiDevice& e = table[id];
        out << id << ": kind " << static_cast<int>(e.kind) << " changer# " << e.changerNumber
            << " type " << e.typeIndex << " '" << e.typeName << "' clean " << e.cleaningTape
            << " drives " << e.driveCount << " slots " << e.slotCount << " magazine "
            << e.magazineSize << " share " << e.drivesShareChangerId << " picture "
            << e.pictureIndex << " changerId " << static_cast<int>(e.changerScsiId) << " group# "
            << e.groupNumber << " range " << e.beginSlot << ".." << e.endSlot << " group '"
            << e.groupName << "'\n";
    }
    out << "in use " << table.scsiIdsInUse << "\n";
    return out.str();
}

// Counted afresh from the entries instead of taken from scsiIdsInUse, so the two can be checked
// against each other.
int CountEntriesInUse(const ScsiDeviceTable& table) {
    int count = 0;
    for (const ScsiDevice& entry : table.entries)
        count += entry.kind != DeviceKind::None ? 1 : 0;
    return count;
}

// Returns an empty string when the table is consistent, otherwise one line for each breach;
// checking goes on after the first.
std::string InvariantBreaches(const ScsiDeviceTable& table) {
    std::string breaches;
    for (int id = 0; id < scsiIdCount; ++id) {
        const ScsiDevice& entry = table[id];
        const std::string where = "entry " + std::to_string(id) + ": ";
        switch (entry.kind) {
        case DeviceKind::ChangerDrive: {
            const int changer = entry.changerScsiId;
            // The bound is tested first, so an id past the table is reported and never used as an
            // index.
            if (changer >= scsiIdCount || (table[changer].kind != DeviceKind::Changer &&
                                           table[changer].kind != DeviceKind::ChangerAndDrive))
                breaches += where + "drive names no changer\n";
            break;
        }
        case DeviceKind::ChangerAndDrive:
            if (entry.changerScsiId != id)
                breaches += where + "changer and drive names another changer\n";
            break;
        // A plain changer falls here too: it must not name itself, unlike a changer and drive.
        default:
            if (entry.changerScsiId != noScsiId)
                breaches += where + "names a changer\n";
        }
        if (entry.kind == DeviceKind::Changer || entry.kind == DeviceKind::ChangerAndDrive) {
            // A changer and drive names itself and so counts as one of its own drives: at id 2,
            // with drives 3 and 4 naming it, driveCount must be 3, but for a plain changer 2.
            int drives = 0;
            for (const ScsiDevice& other : table.entries)
                drives += other.changerScsiId == id ? 1 : 0;
            if (drives != entry.driveCount)
                breaches += where + "drive count " + std::to_string(entry.driveCount) + ", " +
                            std::to_string(drives) + " drives\n";
        }
    }
    return breaches;
}

std::string RandomConfiguration(std::mt19937& random) {
    // The same six names as in LineText. A name added to only one list would give lines without a
    // section, or sections no line refers to.
    static const char* const sections[] = {"NLM1", "NLM2", "NLM3", "S1", "S2", "nlm4"};
    std::string text = Chance(random, 0.2) ? "; tape server\r\n[MEDIASVC]\r\nBUFFERS=8\r\n" : "";
    text += "[NLM]\r\n";
    const int lines = std::uniform_int_distribution<int>(0, 7)(random);
    // Numbering runs on past an empty line, so the text can hold entries after the end of the
    // list.
    for (int n = 1; n <= lines; ++n) {
        // Now and then an empty line, which ends the list.
        const std::string value = Chance(random, 0.05) ? "" : LineText(random);
        text += "NLM" + std::to_string(n) + "=" + value + "\r\n";
    }
    for (const char* name : sections) {
        // Each section is left out about one time in five, whether or not a line names it.
        if (Chance(random, 0.8))
            text += SectionText(random, name);
    }
    return text;
}

} // namespace config_test
