#pragma once
// Exceptions of the system.  Every failure reaching the operator is an EError
// carrying the text to show; EAbort ends a command without any further message
// (after a message has already been shown, such as the rights refusal).

#include <QByteArray>
#include <QString>
#include <exception>

class EError : public std::exception {
public:
    explicit EError(const QString &text) : m_text(text), m_utf8(text.toUtf8()) {}
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// A statement failure: the driver message, "\r\n" and the statement.
class EDbError : public EError {
public:
    EDbError(const QString &driverMessage, const QString &statement, const QString &nativeCode = {})
        : EError(driverMessage + QStringLiteral("\r\n") + statement),
          m_driverMessage(driverMessage), m_statement(statement), m_nativeCode(nativeCode) {}
    const QString &driverMessage() const noexcept { return m_driverMessage; }
    const QString &statement() const noexcept { return m_statement; }
    // SQLSTATE on PostgreSQL, the extended result code on SQLite.
    const QString &nativeCode() const noexcept { return m_nativeCode; }
    bool isUniqueViolation() const;

private:
    QString m_driverMessage;
    QString m_statement;
    QString m_nativeCode;
};

// Ends the current command silently.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "aborted"; }
};
