#pragma once

#include "app/CutterProjectVM.h"
#include "cutter/model/CutterViewModel.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class ConvertingViewModel;
class CutterExportRuns;
class CutterItem;
class CutterVMHolder;

// The application's long-lived objects and the rules that keep them in step,
// without any window: the project controller of cutter projects, the cutter
// view model of its current project (made anew for every other job), the
// converter view model, the shared context and the selected tab. Made once at
// start-up, on the main thread; the window shows what it holds.
class ConverterApp : public QObject
{
    Q_OBJECT

public:
    enum Tab { converterTab = 0, cutterTab = 1 };

    // What the view models work with; tests put fakes in.
    struct Services
    {
        // Makes the converter's view model; one on the real tools when empty.
        std::function<ConvertingViewModel*(QObject* parent)> makeConverter;
        // Given to every cutter view model; empty members mean the real tools
        // and the system's audio output.
        CutterViewModel::Services cutter;
    };

    static const QString projectRecentsKey; // "cutter_project_recents"

    // Builds everything in the start-up order: the project controller (its
    // first, empty project; missing files dropped from its recent list; the
    // recent commands), the cutter view model of that project (its recent
    // list pruned, the new-project callback), the converter view model (its
    // recent list pruned), the shared context, then the three start-up lines
    // of the log.
    explicit ConverterApp(QObject* parent = nullptr);
    explicit ConverterApp(Services services, QObject* parent = nullptr);
    ~ConverterApp() override;

    CutterProjectVM* cutterProjectVM() const { return cutterProjectVM_; }
    // The cutter's exports under way, of every project.
    CutterExportRuns* cutterExportRuns() const { return cutterExportRuns_; }
    CutterVMHolder* cutterVMHolder() const { return cutterVMHolder_; }
    ConvertingViewModel* convertingVM() const { return convertingVM_; }

    // 0 the converter, 1 the cutter. Every assignment is announced and sets
    // the context's tab and the window title.
    int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    // Whether the log viewer is shown.
    bool presentingLog() const { return presentingLog_; }
    void setPresentingLog(bool presenting);

    // Called with every project the controller makes current: a project on
    // the job the cutter already works on changes nothing; any other stops
    // the old preview, then gives the cutter a new view model on its job.
    void rebuildCutterViewModel(const std::shared_ptr<CutterProject>& project);

    // A file opened in a cutter that already holds one: a new untitled
    // project with the item and the waveform becomes current, asking nothing
    // about the one it replaces. Nothing when the controller is gone.
    static void makeCutterProject(const std::shared_ptr<CutterItem>& item, const QList<float>& samples,
                                  CutterProjectVM* controller);
    // The cutter's request for that: when the project was edited after
    // `settled` (taken when the file began to be read), the unsaved-changes
    // question is asked again first (its answer comes through the event loop;
    // Cancel keeps the project and drops the file). Nothing when the
    // controller is gone.
    static void openAsCutterProject(const std::shared_ptr<CutterItem>& item, const QList<float>& samples,
                                    const VelkProjectVMBase::EditMark& settled,
                                    const ReplacementRequests::Request& request, CutterProjectVM* controller);

    // "App started at:" with the date and time, the system's release name and
    // version, the program's name and version.
    static QStringList startupLogLines(const QDateTime& now);

signals:
    void selectedTabChanged(int tab);
    void presentingLogChanged(bool presenting);

private:
    CutterViewModel* makeCutterViewModel(const std::shared_ptr<CutterProject>& project);
    void followProject();
    void onFileURLChanged();

    Services services_;
    CutterProjectVM* cutterProjectVM_ = nullptr;
    CutterExportRuns* cutterExportRuns_ = nullptr;
    ConvertingViewModel* convertingVM_ = nullptr;
    CutterVMHolder* cutterVMHolder_ = nullptr;
    // The project the cutter's view model works on, kept alive until that
    // model is gone.
    std::shared_ptr<CutterProject> cutterProject_;
    QMetaObject::Connection projectStateConnection_;
    int selectedTab_ = converterTab;
    bool presentingLog_ = false;
};
