#pragma once

#include <QObject>

#include <functional>

// The word the end of the session gives when it would not let the program
// ask: the window may close without its questions, but only for the close
// that the session's end brings, which comes as the application quits, and
// only for the work as it was when the word was given. The session manager
// may still cancel the logout (another program refused it) or only have
// saved a checkpoint; then no quit comes, and the next close, whatever made
// it, takes the permit back and asks as usual. Nothing tells the program that
// the logout was called off, so the permit also goes by itself as soon as
// the work is no longer what it was given for (an edit, an open, a new
// export): the next end of the session then asks as the first did. Main
// thread only.
class SessionEndPermit : public QObject
{
public:
    // Whether the work is still as it was when the permit was given.
    using StillHolds = std::function<bool()>;

    explicit SessionEndPermit(QObject* parent = nullptr);

    void grant(StillHolds stillHolds);
    // Granted, and the work still as it was; a permit found not holding is
    // taken back for good.
    bool isGranted();

    // For a close about to be decided: true when the permit was granted and
    // the application is quitting. The permit is spent either way.
    bool takeForClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void revoke();

    bool granted_ = false;
    StillHolds stillHolds_;
    // The application's quit is being delivered: the windows it closes are
    // closed within it.
    bool quitting_ = false;
};
