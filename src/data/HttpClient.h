#pragma once
// One HTTP request, waited for with a time limit: the remote connection data
// (GET) and the feedback form (POST).  Only http and https addresses.

#include <QByteArray>
#include <QUrl>

struct THttpReply {
    bool ok = false;          // the server answered without a transport error
    bool tooLarge = false;    // the answer passed maxReply and was cut off
    QByteArray body;          // empty when tooLarge
};

// GET when body is null, else POST of body with the content type.
THttpReply HttpRequest(const QUrl &url, const QByteArray *body, const QByteArray &contentType, int timeoutMs,
                       qint64 maxReply);
