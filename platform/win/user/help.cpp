// WinHelp's stand-in: the plain-text help file; the window is help_window.cpp.
#include "platform/win/user/help.h"

#include "platform/win/kernel/host_files.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/text.h"
#include "platform/win/user/help_text.h"
#include "platform/win/user/help_window_p.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/player_p.h"

#include <QCoreApplication>
#include <QDir>

namespace win {

namespace {

// Tries the name as written first, then compares it without regard to case against each file in
// the folder, so TOUR.HLP also finds tour.hlp on a host whose file names are case-sensitive.
std::optional<std::string> FindIn(const QString& folder, const QString& name) {
    QDir dir(folder);
    // An empty path would make QDir mean the current folder, so it is turned away before any
    // search.
    if (folder.isEmpty() || !dir.exists())
        return std::nullopt;
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name).toStdString();
    // DOS names: any letter case.
    for (const QString& entry : dir.entryList(QDir::Files))
        if (EqualNoCase(entry.toStdString(), name.toStdString()))
            return dir.filePath(entry).toStdString();
    return std::nullopt;
}

} // namespace

std::optional<std::string> FindHelpFile(const std::string& file) {
    QString name = QString::fromStdString(Utf8FromAnsi(file));
    // Only a bare file name is accepted; a separator of either kind ends the lookup, which keeps
    // it to the two folders below.
    if (name.isEmpty() || name.contains('/') || name.contains('\\'))
        return std::nullopt;
    // applicationDirPath needs an application object; without one only the current folder is
    // searched.
    if (QCoreApplication::instance())
        if (auto found = FindIn(QCoreApplication::applicationDirPath(), name))
            return found;
    return FindIn(QDir::currentPath(), name);
}

std::optional<std::string> ReadHelpTopic(const std::string& hostPath, unsigned context) {
    std::optional<std::string> text = ReadHostFile(hostPath, kTextFileLimit);
    return text ? FindHelpTopic(*text, context) : std::nullopt;
}

bool WinHelp(HWND owner, const std::string& file, UINT command, uintptr_t data) {
    if (command == HELP_QUIT) {
        detail::CloseHelpWindow();
        return true;
    }
    if (command != HELP_CONTEXT)
        return false;
    // Logged before the lookup, so the transcript also records requests whose file or topic turns
    // out to be missing.
    detail::CurrentPlayer().Log("help " + Utf8FromAnsi(file) + " " + std::to_string(data));
    std::optional<std::string> path = FindHelpFile(file);
    // With no path, read stays default-built. The checks further down therefore test path before
    // content, to tell a missing file from an unreadable one.
    HostRead read = path ? ReadOutsideFile(*path, kTextFileLimit) : HostRead{};
    std::optional<std::string> topic =
        read.content ? FindHelpTopic(*read.content, unsigned(data)) : std::nullopt;
    if (detail::CurrentPlayer().Aborted())
        return topic.has_value();
    // A playing script gets no message box for a missing file or topic; the return value alone
    // tells it.
    if (detail::CurrentPlayer().Playing()) {
        // Shown under a script only for a screenshot that the script takes next.
        if (topic && detail::CurrentPlayer().PendingScreenshot()) {
            detail::ShowHelpWindow(owner, file, detail::ReadHelpTopics(*read.content),
                                   unsigned(data));
            detail::CurrentPlayer().HelpShownForScreenshot();
        }
        return topic.has_value();
    }
    // The three checks go from file to content to topic, so the box names the first thing that
    // failed. Past them read.content is set, which the dereference in the last call relies on.
    if (!path) {
        MessageBox(owner, "Cannot find the help file " + file + ".\nHelp is not available.", "Help",
                   MB_ICONSTOP | MB_OK);
        return false;
    }
    if (!read.content) {
        MessageBox(owner,
                   "Cannot read the help file " + file + ": " +
                       DescribeReadFailure(read, kTextFileLimit) + ".\nHelp is not available.",
                   "Help", MB_ICONSTOP | MB_OK);
        return false;
    }
    if (!topic) {
        MessageBox(owner,
                   "The help file " + file + " has no topic for context " + std::to_string(data) +
                       ".",
                   "Help", MB_ICONSTOP | MB_OK);
        return false;
    }
    detail::ShowHelpWindow(owner, file, detail::ReadHelpTopics(*read.content), unsigned(data));
    return true;
}

} // namespace win
