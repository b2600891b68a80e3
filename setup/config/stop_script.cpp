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

namespace {

// The edit's loop: reads source block by block and hands each piece of the new text to emit.
// Returns how many unload lines it put in.
template <typename Emit> int16_t EditScript(win::File& in, Emit emit) {
    int16_t added = 0;
    char buffer[scriptBlockSize];
    for (;;) {
        const unsigned count = in.Read(buffer, scriptBlockSize);
        UpperCase(buffer, count);
        // The block's text is its bytes, NULs included.
        const std::string_view block(buffer, count);
        const size_t match = block.find(tapeServerUnload);
        if (match != std::string_view::npos &&
            block.find(changerUnload) == std::string_view::npos) {
            emit(buffer, static_cast<unsigned>(match));
            emit(changerUnload.data(), static_cast<unsigned>(changerUnload.size()));
            emit(lineBreak.data(), static_cast<unsigned>(lineBreak.size()));
            emit(buffer + match, static_cast<unsigned>(count - match));
            ++added;
        } else {
            emit(buffer, count);
        }
        if (count < scriptBlockSize)
            break;
    }
    return added;
}

} // namespace

int16_t InsertChangerUnload(const std::string& source, const std::string& destination) {
    try {
        win::File in(source, win::File::modeRead);
        win::File out(destination, win::File::modeWrite | win::File::modeCreate);
        EditScript(in, [&out](const char* bytes, unsigned count) { out.Write(bytes, count); });
        out.Close();
        in.Close();
        return 0;
    } catch (const win::FileError&) {
        return -1;
    }
}

int16_t CountChangerUnloads(const std::string& source) {
    try {
        win::File in(source, win::File::modeRead);
        const int16_t added = EditScript(in, [](const char*, unsigned) {});
        in.Close();
        return added;
    } catch (const win::FileError&) {
        return -1;
    }
}
