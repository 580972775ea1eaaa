#pragma once

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

// A run writes its output into a file of the same name in a private folder
// beside it. The run's arguments with that file named as the output itself,
// for comparing them with a whole expected list; any other argument stays as
// it is, so a run that writes elsewhere still shows.
inline QStringList withOutputNamed(QStringList arguments, const QUrl& output)
{
    const QFileInfo wanted(output.toLocalFile());
    for (QString& argument : arguments) {
        if (!argument.startsWith(QLatin1String("file:")))
            continue;
        const QFileInfo written(argument.mid(5));
        const QFileInfo privateFolder(written.absolutePath());
        if (written.fileName() == wanted.fileName() && privateFolder.fileName().startsWith(QLatin1Char('.'))
            && privateFolder.absolutePath() == wanted.absolutePath())
            argument = QStringLiteral("file:") + output.toLocalFile();
    }
    return arguments;
}
