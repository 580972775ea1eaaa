// How the window keeps answering while a project of 150,000 segments opens
// and while it is drawn, with the cutter's whole screen on show as the
// application shows it (a new view model and screen for each project). A
// pause is measured as the main thread's own processor time between two
// turns of the event loop, which is what the program costs; the "_wall"
// figures also hold what other programs on a busy machine took meanwhile.
//   project_150000_segments_open_longest_stall   the longest pause while the
//                                                file is read, built, shown and
//                                                its waveform drawn
//   project_150000_segments_open_time            from the open to its end
//   project_150000_segments_draw_longest_stall   the longest pause afterwards:
//                                                full repaints, playhead steps,
//                                                another selection, an edited
//                                                and an added segment, the list
//                                                scrolled
//   project_150000_segments_longest_stall        the longer of the two (target:
//                                                under 50 ms)
// HALYARD_TRACE_STALLS=1 lists every pause over 20 ms with what the benchmark
// was doing and when it ended (CLOCK_MONOTONIC, for matching a profile). The
// widgets paint into the offscreen platform's memory unless QT_QPA_PLATFORM
// says otherwise.
#include "BenchmarkComparison.h"
#include "core/JsonCoding.h"
#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/CutterView.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/SegmentRowsView.h"
#include "uikit/VelkProgressVM.h"
#include "uikit/VelkProjectVM.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int segmentCount = 150000;
constexpr double fileSeconds = 3600;

// The longest stretch in which the event loop did not come round, measured
// by a timer that asks to run every millisecond: as the main thread's own
// processor time, which is what the program costs, and as wall time, which on
// a busy machine also holds what other programs took.
// What the benchmark is doing, for HALYARD_TRACE_STALLS.
const char* phase = "";

class LoopStalls
{
public:
    LoopStalls()
    {
        beat_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat_, &QTimer::timeout, [this] { beat(); });
    }
    void start()
    {
        longest_ = {};
        sinceBeat_.start();
        cpuAtBeat_ = threadCpuMs();
        beat_.start(1);
    }
    struct Pause
    {
        double cpu = 0;
        double wall = 0;
    };
    // The longest pauses since start(), in milliseconds.
    Pause stop()
    {
        beat();
        beat_.stop();
        return longest_;
    }

private:
    static double threadCpuMs()
    {
        timespec now = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void beat()
    {
        const double cpu = threadCpuMs();
        const double wall = double(sinceBeat_.nsecsElapsed()) / 1e6;
        if (qEnvironmentVariableIsSet("HALYARD_TRACE_STALLS") && cpu - cpuAtBeat_ > 20)
        {
            timespec now = {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            fprintf(stderr, "pause %.0f ms (%.0f ms wall) %s, ending at %.6f s\n", cpu - cpuAtBeat_, wall, phase,
                    double(now.tv_sec) + double(now.tv_nsec) / 1e9);
        }
        longest_.cpu = std::max(longest_.cpu, cpu - cpuAtBeat_);
        longest_.wall = std::max(longest_.wall, wall);
        cpuAtBeat_ = cpu;
        sinceBeat_.restart();
    }

    QTimer beat_;
    QElapsedTimer sinceBeat_;
    double cpuAtBeat_ = 0;
    Pause longest_;
};

// Turns the event loop until the condition holds; false after ten minutes.
bool runUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (waited.elapsed() > 600000)
            return false;
    }
    return true;
}

// Turns the event loop for a while, so that what an action left behind
// (posted events, paints, slices of work) is done and measured.
void runFor(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// A project file over the audio file: segments side by side over the whole
// hour, each with an id of its own.
QString writeProject(const QString& folder, const QUrl& audio)
{
    VelkMediaInfo info;
    info.format.duration = fileSeconds;
    QJsonObject item = CutterItem::create(audio, info)->toJson().toObject();
    QJsonArray segments;
    const double step = fileSeconds / segmentCount;
    for (int i = 0; i < segmentCount; ++i) {
        segments.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                                    {"label", QStringLiteral("Segment %1").arg(i + 1)},
                                    {"startTime", i * step},
                                    {"endTime", i * step + step * 0.8},
                                    {"volume", 1.0},
                                    {"fadeIn", false},
                                    {"fadeInDuration", 2.0},
                                    {"fadeOut", false},
                                    {"fadeOutDuration", 2.0}});
    }
    item.insert("segments", segments);
    item.insert("selectedSegmentID", segments.at(segmentCount / 2).toObject().value("id"));
    const QString path = QDir(folder).filePath(QStringLiteral("large.vlkcut"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the project");
    file.write(Json::toText(QJsonObject{{"document", QJsonObject{{"item", item}}}}));
    return path;
}

// The cutter's tab as the window keeps it: a view model and a screen for the
// current project, made anew whenever the project changes.
class CutterTab : public QWidget
{
public:
    explicit CutterTab(VelkProjectVM<CutterJob>& projects)
        : projects_(projects)
    {
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        rebuild();
        QObject::connect(&projects_, &VelkProjectVMBase::currentProjectChanged, this, [this] { rebuild(); });
    }
    ~CutterTab() override
    {
        delete view_;
        delete vm_;
    }

    CutterView* view() const { return view_; }
    CutterViewModel* vm() const { return vm_; }

private:
    void rebuild()
    {
        if (view_) {
            layout_->removeWidget(view_);
            view_->hide();
            view_->deleteLater();
        }
        if (vm_)
            vm_->deleteLater();
        vm_ = new CutterViewModel(&projects_.currentProject()->document());
        view_ = new CutterView(vm_, &projects_, this);
        layout_->addWidget(view_);
    }

    VelkProjectVM<CutterJob>& projects_;
    QVBoxLayout* layout_;
    QPointer<CutterViewModel> vm_;
    QPointer<CutterView> view_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    const QString audio = QDir(temp.path()).filePath(QStringLiteral("hour.wav"));
    BenchmarkComparison::runDirectly(QStringLiteral("ffmpeg"),
                                     {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=3600",
                                      "-ac", "1", "-y", audio});
    const QUrl project = QUrl::fromLocalFile(writeProject(temp.path(), QUrl::fromLocalFile(audio)));

    VelkProjectVM<CutterJob> projects(QStringLiteral("large_project_benchmark_recents"), QStringLiteral("vlkcut"),
                                      [] { return std::make_unique<CutterJob>(); });
    CutterTab tab(projects);
    tab.resize(1600, 900);
    tab.show();
    runUntil([&] { return tab.windowHandle() && tab.windowHandle()->isExposed(); });
    runFor(200);

    LoopStalls stalls;
    QElapsedTimer opening;
    stalls.start();
    opening.start();
    phase = "reading";
    QObject::connect(&projects, &VelkProjectVMBase::currentProjectChanged, [] { phase = "showing"; });
    projects.openProject(project);
    const bool opened = runUntil([&] {
        if (projects.progressVM()->isPresented() || projects.currentFileURL() != project || !tab.view())
            return false;
        CutterEditorView* editor = tab.view()->editor();
        return editor && editor->isVisible() && !editor->waveformView()->envelopeImage().isNull();
    });
    if (!opened || !projects.currentProject()->document().item())
        qFatal("the project did not open");
    const double openTime = double(opening.elapsed()) / 1000;
    // What the open left behind: slices of binding, the first paints.
    runFor(500);
    const LoopStalls::Pause openStall = stalls.stop();
    if (projects.currentProject()->document().item()->segments().size() != segmentCount)
        qFatal("the project opened incomplete");

    CutterEditorView* editor = tab.view()->editor();
    const std::shared_ptr<CutterItem> item = editor->item();
    CutterViewModel* vm = tab.vm();
    stalls.start();
    phase = "repainting";
    for (int i = 0; i < 10; ++i) {
        tab.update();
        runFor(20);
    }
    phase = "playhead";
    for (int step = 0; step < 60; ++step) {
        vm->previewPlayer()->seek(fileSeconds / 4 + step / 30.0);
        runFor(5);
    }
    phase = "selecting";
    item->setSelectedSegmentID(item->segments().at(segmentCount / 3)->id());
    runFor(100);
    phase = "editing";
    item->segments().at(segmentCount / 3)->setLabel(QStringLiteral("Edited"));
    runFor(100);
    phase = "adding";
    item->addingSegment();
    runFor(200);
    phase = "scrolling";
    QScrollBar* scroll = editor->segmentList()->rowsView()->verticalScrollBar();
    for (int step = 0; step < 20; ++step) {
        scroll->setValue(scroll->maximum() * step / 20);
        runFor(10);
    }
    const LoopStalls::Pause drawStall = stalls.stop();

    BenchmarkComparison::print("project_150000_segments_open_longest_stall", openStall.cpu, "ms", 0);
    BenchmarkComparison::print("project_150000_segments_open_longest_stall_wall", openStall.wall, "ms", 0);
    BenchmarkComparison::print("project_150000_segments_open_time", openTime, "s");
    BenchmarkComparison::print("project_150000_segments_draw_longest_stall", drawStall.cpu, "ms", 0);
    BenchmarkComparison::print("project_150000_segments_draw_longest_stall_wall", drawStall.wall, "ms", 0);
    BenchmarkComparison::print("project_150000_segments_longest_stall", std::max(openStall.cpu, drawStall.cpu), "ms",
                               0);
    return 0;
}
