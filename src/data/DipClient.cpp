/*
 * Fetches the connection data of a shared PostgreSQL database over HTTP. Get builds the URL and
 * decodes the reply, ConnectionStringFromReply turns a five-line body into a connection string,
 * and FetchConnectionString chains the two.
 */
#include "data/DipClient.h"

#include "data/ConnectionString.h"
#include "data/HttpClient.h"
#include "data/qxLib.h"

#include <QStringConverter>
#include <QUrl>

namespace DipClient {

namespace {
// Cap on the reply size handed to HttpRequest; a reply flagged tooLarge is kept as ok but with an
// empty body.
constexpr qint64 kMaxReply = 64 * 1024;
}

Reply Get(const QString &address, const QString &user, int timeoutMs)
{
    Reply result;
    // Only the user is percent-encoded; the trimmed address is used as written, and StrictMode
    // makes a malformed address give an invalid URL rather than a repaired one.
    const QUrl url(address.trimmed() + QStringLiteral("?user=") + QString::fromLatin1(QUrl::toPercentEncoding(user)),
                   QUrl::StrictMode);
    const THttpReply reply = HttpRequest(url, nullptr, {}, timeoutMs, kMaxReply);
    // ok reflects the request alone, so an oversized or non-UTF-8 reply still reads as ok with an
    // empty body.
    result.ok = reply.ok;
    if (reply.ok && !reply.tooLarge) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(reply.body);
        // A decoding error discards the whole text instead of keeping replacement characters.
        if (!decoder.hasError())
            result.body = text;
    }
    return result;
}

QString ConnectionStringFromReply(const QString &body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Example: "a\nb\nc\nd\ne\n" gives five lines; a second trailing break would leave an empty
    // sixth line and fail the count.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);   // a final line break adds no line
    if (text.isEmpty())
        return {};
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() != 5)
        return {};
    return TConnectionString::Build({
        {QStringLiteral("Provider"), QStringLiteral("PostgreSQL")},
        {QStringLiteral("Data Source"), lines.at(0)},
        {QStringLiteral("Port"), lines.at(1)},
        {QStringLiteral("User ID"), lines.at(2)},
        {QStringLiteral("Password"), lines.at(3)},
        {QStringLiteral("Initial Catalog"), lines.at(4)},
    });
}

QString FetchConnectionString(const QString &address, const QString &user, int timeoutMs)
{
    const Reply reply = Get(address, user, timeoutMs);
    // Only a failed request shows the message; a body of the wrong shape yields an empty string
    // silently.
    if (!reply.ok) {
        ShowInfo(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        return {};
    }
    return ConnectionStringFromReply(reply.body);
}

} // namespace DipClient
