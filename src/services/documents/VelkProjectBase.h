#pragma once

#include "services/documents/VelkDocumentProtocols.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The part of a project (VelkProject<T>) that does not depend on the document
// type: what the project controller asks of any project, and its signal.
class VelkProjectBase : public QObject
{
    Q_OBJECT

public:
    ~VelkProjectBase() override;

    // The document's own answers.
    virtual bool isModified() const = 0;
    // See ModifiedCheckable::editCount().
    virtual quint64 editCount() const = 0;
    virtual bool allowClose() const = 0;
    // False for a document that cannot tell (one that is not EmptyCheckable).
    virtual bool isEmpty() const = 0;

    // The folder a file of this project is best kept in when it has none
    // yet, as its document tells it (the cutter's: the folder of its audio
    // file); nothing when the document cannot tell.
    virtual std::optional<QUrl> proposedFolder() const = 0;

    // The project file's JSON: {"document": the document's JSON}.
    virtual QJsonValue toJson() const = 0;

    // Starts the document's loadData() with the same callback; the future
    // ends as the load ends.
    virtual QFuture<void> loadAll(const Loadable::Progress& progress) = 0;

    // Tells the document it was just saved, then announces stateChanged().
    virtual void markSaved() = 0;

signals:
    // The document's modified, closable or empty state may have changed: after
    // markSaved(), and whenever a document that announces its changes does so.
    void stateChanged();

protected:
    explicit VelkProjectBase(QObject* parent = nullptr);

    // The envelope around the document's JSON.
    static QJsonValue envelope(const QJsonValue& document);
    // The document's JSON inside an envelope: under "document" when that key
    // is there (even when its value turns out unreadable), else under the
    // older "mixerJob". Throws JsonDecodingError when the envelope is not an
    // object or holds neither key.
    static QJsonValue documentValue(const QJsonValue& envelope);
};
