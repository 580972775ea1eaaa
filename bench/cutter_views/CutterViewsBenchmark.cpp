// How the cutter's waveform keeps up with an hour of audio at the waveform's
// 1200 values a second:
//   cutter_envelope_1h_1600px        making the envelope image 1600 pixels wide
//                                    (target: under 30 ms)
//   cutter_playhead_frame_*          one step of a playing playhead, repainted
//                                    (target: under 2 ms)
//   cutter_edge_drag_frame_*         one mouse move while dragging a segment's
//                                    edge across the strip, with the segment
//                                    list and the property strip following it,
//                                    all repainted (target: under 16 ms)
//   waveform_strip_repaint_ratio<r>_<n>_segments
//                                    the whole strip, 1600 points wide over
//                                    n segments, repainted after a change of
//                                    the segments, at device pixel ratio r
//                                    (target: under 16 ms at every ratio)
// and of the cutter's whole screen over a one-hour MP3 read by the real tools:
//   cutter_view_open_1h_progress_shown   from the drop to the progress sheet on
//                                        screen (target: within a frame)
//   cutter_view_open_1h_wait_frame_max   the longest the window is busy while
//                                        the file is read (target: under 16 ms)
//   cutter_view_open_1h_editor_frame     the frame that swaps the placeholder
//                                        for the editor and draws the waveform
//   cutter_view_open_1h_editor_shown     from the drop to the editor on screen
//   cutter_view_playing_frame_*          one step of the playhead while a
//                                        segment plays, with the time text, the
//                                        strip and everything else following
//                                        it, all repainted (target: under 16 ms)
// The widgets paint into the offscreen platform's memory unless QT_QPA_PLATFORM
// says otherwise.
#include "BenchmarkComparison.h"
#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterEditorView.h"
#include "cutter/views/CutterItemBindings.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/CutterTransportBar.h"
#include "cutter/views/CutterView.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/SegmentPropertyControlsView.h"
#include "cutter/views/WaveformEnvelope.h"
#include "cutter/views/WaveformScene.h"

#include "uikit/VelkProgressVM.h"
#include "uikit/VelkProjectVM.h"
#include "uikit/VelkSheetPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double hour = 3600;
constexpr int stripWidth = 1600;
// A typical silence detection over an hour of speech.
constexpr int segmentCount = 300;

// Speech-like amplitudes: a tone whose loudness wanders, with pauses.
QList<float> hourOfSamples()
{
    const qsizetype count = qsizetype(hour * 1200);
    QList<float> samples(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double t = double(i) / 1200;
        const double loudness = std::fmod(t, 12.0) < 10 ? 0.3 + 0.6 * std::abs(std::sin(t * 0.9)) : 0.02;
        samples[i] = float(loudness * std::sin(t * 2 * M_PI * 220 / 7));
    }
    return samples;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void printFrames(const char* name, std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    const QByteArray base(name);
    BenchmarkComparison::print((base + "_median").constData(), BenchmarkComparison::median(frames), "ms");
    BenchmarkComparison::print((base + "_p99").constData(), frames[size_t(double(frames.size() - 1) * 0.99)], "ms");
    BenchmarkComparison::print((base + "_max").constData(), frames.back(), "ms");
}

// Everything the window has to do after an input: posted events, layouts,
// paints.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void sendMouse(QWidget* widget, QEvent::Type type, QPointF point)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Whether a sheet of the view model's progress is on screen over the view.
bool progressShown(const QWidget& view)
{
    for (const VelkSheetDialog* sheet : view.findChildren<VelkSheetDialog*>()) {
        if (sheet->isVisible())
            return true;
    }
    return false;
}

// The whole strip painted after its segments changed, as at every step of a
// drag, into an image of a screen at each device pixel ratio: Qt's raster
// engine works in device lines, so a 2x screen fills twice the lines of a 1x
// one for the same strip.
void benchmarkStripRepaint(const QList<float>& samples)
{
    const QSize stripSize(stripWidth, int(WaveformScene::height));
    for (const int count : {100, 1000, 3000}) {
        VelkMediaInfo info;
        info.format.duration = hour;
        const std::shared_ptr<CutterItem> item = CutterItem::create(QUrl::fromLocalFile("/tmp/hour.wav"), info);
        CutterSegmentList segments;
        const double spacing = hour / count;
        for (int i = 0; i < count; ++i) {
            segments << CutterSegment::create(QStringLiteral("Segment %1").arg(i + 1), i * spacing,
                                              i * spacing + spacing * 0.6);
        }
        item->replacingSegments(segments);
        CutterWaveformView strip(CutterItemBindings::segments(item.get()),
                                 CutterItemBindings::selectedSegmentID(item.get()), {});
        strip.resize(stripSize);
        strip.setTotalDuration(hour);
        strip.setCurrentTime(hour / 3);
        strip.show();
        strip.setSamples(samples);
        settle();
        for (const double ratio : {1.0, 1.5, 2.0}) {
            QImage screen(stripSize * ratio, QImage::Format_ARGB32_Premultiplied);
            screen.setDevicePixelRatio(ratio);
            std::vector<double> frames;
            for (int frame = 0; frame < 15; ++frame) {
                // Another selection is another plan of the segments, as a drag
                // step's changed segment is.
                item->setSelectedSegmentID(segments[(frame * 7) % count]->id());
                QElapsedTimer timer;
                timer.start();
                strip.render(&screen);
                frames.push_back(milliseconds(timer));
            }
            const QByteArray name = "waveform_strip_repaint_ratio" + QByteArray::number(ratio) + "_" +
                                    QByteArray::number(count) + "_segments";
            BenchmarkComparison::print(name.constData(), BenchmarkComparison::median(frames), "ms");
        }
    }
}

// The cutter's screen in a window as the application shows it, opening a
// real hour-long file and playing a segment of it.
int benchmarkCutterView()
{
    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    const QUrl hourFile = QUrl::fromLocalFile(BenchmarkComparison::makeHourWithSilences(temp.path()));

    VelkProjectVM<CutterJob> projects(QStringLiteral("cutter_views_benchmark_recents"), QStringLiteral("vlkcut"),
                                      [] { return std::make_unique<CutterJob>(); });
    CutterViewModel vm(&projects.currentProject()->document());
    CutterView view(&vm, &projects);
    view.resize(stripWidth, 800);
    view.show();
    // On a real display the window is exposed a moment later; its first
    // paint is no frame of opening.
    QElapsedTimer exposing;
    exposing.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && exposing.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 10; ++i)
        settle();

    // What a drop on the placeholder does once the drop is answered.
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    vm.importURLs({hourFile});
    std::vector<double> waits;
    double progressShownAt = -1;
    double editorFrame = 0;
    for (;;) {
        QElapsedTimer frame;
        frame.start();
        settle();
        const double busy = milliseconds(frame);
        if (progressShownAt < 0 && progressShown(view))
            progressShownAt = milliseconds(sinceDrop);
        if (view.editor()) {
            editorFrame = busy;
            break;
        }
        waits.push_back(busy);
        if (sinceDrop.elapsed() > 600000)
            return 1;
        QThread::msleep(2);
    }
    // The envelope is drawn once the editor is first on screen.
    while (view.editor()->waveformView()->envelopeImage().isNull()) {
        QElapsedTimer frame;
        frame.start();
        settle();
        editorFrame += milliseconds(frame);
    }
    const double editorShown = milliseconds(sinceDrop) / 1000;
    while (vm.progressVM()->isPresented())
        settle();
    BenchmarkComparison::print("cutter_view_open_1h_progress_shown", progressShownAt, "ms");
    BenchmarkComparison::print("cutter_view_open_1h_wait_frame_max", *std::max_element(waits.begin(), waits.end()),
                               "ms");
    BenchmarkComparison::print("cutter_view_open_1h_editor_frame", editorFrame, "ms");
    BenchmarkComparison::print("cutter_view_open_1h_editor_shown", editorShown, "s");

    // A list as silence detection leaves it, one segment playing from it.
    const std::shared_ptr<CutterItem> item = view.editor()->item();
    CutterSegmentList segments;
    for (int i = 0; i < segmentCount; ++i) {
        const double start = i * hour / segmentCount;
        segments << CutterSegment::create(QStringLiteral("Segment %1").arg(i + 2), start, start + 10);
    }
    item->setSegments(item->segments() + segments);
    item->setSelectedSegmentID(segments[segmentCount / 2]->id());
    for (int i = 0; i < 5; ++i)
        settle();
    view.editor()->transportBar()->playSegmentButton()->click();
    if (!vm.previewPlayer()->isPlaying())
        return 1;
    std::vector<double> frames;
    for (int step = 0; step < 240 && vm.previewPlayer()->isPlaying(); ++step) {
        QThread::msleep(std::chrono::milliseconds(CutterPreviewPlayer::tickInterval).count());
        QElapsedTimer timer;
        timer.start();
        vm.previewPlayer()->tick();
        settle();
        frames.push_back(milliseconds(timer));
    }
    vm.previewPlayer()->stop();
    printFrames("cutter_view_playing_frame", frames);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QList<float> samples = hourOfSamples();

    std::vector<double> renders;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QImage image = WaveformEnvelope::render(samples, stripWidth, run % 2 == 1);
        renders.push_back(milliseconds(timer));
        if (image.width() != stripWidth)
            return 1;
    }
    BenchmarkComparison::print("cutter_envelope_1h_1600px", BenchmarkComparison::median(renders), "ms");

    VelkMediaInfo info;
    info.format.duration = hour;
    const std::shared_ptr<CutterItem> item = CutterItem::create(QUrl::fromLocalFile("/tmp/hour.wav"), info);
    CutterSegmentList segments;
    for (int i = 0; i < segmentCount; ++i) {
        const double start = i * hour / segmentCount;
        segments << CutterSegment::create(QStringLiteral("Segment %1").arg(i + 1), start, start + 10);
    }
    item->replacingSegments(segments);
    const std::shared_ptr<CutterSegment> dragged = segments[segmentCount / 2];
    item->setSelectedSegmentID(dragged->id());

    QWidget window;
    window.resize(stripWidth, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    double playhead = 0;
    CutterWaveformView* strip = nullptr;
    strip = new CutterWaveformView(CutterItemBindings::segments(item.get()),
                                   CutterItemBindings::selectedSegmentID(item.get()),
                                   [&](double time) { strip->setCurrentTime(playhead = time); }, &window);
    strip->setTotalDuration(hour);
    strip->setSamples(samples);
    layout->addWidget(strip);
    layout->addWidget(new SegmentPropertyControlsView(dragged, hour, [item] { item->announceChange(); }, &window));
    layout->addWidget(new CutterSegmentListView(CutterItemBindings::segments(item.get()),
                                                CutterItemBindings::selectedSegmentID(item.get()), {}, &window),
                      1);
    window.show();
    // A real display exposes the window a moment later, and its first full
    // paint is no frame of the playhead.
    QElapsedTimer exposing;
    exposing.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && exposing.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 10; ++i)
        settle();
    if (strip->width() != stripWidth)
        return 1;

    // The first partial repaint on a real display pays for the display's
    // shared memory once (some 20 ms under X11); it is no frame of playing.
    strip->setCurrentTime(999);
    settle();

    // 30 playhead steps a second for ten seconds of playing.
    std::vector<double> frames;
    for (int step = 0; step < 300; ++step) {
        QElapsedTimer timer;
        timer.start();
        strip->setCurrentTime(1000 + step / 30.0);
        settle();
        frames.push_back(milliseconds(timer));
    }
    printFrames("cutter_playhead_frame", frames);

    // The selected segment's end edge, dragged from its place to the strip's
    // right end and back, four points a move.
    frames.clear();
    const double x2 = dragged->endTime() / hour * stripWidth;
    sendMouse(strip, QEvent::MouseButtonPress, {x2, 50});
    settle();
    std::vector<double> path;
    for (double x = x2; x < stripWidth; x += 4)
        path.push_back(x);
    for (double x = stripWidth; x > x2; x -= 4)
        path.push_back(x);
    for (double x : path) {
        QElapsedTimer timer;
        timer.start();
        sendMouse(strip, QEvent::MouseMove, {x, 50});
        settle();
        frames.push_back(milliseconds(timer));
    }
    sendMouse(strip, QEvent::MouseButtonRelease, {path.back(), 50});
    printFrames("cutter_edge_drag_frame", frames);
    window.hide();
    benchmarkStripRepaint(samples);
    return benchmarkCutterView();
}
