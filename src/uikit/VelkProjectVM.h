#pragma once

#include "services/documents/VelkProject.h"
#include "uikit/VelkProjectFile.h"
#include "uikit/VelkProjectVMBase.h"

#include <functional>
#include <memory>

// The project document controller for documents of type T (see
// VelkProjectVMBase for the commands, the guard, the sheets and the signals).
//
//     VelkProjectVM<CutterJob> projects(QStringLiteral("cutter_project_recents"), QStringLiteral("vlkcut"),
//                                       [] { return std::make_unique<CutterJob>(); });
//
// The project is shared: whoever works on the current document may keep the
// project alive past its replacement by holding the pointer.
template <VelkProjectDocument T>
class VelkProjectVM final : public VelkProjectVMBase
{
public:
    // Makes a new, empty document; called for the first project and for
    // every New.
    using DocumentFactory = std::function<std::unique_ptr<T>()>;

    // recentFilesKey: the settings key of the recent projects. fileType: the
    // extension of project files, "" for any file.
    VelkProjectVM(const QString& recentFilesKey, const QString& fileType, DocumentFactory documentFactory,
                  QObject* parent = nullptr)
        : VelkProjectVMBase(recentFilesKey, parent)
        , documentFactory_(std::move(documentFactory))
    {
        setFileType(fileType);
        start(makeNewProject());
    }

    std::shared_ptr<VelkProject<T>> currentProject() const
    {
        // Every project here was made by this class, so the cast holds.
        return std::static_pointer_cast<VelkProject<T>>(projectPointer());
    }
    // Announces the new project; refreshes no command.
    void setCurrentProject(std::shared_ptr<VelkProject<T>> project) { assignProject(std::move(project)); }

    const DocumentFactory& documentFactory() const { return documentFactory_; }

protected:
    std::shared_ptr<VelkProjectBase> makeNewProject() const override
    {
        return std::make_shared<VelkProject<T>>(documentFactory_());
    }
    ProjectReading::Reader projectReader() const override
    {
        return [](const QUrl& url) {
            return VelkProjectFile::readProject(url, [](const QJsonValue& json) { return VelkProject<T>::builder(json); });
        };
    }

private:
    DocumentFactory documentFactory_;
};
