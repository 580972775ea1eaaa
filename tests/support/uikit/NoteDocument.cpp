#include "support/uikit/NoteDocument.h"

#include "core/JsonCoding.h"
#include "core/SettledPromise.h"

#include <QJsonObject>
#include <QTimer>

namespace {

NoteDocument::DocumentLoadStep& sharedLoadStep()
{
    static NoteDocument::DocumentLoadStep step;
    return step;
}

} // namespace

NoteDocument::NoteDocument(QString note, double level)
    : note_(std::move(note))
    , level_(level)
    , loadStep_(sharedLoadStep())
{
}

void NoteDocument::setLoadStep(LoadStep step)
{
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
            loaded_ = true;
            loading->succeed();
        } catch (...) {
            loading->fail(std::current_exception());
        }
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

std::unique_ptr<NoteDocument> NoteDocument::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    return std::make_unique<NoteDocument>(Json::requireString(object, QStringLiteral("note")),
                                          Json::requireDouble(object, QStringLiteral("level")));
}
