/*
 * Connects a panel of controls to five bindings in both directions. What the user does goes out
 * through set(), and a changed value comes back through a handler that refreshes the controls. The
 * switches and length fields report user actions only, so refreshing them writes nothing back.
 * Volume and switches are filled in on construction, the lengths each time the panel is shown.
 */
#include "cutter/views/CutterEffectsView.h"

#include "core/NumberFormat.h"
#include "cutter/views/CommitField.h"
#include "cutter/views/CutterTimeText.h"
#include "cutter/views/CutterViewStyle.h"
#include "cutter/views/VolumeDecibels.h"
#include "cutter/views/VolumeSlider.h"
#include "uikit/VelkChange.h"
#include "uikit/VelkText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int effectsPanelWidth = 280;

// The text can hold less than the binding: a length of 2.04 reads "2.0", and stays 2.04 until an
// edit is committed.
QString lengthText(double seconds)
{
    return NumberFormat::fixed(seconds, 1);
}

} // namespace

CutterEffectsView::CutterEffectsView(VelkBinding<double> volume, VelkBinding<bool> fadeIn,
                                     VelkBinding<double> fadeInDuration, VelkBinding<bool> fadeOut,
                                     VelkBinding<double> fadeOutDuration, std::function<void()> onApplyToAll,
                                     QWidget* parent)
    : QWidget(parent)
    , volume_(std::move(volume))
    , fadeIn_(std::move(fadeIn))
    , fadeInDuration_(std::move(fadeInDuration))
    , fadeOut_(std::move(fadeOut))
    , fadeOutDuration_(std::move(fadeOutDuration))
    , onApplyToAll_(std::move(onApplyToAll))
    , volumeText_(VelkText::plainLabel(this))
    , volumeSlider_(new VolumeSlider(this))
    , fadeInToggle_(new QCheckBox(tr("Fade In"), this))
    , fadeInField_(new CommitField(this, CommitField::Trigger::returnOnly))
    , fadeInUnit_(CutterViewStyle::captionLabel(tr("s"), this))
    , fadeOutToggle_(new QCheckBox(tr("Fade Out"), this))
    , fadeOutField_(new CommitField(this, CommitField::Trigger::returnOnly))
    , fadeOutUnit_(CutterViewStyle::captionLabel(tr("s"), this))
    , applyToAll_(VelkText::sheetButton(tr("Apply to All Segments"), 60, this))
{
    setFixedWidth(effectsPanelWidth);
    // The sample starts with the same translated prefix as the readout in showVolume(); change the
    // two together.
    VelkText::fitWidth(volumeText_, 120, tr("Volume: ") + QStringLiteral("-60.0 dB"));
    // The texts until the panel is first shown.
    fadeInField_->setText(QStringLiteral("2.0"));
    fadeOutField_->setText(QStringLiteral("2.0"));

    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(volumeText_);
    volumeRow->addWidget(volumeSlider_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addLayout(volumeRow);
    layout->addLayout(CutterViewStyle::fadeRow(fadeInToggle_, fadeInField_, fadeInUnit_));
    layout->addLayout(CutterViewStyle::fadeRow(fadeOutToggle_, fadeOutField_, fadeOutUnit_));
    layout->addWidget(CutterViewStyle::horizontalDivider(this));
    layout->addWidget(applyToAll_, 0, Qt::AlignLeft);

    connect(volumeSlider_, &VolumeSlider::volumeEdited, this, [this](double value) { volume_.set(value); });
    // clicked, unlike toggled, is not emitted by setChecked(), so showFades() can set the boxes
    // without writing to the bindings.
    connect(fadeInToggle_, &QCheckBox::clicked, this, [this](bool on) { fadeIn_.set(on); });
    connect(fadeOutToggle_, &QCheckBox::clicked, this, [this](bool on) { fadeOut_.set(on); });
    // The field waits for Return alone, so leaving it commits nothing. Typing "3" over "2.0" sets
    // 3, and the change handler below then rewrites the text as "3.0"; text that does not read
    // leaves the binding alone.
    connect(fadeInField_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = CutterTimeText::readNumber(text))
            fadeInDuration_.set(*value);
    });
    connect(fadeOutField_, &CommitField::committed, this, [this](const QString& text) {
        if (const std::optional<double> value = CutterTimeText::readNumber(text))
            fadeOutDuration_.set(*value);
    });
    connect(applyToAll_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a panel made without the callback ignores
        // the button.
        if (onApplyToAll_)
            onApplyToAll_();
    });

    volume_.onChange(this, [this] { showVolume(); });
    fadeIn_.onChange(this, [this] { showFades(); });
    fadeOut_.onChange(this, [this] { showFades(); });
    // Uses setText() and not showValue(), so a value changed from elsewhere replaces the text even
    // while the user is typing.
    velkChange<double>(this, fadeInDuration_, [this](double value) { fadeInField_->setText(lengthText(value)); });
    velkChange<double>(this, fadeOutDuration_, [this](double value) { fadeOutField_->setText(lengthText(value)); });
    // Shows the present state without waiting for a first change; the lengths are left to
    // showEvent().
    showVolume();
    showFades();
}

CutterEffectsView::~CutterEffectsView() = default;

// Reads the lengths afresh on each showing, which also discards text that was typed but not
// committed before the panel was hidden.
void CutterEffectsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showLengths();
}

void CutterEffectsView::showVolume()
{
    // Read once, so that the readout and the slider show the same volume.
    const double volume = volume_.get();
    volumeText_->setText(tr("Volume: ") + VolumeDecibels::text(volume) + QStringLiteral(" dB"));
    volumeSlider_->showVolume(volume);
}

// Serves both fades, whichever changed. Switching one off hides its length but leaves the length
// binding untouched, so the old length is there again when the fade comes back on.
void CutterEffectsView::showFades()
{
    const bool in = fadeIn_.get();
    fadeInToggle_->setChecked(in);
    fadeInField_->setVisible(in);
    fadeInUnit_->setVisible(in);
    const bool out = fadeOut_.get();
    fadeOutToggle_->setChecked(out);
    fadeOutField_->setVisible(out);
    fadeOutUnit_->setVisible(out);
}

void CutterEffectsView::showLengths()
{
    fadeInField_->setText(lengthText(fadeInDuration_.get()));
    fadeOutField_->setText(lengthText(fadeOutDuration_.get()));
}
