/*
 * Shows the preview player's state and drives it from three buttons. Signals from the player and
 * the item lead to three refresh methods, one for the buttons, one for the time text and one for
 * the property strip, and each reads the current values again instead of taking them from the
 * signal. The player is held weakly and may be null, while the item is shared and lives at least
 * as long as the bar. The property strip is built only when a segment is first selected, then
 * reused for later selections.
 */
#include "cutter/views/CutterTransportBar.h"

#include "cutter/model/CutterPreviewPlayer.h"
#include "cutter/model/CutterViewModel.h"
#include "cutter/views/CutterSymbolButton.h"
#include "cutter/views/CutterTimeText.h"
#include "cutter/views/CutterViewStyle.h"
#include "cutter/views/SegmentPropertyControlsView.h"
#include "uikit/VelkTabOrder.h"
#include "uikit/VelkText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// The symbols of the transport, in the size of a second-level title.
constexpr int transportSymbolSide = 22;

} // namespace

CutterTransportBar::CutterTransportBar(CutterViewModel* vm, const std::shared_ptr<CutterItem>& item, QWidget* parent)
    : QWidget(parent)
    , player_(vm->previewPlayer())
    , item_(item)
    , playFull_(CutterSymbolButton::make(QStringLiteral("play.circle"), tr("Play entire file from cursor"),
                                              transportSymbolSide, false, this))
    , playSegment_(CutterSymbolButton::make(QStringLiteral("play.rectangle"), tr("Play selected segment"),
                                                 transportSymbolSide, false, this))
    , pause_(CutterSymbolButton::make(QStringLiteral("pause.circle"), tr("Pause playback"), transportSymbolSide, false,
                                           this))
    , time_(VelkText::plainLabel(this))
    , propertyGroup_(new QWidget(this))
{
    playFull_->setObjectName(QStringLiteral("playFullButton"));
    playSegment_->setObjectName(QStringLiteral("playSegmentButton"));
    pause_->setObjectName(QStringLiteral("pauseButton"));
    time_->setObjectName(QStringLiteral("timeLabel"));

    // Digits of one width, so the text keeps still while the playhead runs.
    QFont timeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Only the size comes from the caption font; the family stays the system's fixed-width one.
    timeFont.setPointSizeF(CutterViewStyle::caption(font()).pointSizeF());
    time_->setFont(timeFont);
    VelkText::makeSecondary(time_);

    auto* groupLayout = new QHBoxLayout(propertyGroup_);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(12);
    // The divider belongs to the group, so it disappears together with the strip when
    // refreshProperties() hides the group.
    groupLayout->addWidget(CutterViewStyle::verticalDivider(20, propertyGroup_));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(12);
    layout->addWidget(playFull_);
    layout->addWidget(playSegment_);
    layout->addWidget(pause_);
    layout->addWidget(time_);
    layout->addWidget(propertyGroup_);
    layout->addStretch();

    // The playhead is read at the moment of the click, so playback starts where the cursor is
    // then.
    connect(playFull_, &QToolButton::clicked, this, [this] {
        if (player_)
            player_->playFull(item_->fileURL(), player_->currentTime());
    });
    connect(playSegment_, &QToolButton::clicked, this, [this] { playSelectedSegment(player_, *item_); });
    connect(pause_, &QToolButton::clicked, this, [this] {
        if (player_)
            player_->pause();
    });

    // Without a player there is nothing to listen to; refreshButtons() then leaves all three
    // buttons disabled.
    if (player_) {
        connect(player_, &CutterPreviewPlayer::isPlayingChanged, this, &CutterTransportBar::refreshButtons);
        connect(player_, &CutterPreviewPlayer::currentTimeChanged, this, &CutterTransportBar::refreshTime);
    }
    CutterItem* const owner = item.get();
    connect(owner, &CutterItem::selectedSegmentIDChanged, this, [this] {
        refreshButtons();
        refreshProperties();
    });
    // A change of the list can also change what selectedSegment() returns, so the buttons and the
    // strip look it up again here, as they do for a new selection.
    connect(owner, &CutterItem::segmentsChanged, this, [this] {
        refreshButtons();
        refreshProperties();
    });
    // The probe result is not announced; the item's changes are the moments
    // to read the length again.
    connect(owner, &CutterItem::changed, this, &CutterTransportBar::refreshTime);
    // The signals report later changes only, so the first state is filled in by hand.
    refreshButtons();
    refreshTime();
    refreshProperties();
}

CutterTransportBar::~CutterTransportBar() = default;

// Static, with the player and the item passed in, so a caller needs no bar to start the same
// playback. A null player, such as a QPointer whose object is gone, is accepted and does nothing.
void CutterTransportBar::playSelectedSegment(CutterPreviewPlayer* player, const CutterItem& item)
{
    const std::shared_ptr<CutterSegment> segment = item.selectedSegment();
    if (!player || !segment)
        return;
    player->play(segment->startTime(), segment->endTime(), segment->volume(), segment->fadeIn(),
                 segment->fadeInDuration(), segment->fadeOut(), segment->fadeOutDuration(), item.fileURL());
}

// While playing, only pause is enabled. When idle with a selection, both play buttons are; when
// idle without one, only the full play button is.
void CutterTransportBar::refreshButtons()
{
    const bool playing = player_ && player_->isPlaying();
    playFull_->setEnabled(player_ && !playing);
    playSegment_->setEnabled(player_ && !playing && item_->selectedSegment());
    pause_->setEnabled(playing);
}

void CutterTransportBar::refreshTime()
{
    // Without a player the playhead reads as 0, shown as "0:00.00".
    const double now = player_ ? player_->currentTime() : 0;
    time_->setText(CutterTimeText::format(now) + QStringLiteral(" / ") + CutterTimeText::format(item_->totalDuration()));
}

void CutterTransportBar::refreshProperties()
{
    const std::shared_ptr<CutterSegment> segment = item_->selectedSegment();
    if (!segment) {
        propertyGroup_->hide();
        return;
    }
    // The strip needs a segment to be constructed, so it cannot be made before the first
    // selection.
    if (!controls_) {
        // Announced later, as the strip's own edits are still under way.
        const QPointer<CutterItem> item(item_.get());
        // The callback holds the item weakly: the bar shares ownership of it, and a strong copy
        // inside the strip could keep it alive longer than intended by the bar.
        controls_ = new SegmentPropertyControlsView(segment, item_->totalDuration(), [item] {
            if (item)
                QMetaObject::invokeMethod(item.data(), &CutterItem::announceChange, Qt::QueuedConnection);
        }, propertyGroup_);
        propertyGroup_->layout()->addWidget(controls_);
        // Made after the rest of the screen, shown after the pause button.
        VelkTabOrder::placeAfter(pause_, controls_);
    } else if (controls_->segment() != segment) {
        // Reached only for a different segment; a refresh for the one already shown leaves the
        // strip's segment alone.
        controls_->setSegment(segment);
    }
    // Passed on at each refresh with a selection, as the length may have changed since the strip
    // was made.
    controls_->setTotalDuration(item_->totalDuration());
    propertyGroup_->show();
}
