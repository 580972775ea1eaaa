#pragma once

#include "uikit/ProjectReading.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QKeySequence;
class QWidget;
class VelkAlertVM;
class VelkCommandVM;
class VelkProgressVM;
class VelkProjectBase;
class VelkPromptVM;
class VelkRecentFiles;

// The controller of one open project document: New, Open, Save, Save As, the
// recent projects and the question before unsaved changes are thrown away.
// This is everything that does not depend on the document type; the typed
// controller, VelkProjectVM<T>, adds the factory, reading and the typed
// project. Main thread only.
//
// The controller reports through its own three sheet view models (attach
// their presenters to the window): savePromptVM for the unsaved-changes
// question, progressVM while a project opens, alertVM for failures.
//
// Setting the project or its file from outside refreshes no command: the
// caller then calls updateCommandsState(), as it does whenever the document's
// state may have changed.
class VelkProjectVMBase : public QObject
{
    Q_OBJECT

public:
    ~VelkProjectVMBase() override;

    // --- State -------------------------------------------------------------

    // The open project, whatever its document type.
    VelkProjectBase& projectBase() const;

    // The file the open project was last opened from or saved to; nothing for
    // a project never saved. Announces every assignment.
    const std::optional<QUrl>& currentFileURL() const;
    void setCurrentFileURL(const std::optional<QUrl>& url);

    // The project files opened and saved, newest first, at most 9.
    VelkRecentFiles& recentFiles() const;

    // The file-name extension of project files ("vlkcut"); empty means any
    // file. The panels offer and add it.
    const QString& fileType() const;
    void setFileType(const QString& fileType);

    VelkPromptVM* savePromptVM() const;
    VelkAlertVM* alertVM() const;
    VelkProgressVM* progressVM() const;

    // The window the open and save panels are modal to. Held weakly.
    QWidget* window() const;
    void setWindow(QWidget* window);

    // --- Derived values ------------------------------------------------------

    // "Untitled", or the file's name without its last extension.
    QString windowTitle() const;
    // The name the save panel proposes: "Untitled", or the title + " copy".
    QString defaultFilename() const;
    bool isModified() const;
    bool canClose() const;

    // A file's name without its last extension ("a.b.vlkcut" gives "a.b"; a
    // name whose only dot leads it is kept whole).
    static QString displayName(const QUrl& url);

    // --- Commands ------------------------------------------------------------
    // Made on first use and kept; their actions hold the controller weakly.

    VelkCommandVM* newCommand();
    VelkCommandVM* openCommand();
    VelkCommandVM* saveCommand();
    VelkCommandVM* saveAsCommand();
    VelkCommandVM* clearRecentCommand();
    // One per recent file, newest first, ids "openRecent_0", "openRecent_1",
    // ... Replaced as a whole when the recent list changes; the commands of
    // an earlier list are deleted once control is back in the event loop.
    const QList<VelkCommandVM*>& recentCommands() const;

    // --- Actions -------------------------------------------------------------

    // After the unsaved-changes guard: a new untitled project from the
    // factory. The recent list is not touched.
    void newProject();
    // No URL: after the guard, the open panel. The URL of the open file:
    // nothing at all. Any other URL: after the guard, loads that file.
    void openProject(const std::optional<QUrl>& url = std::nullopt);
    // How a save ended: written, given up in the save panel (or the panel
    // went away with its window), or failed (the failure shows "Failed to
    // save").
    enum class SaveOutcome { saved, cancelled, failed };
    // Hears how a save ended. Called once, perhaps before the call that
    // started the save has returned (at once when no panel is needed); not
    // at all when the controller goes away first.
    using SaveCompletion = std::function<void(SaveOutcome)>;

    // Saves to the current file, or runs Save As for an untitled project.
    // Returns at once; the save panel answers later, through the event loop.
    void save(SaveCompletion done = {});
    // The save panel, then the save; a cancelled panel does nothing. One
    // panel at a time: a save asked for while it is open (Save, Save As, the
    // close question's "Save") opens none of its own and ends as that
    // panel's answer does. The project saved is the one that was current
    // when the panel opened, even when another has replaced it since: the
    // panel's answer is the user's word to write that project there, and
    // dropping it would lose the work they believe saved. It becomes the
    // current file only while that project is still the current one.
    void saveAs(SaveCompletion done = {});
    // Whether a save panel of this controller is open.
    bool isSavePanelOpen() const;
    // Writes the project to the file (replacing it in one step), makes it the
    // current file, puts it at the top of the recent list and tells the
    // document it was saved. Throws the failure and then changes nothing;
    // reports nothing itself.
    void saveTo(const QUrl& url);

    // Runs the action at once when the project is not modified; otherwise asks
    // "Save changes?" and runs it after "Yes" (once the save left nothing
    // unsaved) or "No", never after "Cancel".
    void guardUnsavedChanges(std::function<void()> action);

    // A close check: false while the project cannot close; true when nothing
    // is unsaved; otherwise asks "Save before closing?" (Yes saves) and
    // answers false.
    bool checkSaveBeforeClose();

    // New: enabled while the project can close and is not empty. Save: while
    // it is modified and can close. Save As: while it is not empty. Clear:
    // while the recent list has entries. Open and the recent commands are
    // always enabled.
    void updateCommandsState();
    // Rebuilds recentCommands from the recent list.
    void refreshRecentCommands();

signals:
    // Each announces every assignment of its value.
    void currentProjectChanged();
    void currentFileURLChanged();
    void recentCommandsChanged();
    // A project file has opened and is now the current project (not for a
    // failed, cancelled or replaced open).
    void projectOpened(const QUrl& url);

protected:
    // Makes the recent list (at most 9 entries, loaded at once) and the sheet
    // view models; the typed controller then calls start().
    VelkProjectVMBase(const QString& recentFilesKey, QObject* parent);

    // The first project; refreshes the commands and starts following the
    // recent list (the first rebuild comes on the next pass of the event loop).
    void start(std::shared_ptr<VelkProjectBase> first);

    std::shared_ptr<VelkProjectBase> projectPointer() const;
    // Replaces the project and announces it.
    void assignProject(std::shared_ptr<VelkProjectBase> project);

    // A new project around a document from the factory.
    virtual std::shared_ptr<VelkProjectBase> makeNewProject() const = 0;
    // What reads and decodes a project file, on its reading thread (see
    // ProjectReading): it throws the failure.
    virtual ProjectReading::Reader projectReader() const = 0;

private:
    struct PendingOpen;
    struct PendingSave;

    // Shows the question when the project is modified and answers whether it
    // did; the continuation runs after the answer as guardUnsavedChanges says.
    bool promptSaveIfModified(std::function<void()> continuation);
    void showOpenPanel();
    void loadProject(const QUrl& url);
    // Once the file is read: the document's own loading.
    void loadDocument(const std::shared_ptr<PendingOpen>& open);
    // The open still under way that `key` names, if any.
    std::shared_ptr<PendingOpen> pendingOpen(const PendingOpen* key) const;
    void finishOpen(const std::shared_ptr<PendingOpen>& open, const std::exception_ptr& error);
    void failOpen(const std::shared_ptr<PendingOpen>& open, const QString& description);
    void hideProgressOf(const std::shared_ptr<PendingOpen>& open);
    void answerSavePanel(const std::shared_ptr<PendingSave>& save, const std::optional<QUrl>& url);
    SaveOutcome saveReporting(const std::shared_ptr<VelkProjectBase>& project, const QUrl& url);
    void saveProjectTo(const std::shared_ptr<VelkProjectBase>& project, const QUrl& url);
    void onRecentListChanged();
    VelkCommandVM* makeCommand(const QString& id, const QString& name, const QKeySequence& shortcut,
                               std::function<void(VelkProjectVMBase&)> action);

    std::shared_ptr<VelkProjectBase> project_;
    std::optional<QUrl> currentFileURL_;
    VelkRecentFiles* recentFiles_;
    QString fileType_;
    VelkPromptVM* savePromptVM_;
    VelkAlertVM* alertVM_;
    VelkProgressVM* progressVM_;
    QPointer<QWidget> window_;

    VelkCommandVM* newCommand_ = nullptr;
    VelkCommandVM* openCommand_ = nullptr;
    VelkCommandVM* saveCommand_ = nullptr;
    VelkCommandVM* saveAsCommand_ = nullptr;
    VelkCommandVM* clearRecentCommand_ = nullptr;
    QList<VelkCommandVM*> recentCommands_;

    // Opens still loading; the newest one owns the progress sheet.
    QList<std::shared_ptr<PendingOpen>> opens_;
    // The save whose panel is open, if any.
    std::shared_ptr<PendingSave> pendingSave_;
};
