// Shared main of every test binary. CTest's test discovery runs the binaries
// without the environment CTest gives the tests, so the headless platform is
// chosen here as well.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtGlobal>

#ifdef HALYARD_TEST_WITH_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QCoreApplication;
#endif

#include "support/TestEnvironment.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("HalyardTests"));
    TestApplication::setApplicationName(QStringLiteral("HalyardTests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new halyard::test::IsolatedEnvironment);
    return RUN_ALL_TESTS();
}
