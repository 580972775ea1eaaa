#include "app/CommandLine.h"

#include "core/Bundle.h"

#include <QDir>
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
    QString name = word.mid(word.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0)
        name.truncate(equals);
    if (name.startsWith(QStringLiteral("qmljsdebugger")))
        return name;
    return qtValueOptions().contains(name) || qtFlagOptions().contains(name) ? name : QString();
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments, const QString& currentFolder, const QString& programName)
{
    CommandLine line;
    const QDir here(currentFolder);
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        const bool isOption = !optionsEnded && word.size() > 1 && word.startsWith(QLatin1Char('-'));
        if (!isOption) {
            line.files.append(QDir::cleanPath(here.absoluteFilePath(word)));
            continue;
        }
        if (word == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (word == QStringLiteral("--help") || word == QStringLiteral("-h")) {
            line.action = Action::help;
            line.files.clear();
            return line;
        } else if (word == QStringLiteral("--version")) {
            line.action = Action::version;
            line.files.clear();
            return line;
        } else if (const QString qt = qtOptionName(word); !qt.isEmpty()) {
            // Its value is Qt's too.
            if (qtValueOptions().contains(qt) && !word.contains(QLatin1Char('=')))
                ++i;
        } else {
            line.action = Action::usageError;
            line.error = QStringLiteral("%1: unknown option '%2' (see '%1 --help')").arg(programName, word);
            line.files.clear();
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
                          "Cutter projects (.vlkcut) named on the command line open in the cutter.\n"
                          "When %2 is already running, they open in its window.\n")
        .arg(programName, Bundle::main().appName());
}

QString CommandLine::versionText()
{
    const Bundle& bundle = Bundle::main();
    return bundle.appName() + QLatin1Char(' ') + bundle.formattedVersion();
}
