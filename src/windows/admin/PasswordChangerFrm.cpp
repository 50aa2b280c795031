/*
 * Builds a fixed-size form that shows gOperator's login id beside three masked fields. On confirm
 * it hands the three texts to gOperator.ChangePassword and reacts to the outcome by clearing
 * fields and moving focus.
 */
#include "windows/admin/PasswordChangerFrm.h"

#include "admin/Operator.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxEdit.h"

#include <QFormLayout>
#include <QLabel>

namespace {
constexpr int kPasswordSize = 64;

// Makes one masked field capped at kPasswordSize characters, named as the caller asks so each
// field keeps its own object name.
TqxEdit *passwordField(QWidget *parent, const char *name)
{
    auto *e = new TqxEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kPasswordSize);
    return e;
}
} // namespace

TPasswordChangerFrm::TPasswordChangerFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("PasswordChangerFrm"))
{
    setWindowTitle(QStringLiteral("更改密码"));
    auto *form = new QFormLayout(clientArea());
    form->setContentsMargins(16, 12, 16, 8);
    form->setVerticalSpacing(10);
    lblUser1 = new QLabel(gOperator.LoginId, clientArea());
    lblUser1->setObjectName(QStringLiteral("lblUser1"));
    edtPassword1 = passwordField(clientArea(), "edtPassword1");
    edtNewPassword1 = passwordField(clientArea(), "edtNewPassword1");
    edtNewPassword2 = passwordField(clientArea(), "edtNewPassword2");
    form->addRow(QStringLiteral("当前用户:"), lblUser1);
    form->addRow(QStringLiteral("当前密码:"), edtPassword1);
    form->addRow(QStringLiteral("新密码:"), edtNewPassword1);
    form->addRow(QStringLiteral("新密码验证:"), edtNewPassword2);
    setFixedSize(340, 210);
    edtPassword1->setFocus();
}

bool TPasswordChangerFrm::ChangePassword(QWidget *owner)
{
    // Stays false unless exec reports Accepted, so a cancelled dialog, or a RunCommand body that
    // never reaches the check, yields false.
    bool changed = false;
    RunCommand([&] {
        TPasswordChangerFrm dlg(owner);
        changed = dlg.exec() == QDialog::Accepted;
    });
    return changed;
}

bool TPasswordChangerFrm::confirm()
{
    // Whether the new passwords match and whether the current one is right are both decided by
    // gOperator; this method only reacts to the result.
    switch (gOperator.ChangePassword(edtPassword1->text(), edtNewPassword1->text(), edtNewPassword2->text())) {
    case TOperator::TPasswordChange::NewPasswordsDiffer:
        // Both new fields are cleared so they are typed again as a pair, while the current
        // password is kept.
        edtNewPassword1->clear();
        edtNewPassword2->clear();
        edtNewPassword1->setFocus();
        return false;
    case TOperator::TPasswordChange::CurrentPasswordWrong:
        edtPassword1->setFocus();
        // Selecting the whole text lets the operator overtype the wrong password at once.
        edtPassword1->selectAll();
        return false;
    case TOperator::TPasswordChange::Changed: return true;
    }
    // Any result outside the three cases counts as not confirmed.
    return false;
}
