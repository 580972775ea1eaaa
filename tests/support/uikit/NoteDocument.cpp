#include "support/uikit/NoteDocument.h"

#include "core/JsonCoding.h"

#include <QJsonObject>

namespace {

NoteDocument::LoadStep& sharedLoadStep()
{
    static NoteDocument::LoadStep step;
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
    sharedLoadStep() = std::move(step);
}

void NoteDocument::setNote(const QString& note)
{
    note_ = note;
    modified_ = true;
    emit changed();
}

void NoteDocument::setLevel(double level)
{
    level_ = level;
    modified_ = true;
    emit changed();
}

void NoteDocument::setClosable(bool closable)
{
    closable_ = closable;
    emit changed();
}

void NoteDocument::loadData(const Progress& progress)
{
    if (loadStep_)
        loadStep_(progress);
    else
        progress(1);
    loaded_ = true;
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
