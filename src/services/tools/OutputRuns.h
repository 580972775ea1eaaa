#pragma once

#include "services/tools/FFMpegService.h"
#include "services/tools/OutputFileClaim.h"

#include <QFuture>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The steps around a run that reads a file the user chose or writes one: the
// looking at files happens off the main thread (a file may be anything, on
// any disk), the run itself on the main thread.
namespace FFMpegService {

// Where a chain keeps the claim of its output. The chain lets go of it where
// it ends, whoever else still holds the place: reset() there keeps or removes
// the file at that moment. A place dropped without that settles the claim as
// it goes.
using ClaimPlace = std::shared_ptr<std::optional<OutputFileClaim>>;

// Checks the input as requireReadableInput() does, off the main thread.
QFuture<void> checkInput(const QUrl& input);

// Off the main thread: `check` when given (it throws to refuse), the input's
// check when an input is given, then the output's claim as `existing` and
// `writing` say, made in `place`. The tool is to write the claim's
// writingUrl().
QFuture<void> claimOutput(const ClaimPlace& place, const QUrl& input, const QUrl& output,
                          OutputFileClaim::Existing existing, const std::function<void()>& check = {},
                          OutputFileClaim::Writing writing = OutputFileClaim::Writing::aside);

// Ends a chain that writes the claimed output from `input`: once `writing`
// (its last run) has ended, the output is kept when the run succeeded, wrote
// audio from the input when one is given (see requireWrittenAudio()), and
// left the claimed file where it was claimed, holding data (see
// OutputFileClaim::requireWritten()), and the file could take the output's
// name (see OutputFileClaim::keep()); the claim is let go of either way, off
// the main thread, and the error is passed on.
QFuture<void> settleClaim(const ClaimPlace& claim, const QFuture<ToolOutput>& writing, const QUrl& input);

// The argument list of a run that writes the file `target`.
using ArgumentsFor = std::function<QStringList(const QUrl& target)>;

// How every such list ends: ffmpeg's progress report, which settleClaim()
// reads for whether audio was written, then the file, replaced (it is the
// claim's own).
QStringList writtenFileArguments(const QUrl& target);

// claimOutput(), then one ffmpeg run with the arguments for the file the
// claim has the tool write, ended by settleClaim().
QFuture<void> writeOutput(const QUrl& input, const QUrl& output, OutputFileClaim::Existing existing,
                          const ArgumentsFor& arguments, const ToolTick& tick, ToolRunner& runner,
                          const std::function<void()>& check = {},
                          OutputFileClaim::Writing writing = OutputFileClaim::Writing::aside);

} // namespace FFMpegService
