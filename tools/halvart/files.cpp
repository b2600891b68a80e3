// Reading and writing the tool's files.
#include "tools/halvart/files.h"

#include "tools/halvart/picture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace halvart {

namespace {

// Reads whole files and writes them by replacement, turning the failures it detects into an
// ArtError that begins with the path. The byte-vector variants convert and hand over to the text
// ones. WriteFile creates the folder, fills a temporary beside the target and then renames it, so
// a failed write leaves the old target in place.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ArtError(path + ": " + what);
}

} // namespace

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, std::string("cannot open: ") + std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        Fail(path, "read error");
    return text;
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
    std::string text = ReadTextFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteFile(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code error;
    // A bare file name has no parent path and so no folder to create.
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
        if (error)
            Fail(path, "cannot create its folder: " + error.message());
    }
    fs::path temporary = target;
    temporary += ".tmp";
    {
        // The enclosing block ends the stream's life, and so closes the file, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            Fail(path, std::string("cannot create: ") + std::strerror(errno));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Forces buffered bytes out, so that a late write error shows in the stream state checked
        // next.
        out.flush();
        if (!out) {
            // Closed first because some systems refuse to remove an open file.
            out.close();
            fs::remove(temporary, error);
            Fail(path, "write error");
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        // A separate code keeps the rename's error intact for the message below.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(path, "cannot replace: " + error.message());
    }
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace halvart
