#pragma once

#include <QList>
#include <QtGlobal>

#include <utility>

// Where new entries went in one of the library's lists: count entries from
// first on, counted in the list as it is once they are in. A list's
// insertions come in ascending order, so making them one after another turns
// the list as it was into the list as it is.
struct MusicLibraryInsertion
{
    qsizetype first = 0;
    qsizetype count = 0;

    friend bool operator==(const MusicLibraryInsertion&, const MusicLibraryInsertion&) = default;
};

using MusicLibraryInsertions = QList<MusicLibraryInsertion>;

// Makes one insertion on a copy of a list, taking the new entries from the
// list as it is now (a list view's rows, say, which change one insertion at a
// time).
template <typename T>
void makeInsertion(QList<T>& copy, const QList<T>& now, const MusicLibraryInsertion& insertion)
{
    if (insertion.first == copy.size()) {
        copy.append(now.mid(insertion.first, insertion.count));
        return;
    }
    QList<T> made;
    made.reserve(copy.size() + insertion.count);
    made.append(copy.mid(0, insertion.first));
    made.append(now.mid(insertion.first, insertion.count));
    made.append(copy.mid(insertion.first));
    copy = std::move(made);
}
