/*
 * Edits one segment along two separate paths. The sound controls write to the segment at once, and
 * its changed signal then redraws them and calls onChanged. The label, start and end wait in their
 * line edits until save reads them. A change of the segment redraws only the sound controls, so it
 * does not overwrite those three texts while they are being typed.
 */
#include "cutter/views/CutterSegmentEditor.h"

#include "cutter/views/CommitField.h"
#include "cutter/views/CutterViewStyle.h"
#include "cutter/views/LocaleNumber.h"
#include "cutter/views/SegmentTimeLimits.h"
#include "cutter/views/VolumeDecibels.h"
#include "cutter/views/VolumeSlider.h"
#include "uikit/VelkText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int editorSheetWidth = 320;

// `widestTitle`: the longest of the titles above each other, so the fields line up.
QHBoxLayout* textRow(const QString& title, const QString& widestTitle, QLineEdit* field, QWidget* parent)
{
    QLabel* label = VelkText::plainLabel(parent);
    label->setText(title);
    VelkText::fitWidth(label, 50, widestTitle);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(140);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field);
    // The stretch takes up the spare width, so label and field stay together at the leading edge.
    row->addStretch();
    return row;
}

} // namespace

// The segment must not be null, as its values are read here and its signal is connected. The
// arguments have been moved into the members, so the body has to use segment_ and the other
// members instead. Sharing ownership keeps the segment alive as long as this content, even if the
// list drops it meanwhile.
CutterSegmentEditor::CutterSegmentEditor(std::shared_ptr<CutterSegment> segment, std::function<void()> onApplyToAll,
                                         VelkBinding<bool> isPresented, std::function<void()> onChanged,
                                         QWidget* parent)
    : QWidget(parent)
    , segment_(std::move(segment))
    , onApplyToAll_(std::move(onApplyToAll))
    , isPresented_(std::move(isPresented))
    , onChanged_(std::move(onChanged))
    , label_(new QLineEdit(this))
    , start_(new QLineEdit(this))
    , end_(new QLineEdit(this))
    , volumeText_(VelkText::plainLabel(this))
    , volume_(new VolumeSlider(this))
    , fadeIn_(new QCheckBox(tr("Fade In"), this))
    , fadeInLength_(new CommitField(this))
    , fadeInUnit_(CutterViewStyle::captionLabel(tr("s"), this))
    , fadeOut_(new QCheckBox(tr("Fade Out"), this))
    , fadeOutLength_(new CommitField(this))
    , fadeOutUnit_(CutterViewStyle::captionLabel(tr("s"), this))
    , applyToAll_(VelkText::sheetButton(tr("Apply to All Segments"), 60, this))
    , cancel_(VelkText::sheetButton(tr("Cancel"), 60, this))
    , save_(VelkText::sheetButton(tr("Save"), 60, this))
{
    setFixedWidth(editorSheetWidth);
    label_->setObjectName(QStringLiteral("labelField"));
    start_->setObjectName(QStringLiteral("startField"));
    end_->setObjectName(QStringLiteral("endField"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    save_->setObjectName(QStringLiteral("saveButton"));
    cancel_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape));
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    save_->setDefault(true);

    setWindowTitle(tr("Edit Segment"));
    QLabel* title = VelkText::sheetTitle(windowTitle(), this);
    VelkText::fitWidth(volumeText_, 120, tr("Volume: ") + QStringLiteral("-60.0 dB"));

    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(volumeText_);
    volumeRow->addWidget(volume_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(title);
    const QStringList titles{tr("Label:"), tr("Start:"), tr("End:")};
    // Titles are compared by their drawn width in this widget's font, because after translation
    // the longest title may be another one and a count of characters does not give the width.
    const QString widestTitle =
        *std::max_element(titles.cbegin(), titles.cend(), [this](const QString& a, const QString& b) {
            return fontMetrics().horizontalAdvance(a) < fontMetrics().horizontalAdvance(b);
        });
    layout->addLayout(textRow(titles.at(0), widestTitle, label_, this));
    layout->addLayout(textRow(titles.at(1), widestTitle, start_, this));
    layout->addLayout(textRow(titles.at(2), widestTitle, end_, this));
    layout->addWidget(CutterViewStyle::horizontalDivider(this));
    layout->addLayout(volumeRow);
    layout->addLayout(CutterViewStyle::fadeRow(fadeIn_, fadeInLength_, fadeInUnit_));
    layout->addLayout(CutterViewStyle::fadeRow(fadeOut_, fadeOutLength_, fadeOutUnit_));
    layout->addWidget(applyToAll_, 0, Qt::AlignLeft);
    layout->addWidget(CutterViewStyle::horizontalDivider(this));
    layout->addLayout(buttons);

    // The texts start from the segment as it is when the sheet is shown.
    label_->setText(segment_->label());
    // setText leaves the cursor at the end; moving it to the front shows the beginning of a label
    // too long for the field.
    label_->setCursorPosition(0);
    start_->setText(formatTime(segment_->startTime()));
    end_->setText(formatTime(segment_->endTime()));
    refreshSoundControls();

    // Edits from the controls below and from elsewhere both arrive here, which is why the control
    // handlers do not call onChanged themselves.
    connect(segment_.get(), &CutterSegment::changed, this, [this] {
        refreshSoundControls();
        if (onChanged_)
            onChanged_();
    });
    connect(volume_, &VolumeSlider::volumeEdited, this, [this](double volume) { segment_->setVolume(volume); });
    // The boxes use clicked, not toggled: setChecked in refreshSoundControls emits toggled but not
    // clicked, so redrawing a box does not write back to the segment.
    connect(fadeIn_, &QCheckBox::clicked, this, [this](bool on) { segment_->setFadeIn(on); });
    connect(fadeOut_, &QCheckBox::clicked, this, [this](bool on) { segment_->setFadeOut(on); });
    connect(fadeInLength_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = LocaleNumber::read(text))
            segment_->setFadeInDuration(*value);
        // Runs whether or not the text could be read. A rejected text is thus replaced by the
        // length the segment still has, and an accepted one is shown as the segment stores it.
        refreshSoundControls();
    });
    connect(fadeOutLength_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = LocaleNumber::read(text))
            segment_->setFadeOutDuration(*value);
        refreshSoundControls();
    });
    connect(applyToAll_, &QPushButton::clicked, this, [this] {
        if (onApplyToAll_)
            onApplyToAll_();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { isPresented_.set(false); });
    connect(save_, &QPushButton::clicked, this, [this] {
        // A length typed without Return still counts, as it would on leaving the field.
        fadeInLength_->commitPending();
        fadeOutLength_->commitPending();
        save();
        isPresented_.set(false);
    });
}

CutterSegmentEditor::~CutterSegmentEditor() = default;

// The start is stored before the end is worked out, and that order matters, because the end's
// lower limit is taken from the segment's start. A text that cannot be read skips its own setter,
// but an unread start does not stop the end from being saved.
void CutterSegmentEditor::save()
{
    segment_->setLabel(label_->text());
    if (const std::optional<double> start = parseTime(start_->text()))
        segment_->setStartTime(SegmentTimeLimits::savedStart(*start));
    const std::optional<double> end = parseTime(end_->text());
    if (!end)
        return;
    // Reads the start back from the segment, so the limit follows the new start if it was readable
    // and the old one if not. For a segment from 10 to 20 s, typing 30 and 25 first stores 30,
    // then raises the end to 30 plus the shortest length; measured against the old start, 25 would
    // have passed.
    segment_->setEndTime(SegmentTimeLimits::savedEnd(*end, segment_->startTime()));
}

// Redraws the volume and both fades from the segment. It runs once when the content is made, on
// each change of the segment and after each committed length, so it must not write to the segment
// itself.
void CutterSegmentEditor::refreshSoundControls()
{
    const CutterSegment& segment = *segment_;
    volumeText_->setText(tr("Volume: ") + VolumeDecibels::text(segment.volume()) + QStringLiteral(" dB"));
    volume_->showVolume(segment.volume());
    fadeIn_->setChecked(segment.fadeIn());
    // The length is set even while its field is hidden, so ticking the box reveals the segment's
    // current value.
    fadeInLength_->showValue(LocaleNumber::text(segment.fadeInDuration()));
    fadeInLength_->setVisible(segment.fadeIn());
    fadeInUnit_->setVisible(segment.fadeIn());
    fadeOut_->setChecked(segment.fadeOut());
    fadeOutLength_->showValue(LocaleNumber::text(segment.fadeOutDuration()));
    fadeOutLength_->setVisible(segment.fadeOut());
    fadeOutUnit_->setVisible(segment.fadeOut());
}
