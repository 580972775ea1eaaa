/*
 * Checks that unsorted entries are merged into a list already in library order, and that the
 * reported insertions suffice to bring an older copy up to date. Each case runs insertInOrder() on
 * parallel lists of keys and items, compares both with the expected order, then replays the
 * insertions with makeInsertion() on a copy taken beforehand. The shown() overloads turn lists and
 * insertions into text for readable failures.
 */
#include "platform/library/OrderedInsertion.h"

#include <gtest/gtest.h>

namespace {

std::string shown(const QStringList& list)
{
    return QStringLiteral("[%1]").arg(list.join(u',')).toStdString();
}

// Writes each insertion as {first,count}, so two of them read {0,1}{2,1}.
std::string shown(const MusicLibraryInsertions& insertions)
{
    std::string text;
    for (const MusicLibraryInsertion& insertion : insertions)
        text += QStringLiteral("{%1,%2}").arg(insertion.first).arg(insertion.count).toStdString();
    return text;
}

// Entries that come while the list is already shown: each goes where the
// library's order puts it, and the insertions reported rebuild the new list
// from a copy of the old one.
TEST(OrderedInsertionTest, EntriesGoWhereTheirKeysBelongAndTheInsertionsSayWhere)
{
    struct Case
    {
        const char* name;
        QStringList existing;
        QStringList added;
        QStringList expected;
        MusicLibraryInsertions insertions;
    };
    // Positions count in the finished list: b, d and f put into a, c, e land at 1, 3 and 5, not at
    // the old positions 1, 2 and 3. Neighbours are reported as one insertion, as {1,2} for b and c
    // between a and d. Case is ignored first and then breaks ties, "A" before "a". A space sorts
    // before a slash, so "A b/x.mp3" precedes "A/x.mp3".
    const Case cases[] = {
        {"into nothing", {}, {"b", "a"}, {"a", "b"}, {{0, 2}}},
        {"after everything", {"a", "b"}, {"d", "c"}, {"a", "b", "c", "d"}, {{2, 2}}},
        {"before everything", {"c", "d"}, {"b", "a"}, {"a", "b", "c", "d"}, {{0, 2}}},
        {"in between", {"a", "c", "e"}, {"f", "b", "d"}, {"a", "b", "c", "d", "e", "f"}, {{1, 1}, {3, 1}, {5, 1}}},
        {"together in between", {"a", "d"}, {"c", "b"}, {"a", "b", "c", "d"}, {{1, 2}}},
        {"ignoring case", {"B", "d"}, {"C", "a"}, {"a", "B", "C", "d"}, {{0, 1}, {2, 1}}},
        {"same but for case", {"a"}, {"A"}, {"A", "a"}, {{0, 1}}},
        {"a folder after its longer sibling", {"A b/x.mp3", "B/x.mp3"}, {"A/x.mp3"},
         {"A b/x.mp3", "A/x.mp3", "B/x.mp3"}, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values stand apart from their keys, to show they travel together.
        auto valueOf = [](const QString& key) { return QStringLiteral("value of ") + key; };
        // Keys and items run in parallel, one item for each key at the same index; insertInOrder()
        // changes both in place.
        QStringList items, keys = c.existing;
        for (const QString& key : c.existing)
            items.append(valueOf(key));
        // Must be taken before the merge, since the replay below starts from the old state.
        const QStringList before = items;
        QList<OrderedEntry<QString>> added;
        for (const QString& key : c.added)
            added.append({key, valueOf(key)});

        const MusicLibraryInsertions insertions = insertInOrder(items, keys, added);

        EXPECT_EQ(shown(keys), shown(c.expected));
        QStringList expectedItems;
        for (const QString& key : c.expected)
            expectedItems.append(valueOf(key));
        EXPECT_EQ(items, expectedItems);
        EXPECT_EQ(shown(insertions), shown(c.insertions));
        // The insertions are replayed from first to last, because each position assumes that the
        // earlier ones are already in place. They carry only positions and counts, so the new
        // values come from the finished items.
        QStringList copy = before;
        for (const MusicLibraryInsertion& insertion : insertions)
            makeInsertion(copy, items, insertion);
        EXPECT_EQ(shown(copy), shown(items));
    }
}

} // namespace
