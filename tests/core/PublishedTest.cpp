/*
 * Checks the Published helpers on a small QObject: set() assigns a member and emits the signal it
 * is given, and setAndAnnounceChange() emits the owner's changed() after that. Panel is defined in
 * a source file, so its generated moc code has to be included at the end.
 */
#include "core/Published.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace {

class Panel : public QObject
{
    Q_OBJECT

public:
    // Public because the tests hand these members to Published by reference.
    QString title_;
    int count_ = 0;

signals:
    void titleChanged(const QString& title);
    void countChanged();
    void changed();
};

class TitledPanel : public Panel
{
    Q_OBJECT
};

TEST(Published, EveryAssignmentIsAnnouncedWithTheNewValueChangedOrNot)
{
    Panel panel;
    QSignalSpy titles(&panel, &Panel::titleChanged);
    QSignalSpy counts(&panel, &Panel::countChanged);
    QSignalSpy changes(&panel, &Panel::changed);

    Published::set(&panel, panel.title_, QStringLiteral("Mix"), &Panel::titleChanged);
    // Repeats the value already held, yet a second announcement is expected.
    Published::set(&panel, panel.title_, QStringLiteral("Mix"), &Panel::titleChanged);
    Published::set(&panel, panel.count_, 3, &Panel::countChanged);

    EXPECT_EQ(panel.title_, QStringLiteral("Mix"));
    // Stops the test here if the count is wrong, since the next check reads the second emission.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.at(1).at(0).toString(), QStringLiteral("Mix"));
    EXPECT_EQ(panel.count_, 3);
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(changes.size(), 0) << "set() leaves the object-wide signal alone";
}

TEST(Published, TheObjectWideChangeFollowsThePropertysOwnSignal)
{
    TitledPanel panel;
    QStringList heard;
    QObject::connect(&panel, &Panel::titleChanged, [&](const QString& title) {
        EXPECT_EQ(panel.title_, title) << "assigned before it is announced";
        heard << QStringLiteral("title");
    });
    QObject::connect(&panel, &Panel::changed, [&] { heard << QStringLiteral("changed"); });

    // A signal of a base class serves the derived owner.
    Published::setAndAnnounceChange(&panel, panel.title_, QStringLiteral("Take"), &Panel::titleChanged);
    // The unchanged value has to produce the second "title", "changed" pair in the list below.
    Published::setAndAnnounceChange(&panel, panel.title_, QStringLiteral("Take"), &Panel::titleChanged);

    EXPECT_EQ(heard, QStringList({"title", "changed", "title", "changed"}));
}

} // namespace

#include "PublishedTest.moc"
