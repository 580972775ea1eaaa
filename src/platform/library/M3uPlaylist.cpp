#include "platform/library/M3uPlaylist.h"

#include <QStringDecoder>

#include <cmath>

namespace {

struct ExtInf
{
    QString title;
    std::optional<quint64> duration;
};

// "#EXTINF:<seconds> [key="value" ...],<title>". Attribute values may hold
// commas, so the title starts at the first comma outside quotes; the title
// itself may hold more commas.
ExtInf parseExtInf(QStringView info)
{
    qsizetype comma = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < info.size(); ++i) {
        if (info[i] == u'"')
            quoted = !quoted;
        else if (info[i] == u',' && !quoted) {
            comma = i;
            break;
        }
    }
    const QStringView head = comma < 0 ? info : info.left(comma);
    ExtInf result;
    if (comma >= 0)
        result.title = info.mid(comma + 1).trimmed().toString();

    const QStringView seconds = head.trimmed().split(u' ', Qt::SkipEmptyParts).value(0);
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (ok && std::isfinite(value) && value > 0 && value < 1e12)
        result.duration = quint64(std::llround(value * 1000.0));
    return result;
}

} // namespace

namespace M3uPlaylist {

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The decoder reads the mark itself and drops it.
        QStringDecoder decoder(QStringDecoder::Utf16);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QList<M3uEntry> parse(const QByteArray& bytes)
{
    QString text = decodeText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');

    QList<M3uEntry> entries;
    ExtInf pending;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        // A mark left in the middle, where two playlists were joined.
        while (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            if (line.startsWith(u"#EXTINF:", Qt::CaseInsensitive))
                pending = parseExtInf(line.mid(8));
            continue;
        }
        entries.append({line.toString(), pending.title, pending.duration});
        pending = {};
    }
    return entries;
}

} // namespace M3uPlaylist
