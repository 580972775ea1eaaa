#pragma once

#include <QFuture>
#include <QUrl>

#include <functional>
#include <memory>

class VelkProjectBase;

// Project files are read and decoded on a thread of their own, never on the
// main thread: a file the user chose may be slow to read, and a large project
// takes seconds to decode. The thread serves only this, so an open never
// waits for other work, nor other work for an open.
namespace ProjectReading {

// Reads and decodes one project file; throws its failure. Runs on the
// reading thread: it must not touch anything of the main thread, and every
// QObject it makes must hand itself to the main thread.
using Reader = std::function<std::unique_ptr<VelkProjectBase>(const QUrl& url)>;

// Starts the reading and returns at once; the future ends with the project or
// with what the reader threw. Reads run one after another. A project that
// nobody takes (its reader went away meanwhile) is destroyed on the main
// thread, which owns it, not on the reading thread. Main thread only.
QFuture<std::shared_ptr<VelkProjectBase>> read(Reader reader, const QUrl& url);

} // namespace ProjectReading
