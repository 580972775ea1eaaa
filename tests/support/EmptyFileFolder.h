#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace halyard::test {

// A temporary folder holding one empty file, for code that needs a file to be
// there but never reads it (its tool runs are scripted). Both go with it. A
// folder or file that cannot be made is a test failure.
class EmptyFileFolder
{
public:
    explicit EmptyFileFolder(const QString& fileName);

    // The empty file.
    QUrl url() const { return url_; }
    // The place of another file in the same folder.
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QUrl url_;
};

} // namespace halyard::test
