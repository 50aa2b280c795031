#pragma once
// The login dialog: the login names to choose from (the last one used
// proposed), the password, and the check that makes the typed operator the
// logged-in one.  A wrong name or password shows nothing: the password is
// selected for another try.

#include "admin/Login.h"
#include "toolkit/BaseWindows.h"

#include <utility>

class QLabel;
class QLineEdit;
class TqxComboBox;

class TLoginFrm : public TaFrm {
    Q_OBJECT
public:
    // Without a store "sa" is proposed and the name is not remembered.
    explicit TLoginFrm(ILastLoginStore *lastLogin = nullptr, QWidget *parent = nullptr);

    QLabel *lblTitle1;
    TqxComboBox *edtLoginId1;
    QLineEdit *edtPassword1;
    QPushButton *OkBtn1;
    QPushButton *CancelBtn1;

    void OkBtn1Click();

private:
    // The store as the login uses it: a name that cannot be written is
    // reported after the login instead of breaking it half way.
    class TLastLoginGuard final : public ILastLoginStore {
    public:
        explicit TLastLoginGuard(ILastLoginStore *inner) : m_inner(inner) {}
        QString ReadLastLogin() override;
        void WriteLastLogin(const QString &loginId) override;
        QString TakeError() { return std::exchange(m_error, QString()); }

    private:
        ILastLoginStore *m_inner;
        QString m_error;
    };

    TLastLoginGuard m_lastLogin;
    TLogin m_login;
};

// Runs the login dialog with the last login name of cfg.ini; true when an
// operator logged in (gOperator and gViewRights are then his).
bool ShowLogin(QWidget *parent);
// The same with another store of the last login name.
bool ShowLogin(QWidget *parent, ILastLoginStore *lastLogin);
