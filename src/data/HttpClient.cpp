/*
 * Sends one GET or POST through a local network manager and blocks in a local event loop until one
 * of three things happens: the reply finishes, the timer aborts it after timeoutMs, or the
 * download-progress handler aborts it once more than maxReply bytes have arrived. The body is read
 * only after the loop ends, and the reply is deleted before returning.
 */
#include "data/HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

THttpReply HttpRequest(const QUrl &url, const QByteArray *body, const QByteArray &contentType, int timeoutMs,
                       qint64 maxReply)
{
    THttpReply result;
    // An invalid URL or any other scheme returns ok false without touching the network.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return result;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = body ? manager.post(request, *body) : manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > maxReply) {
            result.tooLarge = true;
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
    if (result.tooLarge) {
        result.ok = true;   // the server answered, with something that is no reply of ours
    } else if (reply->error() == QNetworkReply::NoError) {
        // Reading one byte past the limit tells a reply of exactly the limit from a longer one.
        // With maxReply 100, reading 101 bytes marks it tooLarge, while 100 bytes are kept as the
        // body.
        const QByteArray bytes = reply->read(maxReply + 1);
        if (bytes.size() <= maxReply) {
            result.ok = true;
            result.body = bytes;
        } else {
            result.ok = result.tooLarge = true;
        }
    }
    delete reply;
    return result;
}
