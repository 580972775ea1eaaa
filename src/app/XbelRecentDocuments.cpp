/*
 * Gathers uses on the calling thread and writes them on the writer's queue. add() collects them
 * and starts two timers; whichever fires first, or a flush or the destructor, calls handOn(),
 * which moves the batch into a queued write(). addAll() skips the gathering and waits for write()
 * on the same queue. write() reads the list, merges the uses in and replaces the file, starting
 * over when the file changed in between.
 */
#include "app/XbelRecentDocuments.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <utility>

XbelRecentDocuments::XbelRecentDocuments()
    : XbelRecentDocuments(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/recently-used.xbel"))
{
}

XbelRecentDocuments::XbelRecentDocuments(const QString& filePath)
    : XbelRecentDocuments(std::make_unique<RecentListFile>(filePath))
{
}

XbelRecentDocuments::XbelRecentDocuments(std::unique_ptr<RecentListFile> file)
    : file_(std::move(file))
{
    for (QTimer* timer : {&burstGap_, &longestGather_}) {
        timer->setSingleShot(true);
        timer->callOnTimeout([this] { handOn(); });
    }
    burstGap_.setInterval(burstGap);
    longestGather_.setInterval(longestGather);
}

XbelRecentDocuments::~XbelRecentDocuments()
{
    handOn();
}

void XbelRecentDocuments::add(const QUrl& url, const QString& mimeType)
{
    // Named while the application is surely there: the uses may be handed
    // on only once it has gone.
    if (gathered_.isEmpty())
        gatheredFor_ = XbelRecentList::Program::current();
    gathered_.append({url, mimeType});
    QCoreApplication* const application = QCoreApplication::instance();
    // A QTimer can be started only from its own thread and fires only through an event loop, so
    // here no timer could hand the use on.
    if (!application || QThread::currentThread() != application->thread()
        || burstGap_.thread() != application->thread()) {
        handOn();
        return;
    }
    burstGap_.start();
    // Not restarted by later uses, unlike the timer above: with a use every 800 ms that one never
    // fires, and this one hands the batch on after 5000 ms.
    if (!longestGather_.isActive())
        longestGather_.start();
    if (!flushesAtQuit_) {
        // A quit right after an open still notes it.
        flushesAtQuit_ = true;
        QObject::connect(application, &QCoreApplication::aboutToQuit, &burstGap_, [this] { flush(); });
    }
}

void XbelRecentDocuments::flush()
{
    handOn();
    // The empty job runs after the writes queued before it, so its return means they are done.
    writer_.sync([] {});
}

bool XbelRecentDocuments::add(const QUrl& url, const QString& mimeType, const QDateTime& now)
{
    return addAll({{url, mimeType}}, now);
}

bool XbelRecentDocuments::addAll(const QList<Use>& uses, const QDateTime& now)
{
    const XbelRecentList::Program program = XbelRecentList::Program::current();
    return writer_.sync([&] { return write(uses, program, now); });
}

void XbelRecentDocuments::handOn()
{
    burstGap_.stop();
    longestGather_.stop();
    if (gathered_.isEmpty())
        return;
    // The time is taken here, so a write that waits in the queue still stamps the moment of
    // handing on.
    writer_.async([this, uses = std::exchange(gathered_, {}), program = gatheredFor_,
                   now = QDateTime::currentDateTimeUtc()] { write(uses, program, now); });
}

bool XbelRecentDocuments::write(const QList<Use>& uses, const XbelRecentList::Program& program, const QDateTime& now)
{
    const QList<Use> notable = XbelRecentList::notable(uses);
    if (notable.isEmpty())
        return false;
    // Another program that wrote the list meanwhile has its entries read
    // again, and the uses noted among them.
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const RecentListFile::Reading reading = file_->read();
        if (reading.state == RecentListFile::State::unreadable)
            return false;
        const std::optional<QByteArray> list = XbelRecentList::withUses(
            reading.state == RecentListFile::State::read ? std::optional<QByteArray>(reading.bytes) : std::nullopt,
            notable, program, now);
        // An existing list that does not parse as XBEL gives null and is left untouched, not
        // replaced by a new one.
        if (!list)
            return false;
        switch (file_->replace(*list, reading)) {
        case RecentListFile::Replacement::replaced:
            return true;
        case RecentListFile::Replacement::failed:
            return false;
        case RecentListFile::Replacement::changedSinceRead:
            break;
        }
    }
    return false;
}
