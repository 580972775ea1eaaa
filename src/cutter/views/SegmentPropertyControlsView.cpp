/*
 * Builds a row of controls for one segment and keeps two directions apart. An edit by the user
 * runs from a control's signal to a handler, which writes segment_ and tells the owner through
 * changed(); the segment's own changed signal runs to refresh(), which sets the controls from the
 * segment. The handlers look up segment_ when they run, so they are connected once, in the
 * constructor, and serve whichever segment setSegment() puts there. Handlers and refresh()
 * dereference segment_ untested, so it must not be null.
 */
#include "cutter/views/SegmentPropertyControlsView.h"

#include "cutter/views/CommitField.h"
#include "cutter/views/CutterViewStyle.h"
#include "cutter/views/LocaleNumber.h"
#include "cutter/views/SegmentTimeLimits.h"
#include "cutter/views/VolumeDecibels.h"
#include "cutter/views/VolumeSlider.h"
#include "uikit/VelkSymbol.h"
#include "uikit/VelkText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QHBoxLayout* group(int spacing)
{
    // Made without a parent: addLayout() on the outer layout takes ownership later, while the
    // widgets inside belong to the view.
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

CommitField* numberField(int width, const QString& widest, const QString& placeholder, QWidget* parent)
{
    auto* field = new CommitField(parent);
    VelkText::fitWidth(field, width, widest);
    // Fixed, not merely of fixed width: an expanding field would have its
    // group take the strip's spare room.
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    field->setPlaceholderText(placeholder);
    field->setAlignment(Qt::AlignRight);
    return field;
}

} // namespace

SegmentPropertyControlsView::SegmentPropertyControlsView(std::shared_ptr<CutterSegment> segment,
                                                         double totalDuration, std::function<void()> onChanged,
                                                         QWidget* parent)
    : QWidget(parent)
    , totalDuration_(totalDuration)
    , onChanged_(std::move(onChanged))
    , start_(numberField(60, QStringLiteral("0000.00"), tr("Start"), this))
    , end_(numberField(60, QStringLiteral("0000.00"), tr("End"), this))
    , volume_(new VolumeSlider(this))
    , decibels_(CutterViewStyle::captionLabel(QString(), this))
    , fadeIn_(new QCheckBox(tr("Fade In"), this))
    , fadeInLength_(numberField(30, QStringLiteral("0.0"), QString(), this))
    , fadeOut_(new QCheckBox(tr("Fade Out"), this))
    , fadeOutLength_(numberField(30, QStringLiteral("0.0"), QString(), this))
{
    start_->setObjectName(QStringLiteral("startField"));
    end_->setObjectName(QStringLiteral("endField"));
    volume_->setFixedWidth(100);
    volume_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    VelkText::fitWidth(decibels_, 44, QStringLiteral("-60.0 dB"));
    decibels_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* speaker = new QLabel(this);
    // The speaker is sized by the height of the caption font, so it grows and shrinks with the
    // text beside it.
    const int iconSize = QFontMetrics(CutterViewStyle::caption(font())).height();
    speaker->setPixmap(VelkSymbol::icon(QStringLiteral("speaker.wave.1")).pixmap(iconSize, iconSize));

    QHBoxLayout* volumeGroup = group(2);
    volumeGroup->addWidget(speaker);
    volumeGroup->addWidget(volume_);
    volumeGroup->addWidget(decibels_);

    QHBoxLayout* fadeInGroup = group(4);
    fadeInGroup->addWidget(fadeIn_);
    fadeInGroup->addWidget(fadeInLength_);
    fadeInGroup->addWidget(CutterViewStyle::captionLabel(tr("s"), this));

    QHBoxLayout* fadeOutGroup = group(4);
    fadeOutGroup->addWidget(fadeOut_);
    fadeOutGroup->addWidget(fadeOutLength_);
    fadeOutGroup->addWidget(CutterViewStyle::captionLabel(tr("s"), this));

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(start_);
    layout->addWidget(CutterViewStyle::captionLabel(tr("→"), this));
    layout->addWidget(end_);
    layout->addWidget(CutterViewStyle::verticalDivider(16, this));
    layout->addLayout(volumeGroup);
    layout->addWidget(CutterViewStyle::verticalDivider(16, this));
    layout->addLayout(fadeInGroup);
    layout->addWidget(CutterViewStyle::verticalDivider(16, this));
    layout->addLayout(fadeOutGroup);
    // Compact even when given more room than it needs.
    layout->addStretch();

    // Each write reads the segment's other values at the moment it is made.
    connect(start_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = LocaleNumber::read(text)) {
            // The limit is taken against the end as it stands now: with an end of 10, a typed 12
            // becomes 10 minus the shortest length, and the end does not move.
            segment_->setStartTime(SegmentTimeLimits::limitedStart(*value, segment_->endTime()));
            changed();
        }
        // Runs for unreadable text too, where nothing was written and so no signal from the
        // segment would put its value back in the field.
        refresh();
    });
    connect(end_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = LocaleNumber::read(text)) {
            // totalDuration_ is read at the commit, so a length given to setTotalDuration() counts
            // from the next edit on and leaves an end already set alone.
            segment_->setEndTime(SegmentTimeLimits::limitedEnd(*value, segment_->startTime(), totalDuration_));
            changed();
        }
        refresh();
    });
    // No refresh() here: the decibel readout follows through the segment's changed signal.
    connect(volume_, &VolumeSlider::volumeEdited, this, [this](double volume) {
        segment_->setVolume(volume);
        changed();
    });
    // clicked, unlike toggled, is not emitted by setChecked(), so refresh() can set the box
    // without writing the segment again.
    connect(fadeIn_, &QCheckBox::clicked, this, [this](bool on) {
        segment_->setFadeIn(on);
        changed();
    });
    connect(fadeOut_, &QCheckBox::clicked, this, [this](bool on) {
        segment_->setFadeOut(on);
        changed();
    });
    connect(fadeInLength_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = LocaleNumber::read(text)) {
            segment_->setFadeInDuration(*value);
            changed();
        }
        refresh();
    });
    connect(fadeOutLength_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = LocaleNumber::read(text)) {
            segment_->setFadeOutDuration(*value);
            changed();
        }
        refresh();
    });

    // Comes last because refresh() fills controls that have to exist by then. segment_ is still
    // null at this point, so no pending text is committed.
    setSegment(std::move(segment));
}

SegmentPropertyControlsView::~SegmentPropertyControlsView() = default;

void SegmentPropertyControlsView::setSegment(std::shared_ptr<CutterSegment> segment)
{
    // Text typed for the segment shown so far goes to that one, as leaving
    // the field would send it, and never to the one shown next: a click on
    // the waveform selects another segment without taking the focus.
    if (segment_ && segment != segment_) {
        // The committed handlers write to whatever segment_ holds, so this has to come before
        // segment_ is replaced below.
        for (CommitField* field : {start_, end_, fadeInLength_, fadeOutLength_})
            field->commitPending();
    }
    // Without this the former segment, if others keep it alive, would go on calling refresh(), and
    // showing it again would connect it twice. On the first call the connection is a default one
    // and disconnecting it does nothing.
    disconnect(segmentConnection_);
    segment_ = std::move(segment);
    segmentConnection_ = connect(segment_.get(), &CutterSegment::changed, this, &SegmentPropertyControlsView::refresh);
    refresh();
}

void SegmentPropertyControlsView::changed()
{
    // Calling an empty std::function throws, so an owner that passes none is simply not told.
    if (onChanged_)
        onChanged_();
}

// Sets the controls from the segment, whether a handler, the segment's signal or setSegment()
// asked for it.
void SegmentPropertyControlsView::refresh()
{
    const CutterSegment& segment = *segment_;
    // Times have fixed decimals and fade lengths only those they need: 1.5 reads "1.50" here but
    // "1.5" in a fade field, with the locale's decimal separator.
    start_->showValue(LocaleNumber::text(segment.startTime(), 2));
    end_->showValue(LocaleNumber::text(segment.endTime(), 2));
    volume_->showVolume(segment.volume());
    decibels_->setText(VolumeDecibels::text(segment.volume()) + QStringLiteral(" dB"));
    fadeIn_->setChecked(segment.fadeIn());
    fadeInLength_->showValue(LocaleNumber::text(segment.fadeInDuration()));
    // The length is shown even for a fade that is off, so switching it on again brings back the
    // value the segment kept.
    fadeInLength_->setEnabled(segment.fadeIn());
    fadeOut_->setChecked(segment.fadeOut());
    fadeOutLength_->showValue(LocaleNumber::text(segment.fadeOutDuration()));
    fadeOutLength_->setEnabled(segment.fadeOut());
}
