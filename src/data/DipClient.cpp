#include "data/DipClient.h"

#include "data/ConnectionString.h"
#include "data/qxLib.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringConverter>
#include <QTimer>
#include <QUrl>

namespace DipClient {

namespace {
constexpr qint64 kMaxReply = 64 * 1024;
}

Reply Get(const QString &address, const QString &user, int timeoutMs)
{
    Reply result;
    const QUrl url(address.trimmed() + QStringLiteral("?user=") + QString::fromLatin1(QUrl::toPercentEncoding(user)),
                   QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return result;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > kMaxReply) {
            tooLarge = true;
            reply->abort();
        }
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (tooLarge) {
        result.ok = true;   // the server answered, with something that is no reply of ours
    } else if (reply->error() == QNetworkReply::NoError) {
        result.ok = true;
        const QByteArray bytes = reply->read(kMaxReply + 1);
        if (bytes.size() <= kMaxReply) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                result.body = text;
        }
    }
    delete reply;
    return result;
}

QString ConnectionStringFromReply(const QString &body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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
    if (!reply.ok) {
        ShowInfo(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        return {};
    }
    return ConnectionStringFromReply(reply.body);
}

} // namespace DipClient
