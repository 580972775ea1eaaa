#pragma once

#include "converter/ConversionTool.h"
#include "converter/ConvertingItem.h"

#include <QObject>
#include <QUrl>

#include <exception>
#include <memory>

class ConvertItemVM;
class ConvertingViewModel;

// One conversion of one item, a state machine on the main thread:
//
//   waiting    tries for a conversion slot now and then every 200 ms (and
//              whenever another run gives one back), but not while an older
//              run of the same item is still alive;
//   converting has the tool write the output file; every tick sets the
//              item's progress from the estimate and answers the stop flag;
//   ended      success or failure recorded in the item, logged, slot given back.
//
// The run keeps its own copy of the item and writes the whole copy to the
// list at each step, while the item is still there, the run is its control's
// newest and it has not been asked to stop. A stop while waiting ends the run
// at once: no slot, no ffmpeg, nothing written or logged. A stop while
// converting asks the tool to end there and then, and logs the failure once it
// has ended, but writes nothing more: the row stays as the stop left it.
// Owned by the view model.
class ConversionRun : public QObject
{
    Q_OBJECT

public:
    ConversionRun(std::shared_ptr<ConvertItemVM> control, const ConvertingItem& copy, const QUrl& output,
                  ConvertingViewModel* viewModel);
    ~ConversionRun() override;

    const QUuid& itemID() const { return itemID_; }
    const QUrl& output() const { return output_; }
    bool isWaiting() const { return phase_ == Phase::waiting; }
    bool hasEnded() const { return phase_ == Phase::ended; }
    bool isStopRequested() const { return stopRequested_; }

    // One try for a slot; on success the conversion starts.
    void tryForSlot();
    // The run's own stop flag. A waiting run ends here and now.
    void requestStop();

signals:
    // Once, when the run is over; the view model then lets it go.
    void ended();

private:
    enum class Phase { waiting, converting, ended };

    // Leaves a retry with the scheduler unless one is pending already.
    void scheduleRetry();
    void startConversion();
    bool tick(double elapsed);
    void finish(const std::exception_ptr& error);
    // The copy into the list, when the run may still write there.
    void write();
    void end();

    const std::shared_ptr<ConvertItemVM> control_;
    ConvertingViewModel* const viewModel_;
    const QUuid itemID_;
    ConvertingItem copy_;
    QUrl output_;
    // Stops the conversion under way.
    ConversionTool::Stop stopTool_;
    Phase phase_ = Phase::waiting;
    bool holdsSlot_ = false;
    bool stopRequested_ = false;
    bool retryPending_ = false;
    int nameRetries_ = 0;
};
