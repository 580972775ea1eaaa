#pragma once

#include "services/documents/SlicedBuild.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;
class VelkProjectBase;

// Project files are read and decoded off the main thread, and the project's
// objects are built on it in slices of a few milliseconds: a file the user
// chose may be slow to read (or never answer, on a dead network mount), and
// a large project takes seconds to decode and build.
//
// Every read has a thread of its own, so that a read that hangs holds up no
// later one: it is left behind, and whatever it brings when it ends is
// dropped. Nothing waits for such a thread but the end of the program, and
// that only for a while (see letReadsEnd).
namespace ProjectReading {

// Reads and decodes one project file into plain values, ready to be built;
// throws its failure. Runs on the read's own thread: it makes no QObject and
// touches nothing of the main thread.
using Reader = std::function<std::unique_ptr<SlicedBuild<VelkProjectBase>>(const QUrl& url)>;

// Starts the reading and returns at once. Once the file is decoded, the
// project is built as the receiver's work, a slice on each turn of the event
// loop; the future ends with the project or with what the reader threw.
// Cancelling the future ends it at once and drops the read, whenever its
// thread ends. A receiver that goes away takes the build with it; the future
// then fails with VelkError::userCancelled. Main thread only.
QFuture<std::shared_ptr<VelkProjectBase>> read(Reader reader, const QUrl& url, QObject* receiver);

// The reads whose thread has not ended yet, those that hang included.
int readsUnderWay();

// Waits until no read's thread is under way, or until the deadline; true
// when none is. For the end of the program, before it takes down what a read
// uses (Qt's application object, the log): a read is counted until all it
// held is gone.
bool letReadsEnd(const QDeadlineTimer& deadline);

} // namespace ProjectReading
