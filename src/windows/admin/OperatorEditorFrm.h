#pragma once
// The operator editor: login name, name, contact, note, the password typed
// twice, and every right of the system as a checked list in its fixed order.
// A stored password is never shown: on an edit both password fields start
// empty and an empty password keeps the stored one.

#include "admin/Operator.h"
#include "toolkit/BaseWindows.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class TqxEdit;

class TOperatorEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOperatorEditorFrm(QWidget *parent = nullptr);

    TqxEdit *edtUserId1;
    TqxEdit *edtName1;
    TqxEdit *edtContact1;
    TqxEdit *edtNote1;
    TqxEdit *edtPassword1;
    TqxEdit *edtPassword2;
    QLabel *lblPasswordHint1;
    QListWidget *CheckListBox1;

    // A new operator: every field empty, no right, the login name editable.
    void Clear();
    // An existing operator: the login name read only, the passwords empty.
    void Load(const ROperator &r);
    bool IsNew() const { return m_isNew; }
    // The values as typed; the rights text of the checked items in list order.
    ROperator Values() const;
    QString RightsText() const;
    void SetRightsText(const QString &rights);
    // The list item of a right number (nullptr when it is not in the list).
    QListWidgetItem *RightItem(int number) const;

protected:
    bool confirm() override;

private:
    void setPasswordHint();
    bool m_isNew = true;
};
