#include "converter/ConversionRun.h"

#include "converter/ConversionTool.h"
#include "converter/ConvertItemVM.h"
#include "converter/ConvertingViewModel.h"
#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "core/VelkLogger.h"
#include "services/pipeline/VelkResourceProvider.h"
#include "services/tools/ToolOutputText.h"

namespace {

// How often a run takes the next free name when its output file turned out
// to be taken after all (made by someone else since the name was fixed).
constexpr int maxNameRetries = 20;

bool isOutputFileExists(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VelkError& velk) {
        return velk.kind() == VelkError::Kind::outputFileExists;
    } catch (...) {
        return false;
    }
}

QUrl folderOf(const QUrl& file)
{
    return file.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

} // namespace

ConversionRun::ConversionRun(std::shared_ptr<ConvertItemVM> control, const ConvertingItem& copy, const QUrl& output,
                             ConvertingViewModel* viewModel)
    : QObject(viewModel)
    , control_(std::move(control))
    , viewModel_(viewModel)
    , itemID_(copy.id())
    , copy_(copy)
    , output_(output)
{
}

ConversionRun::~ConversionRun()
{
    // Destroyed before it ended only with its view model, whose slots are
    // still there at this point.
    if (phase_ == Phase::converting && stopTool_)
        stopTool_();
    if (holdsSlot_)
        viewModel_->resourceProvider().releaseResource();
}

void ConversionRun::tryForSlot()
{
    if (phase_ != Phase::waiting || stopRequested_)
        return;
    if (control_->hasLiveRunBefore(this) || !viewModel_->resourceProvider().acquireResource()) {
        scheduleRetry();
        return;
    }
    holdsSlot_ = true;
    copy_.setState(VelkTaskState::processing);
    write();
    startConversion();
}

void ConversionRun::requestStop()
{
    stopRequested_ = true;
    if (phase_ == Phase::waiting)
        end();
    else if (phase_ == Phase::converting && stopTool_)
        stopTool_();
}

void ConversionRun::scheduleRetry()
{
    if (retryPending_)
        return;
    retryPending_ = true;
    viewModel_->services().scheduleSlotRetry(this, [this] {
        retryPending_ = false;
        tryForSlot();
    });
}

void ConversionRun::startConversion()
{
    phase_ = Phase::converting;
    try {
        stopTool_ = viewModel_->services().tool->convert(
            copy_, output_, [this](double elapsed) { return tick(elapsed); }, this,
            [this](std::exception_ptr error) { finish(error); });
    } catch (...) {
        finish(std::current_exception());
    }
}

bool ConversionRun::tick(double elapsed)
{
    if (phase_ != Phase::converting || stopRequested_)
        return true;
    // The estimate follows the item as the run began: its codec and duration.
    copy_.setProgress(copy_.estimatedProgress(elapsed));
    write();
    return stopRequested_;
}

void ConversionRun::finish(const std::exception_ptr& error)
{
    if (phase_ != Phase::converting)
        return;
    // The name was free when it was fixed, and no other run of ours has it;
    // something else made the file since. The next free name will do.
    if (error && !stopRequested_ && isOutputFileExists(error) && nameRetries_ < maxNameRetries) {
        ++nameRetries_;
        const QUrl next = viewModel_->reserveOutputURL(folderOf(output_), copy_);
        viewModel_->releaseOutputURL(output_);
        output_ = next;
        startConversion();
        return;
    }

    copy_.setState(VelkTaskState::complete);
    if (!error) {
        copy_.setOutputURL(output_);
        copy_.setErrorMessage(std::nullopt);
        VelkLogger::shared().info(QStringLiteral("[Converter] Export finished: %1 \u2192 %2")
                                      .arg(copy_.inputFileName(), lastPathComponent(output_)));
    } else {
        const QString description = localizedDescription(error);
        copy_.setErrorMessage(ToolOutputText::shownFailure(description));
        VelkLogger::shared().error(
            QStringLiteral("[Converter] Export failed: %1 \u2014 %2").arg(copy_.inputFileName(), description));
    }
    write();
    end();
}

void ConversionRun::write()
{
    // Stop gave the row back to the user, ready: whatever the run still
    // learns (a last tick, its end) would undo an edit made since.
    if (stopRequested_)
        return;
    VelkList<ConvertingItem>& list = viewModel_->mediaList();
    if (control_->isCurrentRun(this) && list.exists(itemID_))
        list.update(copy_);
}

void ConversionRun::end()
{
    phase_ = Phase::ended;
    if (holdsSlot_) {
        holdsSlot_ = false;
        viewModel_->resourceProvider().releaseResource();
    }
    emit ended();
}
