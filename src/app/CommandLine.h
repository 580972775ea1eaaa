#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The program's command line, read before any window exists:
//
//     halyard [-h | --help] [--version] [--] [project.vlkcut ...]
//
// Qt's own options (-platform, -style, ...) are left for Qt. Any other word
// that starts with "-" is an unknown option; everything else, and everything
// after "--", names a file to open: a path, or a "file:" URL as the desktop
// passes one (see LocalFileArgument).
struct CommandLine
{
    enum class Action { run, help, version, usageError };

    Action action = Action::run;
    // A word that names no file this program can open, and why.
    struct Refusal
    {
        QString word;
        QString reason;

        bool operator==(const Refusal&) const = default;
    };

    // The files to open, made absolute against the current folder, in order.
    QStringList files;
    // The words that name no local file: URLs of other computers, names that
    // are not UTF-8. They are reported and the others opened.
    QList<Refusal> refused;
    // For a usage error: one line naming the problem.
    QString error;

    // The exit status of a usage error.
    static constexpr int usageErrorStatus = 2;

    // `arguments` without the program's name; `notUtf8`: the positions of
    // the arguments whose bytes were not UTF-8 (their text is not their name).
    static CommandLine parse(const QStringList& arguments, const QString& currentFolder, const QString& programName,
                             const QSet<qsizetype>& notUtf8 = {});
    // The same from the process's own arguments (argv[0] is the program).
    static CommandLine parse(int argc, char** argv, const QString& currentFolder, const QString& programName);

    static QString helpText(const QString& programName);
    // "Halyard 0.1.0 (1)".
    static QString versionText();
};
