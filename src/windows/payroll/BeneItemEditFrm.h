#pragma once
// The benefit item dialog "福利费", the items list window "福利项目" and the
// general picker over the benefit items.

#include "payroll/BeneLists.h"
#include "toolkit/BaseWindows.h"

class QLineEdit;
class TInfoListFrm;

class TBeneItemEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RBeneItem &)>;
    TBeneItemEditFrm(const RBeneItem &r, const TSave &save, QWidget *parent = nullptr);
    const RBeneItem &Record() const { return m_record; }
    QLineEdit *edtName1, *edtNote1;

protected:
    bool confirm() override;

private:
    RBeneItem m_record;
    TSave m_save;
};

// Right 55, then the dialog for the record, saving through the callback;
// true when saved.
bool EditBeneItem(const RBeneItem &r, const TBeneItemEditFrm::TSave &save, QWidget *owner);
// The list window over a list of its own.
TInfoListFrm *OpenBeneItems(QWidget *owner);
// Benefit item fields pick through the general picker (layout 52).
void InstallBeneItemPicker();
