#pragma once

#include "services/tools/FFMpegService.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Small media files made with the real ffmpeg when a test suite starts, in a
// folder that lives as long as the suite.
class MediaFixtures
{
public:
    MediaFixtures() { EXPECT_TRUE(folder_.isValid()); }

    QString path(const QString& name) const { return folder_.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // ffmpeg reads the sources (lavfi graphs and the like) and writes the
    // named file; the arguments come before the output.
    QUrl make(const QString& name, const QStringList& arguments)
    {
        halyard::test::awaitFuture(startMaking(name, arguments));
        return url(name);
    }

    // The same, without waiting: several files are made at once.
    QFuture<ToolOutput> startMaking(const QString& name, const QStringList& arguments)
    {
        const QStringList all = QStringList{"-v", "error", "-y"} + arguments + QStringList{"file:" + path(name)};
        return FFMpegService::run(QStringLiteral("ffmpeg"), all);
    }

    // A sine tone of the given length, stereo at 44.1 kHz.
    QUrl tone(const QString& name, double seconds)
    {
        return make(name, {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds),
                           "-ac", "2"});
    }

    QUrl text(const QString& name, const QByteArray& content)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return url(name);
    }

private:
    QTemporaryDir folder_;
};
