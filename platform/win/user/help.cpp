// WinHelp's stand-in: the plain-text help file; the window is help_window.cpp.
#include "platform/win/user/help.h"

#include "platform/win/automation/automation_p.h"
#include "platform/win/kernel/text.h"
#include "platform/win/user/help_window_p.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/window_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace win {

namespace {

std::optional<std::string> FindIn(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return std::nullopt;
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name).toStdString();
    // DOS names: any letter case.
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry).toStdString();
    return std::nullopt;
}

} // namespace

std::optional<std::string> FindHelpFile(const std::string& file) {
    QString name = QString::fromStdString(Utf8FromAnsi(file));
    if (name.isEmpty() || name.contains('/') || name.contains('\\'))
        return std::nullopt;
    if (QCoreApplication::instance())
        if (auto found = FindIn(QCoreApplication::applicationDirPath(), name))
            return found;
    return FindIn(QDir::currentPath(), name);
}

std::optional<std::string> ReadHelpTopic(const std::string& hostPath, unsigned context) {
    QFile f(QString::fromStdString(hostPath));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression header(QStringLiteral("^\\[context\\s+(\\d+)\\]\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList lines = text.split('\n');
    std::optional<QStringList> topic;
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        auto match = header.match(line);
        if (match.hasMatch()) {
            if (topic)
                break;
            if (match.captured(1).toUInt() == context)
                topic = QStringList();
            continue;
        }
        if (topic)
            topic->push_back(line);
    }
    if (!topic)
        return std::nullopt;
    while (!topic->isEmpty() && topic->back().trimmed().isEmpty())
        topic->pop_back();
    while (!topic->isEmpty() && topic->front().trimmed().isEmpty())
        topic->pop_front();
    return topic->join('\n').toStdString();
}

bool WinHelp(HWND owner, const std::string& file, UINT command, uintptr_t data) {
    if (command == HELP_QUIT) {
        detail::CloseHelpWindow();
        return true;
    }
    if (command != HELP_CONTEXT)
        return false;
    detail::automation::Log("help " + Utf8FromAnsi(file) + " " + std::to_string(data));
    std::optional<std::string> path = FindHelpFile(file);
    std::optional<std::string> topic = path ? ReadHelpTopic(*path, unsigned(data)) : std::nullopt;
    if (detail::automation::Aborted())
        return topic.has_value();
    if (detail::automation::Playing()) {
        // Shown under a script only for a screenshot that the script takes next.
        if (topic && detail::automation::PendingScreenshot()) {
            detail::ShowHelpWindow(owner, file, detail::ReadHelpTopics(*path), unsigned(data));
            detail::automation::HelpShownForScreenshot();
        }
        return topic.has_value();
    }
    if (!path) {
        MessageBox(owner, "Cannot find the help file " + file + ".\nHelp is not available.", "Help",
                   MB_ICONSTOP | MB_OK);
        return false;
    }
    if (!topic) {
        MessageBox(owner,
                   "The help file " + file + " has no topic for context " + std::to_string(data) +
                       ".",
                   "Help", MB_ICONSTOP | MB_OK);
        return false;
    }
    detail::ShowHelpWindow(owner, file, detail::ReadHelpTopics(*path), unsigned(data));
    return true;
}

} // namespace win
