/*
 * Builds the settings form and carries values between its two fields, the edited copies threshold_
 * and minDuration_, and the bound settings. A committed text is read into its copy, and both
 * fields are then shown again from the copies. The bound settings stay untouched until save()
 * writes the copies into them and stores the result. Closing is left to the dismiss callback,
 * which the button handlers call; save() on its own does not close the sheet.
 */
#include "cutter/views/SilenceConfigSheet.h"

#include "core/VelkPersistence.h"
#include "cutter/views/CommitField.h"
#include "cutter/views/CutterViewStyle.h"
#include "cutter/views/LocaleNumber.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int silenceSheetWidth = 380;

// Stacks one setting: label, field and unit in a row, the wrapped help text below. The returned
// layout has no parent yet, so the caller has to add it to another layout.
QVBoxLayout* fieldGroup(const QString& title, CommitField* field, const QString& unit, const QString& help,
                        QWidget* parent)
{
    QLabel* label = VelkText::plainLabel(parent);
    label->setText(title);
    VelkText::fitWidth(label, 100);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(60);
    QLabel* unitLabel = VelkText::plainLabel(parent);
    unitLabel->setText(unit);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field);
    row->addWidget(unitLabel);
    // Takes up the spare width, so that the field and its unit stay next to the label.
    row->addStretch();

    QLabel* helpLabel = CutterViewStyle::captionLabel(help, parent);
    helpLabel->setWordWrap(true);

    auto* group = new QVBoxLayout;
    group->setSpacing(4);
    group->addLayout(row);
    group->addWidget(helpLabel);
    return group;
}

} // namespace

SilenceConfigSheet::SilenceConfigSheet(VelkBinding<SilenceConfig> config, std::function<void()> dismiss,
                                       QWidget* parent)
    : QWidget(parent)
    , config_(std::move(config))
    , dismiss_(std::move(dismiss))
    , threshold_(config_.get().threshold)
    , minDuration_(config_.get().minSilenceDuration)
    , thresholdField_(new CommitField(this))
    , minDurationField_(new CommitField(this))
    , cancel_(VelkText::sheetButton(tr("Cancel"), 60, this))
    , save_(VelkText::sheetButton(tr("Save"), 60, this))
{
    setFixedWidth(silenceSheetWidth);
    thresholdField_->setObjectName(QStringLiteral("thresholdField"));
    minDurationField_->setObjectName(QStringLiteral("minDurationField"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    save_->setDefault(true);

    // Set before the heading is made, which reads its text back from windowTitle().
    setWindowTitle(tr("Silence Detection Settings"));
    QLabel* title = VelkText::sheetTitle(windowTitle(), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addLayout(fieldGroup(
        tr("Threshold:"), thresholdField_, tr("dB"),
        tr("Audio below this level is considered silence. Lower values (e.g. -40 dB) are more sensitive."), this));
    layout->addLayout(fieldGroup(tr("Min Duration:"), minDurationField_, tr("seconds"),
                                 tr("Silence must last at least this long to create a segment boundary."), this));
    layout->addLayout(buttons);

    // With threshold_ at -30, a text that yields no number leaves -30 in place. The fields are
    // refreshed either way, so the sheet shows the value it holds.
    connect(thresholdField_, &CommitField::committed, this, [this](const QString& text) {
        threshold_ = LocaleNumber::read(text).value_or(threshold_);
        showValues();
    });
    connect(minDurationField_, &CommitField::committed, this, [this](const QString& text) {
        minDuration_ = LocaleNumber::read(text).value_or(minDuration_);
        showValues();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a sheet made without a callback does nothing
        // here.
        if (dismiss_)
            dismiss_();
    });
    // The settings are written before dismiss_ runs, so whatever reacts to the closing already
    // finds the new values.
    connect(save_, &QPushButton::clicked, this, [this] {
        save();
        if (dismiss_)
            dismiss_();
    });
    // The first display, from the copies taken in the initializer list.
    showValues();
}

SilenceConfigSheet::~SilenceConfigSheet() = default;

void SilenceConfigSheet::showValues()
{
    thresholdField_->showValue(LocaleNumber::text(threshold_));
    minDurationField_->showValue(LocaleNumber::text(minDuration_));
}

// Pending text reaches threshold_ and minDuration_ through the committed handlers, so the copies
// must not be read before the fields have been committed.
void SilenceConfigSheet::save()
{
    // What was typed without Return counts, as it would on leaving the field.
    thresholdField_->commitPending();
    minDurationField_->commitPending();
    SilenceConfig config = config_.get();
    config.threshold = threshold_;
    config_.set(config);
    // Read again so that the second assignment builds on what the binding holds after the first,
    // not on the older local copy.
    config = config_.get();
    config.minSilenceDuration = minDuration_;
    config_.set(config);
    // Stores what the binding returns, so the saved settings match the ones in use even if a
    // setter changed them.
    VelkPersistence::save(SilenceConfig::storageKey, config_.get());
}
