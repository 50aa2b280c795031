/*
 * Builds the plain-text body of a feedback message and sends collected form fields as a
 * URL-encoded HTTP POST. Fields are added in order with AddField, EncodedForm joins them into one
 * body, and PostForm settles the target address, posts, and judges the server's reply. The fields
 * stay in the object after a post, so ClearFields must be called before the object is reused for a
 * different form.
 */
#include "maintenance/Http.h"

#include "data/Configer.h"
#include "data/HttpClient.h"

#include <QUrl>

QString FeedbackText(const RFeedback &f)
{
    const QString rule = QStringLiteral("---------------------------------------------");
    return QStringList{QStringLiteral("      Company: ") + f.Company,
                       QStringLiteral("      Address: ") + f.Address,
                       QStringLiteral("          Zip: ") + f.Zip,
                       QStringLiteral("      Linkman: ") + f.Linkman,
                       QStringLiteral("      LinkTel: ") + f.LinkTel,
                       QStringLiteral("        Email: ") + f.Email,
                       QStringLiteral("         Note: "),
                       rule,
                       f.Note,
                       rule}
        .join(QStringLiteral("\r\n"));
}

QByteArray THttper::EncodedForm() const
{
    QByteArray out;
    for (const auto &[name, value] : m_fields) {
        if (!out.isEmpty())
            out += '&';
        // Names are encoded as well as values, so an "=" or "&" inside either cannot split or
        // merge pairs.
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QString THttper::FeedbackAddress() { return TConfiger().ReadFeedbackAddress(); }

bool THttper::PostForm(const QString &address, int timeoutMs) const
{
    // An explicit address wins; only an empty one falls back to the configuration, and an empty
    // configuration fails without any network call.
    const QString target = address.isEmpty() ? FeedbackAddress() : address;
    if (target.isEmpty())
        return false;
    const QByteArray body = EncodedForm();
    const THttpReply reply = HttpRequest(QUrl(target.trimmed(), QUrl::StrictMode), &body,
                                         QByteArrayLiteral("application/x-www-form-urlencoded"), timeoutMs, 64 * 1024);
    // The body is trimmed before the comparison, so a reply of "ok" followed by a newline still
    // counts as success, while "OK" or "ok." does not.
    return reply.ok && !reply.tooLarge && reply.body.trimmed() == "ok";
}
