// The JSON form of a server's report.
#include "setup/batch/server_report.h"

#include "platform/win/kernel/text.h"

#include <cstdio>

// Converts to UTF-8 before escaping, so the loop sees bytes, not characters. That is sound because
// the bytes of a multi-byte UTF-8 character are all 0x80 or above and can't match a quote,
// backslash or control code. The surrounding quotes are part of the result, so callers append it
// as it stands.
std::string JsonString(const std::string& ansi) {
    std::string out = "\"";
    for (char c : win::Utf8FromAnsi(ansi)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: a byte such as 0xC3 would be negative, count
            // as below 0x20 and be escaped instead of copied.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

// Keeps an absent file apart from an empty one: no value gives a bare null, an empty text gives a
// pair of quotes.
std::string OrNull(const std::optional<std::string>& text) {
    return text ? JsonString(*text) : "null";
}

} // namespace

std::string ServerReportJson(const ServerReport& report) {
    std::string out = "{\"server\":" + JsonString(report.server) +
                      ",\"outcome\":" + JsonString(report.outcome) +
                      ",\"preview\":" + (report.preview ? "true" : "false") + ",\"message\":";
    // Number 0 decides alone: messageText is then dropped, even if set.
    if (report.messageNumber != 0)
        out += "{\"number\":" + std::to_string(report.messageNumber) +
               ",\"text\":" + JsonString(report.messageText) + "}";
    else
        out += "null";
    out += ",\"reason\":" + JsonString(report.reason) + ",\"files\":[";
    for (size_t i = 0; i < report.files.size(); ++i) {
        const FileReport& file = report.files[i];
        // The std::string is needed because the conditional yields a plain character pointer, and
        // two of those cannot be added.
        out += (i ? ",{" : "{") + std::string("\"path\":") + JsonString(file.path);
        // The key names change with the flag, so a consumer can tell contents from digests without
        // a further field.
        if (file.text)
            out += ",\"before\":" + OrNull(file.before) + ",\"after\":" + OrNull(file.after);
        else
            out += ",\"before_digest\":" + OrNull(file.before) +
                   ",\"after_digest\":" + OrNull(file.after);
        out += "}";
    }
    out += "],\"backups\":[";
    for (size_t i = 0; i < report.backups.size(); ++i)
        out += (i ? "," : "") + JsonString(report.backups[i]);
    out += "],\"notices\":[";
    for (size_t i = 0; i < report.notices.size(); ++i) {
        const NoticeReport& notice = report.notices[i];
        out += (i ? ",{" : "{") + std::string("\"number\":") + std::to_string(notice.number) +
               ",\"text\":" + JsonString(notice.text) +
               ",\"warning\":" + (notice.warning ? "true" : "false") + "}";
    }
    out += "]";
    // Without a generation the key is left out altogether, unlike message, which is always present
    // and may be null.
    if (const std::optional<Generation>& generation = report.restoreBefore)
        out += ",\"generation\":{\"number\":" + std::to_string(generation->number) +
               ",\"kind\":" + JsonString(GenerationKindName(generation->kind)) +
               ",\"time\":" + JsonString(generation->time) +
               ",\"workstation\":" + JsonString(generation->workstation) + "}";
    return out + "}";
}

std::string CommandRefusalJson(const std::string& reason) {
    return "{\"outcome\":\"refused\",\"status\":2,\"reason\":" + JsonString(reason) + "}";
}
