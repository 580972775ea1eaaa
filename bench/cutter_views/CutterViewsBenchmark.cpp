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
// The widgets paint into the offscreen platform's memory unless QT_QPA_PLATFORM
// says otherwise.
#include "BenchmarkComparison.h"
#include "cutter/views/CutterItemBindings.h"
#include "cutter/views/CutterSegmentListView.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/SegmentPropertyControlsView.h"
#include "cutter/views/WaveformEnvelope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QVBoxLayout>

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
    for (int i = 0; i < 10; ++i)
        settle();
    if (strip->width() != stripWidth)
        return 1;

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
    return 0;
}
