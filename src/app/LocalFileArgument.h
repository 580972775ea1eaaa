#pragma once

#include <QString>

// A word that names a file to open, as desktop programs read one: a path
// (a relative one taken from a folder) or a "file:" URL of this computer,
// which is how the desktop's launchers and its list of recent documents
// name files ("Exec=halyard %u"). The URL's escapes are decoded (an escaped
// '/' or NUL is refused: no name holds one); its host may be empty or
// "localhost". Any other URL names no file here.
namespace LocalFileArgument {

struct Resolution
{
    // The absolute path, naming what the file system will open for the word:
    // a ".." in it is left for the file system to follow. Empty when the word
    // was refused.
    QString path;
    // Why the word names no local file ("not a file on this computer"); empty
    // when it does.
    QString refusal;
};

// Whether the word is written as a URL ("file:..." or "scheme://...").
bool isUrl(const QString& word);

Resolution resolve(const QString& word, const QString& currentFolder);

} // namespace LocalFileArgument
