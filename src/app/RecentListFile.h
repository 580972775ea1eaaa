#pragma once

#include <QByteArray>
#include <QString>

// The file that keeps the desktop's list of recently used files, read and
// written whole. Whoever owns it uses it from one thread at a time.
class RecentListFile
{
public:
    explicit RecentListFile(const QString& path);
    virtual ~RecentListFile() = default;

    const QString& path() const { return path_; }

    enum class State { missing, read, unreadable };
    struct Reading
    {
        State state = State::missing;
        QByteArray bytes;
    };
    virtual Reading read() const;

    // Puts the bytes in place in one step, making the folder if need be: a
    // reader never sees half a list.
    virtual bool replace(const QByteArray& bytes);

private:
    QString path_;
};
