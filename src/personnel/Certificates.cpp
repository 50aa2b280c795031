/*
 * Searches, reads, saves and removes the employees' certificates, and lists the distinct
 * certificate names. TCertificateSet converts between its rows and RCertificate. SaveCertificate
 * writes a certificate found among the open rows through saveMerged, which compares the version
 * the list read, the one being saved and the one stored; it writes a new certificate through an
 * insert, and each path records its change history. The file-local helpers build the merge
 * records, read one certificate and compare stored versions.
 */
#include "personnel/Certificates.h"

#include "admin/ChangeHistory.h"

#include "admin/KeyValues.h"
#include "admin/RowMerge.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/qxLib.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Contracts.h"
#include "personnel/Registers.h"

using namespace EmpRows;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// Captions are keyed by the lower-cased column name, the form in which mergeRecord looks them up.
QHash<QString, QString> certCaptions()
{
    return {{QStringLiteral("certcode"), S("证件号码")},     {QStringLiteral("certname"), S("证件名称")},
            {QStringLiteral("certorgan"), S("发放机关")},    {QStringLiteral("validatefrom"), S("生效日期")},
            {QStringLiteral("validateto"), S("失效日期")},   {QStringLiteral("notes"), S("备注")},
            {QStringLiteral("empid"), S("职员")},            {QStringLiteral("certimage"), S("证件图片")}};
}

// An empty picture becomes a null value, so no picture and an empty one compare alike in the
// merge.
QVariant imageValue(const RCertificate &r) { return r.Image.IsEmpty() ? QVariant() : QVariant(r.Image.Bytes()); }

QString certName(const RCertificate &r) { return S("%1的证件").arg(r.EmpName); }

// The stored certificate; false when it is gone.
bool readCertificate(int id, RCertificate &out)
{
    // A fresh set of its own, so the list's rows and position are untouched.
    TCertificateSet set;
    // Left joins, so a certificate is found even when its employee or employment row is missing;
    // anything but one row counts as gone.
    if (set.Open(QStringLiteral("select c.*, ej.Code as EmpCode, e.Name as EmpName from certificates c left join employee e "
                                 "on c.EmpId=e.Id left join empjoin ej on ej.EmpId=e.Id where c.Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    out = set.GetRecord();
    return true;
}

// Builds one merge field per stored column with three values: read is what the window started
// from, mine is what it is saving, and stored is what is in the database now. EmpCode and EmpName
// are not merged on their own; they follow EmpId.
RowMerge::TRecord mergeRecord(const RCertificate &read, const RCertificate &mine, const RCertificate &stored)
{
    RowMerge::TRecord rec;
    rec.Name = certName(read);
    const QHash<QString, QString> c = certCaptions();
    auto add = [&](const char *column, const QVariant &a, const QVariant &b, const QVariant &d) {
        const QString name = QString::fromLatin1(column);
        rec.Fields << RowMerge::TField{name, c.value(name.toLower()), a, b, d};
    };
    add("EmpId", read.EmpId, mine.EmpId, stored.EmpId);
    add("CertCode", read.CertCode, mine.CertCode, stored.CertCode);
    add("CertName", read.CertName, mine.CertName, stored.CertName);
    add("CertOrgan", read.CertOrgan, mine.CertOrgan, stored.CertOrgan);
    add("ValidateFrom", orNull(read.ValidateFrom), orNull(mine.ValidateFrom), orNull(stored.ValidateFrom));
    add("ValidateTo", orNull(read.ValidateTo), orNull(mine.ValidateTo), orNull(stored.ValidateTo));
    add("Notes", read.Notes, mine.Notes, stored.Notes);
    add("CertImage", imageValue(read), imageValue(mine), imageValue(stored));
    return rec;
}

// Passes a as both read and mine, so only the read and stored sides matter. The result is true
// when every merged column, picture included, is the same in a and b.
bool sameStored(const RCertificate &a, const RCertificate &b)
{
    const RowMerge::TRecord rec = mergeRecord(a, a, b);
    for (const RowMerge::TField &f : rec.Fields) {
        if (!RowMerge::Same(f.Read, f.Stored))
            return false;
    }
    return true;
}

// Writes what this window changed in a stored certificate since it was
// read (RowMerge); the other workstations' changes reach r.
bool saveMerged(RCertificate &r, const RCertificate &read, const QHash<QString, QString> &captions)
{
    RCertificate stored;
    RowMerge::TRecord rec;
    const RowMerge::TOutcome outcome = RowMerge::Save(
        [&] {
            if (!readCertificate(r.Id, stored))
                return RowMerge::TStep::Gone;
            QList<RowMerge::TRecord> recs{mergeRecord(read, r, stored)};
            RowMerge::Resolve(recs);
            rec = recs.first();
            return RowMerge::TStep::Done;
        },
        [&] {
            // An update that changes nothing; its row count tells whether the certificate still
            // exists before anything is written.
            const TDBParameters key{DBParam(QStringLiteral("Id"), r.Id)};
            if (gDatabase->ExecSQL(QStringLiteral("update certificates set Id=Id where Id=:Id"), key) != 1)
                return RowMerge::TStep::Gone;
            RCertificate now;
            if (!readCertificate(r.Id, now))
                return RowMerge::TStep::Gone;
            // A stored version that differs from the one the merge was built on means another
            // workstation wrote in between; it is reported as Moved instead of being written over.
            if (!sameStored(now, stored))
                return RowMerge::TStep::Moved;
            ChangeHistory::TRowChange change(QStringLiteral("certificates"), QStringLiteral("Id"), r.Id);
            change.SetCaptions(captions);
            // The picture goes as a binary parameter of its own.
            TxDBParameters blob;
            // plain is a copy with the picture's Write flag cleared, so Assignments leaves the
            // picture out while rec keeps the flag for the take-over pass.
            RowMerge::TRecord plain = rec;
            for (RowMerge::TField &f : plain.Fields) {
                if (f.Column == QLatin1String("CertImage") && f.Write) {
                    f.Write = false;
                    blob << DBBlobParam(QStringLiteral("CertImage"), f.Mine.toByteArray());
                }
            }
            TDBParameters p;
            QString sets = RowMerge::Assignments(plain, p);
            if (!blob.isEmpty()) {
                // A picture being removed is written as CertImage=null and its blob parameter is
                // dropped. Otherwise :CertImage binds the bytes from the merge's mine side.
                const bool none = r.Image.IsEmpty();
                sets += (sets.isEmpty() ? QString() : QStringLiteral(", "))
                      + (none ? QStringLiteral("CertImage=null") : QStringLiteral("CertImage=:CertImage"));
                if (none)
                    blob.clear();
            }
            // With nothing to write no update runs, yet the step still counts as Done and the
            // history is recorded.
            if (!sets.isEmpty()
                && gDatabase->ExecSQL(QStringLiteral("update certificates set %1 where Id=:Id").arg(sets), p << key.first(), blob)
                       != 1)
                return RowMerge::TStep::Gone;
            change.Record();
            return RowMerge::TStep::Done;
        });
    // On a failed outcome r is left as it came, since the take-over below has not run.
    if (!RowMerge::Saved(outcome, certName(read)))
        return false;
    // Copies into r the stored values of the fields flagged TakeOver, so the window shows what
    // other workstations saved. EmpId brings the employee's code and name with it, and the last
    // branch is the picture.
    for (const RowMerge::TField &f : std::as_const(rec.Fields)) {
        if (!f.TakeOver)
            continue;
        if (f.Column == QLatin1String("EmpId")) {
            r.EmpId = stored.EmpId;
            r.EmpCode = stored.EmpCode;
            r.EmpName = stored.EmpName;
        }
        else if (f.Column == QLatin1String("CertCode"))
            r.CertCode = stored.CertCode;
        else if (f.Column == QLatin1String("CertName"))
            r.CertName = stored.CertName;
        else if (f.Column == QLatin1String("CertOrgan"))
            r.CertOrgan = stored.CertOrgan;
        else if (f.Column == QLatin1String("ValidateFrom"))
            r.ValidateFrom = stored.ValidateFrom;
        else if (f.Column == QLatin1String("ValidateTo"))
            r.ValidateTo = stored.ValidateTo;
        else if (f.Column == QLatin1String("Notes"))
            r.Notes = stored.Notes;
        else
            r.Image = stored.Image;
    }
    return true;
}
} // namespace

TCertificateWhere::TCertificateWhere()
{
    // All fields are nullable. ValidateFrom1/2 and ValidateTo1/2 bound date ranges, ValidHint
    // picks one of the validity texts in Search, and Keyword is searched in four columns at once.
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

// idAfter, when given, points at the key the save will set, so the history can name a row whose
// key is known only after the insert; SaveCertificate passes &r.Id.
ChangeHistory::RRowRef TCertificateSet::historyRow(int id, const int *idAfter) const
{
    // The history names the fields by their captions; the scan by its size.
    QHash<QString, QString> captions;
    // Captions are taken from the current field labels, keyed by lower-cased field name as
    // certCaptions is.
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
    // Keyword matches when any of employee code, employee name, certificate number or certificate
    // name contains it.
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
    // Each date bound compares only the date part, so a time of day in the search field does not
    // matter.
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
        // The hint is looked up among these texts. Only the sixth brings a number of days, read
        // from the setting skCertRemindDays; any other hint passes 0.
        const QStringList texts = {S("失效"), S("有效"), S("永久有效"), S("本周"), S("下周"), S("提醒")};
        const int days = texts.indexOf(hint) == 5 ? RemindDays(skCertRemindDays) : 0;
        AddValidityCondition(c, QStringLiteral("c.ValidateTo"), hint, texts, days);
    }
    // Left joins, so the joins themselves drop no certificate whose employee rows are missing; the
    // conditions go where %s stands.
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
    // FindField allows a set without the picture column, and a null picture leaves r.Image empty.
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
    // An empty picture is put into the row as null.
    put(*this, QStringLiteral("CertImage"), r.Image.IsEmpty() ? QVariant() : QVariant(r.Image.Bytes()));
}

bool TCertificateSet::SaveCertificate(RCertificate &r)
{
    // A stored certificate among the rows: the row is the certificate as
    // this list read it, and only what was changed since is written.
    TDataSet *cached = DataSet();
    // A certificate that is among the open rows goes through the merge, with the row as the read
    // version. After the merge the row takes r, take-overs included, and r is read back from the
    // row.
    if (r.Id > 0 && cached->Active() && cached->Locate(QStringLiteral("Id"), r.Id)) {
        const RCertificate read = GetRecord();
        if (!saveMerged(r, read, historyRow(r.Id).Captions))
            return false;
        cached->Edit();
        SetRecord(r);
        cached->Post();
        r = GetRecord();
        return true;
    }
    // Otherwise the save runs under the change history; &r.Id lets the history see the key an
    // insert assigns.
    return ChangeHistory::Tracked({historyRow(r.Id, &r.Id)}, [&]() -> bool {
        TDataSet *ds = DataSet();
        if (!ds->Active())
            return false;
        // A stored certificate not found in the open rows is refused with a message naming its Id.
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
        // Without a picture the column is written as null and no blob parameter is bound.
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
            // The new key is drawn and the row inserted in one transaction, and the lambda's row
            // count becomes rows.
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
        // The list row follows the database only after exactly one row was written. It is edited
        // in place for a stored certificate or appended for a new one, and then r is read back
        // from it.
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
    // The row is dropped from the list only when exactly one stored row was deleted under the
    // change history.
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
    // group by gives each name once, in name order; a null name becomes one empty entry. The names
    // come back one per line, separated by \r\n.
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select CertName from certificates group by CertName order by CertName"), {});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    q.finish();
    return names.join(QStringLiteral("\r\n"));
}
