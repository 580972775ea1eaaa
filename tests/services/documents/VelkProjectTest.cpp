/*
 * Tests a project that owns one document and wraps it in a JSON envelope. Three small document
 * types stand in for real ones and differ in their optional abilities: telling whether they are
 * empty, clearing their modified state and announcing changes. The tests follow a project from
 * reading and writing the envelope, through the questions it passes on to its document and the
 * loading with progress and errors, to the signals it sends when the state changes.
 */
#include "services/documents/VelkProject.h"

#include "core/PlatformError.h"
#include "core/VelkError.h"
#include "support/FutureWait.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPointer>
#include <QPromise>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

// A document with every capability: its JSON form is {"text": ...}.
class Sheet : public Loadable, public ModifiedCheckable, public Closeable, public EmptyCheckable
{
public:
    explicit Sheet(QString text = {}) : text(std::move(text)) {}

    QString text;
    bool modified = false;
    // Kept apart from modified, so that a test can combine the two answers freely.
    bool closable = true;
    // What loadData() does with the callback it is given.
    std::function<QFuture<void>(const Progress&)> load = [](const Progress&) { return QtFuture::makeReadyFuture(); };

    // Hands over the callback untouched, so a test that replaces load sees exactly what the
    // project passed in.
    QFuture<void> loadData(const Progress& progress) override { return load(progress); }
    bool isModified() const override { return modified; }
    void markSaved() override { modified = false; }
    bool canClose() const override { return closable; }
    bool isEmpty() const override { return text.isEmpty(); }

    QJsonValue toJson() const { return QJsonObject{{"text", text}}; }
    // The counterpart of toJson(). The text is checked and copied out right here, so a missing
    // value throws before there is a build, and the step captures its own copy instead of
    // referring to json.
    static std::unique_ptr<SlicedBuild<Sheet>> builder(const QJsonValue& json)
    {
        const QString text = Json::requireString(Json::asObject(json), "text");
        return oneStepBuild<Sheet>([text] { return std::make_unique<Sheet>(text); });
    }
};

// A document that cannot tell whether it is empty and keeps the default
// markSaved().
class PlainSheet : public Loadable, public ModifiedCheckable, public Closeable
{
public:
    QFuture<void> loadData(const Progress&) override { return QtFuture::makeReadyFuture(); }
    // Stays true whatever happens, which lets a test show that saving did not reach any state of
    // this document.
    bool isModified() const override { return true; }
    bool canClose() const override { return true; }
    QJsonValue toJson() const { return QJsonObject{}; }
    static std::unique_ptr<SlicedBuild<PlainSheet>> builder(const QJsonValue&)
    {
        return oneStepBuild<PlainSheet>([] { return std::make_unique<PlainSheet>(); });
    }
};

// A document that announces its changes.
class LiveSheet : public QObject, public Loadable, public ModifiedCheckable, public Closeable
{
    Q_OBJECT

public:
    QFuture<void> loadData(const Progress&) override { return QtFuture::makeReadyFuture(); }
    bool isModified() const override { return false; }
    bool canClose() const override { return true; }
    QJsonValue toJson() const { return QJsonObject{}; }
    static std::unique_ptr<SlicedBuild<LiveSheet>> builder(const QJsonValue&)
    {
        return oneStepBuild<LiveSheet>([] { return std::make_unique<LiveSheet>(); });
    }

signals:
    // The class is declared in a .cpp file, so its moc output has to be included at the end of
    // this file. The document never emits this by itself; a test does it from outside.
    void changed();
};

// Checked while compiling: the abilities are detected from the document type. The negated lines
// matter as much, since a concept that accepted every type would pass the other two.
static_assert(VelkEmptyCheckableDocument<Sheet>);
static_assert(!VelkEmptyCheckableDocument<PlainSheet>);
static_assert(VelkAnnouncingDocument<LiveSheet>);
static_assert(!VelkAnnouncingDocument<Sheet>);

using SheetProject = VelkProject<Sheet>;

// The document text read from the JSON text, or "error: " and the reading
// error's description.
QString read(const QByteArray& text)
{
    try {
        // The text is copied into the result before the temporary project, and the document it
        // owns, are destroyed.
        return SheetProject::fromJson(Json::fromText(text))->document().text;
    } catch (const JsonDecodingError& error) {
        // Only decoding errors become text. Any other exception leaves the function and fails the
        // test.
        return QStringLiteral("error: ") + error.localizedDescription();
    }
}

TEST(VelkProject, ReadsTheDocumentFromItsEnvelope)
{
    struct Case { const char* json; const char* result; };
    // The last case holds both keys with different texts, so the result tells which of them was
    // used.
    const Case cases[] = {
        {R"({"document": {"text": "current"}})", "current"},
        {R"({"mixerJob": {"text": "older"}})", "older"},
        {R"({"document": {"text": "current"}, "mixerJob": {"text": "older"}})", "current"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.json), QString::fromUtf8(c.result)) << c.json;
}

TEST(VelkProject, AnUnreadableEnvelopeGivesNoProject)
{
    struct Case { const char* json; const char* errorPart; };
    // With neither key present, the error names "document", the current key. Keys are matched with
    // their case, so "Document" counts as absent.
    const Case cases[] = {
        // An unreadable current document is the answer: the older key is not tried.
        {R"({"document": {"txt": "typo"}, "mixerJob": {"text": "older"}})", "no value for \"text\""},
        {R"({"document": null, "mixerJob": {"text": "older"}})", "is not an object"},
        {R"({"mixerJob": []})", "is not an object"},
        {R"({})", "no value for \"document\""},
        {R"({"Document": {"text": "case matters"}})", "no value for \"document\""},
        {R"([{"text": "not an object"}])", "is not an object"},
    };
    for (const Case& c : cases) {
        const QString result = read(c.json);
        // Both conditions are needed: the prefix proves that reading failed, and the part proves
        // that it failed for the expected reason.
        EXPECT_TRUE(result.startsWith("error: ") && result.contains(QString::fromUtf8(c.errorPart)))
            << c.json << " gave " << result.toStdString();
    }
}

TEST(VelkProject, WritesTheCurrentKeyOnly)
{
    // Read from the older key and written under "document", so a project moves to the current key
    // the next time it is written.
    const auto project = SheetProject::fromJson(Json::fromText(R"({"mixerJob": {"text": "older"}})"));
    EXPECT_EQ(project->toJson(), QJsonValue(QJsonObject{{"document", QJsonObject{{"text", "older"}}}}));
    // An empty document still writes its envelope and its empty text, which reading requires to be
    // there.
    EXPECT_EQ(Json::toText(SheetProject(std::make_unique<Sheet>()).toJson()), QByteArray(R"({"document":{"text":""}})"));
}

TEST(VelkProject, AnswersWhatItsDocumentAnswers)
{
    struct Case { bool modified; bool closable; QString text; };
    // The four pairs of modified and closable are all covered. With both true the project may
    // still close: unsaved changes alone do not forbid it.
    const Case cases[] = {{false, true, ""}, {true, false, "x"}, {true, true, "x"}, {false, false, ""}};
    for (const Case& c : cases) {
        auto sheet = std::make_unique<Sheet>(c.text);
        // Set before the move below, which leaves sheet null.
        sheet->modified = c.modified;
        sheet->closable = c.closable;
        const SheetProject project(std::move(sheet));
        EXPECT_EQ(project.isModified(), c.modified);
        EXPECT_EQ(project.allowClose(), c.closable);
        EXPECT_EQ(project.isEmpty(), c.text.isEmpty());
    }
    // A document that cannot tell is never empty.
    EXPECT_FALSE(VelkProject<PlainSheet>(std::make_unique<PlainSheet>()).isEmpty());
}

// A load that has already failed with the error.
template <typename Error>
QFuture<void> failedLoad(const Error& error)
{
    // The error is stored under its own static type, so waiting on the future can rethrow it as
    // that type. The future stays usable after this local promise is gone, but finish() must come
    // first, because destroying an unfinished promise cancels its future.
    QPromise<void> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(error));
    promise.finish();
    return promise.future();
}

TEST(VelkProject, LoadingRunsTheDocumentsLoadWithTheSameCallback)
{
    SheetProject project(std::make_unique<Sheet>("x"));
    QList<float> seen;
    bool answered = false;
    // The replaced load reports twice and keeps the callback's first answer, so the test can
    // follow values in both directions: the fractions out to the caller and the caller's true back
    // to the document.
    project.document().load = [&](const Loadable::Progress& progress) {
        answered = progress(0.25f);
        progress(1.0f);
        return QtFuture::makeReadyFuture();
    };
    EXPECT_NO_THROW(halyard::test::awaitFuture(project.loadAll([&](float fraction) {
        seen.append(fraction);
        return true;
    })));
    // Both fractions have an exact binary form, so comparing them with == is reliable.
    EXPECT_EQ(seen, (QList<float>{0.25f, 1.0f}));
    EXPECT_TRUE(answered);

    project.document().load = [](const Loadable::Progress&) {
        return failedLoad(VelkError::toolRunFailed("no such file"));
    };
    try {
        halyard::test::awaitFuture(project.loadAll([](float) { return false; }));
        // Reached only when nothing was thrown; without it, a lost error would let the test pass.
        ADD_FAILURE() << "the load's error was swallowed";
    } catch (const VelkError& error) {
        // Compares the whole error, so one of the right type with other details would fail.
        EXPECT_EQ(error, VelkError::toolRunFailed("no such file"));
    }
    project.document().load = [](const Loadable::Progress&) {
        return failedLoad(PlatformError("The disk went away."));
    };
    // An error of another type has to come through as well, without being turned into a VelkError.
    EXPECT_THROW(halyard::test::awaitFuture(project.loadAll([](float) { return false; })), PlatformError);
}

TEST(VelkProject, AnnouncesStateChangesOfItsDocument)
{
    auto sheet = std::make_unique<Sheet>("x");
    sheet->modified = true;
    SheetProject project(std::move(sheet));
    QSignalSpy saved(&project, &VelkProjectBase::stateChanged);
    // The call goes on to the document, which clears its flag, and the project announces it
    // exactly once.
    project.markSaved();
    EXPECT_FALSE(project.isModified());
    EXPECT_EQ(saved.count(), 1);

    // The protocol's own markSaved() does nothing, but the save is announced.
    VelkProject<PlainSheet> plain(std::make_unique<PlainSheet>());
    QSignalSpy plainSaved(&plain, &VelkProjectBase::stateChanged);
    plain.markSaved();
    // Still modified, because PlainSheet always says so; the signal counted below therefore comes
    // from the project and not from a changed answer.
    EXPECT_TRUE(plain.isModified());
    EXPECT_EQ(plainSaved.count(), 1);

    VelkProject<LiveSheet> live(std::make_unique<LiveSheet>());
    QSignalSpy relayed(&live, &VelkProjectBase::stateChanged);
    // Emitted on the document itself, without going through the project. Two signals in a row must
    // arrive as two, not merged into one.
    emit live.document().changed();
    emit live.document().changed();
    EXPECT_EQ(relayed.count(), 2);
}

} // namespace

#include "VelkProjectTest.moc"
