// Writing a response file: the file emptied, then every key through the profile writes, so that
// the reader reads it back as it reads one written by hand.
#include "setup/batch/response_writer.h"

#include "setup/job/answer_keys.h"
#include "setup/model/changer_type.h"
#include "setup/model/setup_state.h"

#include "platform/win/kernel/file.h"
#include "platform/win/kernel/profile.h"

namespace {

// Spelled in words because the reader accepts Yes and No and nothing else, in any letter case.
const char* YesNo(bool answer) {
    return answer ? "Yes" : "No";
}

class Writer {
public:
    explicit Writer(const std::string& path) : path(path) {}

    void Write(const std::string& section, const std::string& key, const std::string& value) {
        // Once a write has failed, ok stays false and the later ones are skipped. Callers can
        // therefore write key after key and look at ok once at the end.
        ok = ok && win::WritePrivateProfileString(section, key, value, path);
    }

    bool ok = true;

private:
    const std::string& path;
};

void WriteChanger(Writer& writer, const std::string& section, const ChangerSpec& changer) {
    // Only changers that Add took are recorded, and Add takes none without a type.
    if (changer.typeIndex <= 0)
        return;
    const ChangerType& type = changerTypes[changer.typeIndex];
    writer.Write(section, "Type", type.name);
    writer.Write(section, "Cleaning", YesNo(changer.cleaningTape != 0));
    if (changer.scsiId)
        writer.Write(section, "ScsiId", std::to_string(*changer.scsiId));
    // The same default as in the reader. The count is then written out even when it was left to
    // the type, so the file states the number of drives it was made with.
    const int16_t drives = changer.driveCount.value_or(type.maxDrives);
    writer.Write(section, "Drives", std::to_string(drives));
    for (int row = 0; row < drives && row < driveRowCount; ++row) {
        const std::string prefix = "Drive" + std::to_string(row + 1);
        const ChangerSpec::Drive& drive = changer.drives[row];
        // An id that was not set is left out, not written empty: the reader takes a missing key as
        // unset but refuses an empty value.
        if (drive.scsiId)
            writer.Write(section, prefix + "ScsiId", std::to_string(*drive.scsiId));
        writer.Write(section, prefix + "Group", drive.groupName);
        // The reader refuses Slots for a type with a single drive, so writing them there would
        // make a file that cannot be read back. Slots 1 to 10 are written as "1-10".
        if (drive.slots && type.maxDrives > 1)
            writer.Write(section, prefix + "Slots",
                         std::to_string(drive.slots->beginSlot) + "-" +
                             std::to_string(drive.slots->endSlot));
    }
}

} // namespace

bool WriteResponseFile(const std::string& path, const ResponseFile& file) {
    try {
        // Profile writes change single keys and leave the rest of a file alone, so keys from an
        // earlier run would survive without this. Closing comes before the first of those writes,
        // which open the file by its path.
        win::File empty(path, win::File::modeWrite | win::File::modeCreate);
        empty.Close();
    } catch (const win::FileError&) {
        return false;
    }
    Writer writer(path);
    std::string servers = file.allServers ? "*" : "";
    for (const std::string& name : file.servers)
        servers += (servers.empty() ? "" : ",") + name;
    writer.Write("Setup", "Servers", servers);
    writer.Write("Setup", "Clear", YesNo(file.clearChangers));
    // Sections are numbered from 1, as the reader expects: the first entry becomes [Changer1].
    for (size_t n = 0; n < file.changers.size(); ++n)
        WriteChanger(writer, "Changer" + std::to_string(n + 1), file.changers[n]);
    for (const auto& [id, name] : AnswerKeys()) {
        // A question that was never asked has no entry and gets no key. Read back, it counts as
        // unanswered, not as No.
        if (const auto answer = file.answers.find(id); answer != file.answers.end())
            writer.Write("Answers", name, YesNo(answer->second));
    }
    for (const auto& [group, ids] : file.groupDrives)
        writer.Write("GroupDrives", group, ids);
    return writer.ok;
}
