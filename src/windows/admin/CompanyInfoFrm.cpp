/*
 * Shows and edits the company's details in a dialog. EditCompany checks the editing right, fills
 * the form from gCompany and runs it modally. confirm gathers the fields into a TCompany and hands
 * it to gCompany.StoreEdited, whose result it returns. In read-only mode the fields cannot be
 * changed and confirm stores nothing.
 */
#include "windows/admin/CompanyInfoFrm.h"

#include "admin/Operator.h"
#include "admin/Rights.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxEdit.h"
#include "toolkit/QxMemo.h"

#include <QFormLayout>
#include <QPushButton>

namespace {
TqxEdit *field(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new TqxEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);   // the column's size in the table Company
    return e;
}
} // namespace

TCompanyInfoFrm::TCompanyInfoFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("CompanyInfoFrm"))
{
    setWindowTitle(QStringLiteral("公司信息"));
    QWidget *client = clientArea();
    auto *form = new QFormLayout(client);
    form->setContentsMargins(12, 12, 12, 4);
    form->setVerticalSpacing(8);
    EdtCompany1 = field(client, "EdtCompany1", 100);
    EdtLawMan1 = field(client, "EdtLawMan1", 50);
    EdtTel1 = field(client, "EdtTel1", 50);
    EdtFax1 = field(client, "EdtFax1", 50);
    EdtAddress1 = field(client, "EdtAddress1", 100);
    edtZip1 = field(client, "edtZip1", 20);
    MemIntrol1 = new TqxMemo(client);
    MemIntrol1->setObjectName(QStringLiteral("MemIntrol1"));
    form->addRow(QStringLiteral("企业名称:"), EdtCompany1);
    form->addRow(QStringLiteral("负责人:"), EdtLawMan1);
    form->addRow(QStringLiteral("联系电话:"), EdtTel1);
    form->addRow(QStringLiteral("传真号码:"), EdtFax1);
    form->addRow(QStringLiteral("地址:"), EdtAddress1);
    form->addRow(QStringLiteral("邮编:"), edtZip1);
    form->addRow(QStringLiteral("公司简介:"), MemIntrol1);
    resize(480, 400);
}

// Only the company name is trimmed; the other fields go out as typed.
QString TCompanyInfoFrm::CompanyName() const { return EdtCompany1->text().trimmed(); }
QString TCompanyInfoFrm::Lawman() const { return EdtLawMan1->text(); }
QString TCompanyInfoFrm::Tel() const { return EdtTel1->text(); }
QString TCompanyInfoFrm::Fax() const { return EdtFax1->text(); }
QString TCompanyInfoFrm::Address() const { return EdtAddress1->text(); }
QString TCompanyInfoFrm::Zip() const { return edtZip1->text(); }
QString TCompanyInfoFrm::Profile() const { return MemIntrol1->Text(); }

void TCompanyInfoFrm::LoadFrom(const TCompany &company)
{
    EdtCompany1->setText(company.CompanyName);
    EdtLawMan1->setText(company.Manager);
    EdtTel1->setText(company.Tel);
    EdtFax1->setText(company.Fax);
    EdtAddress1->setText(company.Address);
    edtZip1->setText(company.Zip);
    MemIntrol1->SetText(company.Profile);
}

void TCompanyInfoFrm::SetReadOnly(bool readOnly)
{
    // Kept so that confirm refuses to store anything while the window is read only.
    m_readOnly = readOnly;
    for (TqxEdit *e : {EdtCompany1, EdtLawMan1, EdtTel1, EdtFax1, EdtAddress1, edtZip1})
        e->setReadOnly(readOnly);
    MemIntrol1->setReadOnly(readOnly);
    // With OK disabled, Cancel becomes the default button, so Enter still closes the window.
    OkBtn1->setEnabled(!readOnly);
    if (readOnly) {
        OkBtn1->setDefault(false);
        CancelBtn1->setDefault(true);
    }
}

bool TCompanyInfoFrm::confirm()
{
    if (m_readOnly)
        return false;
    // Starts from a default TCompany, so any of its fields not set here keeps its default value.
    TCompany values;
    values.CompanyName = CompanyName();
    values.Manager = Lawman();
    values.Tel = Tel();
    values.Fax = Fax();
    values.Address = Address();
    values.Zip = Zip();
    values.Profile = Profile();
    // A failed save has shown its text and reloaded gCompany; the window
    // stays with what was typed.
    return gCompany.StoreEdited(values);
}

bool TCompanyInfoFrm::EditCompany(QWidget *owner, bool readOnly)
{
    bool saved = false;
    RunCommand([&] {
        // The right is checked only for editing, since viewing needs none, and the check comes
        // before the window is built.
        if (!readOnly)
            gOperator.CheckRight(rtCompanyInfo);
        TCompanyInfoFrm frm(owner);
        frm.LoadFrom(gCompany);
        frm.SetReadOnly(readOnly);
        saved = frm.exec() == QDialog::Accepted;
    });
    return saved;
}
