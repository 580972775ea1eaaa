#pragma once

#include "services/tools/FFMpegService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>

// Puts small shell scripts in place of the tools: the tool folder points at a
// temporary folder for the test and is restored afterwards.
class StubToolFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_ = FFMpegService::toolDirectoryURL();
        ASSERT_TRUE(folder_.isValid());
        FFMpegService::setToolDirectoryURL(QUrl::fromLocalFile(folder_.path()));
    }

    void TearDown() override { FFMpegService::setToolDirectoryURL(saved_); }

    // A tool whose body runs under /bin/sh.
    void writeTool(const QString& name, const QByteArray& body)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString path(const QString& name) const { return folder_.filePath(name); }
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    std::optional<QUrl> saved_;
};
