#include "personnel/Certificates.h"

#include "admin/ChangeHistory.h"

#include "admin/KeyValues.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/qxLib.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Contracts.h"
#include "personnel/Registers.h"

using namespace EmpRows;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
}

TCertificateWhere::TCertificateWhere()
{
    m_id = AddFieldDef(TIntegerField, QStringLiteral("Id"), 0, true, QString());
    m_empId = AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, true, QString());
    m_empCode = AddFieldDef(TWideStringField, QStringLiteral("EmpCode"), 50, true, QString());
    m_empName = AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 50, true, QString());
    m_certCode = AddFieldDef(TWideStringField, QStringLiteral("CertCode"), 50, true, QString());
    m_certName = AddFieldDef(TWideStringField, QStringLiteral("CertName"), 50, true, QString());
    m_certOrgan = AddFieldDef(TWideStringField, QStringLiteral("CertOrgan"), 50, true, QString());
    m_validateFrom1 = AddFieldDef(TDateTimeField, QStringLiteral("ValidateFrom1"), 0, true, QString());
    m_validateFrom2 = AddFieldDef(TDateTimeField, QStringLiteral("ValidateFrom2"), 0, true, QString());
    m_validateTo1 = AddFieldDef(TDateTimeField, QStringLiteral("ValidateTo1"), 0, true, QString());
    m_validateTo2 = AddFieldDef(TDateTimeField, QStringLiteral("ValidateTo2"), 0, true, QString());
    m_notes = AddFieldDef(TWideStringField, QStringLiteral("Notes"), 50, true, QString());
    m_validHint = AddFieldDef(TWideStringField, QStringLiteral("ValidHint"), 50, true, QString());
    m_keyword = AddFieldDef(TWideStringField, QStringLiteral("Keyword"), 50, true, QString());
    Init();
}

TCertificateSet::TCertificateSet()
{
    AddField(TIntegerField, QStringLiteral("Id"), 0, false, QStringLiteral("Id"));
    AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("EmpCode"), 20, true, gFieldCaptions.Code);
    AddField(TWideStringField, QStringLiteral("EmpName"), 30, true, S("姓名"));
    AddField(TWideStringField, QStringLiteral("CertCode"), 50, true, S("证件号码"));
    AddField(TWideStringField, QStringLiteral("CertName"), 50, true, S("证件名称"));
    AddField(TWideStringField, QStringLiteral("CertOrgan"), 50, true, S("发放机关"));
    AddField(TDateTimeField, QStringLiteral("ValidateFrom"), 0, true, S("生效日期"));
    AddField(TDateTimeField, QStringLiteral("ValidateTo"), 0, true, S("失效日期"));
    AddField(TMemoField, QStringLiteral("Notes"), 0, true, S("备注"));
    AddField(TBlobField, QStringLiteral("CertImage"), 0, false, S("扫描件"));
}

ChangeHistory::RRowRef TCertificateSet::historyRow(int id, const int *idAfter) const
{
    // The history names the fields by their captions; the scan by its size.
    QHash<QString, QString> captions;
    for (const TField *f : DataSet()->Fields())
        captions.insert(f->FieldName().toLower(), f->DisplayLabel());
    return {QStringLiteral("certificates"), QStringLiteral("Id"), id, idAfter, captions};
}

int TCertificateSet::Search()
{
    const TCertificateWhere &w = m_where;
    TConditions c;
    AddEmployeeView(c, QStringLiteral("c.EmpId"));
    auto text = [](const TField *f) { return f->AsString(); };
    if (!text(w.KeywordFld()).isEmpty()) {
        c.AddContains(QStringList{QStringLiteral("ej.Code"), QStringLiteral("e.Name"), QStringLiteral("c.CertCode"),
                                  QStringLiteral("c.CertName")},
                      text(w.KeywordFld()));
    }
    if (!w.IdFld()->IsNull())
        c.AddEquals(QStringLiteral("c.Id"), w.IdFld()->AsInteger());
    if (!w.EmpIdFld()->IsNull())
        c.AddEquals(QStringLiteral("c.EmpId"), w.EmpIdFld()->AsInteger());
    const QList<QPair<const TField *, const char *>> contains = {
        {w.EmpCodeFld(), "ej.Code"}, {w.EmpNameFld(), "e.Name"}, {w.CertCodeFld(), "c.CertCode"},
        {w.CertNameFld(), "c.CertName"}, {w.CertOrganFld(), "c.CertOrgan"}};
    for (const auto &[f, column] : contains)
        if (!text(f).isEmpty())
            c.AddContains(QString::fromLatin1(column), text(f));
    if (!w.ValidateFrom1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("c.ValidateFrom"), w.ValidateFrom1Fld()->AsDateTime().date());
    if (!w.ValidateForm2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("c.ValidateFrom"), w.ValidateForm2Fld()->AsDateTime().date());
    if (!w.ValidateTo1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("c.ValidateTo"), w.ValidateTo1Fld()->AsDateTime().date());
    if (!w.ValidateTo2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("c.ValidateTo"), w.ValidateTo2Fld()->AsDateTime().date());
    if (!text(w.NotesFld()).isEmpty())
        c.AddContains(QStringLiteral("c.Notes"), text(w.NotesFld()));

    const QString hint = text(w.ValidHintFld());
    if (!hint.isEmpty()) {
        const QStringList texts = {S("失效"), S("有效"), S("永久有效"), S("本周"), S("下周"), S("提醒")};
        const int days = texts.indexOf(hint) == 5 ? RemindDays(skCertRemindDays) : 0;
        AddValidityCondition(c, QStringLiteral("c.ValidateTo"), hint, texts, days);
    }
    return Open(c.ApplyWhere(QStringLiteral("select c.*, ej.Code as EmpCode, e.Name as EmpName from certificates c "
                                            "left join employee e on c.EmpId=e.Id left join empjoin ej on ej.EmpId=e.Id "
                                            " %s order by c.Id")),
                c.Params());
}

RCertificate TCertificateSet::GetRecord() const
{
    RCertificate r;
    r.Id = integer(*this, QStringLiteral("Id"));
    r.EmpId = integer(*this, QStringLiteral("EmpId"));
    r.EmpCode = text(*this, QStringLiteral("EmpCode"));
    r.EmpName = text(*this, QStringLiteral("EmpName"));
    r.CertCode = text(*this, QStringLiteral("CertCode"));
    r.CertName = text(*this, QStringLiteral("CertName"));
    r.CertOrgan = text(*this, QStringLiteral("CertOrgan"));
    r.ValidateFrom = var(*this, QStringLiteral("ValidateFrom"));
    r.ValidateTo = var(*this, QStringLiteral("ValidateTo"));
    r.Notes = text(*this, QStringLiteral("Notes"));
    const TField *image = FindField(QStringLiteral("CertImage"));
    if (image && !image->IsNull())
        r.Image = TStoredPicture::FromBytes(image->AsBytes());
    return r;
}

void TCertificateSet::SetRecord(const RCertificate &r)
{
    put(*this, QStringLiteral("Id"), r.Id);
    put(*this, QStringLiteral("EmpId"), r.EmpId);
    put(*this, QStringLiteral("EmpCode"), r.EmpCode);
    put(*this, QStringLiteral("EmpName"), r.EmpName);
    put(*this, QStringLiteral("CertCode"), r.CertCode);
    put(*this, QStringLiteral("CertName"), r.CertName);
    put(*this, QStringLiteral("CertOrgan"), r.CertOrgan);
    put(*this, QStringLiteral("ValidateFrom"), orNull(r.ValidateFrom));
    put(*this, QStringLiteral("ValidateTo"), orNull(r.ValidateTo));
    put(*this, QStringLiteral("Notes"), r.Notes);
    put(*this, QStringLiteral("CertImage"), r.Image.IsEmpty() ? QVariant() : QVariant(r.Image.Bytes()));
}

bool TCertificateSet::SaveCertificate(RCertificate &r)
{
    return ChangeHistory::Tracked({historyRow(r.Id, &r.Id)}, [&]() -> bool {
        TDataSet *ds = DataSet();
        if (!ds->Active())
            return false;
        if (r.Id > 0 && !ds->Locate(QStringLiteral("Id"), r.Id)) {
            ShowInfo(QStringLiteral("没有定位到%1").arg(r.Id));
            return false;
        }
        const TDBParameters p = {DBParam(QStringLiteral("EmpId"), r.EmpId), DBParam(QStringLiteral("CertCode"), r.CertCode),
                                 DBParam(QStringLiteral("CertName"), r.CertName),
                                 DBParam(QStringLiteral("CertOrgan"), r.CertOrgan),
                                 DBParam(QStringLiteral("ValidateFrom"), orNull(r.ValidateFrom)),
                                 DBParam(QStringLiteral("ValidateTo"), orNull(r.ValidateTo)),
                                 DBParam(QStringLiteral("Notes"), r.Notes)};
        const bool withImage = !r.Image.IsEmpty();
        const TxDBParameters blob = withImage ? TxDBParameters{DBBlobParam(QStringLiteral("CertImage"), r.Image.Bytes())}
                                              : TxDBParameters{};
        const QString image = withImage ? QStringLiteral(":CertImage") : QStringLiteral("null");
        int key = r.Id;
        int rows = 0;
        if (r.Id > 0) {
            TDBParameters all = p;
            all << DBParam(QStringLiteral("Id"), r.Id);
            rows = gDatabase->ExecSQL(QStringLiteral("update certificates set EmpId=:EmpId, CertCode=:CertCode, "
                                                     "CertName=:CertName, CertOrgan=:CertOrgan, ValidateFrom=:ValidateFrom, "
                                                     "ValidateTo=:ValidateTo, Notes=:Notes, CertImage=%1 where Id=:Id")
                                          .arg(image),
                                      all, blob);
        } else {
            rows = InTransaction([&] {
                key = NextKey(QStringLiteral("certificates"));
                TDBParameters all = p;
                all << DBParam(QStringLiteral("Id"), key);
                return gDatabase->ExecSQL(QStringLiteral("insert into certificates(EmpId, CertCode, CertName, CertOrgan, "
                                                         "ValidateFrom, ValidateTo, Notes, CertImage, Id)values(:EmpId,"
                                                         ":CertCode,:CertName,:CertOrgan,:ValidateFrom,:ValidateTo,:Notes,%1,:Id)")
                                              .arg(image),
                                          all, blob);
            });
        }
        if (rows != 1)
            return false;
        if (r.Id > 0)
            ds->Edit();
        else
            ds->Append();
        r.Id = key;
        SetRecord(r);
        ds->Post();
        r = GetRecord();
        return true;
    });
}

bool TCertificateSet::RemoveCurrent()
{
    TDataSet *ds = DataSet();
    if (!ds->Active() || ds->IsEmpty())
        return false;
    const int id = integer(*this, QStringLiteral("Id"));
    const bool deleted = ChangeHistory::Tracked({historyRow(id)}, [&] {
        return gDatabase->ExecSQL(QStringLiteral("delete from certificates where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) == 1;
    });
    if (!deleted)
        return false;
    ds->Delete();
    return true;
}

QString TCertificateSet::CertNames()
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select CertName from certificates group by CertName order by CertName"), {});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    q.finish();
    return names.join(QStringLiteral("\r\n"));
}
