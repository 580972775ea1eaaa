#pragma once

#include <QString>
#include <QUrl>

// The names of the files an export writes. A segment's label becomes a file
// name, so it is made safe first: whatever the label holds, the file lands
// in the chosen folder.
namespace ExportFileNames {

// The longest file name the file systems take, in bytes.
constexpr qsizetype maxFileNameBytes = 255;

// The base name for the segment at `position` (1-based): its label made safe,
// or "segment_" and the position when the label is empty or would be "." or
// "..". Making safe turns "/" and control characters into "_" and cuts the
// name, on a character boundary, so that with " " and a counter of up to five
// digits (a free name), a dot and `extension` the file name fits in
// maxFileNameBytes.
QString segmentBaseName(const QString& label, qsizetype position, const QString& extension);

// The base name of a merged export: the source file's name without its
// extension, made safe and cut in the same way, followed by
// "_segmentedMerged".
QString mergedBaseName(const QUrl& source, const QString& extension);

// The name made safe as above; an empty text when nothing usable is left.
QString safeBaseName(const QString& name, const QString& extension);

} // namespace ExportFileNames
