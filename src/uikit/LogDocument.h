#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A plain-text document of log text, as the log viewer exports it.
struct LogDocument
{
    QString text;

    // Any bytes make a document: what is not UTF-8 becomes the replacement
    // character.
    static LogDocument fromData(const QByteArray& data);
    // The document in a regular file; nothing, with the reason in *error,
    // when the path is not a readable regular file.
    static std::optional<LogDocument> read(const QString& path, QString* error = nullptr);

    // The text in UTF-8, without byte-order mark, line ends as they are.
    QByteArray data() const;
    // Replaces the file at the path in one step: when writing fails, an
    // earlier file there stays as it was and *error says why.
    bool write(const QString& path, QString* error = nullptr) const;

    // The file-name extensions of the document's one type, plain text.
    static QStringList fileTypes();
};
