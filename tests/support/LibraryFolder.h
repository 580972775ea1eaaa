#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A music folder made for one test: files written byte for byte, audio made
// by the real ffmpeg, links and odd entries of every kind.
class LibraryFolder
{
public:
    LibraryFolder();
    ~LibraryFolder();

    bool isValid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    // The absolute path of an entry given relative to the root.
    QString path(const QString& relative) const;

    // Writes the bytes, making the folders on the way; answers the path.
    QString write(const QString& relative, const QByteArray& bytes);
    // Makes a folder (and those on the way); answers the path.
    QString makeFolder(const QString& relative);
    // A one-second tone made by ffmpeg, with the extra arguments before the
    // output (metadata, codecs, a cover picture input...). The format follows
    // the extension.
    QString makeAudio(const QString& relative, const QStringList& arguments = {});
    // The same with a 16 x 16 picture attached as the front cover.
    QString makeAudioWithCover(const QString& relative, const QStringList& arguments = {});
    // A symbolic link at relative pointing to target (taken as is).
    QString link(const QString& target, const QString& relative);
    // Many empty files named like songs, "<folder>/Folder <n>/<m>.mp3", so
    // many to a folder (a folder's files are hard links to one): a folder too
    // large to read in one go. Answers the files' paths relative to the root,
    // in the library's order.
    QStringList makeEmptySongs(const QString& folder, int count, int perFolder);

    static bool hasFfmpeg();

private:
    QTemporaryDir dir_;
};
