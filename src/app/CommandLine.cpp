/*
 * Turns the program's arguments into one action, the files to open and the words refused. The
 * process's own arguments are first decoded to text, with the positions of those that are not
 * UTF-8 noted, and then go through the same word-by-word parse as a ready list. Help, version and
 * an unknown option each end the parse at once and drop the files gathered so far, while a refused
 * file lets it go on. Qt's options are recognised only to be passed over.
 */
#include "app/CommandLine.h"

#include "app/LocalFileArgument.h"
#include "core/Bundle.h"
#include "core/Utf8.h"

#include <QSet>

namespace {

// Qt's options that take the next word as their value, and those that stand
// alone. QApplication takes them out of the arguments itself.
const QSet<QString>& qtValueOptions()
{
    static const QSet<QString> options{
        QStringLiteral("platform"),     QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),       QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("display"),            QStringLiteral("geometry"),
        QStringLiteral("session"),      QStringLiteral("style"),              QStringLiteral("stylesheet"),
        QStringLiteral("name"),         QStringLiteral("title"),
    };
    return options;
}

// These take no value, so the word after one is still read as an option or a file.
const QSet<QString>& qtFlagOptions()
{
    static const QSet<QString> options{
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability"),
    };
    return options;
}

// The option's name without its dashes and any "=value"; empty for a word
// that is not one of Qt's options.
QString qtOptionName(const QString& word)
{
    // Both spellings are accepted: "--style=fusion" and "-style=fusion" each come out as "style".
    QString name = word.mid(word.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0)
        name.truncate(equals);
    // Matched by its beginning, so whatever follows the prefix does not make it an unknown option.
    if (name.startsWith(QStringLiteral("qmljsdebugger")))
        return name;
    return qtValueOptions().contains(name) || qtFlagOptions().contains(name) ? name : QString();
}

} // namespace

CommandLine CommandLine::parse(int argc, char** argv, const QString& currentFolder, const QString& programName)
{
    QStringList arguments;
    QSet<qsizetype> notUtf8;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        // Noted before the append, when the list's size is still the index this word is about to
        // get. The bytes must be checked here, since the decoded text no longer shows what they
        // were.
        if (!isValidUtf8(bytes))
            notUtf8.insert(arguments.size());
        arguments.append(QString::fromLocal8Bit(bytes));
    }
    return parse(arguments, currentFolder, programName, notUtf8);
}

CommandLine CommandLine::parse(const QStringList& arguments, const QString& currentFolder, const QString& programName,
                               const QSet<qsizetype>& notUtf8)
{
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // A lone "-" and an empty word count as files, and so does "--help" once "--" has been
        // read.
        const bool isOption = !optionsEnded && word.size() > 1 && word.startsWith(QLatin1Char('-'));
        if (!isOption) {
            // Its text is not its name: opening it would open another file, or none.
            if (notUtf8.contains(i)) {
                line.refused.append({word, QStringLiteral("its name is not valid UTF-8")});
                continue;
            }
            const LocalFileArgument::Resolution file = LocalFileArgument::resolve(word, currentFolder);
            if (file.refusal.isEmpty())
                line.files.append(file.path);
            else
                line.refused.append({word, file.refusal});
            continue;
        }
        if (word == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (word == QStringLiteral("--help") || word == QStringLiteral("-h")) {
            // The first deciding word wins: "--help --bogus" shows the help, "--bogus --help" is a
            // usage error.
            line.action = Action::help;
            line.files.clear();
            line.refused.clear();
            return line;
        } else if (word == QStringLiteral("--version")) {
            line.action = Action::version;
            line.files.clear();
            line.refused.clear();
            // In "-platform xcb a.vlkcut" the extra step passes over "xcb", which would otherwise
            // be taken for a file; "-platform=xcb" carries its value itself. The index still
            // counts skipped words, so it keeps matching the positions in notUtf8.
            return line;
        } else if (const QString qt = qtOptionName(word); !qt.isEmpty()) {
            // Its value is Qt's too.
            if (qtValueOptions().contains(qt) && !word.contains(QLatin1Char('=')))
                ++i;
        } else {
            line.action = Action::usageError;
            // Both texts go in with one arg call, so a "%1" inside the user's word is not replaced
            // in turn.
            line.error = QStringLiteral("%1: unknown option '%2' (see '%1 --help')").arg(programName, word);
            line.files.clear();
            line.refused.clear();
            return line;
        }
    }
    return line;
}

QString CommandLine::helpText(const QString& programName)
{
    return QStringLiteral("Usage: %1 [options] [project.vlkcut ...]\n"
                          "Converts audio files to other formats and cuts audio files into segments.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help and exit.\n"
                          "      --version  Show the version and exit.\n"
                          "\n"
                          "Cutter projects (.vlkcut) named on the command line, by path or as file:// URL,\n"
                          "open in the cutter.\n"
                          "When %2 is already running, they open in its window.\n")
        .arg(programName, Bundle::main().appName());
}

QString CommandLine::versionText()
{
    const Bundle& bundle = Bundle::main();
    return bundle.appName() + QLatin1Char(' ') + bundle.formattedVersion();
}
