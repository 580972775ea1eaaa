#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The output file of one tool run. A run that fails or is stopped must not
// leave a half-written file that looks finished, yet a file that was there
// before the run is never the run's to remove. The claim settles which case
// holds before the tool starts and, unless keep() is called, removes on
// destruction the file that it created, while the path still leads to it.
class OutputFileClaim
{
public:
    enum class Existing {
        // The path must be free. The file is created empty at once, so no
        // other run can take the same path; the tool then writes over it.
        refuse,
        // A file already there is left to the tool to overwrite and is never
        // removed; a free path is claimed as with refuse.
        overwrite,
    };

    // Throws VelkError::outputFileExists when the path is taken (refuse) or is
    // the input itself, and PlatformError, naming the file, when it cannot be
    // created (a missing folder, no permission, a full disk).
    OutputFileClaim(const QUrl& output, Existing existing, const QUrl& input = {});
    ~OutputFileClaim();

    OutputFileClaim(const OutputFileClaim&) = delete;
    OutputFileClaim& operator=(const OutputFileClaim&) = delete;

    // Throws PlatformError, naming the file, unless the file claimed is still
    // at its path and holds data: a tool that ended well may have written
    // into a file that was removed, or whose folder was removed or replaced,
    // while it ran.
    void requireWritten() const;

    // The run succeeded: the file stays.
    void keep() { kept_ = true; }

private:
    // Which file a path leads to: its device and its number there.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;

        friend bool operator==(const Identity&, const Identity&) = default;
        static std::optional<Identity> of(const QString& path);
    };

    // Whether the path still leads to the file claimed.
    bool leadsToClaimedFile() const;

    QUrl url_;
    QString path_;
    std::optional<Identity> claimed_;
    bool created_ = false;
    bool kept_ = false;
};
