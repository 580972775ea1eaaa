#pragma once

#include <QString>
#include <QStringList>

namespace halyard::test {

// Makes a media file with the real ffmpeg: `ffmpeg -v error -y <arguments>
// <folder>/<name>`, for fixtures made at test time such as
// {"-f", "lavfi", "-i", "sine=duration=1"}. Answers the file's path; a run that
// fails is reported as a test failure with ffmpeg's message.
QString makeMediaFixture(const QString& folder, const QString& name, const QStringList& arguments);

// Whether ffmpeg can be found on PATH, for tests that skip without it.
bool hasFfmpeg();

} // namespace halyard::test
