#pragma once

#include <QObject>

// The word the end of the session gives when it would not let the program
// ask: the window may close without its questions, but only for the close
// that the session's end brings, which comes as the application quits. The
// session manager may still cancel the logout (another program refused it)
// or only have saved a checkpoint; then no quit comes, and the next close,
// whatever made it, takes the permit back and asks as usual. Main thread
// only.
class SessionEndPermit : public QObject
{
public:
    explicit SessionEndPermit(QObject* parent = nullptr);

    void grant();
    bool isGranted() const { return granted_; }

    // For a close about to be decided: true when the permit was granted and
    // the application is quitting. The permit is spent either way.
    bool takeForClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void revoke();

    bool granted_ = false;
    // The application's quit is being delivered: the windows it closes are
    // closed within it.
    bool quitting_ = false;
};
