// The stop-script edit: kstop.ncf as it is to be, with the changer driver unloaded before the
// tape server.
#include "setup/config/stop_script.h"

#include "setup/config/configuration_text.h"

#include "platform/win/kernel/file.h"
#include "platform/win/kernel/no_case.h"

#include <string>
#include <string_view>

namespace {

constexpr unsigned scriptBlockSize = 255;
constexpr std::string_view tapeServerModule = "MEDIASVC";
constexpr std::string_view changerModule = "AUTOLDR5";
constexpr std::string_view changerUnload = "UNLOAD AUTOLDR5";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether the line's command unloads the module: after leading blanks, UNLOAD, blanks and the
// module's name (with or without ".NLM"), then nothing but blanks, in any letter case. A remark
// that mentions the command is not the command.
bool UnloadsModule(std::string_view line, std::string_view module) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    line.remove_prefix(i);
    if (!win::StartsWithNoCase(line, "UNLOAD") || line.size() == 6 || !IsBlank(line[6]))
        return false;
    line.remove_prefix(6);
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return win::EqualNoCase(line, module) ||
           (line.size() == module.size() + 4 && win::StartsWithNoCase(line, module) &&
            win::EqualNoCase(line.substr(module.size()), ".NLM"));
}

struct Line {
    size_t begin;
    size_t end; // where its line break begins
};

// The script's lines; a line ends with CR LF, LF or CR.
template <typename Visit> void ForEachLine(std::string_view text, Visit visit) {
    size_t position = 0;
    while (position < text.size()) {
        const size_t begin = position;
        while (position < text.size() && text[position] != '\r' && text[position] != '\n')
            ++position;
        visit(Line{begin, position});
        if (position < text.size() && text[position++] == '\r' && position < text.size() &&
            text[position] == '\n')
            ++position;
    }
}

// The script's own line break: the first one in it, CR LF when it has none.
std::string_view LineBreakOf(std::string_view text) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos)
        return "\r\n";
    if (text[at] == '\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

// The stop script as it is to be written; outcome tells what the edit found.
std::string Edit(const std::string& script, StopScriptEdit* outcome = nullptr) {
    StopScriptEdit ignored;
    StopScriptEdit& found = outcome ? *outcome : ignored;
    bool unloadsChanger = false;
    size_t tapeServerLine = std::string::npos;
    ForEachLine(script, [&](Line line) {
        const std::string_view text =
            std::string_view(script).substr(line.begin, line.end - line.begin);
        unloadsChanger = unloadsChanger || UnloadsModule(text, changerModule);
        if (tapeServerLine == std::string::npos && UnloadsModule(text, tapeServerModule))
            tapeServerLine = line.begin;
    });
    // Nothing but the one line ever changes: a script where it has no place stays as it is.
    if (unloadsChanger || tapeServerLine == std::string::npos) {
        found = unloadsChanger ? StopScriptEdit::HasUnload : StopScriptEdit::NoTapeServer;
        return script;
    }
    found = StopScriptEdit::AddsUnload;
    std::string edited;
    edited.reserve(script.size() + changerUnload.size() + 2);
    edited.append(script, 0, tapeServerLine);
    edited.append(changerUnload).append(LineBreakOf(script));
    edited.append(script, tapeServerLine, std::string::npos);
    return edited;
}

// The whole script, read block by block; throws the file object's error.
std::string ReadScript(const std::string& source) {
    win::File in(source, win::File::modeRead);
    std::string script;
    char buffer[scriptBlockSize];
    for (;;) {
        const unsigned count = in.Read(buffer, scriptBlockSize);
        script.append(buffer, count);
        if (count < scriptBlockSize)
            break;
    }
    in.Close();
    return script;
}

} // namespace

int16_t PreviewChangerUnload(const std::string& source, std::string& before, std::string& after,
                             StopScriptEdit& edit) {
    try {
        before = ReadScript(source);
        after = Edit(before, &edit);
        return 0;
    } catch (const win::FileError&) {
        return -1;
    }
}
