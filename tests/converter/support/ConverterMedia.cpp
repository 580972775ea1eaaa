/*
 * Pairs each fixture name with the ffmpeg arguments that generate it, and turns names into local
 * file URLs inside one folder. url() goes through folder(), so the argument table and the text
 * file are set up before the first path is handed out.
 */
#include "converter/support/ConverterMedia.h"

namespace ConverterMedia {

halyard::test::MediaFixtureFolder& folder()
{
    static halyard::test::MediaFixtureFolder files(QHash<QString, QStringList>{
        {"tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2"}},
        {"tone.flac", {"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=48000:duration=1.5"}},
        {"tone.mp3", {"-f", "lavfi", "-i", "sine=frequency=880:sample_rate=44100:duration=2", "-c:a", "libmp3lame"}},
        {"covered.mp3",
         {"-f", "lavfi", "-i", "sine=duration=1", "-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-map", "0:a",
          "-map", "1:v", "-frames:v", "1", "-c:v", "png", "-disposition:v", "attached_pic", "-c:a", "libmp3lame"}},
        {"large cover.mp3",
         {"-f", "lavfi", "-i", "sine=duration=1", "-f", "lavfi", "-i", "testsrc2=s=3000x3000:d=0.04", "-map", "0:a", "-map",
          "1:v", "-frames:v", "1", "-c:v", "mjpeg", "-disposition:v", "attached_pic", "-c:a", "libmp3lame"}},
    });
    // Function-local statics initialise in order and once, so the text file is written after
    // `files` exists and on the first call only.
    static const bool wroteText = [] {
        files.write(QStringLiteral("notes.txt"), "not audio at all\n");
        return true;
    }();
    Q_UNUSED(wroteText);
    return files;
}

QUrl url(const QString& name)
{
    return QUrl::fromLocalFile(folder().path(name));
}

} // namespace ConverterMedia
