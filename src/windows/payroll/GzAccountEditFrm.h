#pragma once
// The dialogs of the account set window: an account set ("账套") and one of
// its salary items ("项目").  Each saves through its data class and closes
// with OK only when the save succeeded.

#include "payroll/GzAccountFields.h"
#include "payroll/GzAccounts.h"
#include "toolkit/BaseWindows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

class TgzAccountEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    TgzAccountEditFrm(TgzAccountSet *accounts, const RgzAccount &record, QWidget *parent = nullptr);
    RgzAccount Record() const { return m_record; }

    QLineEdit *edtName1;
    QPlainTextEdit *memNotes1;
    QCheckBox *chkActive1;

protected:
    bool confirm() override;

private:
    TgzAccountSet *m_accounts;
    RgzAccount m_record;
};

class TgzAccountFieldEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    TgzAccountFieldEditFrm(TgzAccountfieldsSet *fields, const RgzAccountfield &record, QWidget *parent = nullptr);
    RgzAccountfield Record() const { return m_record; }
    bool HelpShown() const;
    void ToggleHelp();

    QLineEdit *edtLabel1;
    QComboBox *cbxType1;
    QSpinBox *spnDecimals1;
    QPlainTextEdit *memFormula1;
    QPlainTextEdit *memNote1;
    QCheckBox *chkTotal1;
    QCheckBox *chkPayslip1;
    QWidget *pnlHelp1;

protected:
    bool confirm() override;

private:
    TgzAccountfieldsSet *m_fields;
    RgzAccountfield m_record;
};
