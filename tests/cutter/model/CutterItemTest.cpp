// The cutter's item: a new item's values, default labels, the editing
// operations with their selection rules, and the stored form.
#include "cutter/model/CutterItem.h"

#include "core/JsonCoding.h"
#include "cutter/model/SegmentLabels.h"
#include "support/StandInFileFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <limits>
#include <string_view>

namespace {

// Only the container name and the duration in seconds are filled in; the remaining fields keep
// their defaults. The duration is the part the tests rely on, since it comes back as the item's
// totalDuration and as the end time of a segment added later.
VelkMediaInfo lasting(double seconds)
{
    VelkMediaInfo info;
    info.format.formatName = QStringLiteral("wav");
    info.format.duration = seconds;
    return info;
}

// Gives each label a segment from 0 to 1 in list order, so duplicates and odd labels are possible.
// The list goes in through setSegments, which selects nothing; tests that need a selection must
// set one themselves, and the removal case with index -1 depends on that.
std::shared_ptr<CutterItem> itemWithLabels(const QStringList& labels, double duration = 60)
{
    const std::shared_ptr<CutterItem> item =
        CutterItem::create(QUrl::fromLocalFile("/music/take.wav"), lasting(duration));
    CutterSegmentList segments;
    for (const QString& label : labels)
        segments.append(CutterSegment::create(label, 0, 1));
    item->setSegments(segments);
    return item;
}

// Keeps the item's own order and repeats, so comparing the result with a QStringList checks
// position as well as content.
QStringList labelsOf(const CutterItem& item)
{
    QStringList labels;
    for (const auto& segment : item.segments())
        labels << segment->label();
    return labels;
}

TEST(CutterItem, ANewItemStartsEmptyWithTheDefaultFormat)
{
    const std::shared_ptr<CutterItem> item =
        CutterItem::create(QUrl::fromLocalFile("/music/live.set.wav"), lasting(12.5));
    EXPECT_EQ(item->displayTitle(), "live.set");
    EXPECT_EQ(item->displayDescription(), "live.set.wav");
    EXPECT_EQ(item->fileURL(), QUrl::fromLocalFile("/music/live.set.wav"));
    EXPECT_TRUE(item->segments().isEmpty());
    EXPECT_FALSE(item->hasSegments());
    // The id is an optional, so this asks for no value at all, which is different from holding a
    // null QUuid.
    EXPECT_FALSE(item->selectedSegmentID());
    EXPECT_EQ(item->selectedSegment(), nullptr);
    EXPECT_EQ(item->outputFormat(), VelkMediaFormat());
    // Comparing with a default-constructed format would still pass if the default itself changed;
    // the plain number pins it.
    EXPECT_EQ(item->outputFormat().bitrate, 320000);
    EXPECT_EQ(item->exportMode(), CutterExportMode::perSegment);
    EXPECT_EQ(item->state(), VelkTaskState::ready);
    EXPECT_EQ(item->progress(), 0.0f);
    EXPECT_EQ(item->totalDuration(), 12.5);
    // The same URL is used on purpose: ids differ per created item, not per file.
    EXPECT_NE(item->id(), CutterItem::create(item->fileURL(), lasting(1))->id());
}

// The cut is made at the last dot, so "song.final.mp3" gives "song.final". A name whose only dot
// is its first character, such as ".hidden", is kept whole rather than becoming an empty title.
TEST(CutterItem, TitleDropsOnlyTheLastExtension)
{
    const struct
    {
        const char* path;
        const char* title;
    } cases[] = {{"/a/song.final.mp3", "song.final"}, {"/a/song", "song"}, {"/a/.hidden", ".hidden"},
                 {"/a/Übung 3.flac", "Übung 3"}};
    for (const auto& c : cases)
        EXPECT_EQ(CutterItem::nameWithoutExtension(QUrl::fromLocalFile(QString::fromUtf8(c.path))),
                  QString::fromUtf8(c.title))
            << c.path;
}

struct Numbering
{
    QStringList labels;
    qint64 next;
};

// A label counts if it is a signed 64-bit integer, alone or after exactly "Segment " with one
// space; the result is the largest such number plus one, or 1 when no label counts. So "Segment 2"
// with "9" gives 10, and "Segment 07" gives 8. Negative numbers are not raised to zero: "Segment
// -5" alone gives -4.
TEST(CutterItem, NextSegmentNumberFollowsTheLargestNumberedLabel)
{
    const Numbering cases[] = {
        {{"Segment 1", "Segment 4", "Intro"}, 5},
        {{}, 1},
        {{"Segment 2", "9"}, 10},
        {{"Segment -5"}, -4},
        {{"Segment x", "Segment "}, 1},
        {{"Segment 07"}, 8},
        {{"+12"}, 13},
        {{"Segment  3", "Segment 3 ", "segment 3", "3.0", "--3", "Segment +"}, 1},
        {{"Segment 9223372036854775807"}, std::numeric_limits<qint64>::max()},
        {{"Segment 9223372036854775808", "Segment -9223372036854775808"}, std::numeric_limits<qint64>::min() + 1},
        {{"99999999999999999999", "Segment 6"}, 7},
    };
    // The limits are covered too. The largest qint64 stays as it is instead of wrapping round,
    // while a number beyond the range is treated as no number: 99999999999999999999 is passed
    // over, and "Segment 6" beside it gives 7.
    for (const Numbering& c : cases)
        EXPECT_EQ(itemWithLabels(c.labels)->nextSegmentNumber(), c.next) << c.labels.join(" | ").toStdString();
}

// The new label comes from the numbering rule: "Segment 1" and "Intro" lead to "Segment 2",
// although it is the third segment.
TEST(CutterItem, AddingASegmentCoversTheWholeFileAndSelectsIt)
{
    const std::shared_ptr<CutterItem> item = itemWithLabels({"Segment 1", "Intro"}, 42.0);
    QStringList heard;
    QObject::connect(item.get(), &CutterItem::segmentsChanged, [&] { heard << "segments"; });
    QObject::connect(item.get(), &CutterItem::selectedSegmentIDChanged, [&] { heard << "selection"; });
    item->addingSegment();
    // The list must be announced before the selection, so that whoever reacts to the new selection
    // already finds the segment it names.
    EXPECT_EQ(heard, (QStringList{"segments", "selection"}));
    EXPECT_EQ(labelsOf(*item), (QStringList{"Segment 1", "Intro", "Segment 2"}));
    const std::shared_ptr<CutterSegment> added = item->segments().last();
    EXPECT_EQ(item->selectedSegment(), added);
    EXPECT_EQ(added->startTime(), 0.0);
    EXPECT_EQ(added->endTime(), 42.0);

    // A file of zero length still gets its segment, with start and end both at 0.
    const std::shared_ptr<CutterItem> silent = itemWithLabels({}, 0.0);
    silent->addingSegment();
    EXPECT_EQ(silent->segments().first()->endTime(), 0.0);
}

struct Removal
{
    const char* name;
    int selected; // index into A, B, C; -1 for none
    int removed;
    int expectedSelection; // index into A, B, C; -1 for none
};

// Removing the selected segment passes the selection to its next neighbour, or to the previous one
// if it was last: with A, B, C, removing a selected B leaves C selected, and removing a selected C
// leaves B. Removing any other segment leaves the selection alone.
TEST(CutterItem, RemovingASegmentMovesTheSelectionFirst)
{
    const Removal cases[] = {
        {"selected middle selects the next", 1, 1, 2},
        {"selected last selects the one before", 2, 2, 1},
        {"selected first selects the next", 0, 0, 1},
        {"unselected keeps the selection", 0, 2, 0},
        {"nothing selected stays so", -1, 1, -1},
    };
    for (const Removal& c : cases) {
        const std::shared_ptr<CutterItem> item = itemWithLabels({"A", "B", "C"});
        // This copy of the list shares ownership, so the removed segment stays alive and can still
        // be compared after the item has dropped it.
        const CutterSegmentList all = item->segments();
        if (c.selected >= 0)
            item->setSelectedSegmentID(all[c.selected]->id());
        // The new selection is announced while the segment is still listed.
        qsizetype listedAtSelection = -1;
        // Connected after the initial selection is made, so that one isn't recorded. A value still
        // at -1 afterwards means that the removal announced no selection, and 3 means that it did
        // so with the old list in place.
        QObject::connect(item.get(), &CutterItem::selectedSegmentIDChanged,
                         [&] { listedAtSelection = item->segments().size(); });
        item->removingSegment(*all[c.removed]);
        EXPECT_EQ(item->segments().size(), 2) << c.name;
        EXPECT_FALSE(item->segments().contains(all[c.removed])) << c.name;
        const std::optional<QUuid> expected =
            c.expectedSelection >= 0 ? std::optional<QUuid>(all[c.expectedSelection]->id()) : std::nullopt;
        EXPECT_EQ(item->selectedSegmentID(), expected) << c.name;
        if (c.selected == c.removed)
            EXPECT_EQ(listedAtSelection, 3) << c.name;
        else
            EXPECT_EQ(listedAtSelection, -1) << c.name << ": the selection was announced";
    }
}

// With no neighbour on either side the selection has nowhere to move, so it must become empty
// rather than keep the id of a removed segment.
TEST(CutterItem, RemovingTheOnlySegmentClearsTheSelection)
{
    const std::shared_ptr<CutterItem> item = itemWithLabels({});
    item->addingSegment();
    item->removingSegment(*item->segments().first());
    EXPECT_TRUE(item->segments().isEmpty());
    EXPECT_FALSE(item->selectedSegmentID());
}

// The stranger has the same label and times as the first segment but an id of its own, so a match
// by content would wrongly remove "A". The list signal is sent once even though nothing was taken
// out.
TEST(CutterItem, RemovingAnUnknownSegmentStillAnnouncesTheList)
{
    const std::shared_ptr<CutterItem> item = itemWithLabels({"A", "B"});
    int announced = 0;
    QObject::connect(item.get(), &CutterItem::segmentsChanged, [&] { ++announced; });
    const std::shared_ptr<CutterSegment> stranger = CutterSegment::create("A", 0, 1);
    item->removingSegment(*stranger);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(labelsOf(*item), (QStringList{"A", "B"}));
}

TEST(CutterItem, WholeListOperationsAndTheirSelection)
{
    const std::shared_ptr<CutterItem> item = itemWithLabels({"A", "B", "C"});
    const CutterSegmentList all = item->segments();

    // An empty list leaves no selection; the full list put in next selects its first segment,
    // although nothing was selected before.
    item->replacingSegments({});
    EXPECT_FALSE(item->selectedSegmentID());
    item->replacingSegments(all);
    EXPECT_EQ(item->selectedSegment(), all[0]);

    // Reordering without the selected segment keeps the id, which then names none.
    item->setSelectedSegmentID(all[1]->id());
    // The list handed over is taken as the new list, not checked for being a permutation: B is
    // missing here and is dropped.
    item->withSegmentsReordered({all[2], all[0]});
    EXPECT_EQ(item->selectedSegmentID(), all[1]->id());
    EXPECT_EQ(item->selectedSegment(), nullptr);

    // The selected id names no listed segment at this point, and clearing the list must still
    // remove it.
    item->removingAllSegments();
    EXPECT_TRUE(item->segments().isEmpty());
    EXPECT_FALSE(item->selectedSegmentID());
}

// Whoever follows an item's segments through the item hears of an edit of
// each segment in its list once, and of no other, whatever the list went
// through: only the segments a new list adds are connected, only those it
// drops let go.
TEST(CutterItem, AnEditOfEverySegmentInTheListAndOfNoOtherIsPassedOn)
{
    const std::shared_ptr<CutterItem> item = itemWithLabels({"A", "B", "C", "D"});
    const CutterSegmentList first = item->segments();
    const std::shared_ptr<CutterSegment> outsider = CutterSegment::create("E", 0, 1);
    struct Step
    {
        const char* name;
        std::function<CutterSegmentList()> list;
    };
    const Step steps[] = {
        {"as made", [&] { return first; }},
        {"one added at the end", [&] { return first + CutterSegmentList{outsider}; }},
        {"one taken from the middle", [&] { return CutterSegmentList{first[0], first[1], first[3], outsider}; }},
        {"reordered", [&] { return CutterSegmentList{outsider, first[3], first[0], first[1]}; }},
        {"one standing twice", [&] { return CutterSegmentList{first[2], first[2], first[0]}; }},
        {"emptied", [] { return CutterSegmentList(); }},
        {"all back", [&] { return first + CutterSegmentList{outsider}; }},
    };
    QList<const CutterSegment*> heard;
    QObject::connect(item.get(), &CutterItem::segmentChanged, [&heard](const CutterSegment* segment) { heard << segment; });
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The first step leaves the item untouched, so it tests the connections made when the
        // helper filled the list.
        if (std::string_view(step.name) != "as made")
            item->setSegments(step.list());
        const CutterSegmentList list = item->segments();
        // The loop runs over all five segments, not just the listed ones, so that a dropped
        // segment that is still connected shows up as an unexpected signal.
        for (const std::shared_ptr<CutterSegment>& segment : first + CutterSegmentList{outsider}) {
            heard.clear();
            // From the second step on the volume is already 0.5, so this also relies on the setter
            // announcing a value equal to the old one.
            segment->setVolume(0.5);
            const qsizetype expected = list.contains(segment) ? 1 : 0;
            EXPECT_EQ(heard.size(), expected) << segment->label().toStdString();
            // Together with the size check this proves that the one signal heard names the edited
            // segment and not another.
            EXPECT_EQ(heard.count(segment.get()), expected) << segment->label().toStdString();
        }
    }
}

TEST(CutterItem, UpdatingASegmentReplacesTheOneWithItsId)
{
    const std::shared_ptr<CutterItem> item = itemWithLabels({"A", "B"});
    // Going through the stored form yields a separate object with the same id, which create could
    // not do because it gives out a new one.
    QJsonObject json = item->segments()[1]->toJson().toObject();
    json.insert("label", "B edited");
    const std::shared_ptr<CutterSegment> edited = CutterSegment::fromJson(json);
    item->withSegmentUpdated(edited);
    // This compares pointers: the item takes over the very object it was given, in the old one's
    // place, rather than copying its values.
    EXPECT_EQ(item->segments()[1], edited);
    EXPECT_EQ(labelsOf(*item), (QStringList{"A", "B edited"}));

    int announced = 0;
    QObject::connect(item.get(), &CutterItem::changed, [&] { ++announced; });
    // An id that isn't in the list adds nothing and sends no signal.
    item->withSegmentUpdated(CutterSegment::create("C", 0, 1));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(labelsOf(*item), (QStringList{"A", "B edited"}));
}

// Members are initialised in the order they are declared, so folder_ has to stand before file_,
// which takes its URL from it.
class StoredItem : public ::testing::Test
{
protected:
    halyard::test::StandInFileFolder folder_{QStringLiteral("take.wav")};
    QUrl file_ = folder_.url();
};

TEST_F(StoredItem, WrittenAndReadBackKeepsWhatTheUserDecided)
{
    const std::shared_ptr<CutterItem> item = CutterItem::create(file_, lasting(30));
    item->addingSegment();
    item->addingSegment();
    item->segments()[0]->setLabel("Intro");
    item->segments()[1]->setFadeIn(true);
    VelkMediaFormat flac;
    flac.formatID = VelkFormatID::flac_f;
    flac.codecID = VelkCodecID::flac;
    item->setOutputFormat(flac);
    item->setExportMode(CutterExportMode::merged);
    // Adding selected the second segment; moving the selection to the first makes sure that the
    // reader restores what was stored.
    item->setSelectedSegmentID(item->segments()[0]->id());
    // Set away from zero to show that progress is not stored: it has no key below and reads back
    // as 0.
    item->setProgress(0.5f);
    item->setDisplayTitle("Renamed");

    const QJsonObject json = item->toJson().toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. The file's URL
    // has no key of its own.
    EXPECT_EQ(json.keys(), (QStringList{"bookmark", "displayTitle", "exportMode", "id", "mediaInfo", "outputFormat",
                                        "segments", "selectedSegmentID"}));
    const std::shared_ptr<CutterItem> read = CutterItem::fromJson(json);
    EXPECT_EQ(read->id(), item->id());
    EXPECT_EQ(read->fileURL(), file_);
    EXPECT_EQ(read->displayTitle(), "Renamed");
    EXPECT_EQ(read->mediaInfo(), item->mediaInfo());
    ASSERT_EQ(read->segments().size(), 2);
    EXPECT_EQ(read->segments()[0]->toJson(), item->segments()[0]->toJson());
    EXPECT_EQ(read->segments()[1]->toJson(), item->segments()[1]->toJson());
    EXPECT_EQ(read->outputFormat(), flac);
    EXPECT_EQ(read->exportMode(), CutterExportMode::merged);
    EXPECT_EQ(read->selectedSegment(), read->segments()[0]);
    EXPECT_EQ(read->state(), VelkTaskState::ready);
    EXPECT_EQ(read->progress(), 0.0f);
    EXPECT_TRUE(read->bookmark()->isAccessing());
}

// A missing key and a null both mean no selection. A well-formed id that matches no segment is
// kept as it is, so selectedSegmentID has a value while selectedSegment is null.
TEST_F(StoredItem, SelectionMayBeAbsentNullOrNameNoSegment)
{
    const std::shared_ptr<CutterItem> item = CutterItem::create(file_, lasting(30));
    item->addingSegment();
    QJsonObject json = item->toJson().toObject();

    json.remove("selectedSegmentID");
    EXPECT_FALSE(CutterItem::fromJson(json)->selectedSegmentID());
    json.insert("selectedSegmentID", QJsonValue::Null);
    EXPECT_FALSE(CutterItem::fromJson(json)->selectedSegmentID());
    const QString elsewhere = QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    json.insert("selectedSegmentID", elsewhere);
    const std::shared_ptr<CutterItem> read = CutterItem::fromJson(json);
    EXPECT_EQ(read->selectedSegmentID(), QUuid::fromString(elsewhere));
    EXPECT_EQ(read->selectedSegment(), nullptr);
}

TEST_F(StoredItem, AnyBadPartFailsTheReading)
{
    const std::shared_ptr<CutterItem> item = CutterItem::create(file_, lasting(30));
    item->addingSegment();
    const QJsonObject good = item->toJson().toObject();
    // Without this check the cases below could all throw because of some fault in the shared
    // starting object.
    ASSERT_NO_THROW(CutterItem::fromJson(good));

    // Changes one key in a fresh copy, so each case has a single bad part. An undefined value
    // stands for removing the key.
    const auto with = [&](const QString& key, const QJsonValue& value) {
        QJsonObject json = good;
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        return json;
    };
    QJsonArray badSegments{QJsonObject{{"id", "not-a-uuid"}, {"label", "x"}, {"startTime", 0}, {"endTime", 1}}};
    // Some of these are near misses: QUuid itself would parse an id in braces, but the reader
    // refuses it, and "Merged" fails because of its capital letter. A bad segment inside the list
    // fails the whole item instead of being skipped.
    const QJsonObject cases[] = {
        with("id", "{" + good.value("id").toString() + "}"),
        with("segments", QJsonValue::Undefined),
        with("segments", badSegments),
        with("exportMode", "Merged"),
        with("displayTitle", 5),
        with("outputFormat", QJsonValue::Undefined),
        with("mediaInfo", "wav"),
        with("selectedSegmentID", "first"),
        with("bookmark", QJsonObject{{"bookmarkData", ""}, {"url", "https://example.com/take.wav"}}),
    };
    // The cases have no names, so the JSON text is printed to tell which one was accepted.
    for (const QJsonObject& json : cases)
        EXPECT_THROW(CutterItem::fromJson(json), JsonDecodingError) << Json::toText(json).toStdString();
}

} // namespace
