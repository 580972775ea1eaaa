#pragma once

#include "uikit/ProjectReading.h"
#include "uikit/QuestionQueue.h"
#include "uikit/ReplacementRequests.h"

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
    std::shared_ptr<VelkProjectBase> projectPointer() const;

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
    // The folder the save panel opens in: the one of the project's file, or,
    // for a project never saved, the one its document proposes (the
    // cutter's: the folder of its audio file); none leaves it to the panel.
    std::optional<QUrl> defaultFolder() const;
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
    // nothing more. Any other URL: after the guard, loads that file.
    //
    // The newest request wins: each of these, New too, is a request of
    // replacementRequests() and gives up at once every earlier one (an open
    // under way, a file being opened in the cutter, a question on screen),
    // whatever it then leads to, so that nothing asked for earlier can land
    // on top of what the user asked for later. A loaded project replaces the
    // current one in its turn among the questions, and asks "Save changes?"
    // again first when the current project was edited since its guard was
    // settled.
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
    // The save panel, in defaultFolder() with defaultFilename(), then the
    // save; a cancelled panel does nothing. One panel at a time: a save asked
    // for while it is open (Save, Save As, the close question's "Save") opens
    // none of its own and ends as that panel's answer does. The project saved is the one that was current
    // when the panel opened, even when another has replaced it since: the
    // panel's answer is the user's word to write that project there, and
    // dropping it would lose the work they believe saved. It becomes the
    // current file only while that project is still the current one.
    void saveAs(SaveCompletion done = {});
    // Whether a save panel of this controller is open.
    bool isSavePanelOpen() const;
    // Saves a project that a question named, even when another has replaced
    // it since: to `file`, the file it had when it was asked about, or
    // through the save panel when it had none. For the current project this
    // is save().
    void saveProject(const std::shared_ptr<VelkProjectBase>& project, const std::optional<QUrl>& file,
                     SaveCompletion done = {});
    // Writes the project to the file (replacing it in one step), makes it the
    // current file, puts it at the top of the recent list and tells the
    // document it was saved. Throws the failure and then changes nothing;
    // reports nothing itself.
    void saveTo(const QUrl& url);

    // --- Edits and questions -------------------------------------------------

    // What the user had settled at one moment: the project current then and
    // how many edits it had had. Throwing that project away ("No" to the
    // unsaved-changes question, or nothing unsaved to ask about) covers those
    // edits and no later ones.
    struct EditMark
    {
        std::weak_ptr<const VelkProjectBase> project;
        quint64 edits = 0;
    };
    // The mark of the current project as it is now.
    EditMark markEdits() const;
    // Whether replacing the current project now would throw away work the
    // mark does not cover: the marked project has unsaved changes and was
    // edited after the mark, or another project is current and has unsaved
    // changes. An empty mark covers nothing: then it is whether the project
    // has unsaved changes at all.
    bool editedSince(const EditMark& mark) const;

    // The questions about the project, this controller's and its owner's
    // (the window's close questions), one at a time.
    QuestionQueue& questions() const;

    // Everything that replaces the project makes its request here; the
    // newest wins (see openProject()).
    ReplacementRequests& replacementRequests() const;

    // A request to replace the project (see openProject()): runs the action,
    // in its turn among the questions, when the project has no unsaved
    // changes; otherwise asks "Save changes?" about the current project and
    // runs the action after "Yes" (once that project is saved) or "No",
    // never after "Cancel". A "No" covers the edits made up to the moment
    // the question showed: an edit made while it showed asks again. Once a
    // later request is made, the action never runs and the question closes
    // unanswered.
    void guardUnsavedChanges(std::function<void()> action);
    // The same for the end of work that made `request` when it began and
    // replaces the project when it ends: asks only when the project was
    // edited since the mark taken then (see editedSince()), and does
    // nothing once a later request has been made.
    void guardUnsavedChangesSince(const EditMark& mark, const ReplacementRequests::Request& request,
                                  std::function<void()> action);

    // How many opens have begun to read a file since the controller was made.
    quint64 openCount() const { return openCount_; }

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

    // Replaces the project and announces it. An open under way is given up:
    // the project the user has now is newer than the one it would bring. A
    // null project is refused (logged, nothing changes): there is always a
    // project.
    void assignProject(std::shared_ptr<VelkProjectBase> project);

    // A new project around a document from the factory.
    virtual std::shared_ptr<VelkProjectBase> makeNewProject() const = 0;
    // What reads and decodes a project file, on its reading thread (see
    // ProjectReading): it throws the failure.
    virtual ProjectReading::Reader projectReader() const = 0;

private:
    struct PendingOpen;
    struct PendingSave;
    struct ShownQuestion;
    using Request = ReplacementRequests::Request;
    // Goes on once the user has settled the unsaved changes, with the mark of
    // what they settled.
    using Proceed = std::function<void(const EditMark& settled)>;

    // In a turn of the questions: asks "Save changes?" when the project was
    // edited since the mark, then proceeds as guardUnsavedChanges() says, or
    // calls `keep` when the user keeps the project (Cancel, or a save that
    // did not happen).
    // Nothing happens for a request that a later one has given up.
    void guardThen(const Request& request, const EditMark& since, Proceed proceed, std::function<void()> keep = {});
    void askBeforeReplacing(const QuestionQueue::Turn& turn, const Request& request, const EditMark& since,
                            const Proceed& proceed, const std::function<void()>& keep);
    // A later request was made: the open under way and the question of an
    // earlier request go, unanswered.
    void giveUpEarlierRequests();
    void showOpenPanel(const Request& request, const EditMark& settled);
    void loadProject(const Request& request, const QUrl& url, const EditMark& settled);
    // Gives up the open under way, if any: its result will never land.
    void supersedeOpen();
    // Once the file is read: the document's own loading.
    void loadDocument(const std::shared_ptr<PendingOpen>& open);
    void finishOpen(const std::shared_ptr<PendingOpen>& open, const std::exception_ptr& error);
    void failOpen(const std::shared_ptr<PendingOpen>& open, const QString& description);
    // The loaded project of the open under way becomes the current one.
    void takeOpenedProject();
    void saveAsFor(const std::shared_ptr<VelkProjectBase>& project, const std::optional<QUrl>& file,
                   SaveCompletion done);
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

    // The open under way, if any: one at a time, the newest. It owns the
    // progress sheet while it reads and loads.
    std::shared_ptr<PendingOpen> open_;
    quint64 openCount_ = 0;
    QuestionQueue* questions_;
    ReplacementRequests* requests_;
    // The unsaved-changes question on screen, if any.
    std::shared_ptr<ShownQuestion> shownQuestion_;
    // The save whose panel is open, if any.
    std::shared_ptr<PendingSave> pendingSave_;
};
