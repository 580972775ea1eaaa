#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace halyard::test {

// A temporary folder holding one small file that stands in for a media file,
// for code that needs a file to be there but never reads it (its tool runs
// are scripted). The file is not empty: a file of no bytes is refused before
// any run. Both go with the folder. A folder or file that cannot be made is a
// test failure.
class StandInFileFolder
{
public:
    explicit StandInFileFolder(const QString& fileName);

    // The stand-in file.
    QUrl url() const { return url_; }
    // The place of another file in the same folder.
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QUrl url_;
};

} // namespace halyard::test
