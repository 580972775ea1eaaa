/*
 * Default texts for list rows, all derived from the item's file URL except the empty subtitle.
 */
#include "core/VelkItem.h"

#include "core/VelkError.h"

QString VelkItem::displaySubtitle() const
{
    return QString();
}

QString VelkItem::displayDescription() const
{
    return fileName();
}

QString VelkItem::fileName() const
{
    return lastPathComponent(fileURL());
}

QString VelkItem::fileExtension() const
{
    const QString name = fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers -1 (no dot) and 0; "a.tar.gz" passes and gives "gz".
    if (dot <= 0)
        return QString();
    return name.mid(dot + 1);
}
