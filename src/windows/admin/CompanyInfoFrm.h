#pragma once
// The company window: name, person in charge, telephone, fax, address,
// postcode and profile of the company, editable or read only.

#include "admin/Company.h"
#include "toolkit/BaseWindows.h"

class TqxEdit;
class TqxMemo;

class TCompanyInfoFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TCompanyInfoFrm(QWidget *parent = nullptr);

    // Shows gCompany; editable (right 10000) it saves on OK and comes back
    // after a failed save with the typed values.  True when saved.
    static bool EditCompany(QWidget *owner, bool readOnly = false);

    TqxEdit *EdtCompany1;
    TqxEdit *EdtLawMan1;
    TqxEdit *EdtTel1;
    TqxEdit *EdtFax1;
    TqxEdit *EdtAddress1;
    TqxEdit *edtZip1;
    TqxMemo *MemIntrol1;

    QString CompanyName() const;
    QString Lawman() const;
    QString Tel() const;
    QString Fax() const;
    QString Address() const;
    QString Zip() const;
    QString Profile() const;

    void LoadFrom(const TCompany &company);
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

protected:
    bool confirm() override;

private:
    bool m_readOnly = false;
};
