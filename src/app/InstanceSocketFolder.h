#pragma once

#include <QString>

#include <sys/types.h>

// The folder that holds this user's single-instance socket. Whoever can put a
// socket there first receives every later start's files and keeps the
// program from starting, so it is a folder that belongs to the user alone:
// the session's runtime folder when it is one, else a folder of the user's
// own cache made for it; and when the socket's path there is too long for a
// local socket's address, a folder of the user's own in the temporary folder.
// Never a folder others may write to.
namespace InstanceSocketFolder {

struct Choice
{
    // The folder; empty when none may hold the socket.
    QString folder;
    // Why there is no folder, for the log; empty when there is one.
    QString refusal;
};

// Why the folder may not hold the socket ("it is a symbolic link", "it
// belongs to user 65534", "its mode is 0755, not 0700", ...); empty when it is
// a folder of `user` that no one else may enter.
QString whyNotPrivate(const QString& folder, uid_t user);

// `runtimeFolder` (XDG_RUNTIME_DIR, possibly empty) when it is private to
// `user`; else the folder "instance" in `cacheFolder`, made when missing
// (mode 0700) and checked as strictly.
Choice choose(const QString& runtimeFolder, const QString& cacheFolder, uid_t user);

// The chosen folder when a socket named `socketName` in it has a path that
// fits a local socket's address; else the folder "<name>-<uid>" (the socket
// name without its extension) in `temporaryFolder`, made when missing (mode
// 0700) and checked as strictly. When neither will do, why, naming the
// length.
Choice fitting(const Choice& chosen, const QString& socketName, const QString& temporaryFolder, uid_t user);

// The same for this process and a socket named `socketName`: its session's
// runtime folder, the application's cache folder, the temporary folder and
// the user it runs as.
Choice forThisUser(const QString& socketName);

} // namespace InstanceSocketFolder
