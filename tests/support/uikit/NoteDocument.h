#pragma once

#include "services/documents/SlicedBuild.h"
#include "services/documents/VelkDocumentProtocols.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A small project document for tests and demonstrations: a note and a level.
// It is empty while the note is, becomes modified with every edit and
// announces each edit. Its JSON form is {"note": text, "level": number}; the
// level is written as it is, so a level of NaN reaches the project file's
// encoder.
class NoteDocument : public QObject, public Loadable, public ModifiedCheckable, public Closeable, public EmptyCheckable
{
    Q_OBJECT

public:
    // One step of a load: called on the main thread each time the event loop
    // comes round, until it answers true (loaded) or throws (the load fails
    // with that). A document destroyed meanwhile takes no more steps.
    using LoadStep = std::function<bool(const Progress& progress)>;
    // The same, told which document loads (to hold some loads, not others).
    using DocumentLoadStep = std::function<bool(const NoteDocument& document, const Progress& progress)>;

    explicit NoteDocument(QString note = {}, double level = 0);

    // The step of the loads of the documents made from now on; none restores
    // the default, which reports 1 and ends.
    static void setLoadStep(LoadStep step);
    static void setDocumentLoadStep(DocumentLoadStep step);

    // What decoding does first, on the thread that reads the project file:
    // a test holds a read there, as a file on a mount that does not answer
    // would. None by default.
    using DecodeStep = std::function<void()>;
    static void setDecodeStep(DecodeStep step);

    const QString& note() const { return note_; }
    void setNote(const QString& note);
    double level() const { return level_; }
    void setLevel(double level);
    void setClosable(bool closable);

    // Whether loadData() ran to its end.
    bool wasLoaded() const { return loaded_; }

    QFuture<void> loadData(const Progress& progress) override;
    bool isModified() const override { return modified_; }
    quint64 editCount() const override { return edits_; }
    void markSaved() override;
    bool canClose() const override { return closable_; }
    bool isEmpty() const override { return note_.isEmpty(); }

    QJsonValue toJson() const;
    // Any thread: the note and level read, checked, and made into a document
    // when built.
    static std::unique_ptr<SlicedBuild<NoteDocument>> builder(const QJsonValue& json);

signals:
    void changed();

private:
    QString note_;
    double level_ = 0;
    bool modified_ = false;
    quint64 edits_ = 0;
    bool closable_ = true;
    DocumentLoadStep loadStep_;
    bool loaded_ = false;
};
