// Whole reads and presence of the server's files.
#include "setup/config/server_file.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/file.h"

#include <utility>

namespace {

constexpr unsigned readBlockSize = 255;

} // namespace

int16_t ReadWholeFile(const std::string& path, std::string& text) {
    try {
        // In one read of its whole length (and whatever it grew by meanwhile).
        win::File in(path, win::File::modeRead);
        std::string whole(static_cast<size_t>(in.GetLength()), '\0');
        whole.resize(in.Read(whole.data(), static_cast<unsigned>(whole.size())));
        char more[readBlockSize];
        while (const unsigned count = in.Read(more, readBlockSize))
            whole.append(more, count);
        in.Close();
        text = std::move(whole);
        return 0;
    } catch (const win::FileError&) {
        return -1;
    }
}

bool ServerFileExists(const std::string& path) {
    return win::PathExists(path);
}
