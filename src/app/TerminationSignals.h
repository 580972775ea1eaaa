#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (the session, a terminal or a service
// manager ending the program) into a request on the main thread, which the
// program answers as it answers its window's close button: through the close
// questions, so that no unsaved project is lost and no tool is left running.
// One per process.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // In the event loop; signals that come together make one request.
    void terminationRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};
