/*
 * Exercises VelkList, an observable list of items with a selection kept as a set of ids, undo
 * support, JSON encoding and lookups by id and by file. Rows go in through the list's methods;
 * signal spies then count the announcements, an undo manager shows which changes became steps, and
 * a step is run to see what it restores. Items and selection are separate states, so an id can
 * stay selected after its item is gone. The later tests use rows that count how they are used, and
 * random changes checked against a plain scan, to hold the lookups to both speed and correctness.
 */
#include "core/VelkList.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QRandomGenerator>

#include <functional>
#include <memory>

namespace {

// A row as small as a conformer can be: identity, title and file.
struct Row final : VelkItem
{
    QUuid uuid;
    QString title;
    QUrl url;

    Row(QUuid uuid, QString title, QUrl url)
        : uuid(uuid)
        , title(std::move(title))
        , url(std::move(url))
    {
    }

    // Each call draws a new id, so two rows made from one name share title and file but are
    // different items.
    static Row make(const QString& name)
    {
        return Row(QUuid::createUuid(), name, QUrl::fromLocalFile(QStringLiteral("/music/") + name + QStringLiteral(".mp3")));
    }
    // Keeps id and file and changes the title, which gives a row that matches by identity but is
    // not equal. Many tests use it to tell the two kinds of comparison apart.
    Row renamed(const QString& newTitle) const { return Row(uuid, newTitle, url); }

    QUuid id() const override { return uuid; }
    QString displayTitle() const override { return title; }
    QUrl fileURL() const override { return url; }

    // Compares all three fields, unlike the lookups by id or by file, which look at one.
    friend bool operator==(const Row& a, const Row& b)
    {
        return a.uuid == b.uuid && a.title == b.title && a.url == b.url;
    }

    static constexpr const char* typeName = "Row";
    QJsonValue toJson() const
    {
        return QJsonObject{{"id", UuidText::toText(uuid)}, {"title", title}, {"url", Json::url(url)}};
    }
    // Each of the three keys is required, and the id goes through UuidText, so a row lacking one
    // makes the decoding of the whole list fail.
    static Row fromJson(const QJsonValue& json)
    {
        const QJsonObject object = Json::asObject(json);
        return Row(UuidText::fromText(Json::requireString(object, "id"), "id"), Json::requireString(object, "title"),
                   Json::requireUrl(object, "url"));
    }
};

using RowList = VelkList<Row>;

QStringList titles(const QList<Row>& rows)
{
    QStringList result;
    for (const Row& row : rows)
        result.append(row.title);
    return result;
}

QStringList titles(const RowList& list)
{
    return titles(list.items());
}

// A list holding a, b, c, with both signals watched and an undo manager on
// request.
struct ListTest : ::testing::Test
{
    Row a = Row::make("a");
    Row b = Row::make("b");
    Row c = Row::make("c");
    RowList list;
    // Declared after the list and so destroyed before it; the list must cope with its manager
    // going away first.
    VelkUndoManager undo;
    std::unique_ptr<QSignalSpy> itemsSpy;
    std::unique_ptr<QSignalSpy> selectionSpy;

    void SetUp() override
    {
        list.setItems({a, b, c});
        watch();
    }
    // New spies start counting at zero, so a test calls this again after its preparations to leave
    // them out of the counts.
    void watch()
    {
        itemsSpy = std::make_unique<QSignalSpy>(&list, &VelkListBase::itemsChanged);
        selectionSpy = std::make_unique<QSignalSpy>(&list, &VelkListBase::selectionChanged);
    }
    // Attached on request only, so that changes made while setting up a test register no steps.
    void attachUndo() { list.setUndoManager(&undo); }
};

// --- The item protocol --------------------------------------------------------

TEST(VelkItem, DefaultsAndFileNameParts)
{
    struct Case { const char* path; const char* name; const char* extension; };
    // The extension is what follows the last dot, with its letter case kept. A dot at the very
    // start or the very end gives none, so ".hidden" and "name." both have an empty extension.
    const Case cases[] = {
        {"/music/Song.mp3", "Song.mp3", "mp3"},
        {"/music/archive.tar.gz", "archive.tar.gz", "gz"},
        {"/music/README", "README", ""},
        {"/music/.hidden", ".hidden", ""},
        {"/music/name.", "name.", ""},
        {"/music/Album 1/Track one.FLAC", "Track one.FLAC", "FLAC"},
    };
    for (const Case& c : cases) {
        const Row row(QUuid::createUuid(), "t", QUrl::fromLocalFile(QString::fromUtf8(c.path)));
        EXPECT_EQ(row.fileName(), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(row.fileExtension(), QString::fromUtf8(c.extension)) << c.path;
        EXPECT_EQ(row.displayDescription(), row.fileName()) << c.path;
        EXPECT_EQ(row.displaySubtitle(), QString()) << c.path;
    }
}

// --- Lookups ------------------------------------------------------------------

TEST_F(ListTest, LookupsTakeTheFirstMatchAndRejectOutOfRangePositions)
{
    const Row a2 = a.renamed("a2"); // same id and file, not equal
    list.append(a2);

    // The list is now a, b, c, a2, where the first and last share id and file. Both lookups must
    // return the earlier one.
    EXPECT_EQ(list.item(a.uuid)->title, "a");
    EXPECT_EQ(list.item(a.url)->title, "a");
    // The row passed is a2, which stands at position 3, but the search goes by id and stops at a,
    // position 0.
    EXPECT_EQ(list.indexOf(a2), 0);
    EXPECT_EQ(list.indexOf(c.uuid), 2);
    EXPECT_FALSE(list.indexOf(QUuid::createUuid()));
    EXPECT_FALSE(list.item(QUrl::fromLocalFile("/nowhere.mp3")));

    EXPECT_TRUE(list.contains(a2));
    const Row stranger = b.renamed("b2");
    EXPECT_FALSE(list.contains(stranger)); // equality
    EXPECT_TRUE(list.exists(stranger));    // identity
    EXPECT_TRUE(list.exists(b.url));

    // The list holds four rows, so its count, 4, is the first position past the end. It is turned
    // away like -1, with an empty result.
    for (qsizetype position : {qsizetype(-1), list.count(), qsizetype(100)})
        EXPECT_FALSE(list.itemAt(position)) << position;
    EXPECT_EQ(list.itemAt(list.count() - 1)->title, "a2");
    EXPECT_EQ(titles(list.filter([](const Row& r) { return r.title.startsWith('a'); })), QStringList({"a", "a2"}));
}

// --- Changes of the items ---------------------------------------------------------

struct ChangeCase
{
    const char* name;
    std::function<void(ListTest&)> change;
    QStringList expected;
    bool registersUndo;
};

// GoogleTest finds this by its name and argument type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ItemChanges : public ListTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ItemChanges, ChangeAssignsOnceAndRegistersOnlyWhenSomethingChanged)
{
    // The list starts as a, b, c, a (a present twice).
    list.append(a);
    // The duplicate is appended before the undo manager and the new spies come in, so only the
    // change under test is counted.
    attachUndo();
    watch();
    GetParam().change(*this);

    EXPECT_EQ(titles(list), GetParam().expected);
    const bool changed = GetParam().registersUndo;
    // A change is announced once however many rows it touches, and a call that alters nothing
    // gives neither a signal nor a step.
    EXPECT_EQ(itemsSpy->count(), changed ? 1 : 0);
    EXPECT_EQ(selectionSpy->count(), 0);
    EXPECT_EQ(undo.canUndo(), changed);

    // The titles are sorted because some steps put rows back at the end and not where they were;
    // only which rows return, and how often, is common to them all.
    if (changed) { // and the step restores the multiset of items
        undo.undo();
        QStringList restored = titles(list);
        restored.sort();
        EXPECT_EQ(restored, QStringList({"a", "a", "b", "c"}));
    }
}

// The starting list has four rows, so 4 is a valid place to insert, behind the last row, but not a
// place to remove from. Removal by item takes the first row with the id, removal by id or file
// takes every match, and removeItems wants whole equal rows, so a renamed copy removes nothing.
const ChangeCase changeCases[] = {
    {"AppendAtTheEnd", [](ListTest& f) { f.list.append(f.b); }, {"a", "b", "c", "a", "b"}, true},
    {"AppendSeveral", [](ListTest& f) { f.list.append(QList<Row>{f.c, f.b}); }, {"a", "b", "c", "a", "c", "b"}, true},
    {"InsertAtFront", [](ListTest& f) { f.list.insert(f.c, 0); }, {"c", "a", "b", "c", "a"}, true},
    {"InsertAtCount", [](ListTest& f) { f.list.insert(f.c, 4); }, {"a", "b", "c", "a", "c"}, true},
    {"RemoveTakesOnlyTheFirstWithTheId", [](ListTest& f) { f.list.remove(f.a); }, {"b", "c", "a"}, true},
    {"RemoveOfAnAbsentIdDoesNothing", [](ListTest& f) { f.list.remove(Row::make("x")); }, {"a", "b", "c", "a"}, false},
    {"RemoveByIdTakesEveryOccurrence", [](ListTest& f) { f.list.remove(f.a.uuid); }, {"b", "c"}, true},
    {"RemoveByAbsentId", [](ListTest& f) { f.list.remove(QUuid::createUuid()); }, {"a", "b", "c", "a"}, false},
    {"RemoveByUrl", [](ListTest& f) { f.list.remove(f.a.url); }, {"b", "c"}, true},
    {"RemoveItemsTakesEveryOccurrenceAndIgnoresAbsentOnes",
     [](ListTest& f) { f.list.removeItems({Row::make("x"), f.a, f.c}); }, {"b"}, true},
    {"RemoveItemsComparesWholeItems", [](ListTest& f) { f.list.removeItems({f.a.renamed("other")}); },
     {"a", "b", "c", "a"}, false},
    {"RemoveItemsOfNothing", [](ListTest& f) { f.list.removeItems({}); }, {"a", "b", "c", "a"}, false},
    {"RemoveAllWhere", [](ListTest& f) { f.list.removeAll([](const Row& r) { return r.title != "b"; }); }, {"b"}, true},
    {"RemoveAllWhereNothingMatches", [](ListTest& f) { f.list.removeAll([](const Row&) { return false; }); },
     {"a", "b", "c", "a"}, false},
    {"RemoveAtFirst", [](ListTest& f) { f.list.removeAt(0); }, {"b", "c", "a"}, true},
    {"RemoveAtMinusOne", [](ListTest& f) { f.list.removeAt(-1); }, {"a", "b", "c", "a"}, false},
    {"RemoveAtCount", [](ListTest& f) { f.list.removeAt(4); }, {"a", "b", "c", "a"}, false},
    {"RemoveLast", [](ListTest& f) { f.list.removeLast(); }, {"a", "b", "c"}, true},
    {"UpdateReplacesTheFirstWithTheId", [](ListTest& f) { f.list.update(f.a.renamed("A")); }, {"A", "b", "c", "a"}, true},
    {"UpdateOfAnAbsentId", [](ListTest& f) { f.list.update(Row::make("x")); }, {"a", "b", "c", "a"}, false},
};

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(VelkList, ItemChanges, ::testing::ValuesIn(changeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(ListTest, RemoveLastOfAnEmptyListDoesNothing)
{
    list.setItems({});
    attachUndo();
    watch();
    list.removeLast();
    EXPECT_EQ(itemsSpy->count(), 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ListTest, SetItemsAnnouncesEvenAnUnchangedValue)
{
    attachUndo();
    // These two setters assign without comparing and without registering a step, so the same value
    // is announced once more. Other methods hold back the signal when nothing changes.
    list.setItems(list.items());
    list.setSelectionValue(list.selection());
    EXPECT_EQ(itemsSpy->count(), 1);
    EXPECT_EQ(selectionSpy->count(), 1);
    EXPECT_FALSE(undo.canUndo());
}

// --- Selection ----------------------------------------------------------------------

TEST_F(ListTest, SelectAndToggleIgnoreItemsTheListDoesNotHave)
{
    const Row stranger = Row::make("x");
    list.select(stranger);
    list.toggle(stranger);
    list.deselect(b); // not selected
    EXPECT_TRUE(list.selectionEmpty());
    EXPECT_EQ(selectionSpy->count(), 0);

    list.toggle(b);
    EXPECT_EQ(list.selection(), QSet<QUuid>{b.uuid});
    // Selecting an id that is already selected is no change, so the count stays at 1 until the
    // second toggle takes it out.
    list.select(b); // already there
    EXPECT_EQ(selectionSpy->count(), 1);
    list.toggle(b);
    EXPECT_TRUE(list.selectionEmpty());
    EXPECT_EQ(selectionSpy->count(), 2);
}

TEST_F(ListTest, SetSelectionKeepsOnlyKnownIdsAndAssignsOnlyOnChange)
{
    const QUuid unknown = QUuid::createUuid();
    // The unknown id is dropped before the comparison with the present selection. The set that is
    // compared is therefore just a, and passing the same two ids again announces nothing.
    list.setSelection(QSet<QUuid>{a.uuid, unknown});
    EXPECT_EQ(list.selection(), QSet<QUuid>{a.uuid});
    EXPECT_EQ(selectionSpy->count(), 1);

    list.setSelection(QSet<QUuid>{a.uuid, unknown}); // same result
    EXPECT_EQ(selectionSpy->count(), 1);

    // Nothing is left after dropping the unknown id, so this counts as a change from a to empty.
    // Repeating it compares empty with empty and stays silent.
    list.setSelection(QSet<QUuid>{unknown}); // none present: empties
    EXPECT_TRUE(list.selectionEmpty());
    EXPECT_EQ(selectionSpy->count(), 2);
    list.setSelection(QSet<QUuid>{unknown}); // already empty
    EXPECT_EQ(selectionSpy->count(), 2);

    list.setSelection(b);
    list.setSelection(Row::make("x")); // an item not in the list clears
    EXPECT_TRUE(list.selectionEmpty());
    list.selectAll();
    EXPECT_EQ(list.selection(), (QSet<QUuid>{a.uuid, b.uuid, c.uuid}));
    list.clearSelection();
    EXPECT_TRUE(list.selectionEmpty());
}

TEST_F(ListTest, RemovingASelectedItemLeavesAStaleId)
{
    // Removing items does not touch the selection. After both removals the set still holds two
    // ids, so selectionEmpty() is false while selectedItems(), which gives only rows still in the
    // list, is empty.
    list.setSelection(QSet<QUuid>{a.uuid, b.uuid});
    list.remove(a);
    EXPECT_EQ(titles(list.selectedItems()), QStringList({"b"}));
    list.remove(b);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_FALSE(list.selectionEmpty());
}

TEST_F(ListTest, RemoveSelectedWithOnlyStaleIdsChangesNothing)
{
    list.setSelection(a);
    list.remove(a);
    attachUndo();
    watch();
    // The selected id has no row any more. The call then does nothing at all, so it does not clear
    // the leftover id either.
    list.removeSelected();
    EXPECT_EQ(list.selection(), QSet<QUuid>{a.uuid});
    EXPECT_EQ(titles(list), QStringList({"b", "c"}));
    EXPECT_EQ(itemsSpy->count(), 0);
    EXPECT_EQ(selectionSpy->count(), 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ListTest, RemoveSelectedEmptiesTheSelectionFirstThenTheItems)
{
    // The id of a now occurs twice, and selecting it once removes both rows, leaving only b.
    list.append(a);
    list.setSelection(QSet<QUuid>{a.uuid, c.uuid});
    watch();
    QStringList order;
    // The order matters to listeners: one that reacts to itemsChanged already finds the selection
    // empty and cannot meet ids of rows just removed.
    QObject::connect(&list, &VelkListBase::selectionChanged, [&] { order << "selection"; });
    QObject::connect(&list, &VelkListBase::itemsChanged, [&] { order << "items"; });

    list.removeSelected();
    EXPECT_EQ(titles(list), QStringList({"b"}));
    EXPECT_TRUE(list.selectionEmpty());
    EXPECT_EQ(order, QStringList({"selection", "items"}));
}

TEST_F(ListTest, ClearEmptiesBothWithOneSignalEach)
{
    list.setSelection(a);
    watch();
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.selectionEmpty());
    EXPECT_EQ(itemsSpy->count(), 1);
    EXPECT_EQ(selectionSpy->count(), 1);
}

TEST_F(ListTest, SelectionChangesOtherThanSetSelectionRegisterNothing)
{
    attachUndo();
    // Each of these five calls really changes the selection: a goes out and comes back, then b
    // does the same. The missing step is therefore not due to calls without effect.
    list.selectAll();
    list.deselect(a);
    list.toggle(a);
    list.toggle(b);
    list.select(b);
    EXPECT_FALSE(undo.canUndo());
}

// --- Undo -------------------------------------------------------------------------------

TEST_F(ListTest, AppendThenUndoRemovesItAndRedoBringsItBack)
{
    attachUndo();
    const Row d = Row::make("d");
    list.append(d);
    // Undo, redo and undo again on the same step show that each direction registers its opposite.
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));
    undo.redo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c", "d"}));
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));
}

TEST_F(ListTest, UndoingTheAppendOfADuplicateKeepsTheEarlierItem)
{
    attachUndo();
    const Row a2 = a.renamed("a2");
    // This row has the id of a, so an undo that removed by id would take the row at position 0.
    list.append(a2);
    list.append(QList<Row>{b, c});
    // Takes back the last append as a whole: b and c leave the end of the list while the earlier b
    // and c stay.
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c", "a2"}));
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));
}

TEST_F(ListTest, UndoOfRemoveRestoresTheRemovedItemAtItsPlace)
{
    attachUndo();
    // The argument has another title, yet undo brings back "b": the step keeps the row that was in
    // the list and not the one passed in.
    list.remove(b.renamed("another title")); // found by id
    EXPECT_EQ(titles(list), QStringList({"a", "c"}));
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));

    // Removing at position 0 tells restoring in place from appending at the end, which would give
    // b, c, a.
    list.removeAt(0);
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));
    undo.redo();
    EXPECT_EQ(titles(list), QStringList({"b", "c"}));
}

TEST_F(ListTest, UndoOfRemoveItemsBringsBackEveryOccurrence)
{
    list.append(a);
    attachUndo();
    list.removeItems({a});
    EXPECT_EQ(titles(list), QStringList({"b", "c"}));
    // The rows stood at positions 0 and 3 of a, b, c, a. Undo does not restore those places but
    // appends both at the end.
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"b", "c", "a", "a"}));
}

TEST_F(ListTest, UndoOfRemoveSelectedAppendsAtTheEndWithAnEmptySelection)
{
    attachUndo();
    // setSelectionValue is used because setSelection would register a step of its own and spoil
    // the count of steps below.
    list.setSelectionValue({a.uuid, b.uuid});
    list.removeSelected();
    EXPECT_EQ(titles(list), QStringList({"c"}));
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"c", "a", "b"}));
    EXPECT_TRUE(list.selectionEmpty());
    EXPECT_FALSE(undo.canUndo()); // the selection part was not a step
}

TEST_F(ListTest, ClearIsOneStepThatAppendsTheFormerItems)
{
    list.setSelection(b);
    // Attached after the selection is made, since setSelection registers a step and the test wants
    // clear to be the only one.
    attachUndo();
    list.clear();
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(list.selectionEmpty());
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ListTest, ClearOfAnEmptyListStillRegistersAStep)
{
    list.setItems({});
    // An id without a row is stored as given, which lets an empty list have something selected.
    list.setSelectionValue({QUuid::createUuid()});
    attachUndo();
    watch();
    list.clear();
    EXPECT_TRUE(list.selectionEmpty());
    ASSERT_TRUE(undo.canUndo());
    // Undoing appends no rows at all, but it is still announced, which makes the second signal.
    undo.undo();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(itemsSpy->count(), 2); // the clear and the empty append
}

TEST_F(ListTest, SetSelectionUndoRestoresTheFormerSelection)
{
    list.setSelection(a);
    attachUndo();
    // The unknown id is dropped first, leaving the selection as it was, so there is nothing to
    // undo.
    list.setSelection(QSet<QUuid>{a.uuid, QUuid::createUuid()}); // no change: no step
    EXPECT_FALSE(undo.canUndo());
    list.setSelection(QSet<QUuid>{b.uuid, c.uuid});
    undo.undo();
    EXPECT_EQ(list.selection(), QSet<QUuid>{a.uuid});
    undo.redo();
    EXPECT_EQ(list.selection(), (QSet<QUuid>{b.uuid, c.uuid}));
}

TEST_F(ListTest, UpdateUndoRestoresTheOldItem)
{
    attachUndo();
    list.update(b.renamed("B"));
    undo.undo();
    // Compared as a whole row, so id and file must come back along with the title.
    EXPECT_EQ(list.items().at(1), b);
    undo.redo();
    EXPECT_EQ(list.items().at(1).title, "B");
}

TEST_F(ListTest, InsertUndoRemovesAtThePosition)
{
    attachUndo();
    list.insert(Row::make("x"), 1);
    undo.undo();
    EXPECT_EQ(titles(list), QStringList({"a", "b", "c"}));
}

TEST(VelkListUndo, StepsOutliveTheListHarmlessly)
{
    VelkUndoManager undo;
    {
        VelkList<Row> list;
        list.setUndoManager(&undo);
        list.append(Row::make("a"));
    }
    ASSERT_TRUE(undo.canUndo());
    // The list is gone by now but its step is still in the manager. Running the step must not
    // reach into the destroyed list, and as nothing is changed, there is nothing to redo.
    undo.undo();
    EXPECT_FALSE(undo.canRedo());
}

TEST(VelkListUndo, TheListForgetsADeletedManager)
{
    VelkList<Row> list;
    {
        VelkUndoManager undo;
        list.setUndoManager(&undo);
    }
    // The manager was destroyed while still attached. The list must hold null afterwards, because
    // the append and clear below would otherwise register steps with a dead object.
    EXPECT_EQ(list.undoManager(), nullptr);
    list.append(Row::make("a"));
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

// --- JSON ---------------------------------------------------------------------------------

TEST_F(ListTest, JsonRoundTripKeepsItemsInOrderAndTheSelection)
{
    list.setSelectionValue({b.uuid, QUuid::createUuid()}); // a stale id travels too
    const QJsonObject json = list.toJson().toObject();
    EXPECT_EQ(json.keys(), QStringList({"items", "selection"}));
    // An id is written as 36 characters, 32 hex digits and 4 dashes, in capitals and without
    // braces.
    for (const QJsonValue& id : json.value("selection").toArray()) {
        EXPECT_EQ(id.toString().size(), 36);
        EXPECT_EQ(id.toString(), id.toString().toUpper());
    }

    // Goes through real JSON text and not just the object in memory, so the text form is tested as
    // well.
    const auto copy = RowList::fromJson(Json::fromText(Json::toText(json)));
    EXPECT_EQ(copy->items(), list.items());
    EXPECT_EQ(copy->selection(), list.selection());
}

TEST(VelkListJson, ReadsAnEmptyListAndLowerCaseIds)
{
    const auto empty = RowList::fromJson(Json::fromText(R"({"items": [], "selection": []})"));
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->selectionEmpty());

    const QUuid id = QUuid::createUuid();
    // Reading takes small letters although writing uses capitals; both give the same QUuid.
    const QByteArray text = R"({"items": [], "selection": [")" + id.toString(QUuid::WithoutBraces).toLower().toUtf8() + R"("]})";
    EXPECT_EQ(RowList::fromJson(Json::fromText(text))->selection(), QSet<QUuid>{id});
}

TEST(VelkListJson, RejectsMissingKeysAndBadValues)
{
    // Both keys are required even when the other one is fine. Ids are accepted only in the dashed
    // form without braces, so the last two rows fail although their digits make up a full id.
    const char* cases[] = {
        R"({"items": []})",
        R"({"selection": []})",
        R"([])",
        R"({"items": {}, "selection": []})",
        R"({"items": [{"title": "t"}], "selection": []})",
        R"({"items": [], "selection": [5]})",
        R"({"items": [], "selection": ["not a uuid"]})",
        R"({"items": [], "selection": ["{67C8770B-44F1-410A-AB9A-F9B5446F13EE}"]})",
        R"({"items": [], "selection": ["67C8770B44F1410AAB9AF9B5446F13EE"]})",
    };
    for (const char* text : cases)
        EXPECT_THROW(RowList::fromJson(Json::fromText(text)), JsonDecodingError) << text;
}

TEST(VelkListJson, NamesTheMissingKey)
{
    try {
        RowList::fromJson(Json::fromText(R"({"items": []})"));
        // Reached only when decoding does not throw; without it the test would pass with nothing
        // checked.
        FAIL() << "no error";
    } catch (const JsonDecodingError& error) {
        EXPECT_TRUE(error.localizedDescription().contains("\"selection\"")) << error.localizedDescription().toStdString();
    }
}

// --- Shared items ---------------------------------------------------------------------------

TEST(VelkListShared, SharedItemsCompareByIdentity)
{
    using SharedRow = std::shared_ptr<Row>;
    VelkUndoManager undo;
    VelkList<SharedRow> list;
    list.setUndoManager(&undo);
    const SharedRow a = std::make_shared<Row>(Row::make("a"));
    // For shared pointers == compares addresses, so the twin is found by its id through exists()
    // but not by contains() or removeItems().
    const SharedRow twin = std::make_shared<Row>(*a); // same id and value, another object
    const SharedRow b = std::make_shared<Row>(Row::make("b"));
    list.append(QList<SharedRow>{a, b});

    EXPECT_TRUE(list.contains(a));
    EXPECT_FALSE(list.contains(twin));
    EXPECT_TRUE(list.exists(twin));
    EXPECT_EQ(list.item(b->url), b);

    list.removeItems({twin}); // not the same object: nothing
    EXPECT_EQ(list.count(), 2);
    // Setting the selection is one step and the removal after it another, so the single undo below
    // brings back only the row.
    list.setSelection(b);
    list.removeSelected();
    EXPECT_EQ(list.items(), QList<SharedRow>{a});
    undo.undo();
    EXPECT_EQ(list.items(), (QList<SharedRow>{a, b}));
    // The very same object has to return, not a copy, since others may hold pointers to it.
    EXPECT_EQ(list.items().at(1).get(), b.get());

    list.toggle(a);
    EXPECT_EQ(list.selectedItems(), QList<SharedRow>{a});
}

// --- Lists of many items ------------------------------------------------------------------

// A row that counts how often it is copied and asked for its id and file, to
// see how much of the list an operation touches.
struct RowCounts
{
    // Counts copy construction and copy assignment alike. Moves are left out, as they do not
    // duplicate a row.
    qsizetype copies = 0;
    // Counts calls of id() and fileURL() together, which is how a scan through the items would
    // show itself.
    qsizetype asked = 0;
};

struct CountedRow final : VelkItem
{
    // Shared by all rows of this type, so a test has to reset it after preparing its data and
    // before the part it measures.
    static inline RowCounts counts;

    QUuid uuid = QUuid::createUuid();
    QUrl url;

    explicit CountedRow(int number)
        : url(QUrl::fromLocalFile(QStringLiteral("/music/%1.mp3").arg(number)))
    {
    }
    // Written out only to count; VelkItem and both fields are copied as the default would do it.
    CountedRow(const CountedRow& other)
        : VelkItem(other)
        , uuid(other.uuid)
        , url(other.url)
    {
        ++counts.copies;
    }
    CountedRow(CountedRow&&) noexcept = default;
    CountedRow& operator=(const CountedRow& other)
    {
        ++counts.copies;
        uuid = other.uuid;
        url = other.url;
        return *this;
    }
    CountedRow& operator=(CountedRow&&) noexcept = default;

    QUuid id() const override
    {
        ++counts.asked;
        return uuid;
    }
    QString displayTitle() const override { return url.fileName(); }
    QUrl fileURL() const override
    {
        ++counts.asked;
        return url;
    }
    // Reads the fields directly, so comparing rows does not add to the calls counted.
    friend bool operator==(const CountedRow& a, const CountedRow& b) { return a.uuid == b.uuid && a.url == b.url; }
};

TEST(VelkListGrowth, AppendingOneItemAtATimeCopiesEachItemOnce)
{
    constexpr int count = 2000;
    QList<CountedRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(CountedRow(i));
    VelkList<CountedRow> list;
    QSignalSpy announced(&list, &VelkListBase::itemsChanged);
    // Reset after the rows are built, so that only the copies made by appending to the list are
    // counted.
    CountedRow::counts = RowCounts();
    // The limit of 2 * 2000 = 4000 allows two copies a row. Copying all earlier rows each time
    // would add up to 0 + 1 + ... + 1999 = 1,999,000.
    for (const CountedRow& row : rows)
        list.append(row);
    // Copying the whole list for each item would make two million copies.
    EXPECT_LE(CountedRow::counts.copies, 2 * count);
    EXPECT_EQ(announced.count(), count);
    EXPECT_EQ(list.count(), count);
    EXPECT_EQ(list.items().last().uuid, rows.last().uuid);
}

TEST(VelkListGrowth, LookupsByIdAndFileDoNotScanTheItems)
{
    constexpr int count = 2000;
    VelkList<CountedRow> list;
    QList<CountedRow> rows;
    for (int i = 0; i < count; ++i) {
        rows.append(CountedRow(i));
        list.append(rows.last());
        // An importer asks for the file before each item it adds.
        list.item(QUrl::fromLocalFile(QStringLiteral("/music/%1.mp3").arg(i + 1)));
    }
    // The loop above mixes appends with lookups, so the lookups have to keep up with a growing
    // list. Its calls are dropped here and only the lookups below are measured.
    CountedRow::counts = RowCounts();
    for (const CountedRow& row : std::as_const(rows)) {
        // The search in the plain list compares with ==, which is not counted, so the expected
        // position can be found by scanning without touching the limit.
        ASSERT_EQ(list.indexOf(row.uuid), rows.indexOf(row));
        ASSERT_EQ(list.item(row.url)->uuid, row.uuid);
        ASSERT_TRUE(list.exists(row.url));
        ASSERT_TRUE(list.contains(row.uuid));
    }
    // A file that is in no row must also be answered without a scan. The limit of 4 * 2000 = 8000
    // leaves about one call for each of the four lookups a row.
    EXPECT_FALSE(list.item(QUrl::fromLocalFile(QStringLiteral("/music/absent.mp3"))));
    // A scan would ask about a thousand items a lookup.
    EXPECT_LE(CountedRow::counts.asked, 4 * count);
}

// Every way the items can change, applied at random to a list and to a plain
// copy of its items: each lookup of the list answers what a scan of the copy
// does, through duplicates, moves, removals and rows given another file.
TEST(VelkListGrowth, LookupsAgreeWithAScanAfterEveryKindOfChange)
{
    // A fixed seed gives the same sequence of changes in every run, so a failing step can be
    // reproduced.
    QRandomGenerator random(20240517);
    VelkUndoManager undo;
    RowList list;
    list.setUndoManager(&undo);
    QList<Row> known; // every row ever made, so absent ids and files are asked for too
    const auto newRow = [&] {
        known.append(Row::make(QStringLiteral("r%1").arg(known.size())));
        return known.last();
    };
    // About one time in four a new row is made, otherwise a known one is returned. It may be in
    // the list already, which is how duplicates arise, or have been removed before.
    const auto anyRow = [&]() -> Row {
        if (known.isEmpty() || random.bounded(4) == 0)
            return newRow();
        return known.at(random.bounded(int(known.size())));
    };
    // Returns a copy, so the row stays valid while the change that uses it alters the list.
    const auto someListed = [&]() -> std::optional<Row> {
        if (list.isEmpty())
            return std::nullopt;
        return list.items().at(random.bounded(int(list.count())));
    };
    using Change = std::function<QString()>;
    // Each entry makes one kind of change and returns its name for the trace. Some draws have no
    // effect on purpose, such as removeAt at the count or undo with nothing to undo, since the
    // lookups must be right after those too.
    const QList<Change> changes{
        [&] { list.append(anyRow()); return QStringLiteral("append"); },
        [&] { list.append(QList<Row>{anyRow(), anyRow(), anyRow()}); return QStringLiteral("append several"); },
        [&] { list.insert(anyRow(), random.bounded(int(list.count()) + 1)); return QStringLiteral("insert"); },
        [&] { list.removeAt(random.bounded(int(list.count()) + 1)); return QStringLiteral("remove at"); },
        [&] {
            if (const auto row = someListed())
                list.remove(*row);
            return QStringLiteral("remove");
        },
        [&] {
            if (const auto row = someListed())
                list.remove(row->url);
            return QStringLiteral("remove by file");
        },
        [&] {
            if (const auto row = someListed())
                list.remove(row->uuid);
            return QStringLiteral("remove by id");
        },
        [&] {
            // A row given another file, or one another row already has.
            if (auto row = someListed()) {
                // The id stays and the file changes, so the old file may no longer lead to this
                // row. Half of the time the new file belongs to a known row, which can put one
                // file under two ids.
                row->url = random.bounded(2) ? anyRow().url
                                             : QUrl::fromLocalFile(QStringLiteral("/moved/%1.mp3").arg(known.size()));
                list.update(*row);
            }
            return QStringLiteral("update with a new file");
        },
        [&] {
            if (const auto row = someListed())
                list.update(row->renamed(QStringLiteral("renamed")));
            return QStringLiteral("update in place");
        },
        [&] {
            QList<Row> moved = list.items();
            if (moved.size() > 1)
                moved.move(random.bounded(int(moved.size())), random.bounded(int(moved.size())));
            // Assigning the items registers no step, so steps registered earlier may later run on
            // a list in another order. The lookups must hold then as well.
            list.setItems(moved);
            return QStringLiteral("move");
        },
        [&] {
            if (const auto row = someListed())
                list.select(*row);
            // The selection may still hold ids of rows removed earlier; those are simply not
            // found.
            list.removeSelected();
            return QStringLiteral("remove selected");
        },
        [&] {
            if (undo.canUndo())
                undo.undo();
            return QStringLiteral("undo");
        },
        [&] {
            if (undo.canRedo())
                undo.redo();
            return QStringLiteral("redo");
        },
        [&] {
            // Clears only about one time in ten of its turns, as the list would otherwise rarely
            // grow long enough to hold duplicates.
            if (random.bounded(10) == 0)
                list.clear();
            return QStringLiteral("clear");
        },
    };
    for (int step = 0; step < 600; ++step) {
        const QString done = changes.at(random.bounded(int(changes.size())))();
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(done).toStdString());
        const QList<Row> items = list.items();
        for (const Row& row : std::as_const(known)) {
            // The scan takes the first match, which is the rule the list has to keep when an id or
            // a file occurs more than once.
            const auto byId = std::find_if(items.cbegin(), items.cend(), [&](const Row& r) { return r.uuid == row.uuid; });
            const auto byFile = std::find_if(items.cbegin(), items.cend(), [&](const Row& r) { return r.url == row.url; });
            // No match becomes an empty optional, so an absent row is compared in the same way as
            // a position.
            const std::optional<qsizetype> expectedIndex =
                byId == items.cend() ? std::nullopt : std::optional<qsizetype>(byId - items.cbegin());
            ASSERT_EQ(list.indexOf(row.uuid), expectedIndex);
            ASSERT_EQ(list.item(row.uuid), byId == items.cend() ? std::nullopt : std::optional<Row>(*byId));
            ASSERT_EQ(list.item(row.url), byFile == items.cend() ? std::nullopt : std::optional<Row>(*byFile));
            ASSERT_EQ(list.exists(row.url), byFile != items.cend());
        }
    }
}

TEST(VelkListGrowth, ASharedItemMovedToAnotherFileIsFoundThere)
{
    // The list cannot see a shared item change; its lookups still must.
    using SharedRow = std::shared_ptr<Row>;
    VelkList<SharedRow> list;
    const SharedRow a = std::make_shared<Row>(Row::make("a"));
    const SharedRow b = std::make_shared<Row>(Row::make("b"));
    list.append(QList<SharedRow>{a, b});
    const QUrl before = a->url;
    // This lookup comes before the change so that the list has had the chance to remember which
    // file leads to which row.
    EXPECT_EQ(list.item(before), a);

    a->url = QUrl::fromLocalFile(QStringLiteral("/moved/a.mp3"));
    EXPECT_EQ(list.item(a->url), a);
    EXPECT_FALSE(list.item(before));
    // The other row takes over the file that a had. The answer must follow the rows as they are
    // now, so it is b, found at position 1.
    b->url = before;
    EXPECT_EQ(list.item(before), b);
    EXPECT_EQ(list.indexOf(b->uuid), 1);
}

TEST(VelkListChanges, EachAssignmentSaysWhatItDid)
{
    using Kind = VelkListBase::ItemsChange::Kind;
    RowList list;
    const Row a = Row::make("a");
    const Row b = Row::make("b");
    const Row c = Row::make("c");
    // The rows run in order on one list, and each builds on the one before. After the two appends
    // the list is a, b, c, so b is replaced at position 1 and c at position 2; insert and removeAt
    // then cancel out, setItems leaves three rows, and the next append starts at 3.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        Kind kind;
        qsizetype position;
    };
    const Case cases[] = {
        {"one appended to an empty list", [&] { list.append(a); }, Kind::appended, 0},
        {"several appended", [&] { list.append(QList<Row>{b, c}); }, Kind::appended, 1},
        {"one replaced", [&] { list.update(b.renamed("B")); }, Kind::replaced, 1},
        {"one replaced by another file", [&] { list.update(Row(c.uuid, "c", QUrl::fromLocalFile("/x.mp3"))); },
         Kind::replaced, 2},
        {"inserted", [&] { list.insert(c, 0); }, Kind::any, 0},
        {"removed", [&] { list.removeAt(0); }, Kind::any, 0},
        {"replaced whole", [&] { list.setItems({c, b, a}); }, Kind::any, 0},
        {"appended after that", [&] { list.append(a); }, Kind::appended, 3},
        {"cleared", [&] { list.clear(); }, Kind::any, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is one assignment, so the revision goes up by exactly 1 and one signal is
        // sent, whatever the kind of change.
        const quint64 before = list.itemsRevision();
        QSignalSpy announced(&list, &VelkListBase::itemsChanged);
        c.change();
        EXPECT_EQ(announced.count(), 1);
        EXPECT_EQ(list.itemsRevision(), before + 1);
        EXPECT_EQ(list.lastItemsChange().kind, c.kind);
        // Only appended and replaced come with a position to check; for Kind::any the 0 in the
        // table is not compared.
        if (c.kind != Kind::any) {
            EXPECT_EQ(list.lastItemsChange().position, c.position);
        }
    }
}

} // namespace
