/*
 * Creates the file during construction and reports trouble as a test failure that does not stop
 * the test.
 */
#include "support/StandInFileFolder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace halyard::test {

StandInFileFolder::StandInFileFolder(const QString& fileName)
{
    if (!folder_.isValid()) {
        ADD_FAILURE() << "No temporary folder: " << qPrintable(folder_.errorString());
        // The test goes on from here with url_ still empty.
        return;
    }
    QFile file(folder_.filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write("stand-in") <= 0)
        ADD_FAILURE() << qPrintable(file.fileName()) << ": " << qPrintable(file.errorString());
    url_ = QUrl::fromLocalFile(file.fileName());
}

} // namespace halyard::test
