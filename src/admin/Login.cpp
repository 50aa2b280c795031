#include "admin/Login.h"

#include "admin/ChangeHistory.h"
#include "admin/Passwords.h"
#include "data/Errors.h"
#include "personnel/ViewRights.h"

QStringList TLogin::LoginNames()
{
    TOperatorSet set;
    const QString joined = set.JoinValues(set.UserIdField(), QStringLiteral("\r\n"));
    return joined.isEmpty() ? QStringList() : joined.split(QStringLiteral("\r\n"));
}

QString TLogin::InitialLoginId() const
{
    const QString last = m_lastLogin ? m_lastLogin->ReadLastLogin() : QString();
    return last.isEmpty() ? kSuperUser : last;
}

bool TLogin::TryLogin(const QString &loginId, const QString &password)
{
    TOperator candidate;
    candidate.LoadOperator(loginId);
    auto failed = [&] {
        ChangeHistory::Record({ChangeHistory::kLoginFailed, QStringLiteral("operator"), loginId, 0, QString(),
                               QString(), QString(), QString()},
                              loginId);
        return false;
    };
    if (candidate.LoginId.isEmpty()) {
        SpendVerificationTime();
        return failed();
    }
    if (!candidate.CheckPassword(password))
        return failed();

    if (!IsPasswordHash(candidate.Password)) {
        // Only while the row still holds the clear value this login checked.
        gDatabase->ExecSQL(QStringLiteral("update operator set [Password]=:Password "
                                          "where LoginId=:LoginId and coalesce([Password],'')=:Old"),
                           {DBParam(QStringLiteral("Password"), HashPassword(password)),
                            DBParam(QStringLiteral("LoginId"), candidate.LoginId),
                            DBParam(QStringLiteral("Old"), candidate.Password)});
    }

    // Read before anything changes: rights that cannot be read leave the
    // previous operator and his rights in place.
    const QList<ROperatorRight> rights = TOperatorRightSet::ReadViewRights(candidate.LoginId);
    TOperator loggedIn;   // read again: the password may have been upgraded
    loggedIn.LoadOperator(candidate.LoginId);
    if (loggedIn.LoginId.isEmpty())
        return false;   // deleted in the meantime
    // The operator and his view rights change together, before anything
    // that may fail: remembering the name is only a convenience.
    gOperator = loggedIn;
    gViewRights = rights.isEmpty() ? ROperatorRight() : rights.first();
    ChangeHistory::Record({ChangeHistory::kLogin, QStringLiteral("operator"), loginId, 0, QString(), QString(),
                           QString(), QString()});
    if (m_lastLogin)
        m_lastLogin->WriteLastLogin(candidate.LoginId);
    return true;
}
