#pragma once
// Fetches the connection data of a shared database from a DIP address: an
// HTTP GET of "<address>?user=<user>" answered with five lines (server, port,
// login, password, database).

#include <QString>

namespace DipClient {

struct Reply {
    bool ok = false;          // the request itself succeeded
    QString body;             // decoded reply (empty when oversized or not UTF-8)
};

// Plain GET with a timeout; the user name is percent-encoded.  Replies over
// 64 KiB or not valid UTF-8 read as an empty body.
Reply Get(const QString &address, const QString &user, int timeoutMs = 15000);

// The connection string for a reply body: exactly five lines, or empty.
QString ConnectionStringFromReply(const QString &body);

// Get and ConnectionStringFromReply together; a failed request shows
// "无法获得DIP连接信息,请检查网络是否畅通." and yields an empty string.
QString FetchConnectionString(const QString &address, const QString &user, int timeoutMs = 15000);

}
