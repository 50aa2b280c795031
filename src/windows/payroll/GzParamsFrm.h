#pragma once
// "工资参数": the payroll parameters of each account set (社保基数上限,
// 养老个人比例, 减除费用 ...), each valid from a month on; formulas read them
// as "[参数:<名称>]".  The list with "添加", "修改" and "删除", and the editor
// "参数".  Opening and every change need the account set right.

#include "payroll/GzParams.h"
#include "toolkit/BaseWindows.h"

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDBGrid;

class TgzParamEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    // Edits the parameter (Id 0: a new one); saved through the list.
    TgzParamEditFrm(TgzParamSet *list, const RgzParam &r, QWidget *parent = nullptr);
    const RgzParam &Record() const { return m_record; }

    QComboBox *cmbName1;
    QLineEdit *edtValue1;
    QSpinBox *spnYear1;
    QSpinBox *spnMonth1;
    QLineEdit *edtNote1;

protected:
    bool confirm() override;

private:
    TgzParamSet *m_list;
    RgzParam m_record;
};

class TgzParamsFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TgzParamsFrm(QWidget *parent = nullptr);
    ~TgzParamsFrm() override;
    // The right of the account sets, then the window.
    static TgzParamsFrm *Open(QWidget *owner);

    TgzParamSet *Params() const { return m_params.get(); }
    TDBGrid *Grid() const { return grdParams1; }
    int AccountId() const;
    void ShowAccount(int accountId);

    void AddClick();
    void EditClick();
    void DeleteClick();

    QComboBox *cmbAccount1;
    QPushButton *btnAdd1, *btnEdit1, *btnDelete1, *btnPrint1, *btnExport1;

private:
    void accountChanged();
    void updateButtons();
    void reopenAt(int id);

    std::unique_ptr<TgzParamSet> m_params;
    TDBGrid *grdParams1;
};
