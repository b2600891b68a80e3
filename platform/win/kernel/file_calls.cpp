// The file call record.
#include "platform/win/kernel/file_calls.h"

#include "platform/win/kernel/file_calls_p.h"

#include <map>
#include <mutex>

namespace win {
namespace {

// Keeps one process-wide, ordered list of the calls that change files, filled between a start and
// a stop. The Record functions name a descriptor's file through the map that RecordCreate fills,
// and hand each call to Add. One mutex guards the list, the map and the switch, while a per-thread
// counter lets a thread keep its own calls out.
struct Record {
    std::mutex lock;
    bool on = false;
    std::vector<FileCall> calls;
    std::map<int, std::string> paths; // open descriptors and their files
};

Record& TheRecord() {
    static Record record;
    return record;
}

void Add(FileCall call) {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    // Looked at again under the lock: recording may have stopped since the caller's own check,
    // which let the lock go.
    if (record.on)
        record.calls.push_back(std::move(call));
}

std::string PathOf(int fd) {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    auto found = record.paths.find(fd);
    return found == record.paths.end() ? std::string() : found->second;
}

// A count and not a flag, so that nested scopes work: at 2, the end of the inner one leaves 1, and
// the thread stays unrecorded.
thread_local int unrecorded = 0;

} // namespace

UnrecordedFileCalls::UnrecordedFileCalls() {
    ++unrecorded;
}

UnrecordedFileCalls::~UnrecordedFileCalls() {
    --unrecorded;
}

void StartRecordingFileCalls() {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    record.calls.clear();
    record.paths.clear();
    record.on = true;
}

std::vector<FileCall> StopRecordingFileCalls() {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    record.on = false;
    record.paths.clear();
    return std::move(record.calls);
}

namespace detail {

bool FileCallsUnrecorded() {
    return unrecorded > 0;
}

bool RecordingFileCalls() {
    if (unrecorded > 0)
        return false;
    Record& record = TheRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    return record.on;
}

void RecordCreate(int fd, const std::string& path) {
    if (!RecordingFileCalls())
        return;
    {
        Record& record = TheRecord();
        std::lock_guard<std::mutex> hold(record.lock);
        record.paths[fd] = path;
    }
    Add({FileCall::Create, path, {}, {}});
}

void RecordWrite(int fd, const void* data, size_t size) {
    if (!RecordingFileCalls() || size == 0)
        return;
    // A descriptor with no RecordCreate since the start has no path here, and its writes are left
    // out.
    const std::string path = PathOf(fd);
    if (!path.empty())
        Add({FileCall::Write, path, {}, std::string(static_cast<const char*>(data), size)});
}

void RecordSync(int fd) {
    if (!RecordingFileCalls())
        return;
    const std::string path = PathOf(fd);
    if (!path.empty())
        Add({FileCall::Sync, path, {}, {}});
}

void RecordSyncFolder(const std::string& folder) {
    if (RecordingFileCalls())
        Add({FileCall::SyncFolder, folder, {}, {}});
}

void RecordRename(const std::string& from, const std::string& to) {
    if (RecordingFileCalls())
        Add({FileCall::Rename, from, to, {}});
}

void RecordRemove(const std::string& path) {
    if (RecordingFileCalls())
        Add({FileCall::Remove, path, {}, {}});
}

// Does not ask whether recording is on: a number left in the map by an unrecorded thread's close
// would give a later file's writes the wrong path.
void RecordClose(int fd) {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    record.paths.erase(fd);
}

} // namespace detail
} // namespace win
