/*
 * Puts the cutter's root view on top of a view model and a project controller for each test, and
 * turns drags, queued deletions and prompt answers into plain calls. The controller is made before
 * the base fixture's set-up because modelJob() reaches through it to the current document.
 * Teardown runs the other way: the view, its queued deletions, the base fixture, then the
 * controller.
 */
#include "CutterScreenFixture.h"

#include "cutter/model/CutterProjectType.h"
#include "uikit/VelkPromptVM.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

void CutterScreenFixture::SetUp()
{
    // Emptied before the controller exists, so it cannot start with recents left by an earlier
    // test.
    halyard::test::settingsStore().clear();
    projects = std::make_unique<VelkProjectVM<CutterJob>>(QStringLiteral("cutter_project_recents"),
                                                          CutterProjectType::fileExtension,
                                                          [] { return std::make_unique<CutterJob>(); });
    CutterViewModelFixture::SetUp();
}

void CutterScreenFixture::TearDown()
{
    // The view holds plain pointers to the view model and the controller, so it goes first.
    // settle() then finishes deferred deletions while both are still alive.
    view.reset();
    settle();
    CutterViewModelFixture::TearDown();
    projects.reset();
}

CutterView* CutterScreenFixture::showView()
{
    view = std::make_unique<CutterView>(vm_.get(), projects.get());
    view->resize(1200, 700);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view.get();
}

CutterEditorView* CutterScreenFixture::editor() const
{
    return view ? view->editor() : nullptr;
}

void CutterScreenFixture::settle()
{
    // processEvents() alone does not carry out deleteLater() here, so those events are sent
    // explicitly, for every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool CutterScreenFixture::dragEnters(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    return dragEnters(target, &data);
}

// Through the application, which hands a drag to the widget under it or the
// nearest one above that takes drops. Each drag ends (dropped or left), so
// that no drag target outlives its test.
bool CutterScreenFixture::dragEnters(QWidget* target, QMimeData* data)
{
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so a true result means that a widget accepted the drag.
    enter.ignore();
    QCoreApplication::sendEvent(target, &enter);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target, &leave);
    return enter.isAccepted();
}

bool CutterScreenFixture::drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    // The enter has to come first: the application gives a drop to the widget that accepted the
    // enter, so a refused enter makes this return false.
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(target->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QUrl CutterScreenFixture::saveProject(const QString& name)
{
    const QUrl url = QUrl::fromLocalFile(path(name));
    // A separate controller with its own recents key leaves the fixture's open project and recents
    // list untouched.
    VelkProjectVM<CutterJob> other(QStringLiteral("other_recents"), CutterProjectType::fileExtension,
                                   [] { return std::make_unique<CutterJob>(); });
    other.saveTo(url);
    return url;
}

void CutterScreenFixture::scriptUnreadableFile()
{
    for (int attempt = 0; attempt < 2; ++attempt)
        runner_.thenFail(VelkError::toolRunFailed(QStringLiteral("Invalid data found when processing input")));
}

void CutterScreenFixture::answerPrompt(VelkPromptResponse response)
{
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(promptShown());
    projects->savePromptVM()->respond(response);
}

bool CutterScreenFixture::promptShown() const
{
    return projects->savePromptVM()->isPresented();
}
