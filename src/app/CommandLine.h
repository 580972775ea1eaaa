#pragma once

#include <QString>
#include <QStringList>

// The program's command line, read before any window exists:
//
//     halyard [-h | --help] [--version] [--] [project.vlkcut ...]
//
// Qt's own options (-platform, -style, ...) are left for Qt. Any other word
// that starts with "-" is an unknown option; everything else, and everything
// after "--", names a file to open.
struct CommandLine
{
    enum class Action { run, help, version, usageError };

    Action action = Action::run;
    // The files to open, made absolute against the current folder, in order.
    QStringList files;
    // For a usage error: one line naming the problem.
    QString error;

    // The exit status of a usage error.
    static constexpr int usageErrorStatus = 2;

    // `arguments` without the program's name.
    static CommandLine parse(const QStringList& arguments, const QString& currentFolder, const QString& programName);

    static QString helpText(const QString& programName);
    // "Halyard 0.1.0 (1)".
    static QString versionText();
};
