#pragma once

#include "core/JsonCoding.h"
#include "core/MainThreadAffinity.h"
#include "services/documents/VelkDocumentProtocols.h"
#include "services/documents/VelkProjectBase.h"

#include <QJsonValue>

#include <concepts>
#include <optional>
#include <memory>
#include <utility>

// A document type a project can hold: it loads, reports its modified and
// closable state, and has a JSON form. Documents are often QObjects, which
// cannot be copied, so reading gives a new document by pointer.
template <typename T>
concept VelkProjectDocument = std::derived_from<T, Loadable> && std::derived_from<T, ModifiedCheckable>
    && std::derived_from<T, Closeable> && requires(const T& document, const QJsonValue& json) {
           { document.toJson() } -> std::convertible_to<QJsonValue>;
           { T::fromJson(json) } -> std::convertible_to<std::unique_ptr<T>>;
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
        // Read on a worker, a project belongs to the main thread all the same.
        if (!parent)
            adoptIntoMainThread(this);
        if constexpr (std::derived_from<T, QObject>) {
            Q_ASSERT(document_->parent() == nullptr);
            adoptIntoMainThread(document_.get());
        }
        if constexpr (VelkAnnouncingDocument<T>) {
            connect(document_.get(), static_cast<void (T::*)()>(&T::changed), this, &VelkProjectBase::stateChanged);
        }
    }

    // Reads a project file's JSON (see VelkProjectBase::documentValue).
    // Throws the reading error; no project is made then.
    static std::unique_ptr<VelkProject> fromJson(const QJsonValue& json)
    {
        std::unique_ptr<T> document = T::fromJson(documentValue(json));
        if (!document)
            throw JsonDecodingError::dataCorrupted(QStringLiteral("document"), QStringLiteral("No document was read."));
        return std::make_unique<VelkProject>(std::move(document));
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
    const std::unique_ptr<T> document_;
};
