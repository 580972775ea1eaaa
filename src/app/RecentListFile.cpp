#include "app/RecentListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

RecentListFile::RecentListFile(const QString& path)
    : path_(path)
{
}

RecentListFile::Reading RecentListFile::read() const
{
    const QFileInfo info(path_);
    if (!info.exists())
        return {State::missing, {}};
    // Opening a FIFO would wait for a writer that may never come.
    if (!info.isFile())
        return {State::unreadable, {}};
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {State::unreadable, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {State::unreadable, {}};
    return {State::read, std::move(bytes)};
}

bool RecentListFile::replace(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}
