/*
 * Lets the user edit an output format and two silence detection values held in bindings. Each
 * control writes to its binding, and each binding's change handler reads the value back into the
 * controls, so no second copy is kept here. The pickers listen to activated(), which only user
 * action emits; the slider's valueChanged() also fires for changes made in code, so showing_ marks
 * those. The pickers and the slider range have to be filled in before the first show calls at the
 * end of the constructor.
 */
#include "cutter/views/CutterSettingView.h"

#include "core/NumberFormat.h"
#include "cutter/views/CutterViewStyle.h"
#include "uikit/VelkIconButton.h"
#include "uikit/VelkText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// A picker index is an index into this list, so the two must keep the same order.
const QList<qint64> CutterSettingView::sampleRates = {44100, 48000, 96000};

namespace {

constexpr int settingPanelWidth = 360;
// The level slider counts tenths of a decibel, fine enough to be stepless.
constexpr int sliderScale = 10;
constexpr double lowestLevel = -60;
constexpr double highestLevel = -20;

QLabel* headline(const QString& text, QWidget* parent)
{
    QLabel* label = VelkText::plainLabel(parent);
    label->setText(text);
    label->setFont(VelkText::headline(label->font()));
    return label;
}

QLabel* plain(const QString& text, QWidget* parent)
{
    QLabel* label = VelkText::plainLabel(parent);
    label->setText(text);
    return label;
}

} // namespace

CutterSettingView::CutterSettingView(VelkBinding<VelkMediaFormat> outputFormat, VelkBinding<double> threshold,
                                     VelkBinding<double> minSilenceDuration, QWidget* parent)
    : QWidget(parent)
    , outputFormat_(std::move(outputFormat))
    , threshold_(std::move(threshold))
    , minSilenceDuration_(std::move(minSilenceDuration))
    , formatPicker_(new QComboBox(this))
    , ratePicker_(new QComboBox(this))
    , thresholdText_(VelkText::plainLabel(this))
    , thresholdSlider_(new QSlider(Qt::Horizontal, this))
    , minDurationText_(VelkText::plainLabel(this))
    , stepUp_(new QToolButton(this))
    , stepDown_(new QToolButton(this))
{
    setFixedWidth(settingPanelWidth);
    // Items go in the order of allCases(), since the handler and showFormat() turn an index into a
    // format and back through that list.
    for (const VelkFormatID& format : VelkFormatID::allCases())
        formatPicker_->addItem(format.rawValue());
    for (qint64 rate : sampleRates)
        ratePicker_->addItem(NumberFormat::integer(rate), rate);
    thresholdSlider_->setRange(int(lowestLevel * sliderScale), int(highestLevel * sliderScale));
    stepUp_->setArrowType(Qt::UpArrow);
    stepDown_->setArrowType(Qt::DownArrow);
    // While held down, a button sends repeated clicks, and each one steps from the binding's
    // current value.
    stepUp_->setAutoRepeat(true);
    stepDown_->setAutoRepeat(true);
    VelkIconButton::describe(stepUp_, tr("Longer minimum silence"));
    VelkIconButton::describe(stepDown_, tr("Shorter minimum silence"));

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(plain(tr("Format:"), this));
    formatRow->addWidget(formatPicker_);
    formatRow->addStretch();
    formatRow->addWidget(plain(tr("Rate:"), this));
    formatRow->addWidget(ratePicker_);
    auto* formatGroup = new QVBoxLayout;
    formatGroup->setSpacing(8);
    formatGroup->addWidget(headline(tr("Output Format"), this));
    formatGroup->addLayout(formatRow);

    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(thresholdText_);
    thresholdRow->addWidget(thresholdSlider_, 1);
    auto* stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    stepper->addWidget(stepUp_);
    stepper->addWidget(stepDown_);
    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(plain(tr("Min Duration:"), this));
    durationRow->addWidget(minDurationText_);
    durationRow->addLayout(stepper);
    durationRow->addStretch();
    auto* silenceGroup = new QVBoxLayout;
    silenceGroup->setSpacing(8);
    silenceGroup->addWidget(headline(tr("Silence Detection"), this));
    silenceGroup->addLayout(thresholdRow);
    silenceGroup->addLayout(durationRow);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addLayout(formatGroup);
    layout->addWidget(CutterViewStyle::horizontalDivider(this));
    layout->addLayout(silenceGroup);

    // activated() comes from the user only, so showing the format writes nothing.
    connect(formatPicker_, &QComboBox::activated, this, [this](int index) {
        // The whole format is read at the moment of the pick and written back with one field
        // changed, so the other fields keep their latest values.
        VelkMediaFormat format = outputFormat_.get();
        format.formatID = VelkFormatID::allCases().at(index);
        outputFormat_.set(format);
    });
    connect(ratePicker_, &QComboBox::activated, this, [this](int index) {
        VelkMediaFormat format = outputFormat_.get();
        format.sampleRate = sampleRates.at(index);
        outputFormat_.set(format);
    });
    // -305 on the slider is written as -30.5. Without the guard, showing a level of -75 would move
    // the slider to its end and overwrite the binding with -60.
    connect(thresholdSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (!showing_)
            threshold_.set(double(value) / sliderScale);
    });
    connect(stepUp_, &QToolButton::clicked, this,
            [this] { minSilenceDuration_.set(stepped(minSilenceDuration_.get(), +1)); });
    connect(stepDown_, &QToolButton::clicked, this,
            [this] { minSilenceDuration_.set(stepped(minSilenceDuration_.get(), -1)); });

    outputFormat_.onChange(this, [this] { showFormat(); });
    threshold_.onChange(this, [this] { showThreshold(); });
    minSilenceDuration_.onChange(this, [this] { showMinDuration(); });
    showFormat();
    showThreshold();
    showMinDuration();
}

CutterSettingView::~CutterSettingView() = default;

// -30.9 reads -30, and NaN or infinity reads as two dashes. The bound of 9.0e18 stays below 2^63,
// which keeps the conversion to qint64 defined.
QString CutterSettingView::thresholdText(double threshold)
{
    // Whole numbers beyond a 64-bit integer have no exact text; neither has
    // a level that is not finite.
    const bool showable = std::isfinite(threshold) && std::abs(threshold) < 9.0e18;
    const QString level = showable ? NumberFormat::integer(qint64(std::trunc(threshold))) : QStringLiteral("--");
    return tr("Threshold: ") + level + QStringLiteral(" dB");
}

// std::clamp would let NaN through, so it is caught first and becomes 0.3. A value already out of
// range comes back inside with one step: 12 stepped down gives 11.9, then 5.0.
double CutterSettingView::stepped(double seconds, int direction)
{
    const double next = seconds + direction * silenceStep;
    if (std::isnan(next))
        return minimumSilence;
    return std::clamp(next, minimumSilence, maximumSilence);
}

// A format or rate that is not in its list gives index -1, which leaves that picker blank. The
// 44100 shown for a rate of 0 or less is not written to the binding.
void CutterSettingView::showFormat()
{
    const VelkMediaFormat format = outputFormat_.get();
    formatPicker_->setCurrentIndex(int(VelkFormatID::allCases().indexOf(format.formatID)));
    const qint64 rate = format.sampleRate > 0 ? format.sampleRate : sampleRates.first();
    ratePicker_->setCurrentIndex(int(sampleRates.indexOf(rate)));
}

// The text follows the level itself while the slider takes the nearest position it has: -75 reads
// -75 but sits at -600. A level that is not finite leaves the slider where it was.
void CutterSettingView::showThreshold()
{
    const double level = threshold_.get();
    thresholdText_->setText(thresholdText(level));
    showing_ = true;
    if (std::isfinite(level))
        thresholdSlider_->setValue(int(std::lround(std::clamp(level, lowestLevel, highestLevel) * sliderScale)));
    showing_ = false;
}

void CutterSettingView::showMinDuration()
{
    const double seconds = minSilenceDuration_.get();
    minDurationText_->setText(NumberFormat::fixed(seconds, 1) + QStringLiteral(" s"));
    // Written as negated comparisons so that NaN keeps both buttons enabled, and a click can then
    // bring the value back to 0.3.
    stepUp_->setEnabled(!(seconds >= maximumSilence));
    stepDown_->setEnabled(!(seconds <= minimumSilence));
}
