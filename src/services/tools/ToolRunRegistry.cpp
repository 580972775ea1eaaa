#include "services/tools/ToolRunRegistry.h"

#include "services/tools/ToolRun.h"

namespace {

void followNewApplication()
{
    ToolRunRegistry::shared().followApplication();
}

} // namespace

// Called from the constructor of every application object.
Q_COREAPP_STARTUP_FUNCTION(followNewApplication)

ToolRunRegistry& ToolRunRegistry::shared()
{
    // Never destroyed: the application's quit hooks may reach it up to the
    // very end of the process.
    static ToolRunRegistry* const registry = new ToolRunRegistry;
    return *registry;
}

void ToolRunRegistry::followApplication()
{
    std::lock_guard lock(mutex_);
    if (QCoreApplication* app = QCoreApplication::instance())
        watchApplicationLocked(app);
}

bool ToolRunRegistry::admits()
{
    std::lock_guard lock(mutex_);
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application no tick could be served and no quit would end
    // the child.
    if (app == nullptr)
        return false;
    watchApplicationLocked(app);
    return !quitting_;
}

void ToolRunRegistry::watchApplicationLocked(QCoreApplication* app)
{
    if (watchedApp_.data() == app)
        return;
    // A new application object: the quitting of an earlier one is over.
    watchedApp_ = app;
    quitting_ = false;
    // aboutToQuit comes when the event loop has ended; the post routine when
    // the application object is being destroyed, also without an event loop.
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { shared().beginQuit(); });
    qAddPostRoutine(&ToolRunRegistry::applicationDestroying);
}

void ToolRunRegistry::add(ToolRun* run)
{
    runs_.append(run);
}

void ToolRunRegistry::remove(ToolRun* run)
{
    runs_.removeOne(run);
}

void ToolRunRegistry::stopRunsOf(const void* runner)
{
    for (ToolRun* run : QList<ToolRun*>(runs_)) {
        if (run->runner() == runner)
            run->stop();
    }
}

void ToolRunRegistry::stopCancelledRunsOf(const void* runner)
{
    for (ToolRun* run : QList<ToolRun*>(runs_)) {
        if (run->runner() == runner && run->isCancelled())
            run->stop();
    }
}

QList<quint64> ToolRunRegistry::liveRunNumbers() const
{
    QList<quint64> numbers;
    for (const ToolRun* run : runs_)
        numbers.append(run->number());
    return numbers;
}

QList<pid_t> ToolRunRegistry::liveRunChildren() const
{
    QList<pid_t> children;
    for (const ToolRun* run : runs_) {
        if (const pid_t child = run->childId(); child > 0)
            children.append(child);
    }
    return children;
}

void ToolRunRegistry::beginQuit()
{
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    ToolRun::endAll(QList<ToolRun*>(runs_));
}

void ToolRunRegistry::applicationDestroying()
{
    shared().beginQuit();
}
