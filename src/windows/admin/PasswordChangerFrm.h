#pragma once
// The password change of the logged-in operator: the current password and
// the new one typed twice.

#include "toolkit/BaseWindows.h"

class QLabel;
class TqxEdit;

class TPasswordChangerFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPasswordChangerFrm(QWidget *parent = nullptr);

    // Shows the dialog for gOperator; true when the password was changed.
    static bool ChangePassword(QWidget *owner);

    QLabel *lblUser1;
    TqxEdit *edtPassword1;
    TqxEdit *edtNewPassword1;
    TqxEdit *edtNewPassword2;

protected:
    bool confirm() override;
};
