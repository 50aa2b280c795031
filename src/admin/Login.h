#pragma once
// The login: the names offered, the name proposed, and the check of a typed
// name and password that makes an operator the logged-in one.

#include "admin/Operator.h"

#include <QStringList>

// Where the name of the last successful login is kept between runs (the
// "LastLoginId" of the configuration file).
class ILastLoginStore {
public:
    virtual ~ILastLoginStore() = default;
    virtual QString ReadLastLogin() = 0;
    virtual void WriteLastLogin(const QString &loginId) = 0;
};

// Adapts any object with ReadLastLogin() and WriteLastLogin(QString), such
// as the configuration file reader.
template <typename T>
class TLastLoginOf final : public ILastLoginStore {
public:
    explicit TLastLoginOf(T &target) : m_target(target) {}
    QString ReadLastLogin() override { return m_target.ReadLastLogin(); }
    void WriteLastLogin(const QString &loginId) override { m_target.WriteLastLogin(loginId); }

private:
    T &m_target;
};

class TLogin {
public:
    // Without a store the proposed name is "sa" and nothing is written.
    explicit TLogin(ILastLoginStore *lastLogin = nullptr) : m_lastLogin(lastLogin) {}

    // Every login name except "sa", for the drop-down list.
    static QStringList LoginNames();
    // The name of the last successful login, or "sa" when there is none.
    QString InitialLoginId() const;
    // Checks the typed name and password.  On success: a password still kept
    // in the clear is replaced by its hash, gOperator becomes that operator,
    // the name is remembered as the last login, and the department view
    // rights of the new operator replace those of the previous one.  A wrong
    // name or password returns false without any message.  Rights that
    // cannot be read raise EError and change nothing.
    bool TryLogin(const QString &loginId, const QString &password);

private:
    ILastLoginStore *m_lastLogin;
};
