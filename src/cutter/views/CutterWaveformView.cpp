/*
 * Draws the waveform strip and turns mouse drags on it into seeks and segment edits. Two results
 * are cached: the envelope image, which depends on samples, width and light or dark colours, and
 * the overlay plan, which is dropped when segments, selection, duration, width, palette or the
 * hide switch change. Painting goes from the envelope through the title to the overlays and the
 * playhead. A press chooses between the playhead's knob and the strip, and that choice holds until
 * the left button is released. The view knows no player or job; forItem() connects it to them.
 */
#include "cutter/views/CutterWaveformView.h"

#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterItemBindings.h"
#include "cutter/views/CutterViewStyle.h"
#include "cutter/views/SerialFillBands.h"
#include "cutter/views/WaveformEnvelope.h"
#include "cutter/views/WaveformPainter.h"
#include "uikit/SecondaryColour.h"
#include "uikit/VelkColor.h"
#include "uikit/VelkIconButton.h"
#include "uikit/VelkSymbol.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {

// The title's corner: 2 points around the label, 4 and 2 inside it.
constexpr int titleMargin = 2;
constexpr int titlePaddingX = 4;
constexpr int titlePaddingY = 2;
constexpr int hideButtonMargin = 4;

} // namespace

// The drag helper gets the same list and selection bindings as the view, and its seeks pass
// through onSeek_, which may be empty.
CutterWaveformView::CutterWaveformView(SegmentListBinding segments, VelkBinding<std::optional<QUuid>> selection,
                                       SeekAction onSeek, QWidget* parent)
    : QWidget(parent)
    , segments_(segments.list)
    , selection_(selection)
    , onSeek_(onSeek)
    , drag_(segments.list, selection, [this](double time) {
        if (onSeek_)
            onSeek_(time);
    })
    , titleIcon_(VelkSymbol::icon(QStringLiteral("music.note")))
    , hideButton_(new QToolButton(this))
{
    setFixedHeight(int(WaveformScene::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // A single-shot timer that scheduleRender() restarts, so a run of resizes leads to one render
    // after the last of them.
    renderTimer_.setSingleShot(true);
    renderTimer_.setInterval(renderDelay);
    connect(&renderTimer_, &QTimer::timeout, this, &CutterWaveformView::renderWaveformImage);

    hideButton_->setObjectName(QStringLiteral("hideUnselectedButton"));
    hideButton_->setAutoRaise(true);
    hideButton_->setFocusPolicy(Qt::NoFocus);
    connect(hideButton_, &QToolButton::clicked, this, [this] { setHideUnselected(!hideUnselected_); });
    // Called even though nothing is hidden yet, because it also gives the button its icon and
    // description.
    setHideUnselected(false);

    // The list, edits inside a segment and the selection are separate sources; each must drop the
    // cached plan, or the old overlays would be painted again.
    segments_.onChange(this, [this] { redrawSegments(); });
    segments.edits(this, [this](const CutterSegment*) { redrawSegments(); });
    selection_.onChange(this, [this] { redrawSegments(); });
}

CutterWaveformView::~CutterWaveformView() = default;

CutterWaveformView* CutterWaveformView::forItem(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item,
                                                VelkBinding<std::optional<QUuid>> selection, QWidget* parent)
{
    CutterItem* const owner = item.get();
    // Held weakly, because the seek action stays in the view and may be called after the player is
    // gone.
    const QPointer<CutterPreviewPlayer> player(vm->previewPlayer());
    auto* view = new CutterWaveformView(
        CutterItemBindings::segments(owner), std::move(selection),
        [player](double time) {
            if (player)
                player->seek(time);
        },
        parent);

    view->setSamples(vm->samplesForDisplay());
    // The view is the connection's context and the job its sender, so the lambda's raw pointers
    // are used only while both exist. The same holds for the item below.
    if (CutterJob* job = vm->job())
        connect(job, &CutterJob::samplesChanged, view, [view, job] { view->setSamples(job->samples()); });

    view->setTotalDuration(owner->totalDuration());
    view->setDisplayTitle(owner->displayTitle());
    // The probe result is not announced; the item's changes are the moments to look again.
    connect(owner, &CutterItem::changed, view, [view, owner] { view->setTotalDuration(owner->totalDuration()); });
    connect(owner, &CutterItem::displayTitleChanged, view, &CutterWaveformView::setDisplayTitle);

    if (player) {
        // The current time is taken over first, as the signal reports later changes only.
        view->setCurrentTime(player->currentTime());
        connect(player, &CutterPreviewPlayer::currentTimeChanged, view, &CutterWaveformView::setCurrentTime);
    }
    return view;
}

// --- Inputs -------------------------------------------------------------------

void CutterWaveformView::setSamples(const QList<float>& samples)
{
    samples_ = samples;
    // Before the first show the samples are only stored; showEvent() renders them.
    if (hasBeenShown_)
        renderWaveformImage();
}

void CutterWaveformView::setTotalDuration(double seconds)
{
    // forItem() calls this on every change of the item, so an equal length must not cost a new
    // plan and a full repaint.
    if (seconds == totalDuration_)
        return;
    totalDuration_ = seconds;
    redrawSegments();
}

void CutterWaveformView::redrawSegments()
{
    // paintEvent() builds the plan again when it finds none, so several changes before the next
    // paint cost one rebuild.
    plan_.reset();
    update();
}

// The playhead is not part of the cached plan, so the plan stays. Only the areas at the old and
// the new time are repainted: the first erases the playhead, the second draws it.
void CutterWaveformView::setCurrentTime(double seconds)
{
    const double before = currentTime_;
    currentTime_ = seconds;
    const WaveformScene now = scene();
    if (!now.hasTimeline())
        return;
    update(WaveformPainter::playheadArea(now, before).toAlignedRect());
    update(WaveformPainter::playheadArea(now, seconds).toAlignedRect());
}

void CutterWaveformView::setDisplayTitle(const QString& title)
{
    displayTitle_ = title;
    update();
}

// Collects the current inputs into one value, used for painting and for hit tests, so both work
// from the same geometry.
WaveformScene CutterWaveformView::scene() const
{
    WaveformScene scene;
    scene.width = width();
    scene.totalDuration = totalDuration_;
    scene.segments = segments_.get();
    scene.selection = selection_.get();
    scene.currentTime = currentTime_;
    scene.hideUnselected = hideUnselected_;
    return scene;
}

WaveformDrag::Frame CutterWaveformView::frame() const
{
    return {double(width()), totalDuration_, currentTime_, hideUnselected_};
}

void CutterWaveformView::setHideUnselected(bool hide)
{
    hideUnselected_ = hide;
    hideButton_->setIcon(VelkSymbol::icon(hide ? QStringLiteral("eye.slash") : QStringLiteral("eye")));
    VelkIconButton::describe(hideButton_, hide ? tr("Show all segments") : tr("Hide unselected segments"));
    redrawSegments();
}

// --- The envelope ---------------------------------------------------------------

bool CutterWaveformView::isDark() const
{
    return VelkColor::isDark(palette());
}

void CutterWaveformView::renderWaveformImage()
{
    // This render covers whatever a pending timer was waiting for, so the timer is stopped to
    // avoid doing the work twice.
    renderTimer_.stop();
    ++renderCount_;
    // Remembered so that changeEvent() can tell whether a palette change makes the image outdated.
    envelopeIsDark_ = isDark();
    QImage image = WaveformEnvelope::render(samples_, width(), envelopeIsDark_);
    // A null result keeps the previous image on screen.
    if (!image.isNull())
        envelope_ = std::move(image);
    update();
}

void CutterWaveformView::scheduleRender()
{
    renderTimer_.start();
}

void CutterWaveformView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show renders; from then on new samples, width changes and colour changes keep
    // the image current.
    if (!hasBeenShown_) {
        hasBeenShown_ = true;
        renderWaveformImage();
    }
}

void CutterWaveformView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize button = hideButton_->sizeHint();
    // Keeps the button in the top right corner: in a strip 600 wide, a button 24 wide starts at
    // 600 - 24 - 4 = 572.
    hideButton_->setGeometry(width() - button.width() - hideButtonMargin, hideButtonMargin, button.width(),
                             button.height());
    // The height is fixed, so only the width matters. The plan is dropped at once, while the
    // envelope waits for the timer and is stretched by paintEvent() until then.
    if (event->size().width() != event->oldSize().width()) {
        plan_.reset();
        if (hasBeenShown_)
            scheduleRender();
    }
}

void CutterWaveformView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The envelope is rendered from a light or dark flag alone, so a palette of the same kind
        // needs no new image. The overlays take their colours from the palette itself and are
        // always redrawn.
        if (hasBeenShown_ && isDark() != envelopeIsDark_)
            renderWaveformImage();
        redrawSegments();
    }
}

// --- Drawing ----------------------------------------------------------------------

QSize CutterWaveformView::sizeHint() const
{
    return {600, int(WaveformScene::height)};
}

QSize CutterWaveformView::minimumSizeHint() const
{
    return {50, int(WaveformScene::height)};
}

void CutterWaveformView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!envelope_.isNull()) {
        // Only the exposed part of the image, stretched to the strip without
        // smoothing; a 1:1 copy once the image has the strip's width.
        const QRectF exposed = event->rect();
        // Maps strip coordinates to image pixels. With an image 300 wide in a strip 600 wide, sx
        // is 0.5, so an exposed span from 100 to 200 is read from pixels 50 to 100.
        const double sx = envelope_.width() / double(std::max(1, width()));
        const double sy = envelope_.height() / double(std::max(1, height()));
        const QRectF source(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy);
        painter.drawImage(exposed, envelope_, source);
    }
    paintTitle(painter, event->rect());
    const WaveformScene now = scene();
    // Built on demand and kept, so a repaint for a moving playhead reuses it.
    if (!plan_)
        plan_ = WaveformPainter::OverlayPlan::of(now, palette());
    // Drawn in bands a few dozen device lines high, so that the thousands of
    // fills of many segments stay on this thread (see SerialFillBands).
    for (const QRectF& band : SerialFillBands::of(rect(), painter.deviceTransform())) {
        // Each band is cut down to the exposed part, and bands outside it are skipped, so a narrow
        // playhead update does not paint the full strip.
        const QRectF clip = band.intersected(event->rect());
        if (clip.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(clip);
        plan_->paint(painter);
        WaveformPainter::paintPlayhead(painter, now);
        painter.restore();
    }
}

QColor CutterWaveformView::titleColour() const
{
    // The segments' bands are drawn over the title: it has to read through them.
    return SecondaryColour::underOverlays(palette(), WaveformPainter::bandColours(palette()));
}

void CutterWaveformView::paintTitle(QPainter& painter, const QRect& exposed)
{
    if (displayTitle_.isEmpty())
        return;
    const QFont font = CutterViewStyle::caption2(this->font());
    const QFontMetrics metrics(font);
    const int iconSize = metrics.height();
    const int x = titleMargin + titlePaddingX;
    const int y = titleMargin + titlePaddingY;
    const int textX = x + iconSize + 3;
    // The width left for the text. With a strip 200 wide and an icon of 12, the text starts at 2 +
    // 4 + 12 + 3 = 21, which leaves 200 - 21 - 2 - 4 = 173; a very narrow strip gives 0 and not a
    // negative width.
    const int available = std::max(0, width() - textX - titleMargin - titlePaddingX);
    // Line breaks are replaced before eliding, so the measured text is the one that is drawn.
    const QString text = metrics.elidedText(CutterViewStyle::oneLine(displayTitle_), Qt::ElideRight, available);
    // Uses the width of the elided text and not all the available width, so a short title is
    // skipped for more of the repaints.
    const QRect area(x, y, iconSize + 3 + metrics.horizontalAdvance(text), iconSize);
    // The playhead repaints thirty times a second, mostly far from the title.
    if (!area.intersects(exposed))
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(titleColour());
    titleIcon_.paint(&painter, QRect(x, y, iconSize, iconSize));
    painter.drawText(QRect(textX, y, available, iconSize), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

// --- Gestures ---------------------------------------------------------------------

void CutterWaveformView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A release can go astray (a window that opens during a drag takes it);
    // the next press then starts a drag of its own instead of carrying on
    // the old one.
    if (gesture_ == Gesture::strip)
        drag_.ended();
    const QPointF location = event->position();
    const WaveformScene now = scene();
    // The knob is tested first, so it wins where it lies over a segment; without a timeline every
    // left press goes to the strip.
    if (now.hasTimeline() && WaveformPainter::knobRect(now).contains(location)) {
        // The knob takes its press alone: it scrubs and touches no drag state.
        gesture_ = Gesture::knob;
        if (onSeek_)
            onSeek_(now.clampedTime(location.x()));
    } else {
        gesture_ = Gesture::strip;
        // The press itself counts as the drag's first change, so the helper knows the starting
        // point before any movement.
        drag_.changed(location, frame());
    }
    event->accept();
}

void CutterWaveformView::mouseMoveEvent(QMouseEvent* event)
{
    switch (gesture_) {
    case Gesture::strip:
        // The frame is made anew for each move, as the playhead or the duration can change while
        // the drag is under way.
        drag_.changed(event->position(), frame());
        break;
    case Gesture::knob:
        // The timeline is checked again because the duration may have changed since the press.
        if (onSeek_ && scene().hasTimeline())
            onSeek_(scene().clampedTime(event->position().x()));
        break;
    case Gesture::none:
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
}

void CutterWaveformView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a left drag goes to the base class and leaves the gesture
    // running.
    if (event->button() != Qt::LeftButton || gesture_ == Gesture::none) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Only a strip gesture has a drag to close; the knob never started one.
    if (gesture_ == Gesture::strip)
        drag_.ended();
    gesture_ = Gesture::none;
    event->accept();
}
