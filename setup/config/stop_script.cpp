// The stop-script edit: kstop.ncf written anew from its backup with the changer driver unloaded
// before the tape server.
#include "setup/config/server_files.h"

#include "platform/win/kernel/file.h"

#include <string_view>

namespace {

constexpr unsigned scriptBlockSize = 255;
constexpr std::string_view tapeServerUnload = "UNLOAD MEDIASVC";
constexpr std::string_view changerUnload = "UNLOAD AUTOLDR5";
constexpr std::string_view lineBreak = "\r\n";

void UpperCase(char* bytes, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        if (bytes[i] >= 'a' && bytes[i] <= 'z')
            bytes[i] = static_cast<char>(bytes[i] - 'a' + 'A');
}

} // namespace

int16_t InsertChangerUnload(const std::string& source, const std::string& destination) {
    try {
        win::File in(source, win::File::modeRead);
        win::File out(destination, win::File::modeWrite | win::File::modeCreate);
        char buffer[scriptBlockSize];
        for (;;) {
            const unsigned count = in.Read(buffer, scriptBlockSize);
            UpperCase(buffer, count);
            // The block's text is its bytes, NULs included.
            const std::string_view block(buffer, count);
            const size_t match = block.find(tapeServerUnload);
            if (match != std::string_view::npos &&
                block.find(changerUnload) == std::string_view::npos) {
                out.Write(buffer, static_cast<unsigned>(match));
                out.Write(changerUnload.data(), static_cast<unsigned>(changerUnload.size()));
                out.Write(lineBreak.data(), static_cast<unsigned>(lineBreak.size()));
                out.Write(buffer + match, static_cast<unsigned>(count - match));
            } else {
                out.Write(buffer, count);
            }
            if (count < scriptBlockSize)
                break;
        }
        out.Close();
        in.Close();
        return 0;
    } catch (const win::FileError&) {
        return -1;
    }
}
