/*
 * Holds a note and a level, counts the edits, and lets tests pace loading and decoding through
 * steps shared by the whole process. A document copies the load step when it is made, and
 * loadData() repeats that copy from a timer; the decode step is fetched anew at each builder()
 * call.
 */
#include "support/uikit/NoteDocument.h"

#include "core/JsonCoding.h"
#include "core/SettledPromise.h"

#include <QJsonObject>
#include <QTimer>

#include <mutex>

namespace {

NoteDocument::DocumentLoadStep& sharedLoadStep()
{
    static NoteDocument::DocumentLoadStep step;
    return step;
}

// Read by every reading thread, set by the test's.
std::mutex decodeStepMutex;
NoteDocument::DecodeStep decodeStep;

} // namespace

NoteDocument::NoteDocument(QString note, double level)
    : note_(std::move(note))
    , level_(level)
    , loadStep_(sharedLoadStep())
{
}

void NoteDocument::setLoadStep(LoadStep step)
{
    // Wrapping an empty step would give a function that counts as set but throws when called, so
    // the default in loadData() would not apply.
    if (!step) {
        sharedLoadStep() = nullptr;
        return;
    }
    sharedLoadStep() = [step = std::move(step)](const NoteDocument&, const Progress& progress) {
        return step(progress);
    };
}

void NoteDocument::setDocumentLoadStep(DocumentLoadStep step)
{
    sharedLoadStep() = std::move(step);
}

void NoteDocument::setDecodeStep(DecodeStep step)
{
    const std::lock_guard lock(decodeStepMutex);
    decodeStep = std::move(step);
}

void NoteDocument::setNote(const QString& note)
{
    note_ = note;
    modified_ = true;
    ++edits_;
    emit changed();
}

void NoteDocument::setLevel(double level)
{
    level_ = level;
    modified_ = true;
    ++edits_;
    emit changed();
}

void NoteDocument::setClosable(bool closable)
{
    // Announced, but not an edit: modified_ and edits_ stay as they are.
    closable_ = closable;
    emit changed();
}

QFuture<void> NoteDocument::loadData(const Progress& progress)
{
    auto loading = std::make_shared<SettledPromise<void>>();
    const DocumentLoadStep step = loadStep_ ? loadStep_ : DocumentLoadStep([](const NoteDocument&, const Progress& report) {
        report(1);
        return true;
    });
    // A child: the steps end with the document.
    auto* pace = new QTimer(this);
    pace->setInterval(1);
    connect(pace, &QTimer::timeout, this, [this, pace, loading, step, progress] {
        try {
            if (!step(*this, progress))
                return;
            // Set before the future settles, so whoever it wakes finds wasLoaded() true.
            loaded_ = true;
            loading->succeed();
        } catch (...) {
            loading->fail(std::current_exception());
        }
        // Reached on success and failure alike; deleteLater() because the timer is still inside
        // its own signal.
        pace->stop();
        pace->deleteLater();
    });
    pace->start();
    return loading->future();
}

void NoteDocument::markSaved()
{
    modified_ = false;
}

QJsonValue NoteDocument::toJson() const
{
    return QJsonObject{{QStringLiteral("note"), note_}, {QStringLiteral("level"), level_}};
}

std::unique_ptr<SlicedBuild<NoteDocument>> NoteDocument::builder(const QJsonValue& json)
{
    // Copied under the lock but called outside it, so a step that holds a read does not block
    // setDecodeStep().
    DecodeStep step;
    {
        const std::lock_guard lock(decodeStepMutex);
        step = decodeStep;
    }
    if (step)
        step();
    const QJsonObject object = Json::asObject(json);
    const QString note = Json::requireString(object, QStringLiteral("note"));
    const double level = Json::requireDouble(object, QStringLiteral("level"));
    // A QObject belongs to the thread that creates it, so only plain values are captured and the
    // document is made when the build runs.
    return oneStepBuild<NoteDocument>([note, level] { return std::make_unique<NoteDocument>(note, level); });
}
