/*
 * Loads and checks operators, changes passwords, and keeps the operator table and a cached
 * operator list (without sa) in step. Each database write runs inside InTransaction together with
 * its ChangeHistory records. The cached rows change only after the transaction has returned, and
 * only when the set is open. Passwords go through HashPassword before they are stored and are
 * checked with VerifyPassword. The history records that a password changed, never its value, and
 * the cached list's password column stays empty.
 */
#include "admin/Operator.h"

#include "data/AppIdentity.h"
#include "admin/ChangeHistory.h"
#include "admin/Passwords.h"
#include "admin/Rights.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"

#include <QCoreApplication>

TOperator gOperator;

// ============================================================================
// TOperator
// ============================================================================

void TOperator::Clear()
{
    LoginId.clear();
    Password.clear();
    Name.clear();
    Contact.clear();
    Note.clear();
    Rights.clear();
}

void TOperator::LoadOperator(const QString &loginId)
{
    TRecordSet rs;
    rs.Open(QStringLiteral("select LoginId,[Password],Name,Contact,[Note],Rights from operator where LoginId=:LoginId"),
            {DBParam(QStringLiteral("LoginId"), loginId)});
    // Both an unknown name (zero rows) and any other count clear every field. An empty LoginId
    // then means "not found" to the callers.
    if (rs.RecordCount() != 1) {
        Clear();
        return;
    }
    LoginId = rs.FieldByName(QStringLiteral("LoginId"))->AsString();
    Password = rs.FieldByName(QStringLiteral("Password"))->AsString();
    Name = rs.FieldByName(QStringLiteral("Name"))->AsString();
    Contact = rs.FieldByName(QStringLiteral("Contact"))->AsString();
    Note = rs.FieldByName(QStringLiteral("Note"))->AsString();
    Rights = rs.FieldByName(QStringLiteral("Rights"))->AsString();
}

bool TOperator::CheckPassword(const QString &password) const
{
    // With no operator loaded, every typed password fails, an empty one included.
    if (LoginId.isEmpty())
        return false;
    return VerifyPassword(Password, password);
}

// For sa, HasRight is true for every right, whatever its Rights text holds.
bool TOperator::HasRight(int right) const { return LoginId == kSuperUser || RightsTextHas(Rights, right); }

bool TOperator::CheckRight(int right, bool abort) const
{
    if (HasRight(right))
        return true;
    ShowInfo(QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(right));
    // With abort left at its default the message is followed by EAbort. With abort false the
    // caller only gets false after the message.
    if (abort)
        throw EAbort();
    return false;
}

void TOperator::SetPassword(const QString &newPassword)
{
    // The hash is computed once, outside the transaction, so the value written to the database is
    // the same one kept in Password.
    const QString stored = HashPassword(newPassword);
    const int rows = InTransaction([&] {
        const int n = gDatabase->ExecSQL(QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId"),
                                         {DBParam(QStringLiteral("Password"), stored),
                                          DBParam(QStringLiteral("LoginId"), LoginId)});
        // That it changed, never the value.
        if (n == 1)
            ChangeHistory::Record({ChangeHistory::kEdit, QStringLiteral("operator"), LoginId, 0,
                                   QStringLiteral("密码"), QString(), QStringLiteral("(已更改)"), QString()});
        return n;
    });
    // The lambda returns the number of updated rows. Anything but one throws and leaves the
    // Password member unchanged.
    if (rows != 1)
        throw EError(QStringLiteral("找不到操作员 %1,密码没有更改.").arg(LoginId));
    // Password is updated only after the row is known to be written, so the object keeps matching
    // the database.
    Password = stored;
}

TOperator::TPasswordChange TOperator::ChangePassword(const QString &current, const QString &newPassword,
                                                     const QString &newPassword2)
{
    // This check comes first: a mismatch returns without testing the current password.
    if (newPassword != newPassword2) {
        // A plain box, without the information box's framing.
        MessageSink().show(MsgKind::Information, AppIdentity::Title,
                           QStringLiteral("两次输入的新密码不一样,请确认并重新输入."), MsgButtons::Ok);
        return TPasswordChange::NewPasswordsDiffer;
    }
    if (!CheckPassword(current)) {
        ShowInfo(QStringLiteral("当前密码验证失败,请确认并重新输入."));
        return TPasswordChange::CurrentPasswordWrong;
    }
    // If SetPassword throws EError, the success message is never shown.
    SetPassword(newPassword);
    ShowInfo(QStringLiteral("密码更改成功! 下次登陆时请使用新密码."));
    return TPasswordChange::Changed;
}

// ============================================================================
// TOperatorSet
// ============================================================================

namespace {
// The recorded fields of an operator (never the password).
ChangeHistory::TFieldValues operatorFields(const QString &name, const QString &contact, const QString &note,
                                           const QString &rights)
{
    // These captions label the fields in the history records. The password is deliberately absent.
    return {{QStringLiteral("姓名"), name}, {QStringLiteral("联系方式"), contact}, {QStringLiteral("备注"), note},
            {QStringLiteral("权限"), rights}};
}

ChangeHistory::TFieldValues storedOperatorFields(const QString &loginId)
{
    TRecordSet rs;
    rs.Open(QStringLiteral("select Name,Contact,[Note],Rights from operator where LoginId=:LoginId"),
            {DBParam(QStringLiteral("LoginId"), loginId)});
    // A missing operator gives empty before-values, so the history shows no old values.
    if (rs.RecordCount() != 1)
        return {};
    return operatorFields(rs.FieldByName(QStringLiteral("Name"))->AsString(), rs.FieldByName(QStringLiteral("Contact"))->AsString(),
                          rs.FieldByName(QStringLiteral("Note"))->AsString(), rs.FieldByName(QStringLiteral("Rights"))->AsString());
}
}

TOperatorSet::TOperatorSet()
{
    m_userId = AddField(TStringField, QStringLiteral("LoginId"), 50, true, QStringLiteral("登陆名"));
    m_passwd = AddField(TStringField, QStringLiteral("Password"), 128, true, QStringLiteral("密码"));
    m_name = AddField(TStringField, QStringLiteral("Name"), 50, true, QStringLiteral("姓名"));
    m_contact = AddField(TStringField, QStringLiteral("Contact"), 100, true, QStringLiteral("联系方式"));
    m_note = AddField(TStringField, QStringLiteral("Note"), 100, true, QStringLiteral("备注"));
    m_rights = AddField(TMemoField, QStringLiteral("Rights"), -1, true, QStringLiteral("权限"));
    // Each TOperatorSet queries the database as soon as it is built; LoginNames, for example,
    // relies on this.
    Reopen();
}

void TOperatorSet::Reopen()
{
    // The stored password stays in the database: the column reads empty.
    Open(QStringLiteral("select LoginId, '' as Password, Name, Contact, [Note], Rights from operator "
                        "where LoginId<>'sa' order by LoginId"));
}

ROperator TOperatorSet::AsData() const
{
    ROperator r;
    r.LoginId = m_userId->AsString();
    r.Name = m_name->AsString();
    r.Contact = m_contact->AsString();
    r.Note = m_note->AsString();
    r.Rights = m_rights->AsString();
    return r;
}

void TOperatorSet::writeCached(const QString &name, const QString &contact, const QString &note,
                               const QString &rights)
{
    // The cache's password column is always set empty, whatever was typed.
    m_passwd->SetAsString(QString());
    m_name->SetAsString(name);
    m_contact->SetAsString(contact);
    m_note->SetAsString(note);
    m_rights->SetAsString(rights);
}

void TOperatorSet::InsertOperator(const QString &loginId, const QString &password, const QString &rights,
                                  const QString &note, const QString &contact, const QString &name)
{
    // An empty login name is rejected before any database access.
    if (loginId.isEmpty())
        throw EError(QStringLiteral("必须填写登陆名."));
    const int rows = InTransaction([&] {
        const int n = gDatabase->ExecSQL(
            QStringLiteral("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights)"
                           "values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)"),
            {DBParam(QStringLiteral("LoginId"), loginId), DBParam(QStringLiteral("Password"), HashPassword(password)),
             DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
             DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), rights)});
        if (n == 1) {
            // On insert the history gets an add record for the login name plus the four field
            // values with empty before-values.
            ChangeHistory::Record({ChangeHistory::kAdd, QStringLiteral("operator"), loginId, 0, QString(), QString(),
                                   loginId, QString()});
            ChangeHistory::RecordFields(ChangeHistory::kAdd, QStringLiteral("operator"), loginId, 0, {},
                                        operatorFields(name, contact, note, rights));
        }
        return n;
    });
    // On failure the exception leaves the cache untouched.
    if (rows != 1)
        throw EError(QStringLiteral("操作员 %1 没有保存.").arg(loginId));
    // A closed set has nothing to mirror, and Reopen will read the new row from the database.
    if (!Active())
        return;
    m_dataSet.Append();
    m_userId->SetAsString(loginId);
    writeCached(name, contact, note, rights);
    m_dataSet.Post();
}

void TOperatorSet::UpdateOperator(const QString &loginId, const QString &password, const QString &rights,
                                  const QString &note, const QString &contact, const QString &name)
{
    TDBParameters params{DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
                         DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), rights),
                         DBParam(QStringLiteral("LoginId"), loginId)};
    QString sql;
    // When the editor leaves the password blank, this statement omits the Password column, so the
    // stored hash or clear value stays.
    if (password.isEmpty()) {
        sql = QStringLiteral("update operator set Name=:Name,Contact=:Contact,[Note]=:Note,Rights=:Rights "
                             "where LoginId=:LoginId");
    } else {
        sql = QStringLiteral("update operator set [Password]=:Password,Name=:Name,Contact=:Contact,[Note]=:Note,"
                             "Rights=:Rights where LoginId=:LoginId");
        // Only the second statement names Password, so only it gets the hashed parameter.
        params.prepend(DBParam(QStringLiteral("Password"), HashPassword(password)));
    }
    InTransaction([&] {
        // The old values are read in the same transaction, before the update, so the history
        // compares the stored row with the new values.
        const ChangeHistory::TFieldValues before = storedOperatorFields(loginId);
        // This throws from inside the transaction, before any history is recorded.
        if (gDatabase->ExecSQL(sql, params) != 1)
            throw EError(QStringLiteral("找不到操作员 %1,可能已被删除.").arg(loginId));
        ChangeHistory::RecordFields(ChangeHistory::kEdit, QStringLiteral("operator"), loginId, 0, before,
                                    operatorFields(name, contact, note, rights));
        if (!password.isEmpty())
            ChangeHistory::Record({ChangeHistory::kEdit, QStringLiteral("operator"), loginId, 0,
                                   QStringLiteral("密码"), QString(), QStringLiteral("(已更改)"), QString()});
    });
    // Only a cached row is edited. An operator missing from the cache, such as sa, is changed in
    // the database alone.
    if (Active() && m_dataSet.Locate(QStringLiteral("LoginId"), loginId)) {
        m_dataSet.Edit();
        writeCached(name, contact, note, rights);
        m_dataSet.Post();
    }
}

void TOperatorSet::DeleteOperator(const QString &loginId)
{
    // sa is refused before any row is deleted.
    if (loginId == kSuperUser)
        throw EError(QStringLiteral("不能删除系统管理员 sa."));
    const TDBParameters key{DBParam(QStringLiteral("LoginId"), loginId)};
    InTransaction([&] {
        // The operator's rows in gz_operatordepts and gz_operatorights are deleted in the same
        // transaction, before his operator row.
        gDatabase->ExecSQL(QStringLiteral("delete from gz_operatordepts where LoginId=:LoginId"), key);
        gDatabase->ExecSQL(QStringLiteral("delete from gz_operatorights where LoginId=:LoginId"), key);
        if (gDatabase->ExecSQL(QStringLiteral("delete from operator where LoginId=:LoginId"), key) != 1)
            throw EError(QStringLiteral("找不到操作员 %1,可能已被删除.").arg(loginId));
        ChangeHistory::Record({ChangeHistory::kDelete, QStringLiteral("operator"), loginId, 0, QString(), loginId,
                               QString(), QString()});
    });
    // The cached row is removed only after the transaction has returned.
    if (Active() && m_dataSet.Locate(QStringLiteral("LoginId"), loginId))
        m_dataSet.Delete();
}
