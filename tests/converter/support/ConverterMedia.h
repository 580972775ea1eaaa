#pragma once

#include "support/MediaFixture.h"

#include <QUrl>

// Small media files for the converter's tests, made with ffmpeg the first
// time a test asks for each, in a folder shared by the whole run:
// "tone.wav" (1 s), "tone.flac" (1.5 s), "tone.mp3" (2 s), "covered.mp3"
// (1 s with a red cover picture of 64 pixels), "large cover.mp3" (1 s with a
// JPEG cover of 3000 pixels) and "notes.txt", which is not audio.
namespace ConverterMedia {

halyard::test::MediaFixtureFolder& folder();
QUrl url(const QString& name);

} // namespace ConverterMedia
