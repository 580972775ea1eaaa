/*
 * Joins file checks, one ffmpeg run and the settling of its output into a single future. The
 * stages share a ClaimPlace: claimOutput() fills it, the run takes its target from it, and
 * settleClaim() empties it. An error thrown while checking or claiming skips the run and travels
 * inside the future to settleClaim(), so early and late failures leave by the same exit.
 */
#include "services/tools/OutputRuns.h"

#include "core/FutureError.h"
#include "core/PoolTask.h"
#include "services/tools/ProgressReport.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/ToolOperation.h"

namespace FFMpegService {

QFuture<void> checkInput(const QUrl& input)
{
    return PoolTask::run([input] { requireReadableInput(input); });
}

QFuture<void> claimOutput(const ClaimPlace& place, const QUrl& input, const QUrl& output,
                          OutputFileClaim::Existing existing, const std::function<void()>& check,
                          OutputFileClaim::Writing writing)
{
    return PoolTask::run([place, input, output, existing, check, writing] {
        // Both checks come before the claim because claiming creates files: a refusal here leaves
        // nothing at the output's name.
        if (check)
            check();
        if (!input.isEmpty())
            requireReadableInput(input);
        // If the constructor throws, the optional stays empty, which settleClaim() allows for with
        // has_value().
        place->emplace(output, existing, input, writing);
    });
}

QFuture<void> settleClaim(const ClaimPlace& claim, const QFuture<ToolOutput>& writing, const QUrl& input)
{
    // The output is looked at, and removed, off the main thread: it may be on
    // any disk.
    return QFuture<ToolOutput>(writing)
        .then([claim, input](const QFuture<ToolOutput>& written) {
            // The continuation takes the future rather than its value, so it also runs after a
            // failure and can release the claim.
            return PoolTask::run([claim, input, written] {
                std::exception_ptr error = FutureError::errorOf(written);
                if (!error) {
                    try {
                        if (!input.isEmpty())
                            requireWrittenAudio(written.result().standardOutput, input);
                        if (claim->has_value()) {
                            (*claim)->requireWritten();
                            (*claim)->keep();
                        }
                    } catch (...) {
                        error = std::current_exception();
                    }
                }
                // Letting go before the rethrow means an output that was not kept is already
                // removed when the caller sees the error.
                claim->reset();
                if (error)
                    std::rethrow_exception(error);
            });
        })
        .unwrap();
}

QStringList writtenFileArguments(const QUrl& target)
{
    return ProgressReport::arguments() + QStringList{fileArgument(target), QStringLiteral("-y")};
}

QFuture<void> writeOutput(const QUrl& input, const QUrl& output, OutputFileClaim::Existing existing,
                          const ArgumentsFor& arguments, const ToolTick& tick, ToolRunner& runner,
                          const std::function<void()>& check, OutputFileClaim::Writing writing)
{
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
    ToolRunner* const tools = operation.get();
    const ClaimPlace claim = std::make_shared<std::optional<OutputFileClaim>>();
    const QFuture<ToolOutput> written
        = claimOutput(claim, input, output, existing, check, writing)
              .then([claim, arguments, tick, tools] {
                  // The target is known only once the claim exists, since its folder name is
                  // random: for /music/a.m4a written aside it is a.m4a inside /music/.halyard-
                  // plus ten characters.
                  return run(QStringLiteral("ffmpeg"), arguments((*claim)->writingUrl()), tick, *tools);
              })
              .unwrap();
    return operation->follow(settleClaim(claim, written, input));
}

} // namespace FFMpegService
