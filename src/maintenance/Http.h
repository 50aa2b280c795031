#pragma once
// The feedback form: its text and the HTTP form post that sends it.

#include <QList>
#include <QPair>
#include <QString>

struct RFeedback {
    QString Company;
    QString Address;
    QString Zip;
    QString Linkman;
    QString LinkTel;
    QString Email;
    QString Note;
};

// The ten lines of the form field "Data", separated by "\r\n".
QString FeedbackText(const RFeedback &f);

class THttper {
public:
    void AddField(const QString &name, const QString &value) { m_fields << qMakePair(name, value); }
    void ClearFields() { m_fields.clear(); }
    // "name=value&..." with every name and value percent-encoded ("+" is
    // sent as %2B and arrives as "+").
    QByteArray EncodedForm() const;
    // Posts the fields as an HTML form to the address (empty: the configured
    // feedback address, FeedbackAddress()).  True exactly when the reply is
    // "ok"; a transport error, a time-out or a reply over 64 KiB is false.
    bool PostForm(const QString &address = QString(), int timeoutMs = 15000) const;
    // The feedback address of this installation: cfg.ini, section "publish",
    // key "feedback"; empty when none is configured.
    static QString FeedbackAddress();

private:
    QList<QPair<QString, QString>> m_fields;
};
