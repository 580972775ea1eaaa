#pragma once

#include <QException>
#include <QString>
#include <QUrl>

// The program's own failure conditions, each with a fixed English message.
// Platform failures travel beside it as PlatformError and are never wrapped.
class VelkError : public QException
{
public:
    // In this order: the cases that carry a text or URL, then those that don't.
    enum class Kind {
        toolNotExist,
        toolRunFailed,
        parseOutput,
        readTempOutput,
        jsonParse,
        itemAlreadyExists,
        outputFileExists,
        notImplemented,
        dataIsEmpty,
        outOfMemory,
        itemNotFound,
        mediaItemMismatch,
        toolStdoutNotUtf8,
        noAudioStream,
        outputFolderNotConfigured,
        unsupportedFileType,
        standardPathNotExist,
        unknownId3Version,
        userCancelled,
    };

    static VelkError toolNotExist(const QString& text);
    static VelkError toolRunFailed(const QString& text);
    static VelkError parseOutput(const QString& text);
    static VelkError readTempOutput(const QString& text);
    static VelkError jsonParse(const QString& text);
    static VelkError itemAlreadyExists(const QUrl& url);
    static VelkError outputFileExists(const QUrl& url);
    static VelkError notImplemented(const QString& text);
    static VelkError dataIsEmpty(const QString& text);
    static VelkError outOfMemory(const QString& text);
    static VelkError itemNotFound(const QUrl& url);
    static VelkError mediaItemMismatch(const QString& text);
    static VelkError toolStdoutNotUtf8();
    static VelkError noAudioStream();
    static VelkError outputFolderNotConfigured();
    static VelkError unsupportedFileType();
    static VelkError standardPathNotExist();
    static VelkError unknownId3Version();
    static VelkError userCancelled();

    Kind kind() const { return kind_; }
    // The payload of a text case (empty otherwise).
    const QString& text() const { return text_; }
    // The payload of a URL case (empty otherwise).
    const QUrl& url() const { return url_; }

    // The user-visible message: the case's fixed prefix and its payload, a URL
    // shown by its last path component. Always present.
    QString errorDescription() const;
    QString localizedDescription() const { return errorDescription(); }
    QString stringValue() const { return errorDescription(); }

    const char* what() const noexcept override { return utf8_.constData(); }

    // Same case and, for a payload case, the same payload (whole URLs compared).
    friend bool operator==(const VelkError& a, const VelkError& b);

    void raise() const override { throw *this; }
    VelkError* clone() const override { return new VelkError(*this); }

private:
    VelkError(Kind kind, QString text, QUrl url);

    Kind kind_;
    QString text_;
    QUrl url_;
    QByteArray utf8_;
};

// The last path component of a URL as a file manager shows it: the file name
// with its extension, or the folder's name for a URL that ends in a slash.
QString lastPathComponent(const QUrl& url);
