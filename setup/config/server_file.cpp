// Whole reads and presence of the server's files.
#include "setup/config/server_file.h"

#include "platform/win/kernel/file.h"

namespace {

constexpr unsigned readBlockSize = 255;

} // namespace

int16_t ReadWholeFile(const std::string& path, std::string& text) {
    try {
        win::File in(path, win::File::modeRead);
        std::string whole;
        char buffer[readBlockSize];
        for (;;) {
            const unsigned count = in.Read(buffer, readBlockSize);
            whole.append(buffer, count);
            if (count < readBlockSize)
                break;
        }
        in.Close();
        text = whole;
        return 0;
    } catch (const win::FileError&) {
        return -1;
    }
}

bool ServerFileExists(const std::string& path) {
    try {
        win::File probe(path, win::File::modeRead);
        probe.Close();
        return true;
    } catch (const win::FileError& error) {
        return error.cause != win::FileError::fileNotFound &&
               error.cause != win::FileError::badPath;
    }
}
