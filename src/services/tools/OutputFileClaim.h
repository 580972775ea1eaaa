#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

#include <sys/stat.h>

// The output file of one tool run. A run that fails or is stopped must not
// leave a half-written file that looks finished, yet a file that was there
// before the run is never the run's to remove. The claim settles which case
// holds before the tool starts and, unless keep() is called, removes on
// destruction what it made, while the names still lead to it.
//
// The tool opens the file by its name and would follow a link put at that
// name after the claim, writing wherever the link leads. So, unless told to
// write in place, the tool writes into a file of the claim's own, in a
// private folder beside the output, and keep() moves that file to the
// output's name without following a link there.
class OutputFileClaim
{
public:
    enum class Existing {
        // The path must be free. An empty file is made there at once, so no
        // other run can take the same path; a file that takes the name while
        // the tool runs is never written over.
        refuse,
        // A file already there is replaced by the one written and removed
        // only then; a free path is claimed as with refuse.
        overwrite,
    };

    enum class Writing {
        // Into the claim's private folder, moved to the output's name by keep().
        aside,
        // At the output's name itself, for a file that has to be seen growing
        // there while the tool writes it.
        inPlace,
    };

    // Throws VelkError::outputFileExists when the path is taken (refuse), is
    // no plain file (overwrite) or is the input itself, PlatformError naming
    // the file when a link stands at the name (overwrite), and PlatformError,
    // naming the file, when it cannot be created (a missing folder, no
    // permission, a full disk).
    OutputFileClaim(const QUrl& output, Existing existing, const QUrl& input = {},
                    Writing writing = Writing::aside);
    ~OutputFileClaim();

    OutputFileClaim(const OutputFileClaim&) = delete;
    OutputFileClaim& operator=(const OutputFileClaim&) = delete;

    // The file the tool is to write.
    QUrl writingUrl() const;

    // Throws PlatformError, naming the file, unless the file written is still
    // where it was claimed and holds data: a tool that ended well may have
    // written into a file that was removed, or whose folder was removed or
    // replaced, while it ran.
    void requireWritten() const;

    // The run succeeded: the file written takes the output's name and stays.
    // Throws, naming the file, when a link took the name meanwhile, or (refuse)
    // another file did; the file written is then dropped.
    void keep();

private:
    // A descriptor closed with its owner.
    class Descriptor
    {
    public:
        Descriptor() = default;
        ~Descriptor();
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        void reset(int fd = -1);
        int get() const { return fd_; }
        bool isOpen() const { return fd_ >= 0; }

    private:
        int fd_ = -1;
    };

    // Which file an entry is: its device and its number there.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;

        static Identity of(const struct stat& status) { return {quint64(status.st_dev), quint64(status.st_ino)}; }
        friend bool operator==(const Identity&, const Identity&) = default;
    };

    void claimName();
    void makePrivateFile();
    // Whether the output's folder is still at its path.
    bool folderStillThere() const;
    // Whether the name still leads to the file claimed there.
    bool nameLeadsTo(const Identity& file) const;
    // Removes what the claim made and the tool did not get to keep.
    void discard();
    QString name() const;

    QUrl url_;
    Existing existing_;
    Writing writing_;
    QString folderPath_;
    QByteArray fileName_;
    Descriptor folder_;
    // The empty file made at a free name, held open so that its number is not
    // given to another file while the claim may still remove it.
    Descriptor placeholder_;
    std::optional<Identity> placeholderIdentity_;
    // The file the name led to when it was claimed (writing in place).
    std::optional<Identity> claimed_;
    QByteArray privateName_;
    Descriptor private_;
    bool kept_ = false;
};
