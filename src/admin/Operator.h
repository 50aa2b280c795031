#pragma once
// Operators: the logged-in operator with his numbered rights, and the data
// class of the operator list with its insert, update and delete.

#include "data/RecordSet.h"

#include <QString>

// One operator row.  Password holds the stored value (a hash, or a clear
// password of an older database), never shown to anyone.
class TOperator {
public:
    QString LoginId;
    QString Password;
    QString Name;
    QString Contact;
    QString Note;
    QString Rights;

    // Reads the operator; fills every field when exactly one row comes back,
    // otherwise clears them all.
    void LoadOperator(const QString &loginId);
    void Clear();
    // True when an operator is loaded and the typed password is his.
    bool CheckPassword(const QString &password) const;
    // True when the comma-enclosed number occurs in Rights, or for "sa".
    bool HasRight(int right) const;
    // HasRight; when false shows "对不起,您没有该功能的操作权限,请与管理员联系(%d)."
    // and, with abort set, ends the command (EAbort).
    bool CheckRight(int right, bool abort = true) const;
    // Stores the hash of the new password for this operator and keeps it in
    // Password; throws EError when no row was changed.
    void SetPassword(const QString &newPassword);

    enum class TPasswordChange { NewPasswordsDiffer, CurrentPasswordWrong, Changed };
    // The password change of the change dialog: the two new passwords must
    // agree ("两次输入的新密码不一样,请确认并重新输入."), the current one must be
    // right ("当前密码验证失败,请确认并重新输入."), then SetPassword and
    // "密码更改成功! 下次登陆时请使用新密码.".
    TPasswordChange ChangePassword(const QString &current, const QString &newPassword,
                                   const QString &newPassword2);
};

// The logged-in operator: empty until login.
extern TOperator gOperator;

inline const QString kSuperUser = QStringLiteral("sa");

// What the operator editor hands over: the password as typed (empty on an
// edit means "unchanged").
struct ROperator {
    QString LoginId;
    QString Password;
    QString Name;
    QString Contact;
    QString Note;
    QString Rights;
};

// Every operator except "sa".  The cache never holds a stored password: its
// Password field is always empty.
class TOperatorSet : public TRecordSet {
public:
    TOperatorSet();   // opens the list

    TField *UserIdField() const { return m_userId; }
    TField *PasswdField() const { return m_passwd; }
    TField *NameField() const { return m_name; }
    TField *ContactField() const { return m_contact; }
    TField *NoteField() const { return m_note; }
    TField *RightsField() const { return m_rights; }

    void Reopen();
    // The current row for the editor (password empty).
    ROperator AsData() const;

    // Inserts the operator with the hash of his password and appends him to
    // the cache.  An existing login name ("sa" included) fails with the
    // database error and changes nothing.
    void InsertOperator(const QString &loginId, const QString &password, const QString &rights,
                        const QString &note, const QString &contact, const QString &name);
    // Updates the operator found by login name; an empty password keeps the
    // stored one.  Throws EError when no row was updated.
    void UpdateOperator(const QString &loginId, const QString &password, const QString &rights,
                        const QString &note, const QString &contact, const QString &name);
    // Deletes the operator and his payroll rights in one transaction; "sa"
    // cannot be deleted.  Throws EError when no operator row was deleted.
    void DeleteOperator(const QString &loginId);

    void InsertOperator(const ROperator &r) { InsertOperator(r.LoginId, r.Password, r.Rights, r.Note, r.Contact, r.Name); }
    void UpdateOperator(const ROperator &r) { UpdateOperator(r.LoginId, r.Password, r.Rights, r.Note, r.Contact, r.Name); }

private:
    void writeCached(const QString &name, const QString &contact, const QString &note, const QString &rights);

    TField *m_userId;
    TField *m_passwd;
    TField *m_name;
    TField *m_contact;
    TField *m_note;
    TField *m_rights;
};
