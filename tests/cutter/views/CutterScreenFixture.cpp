#include "CutterScreenFixture.h"

#include "cutter/model/CutterProjectType.h"
#include "uikit/VelkPromptVM.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

void CutterScreenFixture::SetUp()
{
    halyard::test::settingsStore().clear();
    projects = std::make_unique<VelkProjectVM<CutterJob>>(QStringLiteral("cutter_project_recents"),
                                                          CutterProjectType::fileExtension,
                                                          [] { return std::make_unique<CutterJob>(); });
    CutterViewModelFixture::SetUp();
}

void CutterScreenFixture::TearDown()
{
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool CutterScreenFixture::dragEnters(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    return dragEnters(target, &data);
}

// Straight to the widget, as the desktop's drag would reach it: no drag is
// under way, so the application would not route these events itself.
bool CutterScreenFixture::dragEnters(QWidget* target, QMimeData* data)
{
    EXPECT_TRUE(target->acceptDrops());
    QDragEnterEvent event(target->rect().center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    static_cast<QObject*>(target)->event(&event);
    return event.isAccepted();
}

bool CutterScreenFixture::drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    dragEnters(target, &data);
    QDropEvent event(target->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    static_cast<QObject*>(target)->event(&event);
    return event.isAccepted();
}

void CutterScreenFixture::scriptUnreadableFile()
{
    for (int attempt = 0; attempt < 2; ++attempt)
        runner_.thenFail(VelkError::toolRunFailed(QStringLiteral("Invalid data found when processing input")));
}

void CutterScreenFixture::answerPrompt(VelkPromptResponse response)
{
    ASSERT_TRUE(promptShown());
    projects->savePromptVM()->respond(response);
}

bool CutterScreenFixture::promptShown() const
{
    return projects->savePromptVM()->isPresented();
}
