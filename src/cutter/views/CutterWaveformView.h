#pragma once

#include "cutter/model/CutterItem.h"
#include "cutter/views/SegmentListBinding.h"
#include "cutter/views/WaveformDrag.h"
#include "cutter/views/WaveformPainter.h"
#include "cutter/views/WaveformScene.h"
#include "uikit/VelkBinding.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CutterViewModel;
class QToolButton;

// The cutter's waveform strip: 100 points high across the editor, showing
// the open file's amplitude envelope, each segment as a translucent band in
// its list position's colour, the selected one with two round edge handles,
// the playhead as a red line with a red knob at its top, the file's title in
// the top-left corner and, top right, a button that hides every segment but
// the selected one. The whole file always spans the whole width.
//
// Mouse gestures: a drag on the strip moves an edge of the selected segment,
// moves a segment or scrubs the playhead (see WaveformDrag); a drag on the
// knob only scrubs. Edits write the segments in place and the list back
// through the segments binding, the selection through its binding, and
// seeks go to the seek action.
//
// The envelope is drawn once into an image, again only when the samples
// change or the palette turns between light and dark (at once) or the width
// changes (after 50 ms without another change); everything else is drawn on
// top of it, and a moving playhead repaints only the strips it leaves and
// enters. What the segments draw is worked out again only after they, the
// selection, the width, the duration or the palette changed, so a frame of
// the playhead costs the same for ten segments as for a hundred thousand.
class CutterWaveformView : public QWidget
{
    Q_OBJECT

public:
    using SeekAction = std::function<void(double time)>;

    static constexpr std::chrono::milliseconds renderDelay{50};

    CutterWaveformView(SegmentListBinding segments, VelkBinding<std::optional<QUuid>> selection, SeekAction onSeek,
                       QWidget* parent = nullptr);
    ~CutterWaveformView() override;

    // The strip of an open item: the job's samples, the item's duration,
    // segments and title, the player's playhead; seeks move the player.
    // `selection` is the editor's.
    static CutterWaveformView* forItem(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item,
                                       VelkBinding<std::optional<QUuid>> selection, QWidget* parent = nullptr);

    // 1200 values a second of audio, each in [-1, 1].
    void setSamples(const QList<float>& samples);
    void setTotalDuration(double seconds);
    void setCurrentTime(double seconds);
    void setDisplayTitle(const QString& title);

    double totalDuration() const { return totalDuration_; }
    double currentTime() const { return currentTime_; }
    bool hidesUnselected() const { return hideUnselected_; }
    // What the strip shows now.
    WaveformScene scene() const;

    // The last envelope made, and how often one was made; for tests and
    // benchmarks.
    const QImage& envelopeImage() const { return envelope_; }
    int renderCount() const { return renderCount_; }
    QToolButton* hideButton() const { return hideButton_; }
    // The colour of the title in the top left corner (secondary).
    QColor titleColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Gesture { none, strip, knob };

    void renderWaveformImage();
    void scheduleRender();
    bool isDark() const;
    // The segments, their selection or how they are drawn changed.
    void redrawSegments();
    void setHideUnselected(bool hide);
    void paintTitle(QPainter& painter, const QRect& exposed);
    WaveformDrag::Frame frame() const;

    VelkBinding<CutterSegmentList> segments_;
    VelkBinding<std::optional<QUuid>> selection_;
    SeekAction onSeek_;
    WaveformDrag drag_;

    QList<float> samples_;
    double totalDuration_ = 0;
    double currentTime_ = 0;
    QString displayTitle_;
    bool hideUnselected_ = false;
    Gesture gesture_ = Gesture::none;

    QImage envelope_;
    bool envelopeIsDark_ = false;
    bool hasBeenShown_ = false;
    int renderCount_ = 0;
    QTimer renderTimer_;

    QIcon titleIcon_;
    QToolButton* hideButton_;
    // What the segments draw, worked out at the first paint after a change.
    std::optional<WaveformPainter::OverlayPlan> plan_;
};
