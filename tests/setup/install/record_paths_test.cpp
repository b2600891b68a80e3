// What an intent record may name: the program's own files by folder and name, checked on the
// path as the resolver takes it. One file a case, in a record otherwise the program's own.
#include "setup/install/record_paths.h"

#include <gtest/gtest.h>

namespace {

// Checks which paths NamesOnlyOwnFiles takes in an intent record. One set of own folders and names
// is fixed; each case builds a single RecordFile, puts it in a small record beside a backup that
// is always acceptable, and compares the answer with the expected one. A first test varies the
// path and the place of the old bytes, a second only the temporary's name. Nothing is read from a
// disk or a network: the paths are plain text.
OwnFiles Own() {
    OwnFiles own;
    own.homeFolder = "SALES/SYS:\\KEELVANE\\NLM";
    own.systemFolder = "SALES/SYS:\\SYSTEM";
    own.historyFolder = "SALES/SYS:\\KEELVANE\\HISTORY";
    own.config = "mediasvc.cfg";
    own.configBackup = "mediasvc.hsi";
    own.configFirst = "mediasvc.hs0";
    own.script = "kstop.ncf";
    own.scriptBackup = "kstop.hsi";
    own.scriptFirst = "kstop.hs0";
    // The names count, not the extension: MEDIASVC.NLM in the same folder is refused because it is
    // not listed here.
    own.modules = {"AUTOLDR5.NLM", "CHGLIB.NLM"};
    return own;
}

// The form a temporary needs: ".~" and sixteen hex digits. It is a bare name without a folder, so
// where it lies follows from the path of its file.
const char* const staged = ".~00001a2b00c0ffee";

// The kind stays at its default, which is what sets this entry apart from Backup: kstop.ncf is
// taken here and refused there, kstop.hsi the other way round. An empty saved stands for no old
// bytes kept and is accepted.
RecordFile Installed(const std::string& path, const std::string& saved) {
    RecordFile file;
    file.path = path;
    file.newDigest = "n";
    file.oldDigest = "o";
    file.staged = staged;
    file.saved = saved;
    return file;
}

RecordFile Backup(const std::string& path) {
    RecordFile file;
    file.kind = RecordFile::Kind::Backup;
    file.path = path;
    file.newDigest = "n";
    file.staged = staged;
    return file;
}

// The first entry must be one the check takes, or every case would be refused and the false ones
// would prove nothing. It also shows that saved need not be listed as a backup: kstop.hsi is taken
// though only mediasvc.hsi is in the record.
bool Takes(const RecordFile& file) {
    IntentRecord record;
    record.server = "SALES";
    record.files = {Backup("SALES/SYS:\\KEELVANE\\NLM\\mediasvc.hsi"), file};
    return NamesOnlyOwnFiles(record, Own());
}

// Refused paths mostly differ from a good one in a single point. For example,
// NLM\x/../../../PUBLIC/KEELVANE.HOM looks like a file of NLM up to its last '\', but the three
// climbs go from x to NLM, KEELVANE and the volume's root, so it ends in PUBLIC.
const struct {
    const char* what;
    RecordFile file;
    bool taken;
} cases[] = {
    {"the configuration",
     Installed("SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg",
               "SALES/SYS:\\KEELVANE\\NLM\\mediasvc.hsi"),
     true},
    {"in another case",
     Installed("sales/sys:\\keelvane\\nlm\\MEDIASVC.CFG",
               "SALES/SYS:\\KEELVANE\\HISTORY\\G00003.cfg"),
     true},
    {"the stop script", Installed("SALES/SYS:\\SYSTEM\\kstop.ncf", "SALES/SYS:\\SYSTEM\\kstop.hsi"),
     true},
    {"a module, its old bytes beside it",
     Installed("SALES/SYS:\\KEELVANE\\NLM\\autoldr5.nlm",
               "SALES/SYS:\\KEELVANE\\NLM\\.~00001a2b00c0ff00"),
     true},
    {"a new module", Installed("SALES/SYS:\\KEELVANE\\NLM\\CHGLIB.NLM", ""), true},
    {"a generation's record", Backup("SALES/SYS:\\KEELVANE\\HISTORY\\G00012.GEN"), true},
    {"the first state", Backup("SALES/SYS:\\SYSTEM\\kstop.hs0"), true},
    {"a '/' after the last '\\'",
     Installed("SALES/SYS:\\KEELVANE\\NLM\\x/../../../PUBLIC/KEELVANE.HOM", ""), false},
    {"'..' up to another folder",
     Installed("SALES/SYS:\\KEELVANE\\NLM\\..\\..\\LOGIN\\README.TXT", ""), false},
    {"'..' back to its own folder",
     Installed("SALES/SYS:\\KEELVANE\\NLM\\..\\NLM\\mediasvc.cfg",
               "SALES/SYS:\\KEELVANE\\NLM\\mediasvc.hsi"),
     true},
    {"'/' only: its temporary is not beside it",
     Installed("SALES/SYS:/KEELVANE/NLM/mediasvc.cfg", "SALES/SYS:/KEELVANE/NLM/mediasvc.hsi"),
     false},
    {"another volume", Installed("SALES/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg", ""), false},
    {"another server", Installed("ENG/SYS:\\KEELVANE\\NLM\\mediasvc.cfg", ""), false},
    {"a drive letter", Installed("K:\\mediasvc.cfg", ""), false},
    {"any other file of SYSTEM", Installed("SALES/SYS:\\SYSTEM\\AUTOEXEC.NCF", ""), false},
    {"any other file of NLM", Installed("SALES/SYS:\\KEELVANE\\NLM\\MEDIASVC.NLM", ""), false},
    {"a module in SYSTEM", Installed("SALES/SYS:\\SYSTEM\\AUTOLDR5.NLM", ""), false},
    {"the configuration in SYSTEM", Installed("SALES/SYS:\\SYSTEM\\mediasvc.cfg", ""), false},
    {"a backup as a file the server loads", Installed("SALES/SYS:\\SYSTEM\\kstop.hsi", ""), false},
    {"a file the server loads as a backup", Backup("SALES/SYS:\\SYSTEM\\kstop.ncf"), false},
    {"a generation of six digits", Backup("SALES/SYS:\\KEELVANE\\HISTORY\\G100000.GEN"), false},
    {"old bytes of the other file",
     Installed("SALES/SYS:\\SYSTEM\\kstop.ncf", "SALES/SYS:\\KEELVANE\\NLM\\mediasvc.hsi"), false},
    {"old bytes from outside",
     Installed("SALES/SYS:\\SYSTEM\\kstop.ncf", "SALES/SYS:\\SYSTEM\\kstop.hsi/../../PUBLIC/X"),
     false},
    {"old bytes in a temporary of another folder",
     Installed("SALES/SYS:\\SYSTEM\\kstop.ncf", "SALES/SYS:\\KEELVANE\\NLM\\.~00001a2b00c0ff00"),
     false},
    {"a climb above the volume", Installed("SALES/SYS:\\..\\SYSTEM\\kstop.ncf", ""), false},
};

} // namespace

TEST(RecordPaths, OnlyTheProgramsOwnFilesAreTaken) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.taken, Takes(c.file)) << c.file.path << " / " << c.file.saved;
    }
}

// The temporary must be of the batch's form: a name with a separator or a climb leads elsewhere.
TEST(RecordPaths, TheTemporaryIsOfItsFormInTheFilesFolder) {
    // Near misses of the right form: a '/' as the last of the sixteen characters, fifteen digits,
    // and a 'g' that is no hex digit; then plain climbs and the file's own name.
    for (const char* name : {".~00001a2b00c0ffe/", "..", ".~00001a2b00c0ffe", "a/../../x",
                             ".~00001a2b00c0ffeg", "mediasvc.cfg"}) {
        SCOPED_TRACE(name);
        RecordFile file = Installed("SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg", "");
        file.staged = name;
        EXPECT_FALSE(Takes(file));
    }
    RecordFile file = Installed("SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg", "");
    // Hex digits in capitals are taken as well. The path and empty saved are the same as in the
    // loop, so this also shows that the refusals there come from the temporary's name alone.
    file.staged = ".~00001A2B00C0FFEE";
    EXPECT_TRUE(Takes(file));
}
