#pragma once

#include "core/JsonCoding.h"
#include "services/documents/SlicedBuild.h"
#include "services/documents/VelkDocumentProtocols.h"
#include "services/documents/VelkProjectBase.h"

#include <QJsonValue>

#include <concepts>
#include <optional>
#include <memory>
#include <utility>

// A document type a project can hold: it loads, reports its modified and
// closable state, and has a JSON form. Reading it is two steps (see
// SlicedBuild): builder() decodes the JSON into plain values on the reading
// thread and throws what it cannot read; the build then makes the document on
// the main thread.
template <typename T>
concept VelkProjectDocument = std::derived_from<T, Loadable> && std::derived_from<T, ModifiedCheckable>
    && std::derived_from<T, Closeable> && requires(const T& document, const QJsonValue& json) {
           { document.toJson() } -> std::convertible_to<QJsonValue>;
           { T::builder(json) } -> std::convertible_to<std::unique_ptr<SlicedBuild<T>>>;
       };

// A document that can tell whether it holds anything worth saving.
template <typename T>
concept VelkEmptyCheckableDocument = std::derived_from<T, EmptyCheckable>;

// A document that can tell in which folder a file of its project is best
// kept while it has none.
template <typename T>
concept VelkFolderProposingDocument = requires(const T& document) {
    { document.proposedFolder() } -> std::convertible_to<std::optional<QUrl>>;
};

// A document that is a QObject announcing each of its changes with a signal
// changed(); the project passes that on as stateChanged().
template <typename T>
concept VelkAnnouncingDocument = std::derived_from<T, QObject> && requires {
    { &T::changed } -> std::convertible_to<void (T::*)()>;
};

// One document of a tool, as the project controller holds it: the document
// is made with the project or read with it and is never replaced (a new
// document means a new project). The project owns it.
template <VelkProjectDocument T>
class VelkProject final : public VelkProjectBase
{
public:
    // The document must not be null, and a QObject document must have no
    // parent: the project owns it.
    explicit VelkProject(std::unique_ptr<T> document, QObject* parent = nullptr)
        : VelkProjectBase(parent)
        , document_(std::move(document))
    {
        Q_ASSERT(document_);
        if constexpr (std::derived_from<T, QObject>)
            Q_ASSERT(document_->parent() == nullptr);
        if constexpr (VelkAnnouncingDocument<T>) {
            connect(document_.get(), static_cast<void (T::*)()>(&T::changed), this, &VelkProjectBase::stateChanged);
        }
    }

    // Decodes a project file's JSON (see VelkProjectBase::documentValue) into
    // a build of the project; any thread. Throws the reading error; nothing
    // is made then.
    static std::unique_ptr<SlicedBuild<VelkProjectBase>> builder(const QJsonValue& json)
    {
        std::unique_ptr<SlicedBuild<T>> document = T::builder(documentValue(json));
        if (!document)
            throw JsonDecodingError::dataCorrupted(QStringLiteral("document"), QStringLiteral("No document was read."));
        return std::make_unique<Build>(std::move(document));
    }

    // The same, built whole at once on the main thread.
    static std::unique_ptr<VelkProject> fromJson(const QJsonValue& json)
    {
        std::unique_ptr<VelkProjectBase> project = buildWhole(*builder(json));
        return std::unique_ptr<VelkProject>(static_cast<VelkProject*>(project.release()));
    }

    T& document() const { return *document_; }

    bool isModified() const override { return document_->isModified(); }
    quint64 editCount() const override { return document_->editCount(); }
    bool allowClose() const override { return document_->canClose(); }
    bool isEmpty() const override
    {
        if constexpr (VelkEmptyCheckableDocument<T>)
            return document_->isEmpty();
        else
            return false;
    }

    std::optional<QUrl> proposedFolder() const override
    {
        if constexpr (VelkFolderProposingDocument<T>)
            return document_->proposedFolder();
        else
            return std::nullopt;
    }

    QJsonValue toJson() const override { return envelope(document_->toJson()); }

    QFuture<void> loadAll(const Loadable::Progress& progress) override { return document_->loadData(progress); }

    void markSaved() override
    {
        document_->markSaved();
        emit stateChanged();
    }

private:
    // The document's build, and the project around it once it is whole.
    class Build final : public SlicedBuild<VelkProjectBase>
    {
    public:
        explicit Build(std::unique_ptr<SlicedBuild<T>> document) : document_(std::move(document)) {}
        bool buildUntil(const QDeadlineTimer& deadline) override { return document_->buildUntil(deadline); }
        std::unique_ptr<VelkProjectBase> take() override
        {
            // A project always has its document: one that was not made is
            // refused here, before anything can use it.
            std::unique_ptr<T> document = document_->take();
            if (!document)
                throw JsonDecodingError::dataCorrupted(QStringLiteral("document"),
                                                       QStringLiteral("No document was made."));
            return std::make_unique<VelkProject>(std::move(document));
        }

    private:
        std::unique_ptr<SlicedBuild<T>> document_;
    };

    const std::unique_ptr<T> document_;
};
